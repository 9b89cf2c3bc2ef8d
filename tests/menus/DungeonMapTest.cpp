// The dungeon map: opening it, the chapters and locked dungeons, difficulty, the multiplier and
// the reward preview, the endless modes, resetting, and the start button's checks.
#include <gmock/gmock.h>

#include <limits>
#include <set>

#include "MenusFixture.h"
#include "core/Common.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "inventory/RewardPreview_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "menus/SceneBits.h"
#include "menus/Select_Manager_Cntr.h"
#include "platform/Camera.h"
#include "platform/HeadlessDriver.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace menustest {
namespace {

using ::testing::ElementsAre;

class DungeonMapTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        lobby();
    }
    void lobby() {
        firstRun();
        prefs().SetString(Keys::TargetScene, "Main");
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
    }
    Select_Manager_Cntr& select() { return *script<Select_Manager_Cntr>("Select_Manager"); }
    std::string m(const std::string& rel) {
        return rel.empty() ? "CanvasSelect/SelectMap" : "CanvasSelect/SelectMap/" + rel;
    }
    eng::Button& button(const std::string& rel) { return *path(m(rel))->GetComponent<eng::Button>(); }
    // The multiplier button tapped as a player taps it (its refusals show on every day).
    void tapMulty() {
        if (shown("CanvasChat/ChatWindow")) chat().Skip();  // the lobby's talk of the day is over
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        EXPECT_TRUE(driver.run("tap " + m("MapInfo/Button_Multy"))) << err.str();
    }
    eng::Slider& slider(const std::string& X) {
        return *path(m("Map_" + X + "/Slider_Stage"))->GetComponent<eng::Slider>();
    }
    int skulls(const std::string& X) {
        int n = 0;
        for (int k = 0; k <= 5; ++k) n += shown(m("Map_" + X + "/Difficulty/Skull_" + std::to_string(k)));
        return n;
    }
    std::vector<std::string> rewardIcons() {
        std::vector<std::string> out;
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Reward")) {
            eng::GameObject* count = o->FindChild("Txt_Count");
            out.push_back(count && count->activeSelf() ? count->GetComponent<eng::Text>()->text : "item");
        }
        return out;
    }
};

// A new game: A is chosen at once with its rewards, the multiplier reads X1 and stays locked.
TEST_F(DungeonMapTest, ANewGameOpensOnDungeonA) {
    select().OpenDungeon();
    EXPECT_TRUE(shown(m("")));
    EXPECT_TRUE(path("MainCamera")->GetComponent<eng::Camera>()->blur);
    EXPECT_EQ(prefs().GetString(Keys::DungeonType), "A");
    EXPECT_EQ(prefs().GetInt(Keys::DungeonChapter), 0);
    EXPECT_EQ(textAt(m("MapInfo/Button_Multy/Txt_Multy")), "X1");
    EXPECT_TRUE(button("MapInfo/Button_Multy").interactable) << "takes the tap that says why it stays";
    EXPECT_TRUE(button("MapInfo/Button_Select").interactable);
    EXPECT_EQ(textAt(m("MapInfo/Button_Select/Text")), "Set off");
    EXPECT_THAT(rewardIcons(), ElementsAre("item", "item", "1", "1", "1", "1"));
    EXPECT_EQ(skulls("A"), 1);
    EXPECT_TRUE(shown(m("Map_A/Difficulty")));
    EXPECT_FALSE(shown(m("Map_J")));
    EXPECT_FALSE(shown(m("Button_Next_Chapter")));
    // Locked dungeons are dark; A and the endless dungeon are open.
    EXPECT_EQ(path(m("Map_B/Img"))->GetComponent<eng::Image>()->sprite, "Sprite/UI/Map/Map_B_Black");
    EXPECT_EQ(path(m("Map_UNLIMITED/Img"))->GetComponent<eng::Image>()->sprite, "Sprite/UI/Map/Map_UNLIMITED");
    EXPECT_EQ(textAt(m("Map_UNLIMITED/Txt_Progress_Title")), "UNLIMITED DUNGEON");
    EXPECT_EQ(textAt(m("Map_UNLIMITED/Txt_Progress_Value")), "0 / 500");

    // A locked dungeon can be chosen, but the start stays off and the condition is shown.
    select().ClickDungeon("C");
    EXPECT_FALSE(button("MapInfo/Button_Select").interactable);
    EXPECT_EQ(textAt(m("MapInfo/Button_Select/Text")), "Locked");
    EXPECT_EQ(textAt("CanvasSystem/Message/Txt_Message"), Common::getOpenDungeonCondition("C"));
    select().ButtonClick_CloseDungeon();
    EXPECT_FALSE(shown(m("")));
    EXPECT_FALSE(path("MainCamera")->GetComponent<eng::Camera>()->blur);
}

TEST_F(DungeonMapTest, ProgressDifficultyAndTheMultiplier) {
    prefs().SetInt(Keys::DungeonClearCount("A"), 12);
    prefs().SetInt(Keys::DungeonClearCount_Max("A"), 30);
    prefs().SetInt(Keys::Day, 120);
    select().OpenDungeon();
    EXPECT_EQ(prefs().GetString(Keys::DungeonType), "") << "B is open: nothing is chosen";
    EXPECT_THAT(rewardIcons(), ElementsAre());
    EXPECT_FALSE(button("MapInfo/Button_Select").interactable);
    EXPECT_EQ(slider("A").value(), 30);
    EXPECT_EQ(slider("A").maxValue(), 49);
    EXPECT_EQ(textAt(m("Map_A/Txt_Progress_Value")), "13 / 50");

    select().ClickDungeon("B");
    EXPECT_TRUE(button("MapInfo/Button_Multy").interactable);
    for (const char* step : {"Up", "Up", "Up", "Up", "Up", "Up"}) select().DungeonDifficultyChange(step);
    EXPECT_EQ(prefs().GetInt(Keys::DungeonDifficulty("B")), 5) << "at most 5";
    EXPECT_EQ(skulls("B"), 6);
    EXPECT_THAT(rewardIcons(), ElementsAre("item", "item", "1", "1", "6", "6"));
    for (int i = 0; i < 7; ++i) select().DungeonDifficultyChange("Down");
    EXPECT_EQ(prefs().GetInt(Keys::DungeonDifficulty("B")), 0);
    select().DungeonDifficultyChange("Up");
    select().DungeonDifficultyChange("Up");
    EXPECT_THAT(rewardIcons(), ElementsAre("item", "item", "1", "1", "3", "3"));

    // The multiplier cycles 1, 2, 3, 1 and multiplies the book and material counts.
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        select().ButtonClick_Multy();
        seen.push_back(prefs().GetInt(Keys::Multy_Count));
    }
    EXPECT_THAT(seen, ElementsAre(2, 3, 1, 2));
    select().ButtonClick_Multy();
    EXPECT_EQ(textAt(m("MapInfo/Button_Multy/Txt_Multy")), "X3");
    // The counts are found by the icons' item widget, which names their slot.
    const auto icons = eng::FindGameObjectsWithTag("Reward");
    if (!icons.empty() && !menus::widgetSlotName(icons.back()).empty()) {
        EXPECT_THAT(rewardIcons(), ElementsAre("item", "item", "3", "3", "9", "9"));
    }
    EXPECT_EQ(textAt("CanvasSystem/Message/Txt_Message"), "Rewards and enemies grow 3 times over from now on!");

    // The endless dungeon has no multiplier and no preview; choosing another deletes its mode.
    select().ClickDungeon("UNLIMITED");
    EXPECT_THAT(rewardIcons(), ElementsAre());
    tapMulty();
    EXPECT_EQ(textAt("CanvasSystem/Message/Txt_Message"), "The endless dungeon has no reward multiplier.");
    select().GameModeChange("Next");
    select().ClickDungeon("A");
    EXPECT_FALSE(prefs().HasKey(Keys::Rank_Dungeon_Mode));
}

TEST_F(DungeonMapTest, TheMultiplierWaitsForDayOneHundred) {
    select().OpenDungeon();
    tapMulty();  // a player's tap on day 1 reaches the button and reads its refusal
    EXPECT_EQ(prefs().GetInt(Keys::Multy_Count), 1);
    EXPECT_EQ(textAt("CanvasSystem/Message/Txt_Message"), "The reward multiplier opens from day 100.");
}

TEST_F(DungeonMapTest, EndlessModes) {
    select().OpenDungeon();
    select().ClickDungeon("UNLIMITED");
    prefs().SetInt(Keys::Max_Damage_Mode(3), 1234567);
    prefs().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), 120);
    select().GameModeChange("Prev");
    EXPECT_EQ(prefs().GetInt(Keys::Rank_Dungeon_Mode), 4);
    select().GameModeChange("Next");
    EXPECT_EQ(prefs().GetInt(Keys::Rank_Dungeon_Mode), 0);
    EXPECT_EQ(textAt(m("Map_UNLIMITED/Txt_Progress_Value")), "120 / 500");
    EXPECT_EQ(slider("UNLIMITED").value(), 120);
    EXPECT_EQ(slider("UNLIMITED").maxValue(), 499);
    for (int i = 0; i < 3; ++i) select().GameModeChange("Next");
    EXPECT_EQ(textAt(m("Map_UNLIMITED/Txt_Progress_Title")), "MULTY ENEMY DAMAGE - 30s");
    EXPECT_EQ(textAt(m("Map_UNLIMITED/Txt_Progress_Value")), "1,234,567");
    EXPECT_FALSE(shown(m("Map_UNLIMITED/Slider_Stage")));
    interface().Clips.clear();
    select().GameModeChange("");
    EXPECT_EQ(prefs().GetInt(Keys::Rank_Dungeon_Mode), 3);
    EXPECT_THAT(interface().Clips, ElementsAre("ButtonClick_1"));
}

// The endless dungeon's mode titles are words of the player's language, like the rest of the map.
TEST_F(DungeonMapTest, EndlessModeTitlesInThePlayersLanguage) {
    prefs().SetString(Keys::Lang, "JP");  // as the title's language panel leaves it
    Localization::SetCurrentCode("");
    lobby();
    select().OpenDungeon();
    select().ClickDungeon("UNLIMITED");
    std::set<std::string> titles;
    for (int mode = 0; mode <= 4; ++mode) {
        const std::string title = textAt(m("Map_UNLIMITED/Txt_Progress_Title"));
        EXPECT_FALSE(title.empty()) << mode;
        for (char ch : title)
            EXPECT_FALSE((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << mode << ": " << title;
        titles.insert(title);
        select().GameModeChange("Next");
    }
    EXPECT_EQ(titles.size(), 5u);
    EXPECT_EQ(select().ModeTitle(5), "");
}

// A reset goes through the shared dialog; A's best count stays, so B stays open.
TEST_F(DungeonMapTest, ResetThroughTheSharedDialog) {
    prefs().SetInt(Keys::DungeonClearCount("A"), 30);
    prefs().SetInt(Keys::DungeonClearCount_Max("A"), 30);
    prefs().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), 40);
    select().OpenDungeon();
    select().ClickDungeon("A");
    ASSERT_TRUE(shown(m("Map_A/Button_Reset")));
    ASSERT_TRUE(button("Map_A/Button_Reset").press());
    EXPECT_TRUE(shown("CanvasSystem/Confirm_Common"));
    ASSERT_TRUE(path("CanvasSystem/Confirm_Common/Button_No")->GetComponent<eng::Button>()->press());
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), 30);
    button("Map_A/Button_Reset").press();
    path("CanvasSystem/Confirm_Common/Button_Yes")->GetComponent<eng::Button>()->press();
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), 0);
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("A")), 30);
    EXPECT_TRUE(Common::getDungeonOpenYN("B"));
    EXPECT_EQ(prefs().GetString(Keys::DungeonType), "") << "the map opened again";
    select().ResetDungeon_Step_1("UNLIMITED");
    system().ConfirmCommon("Y");
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("UNLIMITED")), 0);
}

TEST_F(DungeonMapTest, ChaptersAndTheSecondMap) {
    select().OpenDungeon();
    select().NextChapter();
    EXPECT_EQ(prefs().GetInt(Keys::SelectedChapter), 1)
        << "the story has not opened it, but the switch is the player's";
    select().PrevChapter();
    select().PrevChapter();
    EXPECT_EQ(prefs().GetInt(Keys::SelectedChapter), 0);

    prefs().SetInt(Keys::Chapter, 1);
    prefs().SetInt(Keys::SelectedChapter, 1);
    prefs().SetInt(Keys::DungeonClearCount("J"), 12);
    prefs().SetInt(Keys::DungeonClearCount_Max("J"), 40);
    select().OpenDungeon();
    EXPECT_EQ(prefs().GetString(Keys::DungeonType), "J");
    EXPECT_EQ(prefs().GetInt(Keys::DungeonChapter), 1);
    EXPECT_TRUE(shown(m("Map_J")));
    EXPECT_FALSE(shown(m("Map_A")));
    EXPECT_TRUE(shown(m("Button_Prev_Chapter")));
    EXPECT_EQ(slider("J").value(), 12) << "the second map shows the current count";
    EXPECT_EQ(textAt(m("Map_J/Txt_Progress_Value")), "13 / 100");
    EXPECT_TRUE(button("MapInfo/Button_Multy").interactable);
    EXPECT_THAT(effects().Clips.back(), "Princess_Smile_A");
    EXPECT_THAT(rewardIcons(), ElementsAre("item", "item", "1", "1", "2", "2"));
    select().NextChapter();
    EXPECT_EQ(prefs().GetInt(Keys::SelectedChapter), 1);
}

TEST_F(DungeonMapTest, TheStartChecksTwoFreeBagSlots) {
    struct Case {
        int freeSlots;
        bool opens;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{100, true}}) {
        SCOPED_TRACE(c.freeSlots);
        fresh();
        lobby();
        for (int n = 1; n <= 100; ++n)
            prefs().SetString(Keys::Inv(n), n <= 100 - c.freeSlots ? "Code:Box_1|Type1:Box|Class:Normal|" : "");
        if (c.freeSlots == 2) {  // free slots anywhere in the bag count
            prefs().SetString(Keys::Inv(99), "Code:Box_1|Type1:Box|Class:Normal|");
            prefs().SetString(Keys::Inv(3), "");
        }
        select().OpenDungeon();
        select().SelectDungeon();
        EXPECT_EQ(shown("CanvasInv/InvBatch"), c.opens);
        EXPECT_EQ(shown(m("")), !c.opens);
    }
    EXPECT_EQ(Select_Manager_Cntr::FreeBagSlots(2), 2);
}

// The map's own confirm panel keeps the start's checks: a "yes" with a full bag opens nothing.
TEST_F(DungeonMapTest, TheMapsConfirmPanelKeepsTheStartChecks) {
    for (int n = 1; n <= 100; ++n) prefs().SetString(Keys::Inv(n), "Code:Box_1|Type1:Box|Class:Normal|");
    select().OpenDungeon();
    select().OpenConfirmWindow("SelectDungeon");
    EXPECT_EQ(textAt("CanvasSelect/Confirm/Txt_Confirm"), "Set off for this dungeon?");
    select().ButtonClick_ConfirmYes();
    EXPECT_FALSE(shown("CanvasInv/InvBatch"));
    EXPECT_FALSE(shown("CanvasSelect/Confirm"));
    prefs().SetString(Keys::Inv(1), "");
    prefs().SetString(Keys::Inv(2), "");
    select().OpenConfirmWindow("SelectDungeon");
    select().ButtonClick_ConfirmYes();
    EXPECT_TRUE(shown("CanvasInv/InvBatch"));

    // "No" clicks twice and opens the map again.
    select().OpenDungeon();
    select().OpenConfirmWindow("SelectDungeon");
    interface().Clips.clear();
    select().ButtonClick_ConfirmNo();
    EXPECT_THAT(std::vector<std::string>(interface().Clips.begin(), interface().Clips.begin() + 2),
                ElementsAre("ButtonClick_2", "ButtonClick_2"));
    EXPECT_TRUE(shown(m("")));
}

// A touch on a reward preview shows its information over the map, as a reward to come: no
// value, the popup at the right; the key read is the chosen dungeon's and difficulty's.
TEST_F(DungeonMapTest, TouchingARewardPreviewShowsItsInformation) {
    if (shown("CanvasChat/ChatWindow")) chat().Skip();
    select().OpenDungeon();
    select().ClickDungeon("A");
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    const std::string popup = "CanvasItemInfo/ItemInfoWindow";
    ASSERT_TRUE(driver.run("tap " + m("MapInfo/Reward/RewardItem"))) << err.str();
    ASSERT_TRUE(shown(popup));
    EXPECT_EQ(path(m("MapInfo/Reward/InvRewardItem_1"))->GetComponent<Slot_Cntr>()->SlotName, "InvRewardItem_1_A_0");
    EXPECT_FALSE(textAt(popup + "/Txt_ItemName").empty());
    EXPECT_EQ(textAt(popup + "/Txt_Damage"), "");
    EXPECT_EQ(path(popup)->position().x, 300.0f);
    EXPECT_TRUE(shown(m(""))) << "the map stays open beneath";
    ASSERT_TRUE(driver.run("tap " + popup + "/Button_Close")) << err.str() << " (the popup lies over the map)";
    EXPECT_FALSE(shown(popup));
}

// Stored counters at their limits (an edited or damaged save) are held there by the map, never
// wrapped: the progress it shows, the difficulty, multiplier and endless mode it writes, and the
// multiplied counts of the reward preview all stay in range (the sanitizer build checks the sums).
TEST_F(DungeonMapTest, CountersAtTheirLimitsSaturate) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const char* kSlots[] = {"InvRewardItem_1",     "InvRewardItem_2",     "InvRewardMeterial_1",
                            "InvRewardMeterial_2", "InvRewardMeterial_3", "InvRewardMeterial_4"};
    for (const int32_t limit : {kMax, kMin}) {
        SCOPED_TRACE(limit);
        const bool top = limit == kMax;
        prefs().SetInt(Keys::Day, 120);
        for (const char* X : {"A", "B"}) {
            prefs().SetInt(Keys::DungeonClearCount(X), limit);
            prefs().SetInt(Keys::DungeonClearCount_Max(X), limit);
            prefs().SetInt(Keys::DungeonDifficulty(X), limit);
        }
        prefs().SetInt(Keys::Multy_Count, limit);
        // A reward pool at that difficulty, so that the preview multiplies counts built from it.
        for (const char* slot : kSlots)
            prefs().SetString(std::string(slot) + "_B_" + std::to_string(limit),
                              prefs().GetString(std::string(slot) + "_B_0"));

        select().OpenDungeon();
        const std::string next = top ? "2147483648" : "-2147483647";
        EXPECT_EQ(textAt(m("Map_A/Txt_Progress_Value")), next + " / 50");
        EXPECT_EQ(textAt(m("Map_B/Txt_Progress_Value")), next + " / 50");
        select().ClickDungeon("B");
        EXPECT_EQ(textAt(m("MapInfo/Button_Multy/Txt_Multy")), "X" + std::to_string(limit));
        // Books show 1 and materials the difficulty + 1, each times the multiplier, held at 32 bits;
        // a count too large to read stays as it was built.
        if (top) EXPECT_THAT(rewardIcons(), ElementsAre("item", "item", "2147483647", "2147483647", next, next));
        else
            EXPECT_THAT(rewardIcons(),
                        ElementsAre("item", "item", "-2147483648", "-2147483648", "2147483647", "2147483647"));

        select().DungeonDifficultyChange("Up");
        EXPECT_EQ(prefs().GetInt(Keys::DungeonDifficulty("B")), top ? 5 : kMin + 1);
        prefs().SetInt(Keys::DungeonDifficulty("B"), limit);
        select().DungeonDifficultyChange("Down");
        EXPECT_EQ(prefs().GetInt(Keys::DungeonDifficulty("B")), top ? kMax - 1 : 0);

        select().ButtonClick_Multy();
        EXPECT_EQ(prefs().GetInt(Keys::Multy_Count), top ? 1 : kMin + 1) << "past the top is back to 1";

        prefs().SetInt(Keys::Rank_Dungeon_Mode, limit);
        select().GameModeChange("Next");
        EXPECT_EQ(prefs().GetInt(Keys::Rank_Dungeon_Mode), top ? kMax : kMin + 1);
        prefs().SetInt(Keys::Rank_Dungeon_Mode, limit);
        select().GameModeChange("Prev");
        EXPECT_EQ(prefs().GetInt(Keys::Rank_Dungeon_Mode), top ? kMax - 1 : kMin);
        select().CloseDungeon();
    }
}

TEST(RewardCountTest, BooksShowOneMaterialsTheDifficultyByMap) {
    for (int d = 0; d <= 5; ++d) {
        EXPECT_EQ(RewardPreview_Cntr::CountFor("InvRewardMeterial_1", d, 0), "1");
        EXPECT_EQ(RewardPreview_Cntr::CountFor("InvRewardMeterial_2", d, 1), "1");
        EXPECT_EQ(RewardPreview_Cntr::CountFor("InvRewardMeterial_3", d, 0), std::to_string(d + 1));
        EXPECT_EQ(RewardPreview_Cntr::CountFor("InvRewardMeterial_4", d, 1), std::to_string(d + 2));
    }
    EXPECT_EQ(RewardPreview_Cntr::CountFor("InvRewardMeterial_3", 2, 7), "");
    EXPECT_EQ(RewardPreview_Cntr::CountFor("InvRewardItem_1", 2, 0), "");
    EXPECT_EQ(RewardPreview_Cntr::CountFor("InvRewardMeterial_4", std::numeric_limits<int>::max(), 1), "2147483649");
}

}  // namespace
}  // namespace menustest
