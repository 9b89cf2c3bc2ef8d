// Princess death in the real "Battle" scene: the last fighter's fall ends the battle once as lost
// and lowers the clear count; a waiting tag princess comes in instead; an acting princess's death
// gives the team its turn back.
#include <gtest/gtest.h>

#include "battle/BattleTestFixture.h"
#include "platform/Random.h"

namespace battletest {
namespace {

// Sends princesses a fatal attack list in a loaded battle, then reads the battle result, the turn
// state and the store. Each test begins with start, which writes the team and the clear count
// before the scene loads, and sets Avoid_Percent to 0 so that chance has no say in whether the hit
// lands. A check made right after Hurt shows what the call does at once; one made after at() shows
// what follows as the clock runs.
class PrincessDeathTest : public BattleFixture {
protected:
    Princess_Cntr& princess(int n) { return *script<Princess_Cntr>(("Princess_" + std::to_string(n)).c_str()); }
    // The damage in slot 0 is only 1, so what kills is the "Y" in slot 4, the instant-death flag.
    // Her HP therefore doesn't matter to these tests.
    static eng::Value killingHit() {
        return eng::Value(eng::ValueList{eng::Value(1.0f), eng::Value(0.0f), eng::Value(1), eng::Value("N"),
                                         eng::Value("Y"), eng::Value("N"), eng::Value("N"), eng::Value(0.0f),
                                         eng::Value("N"), eng::Value("Normal"), eng::Value(0.0f)});
    }
    // A letter's index plus one is her princess number, and "" leaves a place empty: {"A", "", "",
    // "C", "B"} gives Princess_1, Princess_4 in support and Princess_5 waiting as the tag.
    void start(const std::vector<std::string>& letters, int clearCount = 2) {
        firstRun();
        choose("A");
        team(letters);
        prefs().SetInt(Keys::DungeonClearCount("A"), clearCount);
        eng::Random::seed(9);
        loadBattle();
        at(1.5);
    }
};

TEST_F(PrincessDeathTest, TheLastFighterFallsOnceAndTheBattleIsLost) {
    start({"A", "B", "", "C"});
    Princess_Cntr& a = princess(1);
    Princess_Cntr& b = princess(2);
    a.Avoid_Percent = b.Avoid_Percent = 0;
    a.Hurt(killingHit());
    EXPECT_EQ(*bm().PrincessDie_YN(1), "Y") << "flagged at once, a second before she is gone";
    at(since() + 1.1);
    EXPECT_EQ(eng::Find("Team")->FindChild("Princess_1"), nullptr);
    EXPECT_EQ(bm().BattleEnd_YN, "N") << "B still stands";
    EXPECT_EQ(b.Princess_Position, "Front") << "the line closed up";

    b.Hurt(killingHit());
    at(since() + 1.1);
    // C in support is still alive here, so a support princess alone does not keep the battle
    // going.
    EXPECT_EQ(bm().BattleEnd_YN, "Y");
    skipStory();  // the after-battle talk
    at(since() + 2.5);
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(bm().BattleWinOrLoss, "Lose");
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), 1);
}

TEST_F(PrincessDeathTest, AWaitingTagPrincessComesInWhenAFighterFalls) {
    start({"A", "", "", "C", "B"});
    Princess_Cntr& a = princess(1);
    a.Avoid_Percent = 0;
    a.Hurt(killingHit());
    at(since() + 1.6);
    Princess_Cntr& b = princess(5);
    EXPECT_NE(b.Princess_Position, "Tag");
    EXPECT_EQ(b.Princess_Position, "Front");
    EXPECT_EQ(bm().BattleEnd_YN, "N");
    EXPECT_EQ(tcm().TagEnd_YN, "Y") << "no swap by hand after a fighter fell";
}

TEST_F(PrincessDeathTest, AnActingPrincessWhoDiesGivesTheTurnBack) {
    start({"A", "B", "", "C"});
    Princess_Cntr& a = princess(1);
    a.Avoid_Percent = 0;
    a.Behavior = 3;
    a.Skill("1");
    ASSERT_EQ(tcm().TeamAttack_Status, "Attacking");
    tcm().Selected_Princess_No = 0;  // as after the menu closed
    a.Hurt(killingHit());
    // No frame runs between Hurt and this check, so the turn must be freed inside the call itself.
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
}

}  // namespace
}  // namespace battletest
