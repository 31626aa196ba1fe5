#!/usr/bin/env python3
"""Feeds the real ringshot binary broken inputs of every kind and checks what it promises.

Inputs are made from the real ones: the store file of a bot run, the shipped content files,
input scripts, command lines, remote settings and pipe-host answers. Each case is one short
headless run. The contract:
  - exit code 0 or 2, never a signal, never a sanitizer report, never a hang;
  - exit 2 comes with a message that names the file and the field or line (or the option);
  - no message line repeats long input whole (every line stays under 2000 bytes);
  - nothing stored is lost: keys the case did not break are still in the store, progress
    (LEVEL, BEST_SCORE) is not lower, and a store reported unusable is left byte for byte.

  tools/fuzz_inputs.py --binary build/ringshot --seed 7 --cases 2000
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       r"UndefinedBehaviorSanitizer|SUMMARY: \w+Sanitizer")
INT_EDGES = [2**31 - 1, -2**31, 2**31, -2**31 - 1, 2**63 - 1, -2**63, 0, -1, 10**9, 2**40]
HUGE_NUMBERS = ["1e400", "-1e400", "1e308", "18446744073709551616", "-9223372036854775809",
                "9223372036854775807", "2147483648", "-2147483649", "1e-400", "4.9e-324"]
BAD_BYTES = [b"\xff", b"\xfe\xfe", b"\xc3", b"\xe9", b"\xed\xa0\x80", b"\x00", b"\x1b[2J",
             b"\xf4\x90\x80\x80", b"\xc0\xaf"]
PROGRESS_KEYS = ["LEVEL", "BEST_SCORE"]
# Error lines quote input cut short; a longer line repeats input it should have cut.
MAX_LINE = 2000
COUNTERS = ["LEVEL", "BEST_SCORE", "userCoinCount", "GAME_OPEN_COUNT", "levelGroupID",
            "CurrentAdaptiveIndex", "LevelGameOverCount", "LastAdaptiveLevel",
            "lastSelectedCharacterID", "lastSelectedRoadID", "AdConsentAnswer"]
MAX_LEVEL = 1_000_000
TUNE_OPERATIONS = [
    "showSettingsCanvas", "closeSettingsCanvas", "tabClicked", "getMoneyClicked",
    "resetMoneyClicked", "loadCustomLevel", "startIncreaseCameraZPos", "stopIncreaseCameraZPos",
    "startDecreaseCameraYPos", "stopDecreaseCameraYPos", "startIncreaseCameraDirection",
    "stopIncreaseCameraDirection", "cameraValueChangedFromInputField",
    "colorChangedForCurrentSelection", "currentSelectionChanged", "endlessLevelToggle",
    "customThemeToggle", "customBgToggle", "useCustomCameraToggle", "toggleForBoost",
    "toggleForDisplayObstacles", "toggleForDisplayHalka", "toggleForDisplayWholeCyclinder",
    "toggleForDisplayRoad", "toggleForDisplayChar", "toggleForDisplayUI",
    "sliderCyclinderThickness", "sliderPlayerYPos", "dropDownMaterial", "dropdownForLevelType",
    "cameraYPositionInputField", "cameraZPositionInputField", "cameraDirectionInputField",
    "customLevelInputField", "colorPicker", "fly"]
TUNE_ARGUMENTS = ["on", "off", "0", "4", "6", "7", "-1", "3", "0.5", "1e39", "nan", "inf",
                  "#ff00aa", "#ff00aa80", "#zz", "#", "1.234", "x", "2147483647", "-2147483648"]


def ad_options(rng):
    """The advertising SDK, its faults, no network and the tuning panel, now and then."""
    args = []
    if rng.random() < 0.3:
        args += ["--ads", "simulated"]
        if rng.random() < 0.5:
            args += ["--ad-fault", rng.choice(["none", "load", "expire", "play"])]
    if rng.random() < 0.15:
        args.append("--offline")
    if rng.random() < 0.15:
        args.append("--tuning")
    return args


def store_rows(path):
    """{key: (type, ivalue, fvalue, svalue)} of a store file, or None when it cannot be read."""
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        db.text_factory = bytes
        rows = {bytes(r[0]): tuple(r[1:]) for r in
                db.execute("SELECT key, type, ivalue, fvalue, svalue FROM kv")
                if isinstance(r[0], bytes)}
        db.close()
        return rows
    except Exception:  # a broken file may fail in any way; it reads as unreadable
        return None


def int_value(rows, key):
    row = rows.get(key.encode()) if rows else None
    if row and row[0] == 1 and isinstance(row[1], int):
        return row[1]
    return None


class Case:
    def __init__(self, number, kind):
        self.number = number
        self.kind = kind
        self.args = []
        self.stdin = b""
        self.store_dir = None
        self.expect_code = (0, 2)
        self.names = []          # texts an exit 2 must mention (any of them)
        self.keep_keys = set()   # keys that must still be stored afterwards
        self.progress = {}       # key -> lowest value allowed afterwards
        self.store_bytes = None  # the store file as the case left it
        self.report = None       # the report the run writes
        self.description = ""


class Fuzzer:
    def __init__(self, binary, content, work, seed, timeout, play):
        self.binary = os.path.abspath(binary)
        self.play = str(play)
        self.content = os.path.abspath(content)
        self.work = os.path.abspath(work)
        self.seed = seed
        self.timeout = timeout
        self.content_files = sorted(
            os.path.relpath(os.path.join(d, f), self.content)
            for d, _, files in os.walk(self.content) for f in files if f.endswith(".json"))
        self.base_store = os.path.join(self.work, "base_store", "settings.db")

    # ---- the real inputs ----------------------------------------------------------------

    def make_base_store(self):
        """A store file as the game leaves it after some bot play."""
        base = os.path.dirname(self.base_store)
        shutil.rmtree(base, ignore_errors=True)
        os.makedirs(base)
        subprocess.run([self.binary, "--headless", "--bot", "--seconds", "40", "--seed", "3",
                        "--store", base], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=self.timeout * 4, check=True)
        db = sqlite3.connect(self.base_store)
        # Keys the bot may not have reached, so every kind of row is there to break.
        for key, t, i, f, s in [("HAS_RATED", 1, 1, None, None), ("speed", 2, None, 0.5, None),
                                ("UnlockedRoadIDs", 3, None, None, "_0__2_"),
                                ("caption", 3, None, None, "关卡 7"),
                                ("levelGroupID", 1, 11, None, None),
                                ("CurrentAdaptiveIndex", 1, 2, None, None),
                                ("AdaptiveActiveStatus", 1, 1, None, None),
                                ("LevelGameOverCount", 1, 1, None, None),
                                ("AdConsentAnswer", 1, 1, None, None),
                                ("BOOSTER_ACTIVE_STATUS", 1, 1, None, None),
                                ("UnlockedCharacterIDs", 3, None, None, "_0__1_"),
                                ("Bonus3ActiveStatus", 1, 1, None, None),
                                ("LastAdaptiveLevel", 1, 3, None, None),
                                ("sound", 1, 1, None, None), ("vibration", 1, 0, None, None)]:
            db.execute("INSERT OR IGNORE INTO kv VALUES(?, ?, ?, ?, ?)", (key, t, i, f, s))
        db.commit()
        db.close()
        self.base_rows = store_rows(self.base_store)

    def fresh_store(self, case, rng):
        case.store_dir = os.path.join(self.work, "cases", str(case.number), "store")
        os.makedirs(case.store_dir)
        path = os.path.join(case.store_dir, "settings.db")
        shutil.copyfile(self.base_store, path)
        return path

    def keep_everything(self, case):
        case.keep_keys = set(self.base_rows)
        for key in PROGRESS_KEYS:
            v = int_value(self.base_rows, key)
            if v is not None:
                case.progress[key] = min(v, MAX_LEVEL) if key == "LEVEL" else v

    # ---- case makers --------------------------------------------------------------------

    def case_store_values(self, case, rng):
        """Rows of wrong types, extreme integers and bad bytes, in a sound SQLite file."""
        path = self.fresh_store(case, rng)
        self.keep_everything(case)
        db = sqlite3.connect(path)
        keys = list(self.base_rows)
        counters = [k for k in keys if k.decode() in COUNTERS]
        broken = []
        for _ in range(rng.randint(1, 4)):
            # Counters the game does arithmetic on get extreme integers most often.
            key = rng.choice(counters) if counters and rng.random() < 0.5 else rng.choice(keys)
            how = rng.choice(["int", "int", "int", "text_in_int", "type", "blob", "bad_text",
                              "new_key", "float_edge", "null"])
            if how == "int":
                db.execute("UPDATE kv SET type=1, ivalue=?, fvalue=NULL, svalue=NULL WHERE key=?",
                           (rng.choice(INT_EDGES), key))
            elif how == "text_in_int":
                db.execute("UPDATE kv SET type=1, ivalue=? WHERE key=?", ("abc", key))
            elif how == "type":
                db.execute("UPDATE kv SET type=? WHERE key=?", (rng.choice([0, 2, 3, 4, -1]), key))
            elif how == "blob":
                db.execute("UPDATE kv SET type=3, svalue=? WHERE key=?",
                           (rng.choice(BAD_BYTES) * rng.randint(1, 50), key))
            elif how == "bad_text":
                db.execute("UPDATE kv SET type=3, ivalue=NULL, svalue=CAST(? AS TEXT) WHERE key=?",
                           (b"x" + rng.choice(BAD_BYTES), key))
            elif how == "new_key":
                db.execute("INSERT OR REPLACE INTO kv VALUES(CAST(? AS TEXT), 1, 5, NULL, NULL)",
                           (rng.choice(BAD_BYTES) + b"key",))
                continue
            elif how == "float_edge":
                db.execute("UPDATE kv SET type=2, fvalue=? WHERE key=?",
                           (rng.choice([1e308, -1e308, float("inf"), 1e-320]), key))
            else:
                db.execute("UPDATE kv SET ivalue=NULL, fvalue=NULL, svalue=NULL WHERE key=?",
                           (key,))
            broken.append(key)
        db.commit()
        db.close()
        for key in broken:
            case.progress.pop(key.decode(errors="replace"), None)
        case.description = "store values broken: %s" % [k.decode(errors="replace") for k in broken]
        # Long enough for the first level to load with what the store holds.
        case.args = ["--seconds", self.play] + (["--bot"] if rng.random() < 0.5 else [])
        case.args += ad_options(rng)
        case.expect_code = (0,)

    def case_store_bytes(self, case, rng):
        """Flipped bytes, bad bytes and truncation of the file itself."""
        path = self.fresh_store(case, rng)
        data = bytearray(open(path, "rb").read())
        how = rng.choice(["flip", "bad", "truncate", "header", "key_byte"])
        if how == "flip":
            for _ in range(rng.randint(1, 8)):
                i = rng.randrange(len(data))
                data[i] ^= 1 << rng.randrange(8)
        elif how == "bad":
            i = rng.randrange(len(data))
            chunk = rng.choice(BAD_BYTES) * rng.randint(1, 64)
            data[i:i + len(chunk)] = chunk
        elif how == "truncate":
            data = data[:rng.randrange(len(data))]
        elif how == "header":
            i = rng.randrange(100)
            data[i] = rng.randrange(256)
        else:
            at = data.find(rng.choice(list(self.base_rows)))
            data[max(at, 0)] = rng.randrange(256)
        open(path, "wb").write(bytes(data))
        case.store_bytes = bytes(data)
        # Whatever SQLite can still read of the broken file must survive the run.
        rows = store_rows(path)
        if rows:
            case.keep_keys = set(rows)
            for key in PROGRESS_KEYS:
                v = int_value(rows, key)
                if v is not None and -MAX_LEVEL <= v <= MAX_LEVEL:
                    case.progress[key] = v
        case.description = "store file bytes: %s" % how
        case.args = ["--seconds", self.play, "--bot"] + ad_options(rng)
        case.expect_code = (0,)

    def case_content(self, case, rng):
        """Truncation, wrong types, deep nesting, huge numbers, missing fields, bad bytes."""
        name = rng.choice(self.content_files)
        root = os.path.join(self.work, "cases", str(case.number), "content")
        shutil.copytree(self.content, root)
        path = os.path.join(root, name)
        text = open(path, "rb").read()
        how = rng.choice(["truncate", "wrong_type", "deep", "huge", "missing", "bad_bytes",
                          "wrong_type", "missing", "long_text"])
        if how == "truncate":
            text = text[:rng.randrange(len(text))]
        elif how == "bad_bytes":
            quotes = [m.start() for m in re.finditer(rb'"', text)]
            i = rng.choice(quotes) + 1 if quotes else 0
            text = text[:i] + rng.choice(BAD_BYTES) + text[i:]
        elif how == "deep":
            depth = rng.choice([65, 200, 5000, 100000])
            text = self.replace_value(text, rng, b"[" * depth + b"]" * depth)
        elif how == "long_text":
            text = self.replace_value(text, rng, b'"' + rng.choice([b"x", b"\xe9", b"#f"]) *
                                      rng.choice([100, 5000, 200000]) + b'"')
        elif how == "huge":
            text = self.replace_value(text, rng, rng.choice(HUGE_NUMBERS).encode())
        elif how == "wrong_type":
            text = self.replace_value(text, rng, rng.choice(
                [b'"text"', b"null", b"true", b"{}", b"[]", b"-1", b"0.5", b'""', b"[1,2,3]"]))
        else:
            doc = json.loads(text)
            self.delete_random_field(doc, rng)
            text = json.dumps(doc, indent=1).encode()
        open(path, "wb").write(text)
        # "file: line L, column C: ..." or "file: field.path[3]: ...".
        case.names = [re.compile(re.escape(name) + r": (line \d+, column \d+|[\w(\[.]+)")]
        case.description = "content %s: %s" % (name, how)
        case.args = ["--seconds", self.play, "--bot", "--content", root] + ad_options(rng)
        self.with_base_store(case, rng)

    def replace_value(self, text, rng, value):
        """Puts `value` in place of a random scalar (or small value) of the JSON text."""
        spans = [m.span(1) for m in re.finditer(
            rb':\s*("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*|true|false|null|\[[^\[\]{}]*\])', text)]
        if not spans:
            return value
        start, end = rng.choice(spans)
        return text[:start] + value + text[end:]

    def delete_random_field(self, doc, rng):
        objects = []

        def walk(node):
            if isinstance(node, dict):
                if node:
                    objects.append(node)
                for v in node.values():
                    walk(v)
            elif isinstance(node, list):
                for v in node:
                    walk(v)
        walk(doc)
        if objects:
            target = rng.choice(objects)
            del target[rng.choice(list(target))]

    def with_base_store(self, case, rng):
        path = self.fresh_store(case, rng)
        self.keep_everything(case)

    def random_line(self, rng):
        t = rng.choice(["0.5", "1", "0", "-1", "1e300", "86401", "nan", "inf", "0x10", "1e-400",
                        "", "1.5.5"] + HUGE_NUMBERS)
        kind = rng.choice(["down", "move", "up", "key", "click", "jump", "", "DOWN"])
        extra = []
        for _ in range(rng.randint(0, 3)):
            extra.append(rng.choice(["10", "-5", "1e39", "nan", "540", "backspace", "SkipButton",
                                     "x"] + HUGE_NUMBERS))
        line = (" ".join([t, kind] + extra)).encode()
        r = rng.random()
        if r < 0.1:
            line += rng.choice(BAD_BYTES)
        elif r < 0.15:
            line += b" " + b"L" * rng.choice([1000, 100000, 2000000])
        elif r < 0.2:
            line = bytes(rng.randrange(256) for _ in range(rng.randint(1, 60)))
        return line

    def tune_line(self, rng):
        """A panel operation or control with arguments good, bad, huge or missing."""
        words = [rng.choice(["0.3", "0.5", "1", "0.1"]), "tune"]
        if rng.random() < 0.95:
            words.append(rng.choice(TUNE_OPERATIONS))
        for _ in range(rng.choice([0, 1, 1, 1, 2])):
            words.append(rng.choice(TUNE_ARGUMENTS + HUGE_NUMBERS))
        line = " ".join(words).encode()
        r = rng.random()
        if r < 0.1:
            line += rng.choice(BAD_BYTES)
        elif r < 0.15:
            line += b" " + b"7" * rng.choice([1000, 100000])
        return line

    def case_script(self, case, rng):
        """Input scripts: random lines, huge numbers, bad bytes, long lines, panel lines."""
        lines = []
        tuning = rng.random() < 0.4
        for _ in range(rng.randint(1, 12)):
            r = rng.random()
            if r < 0.5:
                lines.append(rng.choice([b"0.2 down 540 300", b"0.4 move 500 310", b"0.6 up",
                                         b"0.7 key backspace", b"0.8 click SkipButton",
                                         b"# note", b"", b"0.9 click Caf\xe9",
                                         b"0.3 key escape", b"0.35 key p", b"0.4 focus lost",
                                         b"0.45 focus gained", b"0.5 focus", b"0.5 click AdVideoTap",
                                         b"0.6 click AdConsentYesButton",
                                         b"0.6 click AdCloseButton", b"1 click MarketButton",
                                         b"1.1 click CharTabButton", b"1.2 click CharItem1BuyBtn",
                                         b"1.3 click CharItem1SelectBtn", b"1.3 click RoadsTabButton",
                                         b"1.4 click RoadItem2BuyBtn", b"1.5 click MarketCloseButton",
                                         b"1.1 click SettingsButton", b"1.2 click SoundButton",
                                         b"1.6 click PauseResumeButton"]))
            elif r < 0.7:
                lines.append(self.tune_line(rng))
            else:
                lines.append(self.random_line(rng))
        script = os.path.join(self.work, "cases", str(case.number), "input.txt")
        os.makedirs(os.path.dirname(script), exist_ok=True)
        open(script, "wb").write(b"\n".join(lines) + (b"\n" if rng.random() < 0.8 else b""))
        case.names = [re.compile(r"input\.txt:\d+: ")]
        case.description = "input script"
        case.args = ["--seconds", "2", "--input", script] + (["--tuning"] if tuning else [])
        if rng.random() < 0.3:
            case.args += ["--ads", "simulated"]
        self.with_base_store(case, rng)
        if tuning:
            # The panel sets the level and the coins when asked to; that is no loss.
            case.progress.pop("LEVEL", None)

    def case_command_line(self, case, rng):
        """Random options and values: huge numbers, bad bytes, long values, odd paths."""
        d = os.path.join(self.work, "cases", str(case.number))
        os.makedirs(d, exist_ok=True)
        weird = lambda: os.path.join(d, rng.choice(["", "x" * 300, "\udcff", "a/b/c", "-"]))

        def number():
            return rng.choice(HUGE_NUMBERS + ["-1", "0", "nan", "inf", "1e-50", "abc", "",
                                              "1" * 400, "0.0001", "2", "1/60"])
        options = {
            "--seconds": number, "--frames": number, "--dt": number, "--seed": number,
            "--size": lambda: rng.choice(["0x0", "99999x10", "540x960", "x", "-1x5", "1e3x2"]),
            "--host": lambda: rng.choice(["none", "pipe", "simulated", "bogus", ""]),
            "--ads": lambda: rng.choice(["none", "simulated", "simulated", "bogus", ""]),
            "--ad-fault": lambda: rng.choice(["none", "load", "expire", "play", "bogus", ""]),
            "--input": weird, "--remote-settings": weird, "--content": weird,
            "--log": weird, "--report": weird, "--screenshot": weird,
            "--bogus": lambda: None, "--bot": lambda: None, "--tuning": lambda: None,
            "--offline": lambda: None, "--help": lambda: None,
        }
        args = []
        for _ in range(rng.randint(1, 5)):
            opt = rng.choice(list(options))
            value = options[opt]()
            if rng.random() < 0.1:
                opt += "\udcfe"
            if value is None:
                args.append(opt)
            elif rng.random() < 0.3:
                args.append(opt + "=" + value)
            else:
                args += [opt, value]
        if rng.random() < 0.2:
            args.append(rng.choice(["stray", "-h2", "\udcff", "--"]))
        # Every run stays short: a valid long run is not what this looks for.
        if not any(a.startswith(("--seconds", "--frames")) for a in args):
            args = ["--seconds", "1"] + args
        case.args = args
        case.names = ["--", "usage", "input", "remote", "content", "report", "log", "screenshot"]
        case.description = "command line"
        self.with_base_store(case, rng)

    def case_remote_settings(self, case, rng):
        d = os.path.join(self.work, "cases", str(case.number))
        os.makedirs(d, exist_ok=True)
        path = os.path.join(d, "remote.json")
        value = rng.choice([b"2147483647", b"-2147483648", b"1e400", b"true", b"\"x\xff\"",
                            b"[" * 100000, b"4", b"99999999999999999999", b"null", b"1.5"])
        key = rng.choice([b"levelGroupID", b"AdaptiveActiveStatus", b"Bonus3ActiveStatus",
                          b"x\xfe"])
        open(path, "wb").write(b"{\"" + key + b"\": " + value + b"}")
        case.args = ["--seconds", self.play, "--bot", "--remote-settings", path]
        case.names = ["remote.json"]
        case.description = "remote settings %r=%r" % (key, value[:20])
        self.with_base_store(case, rng)
        for key in ("levelGroupID", "AdaptiveActiveStatus", "Bonus3ActiveStatus"):
            case.keep_keys.discard(key.encode())

    def case_pipe_host(self, case, rng):
        """The host's answers on stdin: random lines, bad bytes, long lines, no newline."""
        lines = []
        for _ in range(rng.randint(1, 20)):
            r = rng.random()
            if r < 0.4:
                lines.append(rng.choice([b"GetAndroidMsg ", b"CustomReward "]) +
                             rng.choice([b"SecondChance", b"ok", b"x" * 5000, b"\xff\xfe",
                                         b"\x00\x01", "关卡".encode(), b""]))
            elif r < 0.6:
                lines.append(b"G" * rng.choice([10, 70000, 3000000]))
            else:
                lines.append(bytes(rng.randrange(256) for _ in range(rng.randint(0, 80))))
        case.stdin = b"\n".join(lines)
        case.args = ["--seconds", "2", "--host", "pipe", "--bot"] + ad_options(rng)
        case.description = "pipe host"
        case.expect_code = (0,)
        self.with_base_store(case, rng)

    KINDS = ["store_values", "store_bytes", "content", "content", "script", "command_line",
             "remote_settings", "pipe_host"]

    def make(self, number):
        rng = random.Random("%d:%d" % (self.seed, number))
        kind = rng.choice(self.KINDS)
        case = Case(number, kind)
        getattr(self, "case_" + kind)(case, rng)
        return case

    # ---- running and judging ------------------------------------------------------------

    def run(self, case):
        args = [self.binary, "--headless"] + case.args
        if case.store_dir and "--store" not in case.args:
            args += ["--store", case.store_dir]
        if not any(a.startswith("--report") for a in case.args):
            case.report = os.path.join(self.work, "cases", str(case.number), "report.json")
            args += ["--report", case.report]
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=98")
        try:
            p = subprocess.run([a.encode("utf-8", "surrogateescape") for a in args],
                               input=case.stdin, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               timeout=self.timeout, env=env, cwd=os.path.join(
                                   self.work, "cases", str(case.number)))
            return p.returncode, p.stdout
        except subprocess.TimeoutExpired as e:
            return "timeout", e.stdout or b""

    def judge(self, case, code, output):
        """The broken promises of one run, as (category, detail)."""
        text = output.decode("utf-8", "replace")
        if code == "timeout":
            return [("hangs", "no end within %d s" % self.timeout)]
        problems = []
        if code < 0:
            problems.append(("crashes", "signal %d" % -code))
        elif SANITIZER.search(text):
            problems.append(("sanitizer", SANITIZER.search(text).group(0)))
        elif code not in case.expect_code:
            problems.append(("wrong_exits", "exit %d" % code))
        longest = max((len(line) for line in output.split(b"\n")), default=0)
        if longest > MAX_LINE:
            problems.append(("long_lines", "a message line of %d bytes" % longest))
        if code == 2 and case.names and not any(
                n.search(text) if hasattr(n, "search") else n in text for n in case.names):
            problems.append(("no_message", "exit 2 names none of %s" % case.names))
        if code == 0 and case.report and not {"--help", "-h"} & set(case.args):
            try:
                with open(case.report, encoding="utf-8") as f:
                    json.load(f)
            except (OSError, ValueError) as e:
                problems.append(("bad_report", "the report is not JSON: %s" % e))
        problems += self.judge_store(case, code, text)
        return problems

    def judge_store(self, case, code, text):
        if not case.store_dir:
            return []
        path = os.path.join(case.store_dir, "settings.db")
        if case.store_bytes is not None and "store: cannot open" in text:
            if open(path, "rb").read() != case.store_bytes:
                return [("values_lost", "a store reported unusable was written to")]
            return []
        rows = store_rows(path)
        if rows is None:
            return [("values_lost", "the store cannot be read after the run")]
        problems = []
        missing = [k for k in case.keep_keys if k not in rows]
        if missing:
            problems.append(("values_lost", "keys gone: %s" % missing[:5]))
        for key, lowest in case.progress.items():
            v = int_value(rows, key)
            if v is None or v < lowest:
                problems.append(("values_lost", "%s went from %s to %s" % (key, lowest, v)))
        return problems

    def one(self, number):
        case = self.make(number)
        code, output = self.run(case)
        problems = self.judge(case, code, output)
        if problems:
            keep = os.path.join(self.work, "failures", str(number))
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(os.path.join(self.work, "cases", str(number)), keep)
            with open(os.path.join(keep, "what.txt"), "w") as f:
                f.write("%s\nargs: %r\nproblems: %r\n\n" % (case.description, case.args, problems))
                f.write(output.decode("utf-8", "replace")[-20000:])
        shutil.rmtree(os.path.join(self.work, "cases", str(number)), ignore_errors=True)
        return case, code, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--content", default=os.path.join(HERE, "..", "content"))
    parser.add_argument("--work", default=None, help="scratch folder (default: a temporary one)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--cases", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=max(1, min(6, (os.cpu_count() or 2) // 2)))
    parser.add_argument("--timeout", type=int, default=60, help="seconds per run")
    parser.add_argument("--play", type=float, default=8,
                        help="game seconds of the store, content and remote-settings runs "
                             "(8 reaches the first level)")
    a = parser.parse_args()

    work = a.work or tempfile.mkdtemp(prefix="ringshot_fuzz_")
    shutil.rmtree(os.path.join(work, "cases"), ignore_errors=True)
    shutil.rmtree(os.path.join(work, "failures"), ignore_errors=True)
    os.makedirs(os.path.join(work, "cases"))
    fuzzer = Fuzzer(a.binary, a.content, work, a.seed, a.timeout, a.play)
    fuzzer.make_base_store()

    counts = {k: 0 for k in ["crashes", "sanitizer", "wrong_exits", "hangs", "no_message",
                             "long_lines", "values_lost", "bad_report"]}
    exits = {}
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for case, code, problems in pool.map(fuzzer.one, range(a.cases)):
            exits[str(code)] = exits.get(str(code), 0) + 1
            for category, detail in problems:
                counts[category] += 1
            if problems:
                failed += 1
                print("case %d (%s): %s" % (case.number, case.description, problems), flush=True)
    print("fuzz: seed %d, cases %d, failed %d; crashes %d, sanitizer reports %d, wrong exits %d, "
          "hangs %d, exit 2 without a message %d, long message lines %d, values lost %d, "
          "bad reports %d; exit codes %s; "
          "failures in %s"
          % (a.seed, a.cases, failed, counts["crashes"], counts["sanitizer"],
             counts["wrong_exits"], counts["hangs"], counts["no_message"], counts["long_lines"],
             counts["values_lost"],
             counts["bad_report"],
             json.dumps(exits, sort_keys=True), os.path.join(work, "failures")))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
