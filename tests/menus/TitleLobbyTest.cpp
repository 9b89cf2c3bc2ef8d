// The title and the lobby of "Main": the change from the title, the direct return after a battle,
// the princesses in their places, the potion and key displays, the dungeon door, and a whole run
// from a fresh store into a battle and back by taps alone.
#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>

#include "MenusFixture.h"
#include "battle/AutoPlayer.h"
#include "core/Keys.h"
#include "menus/Loading_Manager_Cntr.h"
#include "menus/Title_Manager_Cntr.h"
#include "platform/Camera.h"
#include "platform/HeadlessDriver.h"
#include "platform/Sprite.h"
#include "platform/Widgets.h"
#include "platform/Tween.h"
#include "story/Chat_Manager_Cntr.h"

namespace menustest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Plays "Main" in game time and checks what is on screen at chosen moments. The lobby is reached
// in two ways: by pressing the start button and waiting out the timed change, or by storing
// Keys::TargetScene as "Main" before the load, which skips the title. Results are read from
// visibility, sprites, texts, recorded clips and the store. The helper until steps frames towards
// a condition, and talkEnds uses it to wait out a dialogue. Values that the load itself reads must
// be stored before LoadSceneNow.
class TitleLobbyTest : public MenusFixture {
protected:
    Title_Manager_Cntr& title() { return *script<Title_Manager_Cntr>("Title_Manager"); }
    eng::Image& black() { return *path("CanvasMain/Black")->GetComponent<eng::Image>(); }
    std::vector<std::string> lobbyPrincesses() {
        std::vector<std::string> out;
        // Letters are tried from A to L, so the result is in letter order whatever the order of
        // the objects in the scene.
        for (char t = 'A'; t <= 'L'; ++t)
            if (shown(std::string("Team/Princess_") + t)) out.push_back(std::string(1, t));
        return out;
    }
    int order(char t) {
        return path(std::string("Team/Princess_") + t)->GetComponent<eng::SortingGroup>()->sortingOrder;
    }
    // Steps frames until `done` holds, for at most `seconds` of game time.
    template <class F>
    bool until(F done, double seconds) {
        // The limit is game time, so the clock has to be running for it to come nearer.
        const double end = engine().time() + seconds;
        while (!done() && engine().time() < end) engine().step();
        // The condition is asked once more after the loop, with no frame in between. A condition
        // that keeps state, like the camera watcher of the day 1 test, therefore sees its last
        // frame twice.
        return done();
    }
    // A dialogue blocks touches while it plays (its panel "CanvasChat"/"Black" catches them).
    bool talkEnds() {
        // A missing panel counts as an ended talk, and so does one that does not catch touches
        // yet. Call this once the talk has begun, or it returns true at once.
        return until(
            [&] {
                eng::GameObject* b = path("CanvasChat/Black");
                return !b || !b->GetComponent<eng::Image>()->raycastTarget;
            },
            600);
    }
    // Compares x and y with a small tolerance and leaves z out.
    bool at(char t, int place) {
        eng::Vec3 a = path(std::string("Team/Princess_") + t)->position();
        eng::Vec3 b = path("PositionPoint/PrincessPosition_" + std::to_string(place))->position();
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
    }
};

// The start button: gate, zoom, touches swallowed for six seconds, then the lobby set up with its
// first-day hints, the story, the fade and the sign-in.
TEST_F(TitleLobbyTest, TheStartButtonChangesIntoTheLobby) {
    prefs().SetString(Keys::TeamType, "B");  // what a battle may leave there
    loadMain();
    // Loading "Main" puts the stored team type back to "A".
    EXPECT_EQ(prefs().GetString(Keys::TeamType), "A");
    EXPECT_TRUE(shown("CanvasMain/Title"));
    EXPECT_TRUE(shown("CanvasMain/Global"));
    EXPECT_FALSE(shown("CanvasInv/Gold"));
    EXPECT_TRUE(shown("CanvasMain/MenuObject/Button_LearderBoard"));
    EXPECT_GT(path("CanvasSystem/Black")->GetComponent<eng::Image>()->color.a, 0.0f) << "fades out over a second";
    run(0.85);
    EXPECT_EQ(path("CanvasSystem/Black")->GetComponent<eng::Image>()->color.a, 0.0f);

    const auto gateDoor = [&] {
        return path("BG/Title/Gate/InDoor")->GetComponent<eng::SpriteRenderer>()->spritePath();
    };
    EXPECT_EQ(gateDoor(), "Sprite/UI/Title/Gate_Door");
    ASSERT_TRUE(path("CanvasMain/Title/Button_Start")->GetComponent<eng::Button>()->press());
    EXPECT_FALSE(shown("CanvasMain/Title"));
    EXPECT_THAT(effects().Clips, ElementsAre("Door_Open"));
    EXPECT_TRUE(eng::Tweens::isActive("Zoom1")) << "the camera zooms into the gate";
    // The times add up from the press: 0.45 seconds catches the door half way, and 1.05 seconds
    // its last picture.
    run(0.45);
    EXPECT_EQ(gateDoor(), "Sprite/UI/Title/Gate_Door_Open_2") << "the gate swings open";
    run(0.6);
    EXPECT_EQ(gateDoor(), "Sprite/UI/Title/Gate_Door_Open") << "and stays open";
    EXPECT_TRUE(black().raycastTarget) << "touches are swallowed";
    // Now 5.5 seconds after the press. The lobby has taken the title's place behind a fully opaque
    // panel, so the swap itself is not seen, and the gold display is still to come.
    run(4.45);
    EXPECT_TRUE(shown("BG/Lobby"));
    EXPECT_FALSE(shown("BG/Title"));
    EXPECT_EQ(black().color.a, 1.0f);
    EXPECT_FALSE(shown("CanvasInv/Gold")) << "set up one second later";
    // At 6.1 seconds the lobby is set up. Touches are free again from here, while the panel's
    // alpha is checked for 0 at 6.7 seconds.
    run(0.6);
    EXPECT_FALSE(black().raycastTarget);
    EXPECT_EQ(textAt("CanvasInv/Day/Txt_Day"), "Day 1");
    EXPECT_EQ(textAt("CanvasInv/Gold/Txt_Gold"), "60");
    EXPECT_TRUE(shown("Menu/MenuObject/DungeonDoor/Canvas/Txt_Click"));
    EXPECT_TRUE(shown("Team/Princess_A/Canvas/Txt_Click"));
    EXPECT_FALSE(shown("CanvasMain/Global"));
    EXPECT_FALSE(shown("CanvasMain/MenuObject/Button_LearderBoard"));
    EXPECT_TRUE(shown("CanvasBack/CameraMove"));
    EXPECT_FALSE(shown("CanvasInv/Key")) << "the key system is off";
    EXPECT_EQ(gpgs().LogIns, 1);
    run(0.6);
    EXPECT_EQ(black().color.a, 0.0f);
    EXPECT_EQ(path("MainCamera")->GetComponent<eng::Camera>()->orthographicSize, 6.5f)
        << "the gate zoom has handed the camera back to the lobby";

    // Another day: no hints.
    fresh();
    firstRun();
    // The title is already loaded here. The day is read from the store when the lobby is set up
    // after the press, so writing it now is early enough.
    prefs().SetInt(Keys::Day, 2);
    path("CanvasMain/Title/Button_Start")->GetComponent<eng::Button>()->press();
    run(6.1);
    EXPECT_EQ(textAt("CanvasInv/Day/Txt_Day"), "Day 2");
    EXPECT_FALSE(shown("Menu/MenuObject/DungeonDoor/Canvas/Txt_Click"));
    EXPECT_FALSE(shown("Team/Princess_A/Canvas/Txt_Click"));
}

// The bag button is the lobby's: not on the title, there once the lobby shows.
TEST_F(TitleLobbyTest, TheBagButtonShowsWithTheLobbyOnly) {
    loadMain();
    const std::string bag = "Menu/MenuObject/CanvasLobby/Button_Bag";
    // The button must exist before its visibility is checked, so that the next line speaks of a
    // hidden button and not of an absent one.
    ASSERT_TRUE(path(bag));
    EXPECT_FALSE(shown(bag));
    path("CanvasMain/Title/Button_Start")->GetComponent<eng::Button>()->press();
    // The two checks, at 4.9 and 5.1 seconds after the press, enclose the moment when the lobby
    // replaces the title. The bag appears with that swap and does not wait for the set-up that
    // follows.
    run(4.9);
    EXPECT_FALSE(shown(bag)) << "not during the gate's zoom";
    run(0.2);
    EXPECT_TRUE(shown(bag));
    EXPECT_EQ(textAt(bag), "Bag");

    fresh();
    firstRun();
    prefs().SetString(Keys::TargetScene, "Main");
    // No frames are run after this load: on the way back the bag has to be there at once.
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    EXPECT_TRUE(shown(bag)) << "back from a battle";
}

// Day 1's lobby talk shows the bag, the merchant and the door in turn, then brings the camera
// back to the middle of the lobby; every object it names is in the scene.
TEST_F(TitleLobbyTest, DayOnesTourVisitsTheLobbyAndComesBackToTheMiddle) {
    firstRun();
    ASSERT_TRUE(path("Menu/MenuObject/CameraCenter")) << "the middle of the lobby";
    path("CanvasMain/Title/Button_Start")->GetComponent<eng::Button>()->press();
    run(6.2);
    eng::GameObject* camera = path("MainCamera");
    std::vector<float> rests;  // where the camera stood still for half a second
    float was = camera->position().x;
    int still = 0;
    ASSERT_TRUE(until(
        [&] {
            const float x = camera->position().x;
            // Counts the frames in a row in which the camera moved less than 0.0001. Any larger
            // move starts the count again.
            still = std::abs(x - was) < 1e-4f ? still + 1 : 0;
            was = x;
            // Testing for exactly 30 records a stop once, however long it lasts: at 60 frames a
            // second, a stop of 200 frames gives one entry, at its 30th. The distance test looks
            // at the latest entry alone, so a pause that resumes in the same place is not listed
            // twice, yet coming back to the middle at the end counts as a new stop.
            if (still == 30 && (rests.empty() || std::abs(rests.back() - x) > 0.01f)) rests.push_back(x);
            eng::GameObject* b = path("CanvasChat/Black");
            return !b || !b->GetComponent<eng::Image>()->raycastTarget;
        },
        600));
    run(1.0);
    // The talk can end before the last stop has lasted 30 frames. The final position is then added
    // by hand, unless it is already the latest entry.
    if (rests.empty() || std::abs(rests.back() - camera->position().x) > 0.01f) rests.push_back(camera->position().x);
    const float bag = path("Menu/MenuObject/Bag")->position().x,
                merchant = path("Menu/MenuObject/Merchant")->position().x,
                door = path("Menu/MenuObject/DungeonDoor")->position().x,
                middle = path("Menu/MenuObject/CameraCenter")->position().x;
    // Five stops: the middle, the bag, the merchant, the door and the middle again. At the three
    // objects the camera rests 3 units to the right of them; in the middle it rests on the point
    // itself.
    ASSERT_EQ(rests.size(), 5u) << ::testing::PrintToString(rests);
    EXPECT_NEAR(rests[0], middle, 1e-3f);
    EXPECT_NEAR(rests[1], bag + 3, 1e-3f);
    EXPECT_NEAR(rests[2], merchant + 3, 1e-3f);
    EXPECT_NEAR(rests[3], door + 3, 1e-3f);
    EXPECT_NEAR(rests[4], middle, 1e-3f);
    EXPECT_EQ(logCount("not in the scene"), 0u);
}

// Back from a battle the lobby is there in the first frame, the key is cleared, no sign-in, the
// hints keep the scene's visibility; a later reload shows the title again.
TEST_F(TitleLobbyTest, ReturnFromABattleOpensTheLobbyAtOnce) {
    firstRun();
    prefs().SetString(Keys::TargetScene, "Main");
    prefs().SetInt(Keys::Day, 3);
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    EXPECT_TRUE(shown("BG/Lobby"));
    EXPECT_FALSE(shown("CanvasMain/Title"));
    // The load uses the key up. If it stayed, the second load further down would skip the title
    // too.
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "");
    // This way in writes the label in capitals, while the start button's way writes "Day 2". Both
    // spellings are compared exactly.
    EXPECT_EQ(textAt("CanvasInv/Day/Txt_Day"), "DAY 3");
    EXPECT_EQ(gpgs().LogIns, 0);
    EXPECT_FALSE(shown("Menu/MenuObject/DungeonDoor/Canvas/Txt_Click"));
    EXPECT_EQ(path("MainCamera")->GetComponent<eng::Camera>()->orthographicSize, 6.5f);
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    EXPECT_TRUE(shown("CanvasMain/Title"));
}

TEST_F(TitleLobbyTest, OwnedPrincessesFillThePlacesInLetterOrder) {
    firstRun();
    prefs().SetString(Keys::Princess_Have_YN("F"), "Y");
    prefs().SetString(Keys::Princess_Online_YN("B"), "Y");  // not owned: made unavailable
    prefs().SetString(Keys::TargetScene, "Main");
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    // Places are filled without gaps: F is the sixth letter but the third princess owned, so it
    // stands at place 3. B is left out although its online flag said "Y".
    EXPECT_THAT(lobbyPrincesses(), ElementsAre("A", "C", "F"));
    EXPECT_TRUE(at('A', 1));
    EXPECT_TRUE(at('C', 2));
    EXPECT_TRUE(at('F', 3));
    // A higher order is drawn in front, so C stands behind A, and F in front of both.
    EXPECT_EQ(order('A'), 50);
    EXPECT_EQ(order('C'), 40);
    EXPECT_EQ(order('F'), 60);
    // The load brings the online flags into line with ownership. B falls back to "N", and F reads
    // "Y" although the test stored nothing but its ownership.
    EXPECT_EQ(prefs().GetString(Keys::Princess_Online_YN("B")), "N");
    EXPECT_EQ(prefs().GetString(Keys::Princess_Online_YN("F")), "Y");
}

TEST_F(TitleLobbyTest, PotionDisplayAndRemainingTime) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // Minutes and seconds are written without leading zeros, and minutes do not turn into hours:
    // 125 = 2 * 60 + 5 gives "2 : 5", and 3600 gives "60 : 0".
    for (const Case c : {Case{125, "2 : 5"}, Case{60, "1 : 0"}, Case{3600, "60 : 0"}, Case{59, "0 : 59"}})
        EXPECT_EQ(Title_Manager_Cntr::RemainingTime(c.seconds), c.shown);

    firstRun();
    prefs().SetString(Keys::TargetScene, "Main");
    prefs().SetInt(Keys::BehaviorBuffTime, 3600);
    prefs().SetString(Keys::BehaviorBuffType, "p_10");
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    // The places are read from the script's own array, so moving them in the scene does not break
    // the test.
    const eng::Vec3 first = title().arrPotionBuffPosition[0].asVec3();
    const eng::Vec3 second = title().arrPotionBuffPosition[1].asVec3();
    EXPECT_FALSE(shown("CanvasInv/Buff/ExpBuff"));
    EXPECT_TRUE(shown("CanvasInv/Buff/BehaviorBuff"));
    EXPECT_EQ(path("CanvasInv/Buff/BehaviorBuff")->localPosition().x, first.x) << "alone it takes the first place";
    EXPECT_EQ(textAt("CanvasInv/Buff/BehaviorBuff/Txt_Time"), "60 : 0");
    EXPECT_EQ(path("CanvasInv/Buff/BehaviorBuff/Img_BuffType")->GetComponent<eng::Image>()->sprite,
              "Sprite/Item/Potion/p_10");
    prefs().SetInt(Keys::ExpBuffTime, 125);
    prefs().SetString(Keys::ExpBuffType, "p_5");
    // The test asks for the refresh itself after changing the store. With both potions running,
    // BehaviorBuff gives up the first place and moves to the second.
    eng::SendMessage(eng::Find("Title_Manager"), "CheckPotionBuff");
    EXPECT_TRUE(shown("CanvasInv/Buff/ExpBuff"));
    EXPECT_EQ(textAt("CanvasInv/Buff/ExpBuff/Txt_Time"), "2 : 5");
    EXPECT_EQ(path("CanvasInv/Buff/BehaviorBuff")->localPosition().x, second.x);
}

TEST_F(TitleLobbyTest, KeyTimerTicks) {
    firstRun();
    struct Case {
        int key, time, keyAfter, timeAfter;
    };
    // A tick takes one second off the time: 125 becomes 124. At 0 or below it adds a key and
    // starts again from 300, and an overrun is not carried over: 3 keys at -5 become 4 keys at
    // 300, not 295. With 10 keys and no time left, nothing changes.
    for (const Case c : {Case{9, 0, 10, 300}, Case{10, 0, 10, 0}, Case{3, 125, 3, 124}, Case{3, -5, 4, 300}}) {
        prefs().SetInt(Keys::Key, c.key);
        prefs().SetInt(Keys::KeyTime, c.time);
        title().KeyTimeMinus();
        EXPECT_EQ(prefs().GetInt(Keys::Key), c.keyAfter) << c.key << " " << c.time;
        EXPECT_EQ(prefs().GetInt(Keys::KeyTime), c.timeAfter) << c.key << " " << c.time;
    }
    EXPECT_FALSE(shown("CanvasInv/Key")) << "the key system is off in this build";
    // The ticks above were direct calls. No repeating call may be waiting, or the stored time
    // would run on by itself.
    EXPECT_FALSE(title().IsInvoking("KeyTimeMinus"));
}

TEST_F(TitleLobbyTest, TheDoorOpensTheMapLaterTheFirstTimeAndAtOnceAfter) {
    firstRun();
    prefs().SetString(Keys::TargetScene, "Main");
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    const auto door = [&] {
        return path("Menu/MenuObject/DungeonDoor/InDoor")->GetComponent<eng::SpriteRenderer>()->spritePath();
    };
    EXPECT_EQ(door(), "Sprite/UI/Lobby/DungeonDoor_Closed");
    title().OpenBattleDoor();
    // The flag is set as soon as the opening starts, before the door has swung and before the map
    // shows.
    EXPECT_EQ(title().InDoor_Opened_YN, "Y");
    EXPECT_THAT(effects().Clips, Contains("InDoor_Open"));
    // The first opening brings the map between 1.4 and 1.6 seconds after the call, so the checks
    // stand on both sides of that moment.
    run(1.4);
    EXPECT_EQ(door(), "Sprite/UI/Lobby/DungeonDoor_Open") << "swung open before the map comes";
    EXPECT_FALSE(shown("CanvasSelect/SelectMap"));
    run(0.2);
    EXPECT_TRUE(shown("CanvasSelect/SelectMap"));
    // Hidden by hand, so that the next check can pass through the second call alone. No frame is
    // run in between, which is what "at once" means here.
    path("CanvasSelect/SelectMap")->SetActive(false);
    title().OpenBattleDoor();
    EXPECT_TRUE(shown("CanvasSelect/SelectMap"));
}

TEST_F(TitleLobbyTest, ShowBlackFlashesThePanel) {
    loadMain();
    // The argument covers the whole flash, up and down: the panel is opaque near 2 seconds and
    // clear again shortly after 4. By then it must have stopped catching touches, or the lobby
    // below could not be used.
    title().ShowBlack(4);
    run(1.95);
    EXPECT_NEAR(black().color.a, 1.0f, 0.01f);
    run(2.1);
    EXPECT_NEAR(black().color.a, 0.0f, 0.01f);
    EXPECT_FALSE(black().raycastTarget);
}

// Every manager and canvas the menus look up by name is in "Main" once, so a merge of the
// scene cannot leave a second one that some script finds instead.
TEST_F(TitleLobbyTest, MainHoldsEachNamedObjectOnce) {
    firstRun();
    for (const char* name :
         {"Sound_Manager", "UI_Sound_Manager", "System_Manager", "Title_Manager", "Select_Manager", "Inventory_Manager",
          "Lang_Manager", "GPGS", "MainCamera", "Team", "PositionPoint", "BG", "Menu", "Sound", "CanvasMain",
          "CanvasInv", "CanvasSelect", "CanvasSystem", "CanvasBack"}) {
        int n = 0;
        // Counts among the scene's roots. A manager that was moved below another object gives 0
        // and fails, just as a second copy gives 2.
        for (eng::GameObject* r : engine().roots()) n += r->name() == name;
        EXPECT_EQ(n, 1) << name;
    }
}

// A fresh store, and nothing but taps from the title to a battle and back; the battle itself is
// fought by the tests' automatic player, wave by wave, until the result window opens.
TEST_F(TitleLobbyTest, FromTheTitleIntoABattleAndBackByTaps) {
    firstRun();
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    // Taps go to the headless driver as text commands, and what it wrote to the error stream is
    // shown when one fails.
    auto tap = [&](const std::string& p) { EXPECT_TRUE(driver.run("tap " + p)) << err.str(); };

    tap("CanvasMain/Title/Button_Start");
    run(6.2);
    EXPECT_TRUE(shown("Menu/MenuObject/DungeonDoor/Canvas/Txt_Click")) << "day 1's hint";
    EXPECT_THAT(script<Chat_Manager_Cntr>("Chat_Manager")->Received, Contains("Story 1 Lobby"));
    // The talk's panel catches touches, so the door cannot be tapped before the talk is over.
    ASSERT_TRUE(talkEnds()) << "the day's lobby talk hands back";
    tap("Menu/MenuObject/DungeonDoor");
    // This is the door's first opening, which brings the map with a delay of about 1.5 seconds.
    run(1.6);
    ASSERT_TRUE(shown("CanvasSelect/SelectMap"));
    tap("CanvasSelect/SelectMap/Map_A");
    EXPECT_EQ(prefs().GetString(Keys::DungeonType), "A");
    tap("CanvasSelect/SelectMap/MapInfo/Button_Select");
    ASSERT_TRUE(shown("CanvasInv/InvBatch"));
    tap("CanvasInv/InvBatch/Button_Enter");
    run(3.0);
    // The change is awaited frame by frame because "Loading" lasts just a few frames: "Battle"
    // must follow within 5. One longer run could pass over it, and its tip and target scene could
    // not be checked.
    for (int i = 0; i < 10 && engine().sceneName() != "Loading"; ++i) engine().step();
    ASSERT_EQ(engine().sceneName(), "Loading");
    EXPECT_NE(textAt("CanvasMain/Txt_Tip"), "");
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "Battle");
    for (int i = 0; i < 5 && engine().sceneName() != "Battle"; ++i) engine().step();
    ASSERT_EQ(engine().sceneName(), "Battle");
    ASSERT_TRUE(talkEnds()) << "the battle's talk";
    battletest::AutoPlayer player;
    int wavesSeen = 1;
    const double fightEnd = engine().time() + 900;  // a battle that never ends fails here
    // The frame limit is a second stop, for a game clock that stands still and never reaches
    // fightEnd. 900 seconds are 54,000 frames at 60 a second, and the limit is 30 times that,
    // which leaves room for stretches of slowed time.
    for (long frames = 0;
         !shown("CanvasResult/DungeonResultWindow") && engine().time() < fightEnd && frames < 900L * 60 * 30;
         ++frames) {
        // Orders are given before the frame is stepped, so that this frame can already act on
        // them.
        player.step();
        engine().step();
        // Keeps the highest wave seen during the fight, which is compared with the battle's total
        // once the result window is open.
        wavesSeen = std::max(wavesSeen, bm().Wave);
    }
    ASSERT_TRUE(shown("CanvasResult/DungeonResultWindow")) << "the battle ends in its result";
    EXPECT_EQ(bm().BattleWinOrLoss, "Win");
    EXPECT_EQ(wavesSeen, bm().TotalWaveCount) << "every wave was fought";
    EXPECT_GT(player.orders + player.skillOrders, 3) << "the princesses were ordered to strike";
    tap("CanvasResult/DungeonResultWindow/Menu/Button_Back");
    // The way back also passes through "Loading". Up to 120 frames, two seconds at normal speed,
    // are allowed for leaving the battle.
    for (int i = 0; i < 120 && engine().sceneName() != "Loading"; ++i) engine().step();
    ASSERT_EQ(engine().sceneName(), "Loading");
    for (int i = 0; i < 5 && engine().sceneName() != "Main"; ++i) engine().step();
    ASSERT_EQ(engine().sceneName(), "Main");
    EXPECT_TRUE(shown("BG/Lobby"));
    // "Main" has used the key up again, so the next load would start at the title.
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "");
    EXPECT_NE(prefs().GetString(Keys::Inv(1)), "") << "the rewards are in the bag";
    EXPECT_NE(prefs().GetString(Keys::Inv(2)), "");
    // The store was fresh, so this one win is the whole count. The battle also moved the day from
    // 1 to 2, and the label has the capitals of the way back from a battle.
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), 1);
    EXPECT_EQ(textAt("CanvasInv/Day/Txt_Day"), "DAY 2");
}

}  // namespace
}  // namespace menustest
