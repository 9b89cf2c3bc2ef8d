// The chat box as the window draws it, mid-line over a battle: the speaker's portrait and name
// plate, and the text left-aligned and wrapped inside its box.
#include <cstdlib>
#include <memory>

#include "StoryTestFixture.h"
#include "platform/Ui.h"
#include "platform/sdl/GameWindow.h"

namespace storytest {
namespace {

// Plays one long line over a battle, reads the drawn frame back as an SDL surface and checks its
// pixels against the layout's rectangles. inkIn collects the bright pixels of a rectangle and
// bands turns the rows it found into a number of text lines. Layout counts y upwards and the
// surface counts rows downwards, so each lookup flips y. SurfaceFree lets a unique_ptr own the
// frame.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

class ChatWindowShotTest : public StoryFixture {
protected:
    void SetUp() override {
        // SDL reads these variables when it starts its video and audio, so they are set before
        // anything is opened. They let the test run without a display or a sound card.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        StoryFixture::SetUp();
        eng::sdl::WindowConfig config;
        config.hidden = true;
        config.sound = false;
        config.vsync = false;
        std::string error;
        window_ = eng::sdl::GameWindow::open(config, error);
        ASSERT_TRUE(window_) << error;
        // The rectangles are used as pixel positions in the frame, so the engine needs the
        // window's size.
        window_->applyScreenSize(engine());
    }
    void TearDown() override {
        window_.reset();
        StoryFixture::TearDown();
    }
    // Bright (text-white) pixels of a screen rectangle (y up), as columns and rows hit.
    struct Ink {
        // The starting limits lie outside the screen, so the first bright pixel sets both. Without
        // ink they stay at 1 << 30 and -1.
        int count = 0, minX = 1 << 30, maxX = -1;
        std::vector<int> rows;  // screen rows (from the bottom) with ink
    };
    Ink inkIn(SDL_Surface* s, const eng::Rect& r) {
        // Converting gives 32 bits per pixel in a known channel order, which the shifts below rely
        // on. The copy is freed before returning; the caller keeps s.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        Ink ink;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
            bool row = false;
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                // In a frame 720 high, y 0 is surface row 719.
                const int py = c->h - 1 - y;
                if (x < 0 || x >= c->w || py < 0 || py >= c->h) continue;
                // The pitch is in bytes and may include padding, so pitch / 4, not the width, is
                // the step between rows.
                const uint32_t v = static_cast<const uint32_t*>(c->pixels)[py * (c->pitch / 4) + x];
                const int R = (v >> 16) & 255, G = (v >> 8) & 255, B = v & 255;
                if (R > 200 && G > 200 && B > 200) {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    row = true;
                }
            }
            // Rows are added in rising order, which bands needs and which makes the last entry the
            // topmost row.
            if (row) ink.rows.push_back(y);
        }
        SDL_FreeSurface(c);
        return ink;
    }
    // Separate bands of inked rows: the lines of a text.
    static int bands(const std::vector<int>& rows) {
        // Gaps of one blank row stay inside a band: rows 10, 11, 13 and 20 give two bands, as 13
        // is not above 11 + 2 but 20 is above 13 + 2.
        int n = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (i == 0 || rows[i] > rows[i - 1] + 2) ++n;
        return n;
    }
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(ChatWindowShotTest, PortraitNameAndLeftAlignedWrappedText) {
    openBattle();
    at(2.0);
    say(
        {"Character:Princess_A|Face:Happy|Color:White|Text:We made it through the gate, so keep your shields up "
         "and stay behind me while I look for the stairs down."});
    engine().advance(1.5);  // typed out, the line still showing
    window_->pollEvents(engine());
    window_->drawFrame(engine());
    std::unique_ptr<SDL_Surface, SurfaceFree> shot(window_->readFrame());
    ASSERT_TRUE(shot);

    const eng::Rect box = eng::Layout::screenRect(path("CanvasChat/ChatWindow/Txt_Chat"));
    const eng::Rect face = eng::Layout::screenRect(path("CanvasChat/ChatWindow/Portrait/Princess_A/Face"));
    const eng::Rect plate = eng::Layout::screenRect(path("CanvasChat/ChatWindow/Portrait/Princess_A/Txt_Name"));
    ASSERT_GT(box.width, 0.0f);

    const Ink text = inkIn(shot.get(), box);
    EXPECT_GT(text.count, 500);
    EXPECT_LT(text.minX - box.x, box.width * 0.06f) << "the text starts at the box's left edge";
    EXPECT_LE(text.maxX, static_cast<int>(box.xMax())) << "and stays inside it";
    EXPECT_GE(bands(text.rows), 2) << "a long line wraps";
    // The last row is the highest one with ink, so this asks for ink in the top 40% of the box.
    EXPECT_GT(text.rows.back(), box.y + box.height * 0.6f) << "lines start from the top of the box";

    EXPECT_GT(inkIn(shot.get(), plate).count, 30) << "the name plate shows the speaker's name";
    // The portrait's placeholder figure covers part of its frame with colour.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    const uint32_t* px = static_cast<const uint32_t*>(c->pixels);
    const int cx = static_cast<int>(face.center().x), cy = c->h - 1 - static_cast<int>(face.center().y);
    const uint32_t mid = px[cy * (c->pitch / 4) + cx];
    // The pixel to compare with lies 10 columns right of the text box, at its middle height.
    const uint32_t bg =
        px[(c->h - 1 - static_cast<int>(box.center().y)) * (c->pitch / 4) + static_cast<int>(box.xMax()) + 10];
    // The mask drops alpha, so just the colours are compared.
    EXPECT_NE(mid & 0xFFFFFF, bg & 0xFFFFFF) << "the portrait is drawn";
    SDL_FreeSurface(c);
    EXPECT_EQ(textAt("CanvasChat/ChatWindow/Portrait/Princess_A/Txt_Name"), "Aria");
}

}  // namespace
}  // namespace storytest
