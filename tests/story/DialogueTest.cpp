// The dialogue engine on the battle scene: lines at their virtual times, the hand-back of story
// dialogues (once, never for hints), skip, speed, choices, practice and the rating prompt.
#include "StoryTestFixture.h"

namespace storytest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays dialogues on a running battle and checks the screen, sound, clock and log at set virtual
// times. Lines come in two ways: say sends them directly as a hint, while lend supplies a story
// book from which Story picks a scene. mark sets the moment that after counts from, so it comes
// before the send or answer being timed. A story's hand-back shows as a new start stamp in battle,
// or as an opened result after it.
class DialogueTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        openBattle();
        at(2.0);  // the (empty) battle story has handed back and the battle runs
    }
    // The director's start stamp: the clock is moved before each possible hand-back so that a
    // second start would show.
    eng::DateTime started() { return bm().BattleStartTime; }
    // The stamps differ in the minute alone, so a compared value tells which moment started the
    // battle: clockAt(3) is 13:03.
    static eng::DateTime clockAt(int minute) { return eng::DateTime{2024, 5, 1, 13, minute, 0, 0}; }
};

TEST_F(DialogueTest, ThreeLinesShowPortraitColourAndTypedTextAtTheirTimes) {
    mark();
    // The lengths fit 2 s plus 0.12 s per unit: 11 units give 2 + 1.32 = 3.32 s. The lines
    // therefore end at 3.32, 5.56 and 9.00 s, and the checks below sit closely around those times.
    say({"Character:Princess_A|Face:Happy|Color:Red|Text:Hello there",  // 11 units: 3.32 s
         "Character:Princess_C|Face:Basic|Color:White|Text:Hi",         // 2 units: 2.24 s
         "Character:Princess_B|Text:No face here"});                    // 12 units: 3.44 s
    // The first step ran inside the send.
    EXPECT_TRUE(shown("CanvasChat/ChatWindow"));
    EXPECT_THAT(portraits(), ElementsAre("Princess_A"));
    EXPECT_EQ(sprite("CanvasChat/ChatWindow/Portrait/Princess_A/Face"), "Sprite/Princess/Portrait/Princess_A_Happy");
    EXPECT_EQ(sprite("CanvasChat/ChatWindow/Portrait/Princess_A"), "Sprite/Princess/Portrait/Princess_A_Idle");
    EXPECT_EQ(path("CanvasChat/ChatWindow/Portrait/Princess_A")->GetComponent<eng::Animator>()->stateName(), "Happy");
    // The named colour is a softer tint than pure red: its green is 132/255, about 0.5176, where
    // White gives 1.
    EXPECT_FLOAT_EQ(chatColour().g, 0.5176471f);
    EXPECT_TRUE(blocking());
    EXPECT_TRUE(blur());
    EXPECT_TRUE(shown("Sound/Chat_Sound"));
    EXPECT_TRUE(path("Sound/Chat_Sound")->GetComponent<eng::AudioSource>()->isPlaying()) << "the typing sound";

    after(0.5);
    EXPECT_GT(chatText().size(), 0u);
    EXPECT_LT(chatText().size(), 11u) << "typed over one second";
    after(1.05);
    EXPECT_EQ(chatText(), "Hello there");
    EXPECT_FALSE(shown("Sound/Chat_Sound")) << "the typing sound stops with the typing";
    EXPECT_FALSE(path("Sound/Chat_Sound")->GetComponent<eng::AudioSource>()->isPlaying());

    after(3.30);
    EXPECT_THAT(portraits(), ElementsAre("Princess_A"));
    after(3.36);
    EXPECT_THAT(portraits(), ElementsAre("Princess_C"));
    EXPECT_FLOAT_EQ(chatColour().g, 1.0f);

    after(5.60);
    EXPECT_THAT(portraits(), IsEmpty()) << "a speaker without a face shows no portrait";
    EXPECT_TRUE(shown("CanvasChat/ChatWindow"));
    after(8.98);
    EXPECT_TRUE(shown("CanvasChat/ChatWindow"));
    after(9.04);
    EXPECT_FALSE(shown("CanvasChat/ChatWindow"));
    EXPECT_FALSE(blocking());
    EXPECT_FALSE(blur());
}

TEST_F(DialogueTest, StoryHandsBackOnceAndHintsNever) {
    lend(R"(<Story>
      <Scene id="S" chapter="0" point="Battle" day="5">
        <Script>
          9990 A
          9991 C Happy
        </Script>
      </Scene></Story>)");
    const eng::DateTime before = started();
    eng::Clock::setFixed(clockAt(1));
    mark();
    chat().Story("5", "Battle");
    // The empty first entry comes from the battle's own story call in SetUp.
    EXPECT_THAT(chat().PlayedScenes, ElementsAre("", "S"));
    EXPECT_EQ(started(), before) << "the battle waits for the story";
    say({"Character:Princess_B|Face:Basic|Text:Hint"});  // a hint beside it
    // The hint has 4 units and lasts 2.48 s, so at 3.0 s it is over while the story is still
    // running.
    after(3.0);
    EXPECT_EQ(started(), before) << "a hint's end does not start the battle";
    after(4.2);
    EXPECT_EQ(started(), clockAt(1));
    EXPECT_TRUE(bm().IsInvoking("BattleStart"));

    // Skipping and sending an empty dialogue are two more chances to hand back. Either one would
    // stamp minute 2.
    eng::Clock::setFixed(clockAt(2));
    chat().Skip();
    say({});
    after(5.0);
    EXPECT_EQ(started(), clockAt(1)) << "one story call hands back once";
}

TEST_F(DialogueTest, SkipHandsBackAtOnceAndResetsSpeed) {
    lend(R"(<Story><Scene id="S" chapter="0" point="Battle"><Script>9990 A
      SkipOn
      9991 A</Script></Scene></Story>)");
    eng::Clock::setFixed(clockAt(3));
    chat().Story("5", "Battle");
    chat().SpeedChange(2.0f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 2.0f);
    engine().runFrames(2);
    {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        // The driver refuses a tap on a covered object and names the cover in its error text.
        EXPECT_FALSE(driver.run("tap Team/Princess_1")) << "the battle waits behind the dialogue";
        EXPECT_THAT(err.str(), ::testing::HasSubstr("CanvasChat/Black"));
    }
    chat().Skip();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(shown("CanvasChat/ChatWindow"));
    EXPECT_FALSE(blocking());
    EXPECT_FALSE(blur());
    EXPECT_EQ(started(), clockAt(3));
    // Long enough for the first line to have ended, so a run that was still alive would have
    // reached SkipOn and shown the button.
    engine().advance(10.0);
    EXPECT_FALSE(shown("CanvasChat/ChatWindow/Button_Skip")) << "the run was stopped before its SkipOn";
}

// A speed the clock cannot take is a failed call, and the scale stays as it was.
TEST_F(DialogueTest, ARefusedSpeedIsAFailedCall) {
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    // An accepted call first sets the scale to 2, so a refused call that fell back to 1 would show
    // as well as one that stored the bad value.
    EXPECT_TRUE(driver.run("call Chat_Manager SpeedChange 2.0")) << err.str();
    for (const char* bad : {"-5", "-0.5", "nan", "-inf", "inf"}) {
        EXPECT_FALSE(driver.run(std::string("call Chat_Manager SpeedChange ") + bad)) << bad;
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 2.0f) << bad;
    }
    EXPECT_EQ(driver.failures(), 5);
    EXPECT_THAT(err.str(), ::testing::HasSubstr("call: SpeedChange failed"));
    EXPECT_TRUE(eng::Log::contains("a speed is 0 or more, not -5"));
    // The scale is global engine state, so it is put back before the test ends.
    chat().SpeedChange(1.0f);
}

TEST_F(DialogueTest, SpeedLastsToTheLineEndAndAPauseStaysPaused) {
    say({"Text:0123456789", "Text:0123456789"});  // 3.2 s each
    chat().SpeedChange(2.0f);
    // 96 frames of 1/60 s are 1.6 s, which scale 2 turns into the 3.2 s of the first line. The two
    // further frames let the second line begin.
    engine().runFrames(96);  // 3.2 s of game time at scale 2
    engine().runFrames(2);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f) << "the line's end set the scale back";
    EXPECT_EQ(chatText(), "") << "the second line has begun";

    say({"BlurOn", "BlurOn"});
    // The scale is set to 0 after the send; the frames that follow must leave it there and not
    // write 1 as a line's end did above.
    eng::Time::setTimeScale(0.0f);
    engine().runFrames(4);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
}

TEST_F(DialogueTest, BadSegmentsAreSkippedAndTheDialogueStillEnds) {
    lend(R"(<Story><Scene id="S" chapter="0" point="Battle"><Script>
      Character
      Face:Happy
      Text
      BGChange
      Attack:Z
      CharacterZoom:Nowhere:3
      CharacterZoom:MainCamera:far
      BGMChange:../../Secret
      Character:..|Face:Basic
      Question:Practice:B
      Question:Quiz:1:2
      NoSuchKey:1
    </Script></Scene></Story>)");
    eng::Clock::setFixed(clockAt(4));
    mark();
    chat().Story("5", "Battle");
    after(1.0);
    EXPECT_FALSE(blocking());
    EXPECT_FALSE(shown("CanvasSelect/SelectWindow"));
    EXPECT_EQ(started(), clockAt(4));
    // The twelve segments leave ten reports with this prefix, so adding a segment need not raise
    // the number by one.
    EXPECT_EQ(logCount("Chat_Manager: "), 10u);
    // A name with parent steps in it must not reach the audio source as a clip path.
    EXPECT_NE(path("Sound/Main_Bgm")->GetComponent<eng::AudioSource>()->clipPath(), "Sound/BGM/../../Secret");
}

TEST_F(DialogueTest, PracticeAnswerStagesTheSparAndOpensTheResult) {
    // The args fill the placeholders in order: $1 is B, $2 is C and $3 is D. So D is staged at
    // Princess_3 and the question offers B, C and D.
    lend(R"(<Story>
      <Template name="Training">
        <Stage table="SetPrincess" put="A=Enemy_2 $1=Princess_1 $2=Princess_2 $3=Princess_3"/>
        <Script>opening
          BGChange:Arena
          BlackOff
          BGMChange:Select
          9993 A
          Question:Practice:$1:$2:$3</Script>
      </Template>
      <Scene id="T" chapter="0" point="BattleEnd" day="5" template="Training" args="B C D"/>
    </Story>)");
    mark();
    chat().Story("5", "BattleEnd");
    after(1.05);
    EXPECT_TRUE(path("Team/Princess_D") != nullptr) << "staged behind the black";
    // A negative x scale mirrors the figure; A stands on the enemy side here.
    EXPECT_LT(path("Team/Princess_A")->localScale().x, 0.0f);
    after(4.2);
    ASSERT_TRUE(shown("CanvasSelect/SelectWindow"));
    // The button shows the princess's name, not the letter B from the script.
    EXPECT_EQ(textAt("CanvasSelect/SelectWindow/Select_1/Text"), "Bianca");
    EXPECT_TRUE(shown("CanvasSelect/SelectWindow/Select_3"));
    EXPECT_FALSE(shown("CanvasChat/ChatWindow"));
    EXPECT_FALSE(blocking());
    after(8.0);
    EXPECT_EQ(results(), 0u) << "the question holds the result back";

    tap("CanvasSelect/SelectWindow/Select_2");
    // Times now count from the answer, not from the story call.
    mark();
    // The second button stands for the second letter of the question, which is C.
    EXPECT_EQ(chat().Selected_Question_Type, "C");
    // The answer replaces the first staging: A moves from Enemy_2 to Enemy_1, and C from
    // Princess_2 to Princess_3.
    EXPECT_EQ(chat().ht.find("A")->asString(), "PositionPoint_Enemy_1");
    EXPECT_EQ(chat().ht.find("C")->asString(), "PositionPoint_Princess_3");
    after(2.1);
    EXPECT_EQ(path("Sound/Main_Bgm")->GetComponent<eng::AudioSource>()->clipPath(), "Sound/BGM/Practice");
    EXPECT_TRUE(path("Team/Princess_C") != nullptr);
    EXPECT_TRUE(path("Team/Princess_B") == nullptr);
    // The parts add up to 7.1 s, so the results are counted at 6.9 s and again at 7.3 s.
    after(2.0 + 2.6 + 2.5 - 0.2);
    EXPECT_EQ(results(), 0u) << "the five attacks come first";
    after(2.0 + 2.6 + 2.5 + 0.2);
    EXPECT_EQ(results(), 1u);
}

TEST_F(DialogueTest, AnAnswerWithoutAPrincessStillOpensTheResult) {
    lend(
        R"(<Story><Scene id="Q" chapter="0" point="BattleEnd"><Script>Question:Practice:B:C:D</Script></Scene></Story>)");
    chat().Story("5", "BattleEnd");
    ASSERT_TRUE(shown("CanvasSelect/SelectWindow"));
    chat().Answer("9");  // no such button: no letter chosen
    // An answer without a letter still has to close the question and hand back, or the battle's
    // end would wait for good.
    EXPECT_FALSE(shown("CanvasSelect/SelectWindow"));
    EXPECT_EQ(results(), 1u);
    EXPECT_FALSE(blocking());
}

TEST_F(DialogueTest, RatingAnswersStoreAgreementAndOpenOnlyASecurePage) {
    struct Case {
        const char* button;
        const char* storedUrl;  // "" = none stored
        const char* reviewYN;
        std::vector<std::string> opened;
    };
    // Agreement is stored whatever the page is, but a stored page opens only with https; with none
    // stored the built-in one opens. A refused page is not replaced by the built-in one, and
    // answering no stores and opens nothing.
    const Case cases[] = {
        {"Select_1", "", "Y", {"https://princess-rpg.example.org/store"}},
        {"Select_1", "https://store.example.net/game", "Y", {"https://store.example.net/game"}},
        {"Select_1", "http://store.example.net/game", "Y", {}},
        {"Select_1", "javascript:alert(1)", "Y", {}},
        {"Select_2", "", "", {}},
    };
    for (const Case& c : cases) {
        // Starting afresh keeps a stored page, an agreement or an opened address of one case out
        // of the next, so the battle has to be opened again too.
        fresh();
        openBattle();
        at(2.0);
        // The key is written only for a non-empty page, so the other cases run with the key
        // absent.
        if (*c.storedUrl) prefs().SetString("StorePageUrl", c.storedUrl);
        // The question ends the run: the line after it must not show, whichever button is tapped.
        say({"Text:Do you like it?", "Question:Review:Y:N", "Text:never shown"});
        engine().advance(5.0);
        ASSERT_TRUE(shown("CanvasSelect/SelectWindow"));
        EXPECT_EQ(textAt("CanvasSelect/SelectWindow/Select_1/Text"), "Yes");
        EXPECT_FALSE(shown("CanvasSelect/SelectWindow/Select_3"));
        tap(std::string("CanvasSelect/SelectWindow/") + c.button);
        engine().advance(1.5);
        EXPECT_EQ(prefs().GetString(Keys::Review_YN), c.reviewYN) << c.storedUrl;
        EXPECT_EQ(eng::Application::openedUrls(), c.opened) << c.storedUrl;
        EXPECT_FALSE(shown("CanvasSelect/SelectWindow"));
        EXPECT_NE(chatText(), "never shown");
    }
}

}  // namespace
}  // namespace storytest
