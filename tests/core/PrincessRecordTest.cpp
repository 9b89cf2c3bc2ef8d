// The stored princess record: reading it field by field, saving it whole or only level and EXP,
// and the small point and skill operations of the Princess data object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "core/Princess.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

class PrincessRecordTest : public CoreFixture {
protected:
    // A fresh Princess of letter `t` that read `record` from the store.
    std::unique_ptr<Princess> load(const std::string& t, const std::string& record) {
        prefs().SetString(Keys::Princess(t), record);
        auto p = std::make_unique<Princess>();
        p->Type = t;
        p->getStat_Princess();
        return p;
    }
    std::string stored(const std::string& t) { return prefs().GetString(Keys::Princess(t)); }

    static std::string full(const std::string& cls, int lv, int exp, int str, int dex, int in, int con,
                            std::array<int, 10> skills = {}) {
        std::string s = "Class:" + cls + "|LV:" + std::to_string(lv) + "|EXP:" + std::to_string(exp) +
                        "|STR:" + std::to_string(str) + "|DEX:" + std::to_string(dex) + "|INT:" + std::to_string(in) +
                        "|CON:" + std::to_string(con);
        for (int i = 0; i < 10; ++i) s += "|Skill_" + std::to_string(i) + "_Level:" + std::to_string(skills[i]);
        return s;
    }
};

struct ReadCase {
    const char* record;
    const char* cls;
    int lv, exp, str, dex, in, con, skill0, skill9;
};

TEST_F(PrincessRecordTest, ReadsEveryFormTheWritersProduceAndToleratesOddSegments) {
    const ReadCase cases[] = {
        // the first-run form: trailing "|", no skill fields
        {"Class:Axe|LV:1|EXP:0|STR:0|DEX:0|INT:0|CON:0|", "Axe", 1, 0, 0, 0, 0, 0, 0, 0},
        // further parts after the value are ignored; empty segments are skipped
        {"Class:Sword|LV:7:9||EXP:3|", "Sword", 7, 3, 0, 0, 0, 0, 0, 0},
        // names compare exactly: "lv" and "LV " are other fields
        {"lv:9|LV :5|Class:Staff", "Staff", 0, 0, 0, 0, 0, 0, 0, 0},
        // blanks and signs around whole numbers
        {"LV: 12 |EXP:-3|STR:+2|DEX:\t4", "", 12, -3, 2, 4, 0, 0, 0, 0},
        // a field that comes twice: the later one wins
        {"LV:3|LV:8|CON:1|CON:2", "", 8, 0, 0, 0, 0, 2, 0, 0},
        // skill levels by number; names beyond 0 .. 9 are unknown
        {"Skill_0_Level:4|Skill_9_Level:2|Skill_10_Level:7|Skill_x_Level:1", "", 0, 0, 0, 0, 0, 0, 4, 2},
        // an unknown name without ":" is passed over
        {"Junk|INT:6", "", 0, 0, 0, 0, 6, 0, 0, 0},
        {"", "", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto p = load("A", c.record);
        EXPECT_EQ(p->Class, c.cls);
        EXPECT_EQ(p->LV, c.lv);
        EXPECT_EQ(p->EXP, c.exp);
        EXPECT_EQ(p->STR, c.str);
        EXPECT_EQ(p->DEX, c.dex);
        EXPECT_EQ(p->INT, c.in);
        EXPECT_EQ(p->CON, c.con);
        EXPECT_EQ(p->Skill_0_Level, c.skill0);
        EXPECT_EQ(p->Skill_9_Level, c.skill9);
        for (int i = 1; i < 9; ++i) EXPECT_EQ(*p->skillLevel(i), 0) << i;
    }
}

TEST_F(PrincessRecordTest, AbsentFieldsKeepTheObjectsValuesAndNameIsTakenWhenPresent) {
    prefs().SetString(Keys::Princess("B"), "EXP:2|Name:Rose");
    Princess p;
    p.Type = "B";
    p.LV = 5;
    p.Class = "Sword";
    p.getStat_Princess();
    EXPECT_EQ(p.LV, 5);
    EXPECT_EQ(p.Class, "Sword");
    EXPECT_EQ(p.EXP, 2);
    EXPECT_EQ(p.Name, "Rose");
}

TEST_F(PrincessRecordTest, AnUnreadableFieldEndsTheReadButKeepsWhatCameBefore) {
    const char* broken[] = {"LV", "LV:abc", "LV:", "EXP:1.5", "Class", "STR:99999999999", "Skill_3_Level:x"};
    for (const char* record : broken) {
        SCOPED_TRACE(record);
        prefs().SetString(Keys::Princess("C"), record);
        Princess p;
        p.Type = "C";
        EXPECT_THROW(p.getStat_Princess(), RecordError);
    }

    prefs().SetString(Keys::Princess("C"), "Class:Axe|LV:3|EXP:x|STR:4");
    Princess p;
    p.Type = "C";
    EXPECT_THROW(p.getStat_Princess(), RecordError);
    EXPECT_EQ(p.Class, "Axe");
    EXPECT_EQ(p.LV, 3);
    EXPECT_EQ(p.STR, 0);
}

TEST_F(PrincessRecordTest, SavingWritesTheFullFormWithoutATrailingBar) {
    auto p = load("E", "Class:Axe|LV:1|EXP:0|STR:0|DEX:0|INT:0|CON:0|");
    p->SavePrincessStat();
    EXPECT_EQ(stored("E"), full("Axe", 1, 0, 0, 0, 0, 0));
    // and the full form reads back to the same values
    auto again = load("E", stored("E"));
    again->SavePrincessStat();
    EXPECT_EQ(stored("E"), full("Axe", 1, 0, 0, 0, 0, 0));
}

TEST_F(PrincessRecordTest, FreeStatPointsAreSevenPerLevelLessTheSpentOnes) {
    EXPECT_EQ(load("A", "LV:2|STR:5|DEX:5|INT:5|CON:5")->getPrincessLeftStat(), -6);
    EXPECT_EQ(load("A", "LV:10|STR:30|CON:5")->getPrincessLeftStat(), 35);
    EXPECT_EQ(load("A", "")->getPrincessLeftStat(), 0);
}

TEST_F(PrincessRecordTest, PointAndSkillRaisesChangeOnlyKnownNamesButAlwaysSave) {
    struct StatCase {
        const char* stat;
        int count;
        std::array<int, 4> expected;  // STR, DEX, INT, CON
    };
    const StatCase stats[] = {
        {"STR", 1, {3, 1, 0, 2}}, {"INT", 1, {2, 1, 1, 2}},  {"DEX", 10, {2, 11, 0, 2}}, {"CON", 100, {2, 1, 0, 102}},
        {"str", 1, {2, 1, 0, 2}}, {"Luck", 5, {2, 1, 0, 2}}, {"", 1, {2, 1, 0, 2}},
    };
    const std::string start = "Class:Shield|LV:4|EXP:9|STR:2|DEX:1|INT:0|CON:2|";
    for (const auto& c : stats) {
        SCOPED_TRACE(c.stat);
        auto p = load("G", start);
        settle();
        if (c.count == 1) p->PlusPrincessStat(c.stat);
        else p->PlusPrincessStatCount(c.stat, c.count);
        EXPECT_THAT(writtenKeys(), ElementsAre("set Princess_G"));
        const auto& e = c.expected;
        EXPECT_EQ(stored("G"), full("Shield", 4, 9, e[0], e[1], e[2], e[3]));
    }

    for (int skill : {3, 0, 9, 10, -1}) {
        SCOPED_TRACE(skill);
        auto p = load("G", start);
        settle();
        p->PlusPrincessSkill(skill);
        EXPECT_THAT(writtenKeys(), ElementsAre("set Princess_G"));
        std::array<int, 10> skills{};
        if (skill >= 0 && skill <= 9) skills[static_cast<size_t>(skill)] = 1;
        EXPECT_EQ(stored("G"), full("Shield", 4, 9, 2, 1, 0, 2, skills));
    }

    auto p = load("G", start);
    p->StatReset();
    EXPECT_EQ(stored("G"), full("Shield", 4, 9, 0, 0, 0, 0));
}

TEST_F(PrincessRecordTest, SavingLevelAndExpKeepsTheStoredPointsAndSkills) {
    prefs().SetString(Keys::Princess("D"), "Class:Scythe|LV:3|EXP:5|STR:4|DEX:1|INT:0|CON:2|Skill_0_Level:6");
    Princess battle;
    battle.Type = "D";
    battle.getStat_Princess();
    battle.STR = 40;  // what worn items add while she fights
    battle.Skill_0_Level = 9;
    battle.LV = 4;
    battle.EXP = 10;
    battle.SavePrincessLevelAndExp();
    EXPECT_EQ(stored("D"), full("Scythe", 4, 10, 4, 1, 0, 2, {6}));

    // The stored level and EXP are not read, so a broken one does not stop the save ...
    prefs().SetString(Keys::Princess("D"), "Class:Scythe|LV:x|EXP|STR:4");
    battle.SavePrincessLevelAndExp();
    EXPECT_EQ(stored("D"), full("Scythe", 4, 10, 4, 0, 0, 0));

    // ... but any other broken field does, and nothing is written.
    prefs().SetString(Keys::Princess("D"), "Class:Scythe|STR:four");
    settle();
    EXPECT_THROW(battle.SavePrincessLevelAndExp(), RecordError);
    EXPECT_TRUE(writtenKeys().empty());

    // With no record stored: no class, no points, no skills, her level and EXP.
    Princess fresh;
    fresh.Type = "K";
    fresh.LV = 2;
    fresh.EXP = 7;
    fresh.SavePrincessLevelAndExp();
    EXPECT_EQ(stored("K"), full("", 2, 7, 0, 0, 0, 0));
}

TEST(FieldRecordTest, SplitsAtBarsThenColonsAndSkipsEmptySegments) {
    auto fields = FieldRecord::Split("Type1:Princess||Type2:A:x|Bare|");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "Type1");
    EXPECT_EQ(fields[0].value, "Princess");
    EXPECT_EQ(fields[1].name, "Type2");
    EXPECT_EQ(fields[1].value, "A");
    EXPECT_EQ(fields[2].name, "Bare");
    EXPECT_FALSE(fields[2].hasValue);
    EXPECT_THROW(FieldRecord::Text(fields[2]), RecordError);
    EXPECT_TRUE(FieldRecord::Split("").empty());
    EXPECT_TRUE(FieldRecord::Split("|||").empty());
}

TEST(PrincessTokenTest, NamesItsPrincessAndNothingElse) {
    EXPECT_EQ(PrincessToken::For("A"), "Type1:Princess|Type2:A|Type3:BigSword");
    EXPECT_EQ(PrincessToken::For("L"), "Type1:Princess|Type2:L|Type3:Lancer");
    EXPECT_EQ(PrincessToken::For("M"), "");
    EXPECT_EQ(PrincessToken::LetterOf("Type1:Princess|Type2:K|Type3:DoubleGun"), "K");
    EXPECT_EQ(PrincessToken::LetterOf("Code:Set07_ring|Type1:Ring|"), std::nullopt);
    EXPECT_EQ(PrincessToken::LetterOf(""), std::nullopt);
}

}  // namespace
}  // namespace coretest
