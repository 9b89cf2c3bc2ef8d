// The enemy definitions: reading "XML/Enemy" (and where reading stops), and the committed
// definitions themselves: every code, every attribute, points enough for every action, and a
// climb in which every dungeon and every boss is harder than the one before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "EnemyFixture.h"
#include "core/Common.h"

namespace enemytest {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

// Tests the enemy catalogue at three levels. The first tests compare the committed XML and the
// loaded Enemy objects with fixed lists of attributes, codes and action costs. ClimbTest then
// selects a dungeon floor, takes the enemies as scaled for it and compares HP and damage along the
// order of dungeons and bosses, and firstRunFight plays the opening floors as a small simulation.
// EnemyXmlReadingTest points the resource root at test folders and reloads the catalogue, to pin
// down where reading stops and what is kept.
const char* const kAttributes[] = {
    "Code",     "Type_1",       "Name",   "Physics_Damage",  "Magic_Damage",  "Critical_Percent", "Critical_Damage",
    "ST_Regen", "Max_Behavior", "Max_HP", "Physics_Defence", "Magic_Defence", "Avoid_Percent",    "HP_Regen",
    "Stun_Reg", "EXP",          "Level",  "Skill_Level"};

// The order is part of the test: each boss must be stronger than the one before it, and index i
// here belongs to the dungeon at index i of kChapter1. The second chapter's two lists are paired
// in the same way, which is why Boss_PK stands before Boss_PJ.
const std::vector<std::string> kBossesChapter1 = {"Boss_A", "Boss_B", "Boss_C", "Boss_D", "Boss_E",
                                                  "Boss_F", "Boss_G", "Boss_H", "Boss_I", "Boss_Z"};
// In the order of their dungeons J .. S.
const std::vector<std::string> kBossesChapter2 = {"Boss_PA", "Boss_PB", "Boss_PC", "Boss_PD", "Boss_PE",
                                                  "Boss_PF", "Boss_PG", "Boss_PH", "Boss_PK", "Boss_PJ"};
const std::vector<std::string> kChapter1 = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"};
const std::vector<std::string> kChapter2 = {"J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"};

using EnemyDefinitionsTest = EnemyFixture;

TEST_F(EnemyDefinitionsTest, EveryCodeHasOneDefinitionWithAllAttributes) {
    auto doc = eng::Resources::loadXml("XML/Enemy");
    ASSERT_TRUE(doc);
    const pugi::xml_node root = doc->child("EnemyList");
    std::vector<std::string> codes;
    for (const pugi::xml_node node : root.children()) {
        // A comment between two enemies would end the loading there, as the "comment" case of the
        // reading test shows, and the enemies after it would be lost.
        ASSERT_EQ(node.type(), pugi::node_element) << "only enemy elements under the root";
        std::set<std::string> names;
        for (const pugi::xml_attribute a : node.attributes()) names.insert(a.name());
        // The match is exact, so an unexpected extra attribute fails just as a missing one does.
        EXPECT_THAT(names, UnorderedElementsAreArray(kAttributes)) << node.attribute("Code").value();
        codes.push_back(node.attribute("Code").value());
    }
    // codes is a vector, so a code written twice gives an extra entry and fails the match.
    EXPECT_THAT(codes, UnorderedElementsAreArray(allCodes()));
    EXPECT_EQ(codes.size(), 59u);
    // The catalogue is counted apart from the XML, because the loader can stop early and keep a
    // part. The 59 are 39 normal enemies and 20 bosses.
    EXPECT_EQ(manager().HS_EnemyList.size(), 59u);
    EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();
}

TEST_F(EnemyDefinitionsTest, CommittedValuesAreUsable) {
    for (const auto& code : allCodes()) {
        SCOPED_TRACE(code);
        const Enemy* e = manager().MakeEnemyClass(code);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Code, code);
        EXPECT_FALSE(e->Name.empty());
        EXPECT_EQ(e->Type_1, isBoss(code) ? "Boss" : "Normal");
        EXPECT_GT(e->Max_HP, 0);
        EXPECT_GT(e->Physics_Damage, 0);
        // Action points come from a gauge that ST_Regen fills, and an enemy starts with none, so
        // at zero it would never act.
        EXPECT_GT(e->ST_Regen, 0);
        EXPECT_GT(e->EXP, 0);
        EXPECT_GE(e->Physics_Defence, 0);
        EXPECT_EQ(e->Total_Damage, e->Physics_Damage + e->Magic_Damage);
        EXPECT_EQ(e->Start_Behavior, 0);
        // Within the caps already, so that the caps never hide a typing slip.
        EXPECT_LE(e->Critical_Percent, 100);
        EXPECT_LE(e->Avoid_Percent, 85);
        EXPECT_LE(e->Stun_Reg, 85);
        EXPECT_GE(e->Skill_Level, 0);
    }
    // An unknown code gives a null pointer, and codes are case-sensitive: "A" exists, "a" does
    // not.
    EXPECT_EQ(manager().MakeEnemyClass("Boss_X"), nullptr);
    EXPECT_EQ(manager().MakeEnemyClass("a"), nullptr);
}

TEST_F(EnemyDefinitionsTest, EveryEnemyCanHoldThePointsOfItsDearestAction) {
    // The most points one entry of each enemy's action list needs before it is carried out: an
    // enemy that picks an entry it can never afford waits for ever.
    const std::map<std::string, int> need = {
        {"A", 1},       {"B", 3},       {"C", 2},       {"D", 2},       {"E", 3},       {"F", 3},       {"G", 2},
        {"H", 2},       {"I", 2},       {"J", 2},       {"K", 1},       {"L", 1},       {"M", 1},       {"N", 3},
        {"O", 3},       {"P", 3},       {"Q", 2},       {"R", 1},       {"S", 3},       {"T", 2},       {"U", 5},
        {"V", 5},       {"W", 2},       {"X", 1},       {"Y", 2},       {"Z", 1},       {"AA", 2},      {"AB", 2},
        {"AC", 2},      {"AD", 2},      {"AE", 3},      {"AF", 2},      {"AG", 2},      {"AH", 2},      {"AI", 2},
        {"AJ", 2},      {"AK", 1},      {"AL", 2},      {"AM", 2},      {"Boss_A", 2},  {"Boss_B", 1},  {"Boss_C", 2},
        {"Boss_D", 2},  {"Boss_E", 2},  {"Boss_F", 1},  {"Boss_G", 1},  {"Boss_H", 2},  {"Boss_I", 1},  {"Boss_Z", 5},
        {"Boss_PA", 2}, {"Boss_PB", 2}, {"Boss_PC", 2}, {"Boss_PD", 2}, {"Boss_PE", 2}, {"Boss_PF", 2}, {"Boss_PG", 2},
        {"Boss_PH", 1}, {"Boss_PJ", 3}, {"Boss_PK", 3}};
    // Ties the table to the number of codes, so a new enemy cannot be added without its cost. A
    // repeated key would be dropped by the map and show up here as a lower count.
    ASSERT_EQ(need.size(), 59u);
    for (const auto& [code, points] : need) {
        const Enemy* e = manager().MakeEnemyClass(code);
        ASSERT_NE(e, nullptr) << code;
        EXPECT_GE(e->Max_Behavior, static_cast<float>(points)) << code;
        // Points are counted one by one; firstRunFight casts this maximum to int, so 2.5 would
        // hold just 2.
        EXPECT_EQ(e->Max_Behavior, std::floor(e->Max_Behavior)) << code << " holds whole points";
    }
}

// Sum over a floor's enemies of scaled HP x scaled damage: how long the floor takes to clear
// times how hard it hits back.
class ClimbTest : public EnemyFixture {
protected:
    double floorThreat(const std::string& dungeon, int chapter, int row, const std::string& formation) {
        // The floor is selected before scaled is called, so the stats are those of this dungeon,
        // row and chapter.
        select({dungeon, 0, row, chapter});
        double threat = 0;
        for (const auto& wave : waves(formation))
            for (const auto& code : wave) {
                auto e = scaled(code);
                // The cast comes before the multiplication, so the product is formed in double and
                // large scaled values keep their precision. Two enemies with 100 HP and 10 damage
                // each give 2 x 1000 = 2000. Magic damage is not counted.
                threat += static_cast<double>(e->Max_HP) * e->Physics_Damage;
            }
        return threat;
    }
    // Uses the mean, not the sum, so that tables of different lengths can be compared. The dungeon
    // and the table are separate arguments because a second-chapter dungeon has two tables: "J"
    // and "J_B" are both measured with dungeon J selected. floors must be above zero and no larger
    // than the table.
    double meanThreat(const std::string& dungeon, int chapter, const std::string& tableName, size_t floors) {
        const auto& t = table(tableName);
        double sum = 0;
        for (size_t r = 0; r < floors; ++r) sum += floorThreat(dungeon, chapter, static_cast<int>(r), t[r]);
        return sum / static_cast<double>(floors);
    }
};

TEST_F(ClimbTest, EachDungeonIsHarderThanTheOneBefore) {
    double previous = 0;
    for (const auto& d : kChapter1) {
        const double t = meanThreat(d, 0, d, 50);
        EXPECT_GT(t, previous) << "dungeon " << d;
        previous = t;
    }
    // Each suffix is a climb of its own. previous is not changed any more, so both J and J_B are
    // measured against Z, and the result for S in the first pass does not carry over into the
    // second.
    for (const std::string suffix : {"", "_B"}) {
        double before = previous;  // the second chapter starts above the end of the first
        for (const auto& d : kChapter2) {
            // For S the mean covers the first 1000 rows; the other dungeons use their whole table.
            const size_t floors = d == "S" ? 1000 : table(d + suffix).size();
            const double t = meanThreat(d, 1, d + suffix, floors);
            EXPECT_GT(t, before) << "dungeon " << d << suffix;
            before = t;
        }
    }
}

TEST_F(ClimbTest, EachBossIsHarderThanTheOneBefore) {
    // In the definitions, and where each first stands: a first-chapter boss on floor 4 of its
    // dungeon, a second-chapter boss on the first boss floor of its team-B table.
    for (const auto* bosses : {&kBossesChapter1, &kBossesChapter2}) {
        // Starts at 1 within each list, so the raw definitions are compared inside a chapter only.
        // The step from Boss_Z to Boss_PA is checked by the scaled loop below.
        for (size_t i = 1; i < bosses->size(); ++i) {
            const Enemy* a = manager().MakeEnemyClass((*bosses)[i - 1]);
            const Enemy* b = manager().MakeEnemyClass((*bosses)[i]);
            SCOPED_TRACE((*bosses)[i]);
            EXPECT_GT(b->Max_HP, a->Max_HP);
            EXPECT_GT(b->Physics_Damage, a->Physics_Damage);
            EXPECT_GT(b->Physics_Defence, a->Physics_Defence);
            EXPECT_GE(b->ST_Regen, a->ST_Regen);
        }
    }
    // Carried through all 20 bosses without a reset at the chapter change, so at i = 10 Boss_PA on
    // its own floor must beat the scaled Boss_Z.
    float hp = 0, damage = 0;
    for (size_t i = 0; i < 20; ++i) {
        const bool second = i >= 10;
        const std::string dungeon = second ? kChapter2[i - 10] : kChapter1[i];
        const std::string boss = second ? kBossesChapter2[i - 10] : kBossesChapter1[i];
        const int floor = second ? Common::getMaxStage(dungeon) - 2 : 4;
        select({dungeon, 0, floor, second ? 1 : 0});
        auto e = scaled(boss);
        SCOPED_TRACE(boss);
        EXPECT_GT(e->Max_HP, hp);
        EXPECT_GT(e->Physics_Damage, damage);
        hp = e->Max_HP;
        damage = e->Physics_Damage;
    }
}

// Two first-run princesses (A and C: level 1, no points, no items, so damage 100, HP 450,
// defence 50, ST_Regen 13, 4 starting points) against one floor, wave after wave. Each side
// acts at most once a second and spends one point per hit; princesses hit the front enemy with
// the lowest spread (0.9), enemies hit the front princess at 1.5 times their damage with the
// highest spread (1.1), which is harsher than most of their actions. Returns the HP left.
double firstRunFight(const std::string& formation) {
    // st is the gauge towards the next point, points are what can be spent now, and most is the
    // cap on them. The initialisers below depend on this order of the fields.
    struct Fighter {
        double hp, damage, defence, regen, st = 0;
        int points, most;
    };
    // Declared outside the wave loop, so HP, points and gauge carry over from one wave to the
    // next. Nothing heals the team in between.
    std::vector<Fighter> team = {{450, 100, 50, 13, 0, 4, 6}, {450, 100, 50, 13, 0, 4, 5}};
    for (const auto& wave : EnemyFixture::waves(formation)) {
        std::vector<Fighter> foes;
        for (const auto& code : wave) {
            std::unique_ptr<Enemy> e = std::make_unique<Enemy>();
            e->getStat_Enemy(code);
            foes.push_back({e->Max_HP, e->Physics_Damage, e->Physics_Defence, e->ST_Regen, 0,
                            static_cast<int>(e->Start_Behavior), static_cast<int>(e->Max_Behavior)});
        }
        // One wait for each whole side, counted in steps of a tenth of a second. Both are new for
        // each wave, so either side can act in its first step if a living member has a point.
        int teamWait = 0, foeWait = 0;
        const auto alive = [](const Fighter& x) { return x.hp > 0; };
        // The fight always ends: princesses keep earning points, the defence takes at most 70
        // percent of their damage, so a hit costs a foe at least 27 HP, and foes do not heal.
        while (std::any_of(foes.begin(), foes.end(), alive)) {
            for (auto* side : {&team, &foes})
                for (auto& x : *side) {
                    if (!alive(x)) continue;
                    // At the cap the gauge stands still. With regen 13 a point takes 77 steps,
                    // since 76 x 13 = 988 is not yet above 1000 and 77 x 13 = 1001 is. The excess
                    // is dropped when the gauge goes back to 0.
                    if (x.points < x.most) x.st += x.regen;
                    if (x.st > 1000) {
                        x.st = 0;
                        ++x.points;
                    }
                }
            --teamWait;
            --foeWait;
            auto front = std::find_if(team.begin(), team.end(), alive);
            if (front == team.end()) return 0;
            // The end iterator cannot come back here: the loop condition has just found a living
            // foe and nothing has hit the foes since.
            Fighter& target = *std::find_if(foes.begin(), foes.end(), alive);
            if (teamWait <= 0) {
                // The first living princess with a point acts, who need not be the one in front.
                // If nobody has a point, the wait stays at or below zero and the side acts in the
                // first step that brings one.
                auto actor =
                    std::find_if(team.begin(), team.end(), [&](const Fighter& x) { return alive(x) && x.points >= 1; });
                if (actor != team.end()) {
                    --actor->points;
                    // Against defence 50 the cut is min(5.5, 70) = 5.5, so a hit is 0.9 x 94.5 =
                    // 85.05, rounded up to 86.
                    target.hp -=
                        std::ceil(0.9 * (actor->damage - std::min(0.11 * target.defence, 0.7 * actor->damage)));
                    teamWait = 10;
                }
            }
            // The foes come second in a step and must still be alive, so one killed just above
            // cannot strike back; another living foe with a point can.
            if (foeWait <= 0) {
                auto actor =
                    std::find_if(foes.begin(), foes.end(), [&](const Fighter& x) { return alive(x) && x.points >= 1; });
                if (actor != foes.end()) {
                    --actor->points;
                    const double d = actor->damage * 1.5;
                    // The cut is at most 80 percent of the hit, so a weak enemy still does some
                    // damage. With damage 40, d is 60 and the cut 7.5, giving 57.75, so 58 HP.
                    // With damage 4, d is 6 and the cut 4.8, giving 1.32, so 2 HP.
                    front->hp -= std::ceil(1.1 * (d - std::min(0.15 * front->defence, 0.8 * d)));
                    foeWait = 10;
                }
            }
        }
    }
    double left = 0;
    // A fallen princess can end below zero; without the limit her overkill would be taken off the
    // survivor's HP.
    for (const auto& p : team) left += std::max(0.0, p.hp);
    return left;
}

TEST_F(ClimbTest, TheFirstRunTeamWinsTheFirstTenFloorsOfTheFirstDungeon) {
    const auto& a = table("A");
    for (int floor = 0; floor < 10; ++floor) {
        SCOPED_TRACE("floor " + std::to_string(floor) + ": " + a[floor]);
        select({"A", 0, floor, 0});
        // Each floor is fought by a fresh team at full HP, 900 together, so losses do not add up
        // from floor to floor. From row 4 on, any HP left counts as a win.
        const double left = firstRunFight(a[floor]);
        EXPECT_GT(left, 0);
        if (floor < 4) {
            EXPECT_GT(left, 450) << "the first floors leave more than half the team's HP";
        }
    }
}

// ---- Reading faults ----------------------------------------------------------------------

class EnemyXmlReadingTest : public EnemyFixture {
protected:
    // Reads the definitions of a test folder into an empty catalogue.
    Enemy_Manager_Cntr& readFrom(const std::string& folder) {
        // The new root must be set before loading. Clearing the log leaves only this folder's
        // faults in it, and clearing the list keeps enemies read earlier from mixing with, or
        // clashing by code with, those of the folder.
        eng::Resources::setRoot(kTestData / "assets_enemy_xml" / folder);
        eng::Log::clear();
        manager().HS_EnemyList.clear();
        manager().LoadEnemyXML();
        return manager();
    }
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        for (const auto& [code, e] : manager().HS_EnemyList) out.push_back(code);
        // Sorted so that the comparison does not depend on the catalogue's own order. The expected
        // lists must be sorted too.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(EnemyXmlReadingTest, ReadingStopsAtTheFirstBadElementAndKeepsWhatCameBefore) {
    struct Case {
        const char* folder;
        std::vector<std::string> kept;
        // Null means that the folder must load without any error in the log.
        const char* log;
    };
    // The faulty element itself is never kept, not even in part: in "missing_number" B is absent
    // although its other attributes could be read. Positions in the messages count from 1 and
    // include nodes that are not elements, so a comment after A and B is number 3. Level takes
    // whole numbers only, so "1.5" stops the reading there, while a damage of 12.5 is fine.
    const Case cases[] = {
        {"good", {"A", "B", "Boss_A"}, nullptr},
        {"comment", {"A", "B"}, "enemy element 3: not an element"},
        {"text", {"A"}, "enemy element 2: not an element"},
        {"missing_number", {"A"}, "code B, attribute Stun_Reg is missing"},
        {"missing_name", {"A"}, "code B, attribute Name is missing"},
        {"bad_number", {"A", "B"}, "code C, attribute Max_HP is not a number (\"12,5\")"},
        {"fraction_level", {}, "code A, attribute Level is not a number (\"1.5\")"},
        {"duplicate", {"A", "B"}, "the code A comes a second time"},
        {"no_root", {}, "no root element EnemyList"},
        {"malformed", {}, "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        readFrom(c.folder);
        EXPECT_EQ(codes(), c.kept);
        if (c.log) EXPECT_THAT(logDump(), HasSubstr(c.log));
        else EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();
    }
}

TEST_F(EnemyXmlReadingTest, ValuesAreReadAsWrittenAndTheTotalIsTheirSum) {
    readFrom("good");
    const Enemy* a = manager().MakeEnemyClass("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Type_1, "Normal");
    EXPECT_EQ(a->Name, "Test Slime");
    // These fractions are exact in binary, and so is their sum, so the comparisons need no
    // tolerance.
    EXPECT_EQ(a->Physics_Damage, 12.5f);
    EXPECT_EQ(a->Magic_Damage, 0.25f);
    EXPECT_EQ(a->Total_Damage, 12.75f);
    EXPECT_EQ(a->Critical_Percent, 5);
    EXPECT_EQ(a->Critical_Damage, 50);
    EXPECT_EQ(a->ST_Regen, 7.5f);
    EXPECT_EQ(a->Max_Behavior, 2);
    EXPECT_EQ(a->Max_HP, 260);
    EXPECT_EQ(a->Physics_Defence, 20);
    EXPECT_EQ(a->Magic_Defence, 10);
    EXPECT_EQ(a->Avoid_Percent, 2);
    EXPECT_EQ(a->HP_Regen, 3);
    EXPECT_EQ(a->Stun_Reg, 5);
    EXPECT_EQ(a->EXP, 1e3f);  // exponent form
    EXPECT_EQ(a->Level, -1);
    EXPECT_EQ(a->Skill_Level, 2);
    // The element's name is not looked at.
    EXPECT_EQ(manager().MakeEnemyClass("Boss_A")->Max_HP, 1000);
}

}  // namespace
}  // namespace enemytest
