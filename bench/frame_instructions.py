#!/usr/bin/env python3
"""Instructions of BM_RealPlay's level-load, next-stage and glass-burst frames (and of the frames
named in RINGSHOT_COUNT_FRAMES, e.g. a run's other_max_frame), counted by callgrind
(repeatable on a shared machine, unlike time; the bot's own work is left out).

    bench/frame_instructions.py build/bench/bench_frame [TOP [DUMP_FOLDER]]

bench_frame, run under callgrind, dumps each of those frames apart (see BM_RealPlay).
This prints, for each kind, how many frames, the median and the worst frame's instructions, and
the functions with the most inclusive instructions in the worst one (TOP of them, 25 unless told).
With DUMP_FOLDER the dumps are kept there (callgrind_annotate --inclusive=yes reads them; the
self-cost view is not meaningful for dumps cut mid-call)."""
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile

def total_of(path):
    desc = ""
    total = 0
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("desc: Trigger:"):
                desc = line.split("Client Request:", 1)[-1].strip()
            elif line.startswith("summary:"):
                # The frame's own count (the "totals:" line also holds what the toggled-off
                # bot ran).
                total = int(line.split()[1])
    return desc, total


def inclusive(path, top):
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path],
                          check=True, capture_output=True, text=True).stdout
    rows = []
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(.*?)\s*(\[.*\])?\s*$", line)
        if not m or "PROGRAM TOTALS" in line or "file:function" in line:
            continue
        rows.append((int(m.group(1).replace(",", "")), m.group(2)))
    return rows[:top]


def main():
    if len(sys.argv) < 2:
        print("usage: " + __doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    keep = sys.argv[3] if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory() as scratch:
        tmp = keep or scratch
        os.makedirs(tmp, exist_ok=True)
        for old in glob.glob(os.path.join(tmp, "cg.out*")):
            os.remove(old)
        out = os.path.join(tmp, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, program,
                        "--benchmark_filter=BM_RealPlay/"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        kinds = {}
        for path in glob.glob(out + ".*"):
            desc, total = total_of(path)
            if desc.endswith(" frame"):
                kinds.setdefault(desc, []).append((total, path))
        for kind in sorted(kinds):
            frames = sorted(kinds[kind])
            totals = [t for t, _ in frames]
            worst, path = frames[-1]
            print(f"{kind}s: {len(frames)}, median {statistics.median(totals):,.0f}, "
                  f"worst {worst:,} instructions; second worst "
                  f"{frames[-2][0] if len(frames) > 1 else 0:,}")
            for ir, name in inclusive(path, top):
                print(f"  {ir:12,}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
