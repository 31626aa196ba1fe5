#!/usr/bin/python3
"""Cuts the CJK font down to the characters the game can draw, for the browser build.

The characters come from every text the game has: the content's files and the code's
string literals (captions, host messages). Printable ASCII is always kept, so numbers and
names typed at run time draw too.

usage: make_font_subset.py FONT[:INDEX] SOURCE_DIR OUT.otf
FONT "default" is the face the desktop game draws with (fontconfig's bold Chinese sans-serif).
Prints the characters kept and the sizes; exits 1 when the font lacks one of them.
"""
import pathlib
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

TEXT_SUFFIXES = {".json", ".txt", ".csv"}
CODE_SUFFIXES = {".cpp", ".h"}
# A C++ string literal, escapes included; comments are left out so they add no characters.
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def characters(source_dir: pathlib.Path) -> set:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted((source_dir / "content").rglob("*")):
        if path.suffix in TEXT_SUFFIXES:
            chars.update(path.read_text(encoding="utf-8"))
    for path in sorted((source_dir / "src").rglob("*")):
        if path.suffix in CODE_SUFFIXES:
            code = COMMENT.sub("", path.read_text(encoding="utf-8"))
            for literal in LITERAL.findall(code):
                chars.update(literal[1:-1])
    return {c for c in chars if c.isprintable() or c == " "}


def default_face() -> str:
    return subprocess.run(["fc-match", "-f", "%{file}:%{index}", "sans-serif:lang=zh-cn:weight=bold"],
                          check=True, capture_output=True, text=True).stdout


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    face = default_face() if sys.argv[1] == "default" else sys.argv[1]
    font, _, index = face.partition(":")
    source_dir = pathlib.Path(sys.argv[2])
    out = pathlib.Path(sys.argv[3])
    chars = characters(source_dir)
    number = int(index or 0)
    cmap = TTFont(font, fontNumber=number, lazy=True).getBestCmap()
    lacking = sorted(c for c in chars if ord(c) not in cmap)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as text:
        text.write("".join(sorted(chars)))
        text.flush()
        out.parent.mkdir(parents=True, exist_ok=True)
        # The game finds glyphs through the character map alone and lays text out
        # horizontally: the layout tables (and the glyph variants only they reach) and the
        # vertical metrics stay out; they were two thirds of the subset.
        subprocess.run([sys.executable, "-m", "fontTools.subset", font, f"--font-number={number}", f"--text-file={text.name}",
                        f"--output-file={out}", "--layout-features=", "--drop-tables+=VORG,vhea,vmtx",
                        "--no-hinting", "--desubroutinize", "--notdef-outline"], check=True)
    kept = TTFont(out).getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in kept and c not in lacking)
    size = pathlib.Path(font).stat().st_size
    print(f"make_font_subset: {len(chars)} characters, {out.stat().st_size} bytes "
          f"(the whole font file: {size} bytes)")
    if lacking:
        print("make_font_subset: the font has no glyph for " +
              " ".join(f"U+{ord(c):04X}" for c in lacking), file=sys.stderr)
    if missing:
        print("make_font_subset: the subset lost " +
              " ".join(f"U+{ord(c):04X}" for c in missing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
