#!/usr/bin/env python3
"""Writes the two clip tables of the sound managers (name -> file under Sound/Effect/).

Run once from the repository root: python3 tools/make_sound_tables.py
The grids below are the game's sound design; each cell is a file name, "=" (the file is named
like the clip), "-" (no such clip) or "!" (the clip exists but has no file and plays nothing).
tests/menus/SoundTableTest.cpp checks the row counts and that every file exists.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Data", "Sound")

# Enemy code, then "Enemy_Attack_Cry_<c>" and its "_2", "_3", "_4", then "Enemy_Die_<c>", "Enemy_Hurt_<c>".
ENEMY = """\
A	Monster_Zombie01_Attack_01	Monster_Zombie01_AttackLong_01	-	-	Monster_Zombie01_Death_02	Monster_Zombie01_Hurt_01
B	Monster_Troll01_AttackLong_02	Monster_Troll01_Laugh_05	Monster_Troll01_Attack_01	-	Monster_Troll01_Death_02	Monster_Troll01_Hurt_01
C	Monster_Troll02_Agro_01	Monster_Troll02_Attack_04	Monster_Troll02_Attack_01	-	Monster_Troll02_HurtLong_02	Monster_Troll02_Hurt_02
D	Human_CaveMan_AttackLong_01	-	-	-	Human_CaveMan_Death_01	Human_CaveMan_Hurt_01
E	Human_Male_AttackShort_01	Human_Male_AttackShort_02	Human_Male_AttackShort_03	Human_Male_AttackLong_07	Human_Male_Death_10	Human_Male_HurtShort_01
F	Human_Female_Attack_05	Human_Female_Attack_04	Human_Female_Attack_01	Human_Female_AttackCharge_05	Human_Female_DeathLong_11	Human_Female_Hurt_13
G	Human_Male_AttackLong_01	Human_Male_AttackLong_02	Human_Male_AttackLong_06	Human_Male_AttackLong_08	Human_Male_HurtShort_01	Human_Male_Death_10
H	Monster_SlowZombie02_Attack_01	Monster_BileZombie03_AttackLong_01	Monster_SlowZombie02_Attack_02	-	Monster_SlowZombie02_HurtLong_01	Monster_SlowZombie02_Hurt_01
I	Monster_VileSlugGiant01_Attack_01	Monster_VileSlugGiant01_Agro_01	Monster_VileSlugGiant01_Attack_02	-	Monster_VileSlugGiant01_Death_01	Monster_VileSlugGiant01_Hurt_02
J	Monster_Troll01_Attack_01	Monster_Troll01_AttackLong_04	Monster_Troll01_HurtLong_06	-	Monster_Troll01_Death_02	Monster_Troll01_Hurt_01
K	Human_MaleEpic_AttackShort_01	Human_MaleEpic_AttackShort_02	Human_MaleEpic_Jump_04	-	Human_MaleEpic_DeathShort_02	Human_MaleEpic_HurtShort_04
L	Monster_Troll02_Attack_02	Monster_Troll02_Agro_01	Monster_Troll02_AttackLong_06	-	Monster_Troll02_Hurt_02	Monster_Troll02_Hurt_01
M	Monster_Troll01_Attack_02	Monster_Troll01_AttackLong_02	-	-	Monster_Troll01_HurtLong_06	Monster_Troll01_Hurt_05
N	Monster_GoblinDog01_Agro_01	Monster_GoblinDog01_Howl_02	Monster_GoblinDog01_Agro_01	-	Monster_GoblinDog01_Death_01	Monster_GoblinDog01_Hurt_01
O	Monster_Zombie02_Agro_01	Monster_Zombie02_Attack_01	Monster_Zombie02_Groan_01	-	Monster_Zombie02_HurtLong_01	Monster_Zombie02_HurtShort_01
P	Monster_BileZombie01_Attack_01	Monster_BileZombie01_Agro_01	Monster_BileZombie01_Attack_02	-	Monster_BileZombie01_Death_01	Monster_BileZombie01_Hurt_02
Q	Monster_Tribal01_Attack_06	Monster_Tribal01_Attack_07	Monster_Tribal01_AttackLong_02	-	Monster_Tribal01_Death_01	Monster_Tribal01_Hurt_01
R	Monster_Zombie01_Attack_03	Monster_Zombie01_AttackLong_01	Monster_ImpFemale01_Growl_01	-	Monster_Zombie01_Hurt_07	Monster_Zombie01_Hurt_01
S	Monster_BileZombie03_Agro_01	Monster_BileZombie03_AttackLong_01	Monster_BileZombie03_AttackLong_02	-	Monster_BileZombie03_Hurt_02	Monster_BileZombie03_Hurt_01
T	Monster_Demon02_Taunt_01	Monster_Demon02_Taunt_02	Monster_Demon02_Attack_01	-	Monster_Demon02_HurtLong_01	Monster_Demon02_Hurt_01
U	Monster_Serpent01_Attack_01	Monster_Serpent01_AttackLong_01	Monster_Serpent01_AttackLong_05	-	Monster_Serpent01_Death_01	Monster_Serpent01_Hurt_04
V	Monster_LizardMonster01_Agro_06	Monster_LizardMonster01_Agro_11	Monster_LizardMonster01_Anger_01	-	Monster_LizardMonster01_Death_02	Monster_LizardMonster01_Hurt_01
W	Pipe_Melody_1	Pipe_Melody_1	Pipe_Melody_1	-	Monster_Gremlin01_HurtLong_02	Monster_Gremlin01_HurtLong_01
X	Monster_ImpFemale01_AttackShort_01	Monster_ImpFemale01_AttackShort_02	Monster_ImpFemale01_Growl_01	-	Monster_ImpFemale01_HurtLong_01	Monster_ImpFemale01_Hurt_02
Y	Monster_VileSlugGiant01_Attack_01	Monster_VileSlugGiant01_Agro_01	Monster_VileSlugGiant01_Agro_02	-	Monster_VileSlugGiant01_Hurt_02	Monster_VileSlugGiant01_Hurt_01
Z	Monster_SlowZombie02_Attack_01	Monster_BileZombie02_Attack_02	Monster_SlowZombie02_Attack_02	-	Monster_SlowZombie02_HurtLong_01	Monster_SlowZombie02_Hurt_01
AA	Monster_Troll02_Attack_01	Monster_Troll02_AttackLong_06	Monster_Troll02_Attack_02	-	Monster_Troll02_HurtLong_02	Monster_Troll02_Hurt_02
AB	Monster_Demon01_AttackLong_02	Monster_Demon01_AttackLong_03	Monster_Demon01_Attack_01	-	Monster_Demon01_HurtLong_01	Monster_Demon01_Hurt_01
AC	-	-	-	-	Human_Male_HurtShort_01	Human_Male_Death_01
AD	Monster_BileZombie01_Attack_08	Monster_BileZombie01_Attack_09	Monster_BileZombie01_Attack_11	-	Monster_BileZombie01_Death_01	Monster_BileZombie01_Hurt_05
AE	Monster_Troll01_Attack_01	zombie-bite	Monster_Troll01_HurtLong_06	-	Monster_Troll01_Death_02	Monster_Troll01_Hurt_01
AF	Monster_Tribal01_Attack_06	Monster_Tribal01_Attack_07	Monster_Tribal01_AttackLong_02	-	Monster_Tribal01_Death_01	Monster_Tribal01_Hurt_01
AG	Monster_SlowZombie02_Attack_01	Monster_BileZombie03_AttackLong_01	Monster_SlowZombie02_Attack_02	-	Monster_SlowZombie02_HurtLong_01	Monster_SlowZombie02_Hurt_01
AH	Monster_BileZombie01_Attack_01	Monster_BileZombie01_Agro_01	Monster_BileZombie01_Attack_02	-	Monster_BileZombie01_Death_01	Monster_BileZombie01_Hurt_02
AI	Monster_Troll02_Attack_02	Monster_Troll02_Agro_01	Monster_Troll02_AttackLong_06	-	Monster_Troll02_Hurt_02	Monster_Troll02_Hurt_01
AJ	Monster_Troll02_Attack_01	Monster_Troll02_AttackLong_06	Monster_Troll02_Attack_02	-	Monster_Troll02_HurtLong_02	Monster_Troll02_Hurt_02
AK	-	-	-	-	Human_CaveMan_Death_01	Human_CaveMan_Hurt_01
AL	-	-	-	-	Human_CaveMan_Death_01	Human_CaveMan_Hurt_01
AM	Monster_BileZombie01_Attack_08	Monster_BileZombie01_Attack_09	Monster_BileZombie01_Attack_11	-	Monster_BileZombie01_Death_01	Monster_BileZombie01_Hurt_05
Boss_A	Monster_BileZombie03_AttackLong_01	Monster_BileZombie03_AttackLong_02	-	-	Monster_BileZombie03_Death_01	Monster_BileZombie03_Hurt_01
Boss_B	Monster_BileZombie02_Attack_02	Monster_BileZombie02_Attack_01	-	-	Monster_BileZombie02_Death_01	Monster_BileZombie02_Hurt_01
Boss_C	Monster_BileZombie02_Attack_02	-	-	-	Monster_BileZombie02_Death_01	Monster_BileZombie02_Hurt_01
Boss_D	Monster_FireBeast01_Attack_04	Monster_FireBeast01_AttackLong_01	-	-	Monster_FireBeast01_DeathLong_01	Monster_FireBeast01_Hurt_01
Boss_E	Monster_SlimeGiant01_Attack_01	Monster_SlimeGiant01_Attack_02	Monster_SlimeGiant01_Growl_01	-	Monster_SlimeGiant01_Death_01	Monster_SlimeGiant01_Hurt_01
Boss_F	Monster_Demon02_Attack_01	Monster_Demon02_Attack_02	Monster_Demon02_Agro_01	-	Monster_Demon02_Death_01	Monster_Demon02_Hurt_01
Boss_G	Monster_GnomeFemale01_Attack_03	Monster_GnomeFemale01_Agro_02	-	-	Monster_ImpFemale01_Death_02	Monster_ImpFemale01_Hurt_02
Boss_H	Monster_SlimeGiant01_Attack_01	Monster_SlimeGiant01_Growl_02	Monster_SlimeGiant01_Agro_01	-	Monster_SlimeGiant01_Death_01	Monster_SlimeGiant01_Hurt_03
Boss_I	Monster_LargeCat01_Attack_01	Monster_LargeCat01_Growl_01	Monster_LargeCat01_Growl_02	-	Monster_LargeCat01_Death_01	Monster_LargeCat01_Hurt_01
Boss_Z	growl_6	!	-	-	DragonDie	!
"""

# Letter, then "Princess_Attack_Cry_<T>", "Princess_Power_Attack_Cry_<T>" and its "_2",
# "Princess_Buff_Cry_<T>" and its "_2" to "_5".
PRINCESS_CRIES = """\
A	=	=	=	=	=	-	-	-
B	=	=	-	=	28.signature phrase	=	-	-
C	=	=	=	=	=	-	-	-
D	=	=	=	=	=	-	-	-
E	preppy_attack05_01	preppy_attack06_01	-	preppy_special01_01	preppy_victory01_01	preppy_victory02_01	-	-
F	ninjya_attack02_01	ninjya_attack03_01	ninjya_attack04_01	ninjya_dialog06_01	ninjya_dialog02_01	-	-	-
G	warrior_attac01_01	warrior_attac05_01	-	warrior_dialog06_01	warrior_dialog03_01	-	-	-
H	witch_attack01_01	witch_laughter01_01	-	witch_laughter05_01	witch_laughter07_01_Short	witch_dialog06_01	-	-
I	-	-	-	preppy_dialog08_01	preppy_dialog03_01	preppy_move01_01	preppy_dialog04_01	preppy_move02_01
J	Swordsman_attack04_01_j	Swordsman_attack05_01_j	-	Swordsman_dialog05_01_j	Swordsman_victory01_02_j	Swordsman_block01_01_j	-	-
K	!	KansaiGirl_laughter05_01_k	-	KansaiGirl_dialog03_01_k	KansaiGirl_dialog05_01_k	KansaiGirl_move03_01_k	-	-
L	sister_attack03_01	sister_attack05_01	-	sister_special01_01_wat	sister_dialog06_01	-	-	-
"""

# Letter, then "Princess_Click_<T>", "_Die_", "_Hurt_", "_Smile_", "_Tag_", "_Shield_Up_", "_Shield_Down_".
PRINCESS_VOICES = """\
A	=	=	=	berserker_laughter01_01	=	-	-
B	lady_dialog04_01	=	=	lady_laughter09_01	lady_dialog03_01	-	-
C	MagicSwordsman_dialog01_01	=	=	MagicSwordsman_laughter06_01	-	-	-
D	=	=	=	=	=	-	-
E	preppy_dialog01_01	=	=	preppy_laughter07_01	preppy_block03_01	-	-
F	ninjya_dialog01_01	ninjya_damage04_01	ninjya_damage01_01	ninjya_laughter04_01	ninjya_dialog05_01	-	-
G	warrior_dialog01_01	warrior_defeat01_01	warrior_damage03_01	warrior_laughter02_01	warrior_move01_01	warrior_block01_01	warrior_block02_01
H	witch_dialog07_01	witch_damage05_01	witch_damage01_01	witch_laughter03_01	witch_special01_02	-	-
I	magic_dialog05_01	preppy_damage07_01	preppy_damage02_01	MagicSwordsman_laughter04_01	-	-	-
J	Swordsman_dialog01_01_j	Swordsman_defeat01_01_j	Swordsman_damage01_01_j	Swordsman_laughter05_01	Swordsman_victory01_01_j	-	-
K	KansaiGirl_move01_01_k	KansaiGirl_damage05_01_k	KansaiGirl_damage02_01_k	KansaiGirl_laughter01_01	KansaiGirl_block02_01_k	-	-
L	sister_dialog01_01	sister_damage06_01	sister_damage03_01	!	sister_move03_01	sister_move02_01	sister_block01_02
"""

# Battle, effect and lobby sounds: name, file.
SINGLES = """\
ArmorBreak	WeaponBreaking
Dragon_Fly_Short	=
RemoveBuff	=
ATKDown	=
EarthQuake	=
ShopClose	Monster_Demon03_Laugh_03
ATKUp	=
Electronic	Electricity
ShopOpen	Monster_Demon03_Laugh_02
Ball_Hit	=
Fire	=
Shot_1	Snipe
Battle_Start_1	=
FireStart	=
Shot_2	Rupture - Concrete_Impact_B02
Battle_Start_2	=
Flame	=
Shot_3	=
Battle_Start_3	=
FootStep	=
STRegenUp	=
Battle_Start_4	=
Heal	=
Stun	=
Battle_Start_5	=
Ice	=
Sword_Hurt	=
Bite	=
InDoor_Open	Door_Short
Thunder	=
BlackPoison	PostEffect3
InventoryClose	ChestClose
Victory	=
BloodShot	=
InventoryOpen	ChestOpen
Weapon_Bomb	Bomb
BossAppear	MUSIC_EFFECT_Orchestral_Battle_Negative_stereo
Invinsible	=
Weapon_Bomb_2	=
Concentration	=
ItemBoxOpen	=
Weapon_Bomb_3	=
CriticalUp	=
LevelEffect	=
Weapon_Bomb_4	=
DefenceByShield	Defence
LevelUp	Level_Up
Weapon_Bomb_5	=
DEFUp	=
Lose	=
Weapon_Bomb_6	=
Door_Open	Door
NeedleRain	=
Weapon_Rotate_1	sword sound
Dragon_Breath_Long	=
Parasite	parasite
Weapon_Rotate_2	Sword_Rotate
Dragon_Breath_Middle	=
PoisonSnake	Monster_LargeCat01_Hurt_03
WindBig	=
Dragon_Breath_Short	=
Princess_Sniper_Reload	Sniper_Reload
WindSmall	=
Dragon_Cry	=
Recovery	=
Dragon_Fly_Long	=
Reload_1	ShotgunShell_Land_Lino_03
"""

INTERFACE = [
    ("ButtonClick_1", "UI_Click_Cut_mono"),
    ("ButtonClick_2", "UI_Click_Aftertap_mono"),
    ("ButtonClick_3", ""),
    ("First_Load", "UI_Click_Cut_mono"),
    ("ItemDrop", "UI_Select_Medieval_Shield_Hit_stereo"),
    ("ItemSet", "ARROW_Hit_Metal_Armor_stereo"),
    ("LockOff", "KEY_Unlocking_Metal_Door_mono"),
    ("LockOn", "KEY_Locking_Metal_Door_mono"),
    ("SkillBook", "BOOK_Turn_Page_01_mono"),
    ("Trash", "WASTE_BIN_Crumbled_Paper_Throw_mono"),
    ("Upgrade", "HAMMER_Hit_Metal_Armor_stereo"),
    ("PrincessClick_A", "Princess_Tag_A"),
    ("PrincessClick_B", "lady_dialog01_01"),
    ("PrincessClick_C", "MagicSwordsman_dialog08_01"),
    ("PrincessClick_D", "magical girl_laughter03_01"),
    ("PrincessClick_E", "preppy_dialog05_01"),
    ("PrincessClick_F", "ninjya_laughter01_01"),
    ("PrincessClick_G", "warrior_laughter01_01"),
    ("PrincessClick_H", "witch_dialog01_01"),
    ("PrincessClick_I", "preppy_dialog02_01"),
    ("PrincessClick_J", "Swordsman_dialog01_02"),
    ("PrincessClick_K", "KansaiGirl_block01_01"),
    ("PrincessClick_L", "sister_dialog08_01"),
]


def grid(text, patterns):
    rows = []
    for line in text.splitlines():
        if not line.strip():
            continue
        cells = line.split("\t")
        code, files = cells[0], cells[1:]
        if len(files) != len(patterns):
            sys.exit("row %s has %d cells, expected %d" % (code, len(files), len(patterns)))
        for pattern, cell in zip(patterns, files):
            if cell == "-":
                continue
            name = pattern.replace("<c>", code)
            rows.append((name, "" if cell == "!" else name if cell == "=" else cell))
    return rows


def effect_rows():
    rows = []
    cry = "Enemy_Attack_Cry_<c>"
    rows += grid(ENEMY, [cry, cry + "_2", cry + "_3", cry + "_4", "Enemy_Die_<c>", "Enemy_Hurt_<c>"])
    rows.append(("Enemy_Attack_Cry_Boss_UNLIMITED", "Monster_Demon02_AttackLong_03"))
    power, buff = "Princess_Power_Attack_Cry_<c>", "Princess_Buff_Cry_<c>"
    rows += grid(PRINCESS_CRIES, ["Princess_Attack_Cry_<c>", power, power + "_2", buff, buff + "_2", buff + "_3",
                                  buff + "_4", buff + "_5"])
    rows += grid(PRINCESS_VOICES, ["Princess_%s_<c>" % v for v in
                                   ("Click", "Die", "Hurt", "Smile", "Tag", "Shield_Up", "Shield_Down")])
    for line in SINGLES.splitlines():
        if line.strip():
            name, cell = line.split("\t")
            rows.append((name, name if cell == "=" else cell))
    return rows


def write(path, root, rows):
    names = [n for n, _ in rows]
    if len(set(names)) != len(names):
        sys.exit("duplicate clip names in " + path)
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n<%s>\n' % root)
        for name, file in rows:
            out.write("  <Clip name=%s file=%s/>\n" % (quoteattr(name), quoteattr(file)))
        out.write("</%s>\n" % root)


def main():
    os.makedirs(ROOT, exist_ok=True)
    effects = effect_rows()
    if len(effects) != 416:
        sys.exit("effect table has %d rows, expected 416" % len(effects))
    write(os.path.join(ROOT, "EffectClips.xml"), "EffectClips", effects)
    write(os.path.join(ROOT, "InterfaceClips.xml"), "InterfaceClips", INTERFACE)
    print("%d effect clips, %d interface clips" % (len(effects), len(INTERFACE)))


if __name__ == "__main__":
    main()
