// The first day as the player sees it, headless on the real scenes with the game's own story
// book: the lodge tour in the lobby, the lesson before the first battle and the talk after the
// win, every line typed out whole in the chat box in its order, and the join message last.
#include "StoryTestFixture.h"

#include "core/Lang_Manager_Cntr.h"
#include "menus/System_Manager_Cntr.h"

namespace storytest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class StoryRunTest : public StoryFixture {
protected:
    std::string word(const std::string& id) { return script<Lang_Manager_Cntr>("Lang_Manager")->GetText(id); }
    std::vector<std::string> chatWords(int from, int to) {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n) out.push_back(word("CHAT_" + std::to_string(n)));
        return out;
    }
    // Plays frames until the chat window has opened and closed again (or `limit` seconds of
    // frames have run, counted in frames so that a stopped clock cannot hold the test) and gives
    // the lines as they stood fully typed, in the order they were shown.
    std::vector<std::string> watchDialogue(double limit) {
        std::vector<std::string> seen;
        std::string last;
        int frames = static_cast<int>(limit / eng::Engine::kFixedFrame);
        while (!shown("CanvasChat/ChatWindow") && frames-- > 0) engine().step();
        while (shown("CanvasChat/ChatWindow") && frames-- > 0) {
            engine().step();
            const std::string now = chatText();
            if (now == last) continue;
            // A line types out as longer and longer beginnings of itself; keep the finished one.
            if (!last.empty() && now.rfind(last, 0) != 0) seen.push_back(last);
            last = now;
        }
        if (!last.empty()) seen.push_back(last);
        return seen;
    }
};

TEST_F(StoryRunTest, DayOneShowsEveryLineOfItsScenesInOrder) {
    firstRun();
    choose("A");
    team({"A", "C"});
    prefs().SetInt(Keys::Day, 1);

    // The lodge tour, as the lobby asks for it when it opens on the first day.
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    engine().step();
    chat().Story("1", "Lobby");
    EXPECT_THAT(chat().PlayedScenes, ElementsAre("Ch1_Lobby_Day_1"));
    EXPECT_THAT(watchDialogue(120), ElementsAreArray(chatWords(1, 10)));
    EXPECT_TRUE(path("CanvasChat/ChatWindow/Button_Skip")->activeSelf()) << "the tour leaves the skip button on";

    // The lesson before the first battle, played out.
    ASSERT_TRUE(engine().LoadSceneNow("Battle"));
    t0_ = engine().time();
    EXPECT_THAT(chat().PlayedScenes, ElementsAre("Ch1_Battle_Day_1"));
    std::vector<std::string> lesson{word("CHAT_81"), word("CHAT_81_2"), word("CHAT_82"), word("CHAT_83")};
    EXPECT_THAT(watchDialogue(120), ElementsAreArray(lesson));

    // Every wave won; the last one calls the talk with Bianca, which ends on her join message.
    at(since() + 1.5);
    while (bm().BattleEnd_YN != "Y") {  // as the last enemy of each wave fades, the talk left to play
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
        bm().NextWave_YN = "Y";
        eng::SendMessage(eng::Find("Battle_Manager"), "NextWave");
        at(since() + 1.0);
    }
    EXPECT_THAT(chat().PlayedScenes, ElementsAre("Ch1_Battle_Day_1", "Ch1_BattleEnd_Day_1"));
    EXPECT_THAT(watchDialogue(300), ElementsAreArray(chatWords(170, 183)));
    ASSERT_FALSE(systemManager().Received.empty());
    EXPECT_EQ(systemManager().Received.back(), "BattleMessage " + word("TEAM_1"));
}

}  // namespace
}  // namespace storytest
