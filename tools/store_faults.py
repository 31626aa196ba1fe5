#!/usr/bin/env python3
"""File-system faults around the store, and two runs on one store, against the real binary.

Each case builds a store on disk, makes a fault and runs the game. The contract:
  - exit 0, never a signal, a sanitizer report or a hang;
  - the progress the store holds (its write-ahead log included) is what the game plays with;
  - a store the game calls damaged, or cannot write, is left byte for byte as it was;
  - the message names the cause once;
  - two runs on one store lose nothing either of them saved.

Cases that need mount (a full disk on a small tmpfs, a read-only file system) are skipped,
loudly, where mount is not allowed.

  tools/store_faults.py --binary build/ringshot
"""

import argparse
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       r"UndefinedBehaviorSanitizer|SUMMARY: \w+Sanitizer")
SCHEMA = ("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
          "ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID;"
          "PRAGMA application_id = 1381189716;")
TIMEOUT = 120


def put(db, values):
    for k, v in values.items():
        if isinstance(v, int):
            db.execute("INSERT OR REPLACE INTO kv VALUES(?, 1, ?, NULL, NULL)", (k, v))
        else:
            db.execute("INSERT OR REPLACE INTO kv VALUES(?, 3, NULL, NULL, ?)", (k, v))
    db.commit()


def make_store(folder, values, logged=None, keep_shm=True):
    """settings.db in `folder` holding `values`; `logged` values are left in its WAL only, as a
    killed run leaves them (no checkpoint)."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "settings.db")
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode = WAL")
    db.executescript(SCHEMA)
    put(db, values)
    db.close()
    if logged:
        pid = os.fork()
        if pid == 0:
            db = sqlite3.connect(path)
            db.execute("PRAGMA wal_autocheckpoint = 0")
            put(db, logged)
            os._exit(0)  # no close: the WAL keeps the writes
        os.waitpid(pid, 0)
        if not keep_shm and os.path.exists(path + "-shm"):
            os.remove(path + "-shm")
    return path


def snapshot(path):
    out = {}
    for side in ("", "-wal"):
        p = path + side
        if os.path.isfile(p):
            with open(p, "rb") as f:
                out[side] = f.read()
    return out


def stored(path):
    """The values a reader sees, read from a copy so the file is not touched; ({}, reason)
    when there is no such file or it cannot be read."""
    if not os.path.isfile(path):
        return {}, "no file"
    work = tempfile.mkdtemp(prefix="ringshot_read_")
    try:
        for side in ("", "-wal"):
            if os.path.isfile(path + side):
                shutil.copy(path + side, os.path.join(work, "settings.db" + side))
        db = sqlite3.connect(os.path.join(work, "settings.db"))
        rows = {k: v for k, t, v in db.execute("SELECT key, type, ivalue FROM kv WHERE type = 1")}
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        db.close()
        return rows, verdict
    except sqlite3.Error as e:
        return {}, str(e)
    finally:
        shutil.rmtree(work, ignore_errors=True)


class Mounts:
    """Small tmpfs mounts, undone at the end; None where mount is not allowed."""

    def __init__(self):
        self.points = []

    def tmpfs(self, point, size="1m"):
        os.makedirs(point, exist_ok=True)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", point],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.returncode != 0:
            return False
        self.points.append(point)
        return True

    @staticmethod
    def remount(point, mode):
        return subprocess.run(["mount", "-o", "remount," + mode, point],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def undo(self, point=None):
        for p in reversed(list(self.points)):
            if point is None or p == point:
                subprocess.run(["umount", "-l", p], stderr=subprocess.DEVNULL)
                self.points.remove(p)


def fill(folder):
    """Fills the file system of `folder` to the last byte."""
    for name, step in (("filler", 4096), ("filler2", 1)):
        try:
            with open(os.path.join(folder, name), "wb", buffering=0) as f:
                while True:
                    f.write(b"\0" * step)
        except OSError:
            pass


class Totals:
    def __init__(self):
        self.tried = self.crashes = self.hangs = self.wrong_exits = 0
        self.lost = self.damaged_written = self.wrong_messages = self.skipped = 0
        self.failed = []

    def fail(self, case, kind, detail):
        setattr(self, kind, getattr(self, kind) + 1)
        self.failed.append(case)
        print("%s: %s: %s" % (case, kind.replace("_", " "), detail), flush=True)


def run_game(binary, args, env=None, timeout=TIMEOUT):
    """(exit code or None on a hang, stderr text)."""
    try:
        p = subprocess.run([binary, "--headless"] + args, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=timeout, env=env)
        return p.returncode, p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None, ""


def play(t, case, binary, work, store_dir, frames=30, expect_rc=0, env=None, extra=()):
    """Runs the game on `store_dir`; its report, or None after a crash, hang or wrong exit."""
    report = os.path.join(work, case + ".json")
    if os.path.exists(report):
        os.remove(report)
    args = ["--frames", str(frames), "--report", report] + list(extra)
    if store_dir is not None:
        args += ["--store", store_dir]
    rc, err = run_game(binary, args, env)
    if rc is None:
        t.fail(case, "hangs", "no end after %d s" % TIMEOUT)
        return None
    if rc < 0 or SANITIZER.search(err):
        t.fail(case, "crashes", "exit %s %s" % (rc, err[-400:]))
        return None
    if rc != expect_rc:
        t.fail(case, "wrong_exits", "exit %s: %s" % (rc, err[-400:]))
        return None
    with open(report, encoding="utf-8") as f:
        return json.load(f)


def check_progress(t, case, rep, want):
    for key, value in want.items():
        got = rep.get(key) if key in ("LEVEL", "BEST_SCORE") else rep["store"].get(key)
        if got is None or got < value:
            t.fail(case, "lost", "%s is %s, the store holds %s" % (key, got, value))
            return False
    return True


def check_message(t, case, rep, *words):
    lines = [e for e in rep["errors"] if e.startswith("store:")]
    hits = [e for e in lines if all(w in e for w in words)]
    if len(hits) != 1 or len(lines) != 1:
        t.fail(case, "wrong_messages", "want one line with %s, got %s" % (words, lines))
        return False
    return True


def check_untouched(t, case, path, before):
    if snapshot(path) != before:
        t.fail(case, "damaged_written", "%s was changed" % path)
        return False
    return True


PROGRESS = {"LEVEL": 3, "BEST_SCORE": 50, "GAME_OPEN_COUNT": 4}
LATEST = {"LEVEL": 9, "BEST_SCORE": 120}


def case_damaged_with_wal(t, binary, work):
    # Filler keys spread the table over pages; one filler page is damaged in the main file,
    # and the latest progress is only in the log.
    case = "damaged_with_wal"
    folder = os.path.join(work, case)
    filler = {"zz_%04d" % i: "x" * 200 for i in range(60)}
    path = make_store(folder, dict(PROGRESS, **filler), LATEST)
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        at = data.find(b"zz_0040")
        data[at + 3] = ord("9")  # keys out of order in that page
        f.seek(0)
        f.write(data)
    before = snapshot(path)
    rep = play(t, case, binary, work, folder)
    if rep is None:
        return
    check_untouched(t, case, path, before)
    check_message(t, case, rep, "damaged")
    check_progress(t, case, rep, LATEST)


def case_wal_is_a_folder(t, binary, work):
    case = "wal_is_a_folder"
    folder = os.path.join(work, case)
    path = make_store(folder, PROGRESS)
    os.makedirs(path + "-wal")
    before = snapshot(path)
    rep = play(t, case, binary, work, folder)
    if rep is None:
        return
    check_untouched(t, case, path, before)
    check_message(t, case, rep, "-wal is a folder")
    check_progress(t, case, rep, PROGRESS)


def case_full_disk(t, binary, work, mounts, logged):
    case = "full_disk" + ("_with_wal" if logged else "")
    folder = os.path.join(work, case)
    if not mounts.tmpfs(folder, "512k"):
        print("%s: SKIPPED: mount is not allowed here (needs root)" % case, flush=True)
        t.skipped += 1
        return
    try:
        store = os.path.join(folder, "store")
        path = make_store(store, PROGRESS, LATEST if logged else None, keep_shm=False)
        want = dict(PROGRESS, **(LATEST if logged else {}))
        fill(folder)
        rep = play(t, case, binary, work, store)
        if rep is None:
            return
        check_message(t, case, rep, "the disk is full")
        check_progress(t, case, rep, want)
        for name in ("filler", "filler2"):
            os.remove(os.path.join(folder, name))
        rows, verdict = stored(path)
        if verdict != "ok" or any(rows.get(k, -1) < v for k, v in want.items()):
            t.fail(case, "lost", "the file now holds %s (%s)" % (rows, verdict))
    finally:
        mounts.undo(folder)


def case_disk_fills_in_play(t, binary, work, mounts):
    # The disk fills while the bot plays: the write that finds no room says so, and the run
    # plays on in memory with everything it had.
    case = "disk_fills_in_play"
    folder = os.path.join(work, case)
    if not mounts.tmpfs(folder, "512k"):
        print("%s: SKIPPED: mount is not allowed here (needs root)" % case, flush=True)
        t.skipped += 1
        return
    try:
        store = os.path.join(folder, "store")
        path = make_store(store, PROGRESS)
        report = os.path.join(work, case + ".json")
        err = os.path.join(work, case + ".err")
        with open(err, "wb") as e:
            p = subprocess.Popen([binary, "--headless", "--bot", "--seconds", "900", "--store",
                                  store, "--report", report],
                                 stdout=subprocess.DEVNULL, stderr=e)
        # Filled once the run has the file open and has written to its log.
        deadline = time.time() + 60
        while not (os.path.isfile(path + "-wal") and os.path.getsize(path + "-wal") > 0):
            if time.time() > deadline or p.poll() is not None:
                break
            time.sleep(0.005)
        fill(folder)
        try:
            p.wait(timeout=TIMEOUT * 3)
        except subprocess.TimeoutExpired:
            p.kill()
            t.fail(case, "hangs", "no end")
            return
        text = open(err, errors="replace").read()
        if p.returncode != 0 or SANITIZER.search(text):
            t.fail(case, "crashes" if p.returncode < 0 else "wrong_exits",
                   "exit %s %s" % (p.returncode, text[-400:]))
            return
        with open(report, encoding="utf-8") as f:
            rep = json.load(f)
        check_message(t, case, rep, "cannot write", "the disk is full")
        check_progress(t, case, rep, PROGRESS)
        for name in ("filler", "filler2"):
            os.remove(os.path.join(folder, name))
        rows, verdict = stored(path)
        if verdict != "ok" or any(rows.get(k, -1) < v for k, v in PROGRESS.items()):
            t.fail(case, "lost", "the file now holds %s (%s)" % (rows, verdict))
    finally:
        mounts.undo(folder)


def case_read_only_wal_no_shm(t, binary, work, mounts):
    case = "read_only_wal_no_shm"
    folder = os.path.join(work, case)
    as_root = os.geteuid() == 0
    if as_root and not mounts.tmpfs(folder):
        print("%s: SKIPPED: mount is not allowed here" % case, flush=True)
        t.skipped += 1
        return
    try:
        store = os.path.join(folder, "store")
        path = make_store(store, PROGRESS, LATEST, keep_shm=False)
        before = snapshot(path)
        if as_root:
            if not mounts.remount(folder, "ro"):
                print("%s: SKIPPED: cannot remount read-only" % case, flush=True)
                t.skipped += 1
                return
        else:
            for p in (path, path + "-wal"):
                os.chmod(p, 0o444)
            os.chmod(store, 0o555)
        rep = play(t, case, binary, work, store)
        if rep is None:
            return
        check_untouched(t, case, path, before)
        check_message(t, case, rep, "cannot save")
        check_progress(t, case, rep, dict(PROGRESS, **LATEST))
    finally:
        if as_root:
            mounts.undo(folder)
        else:
            os.chmod(os.path.join(folder, "store"), 0o755)


def case_two_runs(t, binary, work):
    # The first run plays fast and far; the second, slowed by its small step, starts from the
    # same store and plays on after the first has ended.
    case = "two_runs"
    folder = os.path.join(work, case)
    make_store(folder, PROGRESS)
    reports = [os.path.join(work, case + n + ".json") for n in ("_a", "_b")]
    errs = [os.path.join(work, case + n + ".err") for n in ("_a", "_b")]
    runs = [["--seconds", "200", "--seed", "1"],
            ["--seconds", "90", "--dt", "0.0005", "--seed", "2"]]
    procs = []
    for args, report, err in zip(runs, reports, errs):
        with open(err, "wb") as e:
            procs.append(subprocess.Popen(
                [binary, "--headless", "--bot", "--store", folder, "--report", report] + args,
                stdout=subprocess.DEVNULL, stderr=e))
        deadline = time.time() + 30
        while not procs or "settings store" not in open(err, errors="replace").read():
            if time.time() > deadline:
                break
            time.sleep(0.01)
        time.sleep(0.05)
    for p in procs:
        try:
            p.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            p.kill()
            t.fail(case, "hangs", "a run did not end")
            return
        if p.returncode != 0:
            t.fail(case, "wrong_exits" if p.returncode > 0 else "crashes",
                   "exit %s" % p.returncode)
            return
    reps = []
    for report in reports:
        with open(report, encoding="utf-8") as f:
            reps.append(json.load(f))
    rows, _ = stored(os.path.join(folder, "settings.db"))
    # Only a run that had the file could save; the other must say why it plays in memory.
    saving = [r for r in reps if not any("another run" in e for e in r["errors"])]
    if len(saving) != 1:
        t.fail(case, "wrong_messages", "%d runs said nothing of the other" % len(saving))
    for r in saving:
        for key in ("LEVEL", "BEST_SCORE"):
            if rows.get(key, 0) < r[key]:
                t.fail(case, "lost", "%s reached %s, the store holds %s" % (
                    key, r[key], rows.get(key)))
                return


def case_earlier_store(t, binary, work, mounts, fault):
    """The store of earlier builds in ringshot/ringshot/ with its latest progress in its log,
    where the move is hard: the old folder on another file system, or every folder read-only.
    Two starts must both play that progress, and never from a fresh store."""
    case = "earlier_store_" + fault
    home = os.path.join(work, case)
    data = os.path.join(home, ".local", "share", "ringshot")
    old = os.path.join(data, "ringshot")
    point = old if fault == "on_another_file_system" else data
    os.makedirs(point, exist_ok=True)
    if not mounts.tmpfs(point):
        print("%s: SKIPPED: mount is not allowed here (needs root)" % case, flush=True)
        t.skipped += 1
        return
    try:
        path = make_store(old, PROGRESS, LATEST)
        before = snapshot(path)
        if fault == "read_only" and not mounts.remount(point, "ro"):
            print("%s: SKIPPED: cannot remount read-only" % case, flush=True)
            t.skipped += 1
            return
        env = dict(os.environ, HOME=home)
        env.pop("XDG_DATA_HOME", None)
        want = dict(PROGRESS, **LATEST)
        for start in (1, 2):
            rep = play(t, case, binary, work, None, env=env)
            if rep is None or not check_progress(t, case, rep, want):
                return
        if fault == "read_only":
            check_untouched(t, case, path, before)
            if os.path.exists(os.path.join(data, "settings.db")):
                t.fail(case, "lost", "a fresh store was made beside the old one")
            # Once the folder can be written, the move is made.
            mounts.remount(point, "rw")
            rep = play(t, case, binary, work, None, env=env)
            if rep is not None and check_progress(t, case, rep, want):
                rows, verdict = stored(os.path.join(data, "settings.db"))
                if verdict != "ok" or rows.get("LEVEL") != want["LEVEL"]:
                    t.fail(case, "lost", "after the move the store holds %s (%s)" % (rows, verdict))
    finally:
        mounts.undo(point)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--work", default=None, help="scratch folder (default: a temporary one)")
    a = parser.parse_args()
    binary = os.path.abspath(a.binary)
    work = os.path.abspath(a.work or tempfile.mkdtemp(prefix="ringshot_faults_"))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    t = Totals()
    mounts = Mounts()
    cases = [
        lambda: case_damaged_with_wal(t, binary, work),
        lambda: case_wal_is_a_folder(t, binary, work),
        lambda: case_full_disk(t, binary, work, mounts, False),
        lambda: case_full_disk(t, binary, work, mounts, True),
        lambda: case_disk_fills_in_play(t, binary, work, mounts),
        lambda: case_read_only_wal_no_shm(t, binary, work, mounts),
        lambda: case_two_runs(t, binary, work),
        lambda: case_earlier_store(t, binary, work, mounts, "on_another_file_system"),
        lambda: case_earlier_store(t, binary, work, mounts, "read_only"),
    ]
    try:
        for c in cases:
            t.tried += 1
            c()
    finally:
        mounts.undo()
    print("store faults: cases %d (skipped %d), crashes %d, hangs %d, wrong exits %d, "
          "progress lost %d, damaged files written %d, wrong messages %d" % (
              t.tried, t.skipped, t.crashes, t.hangs, t.wrong_exits, t.lost,
              t.damaged_written, t.wrong_messages))
    return 1 if t.failed else 0


if __name__ == "__main__":
    # A test runner's timeout ends the script with SIGTERM: the mounts are undone all the same.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
