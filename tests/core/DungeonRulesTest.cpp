// Dungeon rules: floors, which dungeon is open for which progress, the condition text of a locked
// one, the enemies' starting behaviour points, the potion bonus and the grade number.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"

namespace coretest {
namespace {

const char* const kAll[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z", "UNLIMITED",
                            "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"};

TEST(DungeonFloorsTest, FloorsPerDungeon) {
    struct Case {
        const char* dungeon;
        int floors;
    };
    // The chapter 1 dungeons listed have 50 floors, while chapter 2 grows by 100 per letter from
    // J's 100 to S's 1000. Names must match exactly, including case, and an unknown one has 0
    // floors.
    const Case cases[] = {
        {"A", 50},          {"E", 50},  {"I", 50},  {"Z", 50},  {"J", 100},       {"K", 200}, {"L", 300},
        {"M", 400},         {"N", 500}, {"O", 600}, {"P", 700}, {"Q", 800},       {"R", 900}, {"S", 1000},
        {"UNLIMITED", 500}, {"a", 0},   {"", 0},    {"T", 0},   {"Unlimited", 0}, {"AA", 0},  {"Y", 0}};
    for (const Case& c : cases) EXPECT_EQ(Common::getMaxStage(c.dungeon), c.floors) << c.dungeon;
}

class DungeonRulesTest : public CoreFixture {
protected:
    // Asks about each known dungeon against the current store, so a test can also see that nothing
    // else has opened.
    std::vector<std::string> open() {
        std::vector<std::string> out;
        for (const char* d : kAll)
            if (Common::getDungeonOpenYN(d)) out.push_back(d);
        return out;
    }
    // Sets the stored best clear count that the opening rule reads for the next dungeon in the
    // chapter.
    void best(const std::string& d, int count) { prefs().SetInt(Keys::DungeonClearCount_Max(d), count); }
};

TEST_F(DungeonRulesTest, WithNoProgressOnlyTheFirstOfEachChapterAndTheEndlessDungeonAreOpen) {
    EXPECT_THAT(open(), ::testing::ElementsAre("A", "UNLIMITED", "J"));
    for (const char* d : {"", "a", "T", "Y", "unlimited"}) EXPECT_FALSE(Common::getDungeonOpenYN(d)) << d;
}

TEST_F(DungeonRulesTest, OpeningThresholds) {
    struct Case {
        const char* dungeon;
        const char* predecessor;
        int locked, opened;
    };
    // In chapter 1 a predecessor's count of 25 is enough, half of its 50 floors. In chapter 2 it
    // takes one less than the predecessor's floor count: J has 100 floors, so K opens at 99, and
    // P's 700 open Q at 699.
    const Case cases[] = {{"B", "A", 24, 25},   {"C", "B", 24, 25},   {"H", "G", 24, 25},   {"I", "H", 24, 25},
                          {"Z", "I", 24, 25},   {"K", "J", 98, 99},   {"L", "K", 198, 199}, {"M", "L", 298, 299},
                          {"Q", "P", 698, 699}, {"R", "Q", 798, 799}, {"S", "R", 898, 899}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dungeon);
        // Each row needs an empty store; otherwise the counts of earlier rows, such as A left at
        // 525, would still be there.
        freshEngine();
        best(c.predecessor, c.locked);
        EXPECT_FALSE(Common::getDungeonOpenYN(c.dungeon));
        best(c.predecessor, c.opened);
        EXPECT_TRUE(Common::getDungeonOpenYN(c.dungeon));
        // The threshold is a minimum and not an exact match, so a count far above it must keep the
        // dungeon open.
        best(c.predecessor, c.opened + 500);
        EXPECT_TRUE(Common::getDungeonOpenYN(c.dungeon));
    }
}

TEST_F(DungeonRulesTest, ProgressOpensOnlyTheNextDungeonOfItsOwnChapter) {
    best("H", 50);
    EXPECT_THAT(open(), ::testing::ElementsAre("A", "I", "UNLIMITED", "J"));  // Z needs I's progress
    best("I", 25);
    EXPECT_TRUE(Common::getDungeonOpenYN("Z"));
    // Chapter 2 never depends on chapter 1, nor the other way round.
    best("Z", 50);
    // A's 50 is enough to open B but has no effect on K, which looks at J.
    best("A", 50);
    EXPECT_FALSE(Common::getDungeonOpenYN("K"));
    freshEngine();
    // S is the last of its chapter, so even 1000 opens nothing. K in the list below comes from J's
    // 100.
    best("S", 1000);
    best("J", 100);
    EXPECT_THAT(open(), ::testing::ElementsAre("A", "UNLIMITED", "J", "K"));
}

TEST_F(DungeonRulesTest, ConditionTextsNameThePredecessor) {
    // The condition texts take their words from the Lang_Manager, which comes with the scene.
    start("Main");
    for (const char* lang : {"EN", "KO", "JP", "CH1", "CH2"}) {
        SCOPED_TRACE(lang);
        prefs().SetString(Keys::Lang, lang);
        const std::string c50_2 = words().GetText("DUNGEON_50_CLEAR_2"), c50 = words().GetText("DUNGEON_50_CLEAR");
        const std::string c100_2 = words().GetText("DUNGEON_100_CLEAR_2"), c100 = words().GetText("DUNGEON_100_CLEAR");
        // An empty word would let the comparisons below pass without proving that the closing
        // phrase was found.
        ASSERT_FALSE(c50.empty());
        ASSERT_FALSE(c100.empty());
        // The text wraps the predecessor's letter between two phrases, so C names STAGE B. The
        // chapter decides which pair of phrases is used.
        EXPECT_EQ(Common::getOpenDungeonCondition("C"), c50_2 + "STAGE B " + c50);
        EXPECT_EQ(Common::getOpenDungeonCondition("B"), c50_2 + "STAGE A " + c50);
        EXPECT_EQ(Common::getOpenDungeonCondition("Z"), c50_2 + "STAGE I " + c50);
        EXPECT_EQ(Common::getOpenDungeonCondition("K"), c100_2 + "STAGE J " + c100);
        EXPECT_EQ(Common::getOpenDungeonCondition("S"), c100_2 + "STAGE R " + c100);
        // UNLIMITED has a text of its own although it is open from the start.
        EXPECT_EQ(Common::getOpenDungeonCondition("UNLIMITED"), words().GetText("UNLIMITED_ENTER_CONDITION"));
        EXPECT_FALSE(Common::getOpenDungeonCondition("UNLIMITED").empty());
        // A and J open their chapters and have no predecessor to name, so they give an empty text,
        // as unknown names do.
        for (const char* d : {"A", "J", "", "T", "b"}) EXPECT_EQ(Common::getOpenDungeonCondition(d), "") << d;
    }
}

TEST_F(DungeonRulesTest, ConditionTextNeedsTheWordManager) {
    EXPECT_THROW(Common::getOpenDungeonCondition("B"), std::runtime_error);
    // A's text would be empty anyway, yet the call still throws, so a word manager is required
    // whichever dungeon is asked about.
    EXPECT_THROW(Common::getOpenDungeonCondition("A"), std::runtime_error);
}

TEST_F(DungeonRulesTest, EnemyStartingPointsByDungeonAndCurrentDifficulty) {
    struct Case {
        const char* dungeon;
        int low, middle, high;  // difficulty 1 or less, 2 .. 4, 5 or more
    };
    // In chapter 1 the points rise once, at difficulty 2, and then stay; J to Q rise again at 5.
    // R, S, UNLIMITED and unknown names give 1 at every difficulty. "AB" shows that the whole name
    // is compared, not its first letter.
    const Case cases[] = {{"A", 0, 1, 1}, {"C", 0, 1, 1}, {"D", 1, 2, 2}, {"H", 1, 2, 2}, {"I", 2, 3, 3},
                          {"Z", 2, 3, 3}, {"J", 0, 1, 2}, {"L", 0, 1, 2}, {"M", 1, 2, 3}, {"N", 1, 2, 3},
                          {"O", 2, 3, 4}, {"Q", 2, 3, 4}, {"R", 1, 1, 1}, {"S", 1, 1, 1}, {"UNLIMITED", 1, 1, 1},
                          {"", 1, 1, 1},  {"a", 1, 1, 1}, {"AB", 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dungeon);
        freshEngine();
        // The difficulty is read under the dungeon stored here, so it must be the one being asked
        // about for the row to hold.
        prefs().SetString(Keys::DungeonType, c.dungeon);
        EXPECT_EQ(Common::getEnemyBehaviorCountByDungeonType(c.dungeon), c.low);  // absent: difficulty 0
        // These values sit on the edges of the three ranges, with -3 and 9 showing that a
        // difficulty outside the usual range counts as the nearest one.
        for (auto [difficulty, expected] :
             {std::pair{-3, c.low}, {0, c.low}, {1, c.low}, {2, c.middle}, {4, c.middle}, {5, c.high}, {9, c.high}}) {
            prefs().SetInt(Keys::DungeonDifficulty(c.dungeon), difficulty);
            EXPECT_EQ(Common::getEnemyBehaviorCountByDungeonType(c.dungeon), expected) << "difficulty " << difficulty;
        }
    }
}

TEST_F(DungeonRulesTest, TheDifficultyIsTheCurrentDungeonsWhateverTheArgument) {
    prefs().SetString(Keys::DungeonType, "O");
    prefs().SetInt(Keys::DungeonDifficulty("O"), 5);
    prefs().SetInt(Keys::DungeonDifficulty("J"), 0);
    EXPECT_EQ(Common::getEnemyBehaviorCountByDungeonType("O"), 4);
    // The argument picks the row and the stored dungeon picks the column. J at O's difficulty 5
    // gives 2, while J's own difficulty 0 would have given 0.
    EXPECT_EQ(Common::getEnemyBehaviorCountByDungeonType("J"), 2);  // O's difficulty 5
    prefs().SetInt(Keys::DungeonDifficulty("O"), 1);
    EXPECT_EQ(Common::getEnemyBehaviorCountByDungeonType("O"), 2);
    // Clears the log of the writes made above, so whatever is listed afterwards comes from the
    // call itself, which must only read.
    settle();
    Common::getEnemyBehaviorCountByDungeonType("O");
    EXPECT_TRUE(writtenKeys().empty());
}

TEST(PotionAndGradeTest, PotionBonus) {
    // The ten potions share one bonus. Comparing floats exactly works here because 0.5 has an
    // exact binary form.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(Common::getPotionBuffNo("p_" + std::to_string(k)), 0.5f) << k;
    // The name must match to the last character: a padded number, a trailing space or a capital P
    // gives no bonus.
    for (const char* t : {"", "p_0", "p_11", "p_", "P_1", "p_01", "p_1 ", "p1"})
        EXPECT_EQ(Common::getPotionBuffNo(t), 0.0f) << t;
}

TEST(PotionAndGradeTest, GradeNumber) {
    const char* grades[] = {"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Common::getUpgradeNo(grades[i]), i + 1);
    // Unknown grades return 1, the same as Normal, so a result of 1 doesn't prove that the name
    // was valid.
    for (const char* t : {"artifact", "", "Box", "Legendary"}) EXPECT_EQ(Common::getUpgradeNo(t), 1) << t;
}

}  // namespace
}  // namespace coretest
