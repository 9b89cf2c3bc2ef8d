// The leaderboard and achievement windows as the window draws them, opened from the title's
// buttons once signed in; saved as artefacts/services_<window>.png for a person to look at.
// Each window must cover the title under it, and its rows must show.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "menus/MenusFixture.h"
#include "platform/HeadlessDriver.h"
#include "platform/sdl/GameWindow.h"
#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "support/HiddenWindow.h"

namespace servicestest {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

class ServiceWindowShotTest : public menustest::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        std::string error;
        window_ = testsupport::openHiddenWindow(engine(), error);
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
    Picture draw() {
        window_->pollEvents(engine());
        window_->drawFrame(engine());
        return Picture(window_->readFrame());
    }
    void save(const std::string& name) {
        draw();
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("services_" + name + ".png")).string()));
    }
    // Two colours a player tells apart (what shows faintly through a nearly opaque panel does not count).
    static bool apart(uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 24) return true;
        return false;
    }
    // Pixels that visibly change when the object is hidden.
    int pixelsOf(const std::string& p) {
        eng::GameObject* o = path(p);
        if (!o || !o->activeInHierarchy()) return 0;
        const Picture with = draw();
        o->SetActive(false);
        const Picture without = draw();
        o->SetActive(true);
        int n = 0;
        const auto* a = static_cast<const uint32_t*>(with->pixels);
        const auto* b = static_cast<const uint32_t*>(without->pixels);
        for (int i = 0; i < with->h * (with->pitch / 4); ++i)
            if (apart(a[i] & 0xFFFFFF, b[i] & 0xFFFFFF)) ++n;
        return n;
    }
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(ServiceWindowShotTest, TheLeaderboardAndAchievementWindowsShowTheirRows) {
    loadMain();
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
    EXPECT_GT(pixelsOf(boards + "/Window/Txt_Title"), 200);
    EXPECT_GT(pixelsOf(boards + "/Window/Row_1/Txt_Name"), 100);
    EXPECT_GT(pixelsOf(boards + "/Window/Row_13/Txt_Name"), 100);
    EXPECT_GT(pixelsOf(boards + "/Window/Row_3/Txt_Score"), 20);
    EXPECT_EQ(pixelsOf("CanvasMain/Title/Txt_Title"), 0) << "the window covers the title";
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
