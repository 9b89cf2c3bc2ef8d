// The 46 item sets: the table's shape, the two apply operations on their own, and the rounding of
// percentage bonuses.
#include <gtest/gtest.h>

#include <map>

#include "StatItemFixture.h"
#include "core/Common.h"
#include "core/SetItemEffect.h"

namespace coretest {
namespace {

// Checks the set bonus table and the two operations that apply it to a Princess. A set number and
// a piece count select one cell, which holds a stat and an amount; the stat alone decides whether
// the amount is a percentage or flat. ApplySetItemEffectBefore handles the bonuses on STR, DEX and
// CON, while ApplySetItemEffectAfter handles those on derived stats. Percentages use
// single-precision factors and the added amount is rounded up, so several expected values lie one
// above plain arithmetic.
TEST(SetItemEffectTableTest, HoldsEveryBonusOnceWithItsKind) {
    int total = 0, points = 0, str = 0, dex = 0, con = 0;
    for (int set = 1; set <= Data_Manager_Cntr::SetCount; ++set) {
        for (int k = 2; k <= 5; ++k) {
            const SetBonus b = SetItemEffect::Bonus(set, k);
            SCOPED_TRACE("set " + std::to_string(set) + " at " + std::to_string(k));
            // Sets 44 to 46 have bonuses for two and three pieces only; their cells for four and
            // five must be empty.
            if (set >= 44 && k >= 4) {
                EXPECT_EQ(b.stat, SetStat::None);
                continue;
            }
            ASSERT_NE(b.stat, SetStat::None);
            ++total;
            if (SetItemEffect::IsPoint(b.stat)) ++points;
            // Each comparison yields 0 or 1, so these sums count the cells per point stat. INT has
            // no counter because no set raises it: the three counts add up to all 44 point
            // bonuses.
            str += b.stat == SetStat::STR;
            dex += b.stat == SetStat::DEX;
            con += b.stat == SetStat::CON;
            // Percentages must be multiples of 5 from 5 to 50, the ten values whose factors are
            // checked further down.
            if (SetItemEffect::IsPercent(b.stat)) {
                EXPECT_EQ(b.amount % 5, 0);
                EXPECT_GE(b.amount, 5);
                EXPECT_LE(b.amount, 50);
            } else {
                EXPECT_GE(b.amount, 1);
                EXPECT_LE(b.amount, 45);
            }
        }
    }
    // Sets 1 to 43 have four cells each and the last three have two: 43 x 4 + 3 x 2 = 178.
    EXPECT_EQ(total, 178);
    EXPECT_EQ(points, 44);
    EXPECT_EQ(str, 23);
    EXPECT_EQ(dex, 10);
    EXPECT_EQ(con, 11);
    EXPECT_EQ(total - points, 134);
}

TEST(SetItemEffectTableTest, KindsFollowFromTheStat) {
    // True marks a percentage of the current value, false an amount added as it is. The name is no
    // guide: Critical_Percent, Avoid_Percent and their like are flat.
    const std::map<SetStat, bool> percent = {{SetStat::STR, true},
                                             {SetStat::DEX, true},
                                             {SetStat::CON, true},
                                             {SetStat::Physics_Damage, true},
                                             {SetStat::Max_HP, true},
                                             {SetStat::Physics_Defence, true},
                                             {SetStat::HP_Regen, true},
                                             {SetStat::Blood_Damage, true},
                                             {SetStat::Bleeding_Damage, true},
                                             {SetStat::Critical_Percent, false},
                                             {SetStat::Critical_Damage, false},
                                             {SetStat::Boss_Add_Damage, false},
                                             {SetStat::Avoid_Percent, false},
                                             {SetStat::Blood_Percent, false},
                                             {SetStat::Bleeding_Percent, false},
                                             {SetStat::Stun_Reg, false},
                                             {SetStat::Max_Behavior, false},
                                             {SetStat::Start_Behavior, false}};
    for (const auto& [stat, isPercent] : percent) {
        SCOPED_TRACE(std::string(SetItemEffect::Name(stat)));
        EXPECT_EQ(SetItemEffect::IsPercent(stat), isPercent);
        // every stat name is one the princess object knows
        Princess p;
        EXPECT_TRUE(p.derivedStat(SetItemEffect::Name(stat)) || p.statPoint(SetItemEffect::Name(stat)));
    }
    // The factors are the single-precision constants.
    const float constants[] = {0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.50f};
    // Compared for exact equality because rounding up depends on the side of the true fraction on
    // which the factor lies. The entry for 15 is slightly above 0.15, and that alone turns 15 into
    // 16 on a value of 100.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(SetItemEffect::Factor(5 * (i + 1)), constants[i]);
}

TEST(SetItemEffectTableTest, SampleCellsAndNumbers) {
    struct Cell {
        int set, pieces;
        SetStat stat;
        int amount;
    };
    const Cell cells[] = {{1, 2, SetStat::Physics_Damage, 5},
                          {8, 5, SetStat::STR, 25},
                          {18, 5, SetStat::DEX, 35},
                          {21, 4, SetStat::Start_Behavior, 3},
                          {33, 3, SetStat::Bleeding_Damage, 35},
                          {39, 4, SetStat::Critical_Percent, 23},
                          {46, 3, SetStat::Max_HP, 50},
                          {45, 3, SetStat::Critical_Damage, 45}};
    for (const Cell& c : cells) {
        const SetBonus b = SetItemEffect::Bonus(c.set, c.pieces);
        EXPECT_EQ(b.stat, c.stat) << c.set << " " << c.pieces;
        EXPECT_EQ(b.amount, c.amount) << c.set << " " << c.pieces;
    }
    // Numbers just outside the table on either side give an empty cell rather than a neighbouring
    // one.
    for (auto [set, pieces] : {std::pair{0, 2}, {47, 2}, {1, 1}, {1, 6}, {-1, 3}})
        EXPECT_EQ(SetItemEffect::Bonus(set, pieces).stat, SetStat::None) << set << " " << pieces;
    // Every set number must survive the trip through its two-digit text, for example 8 as "08" and
    // back to 8.
    for (int n = 1; n <= 46; ++n) EXPECT_EQ(SetItemEffect::SetNumber(Common::ChangeToStringNumber(n, 2)), n);
    // Zero stands for "no set". Length alone is not enough: " 1" and "-1" have two characters but
    // are not two digits, and "47" is well formed but past the last set.
    for (const char* t : {"00", "47", "99", "1", "001", "", "1a", " 1", "-1"})
        EXPECT_EQ(SetItemEffect::SetNumber(t), 0) << t;
}

// Works on a princess whose stats are set by hand, with no record read. GoogleTest builds a new
// fixture for each test, so raised stats do not carry over; fields a test does not set are
// expected to start at 0.
class ApplySetItemEffectTest : public StatFixture {
protected:
    Princess p;
    void SetUp() override {
        StatFixture::SetUp();
        p.Type = "A";
    }
};

// Each operation passes over cells of the other kind, so a caller can run both for the same set
// and pieces without counting a bonus twice.
TEST_F(ApplySetItemEffectTest, BeforeRaisesOnlyPointsAndAfterOnlyDerivedStats) {
    p.STR = p.DEX = p.CON = p.INT = 100;
    p.Physics_Damage = 100;
    p.ApplySetItemEffectAfter("18", 5);  // DEX +35 %: a point bonus
    EXPECT_EQ(p.DEX, 100);
    p.ApplySetItemEffectBefore("18", 5);
    EXPECT_EQ(p.DEX, 135);                // 0.35 in single precision lies just below it: exactly 35
    p.ApplySetItemEffectBefore("30", 2);  // Physics_Damage +30 %: a stat bonus
    EXPECT_EQ(p.Physics_Damage, 100.0f);
    p.ApplySetItemEffectAfter("30", 2);
    // 100 x 0.30 in single precision lies just above 30, so the added amount is rounded up to 31.
    EXPECT_EQ(p.Physics_Damage, 131.0f);
    EXPECT_EQ(p.INT, 100);
}

// A call for five pieces applies only the five-piece cell, so the lower ones need calls of their
// own. Each percentage is taken from the value already raised, which makes the order of the calls
// matter.
TEST_F(ApplySetItemEffectTest, OneCellPerCallAndPercentagesCompound) {
    p.STR = 100;
    p.ApplySetItemEffectBefore("08", 3);
    EXPECT_EQ(p.STR, 116);  // 100 x 0.15 lies just above 15
    p.ApplySetItemEffectBefore("08", 4);
    // 20 % of 116 is 23.2, rounded up to 24.
    EXPECT_EQ(p.STR, 140);
    p.ApplySetItemEffectBefore("08", 5);
    // 25 % of 140 is exactly 35; taken from the original 100 it would add only 25.
    EXPECT_EQ(p.STR, 175);
    p.ApplySetItemEffectAfter("08", 2);
    EXPECT_EQ(p.Avoid_Percent, 5.0f);
    p.ApplySetItemEffectAfter("08", 2);
    EXPECT_EQ(p.Avoid_Percent, 10.0f);  // nothing remembers a cell was applied
}

TEST_F(ApplySetItemEffectTest, AnythingButTwoDigitsAndTwoToFivePiecesDoesNothing) {
    p.STR = 100;
    p.Physics_Damage = 100;
    // "8" and "008" must not be read as set 08, whose cells would raise STR at three pieces and
    // Avoid_Percent at two.
    for (const char* set : {"8", "008", "47", "", "ab"}) {
        p.ApplySetItemEffectBefore(set, 3);
        p.ApplySetItemEffectAfter(set, 2);
    }
    // Set 30 has a real bonus at two pieces, so a piece count pulled into the range 2 to 5 could
    // show up in Physics_Damage.
    p.ApplySetItemEffectAfter("30", 1);
    p.ApplySetItemEffectAfter("30", 6);
    p.ApplySetItemEffectAfter("44", 4);
    EXPECT_EQ(p.STR, 100);
    EXPECT_EQ(p.Physics_Damage, 100.0f);
    EXPECT_EQ(p.Avoid_Percent, 0.0f);
    EXPECT_EQ(p.Start_Behavior, 0.0f);
}

TEST_F(ApplySetItemEffectTest, PercentOfZeroAddsNothingFlatAmountsAddInFull) {
    p.ApplySetItemEffectAfter("46", 2);   // Max_HP +50 % of 0
    p.ApplySetItemEffectAfter("01", 5);   // Critical_Damage +20
    p.ApplySetItemEffectBefore("05", 2);  // STR +5 % of 0
    EXPECT_EQ(p.Max_HP, 0.0f);
    EXPECT_EQ(p.Critical_Damage, 20.0f);
    EXPECT_EQ(p.STR, 0);
    // A fraction rounds up; a negative value rounds toward zero.
    p.HP_Regen = 4.5f;
    // Only the added amount is rounded, not the sum, so the stat keeps its own fraction: 4.5 + 1 =
    // 5.5.
    p.ApplySetItemEffectAfter("04", 3);  // +10 %: 0.45 -> 1
    EXPECT_EQ(p.HP_Regen, 5.5f);
    p.Physics_Damage = -100;
    p.ApplySetItemEffectAfter("01", 2);  // +5 %: -5 exactly
    EXPECT_EQ(p.Physics_Damage, -105.0f);
}

TEST_F(ApplySetItemEffectTest, HugePointsStayDefined) {
    p.STR = 2147483000;
    // The sum is about 3.22 billion, past the limit of 2147483647, and wraps to about -1.07
    // billion.
    p.ApplySetItemEffectBefore("37", 5);  // +50 % of a number near the 32-bit limit
    EXPECT_LT(p.STR, 0);                  // wraps like every whole-number sum of the rules
    // Half as much again is 4.5e38, above the largest finite float of about 3.4e38, so the result
    // is infinity and does not wrap.
    p.Max_HP = 3e38f;
    p.ApplySetItemEffectAfter("46", 2);
    EXPECT_TRUE(std::isinf(p.Max_HP));
}

}  // namespace
}  // namespace coretest
