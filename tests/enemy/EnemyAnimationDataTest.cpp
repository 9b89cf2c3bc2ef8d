// The enemies' data: the decision table, the special attacks and the 59 animation controllers
// agree with each other and with the enemy code - every action a type can pick has its trigger,
// every skill comes back to "idle_1", every event names something the enemy does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include <pugixml.hpp>

#include "battle/BattleTestFixture.h"
#include "enemy/EnemyActionTable.h"
#include "platform/Script.h"

namespace battletest {
namespace {

// The names an AniEvent or AniEvent_Param event may carry in its string. The match is exact, so a
// controller using a new name fails until the name is added here.
const std::set<std::string> kEvents = {
    "AttackFront",    "AttackMiddle", "AttackBack",    "AttackBackFirst", "AttackRandom",  "BleedingFront",
    "BleedingMiddle", "PoisonFront",  "PoisonMiddle",  "StunFront",       "StunRandom",    "Push",
    "Pull",           "AttackAll",    "AttackIn",      "BleedingAll",     "PoisonAll",     "PoisonIn",
    "StunAll",        "StunIn",       "ATKDownAll",    "ATKDownFront",    "RemoveBuffAll", "RemoveBehaviorAll",
    "ATKUpAll",       "DEFUpAll",     "STRegenUpAll",  "HealAll",         "DEFUpRandom",   "STRegenUpRandom",
    "ATKUpSelf",      "DEFUpSelf",    "STRegenUpSelf", "HealSelf",        "InvincibleAll", "FrontPosition",
    "MiddlePosition", "BackPosition", "MoveLeft",      "MoveRight",       "AttackStart",   "AttackEnd"};

class EnemyAnimationDataTest : public BattleFixture {};

TEST_F(EnemyAnimationDataTest, EveryTypeCanPlayEveryActionItsTableChooses) {
    pugi::xml_document seqDoc;
    ASSERT_TRUE(seqDoc.load_file((kGameAssets / "Data/EnemySequence.xml").c_str()));
    std::set<std::string> sequences;
    // A set keeps each name once, so the 22 below counts distinct sequences and a repeated name
    // would not raise it.
    for (auto s : seqDoc.child("EnemySequences").children("Sequence"))
        sequences.insert(s.attribute("name").as_string());
    EXPECT_EQ(sequences.size(), 22u);

    pugi::xml_document tableDoc;
    ASSERT_TRUE(tableDoc.load_file((kGameAssets / "Data/EnemyAction.xml").c_str()));
    const enemyaction::Table table = enemyaction::parse(tableDoc);
    EXPECT_EQ(table.size(), 59u);

    pugi::xml_document defs;
    ASSERT_TRUE(defs.load_file((kGameAssets / "XML/Enemy.xml").c_str()));
    // A code absent from the definitions reads as 0 points later, so an entry of that type with a
    // need above 0 fails the reach check.
    std::map<std::string, float> maxBehavior;
    for (auto e : defs.child("EnemyList").children("Enemy"))
        maxBehavior[e.attribute("Code").as_string()] = e.attribute("Max_Behavior").as_float();

    // Events name their methods as text, so they are looked up in the script class's registered
    // methods rather than checked by the compiler.
    const eng::ScriptClass* enemyClass = eng::ScriptRegistry::find("Enemy_Cntr");
    ASSERT_NE(enemyClass, nullptr);
    std::set<std::string> specialsUsed;
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kGameAssets / "Prefab/Enemy")) {
        ++templates;
        // Drops the six characters before the code: a stem of "Enemy_A" would give "A". A stem
        // shorter than six makes substr throw.
        const std::string code = entry.path().stem().string().substr(6);
        SCOPED_TRACE(code);
        pugi::xml_document tpl;
        ASSERT_TRUE(tpl.load_file(entry.path().c_str()));
        const std::string controller =
            tpl.select_node("//Component[@type='Animator']").node().attribute("controller").as_string();
        EXPECT_EQ(controller, "Animator/Ani_Enemy_" + code);
        pugi::xml_document anim;
        ASSERT_TRUE(anim.load_file((kGameAssets / (controller + ".xml")).c_str()));
        auto root = anim.child("AnimatorController");
        EXPECT_STREQ(root.attribute("default").as_string(), "idle_1");
        std::map<std::string, pugi::xml_node> states;
        for (auto s : root.children("State")) states[s.attribute("name").as_string()] = s;
        // Only triggers from "Any" are kept, because a skill counts as playable here only if it
        // can start from whatever state is running.
        std::map<std::string, std::string> triggerTo;
        for (auto t : root.children("Trigger"))
            if (std::string(t.attribute("from").as_string()) == "Any")
                triggerTo[t.attribute("name").as_string()] = t.attribute("to").as_string();
        for (const char* s : {"idle_1", "hit_1", "death"}) EXPECT_TRUE(states.count(s)) << s;

        // The row is dereferenced next, hence ASSERT. A failure here ends the whole test, so later
        // templates go unchecked.
        auto row = table.find(code);
        ASSERT_NE(row, table.end());
        for (const auto& e : row->second.entries) {
            // No entry is out of reach of the enemy's points.
            EXPECT_LE(static_cast<float>(e.need), maxBehavior[code]) << e.action;
            // A single digit from 1 to 6 stands for a skill: "3" needs the trigger "skill_3". Any
            // other action is itself the trigger's name.
            const bool numbered = e.action.size() == 1 && e.action[0] >= '1' && e.action[0] <= '6';
            const std::string trigger = numbered ? "skill_" + e.action : e.action;
            ASSERT_TRUE(triggerTo.count(trigger)) << trigger;
            // Each skill leads back to idle_1 (the guard stance through its own end).
            std::string state = triggerTo[trigger];
            // Follows the chain for at most four states, so a cycle that misses idle_1 ends in a
            // failure instead of hanging the test.
            for (int hops = 0; hops < 4 && state != "idle_1"; ++hops) {
                auto s = states[state];
                ASSERT_TRUE(s) << state;
                // A looping state has no end of its own and is left through defensive_end. Without
                // that trigger the name becomes empty and cannot pass as idle_1. A state that
                // plays once goes to its "next", or to idle_1 when none is given.
                if (s.attribute("loop").as_bool())
                    state = triggerTo.count("defensive_end") ? triggerTo["defensive_end"] : "";
                else state = s.attribute("next").as_string("idle_1");
            }
            EXPECT_EQ(state, "idle_1") << trigger;
        }
        // Covers the events of every state, including those no table entry leads to.
        for (auto s : root.children("State"))
            for (auto ev : s.children("Event")) {
                const std::string method = ev.attribute("method").as_string();
                const std::string arg = ev.attribute("string").as_string();
                EXPECT_NE(enemyClass->findMethod(method), nullptr) << method;
                if (method == "AniEvent" || method == "AniEvent_Param") {
                    EXPECT_TRUE(kEvents.count(arg)) << arg;
                }
                if (method == "AniEffect") {
                    EXPECT_TRUE(sequences.count(arg)) << arg;
                    // Gathered across all templates, so that the comparison at the end also
                    // catches a sequence no enemy uses.
                    specialsUsed.insert(arg);
                }
            }
    }
    // Each file's code must have a row in the table of 59, so adding an enemy means raising both
    // counts.
    EXPECT_EQ(templates, 59);
    // Every special attack is some enemy's.
    EXPECT_EQ(specialsUsed, sequences);
}

}  // namespace
}  // namespace battletest
