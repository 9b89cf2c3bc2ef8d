// The safe area in the game's scenes: when the screen reports a notch, the title's corner buttons
// and the battle pad move inside what is left at the next frame, each sub-canvas keeps its place
// in the drawing order, the full-screen fade still covers the whole screen, and everything
// returns when the notch goes.
#include <gtest/gtest.h>

#include "MenusFixture.h"
#include "platform/Application.h"
#include "platform/Ui.h"

namespace menustest {
namespace {

class SafeAreaSceneTest : public MenusFixture {
protected:
    void TearDown() override {
        eng::Application::setSafeArea(eng::Rect{0, 0, 1920, 1080});
        MenusFixture::TearDown();
    }
    eng::Rect rect(const std::string& p) {
        eng::GameObject* o = path(p);
        return o ? eng::Layout::screenRect(o) : eng::Rect{};
    }
    int order(const std::string& p) { return path(p)->GetComponent<eng::Canvas>()->sortingOrder; }
    // A notch of 120 pixels on the right of a 1920x1080 screen, then none.
    static constexpr eng::Rect kNotched{0, 0, 1800, 1080};
    static constexpr eng::Rect kWhole{0, 0, 1920, 1080};
};

TEST_F(SafeAreaSceneTest, TheTitlesCornerButtonsAndTheBattlePadKeepInsideTheSafeArea) {
    loadMain();
    for (const char* b : {"CanvasMain/MenuObject/Button_Option", "CanvasMain/MenuObject/Button_LearderBoard"})
        path(b)->SetActive(true);
    const eng::Rect option = rect("CanvasMain/MenuObject/Button_Option");
    const eng::Rect lang = rect("CanvasMain/Global/Button_Lang");
    const eng::Rect board = rect("CanvasMain/MenuObject/Button_LearderBoard");
    EXPECT_GT(option.xMax(), 1800) << "under the notch to be";

    eng::Application::setSafeArea(kNotched);
    run(0.02);
    EXPECT_FLOAT_EQ(rect("CanvasMain/MenuObject/Button_Option").x, option.x - 120);
    EXPECT_LE(rect("CanvasMain/MenuObject/Button_Option").xMax(), 1800);
    EXPECT_FLOAT_EQ(rect("CanvasMain/Global/Button_Lang").x, lang.x - 120);
    EXPECT_FLOAT_EQ(rect("CanvasMain/MenuObject/Button_LearderBoard").x, board.x) << "the left side had no notch";
    EXPECT_FLOAT_EQ(rect("CanvasMain/Black").width, 1920) << "the fade covers the notch too";
    EXPECT_EQ(order("CanvasMain/MenuObject"), 1);
    EXPECT_EQ(order("CanvasMain/Global"), 2);
    EXPECT_EQ(order("CanvasMain/Black"), 50);

    eng::Application::setSafeArea(kWhole);
    run(0.02);
    EXPECT_FLOAT_EQ(rect("CanvasMain/MenuObject/Button_Option").x, option.x);

    // The battle pad: its options button in the top right corner, the support panel at the left.
    firstRun();
    choose("A");
    team({"A", "B", "C", "D"});
    eng::Application::setSafeArea(kNotched);
    loadBattle();
    at(1.0);
    const eng::Rect padOption = rect("CanvasPad/Button_Option");
    EXPECT_FLOAT_EQ(padOption.xMax(), 1800 - 24) << "fitted from the first frame";
    EXPECT_FLOAT_EQ(rect("CanvasPad/Support").x, 20);
    EXPECT_EQ(order("CanvasPad"), 10);
    eng::Application::setSafeArea(kWhole);
    at(since() + 0.02);
    EXPECT_FLOAT_EQ(rect("CanvasPad/Button_Option").xMax(), 1920 - 24);
}

}  // namespace
}  // namespace menustest
