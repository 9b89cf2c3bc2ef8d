// The enemy fighter's set-up and battle tick: the copied stats, stamina, regeneration, the marks
// with their layout and the stats they change, bleeding and poison credited to the princesses,
// the release of the enemy lock, the tap as a target and the enrage.
#include <gtest/gtest.h>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

// Drives an enemy's battle tick by hand and checks what it leaves in the fighter's fields, the
// deal amounts, the enemy lock and the requests sent out. Each test spawns an enemy and, before it
// calls the tick, steps the engine once so that the enemy's start has set its status to Idle and
// filled the two damage tables. Ticks are then direct calls of SliderUpdate, so no engine time
// passes with them; animations move on only through advance. Requests pile up in the fixture's
// list, so a test that counts them clears that list just before the tick it looks at.
class EnemyTickTest : public TeamFixture {
protected:
    static void ticks(Enemy_Cntr& e, int n) {
        for (int i = 0; i < n; ++i) e.SliderUpdate();
    }
    // Keys are the princess numbers as text, starting at "1", so the position in the list decides
    // who is credited: {20, 0, 0, 0, 0} gives all 20 to princess 1.
    static void entries(eng::ValueTable& t, std::initializer_list<float> v) {
        int n = 1;
        for (float x : v) t.set(std::to_string(n++), eng::Value(x));
    }
    // Damage numbers of all kinds arrive under one request name; the first argument tells them
    // apart.
    static std::vector<Received> numbers(const std::string& kind) {
        std::vector<Received> out;
        for (const auto& r : requestsOf("CallDamageValue"))
            if (r.arg[0].asString() == kind) out.push_back(r);
        return out;
    }
};

// The record is changed after the spawn, so GetBattleStat has to be called again for the new
// values to reach the fighter. A mark switched on beforehand shows that the call also clears marks
// left on.
TEST_F(EnemyTickTest, GetBattleStatAndStart) {
    Enemy_Cntr& e = spawn(1, "A");
    Enemy& r = *e.EnemyClass;
    r.Start_Behavior = 2;
    r.Bleeding_Damage = 4;
    r.EXP = 33;
    r.Level = 7;
    r.Skill_Level = 3;
    startMark(mark(e, "ATKUp"));
    e.GetBattleStat();
    EXPECT_FLOAT_EQ(e.HP, 500);
    EXPECT_FLOAT_EQ(e.HP_MAX, 500);
    EXPECT_FLOAT_EQ(e.Behavior, 2);
    // Not a plain copy: the record's 4 becomes 5 on the fighter.
    EXPECT_FLOAT_EQ(e.Bleeding_Damage, 5);
    EXPECT_FLOAT_EQ(e.ST_MAX, 100);
    EXPECT_FLOAT_EQ(e.EXP, 33);
    EXPECT_EQ(e.Level, 7);
    EXPECT_EQ(e.Skill_Level, 3);
    EXPECT_FALSE(mark(e, "ATKUp")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(e.Slider_HP->maxValue(), 500);
    // The stamina bar runs to ten times ST_MAX: 1000 for a maximum of 100.
    EXPECT_FLOAT_EQ(e.Slider_ST->maxValue(), 1000);
    EXPECT_EQ(e.Txt_Behavior->text, "2");

    engine().step();
    EXPECT_EQ(e.Status, "Idle");
    EXPECT_EQ(e.HT_Bleeding_Princess.size(), 5u);
    EXPECT_EQ(e.HT_Poison_Princess.size(), 5u);
}

// Filling the gauge and gaining the point are separate calls: after 100 calls Behavior is still 0,
// and call 101 adds the point and puts ST back to 0. At 3 points the gauge keeps what it holds,
// here 400, and does not grow.
TEST_F(EnemyTickTest, StaminaStopsAtTheCapAndWhileStunned) {
    Enemy_Cntr& e = spawn(1, "A");
    engine().step();
    for (int i = 0; i < 100; ++i) e.StaminaRegen();
    EXPECT_FLOAT_EQ(e.Behavior, 0);
    e.StaminaRegen();
    EXPECT_FLOAT_EQ(e.Behavior, 1);
    EXPECT_FLOAT_EQ(e.ST, 0);
    e.Status = "Stun";
    e.StaminaRegen();
    EXPECT_FLOAT_EQ(e.ST, 0);
    e.Status = "Idle";
    e.Behavior = 3;
    e.ST = 400;
    e.StaminaRegen();
    EXPECT_FLOAT_EQ(e.ST, 400);
}

// Poison takes the whole sum of the entries from HP, bleeding a quarter of it, yet both credit
// each princess with her full entry. The number shown is rounded up while the HP loss is not: a
// bleeding entry of 2.2 shows 3 and costs 2.2 / 4 = 0.55.
TEST_F(EnemyTickTest, DamageOverTimeIsCreditedToEachPrincess) {
    struct Case {
        bool poison;
        std::vector<float> entries;
        float shown, hpLoss;
    };
    const Case cases[] = {
        {false, {4, 0, 6, 0, 0}, 10, 2.5f},
        {true, {4, 0, 6, 0, 0}, 10, 10},
        {false, {2.2f, 0, 0, 0, 0}, 3, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poison ? "poison" : "bleeding");
        Enemy_Cntr& e = spawn(1, "A");
        engine().step();
        bmc().Princess_1_DealAmount = bmc().Princess_3_DealAmount = 0;
        received().clear();
        eng::ValueTable& t = c.poison ? e.HT_Poison_Princess : e.HT_Bleeding_Princess;
        int n = 1;
        for (float x : c.entries) t.set(std::to_string(n++), eng::Value(x));
        startMark(mark(e, c.poison ? "Poison" : "Bleeding"));
        // Damage over time falls on the twentieth tick; starting at 19 makes the next one count.
        e.TicCount = 19;
        ticks(e, 1);
        const auto shownNumbers = numbers(c.poison ? "Poison" : "Bleeding");
        ASSERT_EQ(shownNumbers.size(), 1u);
        EXPECT_NEAR(shownNumbers[0].arg[1].asFloat(), c.shown, 1e-5);
        EXPECT_NEAR(e.HP, 500 - c.hpLoss, 1e-4);
        EXPECT_FLOAT_EQ(bmc().Princess_1_DealAmount, c.entries[0]);
        EXPECT_FLOAT_EQ(bmc().Princess_3_DealAmount, c.entries[2]);
        engine().Destroy(e.gameObject());
        engine().step();
    }
}

// Poison of 20 on 3 HP stops at 1 HP instead of going below. The tick after that ends the mark and
// sets the entries to 0, but keeps the five keys, which later hits look up by princess number.
TEST_F(EnemyTickTest, DamageOverTimeNeverKillsAndEndsItsMark) {
    for (const char* code : {"A", "Boss_Z"}) {
        SCOPED_TRACE(code);
        Enemy_Cntr& e = spawn(1, code);
        engine().step();
        entries(e.HT_Poison_Princess, {20, 0, 0, 0, 0});
        startMark(mark(e, "Poison"));
        e.HP = 3;
        e.TicCount = 19;
        ticks(e, 1);
        EXPECT_FLOAT_EQ(e.HP, 1);
        received().clear();
        ticks(e, 1);
        EXPECT_FALSE(mark(e, "Poison")->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(e.HT_Poison_Princess.find("1")->asFloat(), 0);
        EXPECT_EQ(e.HT_Poison_Princess.size(), 5u);
        const auto back = requestsOf("UncallAni");
        // Boss_Z carries its effects under its Body child, other enemies directly under their own
        // object; the request must name the effect found there.
        eng::GameObject* holder = std::string(code) == "Boss_Z" ? e.gameObject()->FindChild("Body") : e.gameObject();
        // Both ended effects go back: poison here, and bleeding, whose mark was never on.
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[1].arg[0].asString(), "Ani_Poison");
        EXPECT_EQ(back[1].arg[1].asObject().get(), holder->FindChild("Ani_Poison"));
        engine().Destroy(e.gameObject());
        engine().step();
    }
}

// The tick counter runs on between the checks, so the heals fall on ticks 50 and 100. The second
// is cut at the maximum: 490 + 30 gives 500. A dead enemy gets none, or it would rise from 10 HP.
TEST_F(EnemyTickTest, RegenerationEveryFiftyTicks) {
    Enemy_Cntr& e = spawn(1, "A");
    e.EnemyClass->HP_Regen = 30;
    e.GetBattleStat();
    engine().step();
    e.HP = 100;
    ticks(e, 49);
    EXPECT_FLOAT_EQ(e.HP, 100);
    ticks(e, 1);
    EXPECT_FLOAT_EQ(e.HP, 130);
    e.HP = 490;
    ticks(e, 50);
    EXPECT_FLOAT_EQ(e.HP, 500);
    e.Status = "Die";
    e.HP = 10;
    ticks(e, 50);
    EXPECT_FLOAT_EQ(e.HP, 10);
}

// The record's ST_Regen is changed without GetBattleStat, since the tick works the stat out from
// the record anew. The cut case is 12 x (2.5 + 0.4) = 34.8, held at 30.
TEST_F(EnemyTickTest, MarksChangeTheStats) {
    Enemy_Cntr& e = spawn(1, "A");
    engine().step();
    Enemy& r = *e.EnemyClass;
    struct Case {
        const char* what;
        float recordRegen;
        bool angry;
        float want;
    };
    // StaminaRegenUp of level 10: 0.4 added to the factor (2.5 when enraged), cut to 0..30.
    for (const Case& c :
         {Case{"calm", 10, false, 14}, Case{"enraged", 10, true, 29}, Case{"enraged, cut", 12, true, 30}}) {
        SCOPED_TRACE(c.what);
        r.ST_Regen = c.recordRegen;
        e.Status_Angry = c.angry ? "Angry" : "";
        startMark(mark(e, "StaminaRegenUp"));
        e.StaminaRegenUp_Mark_Level = 10;
        ticks(e, 1);
        EXPECT_NEAR(e.ST_Regen, c.want, 1e-4);
    }
    // DEFDown of level 10 alone: 0.4 of the record; with PhygicsDefenceUp 10 beside it: 1.
    startMark(mark(e, "DEFDown"));
    e.DEFDown_Mark_Level = 10;
    ticks(e, 1);
    EXPECT_NEAR(e.Physics_Defence, 20 * 0.4f, 1e-4);
    // The two marks add up in one factor and do not multiply: 1 - 0.6 + 0.6 = 1 gives 20, where
    // 0.4 x 1.6 would give 12.8.
    startMark(mark(e, "PhygicsDefenceUp"));
    e.PhygicsDefenceUp_Mark_Level = 10;
    ticks(e, 1);
    EXPECT_NEAR(e.Physics_Defence, 20, 1e-4);
    mark(e, "PhygicsDefenceUp")->fillAmount = 0;
    // At this level the cut is larger than the whole defence; the result must stop at 0 and not
    // turn negative.
    e.DEFDown_Mark_Level = 200;
    ticks(e, 1);
    EXPECT_FLOAT_EQ(e.Physics_Defence, 0);

    // With DEFDown and Poison on, DEFDown takes slot 0 and Poison slot 1; once DEFDown ends
    // Poison moves up.
    mark(e, "StaminaRegenUp")->fillAmount = 0;
    startMark(mark(e, "Poison"));
    ticks(e, 1);
    EXPECT_FLOAT_EQ(mark(e, "DEFDown")->gameObject()->localPosition().x, e.arrMarkPosition[0].x);
    EXPECT_FLOAT_EQ(mark(e, "Poison")->gameObject()->localPosition().x, e.arrMarkPosition[1].x);
    mark(e, "DEFDown")->fillAmount = 0;
    ticks(e, 1);
    EXPECT_FLOAT_EQ(mark(e, "Poison")->gameObject()->localPosition().x, e.arrMarkPosition[0].x);
    // The counter ends the tick at the number of places taken, one now that Poison stands alone.
    EXPECT_EQ(e.MarkPositionNo, 1);
}

TEST_F(EnemyTickTest, TheTickFreesTheEnemyLockWhenTheAttackIsBackAtRest) {
    Enemy_Cntr& e = spawn(2, "A");
    engine().step();
    etcm().EnemyTeamAttack_Status = "Attacking";
    etcm().EnemyTeamAttack_No = 2;
    e.AnimatorEnemy->SetTrigger("attack_1");
    ticks(e, 1);
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "Attacking");
    engine().advance(0.6);
    etcm().EnemyTeamEffect_Status = "Effecting";  // a scripted sequence holds it
    ticks(e, 1);
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "Attacking");
    etcm().EnemyTeamEffect_Status = "None";
    ticks(e, 1);
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    EXPECT_EQ(etcm().EnemyTeamAttack_No, 0);

    // Boss_Z also comes back to the front, with its invincibility gone.
    Enemy_Cntr& z = spawn(1, "Boss_Z", "Back");
    engine().step();
    // No attack trigger is set here, so the animator is already at rest and a single tick both
    // frees the lock and brings the boss forward.
    startMark(mark(z, "Invincible"));
    etcm().EnemyTeamAttack_Status = "Attacking";
    etcm().EnemyTeamAttack_No = 1;
    ticks(z, 1);
    EXPECT_EQ(z.Enemy_Position, "Front");
    EXPECT_EQ(etcm().FrontEnemy.get(), z.gameObject());
    EXPECT_FALSE(mark(z, "Invincible")->gameObject()->activeSelf());
}

TEST_F(EnemyTickTest, AngryTurnsItRedForTheRestOfTheBattle) {
    Enemy_Cntr& e = spawn(1, "A");
    engine().step();
    eng::SendMessage(e.gameObject(), "Angry");
    EXPECT_EQ(e.Status_Angry, "Angry");
    auto body = e.gameObject()->FindChild("Part_1")->GetComponent<eng::SpriteRenderer>();
    EXPECT_FLOAT_EQ(body->color.g, 0);
    // Turning white again after a hit must not wash out the red of an enraged enemy, so green
    // stays 0.
    e.ChangeColorWhite();
    EXPECT_FLOAT_EQ(body->color.g, 0);
    // The enrage is announced through the damage number request: kind Normal, with the word in the
    // sixth argument and a scale of 3 in the fourth.
    const auto n = numbers("Normal");
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].arg[5].asString(), "Angry");
    EXPECT_FLOAT_EQ(n[0].arg[3].asFloat(), 3);
}

}  // namespace
}  // namespace teamtest
