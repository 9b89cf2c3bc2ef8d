// What other fighters do to an enemy from outside its own actions: heals and stat buffs from its
// side, the princesses' debuffs, and the drain after its own blood-sucking hit.
#include <gtest/gtest.h>

#include <cmath>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

class EnemyBuffTest : public TeamFixture {
protected:
    // Steps the engine once before clearing, so requests sent while spawning don't count in a
    // test. HP_MAX becomes a round 1000, but HP keeps its spawned value, which the absorbing test
    // expects to be 500.
    Enemy_Cntr& foe(const std::string& code = "A") {
        Enemy_Cntr& e = spawn(1, code);
        e.HP_MAX = 1000;
        engine().step();
        received().clear();
        return e;
    }
    static std::vector<Received> numbers() { return requestsOf("CallDamageValue"); }
};

TEST_F(EnemyBuffTest, HealsRoundUpInSinglePrecisionAndStopAtTheMaximum) {
    // The shown number is the full heal, not the part that fitted: level 10 at 500 HP shows 800,
    // while HP stops at 1000. Level 1 gives just over 350 and rounds up to 351.
    struct Case {
        int level;
        float hp, shown, after;
    };
    // (0.3 + 0.05) x 1000 in single precision lies just above 350.
    for (const Case& c : {Case{10, 500, 800, 1000}, Case{0, 0, 300, 300}, Case{1, 0, 351, 351}}) {
        SCOPED_TRACE(c.level);
        Enemy_Cntr& e = foe();
        e.HP = c.hp;
        eng::SendMessage(e.gameObject(), "Heal", eng::Value(c.level));
        EXPECT_FLOAT_EQ(e.HP, c.after);
        ASSERT_EQ(numbers().size(), 1u);
        EXPECT_FLOAT_EQ(numbers()[0].arg[1].asFloat(), c.shown);
        EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{"Heal"});
        // Removed and stepped before the next case spawns with the same number.
        engine().Destroy(e.gameObject());
        engine().step();
    }
    // A fallen enemy only gets the sound and the effect.
    Enemy_Cntr& dead = foe();
    // Set by hand, so no killing hit adds its own requests to those checked below.
    dead.Status = "Die";
    dead.HP = 0;
    dead.Heal(3);
    EXPECT_FLOAT_EQ(dead.HP, 0);
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(requests("CallAni"), std::vector<std::string>{"Ani_Manager CallAni Ani_Treatment"});
}

TEST_F(EnemyBuffTest, StatBuffsFillTheirMarkAndCountFromTheNextTick) {
    Enemy_Cntr& boss = foe("Boss_A");
    boss.ATKUp(10);
    const auto effects = requestsOf("CallAni");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].arg[0].asString(), "Ani_Attack_Up");
    EXPECT_FLOAT_EQ(effects[0].arg[2].asVec3().x, 4);
    EXPECT_FLOAT_EQ(boss.Physics_Damage, 40) << "not before the tick";
    boss.SliderUpdate();
    EXPECT_NEAR(boss.Physics_Damage, 40 * 1.4f, 1e-4);

    // A second DEFUp refills the mark and replaces its level.
    boss.DEFUp(5);
    // Ticks run the first mark down, so a fill of exactly 1 afterwards can only come from the
    // second call.
    for (int i = 0; i < 30; ++i) boss.SliderUpdate();
    boss.DEFUp(7);
    EXPECT_FLOAT_EQ(boss.PhygicsDefenceUp_Mark->fillAmount, 1);
    EXPECT_EQ(boss.PhygicsDefenceUp_Mark_Level, 7);
    // DEFUp works on PhygicsDefenceUp_Mark; the mark that shares the method's name stays inactive.
    EXPECT_FALSE(boss.DEFUp_Mark->gameObject()->activeSelf());
}

TEST_F(EnemyBuffTest, RemoveBuffEmptiesTheGoodMarksButAnAbsorbingMarkHoldsUntilTheTick) {
    Enemy_Cntr& e = foe();
    startMark(mark(e, "Invincible"));
    startMark(mark(e, "PhygicsDamageUp"));
    startMark(mark(e, "Poison"));
    // The count of hits left to absorb is kept apart from the mark's fill. RemoveBuff empties the
    // fill but leaves the count at 3, so the hit before the tick takes it to 2.
    e.Gaurd_Count = 3;
    eng::SendMessage(e.gameObject(), "RemoveBuff", eng::Value(4));
    EXPECT_FLOAT_EQ(mark(e, "PhygicsDamageUp")->fillAmount, 0);
    EXPECT_FLOAT_EQ(mark(e, "Poison")->fillAmount, 1) << "a bad mark stays";
    EXPECT_FLOAT_EQ(e.Gaurd_Count, 3);
    // Before the tick a hit is still absorbed.
    eng::ValueList hit{eng::Value(100.0f), eng::Value(0.0f),     eng::Value(1),   eng::Value("N"),
                       eng::Value("N"),    eng::Value("N"),      eng::Value("N"), eng::Value(0.0f),
                       eng::Value("N"),    eng::Value("Normal"), eng::Value(0.0f)};
    // Rules out a dodge, which would also leave HP unchanged and hide whether the hit was
    // absorbed.
    e.Avoid_Percent = 0;
    eng::SendMessage(e.gameObject(), "Hurt", eng::Value(hit));
    EXPECT_FLOAT_EQ(e.HP, 500);
    EXPECT_FLOAT_EQ(e.Gaurd_Count, 2);
    // An absorbed hit ends there; the next tick hides the emptied mark and hits land again.
    e.SliderUpdate();
    EXPECT_FALSE(mark(e, "Invincible")->gameObject()->activeSelf());
    eng::SendMessage(e.gameObject(), "Hurt", eng::Value(hit));
    EXPECT_LT(e.HP, 500);
}

TEST_F(EnemyBuffTest, BehaviourPointsConcentrationAndTheDrain) {
    Enemy_Cntr& e = foe();
    // With an argument of 3, 5 points become 2, while 2 points stop at 0 instead of going to -1.
    for (auto [points, want] : {std::pair{2.0f, 0.0f}, std::pair{5.0f, 2.0f}}) {
        e.Behavior = points;
        eng::SendMessage(e.gameObject(), "RemoveBehavior", eng::Value(3));
        EXPECT_FLOAT_EQ(e.Behavior, want);
    }
    eng::SendMessage(e.gameObject(), "Concentration", eng::Value(4));
    EXPECT_TRUE(mark(e, "Concentration")->gameObject()->activeSelf());
    EXPECT_EQ(e.Concentration_Mark_Level, 4);

    // 95 + 12.5 would be 107.5, so HP stops at 100 while the number still shows the whole 12.5.
    // Unlike Heal, the drain plays no sound.
    e.Blood_Damage = 12.5f;
    e.HP_MAX = 100;
    e.HP = 95;
    received().clear();
    eng::SendMessage(e.gameObject(), "SuckBlood");
    EXPECT_FLOAT_EQ(e.HP, 100);
    ASSERT_EQ(numbers().size(), 1u);
    EXPECT_FLOAT_EQ(numbers()[0].arg[1].asFloat(), 12.5f);
    EXPECT_TRUE(clips("Sound_Manager").empty());

    // A fallen enemy takes no Concentration mark.
    Enemy_Cntr& dead = spawn(2, "A");
    // Spawned without foe(), since only the mark is checked here and neither HP_MAX nor earlier
    // requests matter.
    engine().step();
    dead.Status = "Die";
    dead.Concentration(4);
    EXPECT_FALSE(mark(dead, "Concentration")->gameObject()->activeSelf());
}

TEST_F(EnemyBuffTest, BossZFindsItsPointUnderItsBody) {
    Enemy_Cntr& z = foe("Boss_Z");
    z.RemoveBuff(eng::Value());
    z.RemoveBehavior(1);
    const auto effects = requestsOf("CallAni");
    // One effect from each of the two calls, as foe() cleared whatever came before. Both must take
    // their height from the nested Body object, whose path is looked up from the enemy's own
    // object.
    ASSERT_EQ(effects.size(), 2u);
    const eng::Vec3 body = z.gameObject()->Find("Body/EnemyPositionPoint/Body")->position();
    for (const auto& r : effects) EXPECT_FLOAT_EQ(r.arg[1].asVec3().y, body.y);
}

}  // namespace
}  // namespace teamtest
