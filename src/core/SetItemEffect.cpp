#include "core/SetItemEffect.h"

#include <array>

#include "core/Data_Manager_Cntr.h"

namespace {

using S = SetStat;

constexpr SetBonus none{};

// Row n-1 holds set n; columns are 2, 3, 4 and 5 pieces.
constexpr std::array<std::array<SetBonus, 4>, Data_Manager_Cntr::SetCount> kSets{{
    /* 01 */ {{{S::Physics_Damage, 5}, {S::Critical_Percent, 5}, {S::Blood_Percent, 8}, {S::Critical_Damage, 20}}},
    /* 02 */ {{{S::Boss_Add_Damage, 5}, {S::Bleeding_Damage, 10}, {S::Max_Behavior, 1}, {S::Max_Behavior, 1}}},
    /* 03 */ {{{S::Max_HP, 5}, {S::Physics_Defence, 10}, {S::Start_Behavior, 1}, {S::Bleeding_Percent, 10}}},
    /* 04 */ {{{S::Avoid_Percent, 3}, {S::HP_Regen, 10}, {S::Stun_Reg, 8}, {S::Blood_Percent, 10}}},
    /* 05 */ {{{S::STR, 5}, {S::DEX, 10}, {S::CON, 15}, {S::STR, 20}}},
    /* 06 */ {{{S::Critical_Damage, 5}, {S::DEX, 10}, {S::STR, 15}, {S::CON, 20}}},
    /* 07 */ {{{S::Physics_Damage, 5}, {S::Boss_Add_Damage, 10}, {S::Max_HP, 15}, {S::Physics_Damage, 20}}},
    /* 08 */ {{{S::Avoid_Percent, 5}, {S::STR, 15}, {S::STR, 20}, {S::STR, 25}}},
    /* 09 */ {{{S::Critical_Percent, 5}, {S::Bleeding_Damage, 15}, {S::Physics_Defence, 20}, {S::Bleeding_Damage, 25}}},
    /* 10 */ {{{S::HP_Regen, 10}, {S::Physics_Defence, 15}, {S::CON, 20}, {S::STR, 25}}},
    /* 11 */ {{{S::Blood_Percent, 8}, {S::Critical_Damage, 15}, {S::Max_Behavior, 2}, {S::Critical_Damage, 25}}},
    /* 12 */ {{{S::Physics_Damage, 10}, {S::Boss_Add_Damage, 15}, {S::STR, 20}, {S::DEX, 25}}},
    /* 13 */ {{{S::Start_Behavior, 1}, {S::Stun_Reg, 8}, {S::CON, 20}, {S::DEX, 25}}},
    /* 14 */ {{{S::STR, 15}, {S::STR, 20}, {S::Avoid_Percent, 13}, {S::Start_Behavior, 2}}},
    /* 15 */ {{{S::DEX, 20}, {S::Boss_Add_Damage, 25}, {S::Critical_Percent, 15}, {S::Blood_Percent, 18}}},
    /* 16 */ {{{S::Max_HP, 20}, {S::CON, 20}, {S::STR, 25}, {S::DEX, 30}}},
    /* 17 */ {{{S::Physics_Defence, 20}, {S::Max_HP, 25}, {S::CON, 30}, {S::Physics_Defence, 35}}},
    /* 18 */ {{{S::Critical_Damage, 20}, {S::Critical_Percent, 13}, {S::STR, 30}, {S::DEX, 35}}},
    /* 19 */ {{{S::STR, 20}, {S::Blood_Damage, 25}, {S::Bleeding_Percent, 15}, {S::Critical_Damage, 35}}},
    /* 20 */ {{{S::Blood_Percent, 10}, {S::DEX, 25}, {S::Bleeding_Percent, 15}, {S::Critical_Damage, 35}}},
    /* 21 */ {{{S::Max_Behavior, 2}, {S::CON, 25}, {S::Start_Behavior, 3}, {S::Critical_Damage, 35}}},
    /* 22 */ {{{S::Blood_Percent, 13}, {S::Physics_Damage, 25}, {S::Physics_Damage, 30}, {S::Physics_Damage, 35}}},
    /* 23 */ {{{S::HP_Regen, 25}, {S::Blood_Damage, 30}, {S::Bleeding_Percent, 18}, {S::Critical_Damage, 40}}},
    /* 24 */ {{{S::Blood_Percent, 13}, {S::Avoid_Percent, 15}, {S::Max_HP, 35}, {S::Max_HP, 40}}},
    /* 25 */ {{{S::Critical_Percent, 13}, {S::STR, 30}, {S::Boss_Add_Damage, 35}, {S::Max_HP, 40}}},
    /* 26 */ {{{S::STR, 25}, {S::Start_Behavior, 3}, {S::STR, 35}, {S::CON, 40}}},
    /* 27 */ {{{S::Avoid_Percent, 13}, {S::DEX, 30}, {S::Boss_Add_Damage, 35}, {S::Boss_Add_Damage, 40}}},
    /* 28 */ {{{S::Max_Behavior, 3}, {S::Physics_Damage, 30}, {S::Physics_Defence, 35}, {S::Max_HP, 40}}},
    /* 29 */ {{{S::Max_HP, 30}, {S::Physics_Defence, 35}, {S::Blood_Percent, 20}, {S::Physics_Damage, 45}}},
    /* 30 */ {{{S::Physics_Damage, 30}, {S::HP_Regen, 35}, {S::Blood_Percent, 20}, {S::Critical_Damage, 45}}},
    /* 31 */ {{{S::STR, 30}, {S::Avoid_Percent, 18}, {S::Max_HP, 40}, {S::Critical_Damage, 45}}},
    /* 32 */ {{{S::Critical_Percent, 15}, {S::CON, 35}, {S::DEX, 40}, {S::STR, 45}}},
    /* 33 */ {{{S::Critical_Damage, 30}, {S::Bleeding_Damage, 35}, {S::Bleeding_Percent, 20}, {S::Physics_Damage, 45}}},
    /* 34 */ {{{S::Physics_Damage, 30}, {S::STR, 35}, {S::Boss_Add_Damage, 40}, {S::Physics_Damage, 45}}},
    /* 35 */ {{{S::Bleeding_Damage, 35}, {S::Physics_Defence, 40}, {S::Max_HP, 45}, {S::Physics_Damage, 50}}},
    /* 36 */ {{{S::Blood_Percent, 18}, {S::Blood_Damage, 40}, {S::Physics_Damage, 45}, {S::Bleeding_Percent, 25}}},
    /* 37 */ {{{S::CON, 35}, {S::Max_HP, 40}, {S::Critical_Damage, 45}, {S::STR, 50}}},
    /* 38 */ {{{S::Boss_Add_Damage, 35}, {S::Avoid_Percent, 20}, {S::STR, 45}, {S::HP_Regen, 50}}},
    /* 39 */ {{{S::Blood_Damage, 35}, {S::Bleeding_Percent, 20}, {S::Critical_Percent, 23}, {S::Physics_Damage, 50}}},
    /* 40 */ {{{S::Start_Behavior, 3}, {S::Avoid_Percent, 20}, {S::STR, 45}, {S::Max_HP, 50}}},
    /* 41 */ {{{S::Max_HP, 35}, {S::Start_Behavior, 3}, {S::Max_Behavior, 3}, {S::Physics_Damage, 50}}},
    /* 42 */ {{{S::Physics_Defence, 35}, {S::Physics_Defence, 40}, {S::Physics_Damage, 45}, {S::CON, 50}}},
    /* 43 */ {{{S::HP_Regen, 35}, {S::Max_HP, 40}, {S::Boss_Add_Damage, 45}, {S::STR, 50}}},
    /* 44 */ {{{S::Physics_Damage, 50}, {S::Start_Behavior, 3}, none, none}},
    /* 45 */ {{{S::Physics_Damage, 50}, {S::Critical_Damage, 45}, none, none}},
    /* 46 */ {{{S::Max_HP, 50}, {S::Max_HP, 50}, none, none}},
}};

}  // namespace

namespace SetItemEffect {

SetBonus Bonus(int setNo, int pieces) {
    if (setNo < 1 || setNo > Data_Manager_Cntr::SetCount) return none;
    if (pieces < kFirstPieceCount || pieces > kLastPieceCount) return none;
    return kSets[static_cast<size_t>(setNo - 1)][static_cast<size_t>(pieces - kFirstPieceCount)];
}

bool IsPoint(SetStat stat) { return stat == S::STR || stat == S::DEX || stat == S::CON; }

bool IsPercent(SetStat stat) { return stat >= S::STR && stat <= S::Bleeding_Damage; }

// Both operands are exact, and IEEE division rounds once: the result is the float nearest to
// the percentage, the same as writing the constant 0.15f.
float Factor(int32_t percent) { return static_cast<float>(percent) / 100.0f; }

std::string_view Name(SetStat stat) {
    switch (stat) {
        case S::None: return "";
        case S::STR: return "STR";
        case S::DEX: return "DEX";
        case S::CON: return "CON";
        case S::Physics_Damage: return "Physics_Damage";
        case S::Max_HP: return "Max_HP";
        case S::Physics_Defence: return "Physics_Defence";
        case S::HP_Regen: return "HP_Regen";
        case S::Blood_Damage: return "Blood_Damage";
        case S::Bleeding_Damage: return "Bleeding_Damage";
        case S::Critical_Percent: return "Critical_Percent";
        case S::Critical_Damage: return "Critical_Damage";
        case S::Boss_Add_Damage: return "Boss_Add_Damage";
        case S::Avoid_Percent: return "Avoid_Percent";
        case S::Blood_Percent: return "Blood_Percent";
        case S::Bleeding_Percent: return "Bleeding_Percent";
        case S::Stun_Reg: return "Stun_Reg";
        case S::Max_Behavior: return "Max_Behavior";
        case S::Start_Behavior: return "Start_Behavior";
    }
    return "";
}

int SetNumber(std::string_view twoDigits) {
    if (twoDigits.size() != 2) return 0;
    const char a = twoDigits[0], b = twoDigits[1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    const int n = (a - '0') * 10 + (b - '0');
    return n >= 1 && n <= Data_Manager_Cntr::SetCount ? n : 0;
}

}  // namespace SetItemEffect
