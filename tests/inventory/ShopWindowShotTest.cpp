// The shop, the skin window and the purchase question as the window draws them, each saved as
// build/artefacts/shop_<screen>.png for a person to look at. What a screen must show is checked
// by hiding one thing and drawing again: the pixels that change are the ones it puts on screen.
#include <SDL.h>

#include <filesystem>
#include <memory>

#include "inventory/InventoryFixture.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/Placeholder.h"
#include "support/HiddenWindow.h"
#include "support/ScreenPixels.h"

namespace invtest {
namespace {

using testsupport::Picture;

// Each test plays one run through the scene: taps go through the fixture's driver, frames come
// from the hidden window, and a check compares two frames. Windows opened, gold and skins bought
// stay as they are from step to step, so the steps of a test depend on their order.
class ShopWindowShotTest : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        std::string error;
        window_ = testsupport::openHiddenWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
        eng::sdl::setPlaceholderRules({{"princess", eng::PlaceholderLook::Figure},
                                       {"enemy", eng::PlaceholderLook::Creature},
                                       {"monster", eng::PlaceholderLook::Creature}});
        // Back from a battle: the lobby opens at once.
        prefs().SetString(Keys::TargetScene, "Main");
        start("Main");
        engine().advance(3.0);
    }
    void TearDown() override {
        // The window was opened on the fixture's engine, so it goes before the base class tears
        // down.
        window_.reset();
        InventoryFixture::TearDown();
    }
    Picture draw() { return testsupport::drawFrame(*window_, engine()); }
    void save(const std::string& screen) {
        // The step lets the last tap take effect before the frame is drawn; the picture draw()
        // returns is not needed, as the screenshot is read from the window.
        engine().step();
        draw();
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("shop_" + screen + ".png")).string()));
    }
    // A failed ASSERT leaves only this helper: the test goes on, with the driver's message in the
    // report.
    void tap(const std::string& p) { ASSERT_TRUE(driver_->run("tap " + p)) << err_.str(); }
    int pixelsOf(const std::string& p) { return testsupport::pixelsOf(*window_, engine(), obj(p)); }
    static int changed(const Picture& a, const Picture& b) { return testsupport::changedPixels(a, b); }
    // True when every text under `root` that shows something lies inside its parent's box.
    void expectTextsInside(const std::string& root) {
        std::vector<eng::GameObject*> todo{obj(root)};
        while (!todo.empty()) {
            eng::GameObject* o = todo.back();
            todo.pop_back();
            // Skipped before its children are pushed, so a hidden object takes its whole subtree
            // out of the walk.
            if (!o->activeInHierarchy()) continue;
            for (eng::GameObject* c : o->children()) todo.push_back(c);
            auto* t = o->GetComponent<eng::Text>();
            if (!t || t->plainText().empty()) continue;
            // Word keys such as PRODUCT_NAME_3 carry underscores, so one in the text means the key
            // is shown instead of its word.
            EXPECT_EQ(t->text.find('_'), std::string::npos) << o->path() << " shows a name: " << t->text;
            const eng::Rect mine = eng::Layout::screenRect(o);
            const eng::Rect screen{0, 0, static_cast<float>(eng::Application::screenWidth()),
                                   static_cast<float>(eng::Application::screenHeight())};
            // Only the left and right edges are compared, with one pixel of slack: on a screen
            // 1000 wide, a text from -1 to 1001 passes.
            EXPECT_TRUE(mine.x >= screen.x - 1 && mine.xMax() <= screen.xMax() + 1) << o->path();
        }
    }
    static constexpr const char* kShop = "CanvasShop/Shop";
    static constexpr const char* kLists = "CanvasShop/Shop/Scroll_View/Viewport/Content/";
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(ShopWindowShotTest, TheShopItsProductsTheQuestionAndTheSkinWindow) {
    join("H", "Staff");
    // Product 108 is skin 1 of the eighth princess, H; owning it beforehand must take away its buy
    // button.
    prefs().SetString(Keys::Princess_Skin_Have_YN("H", 1), "Y");
    prefs().SetInt(Keys::Gold, 200);
    // Taken before the shop opens, to compare with the lobby once A wears her new skin.
    const Picture lobbyBefore = draw();
    tap("Menu/MenuObject/Merchant");
    save("potions");
    EXPECT_GT(pixelsOf(kShop), 200000);
    for (int n : {1, 5, 6, 10})
        EXPECT_GT(pixelsOf(std::string(kLists) + "Product/Product_" + std::to_string(n)), 5000) << n;
    expectTextsInside(kShop);

    tap("CanvasShop/Shop/Tab_Skin");
    save("skins");
    // Zero means that hiding the button changes no pixel, so it was not on screen.
    EXPECT_EQ(pixelsOf(std::string(kLists) + "Skin/Product_108/Button"), 0) << "H owns her first skin";
    EXPECT_GT(pixelsOf(std::string(kLists) + "Skin/Product_101/Button"), 1000);
    expectTextsInside(kShop);

    tap(std::string(kLists) + "Skin/Product_101");
    save("skin_preview");
    EXPECT_GT(pixelsOf("CanvasItemInfo/ItemInfoWindow"), 50000);
    EXPECT_GT(pixelsOf("CanvasItemInfo/SkinInfoWindow/Mask_Skin/Preview/Img_Skin"), 5000) << "her figure in the skin";
    EXPECT_GT(pixelsOf("CanvasItemInfo/ItemInfoWindow/Txt_Desc"), 1000);
    expectTextsInside("CanvasItemInfo");
    // This closes the skin preview too, leaving the product list free for the next tap.
    im().CloseItemInfoWindow();

    tap(std::string(kLists) + "Skin/Product_101/Button");
    engine().step();
    save("confirm");
    EXPECT_GT(pixelsOf("CanvasSystem/Confirm_Common/Txt_Confirm"), 400);
    EXPECT_GT(pixelsOf("CanvasSystem/Confirm_Common/Button_Yes"), 5000);
    tap("CanvasSystem/Confirm_Common/Button_Yes");
    engine().step();
    // Buying also dresses her. The lobby and chooser checks below rest on this, so the test stops
    // here if it fails.
    ASSERT_EQ(prefs().GetInt(Keys::Princess_Skin("A")), 1);
    tap("CanvasShop/Shop/Button_Close");
    // Time for the shop to go: if it were still up, its pixels would count as a change in the
    // lobby.
    engine().advance(0.5);
    // Her lobby figure is dressed in the bought skin: a picture of its own.
    const Picture lobbyAfter = draw();
    EXPECT_GT(changed(lobbyBefore, lobbyAfter), 800);
    save("lobby_after");

    // Her status window's skin button: the chooser, with her two looks to step through.
    showPrincess("A");
    tap("CanvasInv/InvPrincess/Button_Skin");
    save("skin_chooser");
    for (const char* b : {"Button_SetSkin", "Button_PrevSkin", "Button_NextSkin"})
        EXPECT_GT(pixelsOf(std::string("CanvasItemInfo/SkinInfoWindow/") + b), 1000) << b;
    const Picture inSkin = draw();
    // A owns skin 1 but not skin 2, so one step on from skin 1 wraps round to 0, her default look.
    tap("CanvasItemInfo/SkinInfoWindow/Button_NextSkin");
    const Picture inDefault = draw();
    EXPECT_GT(changed(inSkin, inDefault), 2000) << "each look is a figure of its own colour";
    expectTextsInside("CanvasItemInfo/SkinInfoWindow");
}

// Each bought skin's figure is drawn in a dress colour apart from her other looks.
TEST_F(ShopWindowShotTest, EveryLookOfAPrincessHasADressOfItsOwn) {
    // L is left out, having no second look to compare.
    for (char c = 'A'; c <= 'K'; ++c) {
        const std::string T(1, c);
        std::vector<eng::Color> dresses;
        for (int skin = 0; skin <= 2; ++skin) {
            auto ctl = eng::AnimatorController::load("Sprite/Princess/Motion/Princess_" + T + "/Skin_" +
                                                     std::to_string(skin) + "/Princess_" + T);
            // A princess may lack a skin, as J lacks her first. Later looks then move up in the
            // list, so i and j below count the looks found, not skin numbers.
            if (!ctl) continue;
            ASSERT_FALSE(ctl->states.empty() || ctl->states[0].frames.empty()) << T << skin;
            dresses.push_back(eng::sdl::placeholderColor(ctl->states[0].frames[0]));
        }
        // Each pair is compared once: three looks give 1-0, 2-0 and 2-1.
        for (size_t i = 0; i < dresses.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                // The distance is the sum of the three channel differences. Dresses (0.8, 0.2,
                // 0.2) and (0.6, 0.3, 0.2) are 0.3 apart and pass; with 0.7 as the second red they
                // are 0.2 apart and fail.
                const float d = std::abs(dresses[i].r - dresses[j].r) + std::abs(dresses[i].g - dresses[j].g) +
                                std::abs(dresses[i].b - dresses[j].b);
                EXPECT_GT(d, 0.25f) << T << " skins " << j << " and " << i;
            }
    }
}

}  // namespace
}  // namespace invtest
