#!/usr/bin/env python3
"""Start-up time and windowed memory of the game against a bare SDL + GLES program.

Start to first frame: from just before the process is started to the moment it says on stderr
that its first frame is drawn ("first frame drawn"; both programs wait for the frame to be
finished before they say so). The median of several runs. Start to exit of a one-frame run is
printed beside it, as the whole cost of a launch including the shutdown.

Cold and warm: a cold start has an empty XDG_CACHE_HOME, where Mesa keeps its compiled shaders
and the game its shader programs, as on the first launch after an installation or a driver
update; a warm one has the cache its program's earlier runs left. Both programs get the same:
each has a cache folder of its own for its warm runs, and every cold run a fresh one. Cold and
warm runs alternate (and which comes first), so a change in the machine's load weighs on both.

Memory: the peak resident size of a windowed run of two seconds (120 frames), the median of
several runs, and of a windowed run of bot play past the loading screen into the first levels
(the bare program draws as many frames); warm runs.

All runs use the offscreen video driver and the dummy audio driver, with a fresh store.

usage: bench/startup_memory.py [--build DIR] [--runs N] [--play-seconds S]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

READY = b"first frame drawn"


def run(cmd, env):
    """Seconds to the first drawn frame, seconds to the exit and peak resident MB of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    first = None
    for line in proc.stderr:
        if first is None and READY in line:
            first = time.perf_counter() - start
    _, status, usage = os.wait4(proc.pid, 0)
    total = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{' '.join(cmd)} failed with {code}")
    if first is None:
        sys.exit(f"{' '.join(cmd)} never said \"{READY.decode()}\"")
    return first, total, usage.ru_maxrss / 1024.0


def measure(programs, runs, env, caches, play_frames):
    """Figures of each program; the runs of the programs take turns, so a change in the load
    of the machine weighs on all of them alike."""
    launches = {name: {"cold": [], "warm": []} for name in programs}
    memory = {name: [] for name in programs}
    for i in range(runs):
        for name, (cmd, _) in programs.items():
            warm_env = dict(env, XDG_CACHE_HOME=caches[name])
            for kind in ("cold", "warm") if i % 2 == 0 else ("warm", "cold"):
                if kind == "warm":
                    launches[name][kind].append(run(cmd + ["--frames", "1"], warm_env))
                    continue
                with tempfile.TemporaryDirectory() as cold:
                    launches[name][kind].append(
                        run(cmd + ["--frames", "1"], dict(env, XDG_CACHE_HOME=cold)))
            if i % 2 == 0:
                memory[name].append(run(cmd + ["--frames", "120"], warm_env)[2])
    figures = {}
    for name, (cmd, play_cmd) in programs.items():
        figures[name] = {"mb": statistics.median(memory[name]),
                         "play_mb": run(play_cmd + ["--frames", str(play_frames)],
                                        dict(env, XDG_CACHE_HOME=caches[name]))[2]}
        for kind, times in launches[name].items():
            figures[name][kind + "_first_ms"] = statistics.median(t[0] for t in times) * 1000.0
            figures[name][kind + "_exit_ms"] = statistics.median(t[1] for t in times) * 1000.0
    return figures


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--play-seconds", type=float, default=10.0)
    args = parser.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    play_frames = int(args.play_seconds * 60)
    bare = [os.path.join(args.build, "bench", "bare_window")]
    with tempfile.TemporaryDirectory() as scratch:
        store, play_store = os.path.join(scratch, "store"), os.path.join(scratch, "play_store")
        caches = {"bare": os.path.join(scratch, "bare_cache"),
                  "game": os.path.join(scratch, "game_cache")}
        game = [os.path.join(args.build, "ringshot"), "--store", store, "--seed", "7"]
        player = [os.path.join(args.build, "ringshot"), "--store", play_store, "--seed", "7",
                  "--bot"]
        # Warms the file cache for both, and each one's shader cache for its warm runs.
        run(bare + ["--frames", "1"], dict(env, XDG_CACHE_HOME=caches["bare"]))
        run(game + ["--frames", "1"], dict(env, XDG_CACHE_HOME=caches["game"]))
        figures = measure({"bare": (bare, bare), "game": (game, player)}, args.runs, env,
                          caches, play_frames)
    b = figures["bare"]
    g = figures["game"]
    for kind in ("cold", "warm"):
        first, exit_ = kind + "_first_ms", kind + "_exit_ms"
        print(f"start to first frame, {kind}: ringshot {g[first]:.0f} ms, bare {b[first]:.0f} ms, "
              f"ratio {g[first] / b[first]:.2f}")
        print(f"start to exit of one frame, {kind}: ringshot {g[exit_]:.0f} ms, "
              f"bare {b[exit_]:.0f} ms, ratio {g[exit_] / b[exit_]:.2f}")
    print(f"windowed resident memory: ringshot {g['mb']:.0f} MB, bare {b['mb']:.0f} MB, "
          f"ratio {g['mb'] / b['mb']:.2f}")
    print(f"resident memory in {args.play_seconds:g} s of bot play: ringshot {g['play_mb']:.0f} MB, "
          f"bare {b['play_mb']:.0f} MB, ratio {g['play_mb'] / b['play_mb']:.2f}")


if __name__ == "__main__":
    main()
