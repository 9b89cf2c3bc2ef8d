// A princess in the real "Battle" scene, driven by taps and the virtual clock: her set-up and
// gauges, stamina turning into points, the menu that opens only while the team's turn is free,
// the plain attack and the skills with their prices, the guard of G, the skill cut-in, bleeding
// that never kills, the hits her motions deal, and the skin she is dressed in.
#include <gtest/gtest.h>

#include "battle/BattleTestFixture.h"
#include "core/Common.h"
#include "platform/Animator.h"
#include "core/Princess.h"
#include "platform/Input.h"
#include "princess/AttackListSpy.h"
#include "platform/Random.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace battletest {
namespace {

class PrincessBattleTest : public BattleFixture {
protected:
    // The first-run team (A in front, C in support) in dungeon A, floor 0, its first wave up.
    void startBattle(const std::vector<std::string>& letters = {}) {
        firstRun();
        choose("A");
        if (!letters.empty()) team(letters);
        eng::Random::seed(7);
        loadBattle();
        at(1.2);
    }
    Princess_Cntr& princess(int n) { return *script<Princess_Cntr>(("Princess_" + std::to_string(n)).c_str()); }
    std::string state(int n) { return princess(n).AnimatorPrincess->currentStateName(); }
    eng::GameObject* own(int n, const std::string& p) { return path("Team/Princess_" + std::to_string(n) + "/" + p); }

    // A tap where the player sees the object, through the touch path.
    void tap(eng::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        eng::Vec3 at;
        ASSERT_TRUE(eng::Input::screenPointOf(obj, at)) << obj->path();
        eng::Input::queuePointerDown(at);
        eng::Input::queuePointerUp(at);
        engine().step();
    }
    // Runs frames until the team's turn is free again (or `limit` seconds have passed).
    double untilFree(double limit = 3) {
        const double start = since();
        while (tcm().TeamAttack_Status != "None" && since() - start < limit) engine().step();
        return since() - start;
    }
    std::vector<AttackListSpy*> spyOnEnemies() {
        std::vector<AttackListSpy*> spies;
        for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
            spies.push_back(e->AddComponent<AttackListSpy>());
        return spies;
    }
};

TEST_F(PrincessBattleTest, SetUpShowsFullGaugesAndPricesAndStaminaBecomesBehaviourPoints) {
    startBattle();
    Princess_Cntr& a = princess(1);
    EXPECT_EQ(a.Princess_Type, "A");
    EXPECT_EQ(a.Princess_Position, "Front");
    auto* hp = own(1, "CanvasUI/Slider_HP")->GetComponent<eng::Slider>();
    auto* exp = own(1, "CanvasUI/Slider_EXP")->GetComponent<eng::Slider>();
    EXPECT_FLOAT_EQ(hp->value(), a.HP_MAX);
    EXPECT_FLOAT_EQ(hp->maxValue(), a.HP_MAX);
    EXPECT_FLOAT_EQ(exp->maxValue(), static_cast<float>(Common::getExpMaxValue(a.PrincessClass->LV)));
    EXPECT_FLOAT_EQ(exp->value(), a.EXP);
    const char* prices[] = {"1", "1", "2", "3", "2"};
    const char* buttons[] = {"Button_Attack", "Button_Skill_1", "Button_Skill_2", "Button_Skill_3", "Button_Skill_4"};
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(textAt("Team/Princess_1/CanvasUI/Menu/" + std::string(buttons[slot]) + "/NeedBehavior/Txt"),
                  prices[slot]);
    EXPECT_EQ(a.Status, "Idle");
    EXPECT_EQ(a.AnimatorPrincess->controllerPath(), "Sprite/Princess/Motion/Princess_A/Skin_0/Princess_A");

    // Stamina fills on the tick and a point follows once it passes 1000.
    const float points = a.Behavior;
    ASSERT_GT(a.ST_Regen, 0);
    const double needed = std::ceil(1000 / a.ST_Regen + 1) * 0.1;
    at(since() + needed + 0.2);
    EXPECT_GE(a.Behavior, std::min(points + 1, a.Max_Behavior));
    EXPECT_LT(a.ST, 1000);
}

TEST_F(PrincessBattleTest, TapOpensHerMenuOnlyWhileTheTurnIsFree) {
    startBattle();
    eng::GameObject* menu = own(1, "CanvasUI/Menu");
    tcm().TeamAttack_Status = "Attacking";
    tap(path("Team/Princess_1"));
    EXPECT_FALSE(menu->activeSelf());
    tcm().TeamAttack_Status = "None";
    tap(path("Team/Princess_1"));
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(tcm().Selected_Princess_No, 1);
    // No reserve in this team: the tag button stays hidden.
    EXPECT_FALSE(own(1, "CanvasUI/Menu/Button_Tag")->activeSelf());
}

TEST_F(PrincessBattleTest, PlainAttackChargesStrikesTheFrontEnemyAndFreesTheTurnAtRest) {
    startBattle();
    auto spies = spyOnEnemies();
    ASSERT_FALSE(spies.empty());
    Princess_Cntr& a = princess(1);
    a.Behavior = 2;
    tap(path("Team/Princess_1"));
    tap(own(1, "CanvasUI/Menu/Button_Attack"));
    EXPECT_FLOAT_EQ(a.Behavior, 1);
    EXPECT_EQ(state(1), "Base Layer.Attack");
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
    EXPECT_FALSE(own(1, "CanvasUI/Menu")->activeSelf());
    const double took = untilFree();
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(state(1), "Base Layer.Standing");
    EXPECT_NEAR(took, 0.9, 0.05);

    // One list to the front enemy, eleven slots, her number as the attacker.
    eng::GameObject* front = script<EnemyTeamControl_Manager_Cntr>("EnemyTeamControl_Manager")->FrontEnemy.get();
    size_t sent = 0;
    for (AttackListSpy* s : spies) {
        sent += s->lists.size();
        if (s->gameObject() != front) {
            EXPECT_TRUE(s->lists.empty());
        }
    }
    ASSERT_EQ(sent, 1u);
    const eng::ValueList& hit = front->GetComponent<AttackListSpy>()->lists[0];
    ASSERT_EQ(hit.size(), 11u);
    EXPECT_EQ(hit[2].asInt(), 1);
    EXPECT_EQ(hit[9].asString(), "Normal");
}

TEST_F(PrincessBattleTest, SkillPaysItsSlotTakesTheTurnAndHitsEveryEnemy) {
    startBattle();
    auto spies = spyOnEnemies();
    Princess_Cntr& a = princess(1);
    a.Behavior = 1;
    tap(path("Team/Princess_1"));
    tap(own(1, "CanvasUI/Menu/Button_Skill_2"));  // A's spin: slot 2, two points
    EXPECT_FLOAT_EQ(a.Behavior, 1);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_TRUE(own(1, "CanvasUI/Menu")->activeSelf()) << "a refused skill leaves the menu open";

    a.Behavior = 2;
    tap(own(1, "CanvasUI/Menu/Button_Skill_2"));
    EXPECT_FLOAT_EQ(a.Behavior, 0);
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
    EXPECT_EQ(tcm().TeamAttack_No, 1);
    EXPECT_EQ(state(1), "Base Layer.Skill_1");
    untilFree();
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    for (AttackListSpy* s : spies) EXPECT_EQ(s->lists.size(), 2u) << s->gameObject()->name();
}

TEST_F(PrincessBattleTest, GuardOfGTogglesForFreeAndASkillDropsIt) {
    startBattle({"G"});
    Princess_Cntr& g = princess(1);
    g.Behavior = 0;
    g.Skill("defensive_start");
    EXPECT_EQ(g.Status_Guard, "Guard");
    EXPECT_EQ(state(1), "Base Layer.defensive");
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(g.Image_Button_Skill_1->sprite, "Sprite/Item/Skill/DefenceEnd");
    g.Skill("defensive_start");
    EXPECT_EQ(g.Status_Guard, "Idle");
    EXPECT_EQ(state(1), "Base Layer.Standing");
    EXPECT_EQ(g.Image_Button_Skill_1->sprite, "Sprite/Item/Skill/DefenceStart");

    g.Skill("defensive_start");
    g.Behavior = 2;
    g.Skill("1");  // her shield charge out of the guard
    EXPECT_EQ(g.Status_Guard, "Idle");
    EXPECT_EQ(state(1), "Base Layer.Skill_1");
    EXPECT_FLOAT_EQ(g.Behavior, 0);
    untilFree();
    EXPECT_EQ(state(1), "Base Layer.Standing");
}

TEST_F(PrincessBattleTest, DsFatalSwingGivesTheTurnBackAfterSevenTenths) {
    startBattle({"D"});
    Princess_Cntr& d = princess(1);
    d.Behavior = 3;
    d.Skill("2");
    EXPECT_FLOAT_EQ(d.Behavior, 0);
    EXPECT_NEAR(untilFree(), 0.7, 0.05);
    EXPECT_EQ(state(1), "Base Layer.Skill_2") << "released while her swing still plays";
}

TEST_F(PrincessBattleTest, EveryBoundSkillOfEveryLetterPlaysAndFreesTheTurn) {
    for (char c = 'A'; c <= 'L'; ++c) {
        const std::string t(1, c);
        SCOPED_TRACE(t);
        fresh();
        startBattle({t});
        Princess_Cntr& p = princess(1);
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            p.Behavior = 5;
            tcm().InitAction();
            tap(path("Team/Princess_1"));
            ASSERT_TRUE(own(1, "CanvasUI/Menu")->activeSelf());
            const uint64_t failures = eng::bindingFailureCount();
            const float before = p.Behavior;
            tap(own(1, "CanvasUI/Menu/Button_Skill_" + std::to_string(k)));
            EXPECT_EQ(eng::bindingFailureCount(), failures);
            // The press did something: a price paid, a turn taken, an action armed or a guard up.
            EXPECT_TRUE(p.Behavior < before || tcm().TeamAttack_Status == "Attacking" ||
                        !tcm().Selected_Princess_Action.empty() || p.Status_Guard == "Guard" ||
                        !own(1, "CanvasUI/Menu")->activeSelf());
            untilFree();
            EXPECT_EQ(tcm().TeamAttack_Status, "None");
            // A guard stays up (its rest is "defensive"); everything else is back at rest.
            if (p.Status_Guard == "Guard") p.Skill("defensive_start");
            at(since() + 1.5);
            EXPECT_EQ(state(1), "Base Layer.Standing");
        }
    }
}

TEST_F(PrincessBattleTest, SkillCutInSlidesThroughAndIsPutBack) {
    startBattle();
    eng::GameObject* cut = path("CanvasSkillPortrait/SkillPortrait");
    eng::GameObject* img = path("CanvasSkillPortrait/SkillPortrait/Mask_Princess/Img_Princess");
    const eng::Vec3 p0 = img->localPosition();
    princess(1).SkillPortrait(0.25f);
    EXPECT_TRUE(cut->activeSelf());
    EXPECT_EQ(img->GetComponent<eng::Image>()->sprite, "Sprite/Princess/Portrait/Princess_A_Skill");
    EXPECT_GT(img->localPosition().x, p0.x + 500);
    at(since() + 0.25);
    EXPECT_NEAR(img->localPosition().x, p0.x, 1);
    at(since() + 0.3);
    EXPECT_FALSE(cut->activeSelf());
    EXPECT_FLOAT_EQ(img->localPosition().x, p0.x);
}

TEST_F(PrincessBattleTest, BleedingTakesHPEveryTwoSecondsAndNeverKills) {
    startBattle();
    Princess_Cntr& a = princess(1);
    a.Bleeding_Mark->fillAmount = 1;
    a.Bleeding_Amount = 12.5f;
    const float before = a.HP;
    const int hurt0 = a.TicCount;
    while (a.TicCount < hurt0 + 20) engine().step();
    // One damage step falls inside any 20 ticks.
    EXPECT_FLOAT_EQ(a.HP, before - 12.5f);
    a.Bleeding_Amount = a.HP_MAX * 10;
    a.Bleeding_Mark->fillAmount = 1;
    at(since() + 2.1);
    EXPECT_FLOAT_EQ(a.HP, 1);
    EXPECT_EQ(a.Status, "Idle");
    at(since() + 0.2);
    EXPECT_FLOAT_EQ(a.Bleeding_Amount, 0) << "the mark ended the tick after it stopped at 1 HP";
}

TEST_F(PrincessBattleTest, AStoredSkinHerLetterNeverHadDressesHerInSkinZero) {
    firstRun();
    prefs().SetInt(Keys::Princess_Skin("A"), 7);
    choose("A");
    loadBattle();
    at(0.2);
    Princess_Cntr& a = princess(1);
    EXPECT_EQ(a.AnimatorPrincess->controllerPath(), "Sprite/Princess/Motion/Princess_A/Skin_0/Princess_A");
    EXPECT_TRUE(a.AnimatorPrincess->hasController());
    EXPECT_EQ(logCount("princess A has no skin 7"), 1u);
    EXPECT_EQ(prefs().GetInt(Keys::Princess_Skin("A")), 7) << "the store is left as it was";
    // A skin she does have is worn.
    EXPECT_EQ(Princess_Cntr::WornSkin("A"), 0);
    prefs().SetInt(Keys::Princess_Skin("A"), 2);
    EXPECT_EQ(Princess_Cntr::WornSkin("A"), 2);
}

}  // namespace
}  // namespace battletest
