// The window's software frame of a real battle, drawn with its savings, against the same frames
// drawn item by item and plainly (testsupport::FrameCheck): the battle's talk open and closed,
// the automatic player fighting with the camera zooming and shaking and the damage numbers
// coming and going, a princess's action menu opening and closing.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
#include "platform/Camera.h"
#include "support/HiddenWindow.h"
#include "support/ReferenceFrame.h"

namespace battletest {
namespace {

using testsupport::Picture;

class BattleFrameReuseTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        std::string error;
        window_ = testsupport::openGameWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
        check_ = std::make_unique<testsupport::FrameCheck>(*window_);
    }
    void TearDown() override {
        check_.reset();
        window_.reset();
        BattleFixture::TearDown();
    }
    void frame(bool compare) {
        engine().step(eng::Engine::kFixedFrame);
        ++frames_;
        check_->draw(engine(), compare, "frame " + std::to_string(frames_));
    }

    std::unique_ptr<eng::sdl::GameWindow> window_;
    std::unique_ptr<testsupport::FrameCheck> check_;
    int frames_ = 0;
};

TEST_F(BattleFrameReuseTest, AFoughtBattleLooksTheSameAsDrawnItemByItemAndPlainly) {
    firstRun();
    choose("A");
    ASSERT_TRUE(engine().LoadSceneNow("Battle"));
    for (int i = 0; i < 60; ++i) frame(i % 3 == 0);
    ASSERT_TRUE(shown("CanvasChat/ChatWindow")) << "the day's battle talk";
    skipStory();
    AutoPlayer player;
    eng::Camera* cam = eng::Camera::main();
    ASSERT_TRUE(cam);
    const float size0 = cam->orthographicSize;
    bool zoomed = false, numbers = false, menu = false;
    for (int i = 0; i < 720; ++i) {
        // Now and then the first princess's action menu opens and closes again, as a tap does.
        if (i % 240 == 100 || i % 240 == 160)
            for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
                if (auto* pc = p->GetComponent<Princess_Cntr>(); pc && pc->Princess_Position == "Front") {
                    if (i % 240 == 100) pc->OpenPrincessActionMenu();
                    else tcm().ClosePrincessActionMenu(pc->Princess_No);
                    menu = menu || i % 240 == 100;
                }
        player.step();
        frame(i % 3 == 0);
        zoomed = zoomed || cam->orthographicSize != size0;
        numbers = numbers || numbersShown();
    }
    EXPECT_TRUE(zoomed) << "the camera zoomed in the fight";
    EXPECT_TRUE(numbers) << "damage numbers showed";
    EXPECT_TRUE(menu) << "an action menu opened";
    EXPECT_GT(player.orders, 0);
    EXPECT_EQ(check_->compared, 260);
    EXPECT_GT(check_->keptFrames, 100) << "frames that came partly from the kept layer";
    EXPECT_GT(check_->stretchedFrames, 0) << "the zoom stretched the backdrop";
}

}  // namespace
}  // namespace battletest
