// A text typed out in a hidden window (software drawing): the whole text is set once and
// uncovered as the typing goes, each frame showing only pixels the whole text has there, more of
// them every frame, and at the end the same picture as the text set at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/TweenShortcuts.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "support/EngineStateGuard.h"
#include "support/HiddenWindow.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

uint32_t pixel(SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFFu;
}

class TypedTextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace(std::filesystem::temp_directory_path());
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        std::string error;
        window_ = testsupport::openHiddenWindow(*engine_, error);
        ASSERT_TRUE(window_) << error;
        eng::GameObject* cam = engine_->CreateObject("MainCamera");
        cam->setPosition({0, 0, -10});
        cam->AddComponent<eng::Camera>()->backgroundColor = {0.1f, 0.1f, 0.15f, 1};
        eng::GameObject* canvas = engine_->CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        eng::GameObject* box = engine_->CreateObject("Txt_Chat", canvas);
        box->AddComponent<eng::RectTransform>()->sizeDelta = {1500, 400, 0};
        text_ = box->AddComponent<eng::Text>();
        text_->fontSize = 40;
        text_->alignment = "TopLeft";
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        state_.reset();
    }
    Surface frame() {
        engine_->step();
        window_->drawFrame(*engine_);
        return Surface(window_->readFrame());
    }
    // Pixels of `s` that differ from the empty screen, and whether each of them is the whole
    // text's pixel there.
    struct Count {
        int drawn = 0, foreign = 0;
    };
    Count compare(SDL_Surface* s, SDL_Surface* empty, SDL_Surface* whole) {
        Count c;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint32_t p = pixel(s, x, y);
                if (p == pixel(empty, x, y)) continue;
                ++c.drawn;
                if (p != pixel(whole, x, y)) ++c.foreign;
            }
        return c;
    }

    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::sdl::GameWindow> window_;
    eng::Text* text_ = nullptr;
};

TEST_F(TypedTextDrawTest, ALongLineIsSetOnceAndUncoveredAsItTypes) {
    std::string line;
    for (int i = 0; i < 12; ++i) line += "The princesses walk on <color=#FFD700>together</color>, singing. ";
    line += "\n\xEA\xB3\xB5\xEA\xB2\xA9 done";  // a line break and Korean
    Surface empty = frame();
    text_->text = line;
    Surface whole = frame();
    text_->text.clear();
    frame();

    const uint64_t made = window_->scene().texts().made();
    eng::Tweens::typeText(text_, line, 1.0);
    int last = 0, frames = 0, half = 0;
    const int total = compare(whole.get(), empty.get(), whole.get()).drawn;
    ASSERT_GT(total, 2000);
    while (text_->text != line && frames < 90) {
        Surface s = frame();
        ++frames;
        const Count c = compare(s.get(), empty.get(), whole.get());
        ASSERT_EQ(c.foreign, 0) << "frame " << frames << ": only the whole text's own pixels show";
        ASSERT_GE(c.drawn, last) << "frame " << frames;
        last = c.drawn;
        if (frames == 30) half = c.drawn;
    }
    EXPECT_GT(half, total / 4);
    EXPECT_LT(half, total * 3 / 4);
    Surface end = frame();
    EXPECT_EQ(compare(end.get(), empty.get(), whole.get()).drawn, total);
    EXPECT_EQ(compare(end.get(), empty.get(), whole.get()).foreign, 0);
    // One text rendered for the whole typing (the line itself), not one a character.
    EXPECT_LE(window_->scene().texts().made() - made, 1u);

    // A text set otherwise in the middle of a typing (the typing stopped) is drawn as it stands.
    eng::Tweens::typeText(text_, line, 1.0);
    for (int f = 0; f < 20; ++f) frame();
    eng::Tweens::killAll();
    text_->text = "Skipped";
    Surface skipped = frame();
    text_->typing = eng::Text::Typing{};
    Surface plain = frame();
    EXPECT_EQ(compare(skipped.get(), empty.get(), plain.get()).foreign, 0);
    EXPECT_GT(compare(skipped.get(), empty.get(), plain.get()).drawn, 50);
}

}  // namespace
