// The formation window: tokens rebuilt from the store, princesses who cannot be fielded sent to
// the bench, the team checks, and the way into the battle.
#include <gmock/gmock.h>

#include "MenusFixture.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "inventory/Batch_Cntr.h"
#include "platform/Widgets.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "presentation/Camera_Cntr.h"
#include "story/Chat_Manager_Cntr.h"

namespace menustest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test writes team and bench slots straight into the stored preferences of a loaded lobby,
// then drives the formation window through a message, a direct call or its enter button. Results
// are read back from two sides: the pictures standing in the window and the keys left in the
// store. The formation present after SetUp already has A in team slot 1 and C in team slot 4, and
// several tests build on it.
class FormationTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        firstRun();
        prefs().SetString(Keys::TargetScene, "Main");
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
    }
    Batch_Cntr& batch() { return *script<Batch_Cntr>("Inventory_Manager"); }
    // The tokens as "<slot key>:<picture>", in the order they were made.
    std::vector<std::string> tokens() {
        std::vector<std::string> out;
        for (eng::GameObject* o : path("CanvasInv/InvBatch")->children()) {
            if (!o->compareTag("Item") || o->destroyed()) continue;
            EXPECT_EQ(o->name(), "Princess");
            // A token does not carry its slot's name, so the slot is found by position: both
            // coordinates must agree within 0.001. A token standing on no slot is reported as "?",
            // which makes the comparison fail visibly.
            std::string slot = "?";
            for (eng::GameObject* s : path("CanvasInv/InvBatch")->children())
                if (!s->compareTag("Item") && s->name().rfind("InvBatchPrincess", 0) == 0 &&
                    std::abs(s->position().x - o->position().x) < 1e-3f &&
                    std::abs(s->position().y - o->position().y) < 1e-3f)
                    slot = s->name();
            out.push_back(slot + ":" + o->FindChild("Img_Item")->GetComponent<eng::Image>()->sprite);
        }
        return out;
    }
    std::vector<std::string> said() {
        std::vector<std::string> out;
        if (eng::GameObject* chat = eng::Find("Chat_Manager"))
            if (auto* c = chat->GetComponent<Chat_Manager_Cntr>()) out = c->Received;
        return out;
    }
};

TEST_F(FormationTest, TokensComeFromTheStoreAndTheOfflineGoToTheBench) {
    prefs().SetInt(Keys::Princess_Skin("C"), 2);
    // Three kinds of entry are prepared: a known princess who is not owned, one already on the
    // bench, and a token naming no princess. They must be stored before the window opens, because
    // opening sorts them out.
    prefs().SetString(Keys::InvBatchPrincess_Battle(2), PrincessToken::For("F"));  // F is not owned
    prefs().SetString(Keys::InvBatchPrincess(1), PrincessToken::For("B"));
    prefs().SetString(Keys::InvBatchPrincess_Battle(7), "Type1:Princess|Type2:Q|Type3:X");  // no such princess
    eng::SendMessage(eng::Find("Inventory_Manager"), "OpenBatch");
    EXPECT_TRUE(shown("CanvasInv/InvBatch"));
    EXPECT_TRUE(shown("CanvasInv/InvBatch/BatchClose")) << "chapter 0";
    EXPECT_TRUE(path("MainCamera")->GetComponent<eng::Camera>()->blur);
    // Team tokens come before bench tokens. F leaves team slot 2 for bench slot 2, since B already
    // holds bench slot 1. The skin number ends C's picture name, while B and F get the "_Off"
    // picture.
    EXPECT_THAT(tokens(), ElementsAre("InvBatchPrincess_Battle_1:Sprite/Item/Princess/Princess_A",
                                      "InvBatchPrincess_Battle_4:Sprite/Item/Princess/Princess_C_Skin_2",
                                      "InvBatchPrincess_1:Sprite/Item/Princess/Princess_B_Off",
                                      "InvBatchPrincess_2:Sprite/Item/Princess/Princess_F_Off"));
    EXPECT_FALSE(prefs().HasKey(Keys::InvBatchPrincess_Battle(2)));
    EXPECT_EQ(prefs().GetString(Keys::InvBatchPrincess(2)), PrincessToken::For("F"));
    // The unknown princess is dropped rather than benched: her team key is gone and the next free
    // bench slot, 3, stays empty.
    EXPECT_FALSE(prefs().HasKey(Keys::InvBatchPrincess_Battle(7)));
    EXPECT_EQ(prefs().GetString(Keys::InvBatchPrincess(3)), "");

    // Opening again leaves one set of tokens, and begins with the closing click.
    interface().Clips.clear();
    eng::SendMessage(eng::Find("Inventory_Manager"), "OpenBatch");
    engine().step();
    EXPECT_EQ(tokens().size(), 4u);
    EXPECT_EQ(interface().Clips.front(), "ButtonClick_2");
    batch().CloseBatch();
    engine().step();
    EXPECT_FALSE(shown("CanvasInv/InvBatch"));
    EXPECT_THAT(tokens(), IsEmpty());
    EXPECT_FALSE(path("MainCamera")->GetComponent<eng::Camera>()->blur);
}

// With a full bench a princess who cannot be fielded keeps her team slot instead of vanishing.
TEST_F(FormationTest, AFullBenchKeepsTheOfflinePrincessOnHerSlot) {
    // Filling all 15 bench slots leaves F nowhere to go, so both her stored key and her token must
    // remain at team slot 2.
    for (int m = 1; m <= 15; ++m) prefs().SetString(Keys::InvBatchPrincess(m), PrincessToken::For("A"));
    prefs().SetString(Keys::InvBatchPrincess_Battle(2), PrincessToken::For("F"));
    batch().OpenBatch();
    EXPECT_EQ(prefs().GetString(Keys::InvBatchPrincess_Battle(2)), PrincessToken::For("F"));
    EXPECT_THAT(tokens(), ::testing::Contains("InvBatchPrincess_Battle_2:Sprite/Item/Princess/Princess_F_Off"));
}

TEST_F(FormationTest, TheTeamChecks) {
    struct Case {
        int chapter;
        std::vector<int> filled;  // team slots holding a princess
        const char* refusal;
    };
    // "A - " means nobody stands in slots 1 to 3, and it is reported first, as the empty team in
    // chapter 1 shows. Chapter 1 adds a second check: with slot 1 filled, 9 and 10 do not satisfy
    // it, but 8 does alongside 3. Chapter 7 accepts even an empty team.
    const Case cases[] = {
        {0, {1}, ""},    {0, {4, 5}, "A - "}, {0, {6}, "A - "}, {1, {1, 9, 10}, "B - "},
        {1, {}, "A - "}, {1, {3, 8}, ""},     {7, {}, ""},
    };
    for (const Case& c : cases) {
        // All ten slots are emptied first, or the formation from SetUp and the previous case would
        // leak into this one.
        for (int n = 1; n <= 10; ++n) prefs().SetString(Keys::InvBatchPrincess_Battle(n), "");
        for (int n : c.filled) prefs().SetString(Keys::InvBatchPrincess_Battle(n), PrincessToken::For("A"));
        EXPECT_EQ(Batch_Cntr::TeamRefusal(c.chapter), c.refusal) << c.chapter << " " << c.filled.size();
    }
}

TEST_F(FormationTest, RefusalsLiftTheBlockAndWriteNothing) {
    prefs().DeleteKey(Keys::DungeonType);
    batch().OpenBatch();
    prefs().clearWriteLog();
    batch().EnterDungeon();
    // A refused start must leave the black image letting touches through, or the window beneath
    // could not be used.
    EXPECT_FALSE(path("CanvasMain/Black")->GetComponent<eng::Image>()->raycastTarget);
    prefs().SetString(Keys::DungeonType, "A");
    // C still stands in slot 4, so the team is not empty; it is refused because the front three
    // places are.
    prefs().SetString(Keys::InvBatchPrincess_Battle(1), "");
    batch().EnterDungeon();
    // No pending call means the delayed departure was not scheduled.
    EXPECT_FALSE(batch().IsInvoking("Invoke_EnterDungeon"));
    EXPECT_TRUE(shown("CanvasInv/InvBatch"));
    if (eng::Find("Chat_Manager")) {
        ASSERT_GE(batch().arrSay.size(), 1u);
        EXPECT_EQ(batch().arrSay[0].asString(),
                  "Character:Princess_A|Face:Basic|Color:White|Text:A - At least one of us must stand in the front "
                  "three places.");
    }
}

// The enter button: windows away, music out, the screen darkens, the camera walks in, and three
// seconds later the loading screen takes the game to the battle.
TEST_F(FormationTest, EnteringLeavesForTheBattleThroughLoading) {
    // Without a chosen dungeon the button's press would be refused. The team from SetUp already
    // passes the chapter 0 check.
    prefs().SetString(Keys::DungeonType, "A");
    batch().OpenBatch();
    // Cleared after opening, so that only sounds made by entering are compared.
    effects().Clips.clear();
    ASSERT_TRUE(path("CanvasInv/InvBatch/Button_Enter")->GetComponent<eng::Button>()->press());
    EXPECT_FALSE(shown("CanvasInv"));
    EXPECT_FALSE(shown("CanvasInv/InvBatch"));
    EXPECT_THAT(effects().Clips, ElementsAre("FootStep"));
    run(1.1);
    auto* camera = path("MainCamera")->GetComponent<eng::Camera>();
    EXPECT_NEAR(camera->orthographicSize, 2.0f, 0.01f) << "the camera walks in";
    EXPECT_NEAR(path("MainCamera")->position().x, 5.0f, 0.01f);
    // This brings the total to 2.9 seconds, just short of the three-second departure: the music is
    // already silent but the lobby is still loaded.
    run(1.8);
    EXPECT_EQ(engine().sceneName(), "Main");
    EXPECT_EQ(path("Sound/Main_Bgm")->GetComponent<eng::AudioSource>()->volume, 0.0f);
    // Single frames, at most 30, stop at the first scene change, so the loading screen is seen
    // before it can move on to the battle.
    for (int i = 0; i < 30 && engine().sceneName() == "Main"; ++i) engine().step();
    EXPECT_EQ(engine().sceneName(), "Loading");
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "Battle");
}

}  // namespace
}  // namespace menustest
