/*
 * Defines the two constant mark tables, one for princesses and one for enemies, and the look-ups
 * by name. A slot number from the enum picks a row, and the row gives the mark's decay, stat and
 * strength. A separate order list tells `MarkTable::sum` which slots to visit, so a row's place
 * and its turn in the sum can differ. Everything is built at compile time and does not change
 * afterwards; fighters get it by reference and supply their own images and levels.
 */
#include "fighter/StatusMarks.h"

namespace fighter {

// The match is exact and case-sensitive. An unknown text becomes None, for which `MarkTable::sum`
// returns 0 at once.
Share shareOf(std::string_view buffType) {
    if (buffType == "ATK") return Share::ATK;
    if (buffType == "DEF") return Share::DEF;
    if (buffType == "STRegen") return Share::STRegen;
    if (buffType == "Critical") return Share::Critical;
    return Share::None;
}

// Takes the bare mark name, without "_Mark". The same name can sit in different slots: "Stun" is 8
// for a princess and 10 for an enemy. Test for -1 before indexing, since `operator[]` casts the
// slot to an unsigned type without a range check.
int MarkTable::slotOf(std::string_view name) const {
    for (int slot = 0; slot < size(); ++slot)
        if (name == (*this)[slot].name) return slot;
    return -1;
}

namespace {

// The slot enums name the rows: a row moved without its enum entry would silently swap two marks.
template <size_t N, class Slot>
constexpr bool named(const std::array<MarkRow, N>& rows, Slot slot, std::string_view name) {
    // The string_view makes this compare characters rather than pointers, and lets it run inside a
    // static_assert.
    return name == rows[static_cast<size_t>(slot)].name;
}

// clang-format off
constexpr std::array<MarkRow, princess_marks::kCount> kPrincessRows{{
    {"PhygicsDamageUp",  0.0033f, true,  Share::ATK,      0.2f, 1},
    {"ATKUp",            0.0033f, true,  Share::ATK,      0.2f, 1},
    {"ATKUp2",           0.0033f, true,  Share::ATK,      0.2f, 1},
    {"ATKUp3",           0.0033f, true,  Share::ATK,      0.2f, 1},
    {"PhygicsDefenceUp", 0.0033f, true,  Share::DEF,      0.5f, 1},
    {"DEFUp",            0.0033f, true,  Share::DEF,      0.5f, 1},
    {"Invincible",       0.016f,  true,  Share::None,     0,    0},
    {"StaminaRegenUp",   0.0033f, true,  Share::STRegen,  0.2f, 1},
    {"Stun",             0.02f,   false, Share::None,     0,    0},
    {"Bleeding",         0.01f,   false, Share::None,     0,    0},
    {"Poison",           0.02f,   false, Share::None,     0,    0},
    {"STRegenDown",      0.0033f, false, Share::STRegen,  0.3f, -1},
    {"DEFDown",          0.0033f, false, Share::DEF,      0.5f, -1},
    {"DEFDown2",         0.0033f, false, Share::DEF,      0.5f, -1},
    {"Concentration",    0.0033f, false, Share::None,     0,    0},
    {"Concentration2",   0.0033f, false, Share::None,     0,    0},
    {"ATKDown",          0.0033f, false, Share::ATK,      0.2f, -1},
    {"CriticalUp",       0.0033f, true,  Share::Critical, 20,   1},
    {"CriticalUp2",      0.0033f, true,  Share::Critical, 30,   1},
    {"StaminaRegenUp2",  0.0033f, true,  Share::STRegen,  0.2f, 1},
}};
// A princess's shares are summed rises first, then falls, kind by kind.
constexpr int kPrincessSumOrder[] = {
    princess_marks::kPhygicsDamageUp, princess_marks::kATKUp, princess_marks::kATKUp2, princess_marks::kATKUp3,
    princess_marks::kATKDown, princess_marks::kCriticalUp, princess_marks::kCriticalUp2,
    princess_marks::kPhygicsDefenceUp, princess_marks::kDEFUp, princess_marks::kDEFDown, princess_marks::kDEFDown2,
    princess_marks::kStaminaRegenUp, princess_marks::kStaminaRegenUp2, princess_marks::kSTRegenDown};

// Rows must follow the enum in enemy_marks, which places the Critical rows earlier than the
// princess table does. At level 5, ATKUp gives 0.3 + 0.05 = 0.35 and CriticalUp gives 30 + 5 = 35.
// A full Invincible loses 0.016 a tick and lasts about 63 ticks.
constexpr std::array<MarkRow, enemy_marks::kCount> kEnemyRows{{
    {"PhygicsDamageUp",  0.0033f, true,  Share::ATK,      0.3f, 1},
    {"ATKUp",            0.0033f, true,  Share::ATK,      0.3f, 1},
    {"ATKUp2",           0.0033f, true,  Share::ATK,      0.3f, 1},
    {"ATKUp3",           0.0033f, true,  Share::ATK,      0.3f, 1},
    {"CriticalUp",       0.0033f, true,  Share::Critical, 30,   1},
    {"CriticalUp2",      0.0033f, true,  Share::Critical, 30,   1},
    {"PhygicsDefenceUp", 0.0033f, true,  Share::DEF,      0.5f, 1},
    {"DEFUp",            0.0033f, true,  Share::DEF,      0.5f, 1},
    {"Invincible",       0.016f,  true,  Share::None,     0,    0},
    {"StaminaRegenUp",   0.0033f, true,  Share::STRegen,  0.3f, 1},
    {"Stun",             0.02f,   false, Share::None,     0,    0},
    {"Bleeding",         0.01f,   false, Share::None,     0,    0},
    {"Poison",           0.02f,   false, Share::None,     0,    0},
    {"STRegenDown",      0.0033f, false, Share::STRegen,  0.3f, -1},
    {"DEFDown",          0.0033f, false, Share::DEF,      0.5f, -1},
    {"DEFDown2",         0.0033f, false, Share::DEF,      0.5f, -1},
    {"Concentration",    0.0033f, false, Share::None,     0,    0},
    {"Concentration2",   0.0033f, false, Share::None,     0,    0},
    {"ATKDown",          0.0033f, false, Share::ATK,      0.3f, -1},
}};
// clang-format on
// An enemy's shares are summed in slot order.
constexpr std::array<int, enemy_marks::kCount> kEnemySumOrder = [] {
    std::array<int, enemy_marks::kCount> order{};
    // Slots whose share is None are listed too; they add nothing, because `sum` skips rows of
    // another kind. For ATK it adds slots 0 to 3 and then subtracts slot 18: ATKUp at level 1 with
    // ATKDown at level 4 gives 0.31 - 0.34 = -0.03.
    for (int i = 0; i < enemy_marks::kCount; ++i) order[static_cast<size_t>(i)] = i;
    return order;
}();

// StaminaRegenUp2 is the last row, so a forgotten row shows up here: the later rows move up, the
// last entry is left empty and the build stops. Only the names listed are compared; the order of
// the other rows has to be checked against the enum by hand.
static_assert(named(kPrincessRows, princess_marks::kStun, "Stun") &&
              named(kPrincessRows, princess_marks::kATKDown, "ATKDown") &&
              named(kPrincessRows, princess_marks::kStaminaRegenUp2, "StaminaRegenUp2") &&
              named(kPrincessRows, princess_marks::kConcentration, "Concentration"));
// ATKDown plays the same part as the last enemy row, and CriticalUp marks the first slot where the
// two tables differ.
static_assert(named(kEnemyRows, enemy_marks::kCriticalUp, "CriticalUp") &&
              named(kEnemyRows, enemy_marks::kStun, "Stun") && named(kEnemyRows, enemy_marks::kDEFDown, "DEFDown") &&
              named(kEnemyRows, enemy_marks::kATKDown, "ATKDown"));

// The table only views the two arrays, which live as long as the program. A new princess row with
// a share must also be entered in kPrincessSumOrder, or the sum never visits it; the enemy order
// grows with kCount by itself.
constexpr MarkTable kPrincessTable{kPrincessRows, kPrincessSumOrder};
constexpr MarkTable kEnemyTable{kEnemyRows, kEnemySumOrder};

}  // namespace

// The table is a compile-time constant, so it is ready even for code that runs during static
// initialisation.
const MarkTable& princess_marks::table() { return kPrincessTable; }
const MarkTable& enemy_marks::table() { return kEnemyTable; }

}  // namespace fighter
