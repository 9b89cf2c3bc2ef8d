// The princesses' motion controllers and the skill buttons of their templates, as the game ships
// them (written by tools/make_princess_motion.py): every skin a letter has is there, every action
// returns to rest (which is what frees the team's turn), every event reaches a method of the
// princess, and every skill button charges what it shows.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>

#include "battle/BattleTestFixture.h"
#include "core/Common.h"
#include "platform/Animator.h"
#include "platform/Resources.h"
#include "platform/Script.h"

namespace battletest {
namespace {

// Both tests read the shipped motion and template data through these three helpers, so a rule
// about skins, paths or costs is changed in one place. Letters run from A to L, and a template's
// name is its letter as a one-character string.
class PrincessMotionDataTest : public BattleFixture {
protected:
    // The two limits are tested separately, so the list can have a gap: 'C' gives 0, 1, 2, 'I'
    // gives 0, 2 and 'L' gives only 0. Skin 0 is in each list.
    static std::vector<int> skinsOf(char letter) {
        std::vector<int> s{0};
        if (letter <= 'H') s.push_back(1);
        if (letter <= 'K') s.push_back(2);
        return s;
    }
    // The path carries no extension; the controller loader takes it as it is, while a bare resolve
    // has to be given ".xml".
    static std::string motionPath(const std::string& t, int skin) {
        return "Sprite/Princess/Motion/Princess_" + t + "/Skin_" + std::to_string(skin) + "/Princess_" + t;
    }
    // Slots 1 to 4 are the costs belonging to the four skill buttons; the slot lookups of the
    // princess and the button numbers are both priced here, so the two sides compare as whole
    // numbers.
    static int price(const std::string& t, int slot) {
        return static_cast<int>(Common::getSkillBehaviorCount(t, slot, "int"));
    }
};

TEST_F(PrincessMotionDataTest, EverySkinHasAControllerWhoseActionsReturnToRest) {
    const eng::ScriptClass* princess = eng::ScriptRegistry::find("Princess_Cntr");
    ASSERT_NE(princess, nullptr);
    // These are the only strings an AniEvent or AniEvent_Param may carry. The check runs one way:
    // a new string in the motion data must be added here, but an entry no motion uses goes
    // unnoticed.
    const std::set<std::string> hits{"AttackFront",
                                     "AttackMiddle",
                                     "AttackBack",
                                     "AttackAll",
                                     "AttackTarget",
                                     "AttackTarget_PrincessC_Skill_3",
                                     "AttackFront_PrincessD_Skill_4",
                                     "AttackRandom_PrincessK_Skill_1",
                                     "PushFront",
                                     "StunTarget",
                                     "StunAll",
                                     "DEFDownAll",
                                     "MoveRight",
                                     "MoveLeft",
                                     "AttackEnd"};
    // The same one-way list for AniEffect.
    const std::set<std::string> sequences{"Cyclone",  "Shock",      "Shock_Blue", "Slash",     "Slash_2",
                                          "ColdWind", "WindBlade",  "WindAttack", "BloodShot", "PowerShot",
                                          "Crash",    "EarthQuake", "Thunder"};
    for (char c = 'A'; c <= 'L'; ++c) {
        const std::string t(1, c);
        for (int skin : skinsOf(c)) {
            SCOPED_TRACE(t + " skin " + std::to_string(skin));
            auto ctl = eng::AnimatorController::load(motionPath(t, skin));
            // An ASSERT leaves the whole test, so after a missing controller the remaining skins
            // and letters are not looked at; the EXPECTs below let the loop go on.
            ASSERT_NE(ctl, nullptr);
            EXPECT_EQ(ctl->defaultState, "Standing");
            ASSERT_NE(ctl->transitionFor("Attack", "Standing"), nullptr);
            for (const eng::AnimStateDef& s : ctl->states) {
                // Only resting states may loop, and each resting state must. "defensive" counts as
                // rest for G and L alone; under another letter a state of that name would have to
                // play once.
                const bool rest = s.name == "Standing" || (s.name == "defensive" && (c == 'G' || c == 'L'));
                EXPECT_EQ(s.loop, rest) << s.name;
                if (!rest) {
                    // A state may also name no successor; what is ruled out is an action that
                    // leads into another action.
                    EXPECT_TRUE(s.next == "Standing" || s.next.empty()) << s.name;
                }
                for (const eng::AnimEvent& e : s.events) {
                    EXPECT_NE(princess->findMethod(e.method), nullptr) << s.name << " " << e.method;
                    if (e.method == "AniEvent" || e.method == "AniEvent_Param") {
                        EXPECT_TRUE(hits.count(e.s)) << e.s;
                    }
                    if (e.method == "AniEffect") {
                        EXPECT_TRUE(sequences.count(e.s)) << e.s;
                    }
                    // An event exactly at the end of its state is allowed: with a length of 0.5, a
                    // time of 0.5 passes and 0.6 fails.
                    EXPECT_LE(e.time, s.length) << s.name;
                }
            }
            if (c == 'G' || c == 'L') {
                // The guard pose is entered from Standing and left from "defensive", so each
                // trigger is looked up in the state where it has to work.
                EXPECT_NE(ctl->transitionFor("defensive_start", "Standing"), nullptr);
                EXPECT_NE(ctl->transitionFor("defensive_end", "defensive"), nullptr);
            }
        }
    }
    // Skins a letter never had are not shipped, so a stored number for one falls back to skin 0.
    for (const auto& [t, skin] : std::vector<std::pair<std::string, int>>{{"I", 1}, {"L", 1}, {"L", 2}, {"A", 3}})
        EXPECT_FALSE(eng::Resources::resolve(motionPath(t, skin), {".xml"})) << t << " " << skin;
}

TEST_F(PrincessMotionDataTest, SkillButtonsCallWhatTheMenuOffersAndChargeWhatTheyShow) {
    const eng::ScriptClass* princess = eng::ScriptRegistry::find("Princess_Cntr");
    ASSERT_NE(princess, nullptr);
    for (char c = 'A'; c <= 'L'; ++c) {
        const std::string t(1, c);
        auto doc = eng::Resources::loadXml("Prefab/Princess/Princess_" + t);
        ASSERT_NE(doc, nullptr) << t;
        // Triggers are checked against skin 0 only; for the other skins the test above asks just
        // for "Attack".
        auto ctl = eng::AnimatorController::load(motionPath(t, 0));
        ASSERT_NE(ctl, nullptr);
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(t + " Button_Skill_" + std::to_string(k));
            const std::string xpath =
                "//Object[@name='Button_Skill_" + std::to_string(k) + "']/Component[@type='Button']/OnClick";
            // Only the first match is taken, and a missing button or OnClick gives an empty node,
            // which the next line turns into a failure.
            pugi::xml_node click = doc->select_node(xpath.c_str()).node();
            ASSERT_TRUE(click);
            const std::string method = click.attribute("method").value();
            const std::string arg = click.attribute("arg").value();
            ASSERT_NE(princess->findMethod(method), nullptr) << method;
            if (method == "Skill") {
                // A single digit from 1 to 6 is short for a trigger: "3" becomes "skill_3".
                // Anything else, "10" included, is taken as the trigger's own name.
                const bool numbered = arg.size() == 1 && arg[0] >= '1' && arg[0] <= '6';
                const std::string trigger = numbered ? "skill_" + arg : arg;
                EXPECT_NE(ctl->transitionFor(trigger, "Standing"), nullptr) << trigger;
                const int slot = Princess_Cntr::SkillCostSlot(t, arg);
                // A negative slot means the lookup has no cost for this argument, so there is
                // nothing to compare. The Buff and SelectPrincessAction branches are stricter and
                // demand a slot.
                if (slot >= 0) {
                    // Prices are compared, not slot numbers: a button may charge through a slot
                    // other than its own as long as both cost the same.
                    EXPECT_EQ(price(t, slot), price(t, k)) << arg;
                }
            } else if (method == "Buff") {
                const int slot = Princess_Cntr::BuffCostSlot(arg);
                ASSERT_GE(slot, 0) << arg;
                EXPECT_EQ(price(t, slot), price(t, k)) << arg;
            } else {
                // Skill, Buff and SelectPrincessAction are the only methods a skill button may
                // call; a button with a fourth one stops the test here.
                ASSERT_EQ(method, "SelectPrincessAction");
                EXPECT_TRUE(TeamControl_Manager_Cntr::IsAllyTargetAction(arg) ||
                            TeamControl_Manager_Cntr::IsEnemyTargetAction(arg))
                    << arg;
                // The action waits for a target but is priced through the same lookup as a direct
                // Buff, so an action on an enemy needs a slot there too.
                const int slot = Princess_Cntr::BuffCostSlot(arg);
                ASSERT_GE(slot, 0) << arg;
                EXPECT_EQ(price(t, slot), price(t, k)) << arg;
            }
        }
    }
}

}  // namespace
}  // namespace battletest
