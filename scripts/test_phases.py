#!/usr/bin/env python3
"""The phases of ./test and their summary.

  test_phases.py ctest PHASE DIR RESULTS [CTEST_ARGS...]
      runs ctest in DIR with --output-on-failure, shows only what did not pass (and the
      output of failures), and adds the phase's counts to RESULTS (one JSON object a line)
  test_phases.py lines PHASE LOG RC RESULTS
      counts the PASS / FAIL / SKIP lines a test program printed into LOG; RC is its exit
      code, a failure of its own when no test failed
  test_phases.py note PHASE RESULTS STATE REASON
      a phase that ran no tests: STATE is "skipped" or "failed" (its build, say)
  test_phases.py summary RESULTS
      one line per phase, then "N passed, N failed[, N skipped]" and the failing phases;
      exits 1 when anything failed
"""
import json
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from collections import Counter
from pathlib import Path

# ctest's lines for tests that passed, and the ones it starts them with.
QUIET = [
    re.compile(r"^\s*Start\s+\d+: "),
    re.compile(r"^\s*\d+/\d+ Test\s+#\d+: .*(\sPassed|\*\*\*Skipped)\s+[\d.]+ sec$"),
    # Counts skipped tests as passed; the summary has the true counts.
    re.compile(r"^\d+% tests passed, "),
]
DOTS = re.compile(r" \.{4,}")
REASON_WIDTH = 110


def add(results, record):
    with open(results, "a", encoding="utf-8") as f:
        f.write(json.dumps(record) + "\n")


def skip_reason(output):
    """GoogleTest prints the reason on the line after "Skipped"."""
    lines = (output or "").splitlines()
    for i, line in enumerate(lines):
        if line.rstrip().endswith("Skipped") and i + 1 < len(lines) and lines[i + 1].strip():
            return lines[i + 1].strip()
    return "no reason given"


def short(text):
    return text if len(text) <= REASON_WIDTH else text[: REASON_WIDTH - 3] + "..."


def run_ctest(phase, build_dir, results, args):
    with tempfile.TemporaryDirectory() as tmp:
        junit = Path(tmp) / "junit.xml"
        cmd = ["ctest", "--output-on-failure", "--output-junit", str(junit), *args]
        proc = subprocess.Popen(cmd, cwd=build_dir, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, errors="replace")
        in_skip_list = False
        for line in proc.stdout:
            line = line.rstrip("\n")
            # The list of tests that did not run is summed up below, with the reasons.
            if line.startswith("The following tests did not run:"):
                in_skip_list = True
                continue
            if in_skip_list:
                if line.startswith("\t") or not line.strip():
                    continue
                in_skip_list = False
            if any(p.match(line) for p in QUIET):
                continue
            print(DOTS.sub(" ...", line), flush=True)
        rc = proc.wait()
        passed, failed, skipped = 0, [], Counter()
        if junit.exists():
            for case in ElementTree.parse(junit).getroot().iter("testcase"):
                status = case.get("status")
                if status == "run":
                    passed += 1
                elif status in ("notrun", "disabled"):
                    reason = "disabled" if status == "disabled" else \
                        skip_reason(case.findtext("system-out"))
                    skipped[short(reason)] += 1
                else:
                    failed.append(case.get("name"))
        if rc != 0 and not failed:
            failed.append(f"ctest exited {rc}")
    add(results, {"phase": phase, "passed": passed, "failed": failed,
                  "skipped": dict(skipped)})


def count_lines(phase, log, rc, results):
    passed, failed, skipped = 0, [], Counter()
    text = Path(log).read_text(encoding="utf-8", errors="replace") if Path(log).exists() else ""
    for line in text.splitlines():
        if line.startswith("PASS "):
            passed += 1
        elif line.startswith("FAIL "):
            failed.append(line[5:].split(":")[0])
        elif line.startswith("SKIP "):
            name, _, reason = line[5:].partition(": ")
            skipped[short(reason or name)] += 1
    if rc != 0 and not failed:
        failed.append(f"exited {rc}" + ("" if passed else " before its tests"))
    add(results, {"phase": phase, "passed": passed, "failed": failed,
                  "skipped": dict(skipped)})


def note(phase, results, state, reason):
    record = {"phase": phase, "passed": 0, "failed": [], "skipped": {}}
    if state == "failed":
        record["failed"] = [reason]
    else:
        record["note"] = f"skipped: {reason}"
    add(results, record)


def counts(passed, failed, skipped):
    text = f"{passed} passed, {failed} failed"
    return text + (f", {skipped} skipped" if skipped else "")


def summary(results):
    records = [json.loads(line) for line in Path(results).read_text().splitlines() if line]
    total = Counter()
    failing = []
    print("\n./test summary:")
    for r in records:
        skipped = sum(r["skipped"].values())
        if "note" in r:
            line = f"  {r['phase']}: {r['note']}"
        else:
            line = f"  {r['phase']}: {counts(r['passed'], len(r['failed']), skipped)}"
            if r["skipped"]:
                line += " (skipped: " + "; ".join(
                    f"{reason} ({n})" if n > 1 else reason
                    for reason, n in r["skipped"].items()) + ")"
        print(line)
        if r["failed"]:
            failing.append(r["phase"])
            print("    failed: " + ", ".join(short(name) for name in r["failed"][:10]) +
                  (f" and {len(r['failed']) - 10} more" if len(r["failed"]) > 10 else ""))
        total.update(passed=r["passed"], failed=len(r["failed"]), skipped=skipped)
    print(counts(total["passed"], total["failed"], total["skipped"]))
    if failing:
        print("FAILED: " + ", ".join(failing))
        return 1
    return 0


def main(argv):
    if len(argv) >= 4 and argv[0] == "ctest":
        run_ctest(argv[1], argv[2], argv[3], argv[4:])
        return 0
    if len(argv) == 5 and argv[0] == "lines":
        count_lines(argv[1], argv[2], int(argv[3]), argv[4])
        return 0
    if len(argv) == 5 and argv[0] == "note" and argv[3] in ("skipped", "failed"):
        note(argv[1], argv[2], argv[3], argv[4])
        return 0
    if len(argv) == 2 and argv[0] == "summary":
        return summary(argv[1])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
