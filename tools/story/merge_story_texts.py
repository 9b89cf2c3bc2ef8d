#!/usr/bin/env python3
"""Merges the story texts written under tools/story/texts/ into assets/XML/Lang.xml.

Each file there holds blocks of one word id followed by its texts, one language a line:

    CHAT_1
    KO ...
    EN ...
    JP ...
    CH1 ...
    CH2 ...

Lines starting with '#' are notes for the writer and are ignored. A block without its CH2 line
gets one from the simplified text through opencc (s2tw) when --fill-ch2 is given; the file is then
rewritten with it, so the traditional texts are reviewed and kept in the working files like the rest.

The story rows of Lang.xml form one block: rows with these ids are taken out wherever they stand
and the block is written where the first of them was (or after the class names on a first run),
leaving every other row of the file exactly as it was.
"""
import argparse
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TEXTS = ROOT / "tools" / "story" / "texts"
LANG_XML = ROOT / "assets" / "XML" / "Lang.xml"
LANGS = ["KO", "EN", "JP", "CH1", "CH2"]
# opencc writes the usual traditional forms; a few names are spelt otherwise in the word list.
CH2_NAME_FIXES = {"朱麗葉": "茱麗葉"}
FORBIDDEN = set("|:*^")


def parse(path):
    blocks, order, cur = {}, [], None
    for n, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.rstrip()
        if not line or line.startswith("#"):
            continue
        head, _, rest = line.partition(" ")
        if head in LANGS:
            if cur is None:
                sys.exit(f"{path.name}:{n}: text before any id")
            if head in blocks[cur]:
                sys.exit(f"{path.name}:{n}: {cur} has two {head} lines")
            blocks[cur][head] = rest.strip()
        elif re.fullmatch(r"[A-Z0-9_]+", line):
            if line in blocks:
                sys.exit(f"{path.name}:{n}: {line} written twice")
            cur = line
            blocks[cur] = {}
            order.append(cur)
        else:
            sys.exit(f"{path.name}:{n}: cannot read: {line}")
    return blocks, order


def to_traditional(texts):
    out = subprocess.run(["opencc", "-c", "s2tw.json"], input="\n".join(texts), capture_output=True,
                         text=True, check=True).stdout.split("\n")
    fixed = []
    for t in out[: len(texts)]:
        for a, b in CH2_NAME_FIXES.items():
            t = t.replace(a, b)
        fixed.append(t)
    return fixed


def write_back(path, blocks, order):
    lines = []
    for wid in order:
        lines.append(wid)
        for lang in LANGS:
            if lang in blocks[wid]:
                lines.append(f"{lang} {blocks[wid][lang]}")
        lines.append("")
    # Keep the writer's notes at the top of the file.
    notes = [l for l in path.read_text(encoding="utf-8").splitlines() if l.startswith("#")]
    path.write_text("\n".join(notes + ([""] if notes else []) + lines), encoding="utf-8")


def esc(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fill-ch2", action="store_true")
    args = ap.parse_args()

    all_blocks, all_order = {}, []
    for path in sorted(TEXTS.glob("*.txt")):
        blocks, order = parse(path)
        missing = [w for w in order if "CH2" not in blocks[w] and "CH1" in blocks[w]]
        if missing and args.fill_ch2:
            for w, t in zip(missing, to_traditional([blocks[w]["CH1"] for w in missing])):
                blocks[w]["CH2"] = t
            write_back(path, blocks, order)
        for w in order:
            if w in all_blocks:
                sys.exit(f"{w} is written in two files")
            all_blocks[w] = blocks[w]
            all_order.append(w)

    bad = False
    for w in all_order:
        for lang in LANGS:
            t = all_blocks[w].get(lang, "")
            if not t:
                print(f"{w}: no {lang} text", file=sys.stderr)
                bad = True
            elif FORBIDDEN & set(t):
                print(f"{w}: {lang} text holds one of | : * ^", file=sys.stderr)
                bad = True
    if bad:
        sys.exit(1)

    rows = [
        "  <Word ID=\"%s\" %s/>" % (w, " ".join(f'{l}="{esc(all_blocks[w][l])}"' for l in LANGS))
        for w in all_order
    ]
    ids = set(all_order)
    src = LANG_XML.read_text(encoding="utf-8").split("\n")
    kept, insert_at = [], None
    for line in src:
        m = re.search(r'<Word ID="([^"]+)"', line)
        if m and m.group(1) in ids:
            if insert_at is None:
                insert_at = len(kept)
            continue
        kept.append(line)
    if insert_at is None:
        anchor = [i for i, l in enumerate(kept) if 'ID="PRINCESS_CLASS_' in l]
        insert_at = (anchor[-1] + 1) if anchor else next(i for i, l in enumerate(kept) if "</WordList>" in l)
    out = kept[:insert_at] + rows + kept[insert_at:]
    LANG_XML.write_text("\n".join(out), encoding="utf-8")
    print(f"{len(rows)} story rows in {LANG_XML.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
