// Targets and the team attack: the enemy and ally taps, the support princess's aimed attacks,
// the cancel, and that no tap leaves the team lock taken with nothing to free it.
#include <gtest/gtest.h>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

// Each test takes an action through arming, the tap on a target and the wait that follows, and
// reads the result from the shared controller and from the princess's Behavior. SetUp leaves
// princesses at 1, 4 and 5 and two enemies, with the lock free. Arming comes before the tap,
// because the tap acts on the princess number and action name already held by the controller. The
// tap then either takes TeamAttack_Status or resets the choice, and in the timed cases the lock
// comes back only as the engine advances.
class TeamControlTargetTest : public TeamFixture {
protected:
    // The starting points decide which prices pass at arming. C's 3 points just cover her power
    // shot, while A's 5 cover two slot 1 actions in one test with 3 left. Princess 4 is the
    // support and 5 stands on the tag panel.
    void SetUp() override {
        TeamFixture::SetUp();
        place(1, "A", "", {.startBehavior = 5});
        place(4, "C", "", {.startBehavior = 3});
        place(5, "B");
        spawn(1, "A");
        spawn(2, "B");
        engine().step();
        tcm().CheckPrincessPosition();
    }
    // Sets the number first, since the price is checked against the selected princess. She needs
    // enough points, or the action stays empty and the check here fails. ASSERT_EQ leaves only
    // this helper, so the calling test still runs on after such a failure.
    void arm(int no, const std::string& action) {
        tcm().Selected_Princess_No = no;
        tcm().SelectPrincessAction(action);
        ASSERT_EQ(tcm().Selected_Princess_Action, action);
    }
    // Goes through the enemy's own handler, not the controller, so the enemy's part of the path is
    // covered too. The enemy must already be spawned under EnemyTeam, as the lookup has no check
    // for a missing child.
    void tapEnemy(int no) {
        eng::Find("EnemyTeam")->FindChild("Enemy_" + std::to_string(no))->GetComponent<Enemy_Cntr>()->SelectedByTeam();
    }
    std::string animState(int no) { return princess(no).AnimatorPrincess->currentStateName(); }
};

// The timeline from the tap is: points and lock taken at 0 s, the attack at 0.2 s, the lock back
// at 0.6 s. The checks fall at 0.15, 0.25 and 0.70 s, on either side of those moments, so no check
// depends on one exact frame.
TEST_F(TeamControlTargetTest, SupportPowerShotAimsChargesCriesAndAttacks) {
    arm(4, "AttackTargetPowerShot");
    received().clear();
    tapEnemy(2);
    // Price 3 from her 3 points, taken at the tap and not at arming.
    EXPECT_FLOAT_EQ(princess(4).Behavior, 0);
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
    EXPECT_EQ(tcm().TeamAttack_No, 4);
    EXPECT_EQ(tcm().targetEnemyNo, 2);

    const auto effects = requestsOf("CallAni");
    // ASSERT and not EXPECT, because the next line indexes the first effect and would read past an
    // empty list.
    ASSERT_EQ(effects.size(), 1u);
    const eng::Value& fx = effects[0].arg;
    EXPECT_EQ(fx[0].asString(), "Ani_Weakness_Analysis");
    eng::GameObject* enemy2 = eng::Find("EnemyTeam")->FindChild("Enemy_2");
    EXPECT_EQ(fx[1].asVec3().x, enemy2->Find("EnemyPositionPoint/Weakness_Analysis")->position().x);
    EXPECT_EQ(fx[2].asVec3().x, 2);
    EXPECT_EQ(fx[4].asObject().get(), enemy2);
    EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{"Princess_Power_Attack_Cry_C_2"});
    EXPECT_FALSE(shown(enemy2, "CanvasUI/Status_Mark/Target_Mark"));

    // 0.2 s later she gets "Attack": the zoom, her second skill, and the lock back 0.4 s after.
    engine().advance(0.15);
    EXPECT_EQ(animState(4), "Base Layer.Standing");
    engine().advance(0.1);
    EXPECT_EQ(animState(4), "Base Layer.skill_2");
    EXPECT_EQ(requests("ShortZoom_Support").size(), 1u);
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");

    // Only the first tap counts while the action runs.
    tapEnemy(1);
    // The second tap still overwrites the target number, even though it starts no second effect.
    // So targetEnemyNo alone does not tell which enemy the running action began with.
    EXPECT_EQ(tcm().targetEnemyNo, 1);
    EXPECT_EQ(requestsOf("CallAni").size(), 1u);

    engine().advance(0.45);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(tcm().TeamAttack_No, 0);
}

TEST_F(TeamControlTargetTest, AimedAttacksByName) {
    struct Case {
        const char* action;
        float cost;
        const char* cry;
        const char* state;
        double release;
        bool zoom;
    };
    const Case cases[] = {
        {"AttackTargetEnemy", 1, "Princess_Attack_Cry_C", "Base Layer.Attack", 0.4, true},
        {"AttackTarget3Shot", 2, "Princess_Power_Attack_Cry_C", "Base Layer.skill_1", 0.8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Refilled for each row, so the charge of the row before does not change the expected 3 -
        // cost.
        princess(4).Behavior = 3;
        arm(4, c.action);
        received().clear();
        tapEnemy(1);
        EXPECT_FLOAT_EQ(princess(4).Behavior, 3 - c.cost);
        EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{c.cry});
        engine().advance(0.25);
        EXPECT_EQ(animState(4), c.state);
        EXPECT_EQ(requests("ShortZoom_Support").size(), c.zoom ? 1u : 0u);
        engine().advance(c.release - 0.1);
        EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
        engine().advance(0.2);
        EXPECT_EQ(tcm().TeamAttack_Status, "None");
        // Lets what is left of this action run out before the next row arms.
        engine().advance(1);
    }
}

// The price is compared only at arming; the tap subtracts it without looking. With 1 point left
// and a price of 3 she ends at -2 and still attacks, so code that reads Behavior must cope with a
// negative value.
TEST_F(TeamControlTargetTest, AimedChargeDoesNotCheckAgain) {
    arm(4, "AttackTargetPowerShot");
    princess(4).Behavior = 1;  // an enemy drained her between arming and the tap
    tapEnemy(1);
    EXPECT_FLOAT_EQ(princess(4).Behavior, -2);
    engine().advance(0.25);
    EXPECT_EQ(animState(4), "Base Layer.skill_2");
}

TEST_F(TeamControlTargetTest, EnemyDebuffGoesToTheActingPrincessAsBuff) {
    arm(1, "StunTargetEnemy");  // A pays 1 for slot 1, herself
    tapEnemy(2);
    // An enemy tap records who is acting, here A, whereas an ally tap leaves this number at 0.
    EXPECT_EQ(tcm().TeamAttack_No, 1);
    EXPECT_FLOAT_EQ(princess(1).Behavior, 4);
    // Her buff routine hands the turn back.
    engine().advance(0.25);  // past the cast's wait
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
}

// Covers both ways an ally is chosen: the controller's call with a number, and the princess's own
// call without one. Both end in targetPrincessNo, and the acting princess pays, not the target.
TEST_F(TeamControlTargetTest, AllyTapOnTheTagPanelTargetsTheTagPrincess) {
    arm(1, "TargetHeal");
    for (int n : {1, 4, 5}) EXPECT_TRUE(shown(princess(n).gameObject(), "CanvasUI/Status_Mark/Target_Mark"));
    received().clear();
    tcm().SelectedByTeam(5);  // the tag panel's tap
    EXPECT_EQ(tcm().targetPrincessNo, 5);
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
    EXPECT_EQ(tcm().TeamAttack_No, 0);         // an ally tap leaves the number alone
    EXPECT_FLOAT_EQ(princess(1).Behavior, 4);  // she paid slot 1 at her "Buff"
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_1"});
    for (int n : {1, 4, 5}) EXPECT_FALSE(shown(princess(n).gameObject(), "CanvasUI/Status_Mark/Target_Mark"));
    EXPECT_FALSE(shown(pad("Tager"), "Status_Mark/Target_Mark"));

    // A princess tapping herself through her own button counts the same.
    engine().advance(0.25);  // past the cast's wait
    // The second half needs the lock free, so the test stops here if the first action still holds
    // it.
    ASSERT_EQ(tcm().TeamAttack_Status, "None");
    arm(1, "BuffTargetPhygicsDefenceUp");
    princess(1).SelectedByTeam();
    EXPECT_EQ(tcm().targetPrincessNo, 1);
    // Two slot 1 prices of 1 each: 5, then 4, then 3.
    EXPECT_FLOAT_EQ(princess(1).Behavior, 3);
}

// Such a tap starts no action, so a lock taken here would never be given back. The controller must
// instead clear the name and number and leave the points alone.
TEST_F(TeamControlTargetTest, TapOfTheWrongKindEndsTheChoiceInsteadOfTakingTheLock) {
    struct Case {
        const char* what;
        const char* armed;  // "" = nothing armed
        bool enemyTap;
    };
    const Case cases[] = {
        {"enemy tapped with nothing armed", "", true},
        {"enemy tapped with an ally action armed", "TargetHeal", true},
        {"ally tapped with an enemy action armed", "StunTargetEnemy", false},
        {"ally tapped with nothing armed", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tcm().InitAction();
        // With nothing armed the number is still set, so that its return to 0 below shows a reset
        // and not just the starting state.
        if (*c.armed) arm(1, c.armed);
        else tcm().Selected_Princess_No = 1;
        const float before = princess(1).Behavior;
        if (c.enemyTap) tapEnemy(1);
        else tcm().SelectedByTeam(5);
        EXPECT_EQ(tcm().TeamAttack_Status, "None");
        EXPECT_EQ(tcm().Selected_Princess_Action, "");
        EXPECT_EQ(tcm().Selected_Princess_No, 0);
        EXPECT_FLOAT_EQ(princess(1).Behavior, before);
        engine().step();
    }
}

// Arming passes with C's 3 points against a price of 2, so the failure can only come from the tap.
// The controller must end it in the reset state and log it under the handler's name.
TEST_F(TeamControlTargetTest, FailedTapResetsTheController) {
    arm(4, "AttackTarget3Shot");
    // The acting princess is gone before the tap lands.
    engine().Destroy(princess(4).gameObject());
    tapEnemy(1);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    EXPECT_TRUE(eng::Log::contains("SelectTargetEnemy"));
}

// Unlike the support's aimed attacks, a buff is priced again when it is performed. 1 point against
// a price of 2 is refused with nothing taken, and the lock is free at once, before any frame runs.
TEST_F(TeamControlTargetTest, RefusedBuffAfterATapGivesTheTurnBack) {
    arm(1, "TargetRecovery");  // A: slot 2 costs 2, she has 5
    princess(1).Behavior = 1;  // ... and 1 when the tap lands
    tcm().SelectedByTeam(1);
    EXPECT_FLOAT_EQ(princess(1).Behavior, 1);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
}

// The lock is set by hand because arming an aimed attack does not take it; this shows that the
// cancel releases a taken lock as well as the choice.
TEST_F(TeamControlTargetTest, CancelTargetEndsTheChoiceThroughTheSupportPrincess) {
    arm(4, "AttackTargetEnemy");
    tcm().TeamAttack_Status = "Attacking";
    received().clear();
    tcm().CancelTarget();
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_2"});
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
        EXPECT_FALSE(shown(e, "CanvasUI/Status_Mark/Target_Mark"));

    // Without a support princess nothing happens.
    engine().Destroy(princess(4).gameObject());
    // Princess 1 can still arm with the support gone, and the cancel then leaves her choice
    // standing.
    arm(1, "StunTargetEnemy");
    tcm().CancelTarget();
    EXPECT_EQ(tcm().Selected_Princess_Action, "StunTargetEnemy");
}

// This boss keeps the mark one level deeper than other enemies, under Body, so both showing and
// closing must use that path. It is spawned after SetUp and needs a step of its own.
TEST_F(TeamControlTargetTest, BossZKeepsItsTargetMarkUnderItsBody) {
    Enemy_Cntr& z = spawn(3, "Boss_Z");
    engine().step();
    arm(1, "RemoveBuff");
    EXPECT_TRUE(shown(z.gameObject(), "Body/CanvasUI/Status_Mark/Target_Mark"));
    tcm().CloseAllEnemyTargetMark();
    EXPECT_FALSE(shown(z.gameObject(), "Body/CanvasUI/Status_Mark/Target_Mark"));
    // Closing marks that are not shown changes nothing.
    tcm().CloseAllEnemyTargetMark();
    tcm().CloseAllPrincessTargetMark();
    EXPECT_FALSE(shown(z.gameObject(), "Body/CanvasUI/Status_Mark/Target_Mark"));
}

}  // namespace
}  // namespace teamtest
