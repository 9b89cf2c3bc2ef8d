// Action menus and behaviour costs: the price check when an action is armed, the plain attack's
// charge, the support menus of C and I, the reset, and what a taken lock refuses.
#include <gtest/gtest.h>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

class TeamControlMenuTest : public TeamFixture {
protected:
    // A fighting princess with her menu open, as her own menu button leaves it.
    void select(int no) { tcm().Selected_Princess_No = no; }
    std::string animState(int no) { return princess(no).AnimatorPrincess->currentStateName(); }
};

TEST_F(TeamControlMenuTest, PlainAttackIsCheckedChargedAndStartedAtArming) {
    Princess_Cntr& k = place(1, "K", "", {.startBehavior = 1});
    engine().step();
    select(1);
    tcm().SelectPrincessAction("Attack");  // K's slot 0 costs 2
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_FLOAT_EQ(k.Behavior, 1);

    k.Behavior = 2;
    tcm().SelectPrincessAction("Attack");
    EXPECT_EQ(tcm().Selected_Princess_Action, "Attack");
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
    EXPECT_EQ(tcm().TeamAttack_No, 1);
    EXPECT_FLOAT_EQ(k.Behavior, 0);  // both points at once
    EXPECT_EQ(animState(1), "Base Layer.Attack");
    EXPECT_EQ(k.Princess_Position, "Front");

    // Her animation back at rest frees the lock on the next frame.
    engine().advance(0.9);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    EXPECT_EQ(tcm().TeamAttack_No, 0);
}

TEST_F(TeamControlMenuTest, PlainAttackOfAnyOtherLetterCostsOneAndStepsToTheFront) {
    place(1, "B");
    Princess_Cntr& a = place(3, "A", "", {.startBehavior = 3});
    engine().step();
    tcm().CheckPrincessPosition();
    select(3);
    tcm().SelectPrincessAction("Attack");
    EXPECT_FLOAT_EQ(a.Behavior, 2);
    EXPECT_EQ(a.Princess_Position, "Front");
    EXPECT_EQ(princess(1).Princess_Position, "Middle");

    // A second arming while the lock is taken is armed but not performed: no point is taken.
    tcm().Selected_Princess_Action = "";
    tcm().SelectPrincessAction("Attack");
    EXPECT_EQ(tcm().Selected_Princess_Action, "Attack");
    EXPECT_FLOAT_EQ(a.Behavior, 2);
}

TEST_F(TeamControlMenuTest, SupportCArmsOnlyWhatSheCanPayAndPaysNothingYet) {
    Princess_Cntr& c = place(4, "C", "", {.startBehavior = 2});
    spawn(1, "A");
    spawn(2, "B");
    engine().step();
    tcm().CheckPrincessPosition();
    tcm().OpenPrincessActionMenu(4);
    EXPECT_TRUE(shown(pad("Support"), "Menu"));

    tcm().SelectSupportPrincessAction(4);  // AttackTargetPowerShot, price 3
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    EXPECT_TRUE(shown(pad("Support"), "Menu"));  // a refused choice leaves the menus as they were

    tcm().SelectSupportPrincessAction(3);  // AttackTarget3Shot, price 2
    EXPECT_EQ(tcm().Selected_Princess_Action, "AttackTarget3Shot");
    EXPECT_FLOAT_EQ(c.Behavior, 2);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_FALSE(shown(pad("Support"), "Menu"));
    // Every enemy shows its target mark; no princess mark.
    for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
        EXPECT_TRUE(shown(e, "CanvasUI/Status_Mark/Target_Mark")) << e->name();
    EXPECT_FALSE(shown(c.gameObject(), "CanvasUI/Status_Mark/Target_Mark"));

    // The reset clears the choice and every mark.
    tcm().InitAction();
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    EXPECT_EQ(tcm().Selected_Princess_No, 0);
    for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
        EXPECT_FALSE(shown(e, "CanvasUI/Status_Mark/Target_Mark"));
}

TEST_F(TeamControlMenuTest, SupportIFloorsGoStraightToHerAndSheChecksThePrice) {
    Princess_Cntr& i = place(4, "I", "", {.startBehavior = 2});
    engine().step();
    tcm().CheckPrincessPosition();
    tcm().OpenPrincessActionMenu(4);
    received().clear();

    tcm().SelectSupportPrincessAction(4);                           // HealFloor: she refuses at 2 points (price 3)
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_1"});  // her "Buff" click
    EXPECT_FLOAT_EQ(i.Behavior, 2);
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_TRUE(shown(pad("Support"), "Menu"));
    engine().step();
    EXPECT_TRUE(shown(pad("Support"), "Menu"));

    i.Behavior = 3;
    tcm().SelectSupportPrincessAction(0);  // BloodFloor: paid by her, no lock, no arming
    EXPECT_FLOAT_EQ(i.Behavior, 0);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    // Her buff routine ends the action with the reset, which closes the menu.
    engine().advance(0.25);  // past the cast's wait
    EXPECT_FALSE(shown(pad("Support"), "Menu"));
    EXPECT_EQ(tcm().Selected_Princess_No, 0);

    // A number outside the menu does nothing.
    received().clear();
    tcm().SelectSupportPrincessAction(5);
    EXPECT_TRUE(received().empty());
}

TEST_F(TeamControlMenuTest, ArmingShowsTheMarksOfTheTargetKind) {
    place(1, "A", "", {.startBehavior = 5});
    place(2, "B");
    place(5, "D");
    spawn(1, "A");
    engine().step();
    tcm().CheckPrincessPosition();
    eng::GameObject* menu1 = princess(1).gameObject()->Find("CanvasUI/Menu");
    menu1->SetActive(true);
    select(1);

    tcm().SelectPrincessAction("BuffTargetPhygicsDamageUp");
    for (int n : {1, 2, 5}) EXPECT_TRUE(shown(princess(n).gameObject(), "CanvasUI/Status_Mark/Target_Mark")) << n;
    EXPECT_TRUE(shown(pad("Support"), "Status_Mark/Target_Mark"));
    EXPECT_TRUE(shown(pad("Tager"), "Status_Mark/Target_Mark"));
    EXPECT_FALSE(menu1->activeSelf());
    EXPECT_FALSE(shown(eng::Find("EnemyTeam")->FindChild("Enemy_1"), "CanvasUI/Status_Mark/Target_Mark"));

    // A name outside the table is armed, shows no marks, closes the menus and takes no lock.
    tcm().InitAction();
    for (int n : {1, 2, 5}) EXPECT_FALSE(shown(princess(n).gameObject(), "CanvasUI/Status_Mark/Target_Mark"));
    EXPECT_FALSE(shown(pad("Tager"), "Status_Mark/Target_Mark"));
    menu1->SetActive(true);
    select(1);
    tcm().SelectPrincessAction("Dance");
    EXPECT_EQ(tcm().Selected_Princess_Action, "Dance");
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_FALSE(menu1->activeSelf());
    EXPECT_FALSE(shown(princess(2).gameObject(), "CanvasUI/Status_Mark/Target_Mark"));
}

TEST_F(TeamControlMenuTest, PriceSlotsFollowTheActionTable) {
    struct Case {
        const char* action;
        int slot;
    };
    const Case cases[] = {
        {"Attack", 0},
        {"AttackTargetEnemy", 0},
        {"TargetHeal", 1},
        {"TargetConcentration", 2},
        {"AttackTarget3Shot", 3},
        {"AttackTargetPowerShot", 4},
        {"BuffTargetPhygicsDamageUp", 1},
        {"BuffTargetPhygicsDefenceUp", 1},
        {"BuffTargetStaminaRegenUp", 1},
        {"TargetRecovery", 2},
        {"CriticalUp", 4},
        {"StunTargetEnemy", 1},
        {"RemoveBehavior", 3},
        {"RemoveBuff", 3},
        {"BloodFloor", -1},
        {"HealFloor", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(TeamControl_Manager_Cntr::CheckSlot(c.action), c.slot) << c.action;

    // D pays 1, 2, 2, 4, 3: with 3 points RemoveBehavior (slot 3, price 4) is refused and
    // CriticalUp (slot 4, price 3) is armed.
    place(2, "D", "", {.startBehavior = 3});
    select(2);
    tcm().SelectPrincessAction("RemoveBehavior");
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    tcm().SelectPrincessAction("CriticalUp");
    EXPECT_EQ(tcm().Selected_Princess_Action, "CriticalUp");
}

TEST_F(TeamControlMenuTest, OpeningAMenuResetsAndSelects) {
    place(2, "A");
    place(4, "C");
    engine().step();
    tcm().CheckPrincessPosition();
    tcm().Selected_Princess_Action = "TargetHeal";
    received().clear();

    tcm().OpenPrincessActionMenu(2);
    EXPECT_EQ(clips(), (std::vector<std::string>{"ButtonClick_1", "ButtonClick_2"}));
    EXPECT_EQ(tcm().Selected_Princess_No, 2);
    EXPECT_EQ(tcm().Selected_Princess_Action, "");
    EXPECT_FALSE(shown(pad("Support"), "Menu"));  // a fighting princess shows her own menu

    // On day 1 the support hint goes the first time the support menu opens.
    eng::Prefs().SetInt("Day", 1);
    pad("Support/Txt_Click")->SetActive(true);
    tcm().OpenPrincessActionMenu(4);
    EXPECT_TRUE(shown(pad("Support"), "Menu"));
    EXPECT_FALSE(shown(pad("Support"), "Txt_Click"));
    EXPECT_EQ(tcm().Selected_Princess_No, 4);

    // The close control releases whatever was taken.
    tcm().TeamAttack_Status = "Attacking";
    tcm().ClosePrincessActionMenu(4);
    EXPECT_FALSE(shown(pad("Support"), "Menu"));
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
}

TEST_F(TeamControlMenuTest, TakenLockOrAnUnfitPrincessOnlyClicks) {
    Princess_Cntr& a = place(1, "A");
    place(4, "C");
    engine().step();
    tcm().CheckPrincessPosition();

    tcm().TeamAttack_Status = "Attacking";
    tcm().TeamAttack_No = 1;
    tcm().Selected_Princess_No = 1;
    tcm().Selected_Princess_Action = "Attack";
    received().clear();
    tcm().OpenPrincessActionMenu(4);
    tcm().CancelActionProcess();
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_1"});
    EXPECT_EQ(tcm().Selected_Princess_No, 1);
    EXPECT_EQ(tcm().Selected_Princess_Action, "Attack");
    EXPECT_FALSE(shown(pad("Support"), "Menu"));

    tcm().TeamAttack_Status = "None";
    for (const char* status : {"Stun", "Die"}) {
        a.Status = status;
        tcm().OpenPrincessActionMenu(1);
        EXPECT_EQ(tcm().Selected_Princess_No, 1) << status;
        EXPECT_EQ(tcm().Selected_Princess_Action, "Attack") << status;
    }
}

TEST_F(TeamControlMenuTest, SupportMenuIconsByLetter) {
    TeamControl_Manager_Cntr::SetSupportMenuIcons(eng::Find("CanvasPad"), "C");
    auto icon = [this](const char* button, bool inner) {
        eng::GameObject* b = pad("Support/Menu")->FindChild(button);
        return (inner ? b->FindChild("Image") : b)->GetComponent<eng::Image>()->sprite;
    };
    EXPECT_EQ(icon("Button_Attack", false), "Sprite/Item/Skill/Skill_154");
    EXPECT_EQ(icon("Button_Skill_4", true), "Sprite/Item/Skill/Skill_029");
    TeamControl_Manager_Cntr::SetSupportMenuIcons(eng::Find("CanvasPad"), "I");
    EXPECT_EQ(icon("Button_Skill_1", false), "Sprite/Item/Skill/Skill_097");
    EXPECT_EQ(icon("Button_Skill_3", true), "Sprite/Item/Skill/Skill_042");
    TeamControl_Manager_Cntr::SetSupportMenuIcons(eng::Find("CanvasPad"), "A");
    EXPECT_EQ(icon("Button_Skill_2", false), "Sprite/Item/Skill/Skill_070");
}

}  // namespace
}  // namespace teamtest
