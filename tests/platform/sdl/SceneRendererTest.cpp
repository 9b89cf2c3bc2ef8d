// The scene renderer's kept layer in a hidden window (software drawing): every frame drawn with
// the layer equals the same frame drawn item by item (by a second renderer without the layer),
// pixel for pixel, while something changes under an unchanged item, the camera moves, zooms and
// blurs, colours, texts and the screen canvases' order change, the window is resized, and the
// label's text texture is thrown away and made anew every frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "support/EngineStateGuard.h"
#include "support/HiddenWindow.h"
#include "support/ReferenceFrame.h"

namespace fs = std::filesystem;

namespace {

using Drawing = eng::sdl::SceneRenderer::Drawing;
using testsupport::Picture;

class KeptLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("princess_keptlayer_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        state_.emplace(dir_);
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        std::string error;
        window_ = testsupport::openHiddenWindow(*engine_, error);
        ASSERT_TRUE(window_) << error;
        ASSERT_TRUE(window_->scene().software());
        // Kept whatever the start costs, so that every frame goes through the layer.
        Drawing kept;
        kept.keptLayerWorth = 0;
        window_->scene().setDrawing(kept);
        Drawing itemByItem;
        itemByItem.keptLayer = false;
        reference_ = std::make_unique<testsupport::ReferenceFrame>(*window_, itemByItem);
        build();
    }
    void TearDown() override {
        reference_.reset();
        window_.reset();
        engine_.reset();
        state_.reset();
        fs::remove_all(dir_);
    }

    eng::GameObject* sprite(const std::string& name, eng::Vec3 at, float scale, int order) {
        eng::GameObject* o = engine_->CreateObject(name);
        o->setPosition(at);
        o->setLocalScale({scale, scale, 1});
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        r->setSprite("Sprite/Test/" + name);
        r->sortingOrder = order;
        return o;
    }
    eng::GameObject* widget(eng::GameObject* canvas, const std::string& name, float x, float y, float w, float h) {
        eng::GameObject* o = engine_->CreateObject(name, canvas);
        o->AddComponent<eng::RectTransform>()->sizeDelta = {w, h, 0};
        o->setLocalPosition({x, y, 0});
        return o;
    }
    // A backdrop, a walker that moves under a cover, two screen canvases over them.
    void build() {
        eng::GameObject* cam = engine_->CreateObject("MainCamera");
        cam->setPosition({0, 0, -10});
        camera_ = cam->AddComponent<eng::Camera>();
        camera_->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
        sprite("Backdrop", {0, 0, 0}, 6, -10);
        walker_ = sprite("Walker", {-2, 0, 0}, 2, 0);
        cover_ = sprite("Cover", {0, 0, 0}, 3, 1);
        cover_->GetComponent<eng::SpriteRenderer>()->color = {1, 1, 1, 0.8f};
        hud_ = engine_->CreateObject("Hud");
        hud_->AddComponent<eng::Canvas>()->sortingOrder = 0;
        widget(hud_, "Panel", -300, -200, 500, 200)->AddComponent<eng::Image>()->color = {0.1f, 0.1f, 0.3f, 0.85f};
        label_ = widget(hud_, "Label", -300, -200, 400, 80)->AddComponent<eng::Text>();
        label_->text = "100";
        label_->fontSize = 40;
        top_ = engine_->CreateObject("Top");
        top_->AddComponent<eng::Canvas>()->sortingOrder = 1;
        auto* over = widget(top_, "Over", -200, -150, 400, 200)->AddComponent<eng::Image>();
        over->sprite = "Sprite/Test/Over";
        over->color = {1, 1, 1, 0.6f};
    }
    // One frame drawn both ways; false (with the failure) when they differ.
    bool same(const std::string& what) {
        engine_->step();
        window_->pollEvents(*engine_);
        window_->drawFrame(*engine_);
        const Picture reference = reference_->draw(*engine_);
        const Picture kept(window_->readFrame());
        if (!reference || !kept) {
            ADD_FAILURE() << what << ": a frame could not be read";
            return false;
        }
        const testsupport::FrameDiff d = testsupport::frameDiff(reference.get(), kept.get());
        EXPECT_EQ(d.pixels, 0) << what << " (largest channel step " << d.most << ")";
        return d.pixels == 0;
    }
    int kept() const { return window_->scene().stats().kept; }

    fs::path dir_;
    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::sdl::GameWindow> window_;
    std::unique_ptr<testsupport::ReferenceFrame> reference_;
    eng::Camera* camera_ = nullptr;
    eng::GameObject *walker_ = nullptr, *cover_ = nullptr, *hud_ = nullptr, *top_ = nullptr;
    eng::Text* label_ = nullptr;
};

// The steps of the test scene: the clear, three sprites, two canvases.
constexpr int kSteps = 6;

TEST_F(KeptLayerTest, AnItemChangingUnderAnUnchangedOneKeepsOnlyWhatLiesBelowIt) {
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(same("settling, frame " + std::to_string(f)));
    EXPECT_EQ(kept(), kSteps) << "a still frame is one copy of the layer";
    // The walker moves under the cover every frame: only the clear and the backdrop are kept,
    // the cover and the canvases above it are drawn anew over the walker.
    for (int f = 0; f < 12; ++f) {
        walker_->setPosition({-2.0f + 0.3f * f, 0.1f * f, 0});
        ASSERT_TRUE(same("walking, frame " + std::to_string(f)));
        if (f >= 1) {
            EXPECT_EQ(kept(), 2) << "frame " << f;
        }
    }
    // It stops: the layer grows back over everything.
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(same("stopped, frame " + std::to_string(f)));
    EXPECT_EQ(kept(), kSteps);
}

TEST_F(KeptLayerTest, EveryChangeShowsInTheFrameItHappens) {
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(same("settling"));
    ASSERT_EQ(kept(), kSteps);
    SDL_Window* sdlWindow = SDL_RenderGetWindow(window_->renderer());
    ASSERT_TRUE(sdlWindow);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the camera moves",
         [&] {
             camera_->gameObject()->setPosition({0.7f, -0.3f, -10});
         }},
        {"the camera zooms", [&] { camera_->orthographicSize *= 1.25f; }},
        {"the background colour",
         [&] {
             camera_->backgroundColor = {0.5f, 0.1f, 0.1f, 1};
         }},
        {"the world blurs", [&] { camera_->blur = true; }},
        {"the blur goes", [&] { camera_->blur = false; }},
        {"the cover's colour",
         [&] {
             cover_->GetComponent<eng::SpriteRenderer>()->color = {1, 0.5f, 0.5f, 1};
         }},
        {"the backdrop goes", [&] { engine_->FindPath("Backdrop")->SetActive(false); }},
        {"the backdrop comes back", [&] { engine_->FindPath("Backdrop")->SetActive(true); }},
        {"the label's text", [&] { label_->text = "99"; }},
        {"the screen canvases swap", [&] { hud_->GetComponent<eng::Canvas>()->sortingOrder = 2; }},
        {"a canvas goes", [&] { top_->SetActive(false); }},
        {"the canvas comes back", [&] { top_->SetActive(true); }},
        {"the window shrinks", [&] { SDL_SetWindowSize(sdlWindow, 960, 540); }},
        {"the window grows", [&] { SDL_SetWindowSize(sdlWindow, 1280, 720); }},
    };
    for (const Case& c : cases) {
        c.change();
        // The frame it happens in, the next (the layer starts over) and one more (it is kept).
        for (int f = 0; f < 3; ++f) ASSERT_TRUE(same(std::string(c.what) + ", frame " + std::to_string(f)));
        EXPECT_EQ(kept(), window_->scene().stats().steps) << c.what << ": kept again once it holds";
    }
    EXPECT_EQ(window_->gameWidth(), 1280);
}

TEST_F(KeptLayerTest, TextsMadeAnewEveryFrameNeverShowAnOldPicture) {
    // No text texture outlives its frame: the label's is made anew every frame, where the last
    // one was, so a changed number has the address of the old one; a layer that trusted the
    // address would go on showing the old number.
    eng::sdl::TextCache::Limits limits;
    limits.count = 0;
    window_->scene().texts().setLimits(limits);
    for (int f = 0; f < 30; ++f) {
        if (f % 3 == 0) label_->text = std::to_string(100 + f);  // the same width every time
        ASSERT_TRUE(same("frame " + std::to_string(f)));
    }
}

}  // namespace
