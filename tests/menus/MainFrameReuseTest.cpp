// The window's frames of "Main" drawn with the kept layer against the same frames drawn item by
// item and plainly (testsupport::FrameCheck), from a fresh store: the title, the start tap and
// the way into the lobby, the lobby's talk and the lobby, the dungeon map and the formation
// window opening and the formation closing again.
#include <SDL.h>

#include <memory>
#include <sstream>
#include <string>

#include "MenusFixture.h"
#include "platform/HeadlessDriver.h"
#include "platform/sdl/GameWindow.h"
#include "support/HiddenWindow.h"
#include "support/ReferenceFrame.h"

namespace menustest {
namespace {

class MainFrameReuseTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        std::string error;
        window_ = testsupport::openGameWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
        check_ = std::make_unique<testsupport::FrameCheck>(*window_);
    }
    void TearDown() override {
        check_.reset();
        window_.reset();
        MenusFixture::TearDown();
    }
    // `seconds` of frames, each drawn, every third compared.
    void play(double seconds, const std::string& where) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine().step(eng::Engine::kFixedFrame);
            check_->draw(engine(), i % 3 == 0, where + ", frame " + std::to_string(i));
        }
    }
    void tap(const std::string& p) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        EXPECT_TRUE(driver.run("tap " + p)) << err.str();
    }

    std::unique_ptr<eng::sdl::GameWindow> window_;
    std::unique_ptr<testsupport::FrameCheck> check_;
};

TEST_F(MainFrameReuseTest, TitleLobbyAndItsWindowsLookTheSameAsDrawnItemByItemAndPlainly) {
    loadMain();
    play(1.5, "the title");
    const int titleKept = check_->keptFrames;
    EXPECT_GT(titleKept, 10) << "the still title comes from the kept layer";
    tap("CanvasMain/Title/Button_Start");
    // Plain drawing stretches the zooming backdrop through a scratch picture of its whole size,
    // up to two seconds a frame: the way into the lobby is checked item by item only.
    check_->withPlain = false;
    play(6.6, "into the lobby");
    check_->withPlain = true;
    chat().Skip();
    play(1.5, "the lobby");
    EXPECT_GT(check_->keptFrames, titleKept);
    tap("Menu/MenuObject/DungeonDoor");
    play(1.6, "the map");
    ASSERT_TRUE(shown("CanvasSelect/SelectMap"));
    tap("CanvasSelect/SelectMap/Map_A");
    play(0.5, "dungeon A");
    tap("CanvasSelect/SelectMap/MapInfo/Button_Select");
    play(0.5, "the formation");
    ASSERT_TRUE(shown("CanvasInv/InvBatch"));
    tap("CanvasInv/InvBatch/BatchClose");
    play(0.5, "the formation closed");
    EXPECT_FALSE(shown("CanvasInv/InvBatch"));
    EXPECT_GT(check_->compared, 200);
}

}  // namespace
}  // namespace menustest
