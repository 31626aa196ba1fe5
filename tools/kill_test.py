#!/usr/bin/env python3
"""Kills bot runs of the real ringshot binary at random moments and checks the store after each.

Every run plays on the same store folder, as a player's phone does. After each SIGKILL:
  - the store file passes SQLite's integrity check;
  - progress never went backwards: LEVEL, BEST_SCORE and GAME_OPEN_COUNT are at least what
    they were after the previous kill;
  - the game itself opens the store without an error line and reads the same LEVEL.

  tools/kill_test.py --binary build/ringshot --kills 300 --seed 7
"""

import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

WATCHED = ["LEVEL", "BEST_SCORE", "GAME_OPEN_COUNT"]


def check_file(path):
    """(problem or None, {key: int}) for the store file after a kill."""
    if not os.path.exists(path):
        return None, {}
    try:
        db = sqlite3.connect(path)
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        values = {k: v for k, t, v in db.execute(
            "SELECT key, type, ivalue FROM kv WHERE type = 1") if k in WATCHED}
        db.close()
    except sqlite3.Error as e:
        return "cannot read the store: %s" % e, {}
    if verdict != "ok":
        return "integrity check: %s" % verdict, values
    return None, values


def game_reads(binary, store, work):
    """What the game itself reads from the store: (LEVEL, error lines)."""
    report = os.path.join(work, "report.json")
    subprocess.run([binary, "--headless", "--frames", "1", "--store", store, "--report", report],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
    with open(report, encoding="utf-8") as f:
        r = json.load(f)
    return r["LEVEL"], [e for e in r["errors"] if e.startswith("store:")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", default=None, help="scratch folder (default: a temporary one)")
    parser.add_argument("--longest", type=float, default=0.8,
                        help="latest kill, in seconds after the start")
    a = parser.parse_args()

    rng = random.Random(a.seed)
    work = a.work or tempfile.mkdtemp(prefix="ringshot_kill_")
    store = os.path.join(work, "store")
    shutil.rmtree(store, ignore_errors=True)
    os.makedirs(store)
    path = os.path.join(store, "settings.db")
    binary = os.path.abspath(a.binary)

    best = {}
    failures = 0
    corrupt = 0
    went_back = 0
    for kill in range(1, a.kills + 1):
        # The longest run allowed, so no run ends by itself before its kill.
        args = [binary, "--headless", "--bot", "--seconds", "86400",
                "--seed", str(rng.randrange(1 << 30)), "--store", store]
        # Half the runs watch rewarded videos too, which store the consent answer.
        if rng.random() < 0.5:
            args += ["--ads", "simulated"]
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.01, a.longest))
        p.send_signal(signal.SIGKILL)
        p.wait()
        if p.returncode != -signal.SIGKILL:
            print("kill %d: the run ended by itself with %s" % (kill, p.returncode))
            failures += 1
        problem, values = check_file(path)
        if problem:
            corrupt += 1
        for key, v in values.items():
            if v < best.get(key, v):
                went_back += 1
                problem = (problem + "; " if problem else "") + "%s went from %d to %d" % (
                    key, best[key], v)
            best[key] = max(v, best.get(key, v))
        if not problem:
            level, errors = game_reads(binary, store, work)
            if errors or level != values.get("LEVEL", 1):
                problem = "the game reads LEVEL %s (file %s), errors %s" % (
                    level, values.get("LEVEL"), errors)
                went_back += 1
            _, after = check_file(path)
            for key, v in after.items():
                best[key] = max(v, best.get(key, v))
        if problem:
            failures += 1
            print("kill %d: %s" % (kill, problem), flush=True)
    print("kill test: seed %d, kills %d, failed %d; corrupt stores %d, progress lost %d; "
          "reached %s" % (a.seed, a.kills, failures, corrupt, went_back, json.dumps(best)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
