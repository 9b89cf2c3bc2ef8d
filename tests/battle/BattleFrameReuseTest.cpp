// The window's software frame of a real battle, drawn with its savings, against the same frames
// drawn plainly (every item every frame, by a second scene renderer): the battle's talk open and
// closed, the automatic player fighting with the camera zooming and shaking and the damage
// numbers coming and going.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
#include "platform/Camera.h"
#include "support/HiddenWindow.h"
#include "support/PlainFrame.h"
#include "support/ScreenPixels.h"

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
        plain_ = std::make_unique<testsupport::PlainFrame>(*window_);
    }
    void TearDown() override {
        plain_.reset();
        window_.reset();
        BattleFixture::TearDown();
    }
    // One game frame, drawn both ways; compared when `compare`. A picture larger than a
    // ready-scaled copy is made for at once (the backdrop while the camera zooms, a fade over
    // the screen in its first frame) is stretched straight onto the frame, cut to what shows:
    // its edges may land a pixel apart from the copy's and its shades a step apart, so such a
    // frame may differ a little; every other frame is the same to the pixel.
    void frame(bool compare) {
        engine().step(eng::Engine::kFixedFrame);
        ++frames_;
        window_->pollEvents(engine());
        window_->drawFrame(engine());
        const Picture plain = plain_->draw(engine(), compare);
        if (!compare) return;
        const Picture reused(window_->readFrame());
        ASSERT_TRUE(plain && reused);
        const testsupport::FrameDiff d = testsupport::frameDiff(plain.get(), reused.get());
        ++compared_;
        if (window_->scene().stats().stretched > 0) {
            ++stretchedFrames_;
            mostApart_ = std::max(mostApart_, testsupport::changedPixels(plain, reused));
        } else {
            EXPECT_EQ(d.pixels, 0) << "frame " << frames_ << " (largest channel step " << d.most << ")";
        }
    }

    std::unique_ptr<eng::sdl::GameWindow> window_;
    std::unique_ptr<testsupport::PlainFrame> plain_;
    int frames_ = 0, compared_ = 0, stretchedFrames_ = 0, mostApart_ = 0;
};

TEST_F(BattleFrameReuseTest, AFoughtBattleLooksTheSameAsDrawnPlainly) {
    firstRun();
    choose("A");
    ASSERT_TRUE(engine().LoadSceneNow("Battle"));
    for (int i = 0; i < 90; ++i) frame(i % 3 == 0);
    ASSERT_TRUE(shown("CanvasChat/ChatWindow")) << "the day's battle talk";
    skipStory();
    AutoPlayer player;
    eng::Camera* cam = eng::Camera::main();
    ASSERT_TRUE(cam);
    const float size0 = cam->orthographicSize;
    bool zoomed = false, numbers = false;
    for (int i = 0; i < 900; ++i) {
        player.step();
        frame(i % 3 == 0);
        zoomed = zoomed || cam->orthographicSize != size0;
        numbers = numbers || numbersShown();
    }
    EXPECT_TRUE(zoomed) << "the camera zoomed in the fight";
    EXPECT_TRUE(numbers) << "damage numbers showed";
    EXPECT_GT(player.orders, 0);
    EXPECT_EQ(compared_, 330);
    EXPECT_GT(stretchedFrames_, 0) << "the zoom stretched the backdrop";
    // Where it differs, no more than 2 % of the frame differs so that a player could tell.
    EXPECT_LT(mostApart_, 1280 * 720 / 50) << stretchedFrames_ << " frames compared with a picture stretched";
}

}  // namespace
}  // namespace battletest
