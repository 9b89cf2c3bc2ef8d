// The leaderboard and achievement windows as the window draws them, opened from the title's
// buttons once signed in; saved as artefacts/services_<window>.png for a person to look at.
// Each window must cover the title under it, and its rows must show.
#include <SDL.h>

#include <filesystem>
#include <sstream>

#include "menus/MenusFixture.h"
#include "platform/HeadlessDriver.h"
#include "platform/sdl/GameWindow.h"
#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "support/HiddenWindow.h"
#include "support/ScreenPixels.h"

namespace servicestest {
namespace {

// Puts known scores and achievements into the local game service, opens its two windows through
// the title's buttons and measures the drawn result in pixels. SetUp opens a hidden window on the
// fixture's engine; tap drives the engine, save draws a frame and stores it, and pixelsOf measures
// one object in that same window. The service must be signed in and the title faded in before the
// first tap.
class ServiceWindowShotTest : public menustest::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        std::string error;
        window_ = testsupport::openHiddenWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
    }
    void TearDown() override {
        // Released before the base teardown, the reverse of the order in SetUp.
        window_.reset();
        MenusFixture::TearDown();
    }
    void tap(const std::string& p) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        EXPECT_TRUE(driver.run("tap " + p)) << err.str();
    }
    void save(const std::string& name) {
        // Drawn afresh, so the picture shows the state after the last tap and not an earlier
        // frame.
        testsupport::drawFrame(*window_, engine());
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("services_" + name + ".png")).string()));
    }
    // Pixels that visibly change when the object is hidden.
    int pixelsOf(const std::string& p) { return testsupport::pixelsOf(*window_, engine(), path(p)); }
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(ServiceWindowShotTest, TheLeaderboardAndAchievementWindowsShowTheirRows) {
    loadMain();
    // The cast is to a reference, so a current service of another type throws here instead of
    // leaving a null to use.
    auto& local = dynamic_cast<services::LocalGameService&>(services::current(engine()));
    local.signIn(nullptr);
    engine().step();
    local.reportScore(57, "leaderboard_level_princess_C", nullptr);
    local.reportScore(38, "leaderboard_unlimited_best_wave", nullptr);
    local.reportProgress("achievement_b_get", 100, nullptr);
    local.reportProgress("achievement_a_level_5", 100, nullptr);
    run(1.5);  // the title has faded in

    tap("CanvasMain/MenuObject/Button_LearderBoard");
    run(0.1);
    const std::string boards = "CanvasServices/Service_Windows/LeaderBoardWindow";
    ASSERT_TRUE(shown(boards));
    save("leaderboard");
    // The limits are lower bounds, not exact counts, so small drawing differences do not matter.
    EXPECT_GT(pixelsOf(boards + "/Window/Txt_Title"), 200);
    EXPECT_GT(pixelsOf(boards + "/Window/Row_1/Txt_Name"), 100);
    EXPECT_GT(pixelsOf(boards + "/Window/Row_13/Txt_Name"), 100);
    EXPECT_GT(pixelsOf(boards + "/Window/Row_3/Txt_Score"), 20);
    // Zero means that hiding the title's text changes no pixel on screen.
    EXPECT_EQ(pixelsOf("CanvasMain/Title/Txt_Title"), 0) << "the window covers the title";
    // This window covers the title, so it is closed before the next title button is tapped.
    tap(boards + "/Window/Button_Close");

    tap("CanvasMain/MenuObject/Button_Achievement");
    run(0.1);
    const std::string list = "CanvasServices/Service_Windows/AchievementWindow";
    ASSERT_TRUE(shown(list));
    save("achievements");
    EXPECT_GT(pixelsOf(list + "/Window/Txt_Count"), 100);
    EXPECT_GT(pixelsOf(list + "/Window/Row_1/Txt_State"), 20);
    EXPECT_GT(pixelsOf(list + "/Window/Row_10/Txt_Name"), 100);
    EXPECT_GT(pixelsOf(list + "/Window/Button_Next"), 100);
}

}  // namespace
}  // namespace servicestest
