// Skill costs in behaviour points and skill books, and the skill descriptions: their layout and
// numbers for every action, the effective level they are built at, and their word-list rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>

#include "StatItemFixture.h"
#include "core/Common.h"
#include "core/FieldRecord.h"

namespace coretest {
namespace {

// Crossed with actions 0 to 4, these letters give the 60 pairs that the sweeps below cover.
// kAtLevel7 has one row for each of the same pairs, so a new letter needs five rows there too.
const char* const kTypes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
const char* const kLanguages[] = {"KO", "EN", "JP", "CH1", "CH2"};

// ---- Costs ------------------------------------------------------------------------------------

TEST(SkillCostTest, BehaviourCostsAndTheirGaugeFactors) {
    // The cost is checked first because it then picks the expected factor. The two answers for a
    // pair are thus held against each other and not against a second table.
    for (const char* t : kTypes) {
        for (int a = 0; a <= 4; ++a) {
            SCOPED_TRACE(std::string(t) + " " + std::to_string(a));
            const float cost = Common::getSkillBehaviorCount(t, a, "int");
            const float factor = Common::getSkillBehaviorCount(t, a, "float");
            EXPECT_GE(cost, 0.0f);
            // The upper bound matches the six entries of the factor table, which the cost indexes
            // directly.
            EXPECT_LE(cost, 5.0f);
            // 1 -> 1, 2 -> 0.5, 3 -> 0.33 (not a third), 4 -> 0.25, 5 -> 0.2, free -> 0
            const float expected[] = {0.0f, 1.0f, 0.5f, 0.33f, 0.25f, 0.2f};
            // An exact comparison: a cost of 3 picks expected[3], and a factor computed as 1.0f /
            // 3 would differ from 0.33f and fail.
            EXPECT_EQ(factor, expected[static_cast<int>(cost)]);
            // "int" is the word that selects the cost. Other text, even an empty string, gives the
            // factor and no error.
            EXPECT_EQ(Common::getSkillBehaviorCount(t, a, "anything"), factor);
            EXPECT_EQ(Common::getSkillBehaviorCount(t, a, ""), factor);
        }
    }
    // The guards of G and L are free; I pays 3 for everything.
    EXPECT_EQ(Common::getSkillBehaviorCount("G", 1, "int"), 0.0f);
    EXPECT_EQ(Common::getSkillBehaviorCount("L", 1, "int"), 0.0f);
    EXPECT_EQ(Common::getSkillBehaviorCount("G", 1, "float"), 0.0f);
    for (int a = 0; a <= 4; ++a) {
        EXPECT_EQ(Common::getSkillBehaviorCount("I", a, "int"), 3.0f);
        EXPECT_EQ(Common::getSkillBehaviorCount("I", a, "float"), 0.33f);
        // B and E cost the same, action by action, so a change to one of them has to be made to
        // the other as well.
        EXPECT_EQ(Common::getSkillBehaviorCount("B", a, "int"), Common::getSkillBehaviorCount("E", a, "int"));
    }
    EXPECT_EQ(Common::getSkillBehaviorCount("G", 4, "int"), 5.0f);
    EXPECT_EQ(Common::getSkillBehaviorCount("K", 0, "int"), 2.0f);
    EXPECT_EQ(Common::getSkillBehaviorCount("D", 3, "float"), 0.25f);
}

TEST(SkillCostTest, BookCounts) {
    // A and H need the same number of books for each action, although their descriptions differ.
    for (int a = 0; a <= 4; ++a) EXPECT_EQ(Common::getSkillBookCount("A", a), Common::getSkillBookCount("H", a));
    EXPECT_EQ(Common::getSkillBookCount("G", 4), 8);
    EXPECT_EQ(Common::getSkillBookCount("I", 0), 6);
    EXPECT_EQ(Common::getSkillBookCount("K", 1), 7);
    EXPECT_EQ(Common::getSkillBookCount("L", 3), 7);
    int total = 0;
    for (const char* t : kTypes)
        for (int a = 0; a <= 4; ++a) total += Common::getSkillBookCount(t, a);
    // The sum over all 60 pairs also covers the cells without a check of their own: changing any
    // single one of them moves the total away from 265.
    EXPECT_EQ(total, 265);
}

TEST(SkillCostTest, OutsideTheTables) {
    // The first element spells out std::pair, and the bare braces after it take their type from
    // it. The cases are an action past the end, a negative one, a letter after L, no letter, a
    // lower-case letter and two letters.
    for (auto [t, a] : {std::pair{"A", 5}, {"A", -1}, {"M", 0}, {"", 1}, {"a", 1}, {"AB", 2}}) {
        SCOPED_TRACE(std::string(t) + " " + std::to_string(a));
        EXPECT_EQ(Common::getSkillBehaviorCount(t, a, "int"), 0.0f);
        EXPECT_EQ(Common::getSkillBehaviorCount(t, a, "float"), 0.0f);
        // Outside the tables the behaviour cost is 0 but the book count is 100. A cost of 0
        // therefore doesn't tell a caller that the pair is unknown, since G1 and L1 cost 0 as
        // well.
        EXPECT_EQ(Common::getSkillBookCount(t, a), 100);
    }
}

// ---- Descriptions -----------------------------------------------------------------------------

// Every row at level 7 with the word pieces shown as <k>: the layout and numbers of each row.
struct DescCase {
    // Exactly two characters, a letter and a digit. The tests take them apart by position, so an
    // action number of two digits would not fit.
    const char* row;  // type and action
    // Compared as a whole, so the spacing counts: D0 has a blank before its percent sign and A0
    // has none.
    const char* text;
};
// Many numbers are a base plus a step for each level. A0 is 100 + 5 x 7 = 135, I1 is 5 + 0.5 x 7 =
// 8.5 and J4 is 3 + 0.1 x 7 = 3.7. E1 falls instead: 40 - 7 = 33.
const DescCase kAtLevel7[] = {
    {"A0", "<1>135% <2>"},
    {"A1", "<1><2> 27% <3>"},
    {"A2", "<1><2> 155% <3>"},
    {"A3", "<1>135% <2> 57% <3>"},
    {"A4", "<1><2> 27% <3>"},
    {"B0", "<1>135% <2>"},
    {"B1", "<1><2> 57% <3>"},
    {"B2", "<1><2> 255% <3>"},
    {"B3", "<1><2> 27% <3>"},
    {"B4", "<1><2> 575%,375% <3>"},
    {"C0", "<1>135% <2>"},
    {"C1", "<1><2> 27% <3>"},
    {"C2", "<1><2> 37% <3>"},
    {"C3", "<1>345% <2>"},
    {"C4", "<1><2> 135% <3> 135% <4>"},
    {"D0", "<1>135 % <2>"},
    {"D1", "<1><2> 27% <3>"},
    {"D2", "<1><2> 135% <3>"},
    {"D3", "<1><2> 27% <3>"},
    {"D4", "<1>675% <2>"},
    {"E0", "<1>135% <2>"},
    {"E1", "<1> 33% <2>"},
    {"E2", "<1><2> 185% <3>"},
    {"E3", "<1><2> 57% <3>"},
    {"E4", "<1><2> 475% <3>"},
    {"F0", "<1>135% <2>"},
    {"F1", "<1>235% <2>"},
    {"F2", "<1><2> 37% <3>"},
    {"F3", "<1><2> 27 % <3> 27% <4>"},
    {"F4", "<1><2> 425%,675% <3>"},
    {"G0", "<1>135% <2>"},
    {"G1", "<1><2> 37% <3>"},
    {"G2", "<1><2> 190% <3>"},
    {"G3", "<1> 9<2>"},
    {"G4", "<1><2> 665% <3>"},
    {"H0", "<1>135% <2>"},
    {"H1", "<1>235% <2>"},
    {"H2", "<1>275% <2>"},
    {"H3", "<1><2> 325% <3>"},
    {"H4", "<1><2> 37% <3>"},
    {"I0", "<1> 24% <2>"},
    {"I1", "<1> 8.5% <2>"},
    {"I2", "<1> 17% <2>"},
    {"I3", "<1> 17% <2>"},
    {"I4", "<1><2> 8.5% <3>"},
    {"J0", "<1>135% <2>"},
    {"J1", "<1>"},
    {"J2", "<1><2> 450% <3>"},
    {"J3", "<1> 24 <2>"},
    {"J4", "<1> 3.7% <2>"},
    {"K0", "<1>220% <2>"},
    {"K1", "<1><2> 660% <3>"},
    {"K2", "<1><2> 135% <3>"},
    {"K3", "<1> 8 <2>"},
    {"K4", "<1><2> 8.5% <3>"},
    {"L0", "<1>135% <2>"},
    {"L1", "<1><2> 37% <3>"},
    {"L2", "<1>450% <2>"},
    {"L3", "<1><2> 450% <3>"},
    {"L4", "<1><2> 57% <3>"},
};

// The word ids the descriptions use, from the pieces each row shows.
std::set<std::string> descriptionIds() {
    std::set<std::string> ids;
    for (const DescCase& c : kAtLevel7) {
        const std::string text = c.text;
        // Looks at three characters at a time for "<", one character, ">", so a piece number has a
        // single digit. Row A1 yields SKILL_DESC_A_1_1 to SKILL_DESC_A_1_3. Writing the bound as i
        // + 2 < size() avoids an unsigned underflow when a text is shorter than two characters.
        for (size_t i = 0; i + 2 < text.size(); ++i)
            if (text[i] == '<' && text[i + 2] == '>')
                ids.insert("SKILL_DESC_" + std::string(1, c.row[0]) + "_" + std::string(1, c.row[1]) + "_" +
                           text[i + 1]);
    }
    return ids;
}

// Loads "Main" for each test, because getSkillDesc() needs the word manager as well as the stored
// princess. levels() sets the stored part of the level. tokenWords() swaps the real words for
// markers, and tests that skip it see the real word list.
class SkillDescTest : public StatFixture {
protected:
    void SetUp() override {
        StatFixture::SetUp();
        start("Main");
        // Set after the start, so that it replaces whatever language the start-up stored.
        prefs().SetString(Keys::Lang, "EN");
    }
    // Stored levels of all five actions of princess t.
    void levels(const std::string& t, int level) {
        // For level 6 the record becomes "Class:X|LV:1|Skill_0_Level:6|" and so on up to
        // Skill_4_Level:6. It replaces the princess's whole record, so no spent points remain from
        // before.
        std::string r = "Class:X|LV:1";
        for (int a = 0; a <= 4; ++a) r += "|Skill_" + std::to_string(a) + "_Level:" + std::to_string(level);
        prefs().SetString(Keys::Princess(t), r);
    }
    // Every description piece reads "<k>".
    void tokenWords() {
        // Registers four pieces for every action, though most rows show fewer. The surplus does no
        // harm, because a description shows only the pieces it asks for.
        for (const char* t : kTypes)
            for (int a = 0; a <= 4; ++a)
                for (int k = 1; k <= 4; ++k) {
                    const std::string id =
                        "SKILL_DESC_" + std::string(t) + "_" + std::to_string(a) + "_" + std::to_string(k);
                    const std::string token = "<" + std::to_string(k) + ">";
                    // The same marker goes into all five text fields, so the result doesn't depend
                    // on the language in force.
                    words().HS_Word[id] = GameWord{id, token, token, token, token, token};
                }
    }
};

TEST_F(SkillDescTest, EveryRowAtLevelSeven) {
    tokenWords();
    // Stored level 6 plus the extra 1 passed to getSkillDesc() below makes the level 7 of the
    // table.
    for (const char* t : kTypes) levels(t, 6);
    // Has to come after the test's own writes: writtenKeys() below must be empty, and the records
    // stored by levels() are not what it is meant to catch.
    settle();
    for (const DescCase& c : kAtLevel7) {
        const std::string t(1, c.row[0]);
        const int action = c.row[1] - '0';
        EXPECT_EQ(Common::getSkillDesc(t, action, 1), c.text) << c.row;
    }
    EXPECT_TRUE(writtenKeys().empty());
}

TEST_F(SkillDescTest, NumbersFollowTheLevel) {
    tokenWords();
    struct Case {
        const char* type;
        // The effective level n is stored + plus when no worn item grants a skill. For D4, 2 - 1 =
        // 1 and 500 + 25 x 1 = 525.
        int action, stored, plus;
        const char* text;
    };
    const Case cases[] = {
        {"A", 0, 0, 0, "<1>100% <2>"},  // n = 0
        {"K", 3, 0, 1, "<1> 2 <2>"},    // the preview of the next level
        {"E", 1, 0, 1, "<1> 39% <2>"},  // falls with the level
        {"E", 1, 45, 0, "<1> -5% <2>"},
        {"I", 1, 3, 0, "<1> 6.5% <2>"},
        {"J", 4, 13, 0, "<1> 4.3% <2>"},
        {"J", 4, 20, 0, "<1> 5% <2>"},
        {"J", 1, 20, 0, "<1>"},
        {"G", 2, 1, 0, "<1><2> 130% <3>"},  // D x n + D x n + 120
        {"B", 4, 0, 0, "<1><2> 400%,200% <3>"},
        {"F", 4, 0, 0, "<1><2> 250%,500% <3>"},
        {"K", 0, 29, 0, "<1>660% <2>"},
        {"A", 3, 29, 1, "<1>250% <2> 80% <3>"},
        {"D", 4, 2, -1, "<1>525% <2>"},  // a negative extra is taken as it comes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + std::to_string(c.action));
        // Overwrites the type's record, so the cases for one type don't build on each other: E1 is
        // first tried from stored level 0 and then from 45.
        levels(c.type, c.stored);
        EXPECT_EQ(Common::getSkillDesc(c.type, c.action, c.plus), c.text);
    }
}

TEST_F(SkillDescTest, TheLevelIncludesWhatWornItemsGrant) {
    levels("A", 3);
    wear("A", 0, opt({{"Skill_A_0", 1}}).record());
    const std::string text = Common::getSkillDesc("A", 0, 1);  // n = 3 + 1 + 1
    // The words are the real ones here, as tokenWords() was not called. The number is 100 + 5 x 5
    // = 125.
    EXPECT_EQ(text, words().GetText("SKILL_DESC_A_0_1") + "125% " + words().GetText("SKILL_DESC_A_0_2"));
    // Another princess's skill options do not count.
    wear("A", 1, opt({{"Skill_B_0", 5}}).record());
    // If the five levels for B counted, n would be 10 and the text would show 150%.
    EXPECT_EQ(Common::getSkillDesc("A", 0, 1), text);
}

TEST_F(SkillDescTest, OutsideTheTableAndFaults) {
    for (auto [t, a] : {std::pair{"A", 5}, {"A", -1}, {"M", 0}, {"", 0}}) EXPECT_EQ(Common::getSkillDesc(t, a, 0), "");
    // The stat computation runs first: a worn item it cannot read ends the description.
    wear("C", 3, "Code:Set01_ring|Value:x|");
    EXPECT_THROW(Common::getSkillDesc("C", 0, 0), RecordError);
    // Without the word manager there is no description.
    freshEngine();
    EXPECT_THROW(Common::getSkillDesc("A", 0, 0), std::runtime_error);
}

TEST_F(SkillDescTest, EveryPieceHasARowInEveryLanguage) {
    const std::set<std::string> ids = descriptionIds();
    // One row has one piece, 26 have two, 31 have three and two have four: 1 + 52 + 93 + 8 = 154.
    // A row added to the table, or a piece added to a row, changes this number.
    EXPECT_EQ(ids.size(), 154u);
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        prefs().SetString(Keys::Lang, lang);
        for (const std::string& id : ids) EXPECT_FALSE(words().GetText(id).empty()) << id;
        for (const char* t : kTypes) {
            levels(t, 0);
            // Even J1, which shows no number, must give some text. Level 0 is enough, since only
            // the words differ between languages.
            for (int a = 0; a <= 4; ++a) EXPECT_FALSE(Common::getSkillDesc(t, a, 0).empty());
        }
    }
    // and the word list holds no description row that nothing shows
    pugi::xml_document doc;
    // An assertion, because with an unread file the loop below would find no rows and pass without
    // checking anything.
    ASSERT_TRUE(doc.load_file((kGameAssets / "XML" / "Lang.xml").c_str()));
    for (pugi::xml_node row : doc.child("WordList").children()) {
        const std::string id = row.attribute("ID").as_string();
        if (id.starts_with("SKILL_DESC_")) {
            // The reverse of the check above: there each id needs a row, here each description row
            // needs an id. Adding or dropping a piece means changing the description, the table
            // and the word list together.
            EXPECT_TRUE(ids.count(id)) << "unused row " << id;
        }
    }
}

}  // namespace
}  // namespace coretest
