// Every status-mark row of both fighters, driven through the fighter's own tick: the image of
// that name is found, its fill runs down at the row's pace, and while it is shown it moves the
// stat of its kind by its share at the level it was started with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

enum class Stat { None, Damage, Critical, Defence, StaminaRegen };

struct Row {
    const char* name;
    float decay;
    Stat stat;
    float share;      // signed share at level 10
    bool endsHidden;  // the tick hides it once it runs out
};

// A princess's marks: attack shares 0.2, defence 0.5, stamina 0.2 up and 0.3 down, critical
// 20 and 30 whole points; each plus 0.01 a level (critical: plus the level).
const Row kPrincessRows[] = {
    {"PhygicsDamageUp", 0.0033f, Stat::Damage, 0.3f, true},
    {"ATKUp", 0.0033f, Stat::Damage, 0.3f, true},
    {"ATKUp2", 0.0033f, Stat::Damage, 0.3f, true},
    {"ATKUp3", 0.0033f, Stat::Damage, 0.3f, true},
    {"PhygicsDefenceUp", 0.0033f, Stat::Defence, 0.6f, true},
    {"DEFUp", 0.0033f, Stat::Defence, 0.6f, true},
    {"Invincible", 0.016f, Stat::None, 0, true},
    {"StaminaRegenUp", 0.0033f, Stat::StaminaRegen, 0.3f, true},
    {"Stun", 0.02f, Stat::None, 0, false},  // hidden only when a stun ends
    {"Bleeding", 0.01f, Stat::None, 0, true},
    {"Poison", 0.02f, Stat::None, 0, true},
    {"STRegenDown", 0.0033f, Stat::StaminaRegen, -0.4f, true},
    {"DEFDown", 0.0033f, Stat::Defence, -0.6f, false},
    {"DEFDown2", 0.0033f, Stat::Defence, -0.6f, false},
    {"Concentration", 0.0033f, Stat::None, 0, true},
    {"Concentration2", 0.0033f, Stat::None, 0, true},
    {"ATKDown", 0.0033f, Stat::Damage, -0.3f, true},
    {"CriticalUp", 0.0033f, Stat::Critical, 30, true},
    {"CriticalUp2", 0.0033f, Stat::Critical, 40, true},
    {"StaminaRegenUp2", 0.0033f, Stat::StaminaRegen, 0.3f, true},
};

// An enemy's marks are stronger in attack (0.3), stamina up (0.3) and the first critical (30).
const Row kEnemyRows[] = {
    {"PhygicsDamageUp", 0.0033f, Stat::Damage, 0.4f, true},
    {"ATKUp", 0.0033f, Stat::Damage, 0.4f, true},
    {"ATKUp2", 0.0033f, Stat::Damage, 0.4f, true},
    {"ATKUp3", 0.0033f, Stat::Damage, 0.4f, true},
    {"CriticalUp", 0.0033f, Stat::Critical, 40, true},
    {"CriticalUp2", 0.0033f, Stat::Critical, 40, true},
    {"PhygicsDefenceUp", 0.0033f, Stat::Defence, 0.6f, true},
    {"DEFUp", 0.0033f, Stat::Defence, 0.6f, true},
    {"Invincible", 0.016f, Stat::None, 0, true},
    {"StaminaRegenUp", 0.0033f, Stat::StaminaRegen, 0.4f, true},
    {"Stun", 0.02f, Stat::None, 0, true},
    {"Bleeding", 0.01f, Stat::None, 0, true},
    {"Poison", 0.02f, Stat::None, 0, true},
    {"STRegenDown", 0.0033f, Stat::StaminaRegen, -0.4f, true},
    {"DEFDown", 0.0033f, Stat::Defence, -0.6f, true},
    {"DEFDown2", 0.0033f, Stat::Defence, -0.6f, false},
    {"Concentration", 0.0033f, Stat::None, 0, true},
    {"Concentration2", 0.0033f, Stat::None, 0, true},
    {"ATKDown", 0.0033f, Stat::Damage, -0.4f, false},
};

struct Stats {
    float damage, critical, defence, staminaRegen;
};

// The stats the tick works out from the record and one shown mark.
Stats expected(const Row& row, Stats record, bool enemy) {
    Stats s = record;
    switch (row.stat) {
        case Stat::Damage: s.damage = record.damage * (1 + row.share); break;
        case Stat::Critical: s.critical = record.critical + row.share; break;
        case Stat::Defence: s.defence = std::max(0.0f, record.defence * (1 + row.share)); break;
        case Stat::StaminaRegen:
            s.staminaRegen = enemy ? std::clamp(record.staminaRegen * (1 + row.share), 0.0f, 30.0f)
                                   : std::max(0.0f, record.staminaRegen * (1 + row.share));
            break;
        case Stat::None: break;
    }
    return s;
}

class StatusMarksTest : public TeamFixture {
protected:
    // Starts the mark at full fill and level 10, then checks one tick, its run-down and its end.
    template <class F>
    void runRow(F& f, const Row& row, Stats record, bool enemy) {
        SCOPED_TRACE(row.name);
        const auto& names = F::MarkNames();
        const int slot = static_cast<int>(
            std::find_if(names.begin(), names.end(), [&](const char* n) { return std::string(n) == row.name; }) -
            names.begin());
        ASSERT_LT(slot, F::kMarkCount);
        eng::Image* m = mark(f, row.name);
        if (int32_t* level = f.markLevel(slot)) *level = 10;
        startMark(m);
        f.SliderUpdate();
        EXPECT_NEAR(m->fillAmount, 1 - row.decay, 1e-6);
        EXPECT_TRUE(m->gameObject()->activeSelf());
        const Stats want = expected(row, record, enemy);
        EXPECT_NEAR(f.Physics_Damage, want.damage, 1e-3);
        EXPECT_NEAR(f.Critical_Percent, want.critical, 1e-3);
        EXPECT_NEAR(f.Physics_Defence, want.defence, 1e-3);
        EXPECT_NEAR(f.ST_Regen, want.staminaRegen, 1e-3);

        // It lasts 1 / decay ticks, give or take the rounding of the last step.
        const int lasts = static_cast<int>(1 / row.decay);
        for (int i = 1; i < lasts - 1; ++i) f.SliderUpdate();
        EXPECT_GT(m->fillAmount, 0);
        for (int i = 0; i < 3; ++i) f.SliderUpdate();
        EXPECT_FLOAT_EQ(m->fillAmount, 0);
        EXPECT_EQ(m->gameObject()->activeSelf(), !row.endsHidden);
        if (row.endsHidden) {
            const Stats none = expected(Row{row.name, row.decay, Stat::None, 0, true}, record, enemy);
            EXPECT_NEAR(f.Physics_Damage, none.damage, 1e-3);
            EXPECT_NEAR(f.Physics_Defence, none.defence, 1e-3);
        }
        engine().Destroy(f.gameObject());
        engine().step();
    }
};

TEST_F(StatusMarksTest, EveryPrincessMarkRow) {
    ASSERT_EQ(std::size(kPrincessRows), static_cast<size_t>(Princess_Cntr::kMarkCount));
    for (const Row& row : kPrincessRows) {
        Princess_Cntr& p = place(1, "A");
        engine().step();
        runRow(p, row, Stats{100, 10, 50, 10}, false);
    }
}

TEST_F(StatusMarksTest, EveryEnemyMarkRow) {
    ASSERT_EQ(std::size(kEnemyRows), static_cast<size_t>(Enemy_Cntr::kMarkCount));
    for (const Row& row : kEnemyRows) {
        Enemy_Cntr& e = spawn(1, "A");
        engine().step();
        runRow(e, row, Stats{40, 0, 20, 10}, true);
    }
}

}  // namespace
}  // namespace teamtest
