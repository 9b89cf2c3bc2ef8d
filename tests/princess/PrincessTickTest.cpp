// The princess fighter's set-up and battle tick: the copied stats, the start-of-battle gauges and
// panels, stamina into behaviour points, regeneration, danger, the heal floor, the marks with
// their layout and the stats they change, bleeding and poison, the buttons and the heal.
#include <gtest/gtest.h>

#include <cmath>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

// Drives one princess at a time through SliderUpdate, StaminaRegen and Heal by hand, so each test
// decides exactly which tick it is looking at. What a tick asks of the sound, effect and number
// services is read back from the list that the spies fill.
class PrincessTickTest : public TeamFixture {
protected:
    // Calls the tick directly, so the engine clock does not move along. Which call counts as the
    // 10th, 20th or 25th is decided by the princess's own TicCount, which some tests set by hand
    // to reach such a tick at once.
    static void ticks(Princess_Cntr& p, int n) {
        for (int i = 0; i < n; ++i) p.SliderUpdate();
    }
    static float slider(eng::GameObject* root, const char* path, bool max = false) {
        auto* s = root->Find(path)->GetComponent<eng::Slider>();
        return max ? s->maxValue() : s->value();
    }
    // The kind is the first element of a CallDamageValue request and is compared whole, so "Heal"
    // does not also count "Heal_Support". Of the other elements the tests read 1 as the amount, 2
    // as the position and 4 as a canvas object.
    static std::vector<Received> numbers(const std::string& kind) {
        std::vector<Received> out;
        for (const auto& r : requestsOf("CallDamageValue"))
            if (r.arg[0].asString() == kind) out.push_back(r);
        return out;
    }
};

TEST_F(PrincessTickTest, GetBattleStatCopiesTheRecordAndSetsTheStart) {
    Stats s;
    s.maxHP = 1234;
    s.startBehavior = 2;
    s.level = 3;
    s.exp = 40;
    Princess_Cntr& p = place(1, "A", "", s);
    Princess& r = *p.PrincessClass;
    r.Blood_Damage = 5;
    r.Bleeding_Damage = 7;
    r.Boss_Add_Damage = 12;
    r.Mark_Damage = 3;
    // place() has already run this once. Running it again after the record changed gives 5 + 10 =
    // 15 and 7 + 10 = 17, so the ten is added to the record's figure and does not pile up on the
    // earlier result. Boss_Add_Damage and Mark_Damage are taken over unchanged.
    p.GetBattleStat();
    EXPECT_FLOAT_EQ(p.HP, 1234);
    EXPECT_FLOAT_EQ(p.HP_MAX, 1234);
    EXPECT_FLOAT_EQ(p.Behavior, 2);  // the start points, not 0
    EXPECT_FLOAT_EQ(p.ST, 0);
    EXPECT_FLOAT_EQ(p.ST_MAX, 1000);
    EXPECT_FLOAT_EQ(p.EXP_MAX, 250);  // 25 x 3 x 3 + 25
    EXPECT_FLOAT_EQ(p.EXP, 40);
    EXPECT_FLOAT_EQ(p.Blood_Damage, 15);
    EXPECT_FLOAT_EQ(p.Bleeding_Damage, 17);
    EXPECT_FLOAT_EQ(p.Boss_Add_Damage, 12);
    EXPECT_FLOAT_EQ(p.Mark_Damage, 3);
    EXPECT_FLOAT_EQ(p.Max_Behavior, 5);

    eng::GameObject* ui = p.gameObject()->FindChild("CanvasUI");
    EXPECT_FLOAT_EQ(slider(ui, "Slider_HP"), 1234);
    EXPECT_FLOAT_EQ(slider(ui, "Slider_EXP", true), 250);
    EXPECT_FLOAT_EQ(slider(ui, "Slider_EXP"), 40);
    EXPECT_FLOAT_EQ(slider(ui, "Slider_ST", true), 1000);
    EXPECT_FLOAT_EQ(slider(ui, "Slider_ST"), 0);
    EXPECT_EQ(p.Txt_Behavior->text, "2");
    EXPECT_FALSE(shown(ui, "Menu"));
    // A pays 1, 1, 2, 3, 2: the price texts, grey icons.
    const char* buttons[] = {"Button_Attack", "Button_Skill_1", "Button_Skill_2", "Button_Skill_3", "Button_Skill_4"};
    const char* prices[] = {"1", "1", "2", "3", "2"};
    for (int i = 0; i < 5; ++i) {
        eng::GameObject* b = ui->Find(std::string("Menu/") + buttons[i]);
        EXPECT_EQ(b->Find("NeedBehavior/Txt")->GetComponent<eng::Text>()->text, prices[i]);
        EXPECT_EQ(b->Find("NeedBehavior/Img")->GetComponent<eng::Image>()->sprite, "Sprite/Item/Material/material_01");
        // The buttons start empty; it is a later tick that fills them from the points and the
        // price.
        EXPECT_FLOAT_EQ(b->GetComponent<eng::Image>()->fillAmount, 0);
    }
}

TEST_F(PrincessTickTest, SliderSettingClearsMarksAndDressesOnlyHerOwnPanel) {
    struct Case {
        int no;
        bool support, tager;
    };
    for (const Case& c : {Case{4, true, false}, Case{5, false, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.no);
        // Clears away the princess of the previous case, so that one fighter at a time can dress
        // the panels.
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) engine().Destroy(p);
        for (const char* panel : {"Support", "Tager"}) {
            // Planted before she is placed: a lit mark and the slider limits 5 and 1, which no
            // dressing would produce here. A panel that still shows them afterwards was left
            // alone, as both are for place 1.
            startMark(pad(panel)->Find("Status_Mark/ATKUp_Mark")->GetComponent<eng::Image>());
            pad(panel)->Find("Slider_ST")->GetComponent<eng::Slider>()->setMaxValue(5);
            pad(panel)->Find("Slider_HP")->GetComponent<eng::Slider>()->setMaxValue(1);
        }
        Princess_Cntr& p = place(c.no, c.no == 4 ? "C" : "A", "", {.maxHP = 800});
        // A half-run mark, a level and the confusion animation are set after placing, so that the
        // direct SliderSetting call has something of her own to clear.
        startMark(mark(p, "Poison"), 0.5f);
        p.PhygicsDamageUp_Mark_Level = 9;
        p.gameObject()->Find("CanvasUI/Status_Mark/Ani_Confusion")->SetActive(true);
        p.SliderSetting();
        EXPECT_FALSE(mark(p, "Poison")->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(mark(p, "Poison")->fillAmount, 0);
        EXPECT_FALSE(shown(p.gameObject(), "CanvasUI/Status_Mark/Ani_Confusion"));
        EXPECT_EQ(p.PhygicsDamageUp_Mark_Level, 9);  // levels stay
        EXPECT_EQ(shown(pad("Support"), "Status_Mark/ATKUp_Mark"), !c.support);
        EXPECT_EQ(shown(pad("Tager"), "Status_Mark/ATKUp_Mark"), !c.tager);
        // The support panel takes 1000 as its ST limit and the tag panel her 800 HP; the planted 5
        // and 1 remain wherever the panel is not hers.
        EXPECT_FLOAT_EQ(slider(pad("Support"), "Slider_ST", true), c.support ? 1000 : 5);
        EXPECT_FLOAT_EQ(slider(pad("Tager"), "Slider_HP", true), c.tager ? 800 : 1);
    }
    // The support panel also gets its prices (C: 1, 1, 2, 2, 3) in grey.
    EXPECT_EQ(pad("Support/Menu/Button_Skill_4/NeedBehavior/Txt")->GetComponent<eng::Text>()->text, "3");
}

TEST_F(PrincessTickTest, StaminaTurnsIntoBehaviourPointsAboveAThousand) {
    struct Case {
        const char* what;
        const char* guard;
        int steps;  // the step at which the point comes
    };
    // The point comes once ST has passed 1000, not on reaching it. At 10 a step, 100 steps give
    // exactly 1000 and step 101 brings the point; at 7 a step, 142 steps give 994 and step 143
    // gives 1001. What lies above 1000 is dropped, since ST goes back to 0.
    for (const Case& c : {Case{"10 a step", "", 101}, Case{"guarding: 7 a step", "Guard", 143}}) {
        SCOPED_TRACE(c.what);
        Princess_Cntr& p = place(1, "A");
        p.Status = "Idle";
        p.Status_Guard = c.guard;
        for (int i = 1; i < c.steps; ++i) p.StaminaRegen();
        EXPECT_FLOAT_EQ(p.Behavior, 0);
        p.StaminaRegen();
        EXPECT_FLOAT_EQ(p.Behavior, 1);
        EXPECT_FLOAT_EQ(p.ST, 0);
        engine().Destroy(p.gameObject());
    }

    // With a cap of one point, a single point is enough to show the full state and the way back
    // out of it.
    Princess_Cntr& p = place(2, "A", "", {.maxBehavior = 1});
    p.Status = "Stun";
    p.ST = 500;
    p.StaminaRegen();
    EXPECT_FLOAT_EQ(p.ST, 500);  // stunned: no stamina
    EXPECT_EQ(p.BehaviorMax_YN, "N");
    p.Behavior = 1;
    p.Status = "Idle";
    p.StaminaRegen();
    EXPECT_FLOAT_EQ(p.ST, 500);  // at the cap the stamina stands
    EXPECT_EQ(p.BehaviorMax_YN, "Y");
    eng::Image* icon = p.gameObject()->Find("CanvasUI/Img_Behavior")->GetComponent<eng::Image>();
    EXPECT_EQ(icon->sprite, "Sprite/Item/Material/material_01_Full");
    // Spending a point below the cap is noticed at the next StaminaRegen, which resets the flag
    // and swaps the icon from the full to the filled picture.
    p.Behavior = 0;
    p.StaminaRegen();
    EXPECT_EQ(p.BehaviorMax_YN, "N");
    EXPECT_EQ(icon->sprite, "Sprite/Item/Material/material_01_Fill");
}

TEST_F(PrincessTickTest, RegenerationDangerAndTheHealFloor) {
    Princess_Cntr& p = place(1, "A", "", {.maxHP = 1000, .hpRegen = 40});
    p.Status = "Idle";
    p.HP = 500;
    ticks(p, 24);
    EXPECT_FLOAT_EQ(p.HP, 500);
    ticks(p, 1);
    EXPECT_FLOAT_EQ(p.HP, 510);  // every 25th tick a quarter of HP_Regen
    // 995 + 10 would be 1005, so the regeneration has to stop at HP_MAX.
    p.HP = 995;
    ticks(p, 25);
    EXPECT_FLOAT_EQ(p.HP, 1000);
    // A dead princess passes her 25th tick without regenerating.
    p.Status = "Die";
    p.HP = 500;
    ticks(p, 25);
    EXPECT_FLOAT_EQ(p.HP, 500);

    p.Status = "Idle";
    // The ticks checked here come right after a 25th one, so no regeneration moves HP off the
    // boundary. The test is "below": 300 of 1000 is still out of danger and 299 is in it.
    p.HP = 300;  // exactly 30 %: no danger
    ticks(p, 1);
    EXPECT_EQ(p.Danger_YN, "N");
    p.HP = 299;
    ticks(p, 1);
    EXPECT_EQ(p.Danger_YN, "Y");

    // Heal floor, princess I's skill level 7: ceil(3.5) + 5 = 9 % every 10th tick, silently, for
    // the fighting places only.
    Princess_Cntr& s = place(4, "C", "", {.maxHP = 1000});
    bmc().HealFloor_YN = "Y";
    bmc().PrincessSkillLevel['I' - 'A'][4] = 7;
    p.HP = 100;
    s.HP = 100;
    // Both stand one tick short of the tenth, so a single SliderUpdate each brings the floor's
    // turn. The list is emptied first, so the one "Heal" number found below must come from this
    // tick.
    p.TicCount = s.TicCount = 9;
    received().clear();
    p.SliderUpdate();
    s.SliderUpdate();
    // 9 % of 1000 is 90, which takes 100 to 190. The princess in the support place stays at 100
    // and gets no number.
    EXPECT_FLOAT_EQ(p.HP, 190);
    EXPECT_FLOAT_EQ(s.HP, 100);
    EXPECT_TRUE(clips("Sound_Manager").empty());
    ASSERT_EQ(numbers("Heal").size(), 1u);
    EXPECT_FLOAT_EQ(numbers("Heal")[0].arg[1].asFloat(), 90);
    bmc().PrincessSkillLevel['I' - 'A'][4] = 0;  // without princess I: 5 %
    // These ticks run from 10 to 20, so the floor acts once more: 5 % of 1000 takes 190 to 240.
    // The 25th tick with its own regeneration is not reached.
    ticks(p, 10);
    EXPECT_FLOAT_EQ(p.HP, 240);
}

TEST_F(PrincessTickTest, MarksChangeTheStatsAndPackIntoTheSlots) {
    Princess_Cntr& p = place(1, "A", "", {.stRegen = 10, .physicsDamage = 100, .physicsDefence = 50, .critical = 10});
    // Marks are lit out of their packing order on purpose of the later position check, which
    // expects the tick's order and not the order of lighting.
    startMark(mark(p, "PhygicsDamageUp"));
    p.PhygicsDamageUp_Mark_Level = 10;
    startMark(mark(p, "ATKDown"));
    p.ATKDown_Mark_Level = 5;
    startMark(mark(p, "CriticalUp2"));
    p.CriticalUp2_Mark_Level = 2;
    startMark(mark(p, "DEFUp"));
    p.DEFUp_Mark_Level = 0;
    startMark(mark(p, "STRegenDown"));
    p.STRegenDown_Mark_Level = 0;
    ticks(p, 1);
    EXPECT_NEAR(p.Physics_Damage, 105, 1e-3);  // 100 x (1 + 0.3 - 0.25)
    // Level 2 adds 32 to the record's 10. The two marks at level 0 still act: DEFUp turns 50 into
    // 75 and STRegenDown turns 10 into 7.
    EXPECT_FLOAT_EQ(p.Critical_Percent, 42);
    EXPECT_FLOAT_EQ(p.Physics_Defence, 75);
    EXPECT_FLOAT_EQ(p.ST_Regen, 7);
    // The three counted as good are PhygicsDamageUp, CriticalUp2 and DEFUp; MarkPositionNo counts
    // all five slots in use.
    EXPECT_EQ(p.GoodMarkCount, 3);
    EXPECT_EQ(p.MarkPositionNo, 5);
    // Packed in the tick's order: PhygicsDamageUp, CriticalUp2, DEFUp, STRegenDown, ATKDown.
    const char* packed[] = {"PhygicsDamageUp", "CriticalUp2", "DEFUp", "STRegenDown", "ATKDown"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(mark(p, packed[k])->gameObject()->localPosition().x, p.arrMarkPosition[k].x) << packed[k];

    // Fills run down by their decay and a mark at 0 is hidden; a DEFDown is only run down.
    mark(p, "DEFUp")->fillAmount = 0.002f;
    // DEFUp, left at 0.002, is used up by one decay of 0.0033 and gets hidden, while DEFDown
    // starts at half to show a plain run-down.
    startMark(mark(p, "DEFDown"), 0.5f);
    p.DEFDown_Mark_Level = 50;
    ticks(p, 1);
    EXPECT_FALSE(mark(p, "DEFUp")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(mark(p, "DEFDown")->fillAmount, 0.5f - 0.0033f);
    EXPECT_FLOAT_EQ(p.Physics_Defence, 0);  // never below 0
    // This mark has been through both ticks, so it has lost its decay twice.
    EXPECT_FLOAT_EQ(mark(p, "PhygicsDamageUp")->fillAmount, 1 - 2 * 0.0033f);

    // A behaviour potion in effect adds half the record's rate.
    Princess_Cntr& q = place(2, "B");
    // The record's rate is 10, so the potion makes it 10 + 5 = 15.
    eng::Prefs().SetString("BehaviorBuffType", "p_3");
    ticks(q, 1);
    EXPECT_FLOAT_EQ(q.ST_Regen, 15);
    // The invincible mark off clears the hits it still absorbs.
    q.Gaurd_Count = 4;
    ticks(q, 1);
    EXPECT_EQ(q.Gaurd_Count, 0);
}

TEST_F(PrincessTickTest, StunEndsWhenItsMarkHasRunOut) {
    Princess_Cntr& p = place(1, "A");
    p.Status = "Stun";
    // A fill of 0.03 lasts through one tick and is gone by the second. Status, mark and confusion
    // animation must all change on that same tick, or she would stand idle with the stun still
    // showing.
    startMark(mark(p, "Stun"), 0.03f);
    p.gameObject()->Find("CanvasUI/Status_Mark/Ani_Confusion")->SetActive(true);
    ticks(p, 1);
    EXPECT_EQ(p.Status, "Stun");
    EXPECT_TRUE(mark(p, "Stun")->gameObject()->activeSelf());
    ticks(p, 1);
    EXPECT_EQ(p.Status, "Idle");
    EXPECT_FALSE(mark(p, "Stun")->gameObject()->activeSelf());
    EXPECT_FALSE(shown(p.gameObject(), "CanvasUI/Status_Mark/Ani_Confusion"));
}

TEST_F(PrincessTickTest, BleedingAndPoisonHurtButNeverKill) {
    Princess_Cntr& p = place(2, "A");
    startMark(mark(p, "Bleeding"));
    // The fraction tells the two uses apart: HP and the director's hurt total take 12.4 as it is,
    // while the number on screen is rounded up to 13.
    p.Bleeding_Amount = 12.4f;
    p.HP = 50;
    p.TicCount = 19;
    ticks(p, 1);
    EXPECT_FLOAT_EQ(p.HP, 50 - 12.4f);
    EXPECT_FLOAT_EQ(bmc().Princess_2_HurtAmount, 12.4f);
    ASSERT_EQ(numbers("Bleeding").size(), 1u);
    EXPECT_FLOAT_EQ(numbers("Bleeding")[0].arg[1].asFloat(), 13);
    // Ticks 21 to 39 hold no multiple of 20, so the count of numbers stays at one. The next tick
    // is the 40th, which is where the poison below strikes.
    ticks(p, 19);
    EXPECT_EQ(numbers("Bleeding").size(), 1u);  // every 20th tick only

    // Poison at 8 HP: left at 1, and the mark ends at the next tick, which hands its effect back.
    // (The bleeding ends here too; the pool has taken its effect back.)
    mark(p, "Bleeding")->fillAmount = 0;
    p.gameObject()->FindChild("Ani_Bleeding")->SetActive(false);
    startMark(mark(p, "Poison"));
    p.Poison_Amount = 20;
    // Poison of 20 against 8 HP would leave -12. HP stops at 1 instead, and the fill drops to 0
    // while the mark object stays visible for one more tick.
    p.HP = 8;
    ticks(p, 1);
    EXPECT_FLOAT_EQ(p.HP, 1);
    EXPECT_FLOAT_EQ(mark(p, "Poison")->fillAmount, 0);
    EXPECT_TRUE(mark(p, "Poison")->gameObject()->activeSelf());
    received().clear();
    ticks(p, 1);
    EXPECT_FALSE(mark(p, "Poison")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(p.Poison_Amount, 0);
    const auto back = requestsOf("UncallAni");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].arg[0].asString(), "Ani_Poison");
    // The request carries the very effect object as well as its name, so the pool knows which
    // instance is coming back.
    EXPECT_EQ(back[0].arg[1].asObject().get(), p.gameObject()->FindChild("Ani_Poison"));
    // Once hidden, an ended effect is not handed back again.
    p.gameObject()->FindChild("Ani_Poison")->SetActive(false);
    received().clear();
    ticks(p, 1);
    EXPECT_TRUE(requestsOf("UncallAni").empty());
}

TEST_F(PrincessTickTest, SupportPanelMirrorsHerMarksAndShowsBleedingEveryHalfSecond) {
    Princess_Cntr& s = place(4, "C", "", {.maxHP = 600});
    startMark(mark(s, "Bleeding"));
    startMark(mark(s, "DEFDown"));
    s.Bleeding_Amount = 2.2f;
    ticks(s, 20);
    // Over 20 ticks the panel shows four numbers, one every fifth tick, against a single one over
    // the fighter herself at the 20th.
    EXPECT_EQ(numbers("Bleeding_Support").size(), 4u);
    EXPECT_EQ(numbers("Bleeding").size(), 1u);
    const auto n = numbers("Bleeding_Support")[0].arg;
    // 2.2 is rounded up to 3 here too. The number goes on the pad's canvas, 30 above the portrait,
    // not over her figure in the battle.
    EXPECT_FLOAT_EQ(n[1].asFloat(), 3);
    EXPECT_EQ(n[4].asObject().get(), eng::Find("CanvasPad"));
    EXPECT_FLOAT_EQ(n[2].asVec3().y, pad("Support/Img_Princess_Portrait")->position().y + 30);
    // On the panel DEFDown is shown and comes first (9th place, before Bleeding).
    eng::GameObject* defDown = pad("Support/Status_Mark/DEFDown_Mark");
    eng::GameObject* bleeding = pad("Support/Status_Mark/Bleeding_Mark");
    EXPECT_TRUE(defDown->activeSelf());
    EXPECT_EQ(defDown->localPosition().x, s.arrSupportMarkPosition[0].x);
    EXPECT_EQ(bleeding->localPosition().x, s.arrSupportMarkPosition[1].x);
    EXPECT_FLOAT_EQ(bleeding->GetComponent<eng::Image>()->fillAmount, mark(s, "Bleeding")->fillAmount);
    EXPECT_FLOAT_EQ(slider(pad("Support"), "Slider_HP", true), 600);
}

TEST_F(PrincessTickTest, ButtonsFillByPointsAndPricesAndTheTagWait) {
    Princess_Cntr& g = place(1, "G", "", {.startBehavior = 2});
    eng::GameObject* menu = g.gameObject()->Find("CanvasUI/Menu");
    auto fill = [menu](const char* b) {
        return static_cast<float>(menu->FindChild(b)->GetComponent<eng::Image>()->fillAmount);
    };
    auto icon = [menu](const char* b) {
        return menu->Find(std::string(b) + "/NeedBehavior/Img")->GetComponent<eng::Image>()->sprite;
    };
    // Half of the 1000 that make a point, so it counts as 0.5 towards the fills. It does not count
    // towards the icons, which ask for whole points.
    g.ST = 500;
    ticks(g, 1);
    // G pays 1, 0, 2, 3, 5: fills (2 + 0.5) x 1/price, the free guard always full.
    EXPECT_FLOAT_EQ(fill("Button_Attack"), 1);
    EXPECT_FLOAT_EQ(fill("Button_Skill_1"), 1);
    // 2.5 x 0.33 = 0.825 for price 3 and 2.5 x 0.2 = 0.5 for price 5. The attack at price 1 would
    // come to 2.5 and stops at a full 1.
    EXPECT_FLOAT_EQ(fill("Button_Skill_3"), 2.5f * 0.33f);
    EXPECT_FLOAT_EQ(fill("Button_Skill_4"), 2.5f * 0.2f);
    EXPECT_EQ(icon("Button_Skill_1"), "Sprite/Item/Material/material_01_Fill");
    EXPECT_EQ(icon("Button_Skill_2"), "Sprite/Item/Material/material_01_Fill");  // 2 points, price 2
    EXPECT_EQ(icon("Button_Skill_3"), "Sprite/Item/Material/material_01");

    struct Case {
        bool tag;
        float time;
        float want;
    };
    Princess_Cntr& t = place(5, "B");
    // The tag button fills as the wait runs out: 5 left gives 0, 2.5 left gives a half and 0 left
    // gives 1. With no princess to tag it stays empty whatever the time says.
    for (const Case& c : {Case{true, 5, 0}, Case{true, 2.5f, 0.5f}, Case{true, 0, 1}, Case{false, 2.5f, 0}}) {
        tcm().TagPrincess = c.tag ? eng::ObjectRef(t.gameObject()) : eng::ObjectRef();
        tcm().TagTime = c.time;
        ticks(g, 1);
        EXPECT_FLOAT_EQ(fill("Button_Tag"), c.want) << c.time;
    }
}

TEST_F(PrincessTickTest, HealAndTheSpeechBubble) {
    Princess_Cntr& p = place(4, "C", "", {.maxHP = 1000});
    p.Status = "Idle";
    p.HP = 900;
    // The amount is a percentage of the maximum: 50 % of 1000 is 500, of which 100 fit on top of
    // 900. In the support place the number is asked for twice, once for her and once for the
    // panel.
    p.Heal(50, "Y");
    EXPECT_FLOAT_EQ(p.HP, 1000);
    EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{"Heal"});
    ASSERT_EQ(numbers("Heal").size(), 1u);
    EXPECT_FLOAT_EQ(numbers("Heal")[0].arg[1].asFloat(), 500);  // the whole amount is shown
    ASSERT_EQ(numbers("Heal_Support").size(), 1u);
    received().clear();
    p.Status = "Die";
    p.HP = 10;
    // On a dead princess the clip still plays, but HP stays at 10 and no number appears.
    p.Heal(50, "Y");
    EXPECT_FLOAT_EQ(p.HP, 10);
    EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{"Heal"});
    EXPECT_TRUE(numbers("Heal").empty());

    p.Talk("Hi");
    EXPECT_TRUE(shown(p.gameObject(), "CanvasUI/Chat"));
    EXPECT_EQ(pad("Support/Chat/ChatText")->GetComponent<eng::Text>()->text, "Hi");
    engine().advance(0.5);
    p.Talk("Again");
    // This is 1.3 seconds after the first Talk but 0.8 after the second. The bubble would be gone
    // already if the first call's timer were still running; 0.3 later the second one's has run
    // out.
    engine().advance(0.8);
    EXPECT_TRUE(shown(p.gameObject(), "CanvasUI/Chat"));  // a new Talk restarts the second
    engine().advance(0.3);
    EXPECT_FALSE(shown(p.gameObject(), "CanvasUI/Chat"));
    EXPECT_FALSE(shown(pad("Support"), "Chat"));
}

TEST_F(PrincessTickTest, StartLoadsTheWornSkinAndTintsSpareNoColorChange) {
    eng::Prefs().SetInt("Princess_C_Skin", 0);
    Princess_Cntr& p = place(1, "C");
    // The skin is loaded by Start, which runs on the engine's first step and not while placing.
    // The skin number therefore has to be in the settings before this line.
    engine().step();
    EXPECT_EQ(p.Status, "Idle");
    EXPECT_EQ(p.AnimatorPrincess->controllerPath(), "Sprite/Princess/Motion/Princess_C/Skin_0/Princess_C");
    p.ChangeColorBlack();
    EXPECT_FLOAT_EQ(p.gameObject()->Find("Body")->GetComponent<eng::SpriteRenderer>()->color.r, 0);
    // The body turns black, but the shadow below it keeps its own colour.
    EXPECT_FLOAT_EQ(p.gameObject()->Find("Body/Shadow")->GetComponent<eng::SpriteRenderer>()->color.r, 1);
    p.ChangeColorWhite();
    EXPECT_FLOAT_EQ(p.gameObject()->Find("Body")->GetComponent<eng::SpriteRenderer>()->color.r, 1);
}

}  // namespace
}  // namespace teamtest
