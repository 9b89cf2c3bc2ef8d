// Combat's numbers over plain values, a table a rule: avoidance at and around its chance, the
// damage of a hit on either side with its cuts, floors and caps, the attack list's chances and
// bonus, EXP with its level-up, and the price slots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/CombatRules.h"
#include "core/Common.h"

namespace {

using namespace CombatRules;

// A roll avoids when it is not above the chance, and the chance is compared with its fraction: a
// roll of 7 avoids at 7.5 and lands at 6.5. Not a number fails every such comparison, so it lands.
TEST(CombatRulesTest, AvoidanceAtAndAroundTheChance) {
    struct Case {
        const char* name;
        float chance;
        int roll;
        bool avoided;
    };
    const Case cases[] = {
        {"a roll equal to the chance avoids", 7, 7, true},      {"one above lands", 7, 8, false},
        {"a chance of 0 never avoids a 1", 0, 1, false},        {"100 avoids every roll", 100, 100, true},
        {"a fraction above the roll avoids", 7.5f, 7, true},    {"a fraction below lands", 6.5f, 7, false},
        {"a chance over 100 avoids a 100", 150, 100, true},     {"a negative chance never avoids", -5, 1, false},
        {"not a number never avoids", std::nanf(""), 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Avoids(c.chance, c.roll), c.avoided) << c.name;

    struct Chance {
        const char* name;
        float own;
        bool floor;
        int level;
        float princess, enemy;
    };
    // One floor level moves both sides. At level 4 her 12 becomes 12 + 10 + 2 = 24, and a target's
    // 12 becomes 12 - 5 - 2 = 5. The limits apply to the sum: 80 + 10 + 10 is held at 85, and 3 -
    // 5 - 5 at 0.
    const Chance chances[] = {
        {"no floor: her own", 12, false, 30, 12, 12},
        {"smoke +10 + half I's level; target -5 - half K's", 12, true, 4, 24, 5},
        {"odd levels give halves", 12, true, 5, 24.5f, 4.5f},
        {"smoke stops at 85; target never below 0", 80, true, 20, 85, 65},
        {"at the cap exactly", 65, true, 20, 85, 50},
        {"target takes a small chance to 0", 3, true, 10, 18, 0},
    };
    for (const Chance& c : chances) {
        EXPECT_FLOAT_EQ(PrincessAvoidChance(c.own, c.floor, c.level), c.princess) << c.name;
        EXPECT_FLOAT_EQ(EnemyAvoidChance(c.own, c.floor, c.level), c.enemy) << c.name;
    }
}

// The rows fix the order of the steps as well as their sizes. Guard and sand multiply: at level 0
// they leave 0.7 × 0.9 = 63 %, not 60 %. Their joint result is held at 30 % of the hit, defence is
// taken off after that, and the damage is rounded up. With guard 90 and defence 20, the floor and
// then 3 off gives 28; defence first would leave 97, whose 30 % rounds up to 30.
TEST(CombatRulesTest, DamageOfAHitOnAPrincess) {
    struct Case {
        const char* name;
        PrincessHit hit;
        float damage;
    };
    // Sets only the damage and leaves the other fields at their defaults, so a row names just what
    // it changes.
    const auto hit = [](float damage) {
        PrincessHit h;
        h.damage = damage;
        return h;
    };
    // Takes the hit by value and returns the changed copy, so it can be used inside the table's
    // initialiser.
    const auto with = [](PrincessHit h, auto change) {
        change(h);
        return h;
    };
    // 30 % of 100 in single precision is a hair above 30: a hit of 100 cut to its floor is 31.
    const Case cases[] = {
        {"a plain hit at factor 1", hit(100), 100},
        {"rounded up", hit(99.2f), 100},
        {"the factor (1.1 × 100 is 110 in single precision)", with(hit(100), [](auto& h) { h.factor = 1.1f; }), 110},
        {"defence takes 15 % of itself", with(hit(100), [](auto& h) { h.defence = 50; }), 93},
        {"defence takes at most 80 %", with(hit(100), [](auto& h) { h.defence = 10000; }), 20},
        {"guard at 0 cuts 30 %", with(hit(100), [](auto& h) { h.guard = true; }), 70},
        {"guard at 39 cuts 69 %", with(hit(100), [](auto& h) { h.guard = true, h.guardLevel = 39; }), 31},
        {"guard at 50: the 30 % floor", with(hit(100), [](auto& h) { h.guard = true, h.guardLevel = 50; }), 31},
        {"sand at 0 cuts 10 %", with(hit(100), [](auto& h) { h.sand = true; }), 90},
        {"sand at 80: the floor", with(hit(100), [](auto& h) { h.sand = true, h.sandLevel = 80; }), 31},
        {"guard then sand at 0: 63 %", with(hit(100), [](auto& h) { h.guard = h.sand = true; }), 63},
        {"guard and sand at 20: 35 %",
         with(hit(100), [](auto& h) { h.guard = h.sand = true, h.guardLevel = h.sandLevel = 20; }), 35},
        {"guard and sand at 29: the floor",
         with(hit(100), [](auto& h) { h.guard = h.sand = true, h.guardLevel = h.sandLevel = 29; }), 31},
        {"the floor, then defence", with(hit(100), [](auto& h) { h.guard = true, h.guardLevel = 90, h.defence = 20; }),
         28},
        {"L under her floor: defence + 50 % + 1 % a level",
         with(hit(100), [](auto& h) { h.defence = 40, h.lanceFloor = true, h.lanceLevel = 10; }), 91},
        {"nothing hits nothing", hit(0), 0},
    };
    // Two rows worked through: defence 50 takes 7.5, leaving 92.5, so 93. Under L's floor at level
    // 10, defence 40 counts as 40 × 1.6 = 64 and takes 9.6, leaving 90.4, so 91.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PrincessHitDamage(c.hit), c.damage) << c.name;
}

// Guard halves the hit before defence is taken: 50 - 2.2 = 47.8, so 48, where the other order
// would give 49. The 70 % limit therefore counts from the halved hit, leaving 15. The spread comes
// after defence: 97.8 × 0.9 = 88.02, so 89. Rounding up last is what turns the 0.33 of the
// smallest hit into 1.
TEST(CombatRulesTest, DamageOfAHitOnAnEnemy) {
    struct Case {
        const char* name;
        EnemyHit hit;
        float damage;
    };
    const Case cases[] = {
        {"defence takes 11 % of itself", {100, false, 20, 1}, 98},
        {"defence takes at most 70 %", {100, false, 10000, 1}, 30},
        {"guard halves", {100, true, 20, 1}, 48},
        {"guard, then at most 70 %", {100, true, 10000, 1}, 15},
        {"the spread, rounded up", {100, false, 20, 0.9f}, 89},
        {"a small hit through heavy defence still scratches", {1, false, 500, 1.1f}, 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EnemyHitDamage(c.hit), c.damage) << c.name;
}

TEST(CombatRulesTest, AttackListChancesAndBonus) {
    // A chance comes true when the draw is below it: a draw equal to the chance misses.
    EXPECT_TRUE(Rolls(10, 9.99f));
    EXPECT_FALSE(Rolls(10, 10));
    EXPECT_FALSE(Rolls(0, 0));
    EXPECT_TRUE(Rolls(100, 99.999f));

    struct Chances {
        const char* name;
        bool black;
        int blackLevel;
        bool blood;
        int bloodLevel;
        AttackChances want;
    };
    // Three different values, so a floor that raises the wrong chance shows up in the rows.
    const AttackChances own{2, 5, 6};
    // A level counts only while its floor is on, as the first row shows with both levels at 9.
    // Black level 20 gives 2 + 3 + 2 = 7, and level 80 would give 13 but is held at 10. Blood
    // level 3 adds 11.5 to two chances and leaves death alone.
    const Chances chances[] = {
        {"no floor: her own", false, 9, false, 9, {2, 5, 6}},
        {"black: + 3 + a tenth of J's level", true, 20, false, 0, {7, 5, 6}},
        {"black stops at 10", true, 80, false, 0, {10, 5, 6}},
        {"blood: + 10 + half I's level to blood and bleeding", false, 0, true, 3, {2, 16.5f, 17.5f}},
    };
    for (const Chances& c : chances) {
        const AttackChances got = PrincessAttackChances(own, c.black, c.blackLevel, c.blood, c.bloodLevel);
        EXPECT_FLOAT_EQ(got.death, c.want.death) << c.name;
        EXPECT_FLOAT_EQ(got.blood, c.want.blood) << c.name;
        EXPECT_FLOAT_EQ(got.bleeding, c.want.bleeding) << c.name;
    }

    struct Bonus {
        const char* name;
        AttackBonus b;
        float percent;
    };
    // The parts are added as percentages, not multiplied together. The last row is 12 for the
    // boss, 25 + 3 + 4 = 32 for the mark and 130 for the critical hit under its floor, 174 in all.
    const Bonus bonuses[] = {
        {"nothing", {}, 0},
        {"a boss", {.boss = true, .bossAddDamage = 12}, 12},
        {"the boss bonus only on a boss", {.boss = false, .bossAddDamage = 12}, 0},
        {"the mark: 25 + its level + her mark damage", {.marked = true, .markDamage = 4, .markLevel = 3}, 32},
        {"critical: 100 + her critical damage", {.critical = true, .criticalDamage = 15}, 115},
        {"the energy floor only on a critical hit", {.critical = false, .energyFloor = true, .energyLevel = 5}, 0},
        {"critical under the energy floor",
         {.critical = true, .criticalDamage = 15, .energyFloor = true, .energyLevel = 5},
         130},
        {"all at once", {true, 12, true, 4, 3, true, 15, true, 5}, 174},
    };
    for (const Bonus& c : bonuses) EXPECT_FLOAT_EQ(PrincessAttackBonus(c.b), c.percent) << c.name;

    EXPECT_FLOAT_EQ(PrincessBaseDamage(100, 0, 1), 100);
    EXPECT_FLOAT_EQ(PrincessBaseDamage(100, 10, 1), 150) << "5 % a skill level";
    // The skill levels add to the last argument instead of scaling it: 100 × (0.5 + 4 × 0.05) =
    // 70. Multiplying the two would give 60.
    EXPECT_FLOAT_EQ(PrincessBaseDamage(100, 4, 0.5f), 70);
    EXPECT_FLOAT_EQ(WithBonus(200, 0), 200);
    // The bonus is on top of the full hit: 200 × (1 + 1.15) = 430.
    EXPECT_FLOAT_EQ(WithBonus(200, 115), 430);
}

TEST(CombatRulesTest, AnEnemysAttackBonus) {
    struct Case {
        const char* name;
        bool marked;
        bool critical;
        float bonus, factor;
    };
    const Case cases[] = {
        {"nothing", false, false, 0, 1},
        {"a marked target: its mark damage", true, false, 20, 1.2f},
        {"a critical hit: its critical damage", false, true, 50, 1.5f},
        {"both", true, true, 70, 1.7f},
    };
    for (const Case& c : cases) {
        // The two amounts stay fixed at 20 and 50, so a row differs only in its flags. The sum
        // then becomes a factor of 1 + bonus / 100, as in 70 to 1.7.
        const float bonus = EnemyAttackBonus(c.marked, 20, c.critical, 50);
        EXPECT_FLOAT_EQ(bonus, c.bonus) << c.name;
        EXPECT_FLOAT_EQ(EnemyAttackFactor(bonus), c.factor) << c.name;
    }
}

TEST(CombatRulesTest, ExpAndLevelUp) {
    EXPECT_FLOAT_EQ(ExpGain(10, 0), 10);
    EXPECT_FLOAT_EQ(ExpGain(10, 0.5f), 15);

    struct Case {
        const char* name;
        ExpState before;
        float gain;
        int maxLevel;
        ExpState after;
        bool reached, levelUp;
    };
    // Both maxima come from the same table as the game's, so a level-up must also bring the next
    // level's maximum: after a rise from level 1, expMax is max2.
    const float max1 = static_cast<float>(Common::getExpMaxValue(1));  // 50
    const float max2 = static_cast<float>(Common::getExpMaxValue(2));  // 125
    // A level-up takes the old maximum off and keeps the rest: 45 + 20 - 50 = 15. One call raises
    // one level at most, so a gain of 1000 leaves 950, well above the new maximum of 125. At the
    // top level the sum is cut to the maximum; reached is still true there, so only levelUp tells
    // whether the level changed.
    const Case cases[] = {
        {"below the maximum: it adds", {1, 10, max1}, 20, 99, {1, 30, max1}, false, false},
        {"one short of the maximum", {1, 29, max1}, 20, 99, {1, 49, max1}, false, false},
        {"exactly the maximum: a level, nothing over", {1, 30, max1}, 20, 99, {2, 0, max2}, true, true},
        {"over: what is over is kept", {1, 45, max1}, 20, 99, {2, 15, max2}, true, true},
        {"a huge gain raises one level only", {1, 0, max1}, 1000, 99, {2, 950, max2}, true, true},
        {"at the top level it stays full", {99, 40, max1}, 20, 99, {99, max1, max1}, true, false},
        {"not a number changes no level", {1, 10, max1}, std::nanf(""), 99, {1, std::nanf(""), max1}, false, false},
    };
    for (const Case& c : cases) {
        const ExpStep s = AddExp(c.before, c.gain, c.maxLevel);
        EXPECT_EQ(s.after.level, c.after.level) << c.name;
        // Not a number equals nothing, itself included, so that row needs its own check.
        if (std::isnan(c.after.exp)) EXPECT_TRUE(std::isnan(s.after.exp)) << c.name;
        else EXPECT_FLOAT_EQ(s.after.exp, c.after.exp) << c.name;
        EXPECT_FLOAT_EQ(s.after.expMax, c.after.expMax) << c.name;
        EXPECT_EQ(s.reached, c.reached) << c.name;
        EXPECT_EQ(s.levelUp, c.levelUp) << c.name;
    }
    // The fraction is cut off, not rounded, when EXP is stored.
    EXPECT_EQ(StoredExp(22.9f), 22);
    EXPECT_EQ(StoredExp(0), 0);
}

// The two lookups answer at different moments, and -1 means that no price is taken there. Attacks
// have a slot only at arming, floors only as a buff, and actions aimed at a princess or an enemy
// give the same slot in both. Names must match exactly, including case: "attack" has no slot.
TEST(CombatRulesTest, PriceSlots) {
    struct Case {
        const char* action;
        int armed, buff;
    };
    const Case cases[] = {
        {"Attack", 0, -1},
        {"AttackTargetEnemy", 0, -1},
        {"AttackTarget3Shot", 3, -1},
        {"AttackTargetPowerShot", 4, -1},
        {"TargetHeal", 1, 1},
        {"TargetConcentration", 2, 2},
        {"BuffTargetPhygicsDamageUp", 1, 1},
        {"TargetRecovery", 2, 2},
        {"CriticalUp", 4, 4},
        {"StunTargetEnemy", 1, 1},
        {"RemoveBehavior", 3, 3},
        {"RemoveBuff", 3, 3},
        {"BloodFloor", -1, 0},
        {"YellowSmokeFloor", -1, 3},
        {"ATKUp3", -1, 2},
        {"PoisonSnake", -1, 2},
        {"HurtByFloor", -1, 4},
        {"", -1, -1},
        {"attack", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PriceSlotWhenArmed(c.action), c.armed) << c.action;
        EXPECT_EQ(PriceSlotOfBuff(c.action), c.buff) << c.action;
    }
}

}  // namespace
