#!/usr/bin/env python3
"""Runs the real ringshot binary against a hostile host and input files that are not files.

Each case is one short run with one fault that tools/fuzz_inputs.py does not make:
  - a --host pipe host that never reads: the game keeps drawing frames, ends its --seconds,
    and counts the messages it dropped;
  - a host that sends junk lines without end: the report and the log stay small;
  - standard output closed under --host pipe: no host message lands in the log file;
  - --input, --remote-settings and a content file that are a device, a FIFO with no writer,
    a directory or too large, and --report or --log on a FIFO nobody reads: exit 2 at once,
    naming the file and the reason;
  - a remote levelGroupID beyond 64 bits signed: refused, never stored;
  - a content material key of 100 KB: the message cuts it;
  - --check-levels --report NAME.csv (or .svg): the JSON report is still there;
  - a killed --check-levels: its workers end with it.
The totals line counts cases, crashes (a signal), hangs (no end in time), wrong exits and
other broken promises.

  tools/host_faults.py --binary build/ringshot
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       r"UndefinedBehaviorSanitizer|SUMMARY: \w+Sanitizer")
ENV = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99",
           UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=98")
# Error lines quote input cut short; a longer line repeats input it should have cut.
MAX_LINE = 2000
# A report or log this large means something kept every junk line.
MAX_SMALL_FILE = 1 << 20
# The input script's bound is 64 MiB, the remote settings' 1 MiB, a content file's 64 MiB.
TOO_LARGE = {"--input": 65 << 20, "--remote-settings": 2 << 20, "content": 65 << 20}


class Result:
    def __init__(self, name):
        self.name = name
        self.problems = []  # (category, detail)

    def fail(self, category, detail):
        self.problems.append((category, detail))


class Harness:
    def __init__(self, binary, content, work, timeout):
        self.binary = os.path.abspath(binary)
        self.content = os.path.abspath(content)
        self.work = os.path.abspath(work)
        self.timeout = timeout
        self.results = []

    def dir(self, name):
        d = os.path.join(self.work, name)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        return d

    def run(self, result, args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            expect=(0,), timeout=None, cwd=None):
        """Runs the game; judges signals, sanitizer reports, hangs and the exit code."""
        try:
            p = subprocess.run([self.binary] + args, stdin=stdin, stdout=stdout,
                               stderr=subprocess.PIPE, env=ENV, cwd=cwd,
                               timeout=timeout or self.timeout)
        except subprocess.TimeoutExpired:
            result.fail("hangs", "no end within %d s" % (timeout or self.timeout))
            return None, ""
        err = p.stderr.decode("utf-8", "replace")
        if p.returncode < 0:
            result.fail("crashes", "signal %d" % -p.returncode)
        elif SANITIZER.search(err):
            result.fail("crashes", SANITIZER.search(err).group(0))
        elif p.returncode not in expect:
            result.fail("wrong_exits", "exit %d, expected %s: %s" %
                        (p.returncode, expect, err.strip()[-300:]))
        longest = max((len(line) for line in err.split("\n")), default=0)
        if longest > MAX_LINE:
            result.fail("long_lines", "a message line of %d bytes" % longest)
        return p.returncode, err

    def case(self, name):
        r = Result(name)
        self.results.append(r)
        return r

    # ---- the host --------------------------------------------------------------------------

    def host_never_reads(self):
        """Messages on a pipe nobody reads: many shop clicks, each sends two lines."""
        r = self.case("a host that never reads")
        d = self.dir("never_reads")
        script = os.path.join(d, "clicks.txt")
        with open(script, "w") as f:
            for i in range(20000):
                t = 9 + i * 0.0005
                f.write("%.4f click MarketButton\n%.4f click MarketCloseButton\n" % (t, t + 0.0002))
        report = os.path.join(d, "report.json")
        args = ["--headless", "--host", "pipe", "--seconds", "20", "--input", script,
                "--store", os.path.join(d, "store"), "--report", report]
        # The pipe stays open and unread until the run is over.
        p = subprocess.Popen([self.binary] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, env=ENV)
        try:
            p.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            r.fail("hangs", "the game stopped while its host did not read")
            return
        finally:
            p.stdin.close()
            p.stdout.close()
        if p.returncode != 0:
            r.fail("crashes" if p.returncode < 0 else "wrong_exits", "exit %d" % p.returncode)
            return
        rep = json.load(open(report))
        if rep["frames"] != 1200:
            r.fail("stalled", "%d frames, expected 1200" % rep["frames"])
        if not rep.get("hostMessagesDropped"):
            r.fail("not_counted", "no dropped message counted: %s" % rep.get("hostMessagesDropped"))

    def host_sends_junk(self):
        r = self.case("a host that sends junk")
        d = self.dir("junk")
        junk = os.path.join(d, "junk.txt")
        with open(junk, "wb") as f:
            f.write(b"x\n" * 1000000 + b"GetAndroidMsg \xff\n" * 100000 + b"Z" * 100000 + b"\n")
        report = os.path.join(d, "report.json")
        log = os.path.join(d, "run.log")
        with open(junk, "rb") as stdin:
            code, _ = self.run(r, ["--headless", "--host", "pipe", "--seconds", "3", "--store",
                                   os.path.join(d, "store"), "--report", report, "--log", log],
                               stdin=stdin, stdout=subprocess.DEVNULL)
        if code != 0:
            return
        for path in (report, log):
            if os.path.getsize(path) > MAX_SMALL_FILE:
                r.fail("bloat", "%s holds %d bytes" % (os.path.basename(path),
                                                      os.path.getsize(path)))
        rep = json.load(open(report))
        if rep.get("hostBadLines", 0) < 1000000:
            r.fail("not_counted", "hostBadLines %s" % rep.get("hostBadLines"))

    def closed_stdout(self):
        r = self.case("--host pipe with standard output closed")
        d = self.dir("closed_stdout")
        script = os.path.join(d, "start.txt")
        with open(script, "w") as f:
            f.write("8.5 down 540 800\n8.6 up\n")
        log = os.path.join(d, "run.log")
        report = os.path.join(d, "report.json")
        args = [self.binary, "--headless", "--host", "pipe", "--seconds", "10", "--input", script,
                "--store", os.path.join(d, "store"), "--log", log, "--report", report]
        cmd = " ".join("'%s'" % a for a in args) + " >&- </dev/null 2>/dev/null"
        try:
            p = subprocess.run(["sh", "-c", cmd], env=ENV, timeout=self.timeout)
        except subprocess.TimeoutExpired:
            r.fail("hangs", "no end within %d s" % self.timeout)
            return
        if p.returncode != 0:
            r.fail("crashes" if p.returncode < 0 else "wrong_exits", "exit %d" % p.returncode)
            return
        if "StartGame" not in json.load(open(report))["hostMessages"]:
            r.fail("no_message", "the run sent no StartGame")
        if "StartGame" in open(log, encoding="utf-8", errors="replace").read().split("\n"):
            r.fail("wrong_file", "a host message landed in the log")

    # ---- input files -----------------------------------------------------------------------

    def not_files(self, d):
        """Paths that are not regular files of a sensible size, by kind."""
        fifo = os.path.join(d, "fifo")
        os.mkfifo(fifo)
        folder = os.path.join(d, "folder")
        os.makedirs(folder)
        return {"a device": "/dev/zero", "a FIFO with no writer": fifo, "a directory": folder}

    def large_file(self, path, size):
        with open(path, "wb") as f:
            f.truncate(size)  # sparse: costs no disk
        return path

    def input_files(self):
        for option in ("--input", "--remote-settings"):
            d = self.dir("input_files" + option.replace("-", "_"))
            kinds = self.not_files(d)
            kinds["too large"] = self.large_file(os.path.join(d, "large"), TOO_LARGE[option])
            for kind, path in kinds.items():
                r = self.case("%s %s" % (option, kind))
                code, err = self.run(r, ["--headless", "--seconds", "1", "--store",
                                         os.path.join(d, "store"), option, path],
                                     expect=(2,), timeout=20)
                if code == 2 and path not in err:
                    r.fail("no_message", "exit 2 does not name %s: %s" % (path, err[-300:]))

    def output_fifos(self):
        """Output paths that are FIFOs nobody reads: opening one for writing would wait."""
        d = self.dir("output_fifos")
        fifo = os.path.join(d, "fifo")
        os.mkfifo(fifo)
        runs = {"--report": ["--headless", "--seconds", "1", "--report", fifo],
                "--log": ["--headless", "--seconds", "1", "--log", fifo],
                "--check-levels --report": ["--check-levels", "--report", fifo]}
        for name, args in runs.items():
            r = self.case("%s on a FIFO that nothing reads" % name)
            code, err = self.run(r, args + ["--store", os.path.join(d, "store")]
                                 if "--headless" in args else args, expect=(2,), timeout=20)
            if code == 2 and fifo not in err:
                r.fail("no_message", "exit 2 does not name %s: %s" % (fifo, err[-300:]))

    def content_files(self):
        d = self.dir("content_files")
        for kind in ("a FIFO with no writer", "a directory", "too large"):
            r = self.case("a content file that is %s" % kind)
            root = os.path.join(d, kind.replace(" ", "_"))
            shutil.copytree(self.content, root)
            target = os.path.join(root, "levels", "systems.json")
            os.remove(target)
            if kind == "too large":
                self.large_file(target, TOO_LARGE["content"])
            elif kind == "a directory":
                os.makedirs(target)
            else:
                os.mkfifo(target)
            code, err = self.run(r, ["--headless", "--seconds", "1", "--content", root,
                                     "--store", os.path.join(d, "store")],
                                 expect=(2,), timeout=20)
            if code == 2 and "systems.json" not in err:
                r.fail("no_message", "exit 2 does not name the file: %s" % err[-300:])

    def remote_numbers(self):
        d = self.dir("remote_numbers")
        for value in ["18446744073709551604", "18446744073709551615", "9223372036854775808",
                      "2147483648", "-2147483649"]:
            r = self.case("remote levelGroupID %s" % value)
            path = os.path.join(d, "remote.json")
            with open(path, "w") as f:
                f.write('{"levelGroupID": %s}' % value)
            report = os.path.join(d, "report.json")
            store = os.path.join(d, "store")
            shutil.rmtree(store, ignore_errors=True)
            code, _ = self.run(r, ["--headless", "--seconds", "3", "--store", store,
                                   "--remote-settings", path, "--report", report])
            if code == 0:
                stored = json.load(open(report))["store"].get("levelGroupID")
                if stored is not None:
                    r.fail("wrong_value", "stored levelGroupID %s" % stored)

    def long_content_keys(self):
        d = self.dir("long_keys")
        for table in ("floats", "colors"):
            r = self.case("a 100 KB key in a material's %s" % table)
            root = os.path.join(d, table)
            shutil.copytree(self.content, root)
            path = os.path.join(root, "themes.json")
            text = open(path, encoding="utf-8").read()
            at = text.find('"%s": {' % table)
            if at < 0:
                r.fail("setup", "no %s table in themes.json" % table)
                continue
            at += len('"%s": {' % table)
            text = text[:at] + '"%s": "x", ' % ("k" * 100000) + text[at:]
            open(path, "w", encoding="utf-8").write(text)
            self.run(r, ["--headless", "--seconds", "1", "--content", root, "--store",
                         os.path.join(d, "store")], expect=(2,))

    # ---- the level checker -----------------------------------------------------------------

    def small_content(self, root):
        """Small stage lists and 21 systems of one level each (the default one of 25)."""
        shutil.copytree(self.content, root)

        def stage(obstacles, speed, movement):
            return {"innerCircle_blockToBeClosedIndexes": [],
                    "outerCircle_blockToBeOpenedIndexes": obstacles, "innerCircleSpeed": speed,
                    "outerCircleSpeed": speed, "innerCircleMovementType": 0,
                    "outerCircleMovementType": movement, "stageBallCount": 36}
        stages = {"stages": [stage([], 45, 0), stage([18], 50, 0), stage([4, 22], 60, 1)]}
        for name in ("easy", "medium", "hard", "old"):
            json.dump(stages, open(os.path.join(root, "stages", name + ".json"), "w"))
        systems = [{"levels": [{"stages": ["easy:1", "easy:2"]}] * (25 if s == 0 else 1)}
                   for s in range(21)]
        json.dump({"systems": systems}, open(os.path.join(root, "levels", "systems.json"), "w"))

    def check_report_names(self):
        d = self.dir("check_names")
        root = os.path.join(d, "content")
        self.small_content(root)
        for name in ("NAME.csv", "NAME.svg", "NAME.CSV"):
            r = self.case("--check-levels --report %s" % name)
            out = os.path.join(d, name.replace(".", "_"))
            os.makedirs(out)
            # One job: every level here is the same stage list, and as a level of the
            # default system it is played two dozen times a model in one worker, which takes
            # over a minute under the sanitizers.
            code, _ = self.run(r, ["--check-levels", "--content", root, "--report",
                                   os.path.join(out, name)], timeout=300)
            if code != 0:
                continue
            try:
                report = json.load(open(os.path.join(out, name)))
                if "stages" not in report:
                    raise ValueError("no stages")
            except (OSError, ValueError) as e:
                r.fail("lost_report", "%s is not the JSON report: %s" % (name, e))
            files = sorted(os.listdir(out))
            if len(files) != 3:
                r.fail("lost_report", "expected the report, table and plot, found %s" % files)

    def children(self, pid):
        kids = []
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                kids += [int(x) for x in open("/proc/%d/task/%s/children" % (pid, task)).read()
                         .split()]
            except OSError:
                pass
        return kids

    def alive(self, pid):
        try:
            return open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def killed_checker(self):
        r = self.case("a killed --check-levels")
        if not os.path.isdir("/proc/self/task"):
            print("host faults: SKIPPED the killed checker: no /proc here", file=sys.stderr)
            return
        p = subprocess.Popen([self.binary, "--check-levels", "--content", self.content],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=ENV)
        workers = []
        start = time.time()
        while time.time() - start < 20 and not workers and p.poll() is None:
            time.sleep(0.05)
            workers = self.children(p.pid)
        time.sleep(0.3)
        if p.poll() is None:
            workers = self.children(p.pid) or workers
        p.kill()
        p.wait()
        if not workers:
            r.fail("setup", "the checker started no workers")
            return
        # SIGKILL from the kernel takes no time; a worker that waits for its next write to
        # fail plays on for seconds.
        deadline = time.time() + 1
        while time.time() < deadline and any(self.alive(w) for w in workers):
            time.sleep(0.05)
        left = [w for w in workers if self.alive(w)]
        for w in left:
            os.kill(w, signal.SIGKILL)
        if left:
            r.fail("orphans", "%d of %d workers still playing 1 s after the kill" %
                   (len(left), len(workers)))

    def all(self):
        self.host_never_reads()
        self.host_sends_junk()
        self.closed_stdout()
        self.input_files()
        self.output_fifos()
        self.content_files()
        self.remote_numbers()
        self.long_content_keys()
        self.check_report_names()
        self.killed_checker()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--content", default=os.path.join(HERE, "..", "content"))
    parser.add_argument("--work", default=None, help="scratch folder (default: a temporary one)")
    parser.add_argument("--timeout", type=int, default=60, help="seconds per run")
    a = parser.parse_args()
    work = a.work or tempfile.mkdtemp(prefix="ringshot_host_faults_")
    os.makedirs(work, exist_ok=True)
    h = Harness(a.binary, a.content, work, a.timeout)
    h.all()
    counts = {}
    failed = 0
    for r in h.results:
        for category, detail in r.problems:
            counts[category] = counts.get(category, 0) + 1
        if r.problems:
            failed += 1
            print("case %s: %s" % (r.name, r.problems), flush=True)
    other = {k: v for k, v in counts.items() if k not in ("crashes", "hangs", "wrong_exits")}
    print("host faults: cases %d, failed %d; crashes %d, hangs %d, wrong exits %d, other %s"
          % (len(h.results), failed, counts.get("crashes", 0), counts.get("hangs", 0),
             counts.get("wrong_exits", 0), json.dumps(other, sort_keys=True)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
