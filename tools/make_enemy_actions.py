#!/usr/bin/env python3
"""Writes assets/Data/EnemyAction.xml: how each enemy type chooses its next action.

Each row: draw bands "low-high[condition]->entry" and entries "action/points" (or
"action/need:spend"), with "!drop" naming a mark that makes the held entry fall away while it is
more than 0.3 full. Conditions: F (front), NF (not front), own:<Mark>:<fill> (own mark at most that
full), HP (at most half HP), PS / PA (front princess's Stun / ATKDown mark at most 0.3 full), PG
(front princess shows two good marks or more), PP (front princess has points), MP / NM (a middle
princess stands / none), OP (own points at least 1).

Run once; the file is committed and checked by the tests (--check compares without writing).
"""
import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

ROWS = """
A      | 0-69->1; 70-99->2 | 1/1; 2/1!PrincessStun
B      | 0-49->3; 50-74->2; 75-99->1 | 1/3; 2/1!PrincessATKDown; 3/1
C      | 0-49->3; 50-74->2; 75-99->1 | 1/2; 2/2!OwnPhygicsDamageUp; 3/1
D      | 0-69->1; 70-99->2 | 1/2; 3/1
E      | 0-49->1; 50-74->2; 75-99[own:PhygicsDamageUp:0.3]->3 | 3/1; 4/3; 5/1
F      | 0-29->1; 30-59->2; 60-79->3; 80-99[own:PhygicsDefenceUp:0.3]->4 | 1/1; 2/1; 3/3; 4/2
G      | 0-39[F,PS]->1; 40-49[F]->2; 50-74[NF,PS]->3; 75-99[own:PhygicsDamageUp:0.3]->4 | 1/1; 2/1; 3/1; 4/2
H      | 0-39[F]->1; 40-59[own:StaminaRegenUp:0.3]->2; 60-99[NF]->3 | 1/1; 2/2; 3/1
I      | 0-39->1; 40-59[HP]->2; 60-99->3 | 1/1; 2/1; 3/2
J      | 0-34->1; 35-64->2; 65-99->3 | 1/1; 2/2; 3/1
K      | 0-39[F]->1; 40-69[OP]->2; 70-99[OP]->3 | defensive_start/0; 1/1; 2/1
L      | 0-34[F]->1; 35-69[NF]->2; 70-99[own:PhygicsDamageUp:0.3]->3 | 1/1; 2/1; 3/1
M      | 0-69->1; 70-99[own:PhygicsDefenceUp:0.3]->2 | 3/1; 4/1
N      | 0-34->1; 35-69[own:PhygicsDamageUp:0.3]->2; 70-99->3 | 1/3; 2/2; 3/1
O      | 0-49->1; 50-59[F]->2; 60-99->3 | 1/1; 2/1; 3/3
P      | 0-34->1; 35-64->2; 65-99->3 | 1/3; 2/1; 3/1
Q      | 0-39->1; 40-69->2; 70-99->3 | 1/1; 2/2; 3/1
R      | 0-49->1; 50-99[own:PhygicsDefenceUp:0.3]->2 | 1/1; 2/1
S      | 0-29[own:PhygicsDefenceUp:0.3]->1; 30-69->2; 70-99->3 | 1/2; 2/1; 3/3
T      | 0-39->1; 40-69->2; 70-99[PS]->3 | 1/1; 2/2; 3/1
U      | 0-39->1; 40-69->2; 70-99->3 | 1/1; 2/1; 3/5
V      | 0-39->1; 40-69[HP]->2; 70-99[F]->3 | 1/5; 2/2; 3/1
W      | 0-29[own:StaminaRegenUp:0.3]->1; 30-69[HP]->2; 70-99[own:PhygicsDamageUp:0.3]->3 | 1/2; 2/2; 3/2
X      | 0-34->1; 35-69->2; 70-99[own:PhygicsDamageUp:0.3]->3 | 1/1; 3/1; 4/1
Y      | 0-34->1; 35-64[PS]->2; 65-99[own:StaminaRegenUp:0.3]->3 | 1/1; 2/2; 3/1
Z      | 0-49->1; 50-99[own:PhygicsDamageUp:0.3]->2 | 1/1; 3/1
AA     | 0-29[F]->1; 30-59[own:PhygicsDamageUp:0.3]->2; 60-99[NF]->3 | 1/1; 2/2; 3/1
AB     | 0-49->1; 50-79[HP]->2; 80-99[F]->3 | 1/2; 2/2; 3/1
AC     | 0-29->1; 30-59->2; 60-99->3 | 1/1; 2/1; 3/2
AD     | 0-32->1; 33-65[own:Invincible:0.3]->2; 66-99[PG]->3 | 1/2; 2/2; 3/2
AE     | 0-32[own:Invincible:0.3]->1; 33-65[HP]->2; 66-99->3 | 1/2; 2/1; 3/3
AF     | 0-32[F]->1; 33-65[F]->2; 66-99[NF]->3 | 1/1; 2/1; 3/2
AG     | 0-32[own:PhygicsDamageUp:0.3]->1; 33-65->2; 66-99->3 | 2/1; 3/1; 4/2
AH     | 0-32[own:StaminaRegenUp:0.3]->1; 33-65[own:StaminaRegenUp:0.3]->2; 66-99->3 | 1/1; 2/2:1; 3/2
AI     | 0-24->1; 25-49->2; 50-74->3; 75-99[own:PhygicsDamageUp:0.3]->4 | 1/1; 2/1; 3/2; 4/2
AJ     | 0-24->1; 25-49->2; 50-74->3; 75-99[PA]->4 | 1/1; 2/1; 3/2; 4/2
AK     | 0-99->1 | 2/1
AL     | 0-32[NM]->1; 33-65[MP]->2; 66-99[MP]->3 | 1/1; 2/2; 3/1
AM     | 0-32[own:Invincible:0.1]->1; 33-65[PP]->2; 66-99->3 | 1/2; 2/2; 3/1
Boss_A | 0-69->1; 70-99[PS]->2 | 1/2; 2/2
Boss_B | 0-69->1; 70-99[HP]->2 | 2/1; 3/1
Boss_C | 0-69->1; 70-99[HP]->2 | 1/2; 2/1
Boss_D | 0-69->1; 70-99[PS]->2 | 1/2; 2/2
Boss_E | 0-49->1; 50-74[PS]->2; 75-99[HP]->3 | 1/1; 2/2; 3/1
Boss_F | 0-34->1; 35-69->2; 70-99[own:StaminaRegenUp:0.3]->3 | 1/1; 2/1; 3/1
Boss_G | 0-49->1; 50-99[own:PhygicsDefenceUp:0.3]->2 | 2/1; 3/1
Boss_H | 0-49->1; 50-69->2; 70-99[own:PhygicsDamageUp:0.3]->3 | 1/1; 2/2; 3/1
Boss_I | 0-34->1; 35-69->2; 70-99[own:PhygicsDamageUp:0.3]->3 | 1/1; 2/1; 3/1
Boss_Z | 0-69->1; 70-99->2 | 1/1; 2/5
Boss_PA Boss_PB Boss_PE Boss_PG | 0-49->1; 50-99->2 | Attack/1; 1/2
Boss_PH | 0-49->1; 50-99->2 | Attack/1; 1/1
Boss_PJ | 0-49->1; 50-99->2 | Attack/1; 1/3
Boss_PC Boss_PD | 0-32->1; 33-65->2; 66-99->3 | Attack/1; 1/2; 2/2
Boss_PF | 0-32->1; 33-65->2; 66-99->3 | Attack/1; 1/1; 2/2
Boss_PK | 0-32->1; 33-65->2; 66-99->3 | Attack/1; 1/3; 2/2
"""

SHORT = {"F": "Front", "NF": "NotFront", "HP": "HalfHP", "PS": "PrincessStun", "PA": "PrincessATKDown",
         "PG": "PrincessGoodMarks", "PP": "PrincessHasPoints", "MP": "MiddlePrincess", "NM": "NoMiddlePrincess",
         "OP": "OwnPoints"}


def band_xml(text):
    rng, entry = text.split("->")
    cond = []
    if "[" in rng:
        rng, c = rng.rstrip("]").split("[")
        cond = c.split(",")
    low, high = rng.split("-")
    attrs = [f'from="{low}"', f'to="{high}"', f'entry="{entry}"']
    conds = []
    for c in cond:
        if c.startswith("own:"):
            _, mark, fill = c.split(":")
            conds.append(f"Own{mark}:{fill}")
        else:
            conds.append(SHORT[c])
    if conds:
        attrs.append(f'if={quoteattr(",".join(conds))}')
    return "    <Band " + " ".join(attrs) + "/>"


def entry_xml(text):
    drop = None
    if "!" in text:
        text, drop = text.split("!")
    action, pts = text.split("/")
    need, spend = (pts.split(":") + [None])[:2]
    attrs = [f"action={quoteattr(action)}", f'need="{need}"']
    if spend is not None:
        attrs.append(f'spend="{spend}"')
    if drop:
        attrs.append(f'dropWhile="{drop}"')
    return "    <Entry " + " ".join(attrs) + "/>"


def build():
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- How each enemy type picks its next action: written by tools/make_enemy_actions.py. -->",
           "<EnemyActions>"]
    for line in ROWS.strip().splitlines():
        codes, bands, entries = [p.strip() for p in line.split("|")]
        for code in codes.split():
            guard = ' guardStance="true"' if code == "K" else ""
            out.append(f'  <Type code="{code}"{guard}>')
            out += [band_xml(b.strip()) for b in bands.split(";")]
            out += [entry_xml(e.strip()) for e in entries.split(";")]
            out.append("  </Type>")
    out.append("</EnemyActions>")
    return "\n".join(out) + "\n"


def main():
    path = Path(__file__).resolve().parent.parent / "assets" / "Data" / "EnemyAction.xml"
    text = build()
    if "--check" in sys.argv:
        ok = path.exists() and path.read_text(encoding="utf-8") == text
        print("EnemyAction.xml is " + ("up to date" if ok else "out of date"))
        sys.exit(0 if ok else 1)
    path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
