// The result window: its three outcomes and what each books, the rows of the placed princesses
// and the duration. Every battle is played to its end on the virtual clock.
#include <gmock/gmock.h>

#include "BattleTestFixture.h"
#include "core/Common.h"
#include "platform/Camera.h"
#include "platform/Widgets.h"

namespace battletest {
namespace {

class BattleResultTest : public BattleFixture {
protected:
    // Runs frames until the director of the current battle is gone and a new battle has loaded.
    void waitForReload() {
        eng::ObjectRef old = eng::Find("Battle_Manager");
        for (int i = 0; i < 600 && old; ++i) engine().step();
        ASSERT_FALSE(old) << "the battle was not reloaded";
        ASSERT_EQ(engine().sceneName(), "Battle");
        t0_ = engine().time();
    }
    static constexpr const char* kWindow = "CanvasResult/DungeonResultWindow/";
    bool button(const char* name) { return shown(std::string(kWindow) + "Menu/" + name); }
    std::string headline() { return textAt(std::string(kWindow) + "Result/Txt_Title"); }
    eng::Color headlineColor() {
        return path(std::string(kWindow) + "Result/Txt_Title")->GetComponent<eng::Text>()->color;
    }
    bool framesShown() {
        for (const char* f : {"InvRewardItem_1", "InvRewardItem_2", "InvRewardMeterial_1", "InvRewardMeterial_2",
                              "InvRewardMeterial_3", "InvRewardMeterial_4"})
            if (!shown(std::string(kWindow) + "GetItem/" + f)) return false;
        return true;
    }
    bool retryInteractable() {
        return path("CanvasOption/Option/Button_Retry")->GetComponent<eng::Button>()->interactable;
    }
};

// A paid win in dungeon A books the day and the floor; the next floor is offered unless this was
// the last one, where the count stays and only the restart is offered.
TEST_F(BattleResultTest, WinBooksTheDayAndTheFloor) {
    struct Case {
        const char* name;
        int count, best;
        int countAfter, bestAfter;
        bool nextFloor;
    };
    const Case cases[] = {
        {"floor 10 of 50, best 20", 9, 20, 10, 20, true},
        {"floor 2 of 50, best 1", 1, 1, 2, 2, true},
        {"floor 50 of 50", 49, 49, 49, 49, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        choose("A");
        team({"A"});
        prefs().SetInt(Keys::Day, 7);
        prefs().SetInt(Keys::DungeonClearCount("A"), c.count);
        prefs().SetInt(Keys::DungeonClearCount_Max("A"), c.best);
        loadBattle();
        winBattle();
        EXPECT_TRUE(shown("CanvasResult/DungeonResultWindow"));
        EXPECT_EQ(bm().BattleWinOrLoss, "Win");
        EXPECT_EQ(prefs().GetInt(Keys::Day), 8);
        EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), c.countAfter);
        EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("A")), c.bestAfter);
        EXPECT_EQ(prefs().GetString(Keys::TeamType), "A");
        EXPECT_EQ(headline(), "Victory!");
        EXPECT_EQ(headlineColor(), (eng::Color{1, 1, 1, 1}));
        EXPECT_TRUE(framesShown());
        EXPECT_THAT(sound().Clips, ::testing::Contains("Victory"));
        EXPECT_TRUE(button("Button_Back"));
        EXPECT_FALSE(button("Button_NextTeam"));
        EXPECT_EQ(button("Button_NextStage"), c.nextFloor);
        EXPECT_EQ(button("Button_Restart"), !c.nextFloor);
        EXPECT_EQ(retryInteractable(), !c.nextFloor);
        EXPECT_EQ(bm().NextStageOffered_YN, c.nextFloor ? "Y" : "N");
        EXPECT_TRUE(path("MainCamera")->GetComponent<eng::Camera>()->blur);
        for (const char* panel : {"Tager", "Support", "Stage", "Buff"})
            EXPECT_FALSE(shown(std::string("CanvasPad/") + panel)) << panel;
    }
}

// The window opens one second of game time after the battle ends, and not while the game is
// paused.
TEST_F(BattleResultTest, WindowOpensOneSecondAfterTheEnd) {
    choose("A");
    team({"A"});
    loadBattle();
    at(1.5);
    teamFalls();
    const double end = since();
    at(end + 0.95);
    EXPECT_FALSE(shown("CanvasResult/DungeonResultWindow"));
    engine().setTimeScale(0);
    for (int i = 0; i < 120; ++i) engine().step();
    EXPECT_FALSE(shown("CanvasResult/DungeonResultWindow"));
    engine().setTimeScale(1);
    at(end + 0.95 + 0.1);
    EXPECT_TRUE(shown("CanvasResult/DungeonResultWindow"));
    EXPECT_EQ(results(), 1u);
}

// A defeat lowers the clear count by one (never below 0), leaves the best count and the day, pays
// nothing and offers the restart.
TEST_F(BattleResultTest, DefeatLowersTheClearCount) {
    struct Case {
        int count, countAfter;
    };
    for (const Case c : {Case{12, 11}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.count);
        fresh();
        choose("A");
        team({"A"});
        prefs().SetInt(Keys::DungeonClearCount("A"), c.count);
        prefs().SetInt(Keys::DungeonClearCount_Max("A"), 30);
        prefs().SetString(Keys::TeamType, "B");
        team({"A"}, true);
        loadBattle();
        loseBattle();
        EXPECT_EQ(bm().BattleWinOrLoss, "Lose");
        EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), c.countAfter);
        EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("A")), 30);
        EXPECT_EQ(prefs().GetInt(Keys::Day), 1);
        EXPECT_EQ(prefs().GetString(Keys::TeamType), "A");
        EXPECT_EQ(headline(), "Defeat...");
        EXPECT_EQ(headlineColor(), (eng::Color{1, 0, 0, 1}));
        EXPECT_FALSE(framesShown());
        EXPECT_FALSE(shown(std::string(kWindow) + "GetItem/Reward_Gold"));
        EXPECT_THAT(sound().Clips, ::testing::Contains("Lose"));
        EXPECT_TRUE(button("Button_Back"));
        EXPECT_TRUE(button("Button_Restart"));
        EXPECT_FALSE(button("Button_NextStage"));
        EXPECT_FALSE(button("Button_NextTeam"));
        EXPECT_TRUE(retryInteractable());
        EXPECT_TRUE(eng::FindGameObjectsWithTag("Reward").empty());
    }
}

// In a second-chapter dungeon the first team's win pays and books nothing and offers only the
// second team, which fights the same floor; its win then pays like any other.
TEST_F(BattleResultTest, SecondChapterPaysOnlyTheSecondTeamsWin) {
    firstRun();
    choose("J", 1);
    prefs().SetInt(Keys::DungeonClearCount("J"), 4);
    team({"A"});
    team({"C"}, true);
    const int gold = prefs().GetInt(Keys::Gold);
    loadBattle();
    EXPECT_EQ(bm().Princess_1_Type, "A");
    bm().GoldReward_YN = "Y";  // as if the bonus-gold roll hit
    winBattle();
    EXPECT_EQ(headline(), "Team A wins! Now send in Team B");
    EXPECT_EQ(headlineColor(), (eng::Color{0, 0.39215687f, 1, 1}));
    EXPECT_FALSE(framesShown());
    EXPECT_FALSE(shown(std::string(kWindow) + "GetItem/Reward_Gold"));
    EXPECT_FALSE(button("Button_Back"));
    EXPECT_FALSE(button("Button_NextStage"));
    EXPECT_FALSE(button("Button_Restart"));
    EXPECT_TRUE(button("Button_NextTeam"));
    EXPECT_THAT(sound().Clips, ::testing::Not(::testing::Contains("Victory")));
    EXPECT_EQ(prefs().GetInt(Keys::Day), 1);
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("J")), 4);
    EXPECT_EQ(prefs().GetString(Keys::Inv(1)), "");
    EXPECT_EQ(prefs().GetInt(Keys::Gold), gold);
    EXPECT_EQ(prefs().GetString(Keys::TeamType), "A");

    ASSERT_TRUE(path(std::string(kWindow) + "Menu/Button_NextTeam")->GetComponent<eng::Button>()->press());
    EXPECT_EQ(prefs().GetString(Keys::TeamType), "B");
    waitForReload();
    EXPECT_EQ(bm().Princess_1_Type, "C") << "the second team fights";
    EXPECT_EQ(textAt("CanvasPad/Stage/Txt_Stage"), "STAGE J - 5") << "the same floor";
    bm().GoldReward_YN = "Y";
    const std::string item1 = prefs().GetString(Keys::InvRewardItem(1, "J", 0));
    ASSERT_FALSE(item1.empty());
    winBattle();
    EXPECT_EQ(headline(), "Victory!");
    EXPECT_TRUE(framesShown());
    EXPECT_EQ(prefs().GetInt(Keys::Day), 2);
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("J")), 5);
    EXPECT_EQ(prefs().GetString(Keys::Inv(1)), item1);
    EXPECT_EQ(prefs().GetInt(Keys::Gold), gold + 1) << "the bonus gold of the paid win";
    EXPECT_TRUE(button("Button_NextStage"));
    EXPECT_FALSE(button("Button_NextTeam"));
    EXPECT_EQ(prefs().GetString(Keys::TeamType), "A");
}

// The endless dungeon's won result books nothing but TeamType and pays nothing.
TEST_F(BattleResultTest, EndlessWinBooksNothing) {
    choose("UNLIMITED");
    prefs().SetInt(Keys::Rank_Dungeon_Mode, 1);
    team({"A"});
    loadBattle();
    at(32.5);  // the 30 s clock of mode 1 ran out
    ASSERT_EQ(bm().BattleEnd_YN, "Y");
    EXPECT_EQ(headline(), "Victory!");
    EXPECT_TRUE(framesShown());
    EXPECT_TRUE(eng::FindGameObjectsWithTag("Reward").empty()) << "six empty frames";
    EXPECT_TRUE(button("Button_Restart"));
    EXPECT_FALSE(button("Button_NextStage"));
    EXPECT_EQ(prefs().GetInt(Keys::Day), 1);
    EXPECT_EQ(prefs().GetString(Keys::Inv(1)), "");
    EXPECT_EQ(bm().GoldGive_YN, "N");
}

// One row per placed princess, packed into the first places; a fallen one shows her grey
// portrait, a living one her skin; levels only when gained; the duration in minutes and seconds.
TEST_F(BattleResultTest, RowsAndDuration) {
    choose("A");
    team({"A", "", "E"});
    prefs().SetInt(Keys::Princess_Skin("A"), 2);
    loadBattle();
    const std::string rows = std::string(kWindow) + "PrincessStatus/";
    const eng::Vec3 place1 = path(rows + "Princess_1")->localPosition();
    const eng::Vec3 place2 = path(rows + "Princess_2")->localPosition();
    at(1.5);
    bm().Princess_1_DealAmount = 1234567.0f;
    bm().Princess_1_HurtAmount = 88.0f;
    bm().Princess_1_ExpAmount = 40.0f;
    bm().Princess_1_Level = 14;
    bm().Princess_1_LevelAmount = 2.0f;
    bm().Princess_3_Die_YN = "Y";
    bm().BattleStartTime = eng::addSeconds(eng::Clock::now(), -75);
    teamFalls();
    at(since() + 1.1);

    EXPECT_TRUE(shown(rows + "Princess_1"));
    EXPECT_FALSE(shown(rows + "Princess_2"));
    EXPECT_TRUE(shown(rows + "Princess_3"));
    EXPECT_FALSE(shown(rows + "Princess_4"));
    EXPECT_FALSE(shown(rows + "Princess_5"));
    EXPECT_EQ(path(rows + "Princess_1")->localPosition(), place1);
    EXPECT_EQ(path(rows + "Princess_3")->localPosition(), place2) << "the gap closes";
    auto sprite = [&](const std::string& p) { return path(p)->GetComponent<eng::Image>()->sprite; };
    EXPECT_EQ(sprite(rows + "Princess_1/Img_Portrait"), "Sprite/Item/Princess/Princess_A_Skin_2");
    EXPECT_EQ(sprite(rows + "Princess_3/Img_Portrait"), "Sprite/Item/Princess/Princess_E_Off");
    EXPECT_EQ(textAt(rows + "Princess_1/Txt_Damage_Value"), Common::ChangeToMoney(1234567.0));
    EXPECT_EQ(textAt(rows + "Princess_1/Txt_Hurt_Value"), Common::ChangeToMoney(88.0));
    EXPECT_EQ(textAt(rows + "Princess_1/Txt_Exp_Value"), Common::ChangeToMoney(40.0));
    EXPECT_TRUE(shown(rows + "Princess_1/Img_Arrow_4"));
    EXPECT_EQ(textAt(rows + "Princess_1/Txt_Level_Value"), "14 -> 16");
    EXPECT_EQ(textAt(rows + "Princess_1/Txt_Level_Title"), "LV");
    EXPECT_FALSE(shown(rows + "Princess_3/Img_Arrow_4"));
    EXPECT_EQ(textAt(rows + "Princess_3/Txt_Level_Title"), "");
    EXPECT_EQ(textAt(rows + "Princess_3/Txt_Level_Value"), "");
    EXPECT_EQ(textAt(std::string(kWindow) + "Result/Txt_Time_Title"), "Total Time : ");
    EXPECT_EQ(textAt(std::string(kWindow) + "Result/Txt_Time_Value"), "1m 15s");
}

}  // namespace
}  // namespace battletest
