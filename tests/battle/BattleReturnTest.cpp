// The ways on from the result window: the same floor again, the next floor, the second team and
// the way back to the lobby, with their checks.
#include <gmock/gmock.h>

#include "BattleTestFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "platform/Widgets.h"

namespace battletest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BattleReturnTest : public BattleFixture {
protected:
    // Steps frames for up to `seconds` of game time; true when the battle was reloaded (its
    // director replaced), and then the clock of the fixture starts with the new battle.
    bool reloadedWithin(double seconds) {
        eng::ObjectRef old = eng::Find("Battle_Manager");
        const double until = engine().time() + seconds;
        while (old && engine().time() < until) engine().step();
        if (old || engine().sceneName() != "Battle") return false;
        t0_ = engine().time();
        return true;
    }
    void fillBag(int freeSlots) {
        for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize - freeSlots; ++n)
            prefs().SetString(Keys::Inv(n), "Code:Box_1|Name:Normal_Box|Type1:Box|Class:Normal|");
    }
    std::vector<std::string>& clicks() { return script<UI_Sound_Manager_Cntr>("UI_Sound_Manager")->Clips; }
    std::string caption() { return textAt("CanvasPad/Stage/Txt_Stage"); }
};

// After a win below the last floor the next floor is fought; the handler sets the time scale back
// to 1 so that a paused game still goes on, and no key is needed with the key system off.
TEST_F(BattleReturnTest, NextStageFightsTheNextFloor) {
    choose("A");
    team({"A"});
    prefs().SetInt(Keys::Key, 0);
    loadBattle();
    winBattle();
    engine().setTimeScale(0);
    ASSERT_TRUE(path("CanvasResult/DungeonResultWindow/Menu/Button_NextStage")->GetComponent<eng::Button>()->press());
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_THAT(clicks(), ElementsAre("ButtonClick_1"));
    EXPECT_FALSE(shown("CanvasResult/DungeonResultWindow"));
    at(since() + 0.45);
    EXPECT_EQ(engine().sceneName(), "Battle");
    ASSERT_TRUE(reloadedWithin(0.2));
    EXPECT_EQ(caption(), "STAGE A - 2");
    EXPECT_EQ(bm().NextStageOffered_YN, "N") << "a new director";
}

// Fix: on the last floor a win leaves the count below the floor count, yet no next floor was
// offered, so NextStage does nothing; the restart fights the last floor again.
TEST_F(BattleReturnTest, NoNextStageOnTheLastFloor) {
    choose("A");
    team({"A"});
    prefs().SetInt(Keys::DungeonClearCount("A"), 49);
    loadBattle();
    winBattle();
    ASSERT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), 49);
    const size_t messages = systemManager().Received.size();
    bm().NextStage();
    EXPECT_THAT(clicks(), IsEmpty());
    EXPECT_EQ(systemManager().Received.size(), messages);
    EXPECT_FALSE(reloadedWithin(1.0));
    bm().ReStart();
    EXPECT_THAT(clicks(), ElementsAre("ButtonClick_1"));
    ASSERT_TRUE(reloadedWithin(0.6));
    EXPECT_EQ(caption(), "STAGE A - 50");
}

// After a defeat NextStage does nothing at all; the restart fights the floor below the lost one.
TEST_F(BattleReturnTest, DefeatThenRestartFightsTheFloorBelow) {
    choose("B");
    team({"A"});
    prefs().SetInt(Keys::DungeonClearCount("B"), 7);
    loadBattle();
    EXPECT_EQ(caption(), "STAGE B - 8");
    loseBattle();
    const size_t messages = systemManager().Received.size();
    bm().NextStage();
    EXPECT_THAT(clicks(), IsEmpty());
    EXPECT_EQ(systemManager().Received.size(), messages);
    EXPECT_FALSE(reloadedWithin(1.0));
    ASSERT_TRUE(path("CanvasResult/DungeonResultWindow/Menu/Button_Restart")->GetComponent<eng::Button>()->press());
    ASSERT_TRUE(reloadedWithin(0.6));
    EXPECT_EQ(caption(), "STAGE B - 7");
    EXPECT_EQ(prefs().GetString(Keys::TeamType), "A");
}

// With fewer than two free bag slots the restart and the next floor are refused with a message
// and the window stays; the second team is sent in all the same.
TEST_F(BattleReturnTest, TooFewFreeSlotsRefuseRestartAndNextStage) {
    for (int freeSlots : {0, 1}) {
        SCOPED_TRACE(freeSlots);
        fresh();
        firstRun();
        choose("J", 1);
        team({"A"});
        team({"C"}, true);
        prefs().SetString(Keys::TeamType, "B");
        loadBattle();
        winBattle();  // the second team's win pays, so the bag ends with two slots fewer
        fillBag(freeSlots);
        const size_t before = systemManager().Received.size();
        bm().ReStart();
        bm().NextStage();
        const std::vector<std::string> received(systemManager().Received.begin() + static_cast<long>(before),
                                                systemManager().Received.end());
        EXPECT_THAT(received, ElementsAre("BattleMessage You need at least two free bag slots",
                                          "BattleMessage You need at least two free bag slots"));
        EXPECT_EQ(path("CanvasSystem/Message/Txt_Message")->GetComponent<eng::Text>()->color, (eng::Color{1, 0, 0, 1}));
        EXPECT_THAT(clicks(), IsEmpty());
        EXPECT_TRUE(shown("CanvasResult/DungeonResultWindow"));
        EXPECT_FALSE(reloadedWithin(1.0));
        bm().NextTeam();
        EXPECT_EQ(prefs().GetString(Keys::TeamType), "B");
        ASSERT_TRUE(reloadedWithin(0.6));
        EXPECT_EQ(bm().Princess_1_Type, "C");
    }
}

// The count of free bag slots (it stops at the two a second try needs) looks to the last slot.
TEST_F(BattleReturnTest, FreeSlotsAreCountedToTheLastSlot) {
    struct Case {
        std::vector<int> freeSlots;
        int counted;
    };
    const Case cases[] = {{{}, 0}, {{100}, 1}, {{99, 100}, 2}, {{1, 100}, 2}, {{1, 2, 3}, 2}, {{50}, 1}};
    for (const Case& c : cases) {
        for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize; ++n)
            prefs().SetString(Keys::Inv(n), "Code:Box_1|Name:Normal_Box|Type1:Box|Class:Normal|");
        for (int n : c.freeSlots) prefs().SetString(Keys::Inv(n), "");
        EXPECT_EQ(Battle_Manager_Cntr::FreeBagSlotCount(), c.counted) << testing::PrintToString(c.freeSlots);
    }
}

// The way back stores TargetScene "Main" before "Loading" is loaded, and "Loading" opens "Main"
// on the next frame; it never refuses, even with a full bag and a paused game.
TEST_F(BattleReturnTest, WayBackGoesThroughLoadingToMain) {
    choose("A");
    team({"A"});
    fillBag(0);
    loadBattle();
    loseBattle();
    engine().setTimeScale(0);
    bm().ButtonClick_GoToLobby();
    EXPECT_THAT(clicks(), ElementsAre("ButtonClick_1"));
    EXPECT_EQ(engine().timeScale(), 1.0f);
    at(since() + 0.45);
    EXPECT_EQ(engine().sceneName(), "Battle");
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "");
    for (int i = 0; i < 30 && engine().sceneName() == "Battle"; ++i) engine().step();
    EXPECT_EQ(engine().sceneName(), "Loading");
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "Main");
    engine().step();
    EXPECT_EQ(engine().sceneName(), "Main");
}

// The way out darkens the screen towards the dark panel colour over half a second.
TEST_F(BattleReturnTest, TheScreenDarkensBeforeTheChange) {
    choose("A");
    team({"A"});
    loadBattle();
    loseBattle();
    bm().GoToLobby();
    EXPECT_THAT(clicks(), IsEmpty()) << "GoToLobby plays no click";
    at(since() + 0.49);
    // From the faded-out panel (black, transparent) towards (25, 20, 23) / 255 at full opacity,
    // every channel at the same eased fraction, nearly there near the end.
    const eng::Color c = path("CanvasMain/Black")->GetComponent<eng::Image>()->color;
    const float k = c.a;
    EXPECT_GT(k, 0.8f);
    EXPECT_NEAR(c.r, 0.09803922f * k, 1e-6);
    EXPECT_NEAR(c.g, 0.078431375f * k, 1e-6);
    EXPECT_NEAR(c.b, 0.09019608f * k, 1e-6);
}

}  // namespace
}  // namespace battletest
