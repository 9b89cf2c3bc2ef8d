// New items, set materials, skill books and boxes made by the item manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// Drives the item manager's generators from a fixed random seed, so a run can be repeated. A test
// stores the map's choice, clear counts and joined letters in the preferences, may swap in a small
// catalogue of its own, creates the manager and draws many items. The main value of an item is its
// set's start value times a percentage drawn from QualityRange, rounded up; options follow rules
// of their own. Materials are catalogue rows handed out unchanged, and boxes are records written
// to bag slots. The catalogue and language must be set before manager() is called.
const std::vector<std::string> kGrades{"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};

class ItemGenerationTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The fixed seed keeps the checks on counts and extremes from passing in one run and
        // failing in the next.
        eng::Random::seed(61120);
        prefs().SetString(Keys::Lang, "EN");
    }
    void TearDown() override {
        CoreFixture::TearDown();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    Item_Manager_Cntr& manager() {
        eng::GameObject* o = engine().CreateObject("Item_Manager");
        return *o->AddComponent<Item_Manager_Cntr>();
    }
    // The map's choice and the progress of a dungeon.
    void choose(const std::string& dungeon, int difficulty, int multiplier) {
        // The map's dungeon and the dungeon an item comes from are separate: the difficulty is
        // stored under the chosen dungeon, and the clear count under the one passed to cleared().
        prefs().SetString(Keys::DungeonType, dungeon);
        prefs().SetInt(Keys::DungeonDifficulty(dungeon), difficulty);
        prefs().SetInt(Keys::Multy_Count, multiplier);
    }
    void cleared(const std::string& dungeon, int count) { prefs().SetInt(Keys::DungeonClearCount(dungeon), count); }
    void join(const std::string& letters) {
        // Each letter is stored under a key of its own, so joining BD marks B and D. A and C need
        // no entry, as the tests count them as present from the start.
        for (char t : letters) prefs().SetString(Keys::Princess_Have_YN(std::string(1, t)), "Y");
    }

    // A catalogue of equipment rows "code:Type1:Class:SetNo" of our own, read as the English one.
    void catalogue(const std::vector<std::string>& rows) {
        // Call this before manager() and once per test, since dir_ remembers one directory for
        // TearDown to delete.
        char tmpl[] = "/tmp/princess_gen_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ / "XML");
        std::ofstream out(dir_ / "XML" / "Item_EN.xml");
        out << "<ItemList>\n";
        for (const std::string& r : rows) {
            const auto parts = eng::split(r, ':');
            // The options start as old and 7, values that a test can recognise if generation
            // leaves them untouched.
            out << "<Item Code=\"" << parts[0] << "\" Type1=\"" << parts[1] << "\" Class=\"" << parts[2]
                << "\" SetNo=\"" << parts[3]
                << "\" Value=\"1\" Option1=\"old\" OptionValue1=\"7\" OptionValue2=\"7\" OptionValue3=\"7\" "
                   "OptionValue4=\"7\" OptionValue5=\"7\" Lock_YN=\"N\" New_YN=\"Y\"/>\n";
        }
        out << "</ItemList>\n";
        out.close();
        eng::Resources::setRoot(dir_);
        eng::Resources::clearCache();
    }

    std::filesystem::path dir_;
};

// max is exclusive when it lies above min. In these rows cap is max held to 100. Where a dungeon
// is given, min is the midpoint of max and 50, or of max and 100 once max is above 100, rounded
// up: 91 gives 71 and 125 gives 113. An empty name ignores the choice and gives 0 to 100.
TEST_F(ItemGenerationTest, TheQualityRangeFollowsTheMapsChoiceAndTheDungeonsClearCount) {
    struct Case {
        const char* name;
        const char* chosen;
        int difficulty, multiplier;
        const char* dungeon;  // the argument
        int clears;
        ItemQuality expected;
    };
    const Case cases[] = {
        {"no dungeon", "S", 5, 3, "", 0, {0, 101, 100}},
        {"a fresh start", "A", 0, 1, "A", 0, {50, 50, 50}},
        {"far into S", "S", 5, 1, "S", 100, {165, 230, 100}},
        {"C's pool while the map shows S", "S", 0, 1, "C", 0, {135, 170, 100}},
        {"B at difficulty 5, triple rewards", "B", 5, 3, "B", 37, {71, 91, 91}},
        {"I's pool while the map shows Z", "Z", 2, 2, "I", 5, {68, 85, 85}},
        {"the endless dungeon", "UNLIMITED", 0, 1, "UNLIMITED", 0, {50, 50, 50}},
        {"an unknown choice", "X", 1, 1, "A", 0, {52, 53, 53}},
        {"the first of chapter 2", "J", 0, 1, "J", 0, {113, 125, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        choose(c.chosen, c.difficulty, c.multiplier);
        prefs().SetInt(Keys::DungeonDifficulty("C"), 5);  // only the chosen dungeon's difficulty counts
        if (*c.dungeon) cleared(c.dungeon, c.clears);
        // When the two dungeons differ, the chosen one gets 400 clears as a decoy: the expected
        // numbers hold only if the count is read from the argument's dungeon.
        if (std::string(c.dungeon) != c.chosen) cleared(c.chosen, 400);
        const ItemQuality q = Item_Manager_Cntr::QualityRange(c.dungeon);
        EXPECT_EQ(q.min, c.expected.min);
        EXPECT_EQ(q.max, c.expected.max);
        EXPECT_EQ(q.cap, c.expected.cap);
    }
}

// Quality is exactly 50 here, so a set 10 item is worth 10 x 10 x 0.5 = 50. Magic covers sets 8 to
// 14, so items of other sets are skipped. The counts at the end make sure that the checks inside
// the loop did run.
TEST_F(ItemGenerationTest, AFreshStartMakesASetTenItemWorthFifty) {
    choose("A", 0, 1);
    Item_Manager_Cntr& m = manager();
    int setTen = 0, physics = 0;
    for (int i = 0; i < 600; ++i) {
        Item* it = m.MakeItemByClass("Magic", "A");
        ASSERT_NE(it, nullptr);
        if (it->SetNo != 10) continue;
        ++setTen;
        EXPECT_EQ(it->Value, 50.0f);
        for (int n = 1; n <= 5; ++n)
            if (*it->option(n) == "Physics_Damage") {
                ++physics;
                EXPECT_EQ(*it->optionValue(n), 13.0f);
            }
    }
    EXPECT_GT(setTen, 20);
    EXPECT_GT(physics, 0);
}

// With q = p = 50 every option of a set-43 item has one value, worked out by hand from its rule.
TEST_F(ItemGenerationTest, EveryOptionKindFollowsItsRule) {
    catalogue({"Set43_hammer:Hammer:Artifact:43", "Set43_staff:Staff:Artifact:43", "Set43_scythe:Scythe:Artifact:43",
               "Set43_shield:Shield:Artifact:43", "Set43_ring:Ring:Artifact:43",
               "Set43_great_sword:GreatSword:Artifact:43", "Set43_claw:Claw:Artifact:43"});
    join("BDEFGHL");
    choose("A", 0, 1);
    const std::map<std::string, float> byKind{{"Physics_Damage", 54},
                                              {"Critical_Percent", 10},
                                              {"Critical_Damage", 11},
                                              {"Boss_Add_Damage", 11},
                                              {"ST_Regen", 0.2f},
                                              {"Max_Behavior", 1},
                                              {"Start_Behavior", 1},
                                              {"Max_HP", 54},
                                              {"Physics_Defence", 54},
                                              {"Avoid_Percent", 2},
                                              {"HP_Regen", 11},
                                              {"Stun_Reg", 2},
                                              {"Blood_Percent", 2},
                                              {"Blood_Damage", 22},
                                              {"Direct_Die_Percent", 6},
                                              {"STR", 22},
                                              {"DEX", 22},
                                              {"CON", 22},
                                              {"Skill", 2},
                                              {"Bleeding_Percent", 2},
                                              {"Bleeding_Damage", 65}};
    Item_Manager_Cntr& m = manager();
    std::set<std::string> seen;
    for (int i = 0; i < 3000; ++i) {
        Item* it = m.MakeItemByClass("Artifact", "A");
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->Value, 265.0f);  // (430 + 100) x 0.5
        for (int n = 1; n <= 5; ++n) {
            // This is a copy, because names such as Skill_B_3 are reduced to Skill to share one
            // entry in the map.
            std::string kind = *it->option(n);
            if (kind.rfind("Skill_", 0) == 0) kind = "Skill";
            ASSERT_TRUE(byKind.count(kind)) << kind;
            float expected = byKind.at(kind);
            if (it->Type1 == "Hammer" && kind == "Blood_Percent") expected = 3;  // by set number, not 40
            if (it->Type1 == "Staff" && kind == "Skill") expected = 3;
            EXPECT_EQ(*it->optionValue(n), expected) << it->Type1 << " " << *it->option(n);
            seen.insert(it->Type1 + " " + kind);
        }
    }
    // The loop proves nothing about a pair that did not come up, so these pairs must have been
    // seen.
    for (const char* s : {"Hammer Blood_Percent", "Staff Skill", "Scythe Direct_Die_Percent", "Ring Blood_Percent",
                          "Claw Skill", "GreatSword Physics_Damage", "Shield ST_Regen"})
        EXPECT_TRUE(seen.count(s)) << s;
}

// Far into S: q comes from [165, 230); p would come from [165, 100), which the engine's range
// draw turns into (100, 165]. Bounds worked out by hand for set 43 (ae 40).
TEST_F(ItemGenerationTest, CappedOptionsDrawBetweenTheCapAndTheMinimum) {
    catalogue({"Set43_staff:Staff:Artifact:43", "Set43_ring:Ring:Artifact:43", "Set43_gun:SniperGun:Artifact:43"});
    join("H");
    // This choice with 100 clears gives min 165, max 230 and cap 100, the row named far into S in
    // the quality test.
    choose("S", 5, 1);
    cleared("S", 100);
    struct Bounds {
        float lo, hi;
    };
    // Physics_Damage follows q and fits 430 x 0.25 x q% rounded up: 177.4 gives 178 at 165, and
    // 246.2 gives 247 at 229. Critical_Percent follows p and fits 0.2 x p rounded up: 20.2 gives
    // 21 at 101, and 33 stays 33 at 165.
    const std::map<std::string, Bounds> byKind{{"Physics_Damage", {178, 247}}, {"Critical_Percent", {21, 33}},
                                               {"Avoid_Percent", {5, 7}},      {"Skill", {5, 7}},
                                               {"Staff Skill", {8, 10}},       {"Bleeding_Damage", {213, 296}}};
    std::map<std::string, Bounds> seen;
    Item_Manager_Cntr& m = manager();
    for (int i = 0; i < 3000; ++i) {
        Item* it = m.MakeItemByClass("Artifact", "S");
        ASSERT_NE(it, nullptr);
        EXPECT_GE(it->Value, 875.0f);   // 530 x 1.65
        EXPECT_LE(it->Value, 1214.0f);  // 530 x 2.29
        for (int n = 1; n <= 5; ++n) {
            std::string kind = *it->option(n);
            if (kind.rfind("Skill_", 0) == 0) kind = it->Type1 == "Staff" ? "Staff Skill" : "Skill";
            auto b = byKind.find(kind);
            if (b == byKind.end()) continue;
            const float v = *it->optionValue(n);
            EXPECT_GE(v, b->second.lo) << kind;
            EXPECT_LE(v, b->second.hi) << kind;
            // The first value met for a kind becomes both its lowest and its highest; later ones
            // widen the pair, which is compared with the expected ends after the loop.
            auto [s, added] = seen.try_emplace(kind, Bounds{v, v});
            s->second.lo = std::min(s->second.lo, v);
            s->second.hi = std::max(s->second.hi, v);
        }
    }
    // Both ends of each range come out.
    for (const auto& [kind, b] : byKind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(seen.count(kind));
        // Exact equality shows that the range is neither cut short nor too wide by one. It relies
        // on 3000 items with five options each being enough draws.
        EXPECT_EQ(seen[kind].lo, b.lo);
        EXPECT_EQ(seen[kind].hi, b.hi);
    }
}

bool isWeaponListType(const std::string& t) {
    static const std::set<std::string> w{"SniperGun", "Spear",      "Sword",  "Axe",  "Dagger",
                                         "Staff",     "GreatSword", "Hammer", "Claw", "Scythe"};
    return w.count(t) > 0;
}

// The letters a skill option of each type may name.
std::string skillLetters(const std::string& t) {
    // The letters say whose skills an option may name, not who makes the type available: Sword
    // allows B, G and J here, while B or G must have joined for a Sword to be drawn. A type not
    // listed, such as Ring, may name any of the twelve letters.
    static const std::map<std::string, std::string> m{{"GreatSword", "A"}, {"Sword", "BGJ"}, {"SniperGun", "CK"},
                                                      {"Scythe", "D"},     {"Axe", "E"},     {"Hammer", "F"},
                                                      {"Shield", "GL"},    {"Staff", "HI"},  {"Spear", "L"}};
    auto it = m.find(t);
    return it == m.end() ? "ABCDEFGHIJKL" : it->second;
}

// Checks rules instead of fixed values, so it can run over the game's whole catalogue. The four
// cases range from nobody joined to everyone, and the last passes no dungeon, for which the
// quality runs from 0 to 100.
TEST_F(ItemGenerationTest, GeneratedItemsFollowEveryRuleOverThousandsOfDraws) {
    struct Case {
        const char* name;
        const char* joined;
        const char* chosen;
        int difficulty, multiplier;
        const char* dungeon;
        int clears;
    };
    const Case cases[] = {
        {"A and C alone, first floor", "", "A", 0, 1, "A", 0},
        {"B joined, mid chapter 1", "B", "E", 3, 2, "E", 25},
        {"everyone, deep in chapter 2", "BDEFGHIJKL", "S", 5, 3, "S", 400},
        {"everyone, a box", "BDEFGHIJKL", "C", 2, 1, "", 0},
    };
    // One letter opens each type here; Sword has a second, G, which is handled where the table is
    // used.
    const std::map<std::string, char> allowedBy{{"Sword", 'B'},  {"Scythe", 'D'}, {"Axe", 'E'},  {"Hammer", 'F'},
                                                {"Shield", 'G'}, {"Staff", 'H'},  {"Spear", 'L'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        prefs().SetString(Keys::Lang, "EN");
        join(c.joined);
        choose(c.chosen, c.difficulty, c.multiplier);
        if (*c.dungeon) cleared(c.dungeon, c.clears);
        const ItemQuality q = Item_Manager_Cntr::QualityRange(c.dungeon);
        const std::string joined = std::string("AC") + c.joined;
        Item_Manager_Cntr& m = manager();
        std::set<std::string> types;
        for (int i = 0; i < 3000; ++i) {
            const std::string& grade = kGrades[static_cast<size_t>(i) % kGrades.size()];
            Item* it = m.MakeItemByClass(grade, c.dungeon);
            ASSERT_NE(it, nullptr);
            SCOPED_TRACE(it->GetItemInfoByString());
            ASSERT_EQ(it->Class, grade);
            types.insert(it->Type1);
            if (allowedBy.count(it->Type1)) {
                const char needed = allowedBy.at(it->Type1);
                const bool ok = joined.find(needed) != std::string::npos ||
                                (it->Type1 == "Sword" && joined.find('G') != std::string::npos);
                ASSERT_TRUE(ok) << it->Type1;
            }
            // The main value: ceil(start x q%) for a q of the range.
            const float start = static_cast<float>(it->SetNo * 10 + (it->SetNo >= 35 ? 100 : 0));
            // With min and max both 50 the one possible q is 50; with 165 and 230 the highest is
            // 229.
            const int hi = q.max > q.min ? q.max - 1 : q.min;
            EXPECT_GE(it->Value, std::ceil(start * (static_cast<float>(q.min) * 0.01f)));
            EXPECT_LE(it->Value, std::ceil(start * (static_cast<float>(hi) * 0.01f)));
            EXPECT_EQ(it->Value, std::floor(it->Value));
            for (int n = 1; n <= 5; ++n) {
                const std::string& o = *it->option(n);
                const float v = *it->optionValue(n);
                ASSERT_FALSE(o.empty());
                if (o == "Physics_Damage" || o == "Critical_Percent") {
                    EXPECT_TRUE(isWeaponListType(it->Type1)) << o;
                }
                if (o == "Direct_Die_Percent") {
                    EXPECT_EQ(it->Type1, "Scythe");
                }
                if (o == "ST_Regen") {
                    EXPECT_EQ(v, 0.2f);
                }
                if (o == "Max_Behavior" || o == "Start_Behavior") {
                    EXPECT_EQ(v, 1.0f);
                }
                if (o.rfind("Skill_", 0) == 0) {
                    // The name is Skill_, a letter, an underscore and a digit from 0 to 4, as in
                    // Skill_B_3. The length is asserted first so that indexes 6 to 8 exist.
                    ASSERT_EQ(o.size(), 9u) << o;
                    EXPECT_NE(skillLetters(it->Type1).find(o[6]), std::string::npos) << o;
                    EXPECT_EQ(o[7], '_');
                    EXPECT_GE(o[8], '0');
                    EXPECT_LE(o[8], '4');
                }
                if (o != "ST_Regen") {
                    EXPECT_EQ(v, std::floor(v)) << o;
                }
                // Zero is allowed because an item made without a dungeon can draw a quality of 0.
                EXPECT_GE(v, 0.0f) << o;
            }
            EXPECT_GE(it->UpgradeCanCount, 1);
            EXPECT_LE(it->UpgradeCanCount, 20);
            EXPECT_EQ(it->UpgradeValue, 0.0f);
            EXPECT_EQ(it->UpgradeLevel, 0);
            EXPECT_EQ(it->Lock_YN, "N");
            EXPECT_EQ(it->New_YN, "Y");
        }
        // The exact list proves two things: no restricted type slipped through, and each free type
        // came up at least once. The other cases all have B joined, so a Sword must appear.
        if (std::string(c.joined).empty()) {
            EXPECT_THAT(types, ::testing::UnorderedElementsAre("GreatSword", "SniperGun", "Helmet", "Armor", "Belt",
                                                               "Coat", "Gloves", "Necklace", "Ring", "Shoes"));
        } else {
            EXPECT_TRUE(types.count("Sword"));
        }
    }
}

TEST_F(ItemGenerationTest, AnyAcceptableRowIsEquallyLikelyAndNoneGivesNothing) {
    // Five rows are Normal equipment, but Sword and Axe need someone who has not joined, and the
    // material goes to another table. That leaves three rows with about 2000 of the 6000 draws
    // each; the allowance of 200 is over five standard deviations.
    catalogue({"Set01_ring:Ring:Normal:1", "Set01_sword:Sword:Normal:1", "Set01_gun:SniperGun:Normal:1",
               "Set01_axe:Axe:Normal:1", "Set02_ring:Ring:Magic:2", "Set01_coat:Coat:Normal:1",
               "Set03_spear:Spear:Rare:3", "Set01_material:Material:Normal:1"});
    choose("A", 0, 1);
    Item_Manager_Cntr& m = manager();
    std::map<std::string, int> count;
    for (int i = 0; i < 6000; ++i) {
        Item* it = m.MakeItemByClass("Normal", "A");
        ASSERT_NE(it, nullptr);
        ++count[it->Code];
    }
    EXPECT_EQ(count.size(), 3u);
    for (const char* code : {"Set01_ring", "Set01_gun", "Set01_coat"}) EXPECT_NEAR(count[code], 2000, 200) << code;

    // Rows that nobody who has joined can use, a grade the catalogue lacks: nothing, at once.
    EXPECT_EQ(m.MakeItemByClass("Rare", "A"), nullptr);
    EXPECT_EQ(m.MakeItemByClass("Epic", ""), nullptr);
    // Grades are matched with their letter case, and on the next line the Magic ring does not
    // count as a Magic material.
    EXPECT_EQ(m.MakeItemByClass("normal", "A"), nullptr);
    EXPECT_EQ(m.MakeMaterialByClass("Magic"), nullptr);
    // The same manager is used, so who has joined is looked up at the call and not fixed when the
    // manager is made.
    join("L");
    ASSERT_NE(m.MakeItemByClass("Rare", "A"), nullptr);
    EXPECT_EQ(m.MakeItemByClass("Rare", "A")->Code, "Set03_spear");
    // Every option of the row is rewritten.
    EXPECT_NE(m.MakeItemByClass("Rare", "A")->Option1, "old");
}

TEST_F(ItemGenerationTest, AnEmptyCatalogueMakesNothing) {
    catalogue({});
    Item_Manager_Cntr& m = manager();
    for (const std::string& g : kGrades) {
        EXPECT_EQ(m.MakeItemByClass(g, "A"), nullptr);
        EXPECT_EQ(m.MakeMaterialByClass(g), nullptr);
    }
    EXPECT_EQ(m.MakeSkillBoockByCode("Sword"), nullptr);
}

TEST_F(ItemGenerationTest, AMaterialIsAnyRowOfItsGradeUnchanged) {
    Item_Manager_Cntr& m = manager();
    for (const std::string& g : kGrades) {
        SCOPED_TRACE(g);
        std::set<int> sets;
        for (int i = 0; i < 400; ++i) {
            Item* it = m.MakeMaterialByClass(g);
            ASSERT_NE(it, nullptr);
            EXPECT_EQ(it->Class, g);
            // The pointer is the table's own row, so writing through a material would change the
            // catalogue for later draws.
            EXPECT_EQ(it, m.HS_MaterialList.find(it->Code));
            EXPECT_EQ(it->Option1, "");
            EXPECT_EQ(it->UpgradeCanCount, 0);
            sets.insert(it->SetNo);
        }
        // Legend spans sets 29 to 34 and Artifact 35 to 46, while the other grades have seven sets
        // each. With 400 draws the chance of not meeting one of twelve is negligible.
        EXPECT_EQ(sets.size(), g == "Artifact" ? 12u : g == "Legend" ? 6u : 7u);
    }
}

TEST_F(ItemGenerationTest, ABoxGoesIntoTheFirstEmptyBagSlot) {
    Item_Manager_Cntr& m = manager();
    const std::vector<std::string> expected{
        "Code:Box_1|Name:Normal_Box|Type1:Box|Class:Normal", "Code:Box_2|Name:Magic_Box|Type1:Box|Class:Normal",
        "Code:Box_3|Name:Rare_Box|Type1:Box|Class:Normal",   "Code:Box_4|Name:Epic_Box|Type1:Box|Class:Normal",
        "Code:Box_5|Name:Legend_Box|Type1:Box|Class:Normal", "Code:Box_6|Name:Artifact_Box|Type1:Box|Class:Normal"};
    // The number in the code is the grade's place in kGrades, counted from 1. The grade shows in
    // the code and name alone: Class is Normal for each box.
    for (size_t i = 0; i < kGrades.size(); ++i) EXPECT_EQ(Item_Manager_Cntr::BoxRecord(kGrades[i]), expected[i]);

    for (int n = 1; n <= 4; ++n) prefs().SetString(Keys::Inv(n), "Code:Set01_ring|");
    // Filling 1 to 4 and 6 leaves a gap at 5, which must be used before 7.
    prefs().SetString(Keys::Inv(6), "Code:Set01_coat|");
    // Settling first keeps the test's own writes out of writtenKeys(), which reports what was
    // written since it was last read.
    settle();
    EXPECT_TRUE(m.GetItemBox("Rare"));
    EXPECT_THAT(writtenKeys(), ElementsAre("set Inv_5"));
    EXPECT_EQ(prefs().GetString(Keys::Inv(5)), expected[2]);
    EXPECT_TRUE(m.GetItemBox("Artifact"));
    EXPECT_THAT(writtenKeys(), ElementsAre("set Inv_7"));

    for (const char* notAGrade : {"", "rare", "Box", "Box_3"}) {
        EXPECT_FALSE(m.GetItemBox(notAGrade)) << notAGrade;
        EXPECT_TRUE(writtenKeys().empty());
    }

    // A full bag keeps what it holds, and the grant says it failed.
    for (int n = 1; n <= 100; ++n) prefs().SetString(Keys::Inv(n), "Code:Set01_ring|");
    settle();
    // Slots 1 to 100 are all taken, so nothing is written, and the failure shows in both the
    // return value and the log.
    EXPECT_FALSE(m.GetItemBox("Epic"));
    EXPECT_TRUE(writtenKeys().empty());
    EXPECT_THAT(logDump(), ::testing::HasSubstr("the bag is full"));
}

}  // namespace
}  // namespace coretest
