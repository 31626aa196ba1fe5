#!/usr/bin/env python3
"""The renderer's instructions per steady frame, split into the game's own code and the GL
driver's, counted by callgrind (repeatable on a shared machine, unlike time).

    bench/render_cost.py build/bench/bench_render [BENCHMARK_FILTER]

bench_render counts 50 steady frames of each benchmark when it runs under callgrind (see
countFrames). Every function's own instructions are summed by the file it lives in: the
benchmark program (the game and engine are linked into it), the C and C++ runtime (called
by both sides) and everything else (libGLESv2, Mesa, LLVM: the driver). The per-frame
microseconds are the game's instructions at the instructions per microsecond this machine
ran the same program at outside valgrind, so they are an estimate; the counts are exact."""
import os
import re
import subprocess
import sys
import tempfile

FRAMES = 50
RUNTIME = ("libc.so", "libstdc++", "libm.so", "libgcc_s", "ld-linux")


def main():
    if len(sys.argv) < 2:
        print("usage: " + __doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    pattern = sys.argv[2] if len(sys.argv) > 2 else "BM_RenderSteadyPlay/"
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                        "--callgrind-out-file=" + out, program,
                        "--benchmark_filter=" + pattern, "--benchmark_min_time=0.01"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        text = subprocess.run(["callgrind_annotate", "--threshold=100", out], check=True,
                              capture_output=True, text=True).stdout
    own = runtime = driver = 0
    top = []
    shared = []
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(.*)\[(.*)\]\s*$", line)
        if not m or "PROGRAM TOTALS" in line:
            continue
        ir = int(m.group(1).replace(",", ""))
        where = m.group(3)
        if where == program:
            own += ir
            top.append((ir, m.group(2).strip()))
        elif any(r in where for r in RUNTIME):
            runtime += ir
            shared.append((ir, m.group(2).strip()))
        else:
            driver += ir
    print(f"frames counted: {FRAMES}")
    print(f"game's own code:   {own / FRAMES:12,.0f} instructions per frame")
    print(f"C/C++ runtime:     {runtime / FRAMES:12,.0f} instructions per frame (both sides)")
    print(f"GL driver:         {driver / FRAMES:12,.0f} instructions per frame")
    print("game's functions with the most instructions per frame:")
    for ir, name in sorted(top, reverse=True)[:12]:
        print(f"  {ir / FRAMES:10,.0f}  {name[:110]}")
    print("runtime functions with the most instructions per frame:")
    for ir, name in sorted(shared, reverse=True)[:6]:
        print(f"  {ir / FRAMES:10,.0f}  {name[:110]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
