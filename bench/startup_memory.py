#!/usr/bin/env python3
"""Start-up time and windowed memory of the game against a bare SDL + GLES program.

Start-up: process start to the end of a run of one drawn frame (`--frames 1`), the fastest of
several runs. Memory: the peak resident size of a windowed run of two seconds (120 frames).
Both run on the offscreen video driver and the dummy audio driver, with a fresh store.

usage: bench/startup_memory.py [--build DIR] [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(cmd, env):
    """Wall seconds and peak resident MB of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)} failed with {os.waitstatus_to_exitcode(status)}")
    return seconds, usage.ru_maxrss / 1024.0


def measure(cmd, runs, env):
    first = [run(cmd + ["--frames", "1"], env)[0] for _ in range(runs)]
    memory = [run(cmd + ["--frames", "120"], env)[1] for _ in range(max(1, runs // 2))]
    return min(first) * 1000.0, statistics.median(memory)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    bare = [os.path.join(args.build, "bench", "bare_window")]
    with tempfile.TemporaryDirectory() as store:
        game = [os.path.join(args.build, "ringshot"), "--store", store, "--seed", "7"]
        run(bare + ["--frames", "1"], env)  # warm the file cache for both
        run(game + ["--frames", "1"], env)
        bare_ms, bare_mb = measure(bare, args.runs, env)
        game_ms, game_mb = measure(game, args.runs, env)
    print(f"start to first frame: ringshot {game_ms:.0f} ms, bare {bare_ms:.0f} ms, "
          f"ratio {game_ms / bare_ms:.2f}")
    print(f"windowed resident memory: ringshot {game_mb:.0f} MB, bare {bare_mb:.0f} MB, "
          f"ratio {game_mb / bare_mb:.2f}")


if __name__ == "__main__":
    main()
