/*
 * Holds the set bonuses as one constant table and answers questions about its cells, keeping no
 * state between calls. A set's two-digit text becomes a number through SetNumber, and Bonus turns
 * that number and a piece count into a cell. IsPoint then tells whether the cell belongs before or
 * after the base formulas, IsPercent whether its amount is a percentage or flat, and Factor and
 * Name give the multiplier and the text of the stat. Text or counts out of range end in an empty
 * cell or 0 rather than an error, so the steps can be chained without checks between them.
 */
#include "core/SetItemEffect.h"

#include <array>

#include "core/Data_Manager_Cntr.h"

namespace {

// The empty cell, with stat None and amount 0 from the defaults of SetBonus. It fills the four-
// and five-piece columns of sets 44 to 46 and is also what Bonus returns for arguments out of
// range, so a caller has one case of "no bonus" to handle.
constexpr SetBonus none{};

// Row n-1 holds set n; columns are 2, 3, 4 and 5 pieces.
constexpr std::array<std::array<SetBonus, 4>, Data_Manager_Cntr::SetCount> kSets{{
    /* 01 */ {{{SetStat::Physics_Damage, 5},
               {SetStat::Critical_Percent, 5},
               {SetStat::Blood_Percent, 8},
               {SetStat::Critical_Damage, 20}}},
    /* 02 */
    {{{SetStat::Boss_Add_Damage, 5},
      {SetStat::Bleeding_Damage, 10},
      {SetStat::Max_Behavior, 1},
      {SetStat::Max_Behavior, 1}}},
    /* 03 */
    {{{SetStat::Max_HP, 5},
      {SetStat::Physics_Defence, 10},
      {SetStat::Start_Behavior, 1},
      {SetStat::Bleeding_Percent, 10}}},
    /* 04 */
    {{{SetStat::Avoid_Percent, 3}, {SetStat::HP_Regen, 10}, {SetStat::Stun_Reg, 8}, {SetStat::Blood_Percent, 10}}},
    /* 05 */ {{{SetStat::STR, 5}, {SetStat::DEX, 10}, {SetStat::CON, 15}, {SetStat::STR, 20}}},
    /* 06 */ {{{SetStat::Critical_Damage, 5}, {SetStat::DEX, 10}, {SetStat::STR, 15}, {SetStat::CON, 20}}},
    /* 07 */
    {{{SetStat::Physics_Damage, 5},
      {SetStat::Boss_Add_Damage, 10},
      {SetStat::Max_HP, 15},
      {SetStat::Physics_Damage, 20}}},
    /* 08 */ {{{SetStat::Avoid_Percent, 5}, {SetStat::STR, 15}, {SetStat::STR, 20}, {SetStat::STR, 25}}},
    /* 09 */
    {{{SetStat::Critical_Percent, 5},
      {SetStat::Bleeding_Damage, 15},
      {SetStat::Physics_Defence, 20},
      {SetStat::Bleeding_Damage, 25}}},
    /* 10 */ {{{SetStat::HP_Regen, 10}, {SetStat::Physics_Defence, 15}, {SetStat::CON, 20}, {SetStat::STR, 25}}},
    /* 11 */
    {{{SetStat::Blood_Percent, 8},
      {SetStat::Critical_Damage, 15},
      {SetStat::Max_Behavior, 2},
      {SetStat::Critical_Damage, 25}}},
    /* 12 */ {{{SetStat::Physics_Damage, 10}, {SetStat::Boss_Add_Damage, 15}, {SetStat::STR, 20}, {SetStat::DEX, 25}}},
    /* 13 */ {{{SetStat::Start_Behavior, 1}, {SetStat::Stun_Reg, 8}, {SetStat::CON, 20}, {SetStat::DEX, 25}}},
    /* 14 */ {{{SetStat::STR, 15}, {SetStat::STR, 20}, {SetStat::Avoid_Percent, 13}, {SetStat::Start_Behavior, 2}}},
    /* 15 */
    {{{SetStat::DEX, 20},
      {SetStat::Boss_Add_Damage, 25},
      {SetStat::Critical_Percent, 15},
      {SetStat::Blood_Percent, 18}}},
    /* 16 */ {{{SetStat::Max_HP, 20}, {SetStat::CON, 20}, {SetStat::STR, 25}, {SetStat::DEX, 30}}},
    /* 17 */
    {{{SetStat::Physics_Defence, 20}, {SetStat::Max_HP, 25}, {SetStat::CON, 30}, {SetStat::Physics_Defence, 35}}},
    /* 18 */
    {{{SetStat::Critical_Damage, 20}, {SetStat::Critical_Percent, 13}, {SetStat::STR, 30}, {SetStat::DEX, 35}}},
    /* 19 */
    {{{SetStat::STR, 20},
      {SetStat::Blood_Damage, 25},
      {SetStat::Bleeding_Percent, 15},
      {SetStat::Critical_Damage, 35}}},
    /* 20 */
    {{{SetStat::Blood_Percent, 10},
      {SetStat::DEX, 25},
      {SetStat::Bleeding_Percent, 15},
      {SetStat::Critical_Damage, 35}}},
    /* 21 */
    {{{SetStat::Max_Behavior, 2}, {SetStat::CON, 25}, {SetStat::Start_Behavior, 3}, {SetStat::Critical_Damage, 35}}},
    /* 22 */
    {{{SetStat::Blood_Percent, 13},
      {SetStat::Physics_Damage, 25},
      {SetStat::Physics_Damage, 30},
      {SetStat::Physics_Damage, 35}}},
    /* 23 */
    {{{SetStat::HP_Regen, 25},
      {SetStat::Blood_Damage, 30},
      {SetStat::Bleeding_Percent, 18},
      {SetStat::Critical_Damage, 40}}},
    /* 24 */
    {{{SetStat::Blood_Percent, 13}, {SetStat::Avoid_Percent, 15}, {SetStat::Max_HP, 35}, {SetStat::Max_HP, 40}}},
    /* 25 */
    {{{SetStat::Critical_Percent, 13}, {SetStat::STR, 30}, {SetStat::Boss_Add_Damage, 35}, {SetStat::Max_HP, 40}}},
    /* 26 */ {{{SetStat::STR, 25}, {SetStat::Start_Behavior, 3}, {SetStat::STR, 35}, {SetStat::CON, 40}}},
    /* 27 */
    {{{SetStat::Avoid_Percent, 13},
      {SetStat::DEX, 30},
      {SetStat::Boss_Add_Damage, 35},
      {SetStat::Boss_Add_Damage, 40}}},
    /* 28 */
    {{{SetStat::Max_Behavior, 3},
      {SetStat::Physics_Damage, 30},
      {SetStat::Physics_Defence, 35},
      {SetStat::Max_HP, 40}}},
    /* 29 */
    {{{SetStat::Max_HP, 30},
      {SetStat::Physics_Defence, 35},
      {SetStat::Blood_Percent, 20},
      {SetStat::Physics_Damage, 45}}},
    /* 30 */
    {{{SetStat::Physics_Damage, 30},
      {SetStat::HP_Regen, 35},
      {SetStat::Blood_Percent, 20},
      {SetStat::Critical_Damage, 45}}},
    /* 31 */
    {{{SetStat::STR, 30}, {SetStat::Avoid_Percent, 18}, {SetStat::Max_HP, 40}, {SetStat::Critical_Damage, 45}}},
    /* 32 */ {{{SetStat::Critical_Percent, 15}, {SetStat::CON, 35}, {SetStat::DEX, 40}, {SetStat::STR, 45}}},
    /* 33 */
    {{{SetStat::Critical_Damage, 30},
      {SetStat::Bleeding_Damage, 35},
      {SetStat::Bleeding_Percent, 20},
      {SetStat::Physics_Damage, 45}}},
    /* 34 */
    {{{SetStat::Physics_Damage, 30},
      {SetStat::STR, 35},
      {SetStat::Boss_Add_Damage, 40},
      {SetStat::Physics_Damage, 45}}},
    /* 35 */
    {{{SetStat::Bleeding_Damage, 35},
      {SetStat::Physics_Defence, 40},
      {SetStat::Max_HP, 45},
      {SetStat::Physics_Damage, 50}}},
    /* 36 */
    {{{SetStat::Blood_Percent, 18},
      {SetStat::Blood_Damage, 40},
      {SetStat::Physics_Damage, 45},
      {SetStat::Bleeding_Percent, 25}}},
    /* 37 */ {{{SetStat::CON, 35}, {SetStat::Max_HP, 40}, {SetStat::Critical_Damage, 45}, {SetStat::STR, 50}}},
    /* 38 */
    {{{SetStat::Boss_Add_Damage, 35}, {SetStat::Avoid_Percent, 20}, {SetStat::STR, 45}, {SetStat::HP_Regen, 50}}},
    /* 39 */
    {{{SetStat::Blood_Damage, 35},
      {SetStat::Bleeding_Percent, 20},
      {SetStat::Critical_Percent, 23},
      {SetStat::Physics_Damage, 50}}},
    /* 40 */ {{{SetStat::Start_Behavior, 3}, {SetStat::Avoid_Percent, 20}, {SetStat::STR, 45}, {SetStat::Max_HP, 50}}},
    /* 41 */
    {{{SetStat::Max_HP, 35}, {SetStat::Start_Behavior, 3}, {SetStat::Max_Behavior, 3}, {SetStat::Physics_Damage, 50}}},
    /* 42 */
    {{{SetStat::Physics_Defence, 35},
      {SetStat::Physics_Defence, 40},
      {SetStat::Physics_Damage, 45},
      {SetStat::CON, 50}}},
    /* 43 */ {{{SetStat::HP_Regen, 35}, {SetStat::Max_HP, 40}, {SetStat::Boss_Add_Damage, 45}, {SetStat::STR, 50}}},
    /* 44 */ {{{SetStat::Physics_Damage, 50}, {SetStat::Start_Behavior, 3}, none, none}},
    /* 45 */ {{{SetStat::Physics_Damage, 50}, {SetStat::Critical_Damage, 45}, none, none}},
    /* 46 */ {{{SetStat::Max_HP, 50}, {SetStat::Max_HP, 50}, none, none}},
}};

}  // namespace

namespace SetItemEffect {

// Gives the cell of one piece count only and does not add up the lower ones; a caller that wants
// the whole bonus of a worn set has to ask for every count from 2 up to the pieces worn. For set 5
// with four pieces that is three calls: Bonus(5, 2) gives STR 5, Bonus(5, 3) gives DEX 10 and
// Bonus(5, 4) gives CON 15.
SetBonus Bonus(int setNo, int pieces) {
    // This also catches the 0 that SetNumber returns for text it does not accept, which would
    // otherwise become row -1.
    if (setNo < 1 || setNo > Data_Manager_Cntr::SetCount) return none;
    if (pieces < kFirstPieceCount || pieces > kLastPieceCount) return none;
    // Rows start at set 1 and columns at two pieces, so both indexes are shifted: set 8 with 3
    // pieces reads kSets[7][1], STR 15. The casts to size_t rely on the two range checks above,
    // since a negative index would turn into a huge one.
    return kSets[static_cast<size_t>(setNo - 1)][static_cast<size_t>(pieces - kFirstPieceCount)];
}

// There is no INT in SetStat, so no set can raise it. None gives false as well, so a false result
// alone does not mean that the cell holds a derived stat to raise.
bool IsPoint(SetStat stat) { return stat == SetStat::STR || stat == SetStat::DEX || stat == SetStat::CON; }

// Tests a range of enumerators, so it depends on the order in SetStat: the percentage stats must
// stay together, with STR first and Bleeding_Damage last. A new percentage stat has to go between
// those two and a new flat one after them, or its amount will be read the wrong way. None lies
// before STR and gives false.
bool IsPercent(SetStat stat) { return stat >= SetStat::STR && stat <= SetStat::Bleeding_Damage; }

// Both operands are exact, and IEEE division rounds once: the result is the float nearest to
// the percentage, the same as writing the constant 0.15f.
float Factor(int32_t percent) { return static_cast<float>(percent) / 100.0f; }

// The texts are spelled exactly like the members of Princess, which looks its stats up by name in
// statPoint and derivedStat, so a changed spelling here would no longer match there. The views
// point at string literals and stay valid for the whole run. Without a default case, compilers can
// warn when a new SetStat has no name yet.
std::string_view Name(SetStat stat) {
    switch (stat) {
        case SetStat::None: return "";
        case SetStat::STR: return "STR";
        case SetStat::DEX: return "DEX";
        case SetStat::CON: return "CON";
        case SetStat::Physics_Damage: return "Physics_Damage";
        case SetStat::Max_HP: return "Max_HP";
        case SetStat::Physics_Defence: return "Physics_Defence";
        case SetStat::HP_Regen: return "HP_Regen";
        case SetStat::Blood_Damage: return "Blood_Damage";
        case SetStat::Bleeding_Damage: return "Bleeding_Damage";
        case SetStat::Critical_Percent: return "Critical_Percent";
        case SetStat::Critical_Damage: return "Critical_Damage";
        case SetStat::Boss_Add_Damage: return "Boss_Add_Damage";
        case SetStat::Avoid_Percent: return "Avoid_Percent";
        case SetStat::Blood_Percent: return "Blood_Percent";
        case SetStat::Bleeding_Percent: return "Bleeding_Percent";
        case SetStat::Stun_Reg: return "Stun_Reg";
        case SetStat::Max_Behavior: return "Max_Behavior";
        case SetStat::Start_Behavior: return "Start_Behavior";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number; it
    // then reads the same as None.
    return "";
}

// Accepts exactly two ASCII digits, so signs, spaces and single digits are turned away instead of
// being partly read. The length is tested first because the next line reads both characters. "07"
// gives 0 x 10 + 7 = 7.
int SetNumber(std::string_view twoDigits) {
    if (twoDigits.size() != 2) return 0;
    const char a = twoDigits[0], b = twoDigits[1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    const int n = (a - '0') * 10 + (b - '0');
    // Two digits can still name no set: "00" and "47" both give 0 here, the same answer as for
    // text that is not a number.
    return n >= 1 && n <= Data_Manager_Cntr::SetCount ? n : 0;
}

}  // namespace SetItemEffect
