// The game's own word list: every id the code looks up has a row with a text in each of the
// five languages, and no text holds a character that the stored records use as a separator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>

#include "CoreFixture.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"

namespace coretest {
namespace {

// Checks the word list from two sides: the first test parses Lang.xml itself and judges its rows,
// the second asks the game's own lookup functions for texts. Both take their ids from idsLookedUp,
// so an id added there is checked as a row in the file and as a text in five languages. The
// language codes serve as attribute names in a row and as values of the Keys::Lang setting, so
// their spelling must suit both uses.
const char* const kLanguages[] = {"KO", "EN", "JP", "CH1", "CH2"};

// Every word id the records and rules look up, by family.
std::vector<std::string> idsLookedUp() {
    std::vector<std::string> ids;
    for (auto t : Data_Manager_Cntr::PrincessTypes) {
        ids.push_back("PRINCESS_NAME_" + std::string(t));
        // Skill numbers run from 0 to 4 inclusive, five names for each princess type; the lookup
        // test below goes through the same range.
        for (int n = 0; n <= 4; ++n) ids.push_back("SKILL_NAME_" + std::string(t) + "_" + std::to_string(n));
    }
    for (auto c : Data_Manager_Cntr::PrincesSClassTypes) ids.push_back("PRINCESS_CLASS_" + std::string(c));
    for (const char* stat : {"STR",
                             "DEX",
                             "CON",
                             "Physics_Damage",
                             "Critical_Percent",
                             "Critical_Damage",
                             "Boss_Add_Damage",
                             "ST_Regen",
                             "Max_Behavior",
                             "Start_Behavior",
                             "Max_HP",
                             "Physics_Defence",
                             "Avoid_Percent",
                             "HP_Regen",
                             "Stun_Reg",
                             "Blood_Percent",
                             "Blood_Damage",
                             "Bleeding_Percent",
                             "Bleeding_Damage",
                             "Direct_Die_Percent",
                             "SKILL"})
        ids.push_back(std::string("OPTION_NAME_") + stat);
    for (int set = 1; set <= Data_Manager_Cntr::SetCount; ++set) {
        // Both names of a set use the same number text, so a new set needs a long and a short row
        // once SetCount grows.
        ids.push_back("SET_FIRST_NAME_" + Common::ChangeToStringNumber(set, 2));
        ids.push_back("SET_SHORT_FIRST_NAME_" + Common::ChangeToStringNumber(set, 2));
    }
    for (int g = 0; g <= 4; ++g) ids.push_back("GRADE_" + std::to_string(g));
    for (const char* id : {"UNLIMITED_ENTER_CONDITION", "DUNGEON_50_CLEAR", "DUNGEON_50_CLEAR_2", "DUNGEON_100_CLEAR",
                           "DUNGEON_100_CLEAR_2", "TOTAL_TIME", "MINUTE", "SECOND", "BATTLE_RESULT_SUCCESS",
                           "BATTLE_TEAM_A_SUCCESS", "BATTLE_RESULT_FAIL", "THERE_IS_NO_KEY", "THERE_IS_NO_EMPTY_1",
                           "MASTER_SKILL", "BATTLE_FORMATION_ERROR", "TALK_2", "TALK_3"})
        ids.push_back(id);
    return ids;
}

// One byte outside ASCII is enough, so a text that mixes scripts passes, while an empty text gives
// false. The loop variable must be unsigned: where char is signed, a UTF-8 byte such as 0xEA would
// read as -22 and never reach 0x80.
bool hasNonAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

TEST(WordListContentTest, EveryRowIsCompleteUniqueAndFreeOfSeparators) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kGameAssets / "XML" / "Lang.xml").c_str()));
    pugi::xml_node root = doc.child("WordList");
    ASSERT_TRUE(root);
    std::set<std::string> seen;
    for (pugi::xml_node row : root.children()) {
        // Stray text between the rows would also be a child of the root. The ASSERT ends the whole
        // test here, so the check for missing ids at the end does not run after such a failure.
        ASSERT_EQ(row.type(), pugi::node_element);
        const std::string id = row.attribute("ID").as_string();
        SCOPED_TRACE(id);
        EXPECT_FALSE(id.empty());
        // insert reports false in second when the id is already there, which finds repeats while
        // the set for the last check is being filled.
        EXPECT_TRUE(seen.insert(id).second) << "repeated id";
        // The bare prefix must stay without a row, because the lookup test expects an empty text
        // for it.
        EXPECT_NE(id, "CHAT_");
        for (const char* lang : kLanguages) {
            pugi::xml_attribute a = row.attribute(lang);
            ASSERT_TRUE(a) << lang;
            const std::string text = a.as_string();
            EXPECT_FALSE(text.empty()) << lang;
            EXPECT_EQ(text.find_first_of("|:*^"), std::string::npos) << lang << ": " << text;
            // The four other languages are written in their own script, never left in English.
            if (std::string(lang) != "EN") {
                EXPECT_TRUE(hasNonAscii(text)) << lang << ": " << text;
            }
        }
    }
    // This works one way: a looked-up id without a row fails, but a row that idsLookedUp does not
    // name is accepted.
    for (const auto& id : idsLookedUp()) EXPECT_TRUE(seen.count(id)) << "no row for " << id;
}

class WordListLookupTest : public CoreFixture {};

TEST_F(WordListLookupTest, EveryTextTheCodeAsksForIsThereInEveryLanguage) {
    start("Main");
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        // The language changes through the stored setting while the game started above keeps
        // running. The checks below see that a text is there, not which language it is in.
        prefs().SetString(Keys::Lang, lang);
        for (const auto& id : idsLookedUp()) EXPECT_FALSE(words().GetText(id).empty()) << id;
        for (auto t : Data_Manager_Cntr::PrincessTypes) {
            EXPECT_FALSE(Common::getPrincessName(std::string(t)).empty());
            for (int n = 0; n <= 4; ++n) EXPECT_FALSE(Common::getSkillName(std::string(t), n).empty());
        }
        for (auto c : Data_Manager_Cntr::PrincesSClassTypes)
            EXPECT_FALSE(Common::getPrincessClassName(std::string(c)).empty());
        EXPECT_EQ(words().GetText("CHAT_"), "");
    }
}

}  // namespace
}  // namespace coretest
