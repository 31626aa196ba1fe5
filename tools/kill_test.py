#!/usr/bin/env python3
"""Kills bot runs of the real ringshot binary at random moments and checks the store after each.

Every run plays on the same store folder, as a player's phone does. After each SIGKILL:
  - the store file passes SQLite's integrity check;
  - progress never went backwards: LEVEL, BEST_SCORE and GAME_OPEN_COUNT are at least what
    they were after the previous kill;
  - the game itself opens the store without an error line and reads the same LEVEL.

Then kills at chosen system calls (strace delivers SIGKILL at the Nth call of a kind):
  - at every step of the move of an earlier build's store from ringshot/ringshot/, whose latest
    progress is only in its write-ahead log: the next starts always play that progress, and the
    old store is never changed before the new one is complete;
  - at every write and sync of a store with a write-ahead log during play: the file stays sound
    and progress never goes back.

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


HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import store_faults  # noqa: E402  (the store fixtures)

MOVE_STEPS = [("write", 12), ("fsync", 4), ("rename", 2), ("unlink", 8), ("rmdir", 2),
              ("fdatasync", 10)]
PLAY_STEPS = [("pwrite64", 24), ("fdatasync", 8), ("write", 6)]


def killed_at(binary, args, call, n, env=None):
    """Runs the game under strace, killed at the nth `call`; True when the kill came."""
    p = subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                        "-e", "inject=%s:signal=KILL:when=%d" % (call, n), binary] + args,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                       timeout=300)
    return p.returncode in (-signal.SIGKILL, 128 + signal.SIGKILL)


def game_reads_env(binary, env, work):
    """(report, store error lines) of a short run with the default store under `env`'s HOME."""
    report = os.path.join(work, "report.json")
    if os.path.exists(report):
        os.remove(report)
    subprocess.run([binary, "--headless", "--frames", "1", "--report", report],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True,
                   env=env)
    with open(report, encoding="utf-8") as f:
        r = json.load(f)
    return r, [e for e in r["errors"] if e.startswith("store:")]


def move_kills(binary, work):
    """(cases, failures) of kills at each step of the move of an earlier build's store."""
    want = dict(store_faults.PROGRESS, **store_faults.LATEST)
    cases = failures = 0
    for call, most in MOVE_STEPS:
        for n in range(1, most + 1):
            home = os.path.join(work, "home")
            shutil.rmtree(home, ignore_errors=True)
            data = os.path.join(home, ".local", "share", "ringshot")
            old = store_faults.make_store(os.path.join(data, "ringshot"), store_faults.PROGRESS,
                                          store_faults.LATEST)
            before = store_faults.snapshot(old)
            env = dict(os.environ, HOME=home)
            env.pop("XDG_DATA_HOME", None)
            if not killed_at(binary, ["--headless", "--frames", "5"], call, n, env):
                break
            cases += 1
            problem = None
            new_rows, _ = store_faults.stored(os.path.join(data, "settings.db"))
            old_intact = store_faults.snapshot(old) == before
            if not old_intact and any(new_rows.get(k, -1) < v for k, v in want.items()):
                problem = "the old store changed before the new one held its progress"
            for start in (1, 2):
                if problem:
                    break
                r, errors = game_reads_env(binary, env, work)
                if errors or r["LEVEL"] != want["LEVEL"] or r["BEST_SCORE"] < want["BEST_SCORE"]:
                    problem = "start %d after the kill reads LEVEL %s, BEST_SCORE %s, errors %s" % (
                        start, r["LEVEL"], r["BEST_SCORE"], errors)
            if problem:
                failures += 1
                print("move, killed at %s #%d: %s" % (call, n, problem), flush=True)
    return cases, failures


def play_kills(binary, work):
    """(cases, failures) of kills at each write and sync of play on a store with a WAL."""
    cases = failures = 0
    for call, most in PLAY_STEPS:
        for n in range(1, most + 1):
            store = os.path.join(work, "wal_store")
            shutil.rmtree(store, ignore_errors=True)
            path = store_faults.make_store(store, store_faults.PROGRESS, store_faults.LATEST)
            before, _ = store_faults.stored(path)
            args = ["--headless", "--bot", "--seconds", "600", "--seed", str(n), "--store", store]
            if not killed_at(binary, args, call, n):
                break
            cases += 1
            problem, values = check_file_copy(path)
            for key in WATCHED:
                if not problem and values.get(key, 0) < before.get(key, 0):
                    problem = "%s went from %s to %s" % (key, before.get(key), values.get(key))
            if not problem:
                level, errors = game_reads(binary, store, work)
                if errors or level != values.get("LEVEL", 1):
                    problem = "the game reads LEVEL %s (file %s), errors %s" % (
                        level, values.get("LEVEL"), errors)
            if problem:
                failures += 1
                print("play, killed at %s #%d: %s" % (call, n, problem), flush=True)
    return cases, failures


def check_file_copy(path):
    rows, verdict = store_faults.stored(path)
    return (None if verdict == "ok" else "integrity check: %s" % verdict), rows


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
    if shutil.which("strace") is None:
        print("kill test: SKIPPED the kills at chosen system calls: strace is not installed",
              flush=True)
        return 1 if failures else 0
    move_cases, move_failures = move_kills(binary, work)
    play_cases, play_failures = play_kills(binary, work)
    print("kill test: kills during the move of an earlier store %d, failed %d; kills during "
          "writes with a WAL %d, failed %d" % (move_cases, move_failures, play_cases,
                                              play_failures))
    return 1 if failures or move_failures or play_failures else 0


if __name__ == "__main__":
    sys.exit(main())
