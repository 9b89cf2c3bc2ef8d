// The game's own story book in the game's scenes: the first battle waits for its start scene, and
// the first win plays its after-battle scene, recruits B and only then opens the result window.
#include "StoryTestFixture.h"
#include "core/Lang_Manager_Cntr.h"
#include "platform/Log.h"

namespace storytest {
namespace {

using ::testing::ElementsAre;

class StoryGameTest : public StoryFixture {
protected:
    // Day 1, dungeon A, floor 0, the story left to play.
    void firstBattle() {
        firstRun();
        choose("A");
        team({"A", "", "C"});
        prefs().SetInt(Keys::Day, 1);
        ASSERT_TRUE(engine().LoadSceneNow("Battle"));
        t0_ = engine().time();
    }
    std::string word(const std::string& id) { return script<Lang_Manager_Cntr>("Lang_Manager")->GetText(id); }
    // Plays until the dialogue window has closed for good (bounded).
    void playOut(double limit) {
        mark();
        for (int guard = 0; engine().time() < mark_ + limit && guard < 1000; ++guard) {
            engine().advance(0.5);
            if (!shown("CanvasChat/ChatWindow") && !blocking()) break;
        }
    }
};

TEST_F(StoryGameTest, TheGameBookReadsCleanly) {
    eng::Log::clear();
    const story::StoryBook book = story::StoryBook::load();
    EXPECT_GE(book.scenes().size(), 80u);
    for (const auto& l : eng::Log::lines()) EXPECT_EQ(l.find("story:"), std::string::npos) << l;
}

TEST_F(StoryGameTest, EveryPortraitOfBothScenesTakesEveryFace) {
    firstRun();
    for (const char* scene : {"Main", "Battle"}) {
        if (std::string(scene) == "Battle") firstBattle();
        for (const char letter : std::string("ABCDEFGHIJKL")) {
            eng::GameObject* p = path(std::string("CanvasChat/ChatWindow/Portrait/Princess_") + letter);
            ASSERT_NE(p, nullptr) << scene << " " << letter;
            EXPECT_NE(textAt(std::string("CanvasChat/ChatWindow/Portrait/Princess_") + letter + "/Txt_Name"),
                      std::string(1, letter))
                << "the name plate holds the princess's name";
            say({std::string("Character:Princess_") + letter + "|Face:Basic"});
            auto* anim = p->GetComponent<eng::Animator>();
            ASSERT_NE(anim, nullptr);
            for (const char* face : {"Happy", "Angry", "Sad", "Shy", "Basic"}) {
                anim->SetTrigger(face);
                EXPECT_EQ(anim->stateName(), face) << scene << " " << letter;
            }
            chat().Skip();
        }
    }
}

TEST_F(StoryGameTest, FirstBattleWaitsForItsStartSceneThenStarts) {
    const eng::DateTime before = eng::DateTime{};
    firstBattle();
    ASSERT_THAT(chat().PlayedScenes, ElementsAre("Ch1_Battle_Day_1"));
    EXPECT_TRUE(shown("CanvasChat/ChatWindow"));
    EXPECT_THAT(portraits(), ElementsAre("Princess_C"));
    EXPECT_EQ(bm().BattleStartTime, before) << "the battle has not started";
    // The lines of the scene, in order.
    std::vector<std::string> texts;
    for (const auto& v : chat().arr) texts.push_back(v.asString());
    const std::string c = "Character:Princess_C|Face:Basic|Color:White|Text:";
    EXPECT_THAT(texts, ElementsAre(c + word("CHAT_81"), c + word("CHAT_81_2"), c + word("CHAT_82"),
                                   c + word("CHAT_83")));
    playOut(60.0);
    EXPECT_FALSE(shown("CanvasChat/ChatWindow"));
    EXPECT_EQ(bm().BattleStartTime, eng::Clock::now()) << "the end of the talk started the battle";
    EXPECT_TRUE(bm().IsInvoking("BattleStart"));
}

TEST_F(StoryGameTest, FirstWinRecruitsBBeforeTheResultWindow) {
    firstBattle();
    chat().Skip();
    at(1.5);
    for (int wave = 0; bm().BattleEnd_YN != "Y" && wave < 50; ++wave) {  // the end story left to play
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
        bm().NextWave_YN = "Y";
        eng::SendMessage(eng::Find("Battle_Manager"), "NextWave");
        at(since() + 1.0);
    }
    ASSERT_EQ(chat().PlayedScenes.back(), "Ch1_BattleEnd_Day_1");
    EXPECT_EQ(prefs().GetString("Princess_B_Have_YN"), "Y");
    EXPECT_THAT(gpgs().Achievements, ElementsAre("Achievement_B_Get"));
    EXPECT_EQ(results(), 0u) << "the talk comes first";
    playOut(120.0);
    engine().advance(1.2);
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(prefs().GetInt(Keys::Day), 2);
}

}  // namespace
}  // namespace storytest
