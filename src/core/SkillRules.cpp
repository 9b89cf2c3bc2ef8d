// Common's skill rules: what each action of each princess type costs in behaviour points and in
// skill books, and its description with the numbers of a level.
#include <array>
#include <string_view>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "platform/Text.h"

namespace {

using Row5 = std::array<int32_t, 5>;

// Rows A .. L, columns actions 0 .. 4.
constexpr std::array<Row5, 12> kBehaviorCost{{
    {1, 1, 2, 3, 2},  // A
    {1, 1, 3, 2, 4},  // B
    {1, 1, 2, 2, 3},  // C
    {1, 2, 2, 4, 3},  // D
    {1, 1, 3, 2, 4},  // E
    {1, 2, 2, 3, 4},  // F
    {1, 0, 2, 3, 5},  // G: the guard is free
    {1, 2, 2, 3, 2},  // H
    {3, 3, 3, 3, 3},  // I
    {1, 1, 3, 2, 3},  // J
    {2, 3, 2, 3, 3},  // K
    {1, 0, 2, 3, 2},  // L: the guard is free
}};

constexpr std::array<Row5, 12> kBookCost{{
    {3, 3, 4, 5, 4},  // A
    {3, 3, 5, 4, 6},  // B
    {3, 3, 4, 4, 5},  // C
    {3, 4, 4, 6, 5},  // D
    {3, 3, 5, 4, 7},  // E
    {3, 3, 4, 5, 7},  // F
    {3, 3, 4, 5, 8},  // G
    {3, 3, 4, 5, 4},  // H
    {6, 4, 6, 4, 5},  // I
    {3, 4, 7, 5, 5},  // J
    {4, 7, 4, 5, 4},  // K
    {3, 3, 7, 7, 5},  // L
}};

// The factor the action buttons fill with: the reciprocal of the cost, 3 kept as 0.33.
float gaugeFactor(int32_t cost) {
    switch (cost) {
        case 1: return 1.0f;
        case 2: return 0.5f;
        case 3: return 0.33f;
        case 4: return 0.25f;
        case 5: return 0.2f;
        default: return 0.0f;
    }
}

// The index of a princess type and the action, when both are in the tables.
bool tableCell(const std::string& type, int32_t action, size_t& row, size_t& column) {
    const int i = Data_Manager_Cntr::PrincessIndex(type);
    if (i < 0 || action < 0 || action > 4) return false;
    row = static_cast<size_t>(i);
    column = static_cast<size_t>(action);
    return true;
}

// ---- Descriptions -----------------------------------------------------------------------------

// How a number of a description follows from the level n (D = 5, the damage gained per level
// in percent):
//   Real:    D x n x mul + add, single precision, left to right (mul 1 is written D x n + add)
//   RealN:   n x mul + add, single precision
//   Int:     imul x n + iadd, whole numbers
enum class NumKind : uint8_t { None, Real, RealN, Int };

struct Num {
    NumKind kind = NumKind::None;
    float mul = 0, add = 0;
    int32_t imul = 0, iadd = 0;
};

constexpr Num real(float mul, float add) { return {NumKind::Real, mul, add, 0, 0}; }
constexpr Num realN(float mul, float add) { return {NumKind::RealN, mul, add, 0, 0}; }
constexpr Num integer(int32_t imul, int32_t iadd) { return {NumKind::Int, 0, 0, imul, iadd}; }

// The arrangement of word pieces [k] and numbers V and W (quoted parts are literal):
enum class Layout : uint8_t {
    P1_V_P2,                  // [1] V "% " [2]
    P1_V_SpacePct_P2,         // [1] V " % " [2]
    P1P2_V_P3,                // [1] [2] " " V "% " [3]
    P1_V_P2_W_P3,             // [1] V "% " [2] " " W "% " [3]
    P1P2_V_W_P3,              // [1] [2] " " V "%," W "% " [3]
    P1P2_V_P3_V_P4,           // [1] [2] " " V "% " [3] " " V "% " [4]
    P1P2_V_SpacePct_P3_V_P4,  // [1] [2] " " V " % " [3] " " V "% " [4]
    P1_SpaceV_P2,             // [1] " " V "% " [2]
    P1_SpaceV_NoPct_P2,       // [1] " " V [2]
    P1_Only,                  // [1]
    P1_SpaceV_Space_P2,       // [1] " " V " " [2]
};

struct DescRow {
    Layout layout;
    Num v{}, w{};
};

constexpr Num none{};

// Rows A 0 .. L 4.
constexpr std::array<std::array<DescRow, 5>, 12> kDesc{{
    // A
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1P2_V_P3, integer(1, 20)},
      {Layout::P1P2_V_P3, real(1, 120)},
      {Layout::P1_V_P2_W_P3, real(1, 100), integer(1, 50)},
      {Layout::P1P2_V_P3, integer(1, 20)}}},
    // B
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1P2_V_P3, integer(1, 50)},
      {Layout::P1P2_V_P3, real(3, 150)},
      {Layout::P1P2_V_P3, integer(1, 20)},
      {Layout::P1P2_V_W_P3, real(5, 400), real(5, 200)}}},
    // C
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1P2_V_P3, integer(1, 20)},
      {Layout::P1P2_V_P3, integer(1, 30)},
      {Layout::P1_V_P2, real(3, 240)},
      {Layout::P1P2_V_P3_V_P4, real(1, 100)}}},
    // D
    {{{Layout::P1_V_SpacePct_P2, real(1, 100)},
      {Layout::P1P2_V_P3, integer(1, 20)},
      {Layout::P1P2_V_P3, real(1, 100)},
      {Layout::P1P2_V_P3, integer(1, 20)},
      {Layout::P1_V_P2, real(5, 500)}}},
    // E
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1_SpaceV_P2, integer(-1, 40)},
      {Layout::P1P2_V_P3, real(1, 150)},
      {Layout::P1P2_V_P3, integer(1, 50)},
      {Layout::P1P2_V_P3, real(5, 300)}}},
    // F
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1_V_P2, real(1, 200)},
      {Layout::P1P2_V_P3, integer(1, 30)},
      {Layout::P1P2_V_SpacePct_P3_V_P4, integer(1, 20)},
      {Layout::P1P2_V_W_P3, real(5, 250), real(5, 500)}}},
    // G (row 2 is D x n + D x n + 120, exactly D x n x 2 + 120 in binary floating point)
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1P2_V_P3, integer(1, 30)},
      {Layout::P1P2_V_P3, real(2, 120)},
      {Layout::P1_SpaceV_NoPct_P2, integer(1, 2)},
      {Layout::P1P2_V_P3, real(7, 420)}}},
    // H
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1_V_P2, real(1, 200)},
      {Layout::P1_V_P2, real(5, 100)},
      {Layout::P1P2_V_P3, real(5, 150)},
      {Layout::P1P2_V_P3, integer(1, 30)}}},
    // I
    {{{Layout::P1_SpaceV_P2, integer(2, 10)},
      {Layout::P1_SpaceV_P2, realN(0.5f, 5)},
      {Layout::P1_SpaceV_P2, integer(1, 10)},
      {Layout::P1_SpaceV_P2, integer(1, 10)},
      {Layout::P1P2_V_P3, realN(0.5f, 5)}}},
    // J
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1_Only, none},
      {Layout::P1P2_V_P3, real(10, 100)},
      {Layout::P1_SpaceV_Space_P2, integer(2, 10)},
      {Layout::P1_SpaceV_P2, realN(0.1f, 3)}}},
    // K
    {{{Layout::P1_V_P2, real(4, 80)},
      {Layout::P1P2_V_P3, real(12, 240)},
      {Layout::P1P2_V_P3, real(1, 100)},
      {Layout::P1_SpaceV_Space_P2, integer(1, 1)},
      {Layout::P1P2_V_P3, realN(0.5f, 5)}}},
    // L
    {{{Layout::P1_V_P2, real(1, 100)},
      {Layout::P1P2_V_P3, integer(1, 30)},
      {Layout::P1_V_P2, real(10, 100)},
      {Layout::P1P2_V_P3, real(10, 100)},
      {Layout::P1P2_V_P3, integer(1, 50)}}},
}};

std::string numberText(const Num& num, int32_t n) {
    // D: the damage gained per level, in percent (5 with the build constant 0.05).
    const float d = Data_Manager_Cntr::DamageUpBySkillLevel * 100.0f;
    switch (num.kind) {
        case NumKind::Real: {
            // A factor of 1 is exact, so D x n x 1 + add is D x n + add.
            return eng::formatGeneral(d * static_cast<float>(n) * num.mul + num.add);
        }
        case NumKind::RealN: return eng::formatGeneral(static_cast<float>(n) * num.mul + num.add);
        case NumKind::Int: return std::to_string(i32::add(i32::mul(num.imul, n), num.iadd));
        case NumKind::None: break;
    }
    return "";
}

}  // namespace

float Common::getSkillBehaviorCount(const std::string& PrincessType, int32_t SkillType, const std::string& Type) {
    size_t row, column;
    if (!tableCell(PrincessType, SkillType, row, column)) return 0;
    const int32_t cost = kBehaviorCost[row][column];
    return Type == "int" ? static_cast<float>(cost) : gaugeFactor(cost);
}

int32_t Common::getSkillBookCount(const std::string& PrincessType, int32_t SkillNo) {
    size_t row, column;
    if (!tableCell(PrincessType, SkillNo, row, column)) return 100;
    return kBookCost[row][column];
}

std::string Common::getSkillDesc(const std::string& PrincessType, int32_t SkillNo, int32_t PlusSkillLevel) {
    Lang_Manager_Cntr& lc = wordManager();

    // The effective level: what the stat computation leaves in a fresh object of that type.
    Princess p;
    p.Type = PrincessType;
    p.getAllStat(PrincessType);

    size_t row, column;
    if (!tableCell(PrincessType, SkillNo, row, column)) return "";
    const int32_t n = i32::add(*p.skillLevel(SkillNo), PlusSkillLevel);

    const std::string prefix = "SKILL_DESC_" + PrincessType + "_" + std::to_string(SkillNo) + "_";
    auto piece = [&](int k) { return lc.GetText(prefix + std::to_string(k)); };
    const DescRow& r = kDesc[row][column];
    const std::string v = numberText(r.v, n), w = numberText(r.w, n);

    switch (r.layout) {
        case Layout::P1_V_P2: return piece(1) + v + "% " + piece(2);
        case Layout::P1_V_SpacePct_P2: return piece(1) + v + " % " + piece(2);
        case Layout::P1P2_V_P3: return piece(1) + piece(2) + " " + v + "% " + piece(3);
        case Layout::P1_V_P2_W_P3: return piece(1) + v + "% " + piece(2) + " " + w + "% " + piece(3);
        case Layout::P1P2_V_W_P3: return piece(1) + piece(2) + " " + v + "%," + w + "% " + piece(3);
        case Layout::P1P2_V_P3_V_P4: return piece(1) + piece(2) + " " + v + "% " + piece(3) + " " + v + "% " + piece(4);
        case Layout::P1P2_V_SpacePct_P3_V_P4:
            return piece(1) + piece(2) + " " + v + " % " + piece(3) + " " + v + "% " + piece(4);
        case Layout::P1_SpaceV_P2: return piece(1) + " " + v + "% " + piece(2);
        case Layout::P1_SpaceV_NoPct_P2: return piece(1) + " " + v + piece(2);
        case Layout::P1_Only: return piece(1);
        case Layout::P1_SpaceV_Space_P2: return piece(1) + " " + v + " " + piece(2);
    }
    return "";
}
