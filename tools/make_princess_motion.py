#!/usr/bin/env python3
"""Writes the princesses' motion controllers and the skill buttons of their battle templates.

One table below says, per letter, what each of her four skill buttons calls and which states,
triggers and timed events her controller holds. Every skin a letter has gets the same motion
(skin 0 for all twelve, skin 1 for A to H, skin 2 for A to K), each in its own look: every state
shows the skin's figure on the rig's "Body", and the skin window's preview controller ("Skin")
shows the same figure. Until real art exists the figure is the window's generated placeholder,
whose dress colour comes from a hash of the picture's path; each bought skin's picture lies in a
numbered dress folder, the first whose colour reads apart from her other looks.
Run from the repository root:

    python3 tools/make_princess_motion.py [--check]

It rewrites assets/Sprite/Princess/Motion/Princess_<L>/Skin_<n>/Princess_<L>.xml, the preview
controllers .../Skin_<n>/Skin.xml (the looks the skin window can show) and the
"Button_Skill_<k>" bindings of assets/Prefab/Princess/Princess_<L>.xml, with the skill's picture on
each button of her action menu (the plain attack and her four skills), and the blinks of her
gauge panel (the HP fill in danger, the behaviour icon at full points, the first-day hint); a
test checks them, and --check compares every file without writing.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LETTERS = "ABCDEFGHIJKL"


def skins(letter):
    out = [0]
    if letter <= "H":
        out.append(1)
    if letter <= "K":
        out.append(2)
    return out


# The looks the skin window previews: every skin but L's and the first skins of I, J and K.
def previewed(letter, skin):
    return letter <= "K" and skin in skins(letter)


# ---- The looks ----------------------------------------------------------------------------------
# The window draws a missing picture as a figure whose dress hue is the path's 32-bit FNV-1a hash
# modulo 360 (src/platform/sdl/Placeholder.cpp). Skin 0 keeps the figure of the battle template;
# a bought skin takes the first dress folder whose hue lies at least MIN_APART degrees from her
# other looks.
DRESSES = ["Dress_%d" % k for k in range(1, 41)]
MIN_APART = 60


def fnv1a(text):
    h = 2166136261
    for b in text.encode("utf-8"):
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def hue(path):
    return fnv1a(path) % 360


def apart(a, b):
    d = abs(a - b) % 360
    return min(d, 360 - d)


def looks(letter):
    out = {0: "Sprite/Princess/Princess_%s" % letter}
    for skin in skins(letter)[1:]:
        for dress in DRESSES:
            path = "Sprite/Princess/Motion/Princess_%s/Skin_%d/%s/Princess_%s" % (letter, skin, dress, letter)
            if all(apart(hue(path), hue(other)) >= MIN_APART for other in out.values()):
                out[skin] = path
                break
        else:
            sys.exit("Princess_%s: no dress folder reads apart for skin %d" % (letter, skin))
    return out


# Event helpers: (time, method, string, float)
def hit(t, name, power=None):
    if power is None:
        return (t, "AniEvent", name, None)
    return (t, "AniEvent_Param", name, power)


def sound(t, clip):
    return (t, "AniSound", clip, None)


def shake(t, kind="ShakeShort"):
    return (t, "AniCamera", kind, None)


def effect(t, name):
    return (t, "AniEffect", name, None)


def portrait(t=0.0, do_time=0.25):
    return (t, "SkillPortrait", None, do_time)


def swing(t, name="AttackFront", power=None, clip="Weapon_Rotate_1", kind="ShakeShort"):
    return [sound(t - 0.1, clip), hit(t, name, power), shake(t, kind)]


# A plain attack: one swing at the front enemy.
def plain(name="AttackFront", power=None, clip="Weapon_Rotate_1"):
    return {"length": 0.9, "events": swing(0.35, name, power, clip)}


# Per letter: the four skill buttons (method, argument) and the states by trigger.
MOTION = {
    "A": {
        "buttons": [("SelectPrincessAction", "BuffTargetPhygicsDamageUp"), ("Skill", "1"), ("Skill", "2"),
                    ("Buff", "ATKUp3")],
        "states": {
            "Attack": plain(),
            "skill_1": {"length": 1.1, "events": [sound(0.2, "Weapon_Rotate_2")] + swing(0.35, "AttackAll", 0.6)
                        + swing(0.6, "AttackAll", 0.6, "Weapon_Rotate_2")},
            "skill_2": {"length": 1.3, "events": [portrait(), effect(0.5, "EarthQuake")]},
        },
    },
    "B": {
        "buttons": [("SelectPrincessAction", "BuffTargetPhygicsDefenceUp"), ("Skill", "1"),
                    ("Buff", "StaminaRegenUp2"), ("Buff", "RedFlame")],
        "states": {
            "Attack": plain(),
            "skill_1": {"length": 1.1, "events": swing(0.3, "AttackFront", 0.5) + swing(0.5, "AttackFront", 0.5)
                        + swing(0.7, "AttackFront", 0.5, "Weapon_Rotate_2", "ShakeMiddle")},
        },
    },
    "C": {
        # Her own menu when she fights; as the support princess the pad's menu arms her aimed shots.
        "buttons": [("SelectPrincessAction", "TargetHeal"), ("SelectPrincessAction", "TargetConcentration"),
                    ("Skill", "1"), ("Skill", "2")],
        "states": {
            # The aimed shots hit before the support release (0.4 s and 0.8 s) clears the target.
            "Attack": {"length": 0.6, "events": [sound(0.1, "Ball_Hit"), hit(0.2, "AttackTarget"), shake(0.2)]},
            "skill_1": {"length": 0.8, "events": [
                sound(0.1, "Ball_Hit"), hit(0.15, "AttackTarget_PrincessC_Skill_3", 0.8),
                sound(0.3, "Ball_Hit"), hit(0.35, "AttackTarget_PrincessC_Skill_3", 0.8),
                sound(0.5, "Ball_Hit"), hit(0.55, "AttackTarget_PrincessC_Skill_3", 0.8), shake(0.55)]},
            "skill_2": {"length": 0.8, "events": [portrait(0.0, 0.15), effect(0.2, "PowerShot")]},
        },
    },
    "D": {
        "buttons": [("SelectPrincessAction", "StunTargetEnemy"), ("Skill", "1"),
                    ("SelectPrincessAction", "RemoveBuff"), ("Skill", "2")],
        "states": {
            "Attack": plain(),
            "skill_1": {"length": 1.0, "events": [effect(0.35, "Slash")]},
            # Her lock is given back 0.7 s after the press; the swing lands before that.
            "skill_2": {"length": 1.2, "events": [portrait(0.0, 0.15)]
                        + swing(0.5, "AttackFront_PrincessD_Skill_4", 5.0, "Weapon_Rotate_2", "ShakeLong")},
        },
    },
    "E": {
        "buttons": [("SelectPrincessAction", "StunTargetEnemy"), ("Skill", "1"), ("Buff", "ATKUp2"),
                    ("Buff", "FlameBall")],
        "states": {
            "Attack": plain(),
            "skill_1": {"length": 1.0, "events": swing(0.4, "AttackBack", 1.5, "Weapon_Rotate_2", "ShakeMiddle")},
        },
    },
    "F": {
        "buttons": [("Skill", "1"), ("SelectPrincessAction", "StunTargetEnemy"), ("Skill", "3"), ("Skill", "2")],
        "states": {
            "Attack": plain(),
            "skill_1": {"length": 1.0, "events": swing(0.4, "AttackAll", 2.0, "Weapon_Bomb", "ShakeMiddle")},
            "skill_2": {"length": 1.4, "events": [portrait()]
                        + swing(0.5, "AttackFront", 2.5, "Weapon_Rotate_2", "ShakeMiddle")
                        + swing(0.8, "AttackAll", 5.0, "Weapon_Bomb", "ShakeLong")},
            "skill_3": {"length": 1.0, "events": [effect(0.4, "Crash")]},
        },
    },
    "G": {
        "buttons": [("Skill", "defensive_start"), ("Skill", "1"), ("Buff", "Invincible"), ("Buff", "Orbital")],
        "states": {
            "Attack": plain(clip="Weapon_Rotate_2"),
            "skill_1": {"length": 1.0, "events": [effect(0.35, "Shock")]},
        },
        "guard": True,
    },
    "H": {
        "buttons": [("Skill", "1"), ("Skill", "2"), ("Buff", "IceSpear"), ("Buff", "CriticalUp2")],
        "states": {
            "Attack": plain(clip="Electronic"),
            "skill_1": {"length": 1.0, "events": swing(0.4, "AttackAll", 2.0, "Fire", "ShakeMiddle")},
            "skill_2": {"length": 1.2, "events": [effect(0.3, "Thunder")]},
        },
    },
    "I": {
        # Her floors; her pad menu lays the same floors when she stands in support.
        "buttons": [("Buff", "SmokeFloor"), ("Buff", "EnergyFloor"), ("Buff", "YellowSmokeFloor"),
                    ("Buff", "HealFloor")],
        "states": {
            "Attack": plain(clip="Electronic"),
        },
    },
    "J": {
        "buttons": [("Skill", "3"), ("Skill", "1"), ("Buff", "IceFloor"), ("Buff", "BlackFloor")],
        "states": {
            "Attack": {"length": 0.9, "events": swing(0.3, "AttackFront", 0.5) + swing(0.5, "AttackFront", 0.5)},
            "skill_1": {"length": 1.1, "events": [portrait(0.0, 0.15), effect(0.3, "Cyclone")]},
            "skill_3": {"length": 0.6, "events": [sound(0.1, "WindSmall"), hit(0.2, "MoveRight")]},
        },
    },
    "K": {
        "buttons": [("Skill", "1"), ("Skill", "2"), ("SelectPrincessAction", "RemoveBehavior"),
                    ("Buff", "TargetFloor")],
        "states": {
            "Attack": {"length": 0.9, "events": [ev for i in range(4) for ev in
                                                 [sound(0.2 + 0.1 * i, "Ball_Hit"), hit(0.25 + 0.1 * i, "AttackFront", 0.2)]]},
            "skill_1": {"length": 1.4, "events": [portrait(0.0, 0.15)] + [ev for i in range(12) for ev in
                                                 [sound(0.2 + 0.08 * i, "Ball_Hit"),
                                                  hit(0.22 + 0.08 * i, "AttackRandom_PrincessK_Skill_1", 0.2)]]
                        + [shake(1.1, "ShakeMiddle")]},
            "skill_2": {"length": 0.8, "events": [sound(0.2, "Ball_Hit"), hit(0.25, "AttackFront"), shake(0.25)]},
        },
    },
    "L": {
        "buttons": [("Skill", "defensive_start"), ("Skill", "1"), ("Buff", "ShockWave"), ("Buff", "HurtByFloor")],
        "states": {
            "Attack": plain(),
            "skill_1": {"length": 1.0, "events": [effect(0.35, "WindAttack")]},
        },
        "guard": True,
    },
}


def fmt(v):
    text = ("%.3f" % v).rstrip("0").rstrip(".")
    return text if text else "0"


def state_name(trigger):
    return "Skill_" + trigger[len("skill_"):] if trigger.startswith("skill_") else trigger


def controller_xml(letter, look):
    m = MOTION[letter]
    frame = '    <Frame sprite="%s"/>' % look
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Written by tools/make_princess_motion.py. Every action state returns to Standing,",
             "     which is what gives the team its turn back; every state shows the look on Body. -->",
             '<AnimatorController default="Standing">',
             '  <State name="Standing" length="1" loop="true" framesOn="Body">', frame, "  </State>"]
    for trigger, st in m["states"].items():
        lines.append('  <State name="%s" length="%s" next="Standing" framesOn="Body">'
                     % (state_name(trigger), fmt(st["length"])))
        lines.append(frame)
        for t, method, string, number in sorted(st["events"], key=lambda e: e[0]):
            attrs = 'time="%s" method="%s"' % (fmt(max(t, 0.0)), method)
            if string is not None:
                attrs += ' string="%s"' % string
            if number is not None:
                attrs += ' float="%s"' % fmt(number)
            lines.append("    <Event %s/>" % attrs)
        lines.append("  </State>")
    if m.get("guard"):
        lines.append('  <State name="defensive" length="1" loop="true" framesOn="Body">')
        lines.append(frame)
        lines.append("  </State>")
    for trigger in m["states"]:
        lines.append('  <Trigger name="%s" from="Any" to="%s"/>' % (trigger, state_name(trigger)))
    if m.get("guard"):
        lines.append('  <Trigger name="defensive_start" from="Any" to="defensive"/>')
        lines.append('  <Trigger name="defensive_end" from="defensive" to="Standing"/>')
    lines.append("</AnimatorController>")
    return "\n".join(lines) + "\n"


# The picture of each of her five action buttons (the plain attack, then skills 1 to 4): the same
# skill pictures her skill window shows. A guard button shows "DefenceStart" until she guards.
SKILL_ICONS = {
    "A": ("Skill_164", "Skill_162", "Skill_104", "Skill_035", "Skill_121"),
    "B": ("Skill_164", "Skill_034", "Skill_046", "Skill_156", "Skill_085"),
    "C": ("Skill_154", "Skill_020", "Skill_153", "Skill_161", "Skill_029"),
    "D": ("Skill_164", "Skill_140", "Skill_049", "Skill_039", "Skill_163"),
    "E": ("Skill_164", "Skill_044", "Skill_069", "DEFUP", "Skill_081"),
    "F": ("Skill_164", "Skill_053", "Skill_134", "Skill_165", "Skill_100"),
    "G": ("Skill_164", "DefenceStart", "Skill_096", "Skill_034_2", "Skill_098"),
    "H": ("Skill_164", "Skill_053", "Skill_144", "Skill_102", "Skill_126"),
    "I": ("Skill_048", "Skill_097", "Skill_070", "Skill_042", "Skill_018"),
    "J": ("Skill_164", "Skill_172", "Skill_155", "Skill_045", "Skill_015"),
    "K": ("Skill_154", "Skill_092", "Skill_076", "Skill_171", "Skill_173"),
    "L": ("Skill_164", "DefenceStart", "Skill_212", "Skill_213", "HurtBy"),
}


def set_button_pictures(letter, text):
    buttons = ["Button_Attack"] + ["Button_Skill_%d" % k for k in range(1, 5)]
    for button, name in zip(buttons, SKILL_ICONS[letter]):
        pattern = re.compile(r'(<Object name="%s"[^>]*>(?:(?!</Object>).)*?<Object name="Image">\s*'
                             r'<Component type="RectTransform"[^\n]*\n\s*<Component type="Image")(?: sprite="[^"]*")?'
                             % button, re.S)
        text, n = pattern.subn(r'\1 sprite="Sprite/Item/Skill/%s"' % name, text, count=1)
        if n != 1:
            sys.exit("Princess_%s: no picture found for %s" % (letter, button))
    return text


def preview_xml(look):
    return "\n".join(['<?xml version="1.0" encoding="utf-8"?>',
                      "<!-- Written by tools/make_princess_motion.py: the skin window's preview of one look. -->",
                      '<AnimatorController default="Standing">',
                      '  <State name="Standing" length="1" loop="true">',
                      '    <Frame sprite="%s"/>' % look,
                      "  </State>",
                      "</AnimatorController>"]) + "\n"


# The blinks on her panel "CanvasUI": (child path, Twinkle_Delay, Twinkle_Alpha). The princess
# starts and stops the first two herself; the hint blinks whenever it is shown.
BLINKS = [
    (("Slider_HP", "Fill Area", "Fill"), 0.25, 0.2),
    (("Img_Behavior",), 0.4, 0.35),
    (("Txt_Click",), 0.5, 0.25),
]


def set_component(text, path, line, kind, where):
    """Puts `line` as the last component of the object at `path` (names below "CanvasUI"),
    replacing a component of the same `kind` there."""
    m = re.search(r'<Object name="CanvasUI"[^>]*>', text)
    pos = m.end() if m else sys.exit("%s: no CanvasUI" % where)
    for name in path:
        m = re.compile(r'<Object name="%s"[^>]*>' % re.escape(name)).search(text, pos)
        if not m:
            sys.exit("%s: no %s" % (where, "/".join(path)))
        pos = m.end()
    comps = re.compile(r'(?:\n[ ]*<Component [^\n]*)*').match(text, pos)
    block = [c for c in comps.group(0).split("\n")[1:] if 'type="%s"' % kind not in c]
    indent = re.match(r"\s*", block[0]).group(0) if block else ""
    block.append(indent + line)
    return text[:pos] + "".join("\n" + c for c in block) + text[comps.end():]


def place_blinks(letter, text):
    for path, delay, alpha in BLINKS:
        line = '<Component type="Twinkle_Cntr" Twinkle_Delay="%s" Twinkle_Alpha="%s"/>' % (fmt(delay), fmt(alpha))
        text = set_component(text, path, line, "Twinkle_Cntr", "Princess_%s" % letter)
    return text


def rebind_template(letter):
    path = os.path.join(ROOT, "assets", "Prefab", "Princess", "Princess_%s.xml" % letter)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for k, (method, arg) in enumerate(MOTION[letter]["buttons"], start=1):
        pattern = re.compile(r'(<Object name="Button_Skill_%d"[^>]*>\s*(?:<Component[^\n]*\n\s*)*?'
                             r'<Component type="Button"><OnClick target="" )method="[^"]*"(?: arg="[^"]*")?' % k)
        text, n = pattern.subn(r'\1method="%s" arg="%s"' % (method, arg), text, count=1)
        if n != 1:
            sys.exit("Princess_%s: no binding found for Button_Skill_%d" % (letter, k))
    text = set_button_pictures(letter, text)
    return path, place_blinks(letter, text)


def build():
    files = {}
    for letter in LETTERS:
        dressed = looks(letter)
        for skin in skins(letter):
            folder = os.path.join(ROOT, "assets", "Sprite", "Princess", "Motion", "Princess_" + letter,
                                  "Skin_%d" % skin)
            files[os.path.join(folder, "Princess_%s.xml" % letter)] = controller_xml(letter, dressed[skin])
            if previewed(letter, skin):
                files[os.path.join(folder, "Skin.xml")] = preview_xml(dressed[skin])
        path, text = rebind_template(letter)
        files[path] = text
    return files


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    files = build()
    if "--check" in sys.argv:
        stale = sorted(os.path.relpath(p, ROOT) for p, t in files.items() if read(p) != t)
        print("princess motion files are " + ("up to date" if not stale else "out of date: " + ", ".join(stale)))
        sys.exit(1 if stale else 0)
    for path, text in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
