#!/usr/bin/env python3
"""Writes the animation controllers of the 59 enemies (assets/Animator/Ani_Enemy_<code>.xml) and
points each enemy template at its controller.

Every controller has "idle_1" (the resting state that frees the enemy lock), "hit_1", "death" and
one state per action the enemy's decision table (assets/Data/EnemyAction.xml) can pick. What a skill
does follows from why the table picks it: a pick gated on its own weak buff casts that buff, one
gated on low HP heals, one gated on the front princess's stun stuns her, and so on; the rest are
attacks - up close for the skills its type steps forward for, from afar otherwise - and the costly
ones of the stronger enemies play a special attack sequence. Every skill state returns to idle_1.

Run once; the files are committed and checked by the tests (--check compares without writing).
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

STEPS = {}
for codes, skills in [
    ("A H L R Z AA", "1"), ("B C I N P X", "1 3"),
    ("G Q Y Boss_F Boss_H Boss_I Boss_PA Boss_PB Boss_PD Boss_PE Boss_PG Boss_PH Boss_PJ", "1 2"),
    ("F J AC AF AI Boss_PF", "1 2 3"), ("AJ", "1 2 3 4"), ("O Boss_B", "2"), ("M T V AB AH", "3"), ("E", "3 4"),
    ("AG", "4"), ("K", "defensive_start 1 2")]:
    for c in codes.split():
        STEPS[c] = set(skills.split())

# The special attacks, handed out in this order to the costly attacks of the stronger enemies.
SPECIALS = ["Meteo", "Blizard", "BloodSpear", "ParasiteFront", "Slash", "Thunder", "Cyclone", "WindAttack",
            "PowerShot", "Shock", "EarthQuake", "BloodShot", "3Meteo", "3Blizard", "5BloodSpear", "ParasiteAll",
            "NeedleRain", "BlackPoison", "Slash_2", "WindBlade", "Shock_Blue"]
# "Invincible" goes to the picks gated on their own Invincible mark.


def is_boss(code):
    return "Boss" in code


def role(code, action, conds, drop, need, melee):
    """The events of one skill as (time, method, string, float) and its length."""
    boss = is_boss(code)
    buff = lambda what: [(0.45, "AniEvent", what + ("All" if boss else "Self"), None)]
    for c in conds:
        if c.startswith("OwnPhygicsDamageUp"):
            return buff("ATKUp"), 1.0, False
        if c.startswith("OwnPhygicsDefenceUp"):
            return ([(0.45, "AniEvent", "DEFUpAll" if boss else "DEFUpRandom", None)]), 1.0, False
        if c.startswith("OwnStaminaRegenUp"):
            return ([(0.45, "AniEvent", "STRegenUpAll" if boss else "STRegenUpSelf", None)]), 1.0, False
        if c.startswith("OwnInvincible"):
            return [(0.3, "AniEffect", "Invincible", None)], 0.8, False
        if c == "HalfHP":
            return buff("Heal"), 1.0, False
        if c == "PrincessGoodMarks":
            return [(0.4, "AniSound", "RemoveBuff", None), (0.45, "AniEvent", "RemoveBuffAll", None)], 1.0, False
        if c == "PrincessHasPoints":
            return [(0.4, "AniSound", "RemoveBuff", None), (0.45, "AniEvent", "RemoveBehaviorAll", None)], 1.0, False
        if c == "PrincessATKDown":
            return [(0.4, "AniSound", "ATKDown", None), (0.45, "AniEvent", "ATKDownAll", None)], 1.0, False
        if c == "PrincessStun":
            hit = "StunFront" if melee else "StunRandom"
            return [(0.55, "AniSound", "Ball_Hit", None), (0.6, "AniEvent", hit, None),
                    (0.6, "AniCamera", "ShakeShort", None)], 1.2, melee
    if drop == "PrincessStun":
        return [(0.55, "AniSound", "Ball_Hit", None), (0.6, "AniEvent", "StunFront", None),
                (0.6, "AniCamera", "ShakeShort", None)], 1.2, melee
    if drop == "PrincessATKDown":
        return [(0.4, "AniSound", "ATKDown", None), (0.45, "AniEvent", "ATKDownFront", None)], 1.0, False
    if drop == "OwnPhygicsDamageUp":
        return buff("ATKUp"), 1.0, False
    return None, 0, melee


def attack(code, action, need, melee, index):
    """A plain attack: a strike up close, or a shot from afar; the costlier, the harder."""
    power = 1.0 + 0.25 * max(0, need - 1)
    if melee:
        kinds = ["AttackFront", "BleedingFront", "AttackFront", "Push", "PoisonFront"]
        hit = kinds[index % len(kinds)]
        return [(0.5, "AniSound", "Weapon_Rotate_1", None), (0.6, "AniEvent_Param", hit, power),
                (0.6, "AniCamera", "ShakeShort", None)], 1.2
    kinds = ["AttackBackFirst", "AttackRandom", "PoisonMiddle", "AttackIn", "BleedingMiddle", "Pull"]
    hit = kinds[index % len(kinds)]
    return [(0.4, "AniSound", "WindSmall", None), (0.5, "AniEvent_Param", hit, power)], 1.0


def states_for(code, row, special_iter):
    out = []
    entries = row.findall("Entry")
    bands = row.findall("Band")
    for i, e in enumerate(entries, start=1):
        action = e.get("action")
        need = int(e.get("need"))
        if action == "defensive_start":
            continue
        conds = []
        for b in bands:
            if int(b.get("entry")) == i and b.get("if"):
                conds += b.get("if").split(",")
        melee = action in STEPS.get(code, set()) or action == "Attack" or code in ("Boss_A", "Boss_D", "Boss_E")
        events, length, melee = role(code, action, conds, e.get("dropWhile"), need, melee)
        if events is None:
            strong = is_boss(code) or code >= "S" and len(code) == 1 or len(code) == 2
            if action != "Attack" and need >= 2 and strong:
                name = next(special_iter)
                events, length = [(0.3, "AniEffect", name, None)], 0.8
                melee = False
            else:
                events, length = attack(code, action, need, melee, i + len(code))
        trigger = action if action in ("Attack",) else "skill_" + action
        out.append((trigger, events, length, melee))
    return out


def fmt(x):
    return ("%g" % x)


def controller(code, row, special_iter):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f"<!-- Enemy {code}: written by tools/make_enemy_animators.py. -->",
             '<AnimatorController default="idle_1">',
             '  <State name="idle_1" length="1" loop="true"/>',
             '  <State name="hit_1" length="0.3" next="idle_1"/>',
             '  <State name="death" length="0.5" hold="true"/>']
    triggers = [("hit_1", "Any", "hit_1"), ("death", "Any", "death"), ("hit_1", "death", "death"),
                ("skill_3", "death", "idle_1")]
    if row is not None and row.get("guardStance") == "true":
        lines.append('  <State name="defensive_start" length="0.3" next="defensive"/>')
        lines.append('  <State name="defensive" length="1" loop="true"/>')
        lines.append('  <State name="defensive_end" length="0.3" next="idle_1"/>')
        triggers += [("defensive_start", "Any", "defensive_start"), ("defensive_end", "Any", "defensive_end")]
    for trigger, events, length, melee in (states_for(code, row, special_iter) if row is not None else []):
        lines.append(f'  <State name="{trigger}" length="{fmt(length)}" next="idle_1">')
        evs = list(events)
        if melee:
            evs = [(0.05, "AniEvent", "AttackStart", None)] + evs + [(length - 0.1, "AniEvent", "AttackEnd", None)]
        for t, method, s, f in sorted(evs, key=lambda x: x[0]):
            if method == "AniEvent_Param":
                lines.append(f'    <Event time="{fmt(t)}" method="AniEvent_Param" string="{s}" float="{fmt(f)}"/>')
            else:
                lines.append(f'    <Event time="{fmt(t)}" method="{method}" string="{s}"/>')
        lines.append("  </State>")
        triggers.append((trigger, "Any", trigger))
    for name, frm, to in triggers:
        lines.append(f'  <Trigger name="{name}" from="{frm}" to="{to}"/>')
    lines.append("</AnimatorController>")
    return "\n".join(lines) + "\n"


def build():
    table = {t.get("code"): t for t in ET.parse(ASSETS / "Data" / "EnemyAction.xml").getroot()}
    codes = [p.stem[len("Enemy_"):] for p in sorted((ASSETS / "Prefab" / "Enemy").glob("Enemy_*.xml"))]

    def specials():
        while True:
            yield from SPECIALS
    it = specials()
    files = {}
    order = sorted(codes, key=lambda c: (is_boss(c), len(c), c))
    for code in order:
        files[ASSETS / "Animator" / f"Ani_Enemy_{code}.xml"] = controller(code, table.get(code), it)
    for code in codes:
        path = ASSETS / "Prefab" / "Enemy" / f"Enemy_{code}.xml"
        text = path.read_text(encoding="utf-8")
        text = re.sub(r'<Component type="Animator"[^/]*/>',
                      f'<Component type="Animator" controller="Animator/Ani_Enemy_{code}"/>', text, count=1)
        files[path] = text
    return files


def main():
    files = build()
    if "--check" in sys.argv:
        stale = [str(p) for p, t in files.items() if not p.exists() or p.read_text(encoding="utf-8") != t]
        print("enemy animators are " + ("up to date" if not stale else "out of date: " + ", ".join(stale)))
        sys.exit(1 if stale else 0)
    (ASSETS / "Animator").mkdir(exist_ok=True)
    for p, t in files.items():
        p.write_text(t, encoding="utf-8")


if __name__ == "__main__":
    main()
