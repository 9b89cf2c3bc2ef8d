#!/usr/bin/env python3
"""Writes the battle effects' templates under assets/Prefab/Animation/ and their animation
controllers under assets/Animator/Effect/, one template per template name of
assets/Data/EffectCatalogue.xml, and the eight floating-number templates under
assets/Prefab/Damage_Value/.

Until real art arrives every effect is a short looping shape (burst, slash, ring, sparks, beam,
cloud, drop) in a colour of its own; the window draws the frames "Sprite/Effect/shape_<kind>_<n>"
as generated pictures, and real sprites at those paths, or new templates, replace them with no
code change. The orbital beam runs its own charge, fire and stop (its sounds in turn, a flickering
charge beam before the shot), and the cyclone's whirl spins up.
Run from the repository root: python3 tools/make_effect_templates.py [--check]
(--check compares every file without writing).
"""
import os
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
FRAMES = 4

# name: (shape, colour, visual scale x, visual scale y)
LOOK = {
    "Ani_Attack_Down": ("sparks", "#6f7bff", 1.0, 1.0),
    "Ani_Attack_Up": ("sparks", "#ff8a2a", 1.0, 1.0),
    "Ani_Attack_Up_Black": ("sparks", "#5a3d6e", 1.0, 1.0),
    "Ani_Attack_Up_Red": ("sparks", "#ff3344", 1.0, 1.0),
    "Ani_Attack_Up_White": ("sparks", "#f4f4ff", 1.0, 1.0),
    "Ani_BlackFloor": ("cloud", "#3a2a4a", 7.0, 1.4),
    "Ani_BlackPoison": ("burst", "#4b1f5c", 1.0, 1.0),
    "Ani_Bleeding": ("drop", "#c8102e", 0.8, 0.8),
    "Ani_Blizard": ("sparks", "#bfe9ff", 1.6, 1.6),
    "Ani_Blood": ("burst", "#b0001a", 0.6, 0.6),
    "Ani_BloodFloor": ("cloud", "#8c0f1f", 7.0, 1.4),
    "Ani_BloodShot": ("beam", "#d1142f", 3.0, 0.6),
    "Ani_BloodSpear": ("slash", "#a0102a", 1.6, 1.6),
    "Ani_Blood_1": ("burst", "#ff2a3a", 1.2, 1.2),
    "Ani_ColdWind": ("ring", "#9fe0ff", 1.4, 1.4),
    "Ani_Concentration": ("ring", "#ffe14d", 1.0, 1.0),
    "Ani_Crash": ("burst", "#ffb000", 1.4, 1.4),
    "Ani_CriticalUp_Black": ("ring", "#2e2438", 2.0, 2.0),
    "Ani_CriticalUp_Blue": ("ring", "#2f7dff", 2.0, 2.0),
    "Ani_Cyclone": ("ring", "#7de2c0", 1.5, 2.0),
    "Ani_Damage_Bounce": ("ring", "#c0c8d8", 1.2, 1.2),
    "Ani_Damage_Bounce_Pink": ("ring", "#ff8fc8", 1.2, 1.2),
    "Ani_DefenceBySand": ("ring", "#d8b878", 2.0, 2.0),
    "Ani_DefenceByShield": ("ring", "#6fb3ff", 2.0, 2.0),
    "Ani_EarthQuake": ("cloud", "#9a7040", 2.5, 0.8),
    "Ani_EnergyFloor": ("cloud", "#37e0ff", 7.0, 1.4),
    "Ani_FlameBall": ("burst", "#ff6a00", 0.6, 0.6),
    "Ani_HealFloor": ("cloud", "#52e07a", 7.0, 1.4),
    "Ani_HurtByFloor": ("cloud", "#ff5a1f", 7.0, 1.4),
    "Ani_IceFloor": ("cloud", "#a8e8ff", 7.0, 1.4),
    "Ani_IceSpear": ("slash", "#7fd4ff", 2.0, 2.0),
    "Ani_Invincible": ("ring", "#fff3a0", 0.6, 0.6),
    "Ani_Invincible_Red": ("ring", "#ff5050", 0.6, 0.6),
    "Ani_Laser": ("beam", "#ff40ff", 3.0, 0.5),
    "Ani_Level_Up": ("sparks", "#ffd700", 1.0, 1.4),
    "Ani_Meteo": ("burst", "#ff4a10", 3.0, 3.0),
    "Ani_Mine": ("burst", "#c0a000", 1.0, 1.0),
    "Ani_NeedleRain": ("sparks", "#c8c8c8", 1.6, 2.0),
    "Ani_Orbital": ("beam", "#80f0ff", 1.2, 8.0),
    "Ani_Parasite": ("drop", "#7a9a20", 1.6, 1.6),
    "Ani_Poison": ("drop", "#7c2ad8", 0.8, 0.8),
    "Ani_PoisonSnake": ("slash", "#48b020", 2.0, 2.0),
    "Ani_PowerShot": ("beam", "#ffd24a", 3.0, 0.8),
    "Ani_Recovery": ("sparks", "#60ff90", 2.0, 2.0),
    "Ani_RedFlame": ("burst", "#ff2000", 0.8, 1.0),
    "Ani_RemoveBehavior": ("ring", "#a060ff", 0.6, 0.6),
    "Ani_RemoveBuff": ("ring", "#e0e0e0", 0.8, 0.8),
    "Ani_Shock": ("burst", "#fff060", 2.0, 2.0),
    "Ani_ShockWave": ("ring", "#ffe080", 1.2, 1.2),
    "Ani_Shock_Blue": ("burst", "#60a0ff", 2.0, 2.0),
    "Ani_Slash": ("slash", "#ffffff", 0.8, 0.8),
    "Ani_Slash_2": ("slash", "#ff9ad0", 0.5, 0.5),
    "Ani_SmokeFloor": ("cloud", "#9a9aa8", 7.0, 1.4),
    "Ani_Speed_Up": ("sparks", "#40e8ff", 0.6, 0.8),
    "Ani_Speed_Up_Pink": ("sparks", "#ff70c0", 1.0, 1.2),
    "Ani_Stun": ("ring", "#ffee33", 0.6, 0.3),
    "Ani_Suck_Blood": ("drop", "#e0203a", 1.2, 1.2),
    "Ani_TargetFloor": ("cloud", "#ff2060", 7.0, 1.4),
    "Ani_Transfer": ("sparks", "#a0ffe0", 1.0, 1.0),
    "Ani_Treatment": ("sparks", "#70ff70", 1.4, 1.4),
    "Ani_Weakness_Analysis": ("ring", "#ff3030", 0.8, 0.8),
    "Ani_WindAttack": ("slash", "#b0ffd8", 0.8, 0.8),
    "Ani_WindBlade": ("slash", "#80ffc0", 2.0, 2.0),
    "Ani_YellowSmokeFloor": ("cloud", "#e8d040", 7.0, 1.4),
}
SHAPES = sorted({look[0] for look in LOOK.values()})
ORBITAL_AUDIO = ["Orbital_Laser_Audio", "Orbital_Laser_Charge_Audio", "Orbital_Laser_Stop_Audio"]
# The whirl of the cyclone starts slow and eases up to its full spin (degrees a frame about z).
CYCLONE_SPIN = ("0 0 -3", "0 0 -15")


def controller(shape):
    frames = "\n".join(f'    <Frame sprite="Sprite/Effect/shape_{shape}_{n}"/>' for n in range(FRAMES))
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            f'<AnimatorController default="Play">\n  <State name="Play" length="0.4" loop="true">\n{frames}\n'
            '  </State>\n</AnimatorController>\n')


def template(name, row):
    shape, colour, sx, sy = LOOK[name]
    floor = row.get("floor") is not None
    order = 50 if floor else 600  # floors under the fighters, every other effect over them
    # Short effects play their four frames once within their lifetime; long ones loop slowly.
    life = float(row.get("lifetime", "0.4"))
    speed = max(0.25, min(2.0, 0.4 / life)) if life > 0 else 1.0
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f'<Template name="{name}">',
             f'  <Object name="{name}">',
             f'    <Component type="SortingGroup" sortingOrder="{order}"/>',
             f'    <Object name="Visual" scale="{sx:g} {sy:g} 1">',
             f'      <Component type="SpriteRenderer" sprite="Sprite/Effect/shape_{shape}_0" color="{colour}"/>',
             f'      <Component type="Animator" controller="Animator/Effect/{shape}" speed="{speed:.3g}"/>']
    if name == "Ani_Cyclone":
        lines += [f'      <Component type="RotateObject" RotateMulti="{CYCLONE_SPIN[0]}" RotateOffset="{CYCLONE_SPIN[1]}"/>']
    lines += ['    </Object>']
    if name == "Ani_Weakness_Analysis":
        lines += ['    <Object name="weakness_analysis" scale="0.5 0.5 1">',
                  '      <Component type="SpriteRenderer" sprite="Sprite/Effect/shape_burst_1" color="#ff8080" sortingOrder="1"/>',
                  '    </Object>']
    if name == "Ani_Orbital":
        # A thin beam that flickers while the shot charges; "Visual" is the shot itself.
        frames = ",".join(f"Sprite/Effect/shape_beam_{n}" for n in range(FRAMES))
        lines += ['    <Object name="Charge_Beam" scale="0.3 8 1">',
                  f'      <Component type="SpriteRenderer" sprite="Sprite/Effect/shape_beam_0" color="#d0faff" sortingOrder="1"/>',
                  f'      <Component type="Animation_seq" fps="24" frames="{frames}"/>',
                  '    </Object>']
        for child in ORBITAL_AUDIO:
            lines += [f'    <Object name="{child}">',
                      f'      <Component type="AudioSource" clip="Sound/Effect/{child}"/>',
                      '    </Object>']
        lines[4:4] = ['    <Component type="OrbitalBeamLaser" LaserEffects="Visual" LaserChargeBeam="Charge_Beam"'
                      ' LaserChargeAudio="Orbital_Laser_Charge_Audio" LaserAudio="Orbital_Laser_Audio"'
                      ' LaserStopAudio="Orbital_Laser_Stop_Audio"/>']
    lines += ['  </Object>', '</Template>', '']
    return "\n".join(lines)


# Floating numbers: template name P of "Prefab/Damage_Value/<P>_Damage_Value" and its text colour.
NUMBERS = {
    "Normal": "#ffffff",
    "Heal": "#5cff7a",
    "Avoid": "#b8ccff",
    "Stun_Resist": "#ffb347",
    "Stun": "#ffe000",
    "Invincible": "#fff3a0",
    "Exp": "#6fd8ff",
    "Poison": "#c070ff",
}


def number_template(name, colour):
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            f'<Template name="{name}_Damage_Value">\n'
            f'  <Object name="{name}_Damage_Value">\n'
            '    <Component type="RectTransform" anchorMin="0.5 0.5" anchorMax="0.5 0.5" pivot="0.5 0.5" sizeDelta="400 60"/>\n'
            f'    <Component type="Text" text="0" fontSize="40" color="{colour}"/>\n'
            '  </Object>\n'
            '</Template>\n')


def build():
    cat = ET.parse(os.path.join(ROOT, "Data", "EffectCatalogue.xml")).getroot()
    rows = {}
    for e in cat.findall("Effect"):
        rows.setdefault(e.get("template", e.get("name")), e.attrib)
    missing = sorted(set(rows) - set(LOOK))
    if missing:
        raise SystemExit("no look for " + ", ".join(missing))
    files = {}
    for shape in SHAPES:
        files[os.path.join(ROOT, "Animator", "Effect", shape + ".xml")] = controller(shape)
    for name, row in sorted(rows.items()):
        files[os.path.join(ROOT, "Prefab", "Animation", name + ".xml")] = template(name, row)
    for name, colour in NUMBERS.items():
        files[os.path.join(ROOT, "Prefab", "Damage_Value", name + "_Damage_Value.xml")] = number_template(name, colour)
    return files, len(rows)


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    files, effects = build()
    if "--check" in sys.argv:
        stale = sorted(os.path.relpath(p, ROOT) for p, t in files.items() if read(p) != t)
        print("effect templates are " + ("up to date" if not stale else "out of date: " + ", ".join(stale)))
        sys.exit(1 if stale else 0)
    for path, text in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print(f"{effects} effect templates, {len(SHAPES)} controllers, {len(NUMBERS)} number templates")


if __name__ == "__main__":
    main()
