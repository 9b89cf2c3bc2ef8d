// The screens of "Main" as the window draws them, reached by taps from a fresh store: the title,
// the lobby, the dungeon map of both chapters and the team formation. Each picture is saved in
// the build folder as artefacts/main_<screen>.png for a person to look at. What a screen must
// show is checked by hiding one thing and drawing again: the pixels that change are the ones
// that thing puts on the screen (none when something else covers it).
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "MenusFixture.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "platform/Camera.h"
#include "platform/HeadlessDriver.h"
#include "platform/Ui.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/Placeholder.h"
#include "support/HiddenWindow.h"
#include "support/MissingPictures.h"
#include "support/ScreenPixels.h"

namespace menustest {
namespace {

using testsupport::apart;
using testsupport::Picture;

class MainWindowShotTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        std::string error;
        window_ = testsupport::openGameWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
    }
    void TearDown() override {
        window_.reset();
        MenusFixture::TearDown();
    }
    void tap(const std::string& p) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        EXPECT_TRUE(driver.run("tap " + p)) << err.str();
    }
    Picture draw() { return testsupport::drawFrame(*window_, engine()); }
    void save(const std::string& screen) {
        draw();
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("main_" + screen + ".png")).string()));
        EXPECT_EQ(testsupport::missingPictures(), std::vector<std::string>{})
            << "pictures without a file on " << screen;
    }
    static uint32_t at(const SDL_Surface* s, int x, int y) { return testsupport::pixelAt(s, x, y); }
    // The pixels the object puts on the screen now.
    int pixelsOf(const std::string& p) { return pixelsOf(path(p)); }
    int pixelsOf(eng::GameObject* o) { return testsupport::pixelsOf(*window_, engine(), o); }
    // True when the object draws over all four corners of the screen.
    bool fillsTheCorners(const std::string& p) {
        eng::GameObject* o = path(p);
        const Picture with = draw();
        o->SetActive(false);
        const Picture without = draw();
        o->SetActive(true);
        const int w = with->w, h = with->h;
        for (auto [x, y] : {std::pair{1, 1}, std::pair{w - 2, 1}, std::pair{1, h - 2}, std::pair{w - 2, h - 2}})
            if (!apart(at(with.get(), x, y), at(without.get(), x, y))) return false;
        return true;
    }
    bool onScreen(const eng::Rect& r) {
        return r.width > 0 && r.x >= 0 && r.y >= 0 && r.xMax() <= eng::Application::screenWidth() &&
               r.yMax() <= eng::Application::screenHeight();
    }
    static bool overlap(const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
    // The dungeons of one map page: each drawn, inside the screen, clear of the others and of the
    // information panel.
    void expectDungeons(const std::vector<std::string>& letters) {
        const eng::Rect info = eng::Layout::screenRect(path("CanvasSelect/SelectMap/MapInfo"));
        std::vector<eng::Rect> rects;
        for (const std::string& X : letters) {
            const std::string map = "CanvasSelect/SelectMap/Map_" + X;
            ASSERT_TRUE(shown(map)) << X;
            EXPECT_GT(pixelsOf(map), 2000) << X;
            eng::Rect r = eng::Layout::screenRect(path(map));
            EXPECT_TRUE(onScreen(r)) << X;
            EXPECT_FALSE(overlap(r, info)) << X << " lies under the information panel";
            for (size_t i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(overlap(r, rects[i])) << X << " overlaps " << letters[i];
            rects.push_back(r);
        }
    }
    static constexpr const char* kBag = "Menu/MenuObject/CanvasLobby/Button_Bag";
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(MainWindowShotTest, TitleLobbyMapAndFormation) {
    eng::Log::clear();
    loadMain();
    run(1.0);  // the system panel has faded
    save("title");
    EXPECT_TRUE(fillsTheCorners("BG/Title")) << "the title's backdrop fills the view";
    EXPECT_GT(pixelsOf("CanvasMain/Title/Button_Start"), 20000);
    EXPECT_EQ(textAt("CanvasMain/Title/Button_Start"), "Touch to start");
    EXPECT_GT(pixelsOf("BG/Title/Gate"), 20000) << "the gate is a gate, not a tile";
    EXPECT_FALSE(shown(kBag)) << "no bag on the title";

    tap("CanvasMain/Title/Button_Start");
    run(6.6);
    chat().Skip();
    run(1.0);
    save("lobby");
    EXPECT_EQ(path("MainCamera")->GetComponent<eng::Camera>()->orthographicSize, 6.5f)
        << "the lobby camera, as after a battle";
    EXPECT_TRUE(fillsTheCorners("BG/Lobby"));
    for (const char* thing : {"Team/Princess_A", "Team/Princess_C", "Menu/MenuObject/DungeonDoor",
                              "Menu/MenuObject/Bag", "Menu/MenuObject/Merchant"})
        EXPECT_GT(pixelsOf(thing), 1500) << thing;
    EXPECT_GT(pixelsOf(kBag), 3000);
    EXPECT_EQ(textAt(kBag), "Bag");
    EXPECT_GT(pixelsOf("Menu/MenuObject/DungeonDoor/Canvas/Txt_Click"), 300) << "day 1's hint";

    tap("Menu/MenuObject/DungeonDoor");
    run(1.6);
    save("map");
    EXPECT_TRUE(fillsTheCorners("CanvasSelect/SelectMap/BG_Map"));
    expectDungeons({"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z", "UNLIMITED"});
    EXPECT_EQ(pixelsOf("Menu/MenuObject/DungeonDoor/Canvas/Txt_Click"), 0) << "the lobby's hints stay under the map";
    EXPECT_EQ(pixelsOf(kBag), 0);

    tap("CanvasSelect/SelectMap/Map_A");
    run(0.5);
    save("map_a");
    EXPECT_GT(pixelsOf("CanvasSelect/SelectMap/MapInfo/Button_Select"), 10000);
    EXPECT_NE(textAt("CanvasSelect/SelectMap/MapInfo/Button_Select/Text"), "");
    for (int n = 1; n <= 2; ++n)
        EXPECT_GT(pixelsOf("CanvasSelect/SelectMap/MapInfo/Reward/InvRewardItem_" + std::to_string(n)), 1000) << n;

    tap("CanvasSelect/SelectMap/MapInfo/Button_Select");
    run(0.5);
    save("formation");
    const std::string batch = "CanvasInv/InvBatch/";
    std::vector<std::string> slots;
    for (int n = 1; n <= 10; ++n) slots.push_back(batch + "InvBatchPrincess_Battle_" + std::to_string(n));
    for (int n = 1; n <= 15; ++n) slots.push_back(batch + "InvBatchPrincess_" + std::to_string(n));
    for (const std::string& slot : slots) {
        ASSERT_TRUE(shown(slot)) << slot;
        EXPECT_GT(pixelsOf(slot), 500) << slot;  // a token covers all but its edge
        EXPECT_TRUE(onScreen(eng::Layout::screenRect(path(slot)))) << slot;
    }
    // The first-run team: A in front and C as support, each token drawn over her slot.
    std::vector<eng::GameObject*> tokens;
    for (eng::GameObject* c : path("CanvasInv/InvBatch")->children())
        if (c->compareTag("Item")) tokens.push_back(c);
    ASSERT_EQ(tokens.size(), 2u);
    for (eng::GameObject* t : tokens) {
        EXPECT_GT(pixelsOf(t), 1500);
        const eng::Vec3 at = eng::Layout::screenRect(t).center();
        bool onASlot = false;
        for (const char* slot : {"InvBatchPrincess_Battle_1", "InvBatchPrincess_Battle_4"})
            onASlot |= eng::Layout::screenRect(path(batch + slot)).contains(at);
        EXPECT_TRUE(onASlot);
    }
    EXPECT_GT(pixelsOf(batch + "Button_Enter"), 10000);
    EXPECT_EQ(textAt(batch + "Button_Enter"), "Enter");
    EXPECT_EQ(pixelsOf("Team/Princess_A/Canvas/Txt_Click"), 0) << "the lobby's hints stay under the formation";

    // Once the second chapter is open the map turns to its ten dungeons.
    tap(batch + "BatchClose");
    prefs().SetInt(Keys::Chapter, 1);
    tap("Menu/MenuObject/DungeonDoor");
    run(0.2);
    tap("CanvasSelect/SelectMap/Button_Next_Chapter");
    run(0.5);
    save("map_chapter_2");
    expectDungeons({"J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"});
}

// The bag with the rewards of a won battle, and the doll: a princess's ten slots around her
// portrait, each empty slot showing its kind, the worn items and the bag's items as pictures.
TEST_F(MainWindowShotTest, BagAndDoll) {
    eng::Log::clear();
    loadMain();
    tap("CanvasMain/Title/Button_Start");
    run(6.6);
    chat().Skip();
    run(1.0);
    // Two items, a stone and a book in the bag, as a won floor leaves them.
    prefs().SetString(Keys::Inv(1), "Code:Set03_helmet|SetNo:3|Type1:Helmet|Type2:Equipment|Class:Normal|Value:14");
    prefs().SetString(Keys::Inv(2),
                      "Code:Set20_great_sword|SetNo:20|Type1:GreatSword|Type2:Equipment|Class:Rare|Value:60");
    prefs().SetString(Keys::Inv(3), "Code:Set40_ring|SetNo:40|Type1:Ring|Type2:Equipment|Class:Artifact|Value:90");
    script<Inventory_Manager_Cntr>("Inventory_Manager")->OpenInventory();
    run(0.5);
    save("bag");
    EXPECT_GT(pixelsOf("CanvasInv/InvCommon"), 20000);

    script<Inventory_Manager_Cntr>("Inventory_Manager")->OpenPrincessStatus("A");
    run(0.5);
    save("doll");
    for (const char* slot : {"InvPrincessHelmet_1", "InvPrincessRing_1", "InvPrincessShoes_1"})
        EXPECT_GT(pixelsOf(std::string("CanvasInv/InvPrincess/") + slot), 3000) << slot;
}

}  // namespace
}  // namespace menustest
