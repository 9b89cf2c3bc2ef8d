#!/usr/bin/env python3
"""Writes the enemy roster data: the enemy definitions and the 31 floor formation tables.

How to run (by hand, from the repository root; the build and the tests never run it):

    python3 tools/make_enemy_data.py           # writes the files below
    python3 tools/make_enemy_data.py --check   # rebuilds everything in memory and compares it
                                               # with the committed files; exit status 1 on any
                                               # difference
    python3 tools/make_enemy_data.py --report  # also prints the fight estimates used to tune
                                               # the stats

Output:
    assets/XML/Enemy.xml                         one definition per enemy code (59 rows)
    assets/Data/Formation/FloorEnemyList_<T>.txt one table per dungeon and team, one floor per
                                                 line, line n is the floor of clear count n

The rows of the formation tables are published data: a saved clear count is an index into
them, so they must never change once a build has shipped them. The generator draws from its
own seeded generator (splitmix64 below, not Python's random module) so that running it again
writes the same files byte for byte; never change SEED or the order of the draws. New content
goes into new rows or new tables, never over old ones.

Everything that is not drawn is copied exactly: table A rows 0 to 33, the first row of B to I
and the last wave of their boss floors, table Z rows 0 to 29 (rows 30 to 49 repeat 10 to 29 with
their own bosses), the endless climb built from Z's waves, the ranking rows, the boss floors of
the second chapter's team-B tables, three known rows (J 0, J_B 0, Q 293), and the copy tables
by which R, S, R_B and S_B are made of rows of Q and Q_B.
"""

import argparse
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FORMATION_DIR = os.path.join(ROOT, "assets", "Data", "Formation")
ENEMY_XML = os.path.join(ROOT, "assets", "XML", "Enemy.xml")

SEED = 0x5EED_2026_1227
MASK = (1 << 64) - 1


class Rng:
    """splitmix64: small, fixed forever, the same on every machine."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n):
        limit = (1 << 64) - ((1 << 64) % n)
        while True:
            x = self.next()
            if x < limit:
                return x % n

    def choice(self, seq):
        return seq[self.below(len(seq))]


# ---- Enemy codes ---------------------------------------------------------------------------

LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
ORDINARY = LETTERS + ["A" + chr(c) for c in range(ord("A"), ord("M") + 1)]  # A..Z, AA..AM
BOSSES_1 = ["Boss_" + c for c in "ABCDEFGHI"] + ["Boss_Z"]
CHAPTER_2 = ["J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"]
BOSS_OF_2 = {"J": "Boss_PA", "K": "Boss_PB", "L": "Boss_PC", "M": "Boss_PD", "N": "Boss_PE",
             "O": "Boss_PF", "P": "Boss_PG", "Q": "Boss_PH", "R": "Boss_PK", "S": "Boss_PJ"}
BOSSES_2 = [BOSS_OF_2[d] for d in CHAPTER_2]  # in the order of their dungeons
FLOORS_2 = {"J": 100, "K": 200, "L": 300, "M": 400, "N": 500, "O": 600, "P": 700, "Q": 800,
            "R": 900, "S": 1000}


def span(first, last):
    return ORDINARY[ORDINARY.index(first):ORDINARY.index(last) + 1]


def join(waves):
    return "*".join(":".join(w) for w in waves)


def split(row):
    return [w.split(":") for w in row.split("*")]


# ---- Chapter 1 -----------------------------------------------------------------------------

CODES_1 = {
    "A": span("A", "F"),
    "B": span("D", "I") + ["AA", "AB"],
    "C": span("G", "L") + ["AA", "AB"],
    "D": span("J", "O") + ["AA", "AB"],
    "E": span("M", "R") + ["AA", "AB"],
    "F": span("P", "U") + ["AA", "AB"],
    "G": span("S", "X") + ["AA", "AB"],
    "H": span("V", "Z") + ["AA"],
    "I": span("A", "I") + span("L", "Z") + ["AA", "AB"],
    "Z": span("A", "Z") + ["AA", "AB"],
}

TABLE_A_0_33 = [
    "A*B*C", "B*C*A", "C*A*A:C", "A*A:C*A:C", "A:C*A:B*Boss_A",
    "B:B*A:D*C:D", "B:D*C:D*D:D", "D:D*D:D*D:C:B", "D:D*D:C:B*C:C:A", "C:B*C:C:A*D:Boss_A",
    "C:E*E:A:C*D:E*A:C:E", "A:C*A:D:E*A:E*B:B:E", "D:E*A:C:E*B:E*A:B:D", "C:E*B:B:E*B:D*E:B:C",
    "B:E*A:B:D*E:B:C*A:E:Boss_A", "F:D*F:E:C*A:E:F*E:E:F", "E:C*A:E:F*E:E:F*D:B:A",
    "E:F*E:E:F*D:B:A*A:F:C", "E:F*D:B:A*A:F:C*B:B:F", "B:A*A:F:C*B:B:F*C:F:Boss_A",
    "F:C*B:B:F*C:F:A*B:D:F", "B:F*C:F:A*B:D:F*B:D:D", "F:A*B:D:F*B:D:D*F:D:C",
    "D:F*B:D:D*F:D:C*E:C:A", "D:D*F:D:C*E:C:A*E:A:Boss_A", "D:D*F:D:C*E:C:A*E:A:F*B:B:F",
    "D:C*E:C:A*E:A:F*B:B:F*C:C:B", "C:A*E:A:F*B:B:F*C:C:B*D:D:C", "A:F*B:B:F*C:C:B*D:D:C*A:F:E",
    "B:F*C:C:B*D:D:C*A:F:E*E:A:Boss_A", "C:E*E:A:C*A:D:E*A:C:E", "A:C*A:D:E*A:C:E*B:B:E",
    "D:E*A:C:E*B:B:E*A:B:D", "C:E*B:B:E*A:B:D*E:B:C",
]

ROW0_1 = {"B": "G:G*H:H*I:I", "C": "G:G*H:H*I:I", "D": "M:M*N:N*O:O", "E": "M:M*N:N*O:O",
          "F": "S:S*T:T*U:U", "G": "S:S*T:T*U:U", "H": "Y:Y*Z:Z*AA:AA", "I": "F:F*T:T*AA:AA"}

# The last wave of the boss floors 4, 9, 14, 19, 24 and 29 (34 to 49 repeat 14 to 29).
BOSS_WAVE_1 = {
    "B": ["Boss_B", "H:D:Boss_B", "G:E:Boss_B", "I:F:Boss_B", "E:G:Boss_B", "E:G:Boss_B"],
    "C": ["Boss_C", "H:J:Boss_C", "G:K:Boss_C", "I:L:Boss_C", "K:G:Boss_C", "K:G:Boss_C"],
    "D": ["Boss_D", "N:J:Boss_D", "M:K:Boss_D", "O:L:Boss_D", "K:AB:Boss_D", "K:AB:Boss_D"],
    "E": ["Boss_E", "N:P:Boss_E", "M:Q:Boss_E", "O:R:Boss_E", "Q:AA:Boss_E", "Q:AB:Boss_E"],
    "F": ["Boss_F", "T:P:Boss_F", "S:Q:Boss_F", "U:R:Boss_F", "Q:S:Boss_F", "Q:S:Boss_F"],
    "G": ["Boss_G", "T:V:Boss_G", "S:W:Boss_G", "U:X:Boss_G", "W:S:Boss_G", "AA:AB:Boss_G"],
    "H": ["Boss_H", "Z:V:Boss_H", "Y:W:Boss_H", "AA:X:Boss_H", "W:Y:Boss_H", "W:Y:Boss_H"],
    "I": ["Boss_I", "Z:V:Boss_I", "O:W:Boss_I", "AA:X:Boss_I", "C:Y:Boss_I", "W:AB:Boss_I"],
}

TABLE_Z_0_29 = [
    "A:Z:L*F:E:H*AA:AB:T*S:Y:H*K:Q:C", "B:H:Y*T:Y:C*AB:Q:J*L:N:O*P:X:T",
    "A:C:G*A:F:J*AA:V:W*S:P:I*H:M:L", "T:S:Z*X:H:B*C:O:E*E:M:C*L:N:K",
    "T:T:S*U:P:X*R:P:Q*Boss_A", "R:X:D*G:O:Q*P:R:C*C:Z:X*AB:F:S",
    "T:X:AA*E:O:R*S:Q:L*P:F:T*S:B:E", "F:Y:Y*U:O:O*F:V:Y*H:Z:Q*L:P:M",
    "M:F:M*E:G:AB*AA:C:O*D:K:U*E:A:B", "C:F:Z*D:E:G*O:M:L*F:A:L*Boss_B",
    "T:A:V*X:X:G*A:Z:L*M:C:E*R:P:F", "G:F:L*C:X:E*U:I:L*T:Z:F*G:G:O",
    "L:M:I*H:Z:T*O:U:S*R:B:V*X:Q:A", "G:P:Z*B:G:V*T:AA:F*AB:O:P*X:W:W",
    "T:Y:Y*U:U:L*O:P:X*H:I:M*Boss_C", "W:U:T*S:AB:AB*AA:AA:F*G:T:L*X:X:Y",
    "U:U:D*F:A:R*Q:O:M*E:L:K*S:V:W", "O:X:R*E:P:M*N:AB:A*B:D:O*L:D:A",
    "F:AA:AB*X:AB:AB*C:F:P*P:P:X*C:D:O", "Z:P:Z*J:J:M*N:N:K*K:J:J*Boss_D",
    "U:R:Z*F:T:Y*Y:Y:V*V:R:X*U:S:C", "B:L:M*O:I:G*L:C:T*H:I:H*D:O:O",
    "C:F:Q*F:C:T*T:T:O*L:D:M*G:Q:C", "E:O:R*V:X:AB*AA:T:O*D:K:M*E:O:D",
    "AB:F:L*J:H:E*T:U:R*Y:Y:C*Boss_E", "C:O:Q*P:R:Z*X:AB:T*AA:F:C*B:T:Z",
    "O:F:E*L:M:O*N:Y:AB*C:E:O*Y:W:X", "X:G:R*X:T:P*L:Y:J*D:G:G*H:H:C",
    "O:M:R*M:X:W*O:G:G*O:Z:E*T:A:R", "G:L:E*D:M:E*X:K:Q*N:O:U*Boss_F",
]

# ---- Chapter 2 -----------------------------------------------------------------------------

BOSS_ROWS_2 = {
    ("J_B", 98): "U:AF:C*AB:Y:F*AI:AC:L*H:D:G*I:E:AI*Boss_PA",
    ("J_B", 99): "E:I:AJ*U:C:AH*N:K:AC*U:Q:Q*I:AJ:AI*Boss_PA",
    ("K_B", 198): "C:W:E*AC:AD:AH*J:AH:AE*L:AC:O*T:AL:AK*Boss_PB",
    ("K_B", 199): "AJ:V:R*AF:P:Z*AD:O:AA*U:R:AI*H:R:C*Boss_PB",
    ("L_B", 298): "AB:J:AH*AH:AH:V*D:W:V*R:X:AE*K:O:R*Boss_PC",
    ("L_B", 299): "K:Z:A*AB:F:X*M:Z:G*I:T:AJ*AD:A:AC*Boss_PC",
    ("M_B", 398): "T:S:S*Z:S:W*M:V:F*U:AB:R*S:W:W*Boss_PD",
    ("M_B", 399): "V:X:AE*I:N:AA*AB:O:Y*E:M:AB*AI:N:AF*Boss_PD",
    ("N_B", 498): "AA:R:AK*D:G:G*E:X:AG*AH:M:X*M:AG:AI*Boss_PE",
    ("N_B", 499): "U:L:V*AJ:W:AE*W:AM:AE*Q:K:X*S:U:I*Boss_PE",
    ("O_B", 598): "B:A:V*V:U:R*N:A:J*J:K:X*W:U:AK*Boss_PF",
    ("O_B", 599): "N:AD:AC*AJ:P:E*C:K:AD*K:AD:J*K:AD:I*Boss_PF",
    ("P_B", 698): "T:T:M*AE:AK:N*W:W:X*F:AG:AJ*R:AB:M*Boss_PG",
    ("P_B", 699): "Y:AD:AM*S:B:W*W:AF:H*F:T:T*G:AD:AI*Boss_PG",
    ("Q_B", 798): "AJ:R:AE*I:L:Z*AD:AK:AC*J:M:V*AI:M:D*Boss_PH",
    ("Q_B", 799): "N:V:AK*P:AM:I*P:X:T*I:X:AK*F:S:M*Boss_PH",
    ("R_B", 898): "AJ:R:AE*I:L:Z*AD:AK:AC*J:M:V*AI:M:D*Boss_PK",
    ("R_B", 899): "N:V:AK*P:AM:I*P:X:T*I:X:AK*F:S:M*Boss_PK",
    ("S_B", 999): "AJ:R:AE*I:L:Z*AD:AK:AC*J:M:V*AI:M:D*Boss_PJ",
    ("S_B", 1000): "N:V:AK*P:AM:I*P:X:T*I:X:AK*F:S:M*Boss_PJ",
}

KNOWN_ROWS_2 = {
    ("J", 0): "AL:K:E*D:Z:AH*Y:AA:AI*AL:Q:W*AB:N:O",
    ("J_B", 0): "AC:H:G*N:G:AK*U:AB:E*N:T:AK*T:A:M",
    ("Q", 293): "I:AM:AG*L:D:Z*AH:U:Y*U:E:AG*H:N:H",
}

# (first row, last row, source table, first source row, last source row); "boss" for the two
# boss rows at the end.
COPY_TABLES = {
    "R": [(0, 15, "Q", 30, 45), (16, 44, "Q", 0, 28), (45, 375, "Q", 46, 376),
          (376, 392, "Q", 29, 45), (393, 421, "Q", 0, 28), (422, 476, "Q", 46, 100),
          (477, 499, "Q", 377, 399), (500, 899, "Q", 0, 399)],
    "S": [(0, 99, "Q", 77, 176), (100, 116, "Q", 29, 45), (117, 145, "Q", 0, 28),
          (146, 476, "Q", 46, 376), (477, 493, "Q", 29, 45), (494, 522, "Q", 0, 28),
          (523, 577, "Q", 46, 100), (578, 600, "Q", 377, 399), (601, 1000, "Q", 0, 399)],
    "R_B": [(0, 16, "Q", 29, 45), (17, 45, "Q", 0, 28), (46, 100, "Q", 46, 100),
            (101, 120, "Q_B", 69, 88), (121, 188, "Q_B", 0, 67), (189, 499, "Q_B", 89, 399),
            (500, 897, "Q_B", 0, 397), (898, 899, "boss", 0, 0)],
    "S_B": [(0, 28, "Q", 72, 100), (29, 48, "Q_B", 69, 88), (49, 99, "Q_B", 0, 50),
            (100, 100, "Q_B", 68, 68), (101, 117, "Q", 29, 45), (118, 146, "Q", 0, 28),
            (147, 201, "Q", 46, 100), (202, 221, "Q_B", 69, 88), (222, 289, "Q_B", 0, 67),
            (290, 600, "Q_B", 89, 399), (601, 998, "Q_B", 0, 397), (999, 1000, "boss", 0, 0)],
}

TABLE_ORDER = ["A", "B", "C", "D", "E", "F", "G", "H", "I", "Z", "UNLIMITED",
               "J", "J_B", "K", "K_B", "L", "L_B", "M", "M_B", "N", "N_B", "O", "O_B",
               "P", "P_B", "Q", "Q_B", "R", "R_B", "S", "S_B"]


def waves_per_floor(table, row):
    if table == "B":
        bands = [(4, 3), (24, 4), (29, 5), (44, 4), (49, 5)]
    elif table == "C":
        bands = [(4, 3), (9, 4), (13, 5), (24, 4), (33, 5), (44, 4), (49, 5)]
    else:
        bands = [(9, 3), (24, 4), (29, 5), (44, 4), (49, 5)]
    for last, waves in bands:
        if row <= last:
            return waves
    raise ValueError(row)


class Builder:
    def __init__(self):
        self.rng = Rng(SEED)
        self.used = set()  # every row drawn so far, so that no drawn row stands twice

    def draw_row(self, sizes, codes, last_wave=None):
        """A new row of waves of the given sizes, codes drawn from `codes`; `last_wave` (a
        fixed wave text) is appended when given. Never returns a row drawn before."""
        while True:
            waves = [[self.rng.choice(codes) for _ in range(n)] for n in sizes]
            row = join(waves)
            if last_wave is not None:
                row += "*" + last_wave
            if row not in self.used:
                self.used.add(row)
                return row


def wave_sizes_1(table, row):
    """Codes per wave of the drawn waves of a floor of B to I (the fixed last wave of a boss
    floor not included)."""
    if row <= 2:
        return [1, 2, 2] if (table == "I" and row == 2) else [2, 2, 2]
    if row == 3:
        return [2, 2, 3]
    if row == 4:
        return [2, 3]
    n = waves_per_floor(table, row)
    sizes = [2] + [3] * (n - 1)
    return sizes[:-1] if row % 5 == 4 else sizes


def build_chapter_1(b):
    tables = {"A": TABLE_A_0_33 + TABLE_A_0_33[14:30]}
    rows = {t: [None] * 30 for t in "BCDEFGHI"}
    for t in "BCDEFGHI":
        rows[t][0] = ROW0_1[t]
        b.used.add(ROW0_1[t])
    # Rows 1 to 4 shared by B and C, D and E, F and G, the boss code aside.
    for first, second in (("B", "C"), ("D", "E"), ("F", "G")):
        common = [c for c in CODES_1[first] if c in CODES_1[second]]
        for r in range(1, 5):
            last = BOSS_WAVE_1[first][0] if r == 4 else None
            row = b.draw_row(wave_sizes_1(first, r), common, last)
            rows[first][r] = row
            rows[second][r] = row.replace(BOSS_WAVE_1[first][0], BOSS_WAVE_1[second][0])
            b.used.add(rows[second][r])
    for t in "HI":
        for r in range(1, 5):
            last = BOSS_WAVE_1[t][0] if r == 4 else None
            rows[t][r] = b.draw_row(wave_sizes_1(t, r), CODES_1[t], last)
    # H and I share row 10, and row 19 but for the boss code.
    common = [c for c in CODES_1["H"] if c in CODES_1["I"]]
    rows["H"][10] = rows["I"][10] = b.draw_row(wave_sizes_1("H", 10), common)
    rows["H"][19] = b.draw_row(wave_sizes_1("H", 19), common, BOSS_WAVE_1["H"][3])
    rows["I"][19] = rows["H"][19].replace("Boss_H", "Boss_I")
    b.used.add(rows["I"][19])
    for t in "BCDEFGHI":
        for r in range(5, 30):
            if rows[t][r] is not None:
                continue
            last = BOSS_WAVE_1[t][r // 5] if r % 5 == 4 else None
            rows[t][r] = b.draw_row(wave_sizes_1(t, r), CODES_1[t], last)
        missing = set(CODES_1[t]) - {c for row in rows[t] for w in split(row) for c in w}
        if missing:
            raise SystemExit(f"table {t} draws no {sorted(missing)}; pick another seed")
        tables[t] = rows[t] + rows[t][10:30]
    z = list(TABLE_Z_0_29) + TABLE_Z_0_29[10:30]
    for r, boss in ((34, "Boss_G"), (39, "Boss_H"), (44, "Boss_I"), (49, "Boss_Z")):
        old = split(z[r])[-1][0]
        z[r] = z[r].replace(old, boss)
    tables["Z"] = z
    waves = [w for row in z for w in row.split("*")]
    climb = waves[1:249] + waves[0:224] + waves[0:3] + waves[224:249]
    tables["UNLIMITED"] = ["*".join(climb), "Boss_A", "Boss_H", "A:B:C", "D:E:F"]
    return tables


def build_chapter_2(b, tables):
    for row in KNOWN_ROWS_2.values():
        b.used.add(row)
    for row in tables["Z"]:
        b.used.add(row)
    for d in CHAPTER_2[:8]:  # J .. Q; R and S are copies
        floors = FLOORS_2[d]
        for team in (d, d + "_B"):
            codes = [c for c in ORDINARY if not (team == "P" and c == "S")]
            drawn = floors if d in "JKL" else floors // 2
            if team.endswith("_B") and d in "JKL":
                drawn = floors - 2
            rows = []
            for r in range(drawn):
                known = KNOWN_ROWS_2.get((team, r))
                rows.append(known if known else b.draw_row([3, 3, 3, 3, 3], codes))
            if d not in "JKL":
                repeat = floors - drawn if team == d else floors - 2 - drawn
                rows += rows[:repeat]
            if team.endswith("_B"):
                rows += [BOSS_ROWS_2[(team, floors - 2)], BOSS_ROWS_2[(team, floors - 1)]]
            used = {c for row in rows for w in split(row) for c in w if "Boss" not in c}
            if used != set(codes):
                raise SystemExit(f"table {team} draws no {sorted(set(codes) - used)}; pick another seed")
            tables[team] = rows
    for name, parts in COPY_TABLES.items():
        rows = []
        for first, last, source, src_first, src_last in parts:
            if source == "boss":
                rows += [BOSS_ROWS_2[(name, first)], BOSS_ROWS_2[(name, last)]]
            else:
                assert last - first == src_last - src_first
                rows += tables[source][src_first:src_last + 1]
        tables[name] = rows


def build_tables():
    b = Builder()
    tables = build_chapter_1(b)
    build_chapter_2(b, tables)
    return tables


# ---- Enemy definitions ---------------------------------------------------------------------
# The base values grow gently from code to code: the dungeon offset of the scaling does most
# of the climbing, so that every dungeon is harder than the one before it even though later
# dungeons mix in early codes (I uses A to I). Within a tier, an enemy is either sturdier and
# softer-hitting or frailer and harder-hitting (HP x a, damage / a).

NAMES = {
    "A": "Moss Slime", "B": "Cave Bat", "C": "Thorn Sprite", "D": "Mud Goblin", "E": "Bone Rat",
    "F": "Ember Imp", "G": "Stone Beetle", "H": "Marsh Toad", "I": "Dusk Moth",
    "J": "Iron Goblin", "K": "Shell Guard", "L": "Briar Wolf", "M": "Gloom Owl",
    "N": "Frost Hare", "O": "Rust Knight", "P": "Ash Hound", "Q": "Mire Witch",
    "R": "Cinder Golem", "S": "Storm Kite", "T": "Grave Monk", "U": "Thunder Ram",
    "V": "Blood Ogre", "W": "Mirror Wisp", "X": "Sand Lancer", "Y": "Night Bard",
    "Z": "Coral Drake", "AA": "Plague Crow", "AB": "Crystal Turtle", "AC": "Tide Serpent",
    "AD": "Star Oracle", "AE": "Rune Sentinel", "AF": "Dune Reaver", "AG": "Void Stalker",
    "AH": "Clock Gremlin", "AI": "Flame Dancer", "AJ": "Hex Puppet", "AK": "Spore Mound",
    "AL": "Shadow Twin", "AM": "Abyss Warden",
    "Boss_A": "Slime Queen", "Boss_B": "Goblin Chief", "Boss_C": "Beetle Tyrant",
    "Boss_D": "Rust Baron", "Boss_E": "Mire Matriarch", "Boss_F": "Cinder Colossus",
    "Boss_G": "Storm Regent", "Boss_H": "Ogre Warlord", "Boss_I": "Crow Sovereign",
    "Boss_Z": "Elder Dragon", "Boss_PA": "Tide Leviathan", "Boss_PB": "Oracle of Stars",
    "Boss_PC": "Rune Titan", "Boss_PD": "Dune Emperor", "Boss_PE": "Void Empress",
    "Boss_PF": "Clockwork King", "Boss_PG": "Flame Empress", "Boss_PH": "Hex Master",
    "Boss_PK": "Shadow Lord", "Boss_PJ": "Abyss Sovereign",
}

# The most behaviour points one entry of each enemy's action list needs before it is carried
# out. Max_Behavior must reach it, or an enemy that picks that entry waits for ever.
ACTION_NEED = {
    "A": 1, "B": 3, "C": 2, "D": 2, "E": 3, "F": 3, "G": 2, "H": 2, "I": 2, "J": 2, "K": 1,
    "L": 1, "M": 1, "N": 3, "O": 3, "P": 3, "Q": 2, "R": 1, "S": 3, "T": 2, "U": 5, "V": 5,
    "W": 2, "X": 1, "Y": 2, "Z": 1, "AA": 2, "AB": 2, "AC": 2, "AD": 2, "AE": 3, "AF": 2,
    "AG": 2, "AH": 2, "AI": 2, "AJ": 2, "AK": 1, "AL": 2, "AM": 2,
    "Boss_A": 2, "Boss_B": 1, "Boss_C": 2, "Boss_D": 2, "Boss_E": 2, "Boss_F": 1, "Boss_G": 1,
    "Boss_H": 2, "Boss_I": 1, "Boss_Z": 5, "Boss_PA": 2, "Boss_PB": 2, "Boss_PC": 2,
    "Boss_PD": 2, "Boss_PE": 2, "Boss_PF": 2, "Boss_PG": 2, "Boss_PH": 1, "Boss_PJ": 3,
    "Boss_PK": 3,
}

ATTRIBUTES = ["Code", "Type_1", "Name", "Physics_Damage", "Magic_Damage", "Critical_Percent",
              "Critical_Damage", "ST_Regen", "Max_Behavior", "Max_HP", "Physics_Defence",
              "Magic_Defence", "Avoid_Percent", "HP_Regen", "Stun_Reg", "EXP", "Level",
              "Skill_Level"]


def ordinary_stats(code):
    t = ORDINARY.index(code)
    a = (1.0, 1.25, 0.8)[t % 3]
    return {
        "Type_1": "Normal",
        "Physics_Damage": round((22 + 0.25 * t) / a * 2) / 2,
        "Magic_Damage": 0,
        "Critical_Percent": 5 + t % 5,
        "Critical_Damage": 50,
        "ST_Regen": 7.5 + (t % 4) * 0.5,
        "Max_Behavior": min(5, ACTION_NEED[code] + 1),
        "Max_HP": round((260 + 2 * t) * a),
        "Physics_Defence": 20 + t // 2,
        "Magic_Defence": 10 + t // 2,
        "Avoid_Percent": 2 + t % 4,
        "HP_Regen": 3 + t // 4,
        "Stun_Reg": 20 if code == "K" else 5 + (t % 6) * 2,
        "EXP": 6 + t // 2,
        "Level": 1 + t,
        "Skill_Level": t // 10,
    }


def boss_stats(code, k, second_chapter):
    if second_chapter:
        hp, pd, df, st, exp, level, skill = 4000 + 500 * k, 75 + 6 * k, 40 + 4 * k, 10 + 0.5 * k, 100 + 20 * k, 60 + 5 * k, 3 + k // 3
    else:
        hp, pd, df, st, exp, level, skill = 1000 + 250 * k, 36 + 4 * k, 30 + 3 * k, 9 + 0.25 * k, 40 + 10 * k, 10 + 5 * k, 2 + k // 3
    return {
        "Type_1": "Boss",
        "Physics_Damage": pd,
        "Magic_Damage": 0,
        "Critical_Percent": 10 + k,
        "Critical_Damage": 50 + 5 * k,
        "ST_Regen": st,
        "Max_Behavior": max(3, min(5, ACTION_NEED[code] + 1)),
        "Max_HP": hp,
        "Physics_Defence": df,
        "Magic_Defence": df,
        "Avoid_Percent": 5,
        "HP_Regen": 10 + 2 * k,
        "Stun_Reg": 40 + 3 * k,
        "EXP": exp,
        "Level": level,
        "Skill_Level": skill,
    }


def definitions():
    rows = []
    for code in ORDINARY:
        rows.append(dict(Code=code, Name=NAMES[code], **ordinary_stats(code)))
    for k, code in enumerate(BOSSES_1):
        rows.append(dict(Code=code, Name=NAMES[code], **boss_stats(code, k, False)))
    for k, code in enumerate(BOSSES_2):
        rows.append(dict(Code=code, Name=NAMES[code], **boss_stats(code, k, True)))
    return rows


def number_text(v):
    if isinstance(v, float) and v.is_integer():
        v = int(v)
    return repr(v) if isinstance(v, float) else str(v)


def enemy_xml():
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Enemy definitions: one element per enemy code, written by tools/make_enemy_data.py. -->",
             "<EnemyList>"]
    for row in definitions():
        attrs = " ".join(f'{a}="{number_text(row[a]) if a not in ("Code", "Type_1", "Name") else row[a]}"'
                         for a in ATTRIBUTES)
        lines.append(f"  <Enemy {attrs}/>")
    lines.append("</EnemyList>")
    return "\n".join(lines) + "\n"


# ---- Fight estimate (tuning aid, --report) -------------------------------------------------

def scaled(defn, dungeon, floor):
    """Physics_Damage, Max_HP, Physics_Defence, ST_Regen of a chapter-1 enemy at difficulty 0."""
    offset = "ABCDEFGHIZ".index(dungeon) + 1
    g, n = offset - 1, floor
    pd = defn["Physics_Damage"] * ((g * 0.5 + n * 0.03) + 1)
    hp = defn["Max_HP"] * ((n * 0.03 + g) + 1)
    df = defn["Physics_Defence"] * ((n * 0.03 + g) + 1)
    st = min(20, defn["ST_Regen"] + (n * 0.03 + g) * 0.5)
    return pd, hp, df, st


def first_run_fight(row, dungeon, floor, defs):
    """Two level-1 princesses without items (A and C) against the floor; returns the team's HP
    left (0 = lost). One action a second per side, each point one hit; enemy hits at 1.5 power."""
    team = [{"hp": 450.0, "st": 0.0, "b": 4, "max": 6}, {"hp": 450.0, "st": 0.0, "b": 4, "max": 5}]
    for wave in split(row):
        foes = []
        for code in wave:
            pd, hp, df, st = scaled(defs[code], dungeon, floor)
            foes.append({"hp": hp, "pd": pd, "df": df, "reg": st, "st": 0.0, "b": 0,
                         "max": defs[code]["Max_Behavior"]})
        team_wait = foe_wait = 0
        while any(f["hp"] > 0 for f in foes):
            for f in [p for p in team if p["hp"] > 0] + [f for f in foes if f["hp"] > 0]:
                if f["b"] < f["max"]:
                    f["st"] += f.get("reg", 13)
                if f["st"] > 1000:
                    f["st"] = 0
                    f["b"] += 1
            team_wait -= 1
            foe_wait -= 1
            alive = [p for p in team if p["hp"] > 0]
            if not alive:
                return 0
            target = next(f for f in foes if f["hp"] > 0)
            if team_wait <= 0:
                actor = next((p for p in alive if p["b"] >= 1), None)
                if actor:
                    actor["b"] -= 1
                    target["hp"] -= math.ceil(0.9 * (100 - min(0.11 * target["df"], 70)))
                    team_wait = 10
            if foe_wait <= 0:
                actor = next((f for f in foes if f["hp"] > 0 and f["b"] >= 1), None)
                if actor:
                    actor["b"] -= 1
                    d = actor["pd"] * 1.5
                    alive[0]["hp"] -= math.ceil(1.1 * (d - min(0.15 * 50, 0.8 * d)))
                    foe_wait = 10
    return sum(max(0, p["hp"]) for p in team)


def report(tables):
    defs = {d["Code"]: d for d in definitions()}
    print("first-run team against dungeon A, difficulty 0 (team HP left of 900):")
    for floor in range(10):
        print(f"  floor {floor:2}: {first_run_fight(tables['A'][floor], 'A', floor, defs):6.0f}")
    print("mean floor threat (sum of HP x damage over the floor's enemies), difficulty 0:")
    for d in "ABCDEFGHIZ":
        total = 0
        for floor, row in enumerate(tables[d]):
            for w in split(row):
                for c in w:
                    pd, hp, _, _ = scaled(defs[c], d, floor)
                    total += pd * hp
        print(f"  {d}: {total / 50:12.0f}")


# ---- Output --------------------------------------------------------------------------------

def outputs():
    tables = build_tables()
    files = {ENEMY_XML: enemy_xml()}
    for name in TABLE_ORDER:
        files[os.path.join(FORMATION_DIR, f"FloorEnemyList_{name}.txt")] = "\n".join(tables[name]) + "\n"
    return tables, files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files")
    parser.add_argument("--report", action="store_true", help="print the fight estimates")
    args = parser.parse_args()
    tables, files = outputs()
    if args.report:
        report(tables)
    if args.check:
        different = []
        for path, text in files.items():
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    if f.read() != text:
                        different.append(path)
            except FileNotFoundError:
                different.append(path)
        for path in different:
            print("differs:", os.path.relpath(path, ROOT))
        print("all files match" if not different else f"{len(different)} file(s) differ")
        return 1 if different else 0
    if not args.report:
        os.makedirs(FORMATION_DIR, exist_ok=True)
        for path, text in files.items():
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
        print(f"wrote {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
