// The scene renderer's ready-made pictures and texts in a hidden window (software drawing): a
// changed colour or text is what the very next frame shows, the caches stay within their limits
// and empty out once nothing uses them, and a real file at a picture's path is tinted like the
// placeholder it replaces.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/PictureFile.h"
#include "support/EngineStateGuard.h"
#include "support/HiddenWindow.h"
#include "support/Resident.h"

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

// A picture file of one colour, `w` × `h` pixels, with its left half in `left` and its right half
// in `right` (ARGB).
void writePicture(const fs::path& file, int w, int h, uint32_t left, uint32_t right) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s.get(), &l, left);
    SDL_FillRect(s.get(), &r, right);
    ASSERT_EQ(IMG_SavePNG(s.get(), file.c_str()), 0);
}

// A world sprite of a new picture file `w` × `h` pixels under Sprite/World, its left half red
// and its right half blue.
eng::SpriteRenderer* splitSprite(eng::Engine& engine, const fs::path& dir, const std::string& name, int w, int h) {
    fs::create_directories(dir / "Sprite/World");
    writePicture(dir / "Sprite/World" / (name + ".png"), w, h, 0xFFC02020u, 0xFF2020C0u);
    auto* sprite = engine.CreateObject("Backdrop")->AddComponent<eng::SpriteRenderer>();
    sprite->setSprite("Sprite/World/" + name);
    return sprite;
}

TEST_F(DrawCacheTest, PicturesStayWithinTheirByteLimitTheLeastRecentlyDrawnGoingFirst) {
    fs::create_directories(dir_ / "Sprite/Pics");
    std::vector<eng::Image*> images;
    for (int i = 0; i < 8; ++i) {
        writePicture(dir_ / ("Sprite/Pics/P" + std::to_string(i) + ".png"), 100, 100,
                     0xFF800000u + (static_cast<uint32_t>(i) * 16 << 16), 0xFF000080u);
        // Drawn at the file's own size (the canvas is 1080 high in a window 720 high): no copies.
        auto* img = widget("Pic", -700 + i * 200, 200, 150, 150)->AddComponent<eng::Image>();
        img->sprite = "Sprite/Pics/P" + std::to_string(i);
        images.push_back(img);
    }
    eng::sdl::TextureCache& textures = window_->scene().textures();
    eng::sdl::TextureCache::Limits limits;
    limits.bytes = 3 * 100 * 100 * 4 + 4096;  // three pictures and the white panel
    textures.setLimits(limits);
    // All eight in one frame: every one is drawn, though they are more than the limit.
    Surface all = frame();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(near(pixelAt(all.get(), centre(images[i]) - eng::Vec3{20, 0, 0}), {0x80 + i * 16, 0, 0}, 2)) << i;
    const uint64_t readAll = textures.filesRead();
    EXPECT_EQ(readAll, 8u);
    // One at a time: the cache keeps to its limit, the latest drawn kept.
    for (eng::Image* img : images) img->gameObject()->SetActive(false);
    for (int i = 0; i < 8; ++i) {
        images[i]->gameObject()->SetActive(true);
        frame();
        images[i]->gameObject()->SetActive(false);
        EXPECT_LE(textures.bytes(), limits.bytes) << i;
    }
    // The last three drawn are still there; the first has to be read again.
    const uint64_t read = textures.filesRead();
    for (int i : {7, 6, 5}) {
        images[i]->gameObject()->SetActive(true);
        frame();
        images[i]->gameObject()->SetActive(false);
    }
    EXPECT_EQ(textures.filesRead(), read);
    images[0]->gameObject()->SetActive(true);
    frame();
    EXPECT_EQ(textures.filesRead(), read + 1);
    EXPECT_LE(textures.bytes(), limits.bytes);
}

TEST_F(DrawCacheTest, LargeCopiesAreMadeOnlyOnceTheirSizeOrColourHolds) {
    auto* sprite = splitSprite(*engine_, dir_, "Wide", 800, 400);  // 1.25 MB
    eng::GameObject* o = sprite->gameObject();
    eng::sdl::TextureCache& textures = window_->scene().textures();
    // A zoom (drawn larger than its file): a new size every frame makes no ready-scaled copy
    // (each would be used once).
    for (int f = 0; f < 20; ++f) {
        o->setLocalScale({2.0f + 0.01f * f, 2.0f + 0.01f * f, 1});
        frame();
    }
    EXPECT_EQ(textures.scaledMade(), 0u);
    // The size holds: one copy, made in the second frame and used from then on.
    for (int f = 0; f < 5; ++f) frame();
    EXPECT_EQ(textures.scaledMade(), 1u);
    EXPECT_EQ(textures.scaledCount(), 1u);
    // A fade over it: a new colour every frame makes no tinted copy; a colour that holds does.
    for (int f = 0; f < 20; ++f) {
        sprite->color = {1, 1, 1, 1.0f - 0.04f * f};
        frame();
    }
    EXPECT_EQ(tints().made(), 0u);
    for (int f = 0; f < 3; ++f) frame();
    EXPECT_EQ(tints().made(), 1u);
    // Drawn either way, it shows the same picture.
    Surface held = frame();
    const eng::Vec3 c = eng::Camera::main()->worldToScreen(o->position());
    EXPECT_TRUE(near(pixelAt(held.get(), c - eng::Vec3{40, 0, 0}),
                     tinted({0xC0, 0x20, 0x20}, {0x33, 0x4D, 0x66}, sprite->color), 3))
        << str(pixelAt(held.get(), c - eng::Vec3{40, 0, 0}));
}

TEST_F(DrawCacheTest, APictureZoomedFarPastTheScreenIsDrawnFromItsVisiblePart) {
    auto* sprite = splitSprite(*engine_, dir_, "Split", 200, 100);
    eng::GameObject* o = sprite->gameObject();
    const size_t before = testsupport::residentNow().peak;
    // Drawn about 14,000 × 7,000 pixels, the split between its halves in the middle of the screen;
    // whole, the scaled picture alone would be some 400 MB.
    const int mid = eng::Application::screenWidth() / 2, row = eng::Application::screenHeight() / 2;
    for (const bool mirrored : {false, true}) {
        for (float zoom : {100.0f, 103.0f}) {
            o->setLocalScale({zoom, zoom, 1});
            sprite->flipX = mirrored;
            Surface s = frame();
            const Rgb left = pixelAt(s.get(), {static_cast<float>(mid - 40), static_cast<float>(row), 0});
            const Rgb right = pixelAt(s.get(), {static_cast<float>(mid + 40), static_cast<float>(row), 0});
            const Rgb red{0xC0, 0x20, 0x20}, blue{0x20, 0x20, 0xC0};
            EXPECT_TRUE(near(left, mirrored ? blue : red, 3)) << mirrored << " " << zoom << ": " << str(left);
            EXPECT_TRUE(near(right, mirrored ? red : blue, 3)) << mirrored << " " << zoom << ": " << str(right);
        }
    }
    EXPECT_LT(testsupport::residentNow().peak, before + (size_t{64} << 20));
}

TEST_F(DrawCacheTest, AtASceneChangeThePicturesOfTheLastSceneGo) {
    fs::create_directories(dir_ / "Sprite/Pics");
    fs::create_directories(dir_ / "Scene");
    for (const char* name : {"One", "Two"}) {
        writePicture(dir_ / "Sprite/Pics" / (std::string(name) + ".png"), 300, 200, 0xFFC02020u, 0xFF2020C0u);
        std::ofstream(dir_ / "Scene" / (std::string(name) + ".xml"))
            << "<Scene name=\"" << name << "\">\n"
            << "  <Object name=\"MainCamera\" position=\"0 0 -10\"><Component type=\"Camera\"/></Object>\n"
            << "  <Object name=\"Picture\"><Component type=\"SpriteRenderer\" sprite=\"Sprite/Pics/" << name
            << "\"/></Object>\n"
            << "</Scene>\n";
    }
    eng::sdl::TextureCache& textures = window_->scene().textures();
    ASSERT_TRUE(engine_->LoadSceneNow("One"));
    frame();
    frame();
    const size_t one = textures.bytes();
    EXPECT_GE(one, size_t{300} * 200 * 4);
    ASSERT_TRUE(engine_->LoadSceneNow("Two"));
    frame();
    // Only the new scene's picture is held (and what it drew besides), not the old one's.
    EXPECT_EQ(textures.size(), 1u);
    EXPECT_LE(textures.bytes(), one);
    // The same scene again is a scene change too.
    ASSERT_TRUE(engine_->LoadSceneNow("Two"));
    frame();
    EXPECT_EQ(textures.size(), 1u);
}

TEST_F(DrawCacheTest, APictureFileIsReadIntoItsTextureAndAHugeOneReduced) {
    SDL_Renderer* renderer = window_->renderer();
    auto readBack = [&](SDL_Texture* t, int w, int h) {
        // Drawn unblended onto a target of its size and read back.
        Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_SetRenderTarget(renderer, target);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, t, nullptr, nullptr);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(target);
        return s;
    };
    auto argb = [](SDL_Surface* s, int x, int y) {
        return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    };
    // As it is: the same pixels, see-through ones too, and whether any pixel is see-through.
    writePicture(dir_ / "Half.png", 64, 32, 0xFFC02040u, 0x80103050u);
    eng::sdl::PictureFile half = eng::sdl::readPng(renderer, (dir_ / "Half.png").string(), 0);
    ASSERT_TRUE(half.texture);
    EXPECT_EQ(half.width, 64);
    EXPECT_EQ(half.height, 32);
    EXPECT_FALSE(half.opaque);
    Surface got = readBack(half.texture, 64, 32);
    EXPECT_EQ(argb(got.get(), 5, 5), 0xFFC02040u);
    EXPECT_EQ(argb(got.get(), 60, 30), 0x80103050u);
    SDL_DestroyTexture(half.texture);
    // More pixels than allowed: reduced to fit, each side still its colour, the split where it was.
    writePicture(dir_ / "Wide.png", 1000, 400, 0xFFC02040u, 0xFF2040C0u);
    eng::sdl::PictureFile wide = eng::sdl::readPng(renderer, (dir_ / "Wide.png").string(), 100'000);
    ASSERT_TRUE(wide.texture);
    EXPECT_EQ(wide.fileWidth, 1000);
    EXPECT_LE(static_cast<size_t>(wide.width) * wide.height, 100'000u);
    EXPECT_NEAR(static_cast<double>(wide.width) / wide.height, 2.5, 0.02);
    EXPECT_TRUE(wide.opaque);
    got = readBack(wide.texture, wide.width, wide.height);
    EXPECT_EQ(argb(got.get(), wide.width / 2 - 2, wide.height / 2), 0xFFC02040u);
    EXPECT_EQ(argb(got.get(), wide.width / 2 + 2, wide.height / 2), 0xFF2040C0u);
    SDL_DestroyTexture(wide.texture);
    // A file that is no PNG, or is cut short, gives no texture (and the caller reads it another way).
    std::ofstream(dir_ / "Text.png") << "not a picture";
    const std::string whole = [&] {
        std::ifstream in(dir_ / "Wide.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::ofstream(dir_ / "Cut.png", std::ios::binary) << whole.substr(0, whole.size() / 2);
    for (const char* bad : {"Text.png", "Cut.png", "Missing.png"})
        EXPECT_EQ(eng::sdl::readPng(renderer, (dir_ / bad).string(), 0).texture, nullptr) << bad;
}

}  // namespace

namespace {

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

}  // namespace

// A large picture is held once, at the size it is drawn: read at that size when it is drawn
// smaller than its file; drawn larger than its file, its one copy takes the file's place, drawn
// on the same pixels; settling at another size, the file is read again at that size.
TEST_F(DrawCacheTest, ALargePictureIsHeldOnceAtTheSizeItIsDrawn) {
    auto* sprite = splitSprite(*engine_, dir_, "Wide", 800, 400);  // 1.25 MB
    eng::GameObject* o = sprite->gameObject();
    eng::sdl::TextureCache& textures = window_->scene().textures();
    const eng::Vec3 c = eng::Camera::main()->worldToScreen(o->position());
    const auto halves = [&](SDL_Surface* s, float apart, const std::string& when) {
        EXPECT_TRUE(near(pixelAt(s, c - eng::Vec3{apart, 0, 0}), {0xC0, 0x20, 0x20}, 3)) << when;
        EXPECT_TRUE(near(pixelAt(s, c + eng::Vec3{apart, 0, 0}), {0x20, 0x20, 0xC0}, 3)) << when;
    };
    // Smaller than its file: read at the size drawn, no copy.
    o->setLocalScale({0.5f, 0.5f, 1});
    Surface small = frame();
    const float w = 8 * 0.5f * eng::Application::screenHeight() / (2 * eng::Camera::main()->orthographicSize);
    EXPECT_EQ(textures.scaledMade(), 0u);
    EXPECT_EQ(textures.fittedMade(), 1u);
    EXPECT_NEAR(static_cast<double>(textures.bytes()), w * w / 2 * 4, w * 8 + 64);
    halves(small.get(), w / 4, "read small");
    // Drawn twice its file's size and held: the file whole again, copied once the size holds, and
    // the copy takes the file's place a second later without a pixel changing.
    uint64_t reads = textures.filesRead();
    o->setLocalScale({4.0f, 4.0f, 1});
    for (int f = 0; f < 4; ++f) frame();
    EXPECT_EQ(textures.refills(), 1u);
    EXPECT_EQ(textures.filesRead(), reads + 1);
    ASSERT_EQ(textures.scaledCount(), 1u);
    const size_t copy = textures.scaledBytes();
    EXPECT_GE(textures.bytes(), copy + size_t{800} * 400 * 4);
    Surface before = frame();
    for (uint64_t f = 0; f < textures.limits().fitAfter; ++f) frame();
    EXPECT_EQ(textures.fittedMade(), 2u);
    EXPECT_EQ(textures.scaledCount(), 0u);
    EXPECT_EQ(textures.bytes(), copy);
    EXPECT_TRUE(samePixels(before.get(), frame().get())) << "the picture moved or changed when its copy took over";
    // Settling smaller than its file again: read at that size, the larger one let go first.
    reads = textures.filesRead();
    o->setLocalScale({0.75f, 0.75f, 1});
    Surface settled;
    for (int f = 0; f < 4; ++f) settled = frame();
    EXPECT_EQ(textures.filesRead(), reads + 1);
    EXPECT_EQ(textures.scaledCount(), 0u);
    EXPECT_NEAR(static_cast<double>(textures.bytes()), 2.25 * w * w / 2 * 4, w * 12 + 64);
    halves(settled.get(), w / 3, "read again smaller");
}

// A see-through cover over most of the screen is filled as it is: no ready-made panel of its
// size, and no copy of that in its colour.
TEST_F(DrawCacheTest, ASeeThroughCoverOfTheScreenHoldsNoPictureOfItsSize) {
    const float w = static_cast<float>(eng::Application::screenWidth());
    const float h = static_cast<float>(eng::Application::screenHeight());
    auto* cover = widget("Cover", 0, 0, w, h)->AddComponent<eng::Image>();
    cover->color = {0, 0, 0, 0.5f};
    Surface s;
    for (int f = 0; f < 4; ++f) s = frame();
    EXPECT_LT(window_->scene().textures().bytes(), size_t{64} << 10);
    EXPECT_LT(tints().bytes(), size_t{64} << 10);
    // The background's colour halved.
    EXPECT_TRUE(near(pixelAt(s.get(), {w / 2, h / 2, 0}), {0x1A, 0x26, 0x33}, 2))
        << str(pixelAt(s.get(), {w / 2, h / 2, 0}));
}

// A left-aligned text that wraps starts a little inside its box and ends inside it too: no letter
// of any line reaches past the box's right edge.
TEST_F(DrawCacheTest, AWrappedLeftAlignedTextStaysInsideItsBox) {
    eng::Text* t = label("Story", 0, 0,
                         "The princesses walked on through the long grey halls, and every door they opened led to "
                         "another wave of enemies waiting in the dark.");
    t->gameObject()->GetComponent<eng::RectTransform>()->sizeDelta = {520, 300, 0};
    t->alignment = "Left";
    t->fontSize = 30;
    t->color = {1, 1, 1, 1};
    Surface s = frame();
    const eng::Rect r = eng::Layout::screenRect(t->gameObject());
    const int right = static_cast<int>(std::ceil(r.xMax()));
    int inside = 0, outside = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(s->h, static_cast<int>(std::ceil(r.yMax()))); ++y)
        for (int x = static_cast<int>(r.x); x < std::min(s->w, right + 40); ++x) {
            const Rgb p = pixelAt(s.get(), {static_cast<float>(x), static_cast<float>(y), 0});
            if (p.r + p.g + p.b < 3 * 0xC0) continue;  // only the letters are this light
            (x < right ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 500) << "the text is drawn";
    EXPECT_EQ(outside, 0) << "letters past the box's right edge";
}
