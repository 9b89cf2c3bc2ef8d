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
        // The battle scene picks its start scene while it loads, so the day must be in the save by
        // then.
        prefs().SetInt(Keys::Day, 1);
        ASSERT_TRUE(engine().LoadSceneNow("Battle"));
        t0_ = engine().time();
    }
    // Expected lines come from the running game's own word table, so a reworded text does not
    // break a test.
    std::string word(const std::string& id) { return script<Lang_Manager_Cntr>("Lang_Manager")->GetText(id); }
    // Plays until the dialogue window has closed for good (bounded).
    void playOut(double limit) {
        mark();
        // Steps of half a second, at most 1000 of them, so a clock that stands still cannot hang
        // the test; the longest limit used, 400 s, needs 800. Running out of time is no failure
        // here: callers check the outcome themselves.
        for (int guard = 0; engine().time() < mark_ + limit && guard < 1000; ++guard) {
            engine().advance(0.5);
            if (!shown("CanvasChat/ChatWindow") && !blocking()) break;
        }
    }
};

TEST_F(StoryGameTest, TheGameBookReadsCleanly) {
    eng::Log::clear();
    const story::StoryBook book = story::StoryBook::load();
    // Only a lower bound, so that a few scenes can come or go; the exact count is held by
    // StorySceneDataTest.
    EXPECT_GE(book.scenes().size(), 80u);
    for (const auto& l : eng::Log::lines()) EXPECT_EQ(l.find("story:"), std::string::npos) << l;
}

// The selection rules' edge cases against the game's own scenes, each in a fresh battle scene.
TEST_F(StoryGameTest, TheGameScenesFollowTheSelectionRules) {
    // The day is text because it is matched as text: "05" and "5 " are tried below and must not
    // find day 5.
    struct Call {
        const char* day;
        const char* type;
        const char* scene;  // "" = the empty dialogue, "-" = nothing
    };
    // The save as it stands before the calls, the calls made one after another on that same save,
    // and what they must leave behind.
    struct Case {
        int chapter;
        const char* team;
        const char* dungeon;
        int count;
        const char* reviewYN;
        int reviewCount;
        bool achievementB;  // Achievement_B_Get already "Y"
        std::vector<Call> calls;
        int reviewCountAfter;
        const char* joins;  // the letter recruited, "" for none
        size_t achievements;
        const char* staysOut = "";  // a letter whose day scene does not play, so she does not join
    };
    // A dungeon's scene goes before the day's: with 4 clears of Z, day 5 plays Ch1_BattleEnd_Z_4,
    // so D, who joins in day 5's own scene, stays out. Without a match, a battle call gets the
    // empty dialogue and a lobby call nothing. Each review scene plays once and raises the count:
    // 50, 50 again, 70 and 90 give 3, while starting at 70 gives 2. A Review_YN of "Y" stops them.
    // An achievement already held is not reported again, though B still joins.
    const Case cases[] = {
        {0, "A", "A", 0, "", 0, false, {{"2", "Lobby", "-"}}, 0, "", 0},
        {0, "A", "A", 0, "", 0, false, {{"5", "Battle", ""}}, 0, "", 0},
        {0, "A", "Z", 7, "", 0, false, {{"36", "Battle", "Ch1_Battle_Day_36"}}, 0, "", 0},
        {0, "A", "Z", 4, "", 0, false, {{"5", "BattleEnd", "Ch1_BattleEnd_Z_4"}}, 0, "", 0, "D"},
        {0, "A", "Z", 7, "", 0, false, {{"1", "BattleEnd", "Ch1_BattleEnd_Day_1"}}, 0, "B", 1},
        {0, "A", "A", 0, "", 0, true, {{"1", "BattleEnd", "Ch1_BattleEnd_Day_1"}}, 0, "B", 0},
        {0, "A", "A", 0, "", 0, false, {{"05", "BattleEnd", ""}, {"5 ", "BattleEnd", ""}}, 0, "", 0},
        {0,
         "A",
         "A",
         0,
         "",
         0,
         false,
         {{"50", "Lobby", "Ch1_Lobby_Review_50"},
          {"50", "Lobby", "-"},
          {"70", "Lobby", "Ch1_Lobby_Review_70"},
          {"90", "Lobby", "Ch1_Lobby_Review_90"}},
         3,
         "",
         0},
        {0,
         "A",
         "A",
         0,
         "",
         0,
         false,
         {{"70", "Lobby", "Ch1_Lobby_Review_70"}, {"90", "Lobby", "Ch1_Lobby_Review_90"}},
         2,
         "",
         0},
        {0, "A", "A", 0, "Y", 0, false, {{"50", "Lobby", "-"}}, 0, "", 0},
        {1, "B", "J", 0, "", 0, false, {{"3", "Battle", ""}}, 0, "", 0},
        {1, "A", "J", 0, "", 0, false, {{"3", "Battle", "Ch2_Battle_J_0"}, {"3", "BattleEnd", ""}}, 0, "", 0},
        {1, "B", "K", 9, "", 0, false, {{"7", "BattleEnd", "Ch2_BattleEnd_K_9"}}, 0, "J", 0},
        {1, "A", "J", 0, "", 0, false, {{"1", "Lobby", "Ch2_Lobby_Day_1"}, {"2", "Lobby", "-"}}, 0, "", 0},
        {0, "A", "A", 0, "", 0, false, {{"1", "Shop", "-"}}, 0, "", 0},
    };
    for (const Case& c : cases) {
        fresh();
        firstRun();
        choose("A");
        team({"A", "", "C"});
        // Day 5 has no start scene in dungeon A, as the second case shows, so no talk of the
        // battle's own gets in the way.
        prefs().SetInt(Keys::Day, 5);
        loadBattle();
        at(2.0);
        // Written after the load, so the battle itself is set up alike for each case and only the
        // Story calls meet these values.
        prefs().SetInt(Keys::Chapter, c.chapter);
        prefs().SetString(Keys::TeamType, c.team);
        prefs().SetString(Keys::DungeonType, c.dungeon);
        prefs().SetInt(Keys::DungeonClearCount(c.dungeon), c.count);
        if (*c.reviewYN) prefs().SetString(Keys::Review_YN, c.reviewYN);
        prefs().SetInt(Keys::Review_Count, c.reviewCount);
        if (c.achievementB) prefs().SetString("Achievement_B_Get", "Y");
        // Read before the calls, to show that the scene and not the starting save made her join.
        const std::string owned = *c.joins ? prefs().GetString(std::string("Princess_") + c.joins + "_Have_YN") : "";
        for (const Call& call : c.calls) {
            chat().Story(call.day, call.type);
            EXPECT_EQ(chat().PlayedScenes.back(), call.scene) << call.type << " day " << call.day << " " << c.dungeon;
            // Closes the talk so that the next call of the same case does not start on top of it.
            chat().Skip();
        }
        EXPECT_EQ(prefs().GetInt(Keys::Review_Count), c.reviewCountAfter) << c.calls[0].day;
        if (*c.joins) {
            EXPECT_NE(owned, "Y");
            EXPECT_EQ(prefs().GetString(std::string("Princess_") + c.joins + "_Have_YN"), "Y") << c.joins;
        }
        EXPECT_EQ(gpgs().Achievements.size(), c.achievements) << c.calls[0].day;
        if (*c.staysOut) {
            EXPECT_NE(prefs().GetString(std::string("Princess_") + c.staysOut + "_Have_YN"), "Y");
        }
    }
}

TEST_F(StoryGameTest, TheFinaleLeadsToTheSecondChaptersOpening) {
    firstRun();
    choose("Z");
    team({"A", "", "C"});
    prefs().SetInt(Keys::Day, 120);
    prefs().SetInt(Keys::DungeonClearCount("Z"), 49);
    loadBattle();
    at(2.0);
    // Set by hand because no wave is fought here; the result window expected after the talk
    // belongs to a battle already won.
    bm().BattleEnd_YN = "Y";  // the last wave is won
    chat().Story("120", "BattleEnd");
    EXPECT_EQ(chat().PlayedScenes.back(), "Ch1_BattleEnd_Z_49");
    // Chapter and day change as soon as the finale is called, not when its talk ends. The win is
    // then counted after the talk, which takes the day from 0 to 1.
    EXPECT_EQ(prefs().GetInt(Keys::Chapter), 1);
    EXPECT_EQ(prefs().GetInt(Keys::Day), 0);
    engine().advance(1.5);
    EXPECT_EQ(results(), 0u) << "still talking";
    playOut(400.0);  // the finale's long talk
    engine().advance(1.5);
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(prefs().GetInt(Keys::Day), 1) << "the won floor counts on top of the new start";
    chat().Story(std::to_string(prefs().GetInt(Keys::Day)), "Lobby");
    EXPECT_EQ(chat().PlayedScenes.back(), "Ch2_Lobby_Day_1");
}

TEST_F(StoryGameTest, EveryPortraitOfBothScenesTakesEveryFace) {
    firstRun();
    for (const char* scene : {"Main", "Battle"}) {
        // The first pass uses the scene firstRun leaves open; firstBattle starts the save over and
        // loads the second.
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
            // Basic comes last so that the way back from another face is tried too, not just the
            // face the line opened with.
            for (const char* face : {"Happy", "Angry", "Sad", "Shy", "Basic"}) {
                anim->SetTrigger(face);
                EXPECT_EQ(anim->stateName(), face) << scene << " " << letter;
            }
            chat().Skip();
        }
    }
}

TEST_F(StoryGameTest, FirstBattleWaitsForItsStartSceneThenStarts) {
    // A default DateTime is what BattleStartTime holds until a battle starts.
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
    EXPECT_THAT(texts,
                ElementsAre(c + word("CHAT_81"), c + word("CHAT_81_2"), c + word("CHAT_82"), c + word("CHAT_83")));
    playOut(60.0);
    EXPECT_FALSE(shown("CanvasChat/ChatWindow"));
    EXPECT_EQ(bm().BattleStartTime, eng::Clock::now()) << "the end of the talk started the battle";
    // The start is only scheduled at this point: BattleStart is still waiting to be called.
    EXPECT_TRUE(bm().IsInvoking("BattleStart"));
}

TEST_F(StoryGameTest, FirstWinRecruitsBBeforeTheResultWindow) {
    firstBattle();
    chat().Skip();
    at(1.5);
    // Stands in for the fighting: clears the field, marks the wave as done and asks for the next
    // one, until the battle reports its end. The bound of 50 waves keeps a battle that never ends
    // from hanging the test.
    for (int wave = 0; bm().BattleEnd_YN != "Y" && wave < 50; ++wave) {  // the end story left to play
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
        bm().NextWave_YN = "Y";
        eng::SendMessage(eng::Find("Battle_Manager"), "NextWave");
        at(since() + 1.0);
    }
    ASSERT_EQ(chat().PlayedScenes.back(), "Ch1_BattleEnd_Day_1");
    // B joins when the scene is called, before any of its talk has been played out.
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
