#pragma once
// The bonuses of the 46 item sets: one cell per set and piece count 2 .. 5, each raising one
// stat either by a percentage of its current value (rounded up to a whole number) or by a flat
// amount. Which of the two follows from the stat alone. The bonuses add up: a princess wearing
// four pieces of a set gets the cells of 2, 3 and 4 pieces.
//
// Point bonuses (STR, DEX, CON) are applied before the base formulas, so they raise everything
// derived from those points; the others after the base formulas, the skins and the behaviour
// bonus, before the caps (Princess::getAllStat_Item).
#include <cstdint>
#include <string_view>

enum class SetStat : uint8_t {
    None,
    // raised by a percentage
    STR,
    DEX,
    CON,
    Physics_Damage,
    Max_HP,
    Physics_Defence,
    HP_Regen,
    Blood_Damage,
    Bleeding_Damage,
    // raised by a flat amount
    Critical_Percent,
    Critical_Damage,
    Boss_Add_Damage,
    Avoid_Percent,
    Blood_Percent,
    Bleeding_Percent,
    Stun_Reg,
    Max_Behavior,
    Start_Behavior,
};

// One cell: `amount` is the percentage (5 .. 50) for a percentage stat, the flat amount otherwise.
struct SetBonus {
    SetStat stat = SetStat::None;
    int32_t amount = 0;
};

namespace SetItemEffect {

inline constexpr int kFirstPieceCount = 2;
inline constexpr int kLastPieceCount = 5;

// The cell of set 1 .. 46 at exactly `pieces` pieces (2 .. 5); an empty cell (stat None) for
// anything else and for the counts a set has no bonus at.
SetBonus Bonus(int setNo, int pieces);

// STR, DEX or CON.
bool IsPoint(SetStat stat);
// Raised by a percentage of the current value (the points and six derived stats).
bool IsPercent(SetStat stat);
// The percentage as the single-precision factor: 15 gives 0.15f.
float Factor(int32_t percent);
// The stat's name as the game writes it ("Physics_Damage"); "" for None.
std::string_view Name(SetStat stat);

// The set number of a two-digit text "01" .. "46"; 0 for any other text ("1", "47", "5a").
int SetNumber(std::string_view twoDigits);

}  // namespace SetItemEffect
