// What a story call does besides its dialogue: recruits and their achievements, the rating
// count, the move into the second chapter, and the calls that play nothing.
#include "StoryTestFixture.h"

namespace storytest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Makes story calls against this small book and checks what they leave behind in the preferences,
// the achievement list and the staging. Much of that is checked straight after Story returns,
// before a frame runs, because a call acts as it starts and not when its dialogue ends.
// PlayedScenes records the outcome of a call: a scene's id, an empty text for an empty dialogue,
// or a dash when nothing was sent.
const char* kBook = R"(<Story>
  <Scene id="Recruit" chapter="0" point="BattleEnd" day="5" recruit="D" achievement="true">
    <Stage table="SetPrincess" put="A=Princess_1 D=Enemy_3"/>
    <Script>opening
      BlackOff
      9990 D Sad
      sys TEAM_2</Script>
  </Scene>
  <Scene id="Rate" chapter="0" point="Lobby" day="5" reviewBelow="1" reviewCount="true">
    <Script>SkipOn
      9991 A
      Question:Review:Y:N</Script>
  </Scene>
  <Scene id="Finale" chapter="0" point="BattleEnd" dungeon="Z" count="49" chapterSwitch="true">
    <Script>9992 A</Script>
  </Scene>
</Story>)";

class StoryCallTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        openBattle();
        at(2.0);
        // Lent after the battle's own story call has passed, so that call finds none of these
        // scenes and leaves the empty first entry.
        lend(kBook);
    }
};

TEST_F(StoryCallTest, RecruitJoinsAndReportsTheAchievementOnlyWhileUnconfirmed) {
    chat().Story("5", "BattleEnd");
    EXPECT_EQ(prefs().GetString("Princess_D_Have_YN"), "Y") << "she has joined before the first line shows";
    EXPECT_THAT(gpgs().Achievements, ElementsAre("Achievement_D_Get"));
    EXPECT_EQ(chat().ht.find("D")->asString(), "PositionPoint_Enemy_3");
    // The cast is built during the fade to black, out of sight, and staged after it.
    engine().advance(0.5);
    // Before staging, the figure is an inactive root object and not yet under Team, so it is
    // looked for among the roots.
    eng::GameObject* ahead = nullptr;
    for (eng::GameObject* r : engine().roots())
        if (r->name() == "Princess_D(Clone)") ahead = r;
    ASSERT_NE(ahead, nullptr);
    EXPECT_FALSE(ahead->activeSelf());
    const eng::ObjectRef aheadRef = ahead->ref();
    engine().advance(2.5);
    EXPECT_TRUE(path("Team/Princess_D") != nullptr);
    // The same object must be staged, not a second one built at that point.
    EXPECT_EQ(path("Team/Princess_D"), aheadRef.get());
    EXPECT_LT(path("Team/Princess_D")->localScale().x, 0.0f);

    chat().Skip();
    // A stored Y under the achievement's name marks it as confirmed. The first call left it unset.
    prefs().SetString("Achievement_D_Get", "Y");
    chat().Story("5", "BattleEnd");
    EXPECT_THAT(gpgs().Achievements, ElementsAre("Achievement_D_Get")) << "not again once confirmed";
    EXPECT_THAT(chat().PlayedScenes, ElementsAre("", "Recruit", "Recruit"));
}

TEST_F(StoryCallTest, RatingPromptCountsAsItStartsAndThenRestsAtItsDay) {
    chat().Story("5", "Lobby");
    // Counted before any answer, so a prompt that is skipped still counts as asked.
    EXPECT_EQ(prefs().GetInt(Keys::Review_Count), 1);
    engine().runFrames(2);  // the spoken line after the SkipOn
    EXPECT_TRUE(shown("CanvasChat/ChatWindow/Button_Skip"));
    tap("CanvasChat/ChatWindow/Button_Skip");
    EXPECT_FALSE(shown("CanvasChat/ChatWindow"));
    EXPECT_FALSE(shown("CanvasSelect/SelectWindow"));

    // The count of 1 is no longer below the row's limit of 1, so the same day now finds no scene.
    chat().Story("5", "Lobby");
    EXPECT_EQ(prefs().GetInt(Keys::Review_Count), 1);
    EXPECT_EQ(chat().PlayedScenes.back(), "-");
    EXPECT_EQ(chat().StoryType, "Lobby");
}

TEST_F(StoryCallTest, FinaleMovesToTheSecondChapterWhetherPlayedOrSkipped) {
    prefs().SetString(Keys::DungeonType, "Z");
    prefs().SetInt(Keys::DungeonClearCount("Z"), 49);
    // Set to 9 so that the zeros below can only come from the chapter switch.
    for (const char* k : {Keys::DayReward, Keys::DayUnConnect, Keys::DayPractice}) prefs().SetInt(k, 9);
    chat().Story("5", "BattleEnd");
    EXPECT_EQ(prefs().GetInt(Keys::Chapter), 1);
    EXPECT_EQ(prefs().GetInt(Keys::SelectedChapter), 1);
    for (const char* k : {Keys::Day, Keys::DayReward, Keys::DayUnConnect, Keys::DayPractice})
        EXPECT_EQ(prefs().GetInt(k), 0) << k;
    // The chapter has already moved, but the result waits for the dialogue's end.
    EXPECT_EQ(results(), 0u);
    chat().Skip();
    EXPECT_EQ(results(), 1u) << "skipping opens the result window";
    EXPECT_EQ(prefs().GetInt(Keys::Chapter), 1);
}

TEST_F(StoryCallTest, CallsWithoutAScene) {
    // A stray chapter value plays by the first chapter's rules: the battle still starts.
    prefs().SetInt(Keys::Chapter, 7);
    eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 14, 0, 0, 0});
    chat().Story("6", "Battle");
    EXPECT_EQ(bm().BattleStartTime, (eng::DateTime{2024, 5, 1, 14, 0, 0, 0}));
    EXPECT_FALSE(blur()) << "the empty dialogue switched the blur on and off again";

    // The lobby with nothing to tell sends nothing; an unknown call point only records itself.
    eng::Find("MainCamera")->GetComponent<eng::Camera>()->blur = true;
    chat().Story("6", "Lobby");
    chat().Story("5", "Shop");
    EXPECT_EQ(chat().StoryType, "Shop");
    // The blur was switched on by hand; even an empty dialogue would have switched it off, so
    // nothing was sent.
    EXPECT_TRUE(blur());
    EXPECT_THAT(std::vector<std::string>(chat().PlayedScenes.end() - 3, chat().PlayedScenes.end()),
                ElementsAre("", "-", "-"));
    // Day 5 alone does not count a prompt: the rating row also needs the Lobby call point.
    EXPECT_EQ(prefs().GetInt(Keys::Review_Count), 0);
    EXPECT_EQ(results(), 0u);
}

}  // namespace
}  // namespace storytest
