// The scene renderer's ready-made pictures and texts in a hidden window (software drawing): a
// changed colour or text is what the very next frame shows, the caches stay within their limits
// and empty out once nothing uses them, and a real file at a picture's path is tinted like the
// placeholder it replaces.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "support/EngineStateGuard.h"
#include "support/HiddenWindow.h"

namespace fs = std::filesystem;

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The frame's pixel at a game screen point (y up); readFrame gives ARGB8888.
Rgb pixelAt(SDL_Surface* s, eng::Vec3 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, s->w - 1);
    const int y = std::clamp(s->h - 1 - static_cast<int>(p.y), 0, s->h - 1);
    const uint32_t v = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

bool near(const Rgb& a, const Rgb& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string str(const Rgb& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// A picture's pixel `plain` drawn in colour `c` over `under`: each channel times its colour (above
// 1 brightens, up to white), blended by the colour's alpha.
Rgb tinted(const Rgb& plain, const Rgb& under, const eng::Color& c) {
    // A channel brightens at most to double its picture: the part above 1 is one added pass.
    auto ch = [&](int v, float k, int u) {
        const float t = std::min(255.0f, v * std::min(k, 2.0f));
        return static_cast<int>(std::lround(t * c.a + u * (1.0f - c.a)));
    };
    return {ch(plain.r, c.r, under.r), ch(plain.g, c.g, under.g), ch(plain.b, c.b, under.b)};
}

class DrawCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("princess_drawcache_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Sprite/UI");
        state_.emplace(dir_);
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        std::string error;
        window_ = testsupport::openHiddenWindow(*engine_, error);
        ASSERT_TRUE(window_) << error;
        ASSERT_TRUE(window_->scene().software());
        eng::GameObject* cam = engine_->CreateObject("MainCamera");
        cam->setPosition({0, 0, -10});
        cam->AddComponent<eng::Camera>()->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
        canvas_ = engine_->CreateObject("Canvas");
        canvas_->AddComponent<eng::Canvas>();
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        state_.reset();
        fs::remove_all(dir_);
    }

    eng::GameObject* widget(const std::string& name, float x, float y, float w, float h) {
        eng::GameObject* o = engine_->CreateObject(name, canvas_);
        o->AddComponent<eng::RectTransform>()->sizeDelta = {w, h, 0};
        o->setLocalPosition({x, y, 0});
        return o;
    }
    eng::Image* image(const std::string& name, float x, float y, const std::string& sprite) {
        auto* img = widget(name, x, y, 200, 120)->AddComponent<eng::Image>();
        img->sprite = sprite;
        return img;
    }
    eng::Text* label(const std::string& name, float x, float y, const std::string& text) {
        auto* t = widget(name, x, y, 400, 80)->AddComponent<eng::Text>();
        t->text = text;
        t->fontSize = 40;
        return t;
    }
    Surface frame() {
        engine_->step();
        window_->drawFrame(*engine_);
        return Surface(window_->readFrame());
    }
    eng::Vec3 centre(eng::Component* c) { return eng::Layout::screenRect(c->gameObject()).center(); }
    eng::sdl::TintCache& tints() { return window_->scene().tints(); }
    eng::sdl::TextCache& texts() { return window_->scene().texts(); }

    fs::path dir_;
    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::sdl::GameWindow> window_;
    eng::GameObject* canvas_ = nullptr;
};

TEST_F(DrawCacheTest, AChangedColourShowsOnTheVeryNextFrame) {
    // A panel picture on the canvas and a sprite in the world, both re-coloured between frames.
    eng::Image* img = image("Panel", -300, 0, "Sprite/UI/Tint_Panel");
    eng::GameObject* world = engine_->CreateObject("Block");
    world->setPosition({3, 0, 0});
    world->setLocalScale({2, 2, 1});
    auto* sprite = world->AddComponent<eng::SpriteRenderer>();
    sprite->setSprite("Sprite/World/Tint_Block");

    img->color = {1, 1, 1, 0};
    sprite->color = {1, 1, 1, 0};
    Surface bare = frame();
    img->color = sprite->color = {1, 1, 1, 1};
    Surface plain = frame();
    const eng::Vec3 at[] = {centre(img), eng::Camera::main()->worldToScreen(world->position())};
    const Rgb under[] = {pixelAt(bare.get(), at[0]), pixelAt(bare.get(), at[1])};
    const Rgb base[] = {pixelAt(plain.get(), at[0]), pixelAt(plain.get(), at[1])};
    ASSERT_FALSE(near(base[0], under[0], 10)) << "the panel is drawn";
    ASSERT_FALSE(near(base[1], under[1], 10)) << "the sprite is drawn";

    const eng::Color colours[] = {
        {1.4f, 1.2f, 1, 1},     // brighter than the picture
        {1.4f, 1.2f, 1, 0.5f},  // the same, half see-through
        {0.5f, 0.8f, 1, 1},     // darker
        {3, 3, 3, 1},           // white
        {1.4f, 1.2f, 1, 1},     // back to the first: its ready copy is still right
        {1, 1, 1, 1},           // the picture as it is
    };
    for (const eng::Color& c : colours) {
        img->color = sprite->color = c;
        Surface s = frame();
        for (int i = 0; i < 2; ++i) {
            const Rgb want = tinted(base[i], under[i], c), got = pixelAt(s.get(), at[i]);
            EXPECT_TRUE(near(got, want, 3)) << (i ? "sprite" : "image") << " in " << c.r << " " << c.g << " " << c.b
                                            << " " << c.a << ": " << str(got) << " want " << str(want);
        }
    }
    // One copy per picture and colour drawn (the first colour reused), and none for plain white.
    EXPECT_LE(tints().size(), 2u * 4u);
}

TEST_F(DrawCacheTest, TintedCopiesStayWithinTheirLimitsAndGoWhenUnused) {
    eng::sdl::TintCache::Limits limits;
    limits.count = 4;
    limits.idleFrames = 5;
    tints().setLimits(limits);
    std::vector<eng::Image*> images;
    for (int i = 0; i < 8; ++i)
        images.push_back(image("Icon", -700 + i * 200, 200, "Sprite/UI/Icon_" + std::to_string(i)));
    for (eng::Image* img : images) img->color = {1, 1, 1, 0};
    Surface bare = frame();
    for (eng::Image* img : images) img->color = {1, 1, 1, 1};
    Surface plain = frame();
    // Eight pictures in a new colour every frame: never more than four copies kept, and every
    // picture still drawn in its colour (those without a copy are drawn with the colour).
    for (int f = 0; f < 30; ++f) {
        const eng::Color c{1.0f + 0.02f * f, 0.9f, 0.7f, 1};
        for (eng::Image* img : images) img->color = c;
        Surface s = frame();
        ASSERT_LE(tints().size(), limits.count) << "frame " << f;
        for (eng::Image* img : images) {
            const eng::Vec3 p = centre(img);
            const Rgb want = tinted(pixelAt(plain.get(), p), pixelAt(bare.get(), p), c);
            ASSERT_TRUE(near(pixelAt(s.get(), p), want, 3))
                << "frame " << f << ": " << str(pixelAt(s.get(), p)) << " want " << str(want);
        }
    }
    EXPECT_GT(tints().made(), limits.count);
    // Shown in one colour again: the copies come back and are reused frame after frame.
    for (int f = 0; f < 3; ++f) frame();
    const uint64_t made = tints().made();
    frame();
    EXPECT_EQ(tints().made(), made);
    // Nothing tinted on screen: the copies go after their idle frames.
    for (eng::Image* img : images) img->color = {1, 1, 1, 1};
    for (uint64_t f = 0; f <= limits.idleFrames + 1; ++f) frame();
    EXPECT_EQ(tints().size(), 0u);
    EXPECT_EQ(tints().bytes(), 0u);

    // A byte budget below one picture's size: nothing is kept, the picture is still drawn.
    limits.bytes = 64;
    tints().setLimits(limits);
    images[0]->color = {0.5f, 0.5f, 0.5f, 1};
    Surface s = frame();
    EXPECT_EQ(tints().size(), 0u);
    const eng::Vec3 p = centre(images[0]);
    EXPECT_TRUE(
        near(pixelAt(s.get(), p), tinted(pixelAt(plain.get(), p), pixelAt(bare.get(), p), {0.5f, 0.5f, 0.5f, 1}), 3));
}

TEST_F(DrawCacheTest, AChangedTextOrTextColourShowsOnTheVeryNextFrame) {
    eng::Text* a = label("Score", -300, -200, "Alpha 100");
    eng::Text* twin = label("Twin", 300, -200, "Alpha 100");
    a->color = twin->color = {1, 0, 0, 1};
    Surface first = frame();
    // Two labels that read the same in the same size and colour share one texture.
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().made(), 1u);
    const eng::Rect r = eng::Layout::screenRect(a->gameObject());
    auto count = [&](SDL_Surface* s, auto pred) {
        int n = 0;
        for (float y = r.y; y < r.yMax(); y += 1)
            for (float x = r.x; x < r.xMax(); x += 1) n += pred(pixelAt(s, {x, y, 0})) ? 1 : 0;
        return n;
    };
    auto red = [](const Rgb& p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    auto blue = [](const Rgb& p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    auto same = [&](SDL_Surface* x, SDL_Surface* y) {
        for (float yy = r.y; yy < r.yMax(); yy += 1)
            for (float xx = r.x; xx < r.xMax(); xx += 1)
                if (!near(pixelAt(x, {xx, yy, 0}), pixelAt(y, {xx, yy, 0}), 0)) return false;
        return true;
    };
    const int redAlpha = count(first.get(), red);
    ASSERT_GT(redAlpha, 50);

    a->text = "Beta 99";
    Surface changed = frame();
    EXPECT_FALSE(same(first.get(), changed.get())) << "the new text is drawn in the frame it changes";
    EXPECT_GT(count(changed.get(), red), 50);

    a->color = {0, 0, 1, 1};
    Surface recoloured = frame();
    EXPECT_EQ(count(recoloured.get(), red), 0);
    EXPECT_GT(count(recoloured.get(), blue), 50);

    a->text = "Alpha 100";
    a->color = {1, 0, 0, 1};
    Surface back = frame();
    EXPECT_TRUE(same(first.get(), back.get()));

    // Faded and greyed texts are drawn from the same rendered text.
    a->color = {1, 0, 0, 0.5f};
    Surface faded = frame();
    EXPECT_EQ(count(faded.get(), red), 0);
    EXPECT_GT(count(faded.get(), [](const Rgb& p) { return p.r > 100 && p.r > p.g + 40 && p.r > p.b + 20; }), 50);
}

TEST_F(DrawCacheTest, RenderedTextsStayWithinTheirLimitAndGoWhenUnused) {
    eng::sdl::TextCache::Limits limits;
    limits.count = 8;
    limits.idleFrames = 3;
    texts().setLimits(limits);
    std::vector<eng::Text*> labels;
    for (int i = 0; i < 4; ++i) labels.push_back(label("Counter", -600 + i * 400, 0, ""));
    // A counter on four labels, every frame a new value: at most eight texts kept.
    for (int f = 0; f < 40; ++f) {
        for (size_t i = 0; i < labels.size(); ++i) labels[i]->text = std::to_string(f * 10 + static_cast<int>(i));
        frame();
        ASSERT_LE(texts().size(), limits.count) << "frame " << f;
    }
    EXPECT_GE(texts().made(), 160u);
    for (eng::Text* t : labels) t->text.clear();
    for (uint64_t f = 0; f <= limits.idleFrames + 1; ++f) frame();
    EXPECT_EQ(texts().size(), 0u);
}

TEST_F(DrawCacheTest, ARealFileIsTintedLikeThePlaceholderItReplaces) {
    Surface file(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(file.get(), nullptr, 0xFF806040u);
    ASSERT_EQ(IMG_SavePNG(file.get(), (dir_ / "Sprite/UI/Real_Gem.png").c_str()), 0);
    eng::Image* img = image("Gem", 0, 0, "Sprite/UI/Real_Gem");
    img->color = {1.5f, 0.5f, 2, 1};
    Surface s = frame();
    EXPECT_TRUE(near(pixelAt(s.get(), centre(img)), {0xC0, 0x30, 0x80}, 2)) << str(pixelAt(s.get(), centre(img)));
}

}  // namespace
