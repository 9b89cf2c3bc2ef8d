// The window back end under SDL's offscreen video driver and dummy sound driver: screenshots of
// the test scene (tests/data/assets_sdl) checked pixel by pixel, generated placeholder art, text
// in five languages, the letterbox and input mapping, sound following the engine's sources, and
// the game binary's --screenshot option.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/Placeholder.h"
#include "platform/sdl/SoundPlayer.h"
#include "platform/sdl/TextRenderer.h"
#include "support/EngineStateGuard.h"
#include "support/Resident.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace sdltest {

// The game's figure rules, as its program hands them to the window back end (the words in any case).
const bool kGameFigures = [] {
    eng::sdl::setPlaceholderRules({{"Princess", eng::PlaceholderLook::Figure},
                                   {"enemy", eng::PlaceholderLook::Creature},
                                   {"monster", eng::PlaceholderLook::Creature}});
    return true;
}();

const fs::path kAssets = fs::path(PRINCESS_TEST_DATA) / "assets_sdl";

struct Px {
    int r = 0, g = 0, b = 0, a = 0;
    bool near(int R, int G, int B, int tol = 3) const {
        return std::abs(r - R) <= tol && std::abs(g - G) <= tol && std::abs(b - B) <= tol;
    }
};
std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// A pixel of an ARGB8888 surface, x from the left, y from the top.
Px pixel(SDL_Surface* s, int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    SDL_Surface* conv =
        s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    const uint32_t v = static_cast<const uint32_t*>(conv->pixels)[y * (conv->pitch / 4) + x];
    if (conv != s) SDL_FreeSurface(conv);
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), int(v >> 24)};
}

// A game screen point (y up) in a picture `height` rows high.
Px at(SDL_Surface* s, const eng::Vec3& game) {
    return pixel(s, static_cast<int>(game.x), s->h - 1 - static_cast<int>(game.y));
}

// Pixels inside a game rectangle that satisfy `pred`.
template <class P>
int countIn(SDL_Surface* s, const eng::Rect& r, P pred) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
            if (pred(pixel(s, x, s->h - 1 - y))) ++n;
    return n;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

void useDummyDevices() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The test scene in a hidden 1280x720 window.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        useDummyDevices();
        state_.emplace(kAssets);
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        eng::sdl::WindowConfig config;
        config.hidden = true;
        config.sound = false;
        config.vsync = false;
        std::string error;
        window_ = eng::sdl::GameWindow::open(config, error);
        ASSERT_TRUE(window_) << error;
        window_->applyScreenSize(*engine_);
        ASSERT_TRUE(engine_->LoadSceneNow("Main"));
        engine_->step();
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        state_.reset();
    }
    Surface shot() {
        window_->pollEvents(*engine_);
        window_->drawFrame(*engine_);
        return Surface(window_->readFrame());
    }
    eng::Rect rectOf(const std::string& path) { return eng::Layout::screenRect(engine_->FindPath(path)); }
    eng::Vec3 centreOf(const std::string& path) { return rectOf(path).center(); }

    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(WindowTest, DrawsPanelsTextsAndWidgetsWhereTheLayoutPutsThem) {
    ASSERT_EQ(window_->gameWidth(), 1280);
    ASSERT_EQ(window_->gameHeight(), 720);
    EXPECT_EQ(eng::Application::screenWidth(), 1280);
    Surface s = shot();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->w, 1280);
    ASSERT_EQ(s->h, 720);

    // Not blank: many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < s->h; y += 7)
        for (int x = 0; x < s->w; x += 7) {
            const Px p = pixel(s.get(), x, y);
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
        }
    EXPECT_GT(colours.size(), 40u);

    // The camera's background where nothing is drawn (top centre, between the panels).
    EXPECT_TRUE(pixel(s.get(), 640, 8).near(0x20, 0x30, 0x40, 0)) << pixel(s.get(), 640, 8);
    // Panels of known colours at their centres, and at their corners (just inside).
    struct Case {
        const char* path;
        int r, g, b;
    };
    for (const Case& c : {Case{"Canvas/Panel_Red", 255, 0, 0}, Case{"Canvas/Panel_Green", 0, 255, 0},
                          Case{"Canvas/Panel_Blue", 0, 0, 255}}) {
        const eng::Rect r = rectOf(c.path);
        EXPECT_NEAR(r.width, 200, 0.5) << c.path;  // 300 canvas units at 1280/1920
        EXPECT_TRUE(at(s.get(), r.center()).near(c.r, c.g, c.b, 0)) << c.path << " " << at(s.get(), r.center());
        EXPECT_TRUE(at(s.get(), {r.x + 2, r.y + 2, 0}).near(c.r, c.g, c.b, 0)) << c.path;
        EXPECT_TRUE(at(s.get(), {r.xMax() - 2, r.yMax() - 2, 0}).near(c.r, c.g, c.b, 0)) << c.path;
        EXPECT_TRUE(at(s.get(), {r.xMax() + 3, r.center().y, 0}).near(0x20, 0x30, 0x40, 0)) << c.path << " right of it";
    }

    // The title: white letters and the golden run of its colour markup, inside its rectangle.
    const eng::Rect title = rectOf("Canvas/Title");
    EXPECT_GT(countIn(s.get(), title, [](const Px& p) { return p.near(255, 255, 255, 8); }), 300);
    EXPECT_GT(countIn(s.get(), title, [](const Px& p) { return p.near(0xFF, 0xD7, 0x00, 8); }), 150);
    // Nothing of it outside: the row just above the title box is background.
    EXPECT_EQ(countIn(s.get(), {title.x, title.yMax() + 1, title.width, 2},
                      [](const Px& p) { return !p.near(0x20, 0x30, 0x40, 0); }),
              0);

    // Five languages, every glyph found.
    const eng::Rect langs = rectOf("Canvas/Languages");
    EXPECT_GT(countIn(s.get(), langs, [](const Px& p) { return p.near(255, 255, 255, 8); }), 1500);
    EXPECT_TRUE(window_->text().missingGlyphs().empty());

    // Two lines, the second with a red word: white-grey and red pixels in the lower half only.
    const eng::Rect lines = rectOf("Canvas/Lines");
    const eng::Rect upper{lines.x, lines.center().y, lines.width, lines.height / 2};
    const eng::Rect lower{lines.x, lines.y, lines.width, lines.height / 2};
    auto red = [](const Px& p) { return p.near(0xFF, 0x40, 0x40, 10); };
    auto light = [](const Px& p) { return p.near(0xE0, 0xE0, 0xE0, 8); };
    EXPECT_GT(countIn(s.get(), upper, light), 100);
    EXPECT_GT(countIn(s.get(), lower, light), 100);
    EXPECT_GT(countIn(s.get(), lower, red), 60);
    EXPECT_EQ(countIn(s.get(), upper, red), 0);

    // The slider's fill shows its value (50 of 0..100): red on the left half, track on the right.
    const eng::Rect slider = rectOf("Canvas/Slider_HP");
    EXPECT_TRUE(at(s.get(), {slider.x + slider.width * 0.25f, slider.center().y, 0}).near(0xE0, 0x20, 0x20, 0));
    EXPECT_TRUE(at(s.get(), {slider.x + slider.width * 0.75f, slider.center().y, 0}).near(0x40, 0x40, 0x40, 0));
    // A bar filled to one half from the left.
    const eng::Rect bar = rectOf("Canvas/Bar_Half");
    EXPECT_TRUE(at(s.get(), {bar.x + bar.width * 0.25f, bar.center().y, 0}).near(255, 255, 0, 0));
    EXPECT_TRUE(at(s.get(), {bar.x + bar.width * 0.75f, bar.center().y, 0}).near(0x20, 0x30, 0x40, 0));
    // The mask shows the wide picture only inside its window.
    const eng::Rect mask = rectOf("Canvas/Mask");
    EXPECT_TRUE(at(s.get(), mask.center()).near(255, 0, 255, 0));
    EXPECT_TRUE(at(s.get(), {mask.center().x, mask.yMax() + 10, 0}).near(0x20, 0x30, 0x40, 0));
    EXPECT_TRUE(at(s.get(), {mask.xMax() + 10, mask.center().y, 0}).near(0x20, 0x30, 0x40, 0));

    // The toggle is on: its check mark shows.
    EXPECT_TRUE(at(s.get(), centreOf("Canvas/Toggle_Sound")).near(0x10, 0xA0, 0x10, 0));
    // A live button in its own colour; the locked one greyed (and its label dimmed).
    const eng::Rect start = rectOf("Canvas/Button_Start");
    EXPECT_TRUE(at(s.get(), {start.x + 6, start.y + 6, 0}).near(0x30, 0x70, 0xE0, 0));
    const eng::Rect locked = rectOf("Canvas/Button_Locked");
    const Px grey = at(s.get(), {locked.x + 6, locked.y + 6, 0});
    EXPECT_FALSE(grey.near(0x30, 0x70, 0xE0, 20)) << grey;
    EXPECT_LT(std::abs(grey.b - grey.r), 0xE0 - 0x30) << "less saturated: " << grey;
    EXPECT_EQ(countIn(s.get(), locked, [](const Px& p) { return p.near(255, 255, 255, 30); }), 0);
}

TEST_F(WindowTest, PressedLookFadesAndToggleFollowTheState) {
    // The finger holds the button down: darker; it slides off: as before; it lets go: as before.
    const eng::Rect start = rectOf("Canvas/Button_Start");
    const eng::Vec3 corner{start.x + 6, start.y + 6, 0};
    auto mouse = [&](Uint32 type, const eng::Vec3& game) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = e.motion.x = static_cast<int>(game.x);
        e.button.y = e.motion.y = 720 - static_cast<int>(game.y);
        if (type == SDL_MOUSEMOTION) e.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, start.center());
    Surface pressed = shot();
    EXPECT_TRUE(at(pressed.get(), corner).near(0x30 * 72 / 100, 0x70 * 72 / 100, 0xE0 * 72 / 100, 2))
        << at(pressed.get(), corner);
    mouse(SDL_MOUSEMOTION, {start.xMax() + 100, start.center().y, 0});
    Surface slid = shot();
    EXPECT_TRUE(at(slid.get(), corner).near(0x30, 0x70, 0xE0, 0)) << at(slid.get(), corner);
    mouse(SDL_MOUSEMOTION, start.center());
    EXPECT_FALSE(at(shot().get(), corner).near(0x30, 0x70, 0xE0, 0));
    mouse(SDL_MOUSEBUTTONUP, start.center());
    engine_->step();

    // Half transparent: the panel over the background colour; the toggle switched off.
    engine_->FindPath("Canvas/Panel_Red")->GetComponent<eng::Image>()->color.a = 0.5f;
    engine_->FindPath("Canvas/Toggle_Sound")->GetComponent<eng::Toggle>()->setIsOn(false);
    engine_->step();
    Surface s = shot();
    EXPECT_TRUE(at(s.get(), centreOf("Canvas/Panel_Red")).near((255 + 0x20) / 2, 0x30 / 2, 0x40 / 2, 2))
        << at(s.get(), centreOf("Canvas/Panel_Red"));
    EXPECT_TRUE(at(s.get(), centreOf("Canvas/Toggle_Sound")).near(0xF0, 0xF0, 0xF0, 0));
    EXPECT_TRUE(at(s.get(), corner).near(0x30, 0x70, 0xE0, 0));
}

// The princess's placeholder through the camera: her dress in the colour of her path, at her
// world position; the blur softens the world and leaves the canvases sharp.
TEST_F(WindowTest, WorldSpritesGoThroughTheCameraAndTheBlurStaysBehindTheCanvas) {
    eng::Camera* cam = eng::Camera::main();
    ASSERT_TRUE(cam);
    const eng::Vec3 princess = cam->worldToScreen(engine_->FindPath("Princess")->position());
    // 1.5 units high at 72 pixels a unit: the dress is below the middle.
    const eng::Vec3 dressAt{princess.x, princess.y - 0.25f * 72, 0};
    const eng::Color dress = eng::sdl::placeholderColor("Sprite/Princess/Princess_A");
    Surface sharp = shot();
    const Px d = at(sharp.get(), dressAt);
    EXPECT_TRUE(d.near(int(dress.r * 255 + 0.5f), int(dress.g * 255 + 0.5f), int(dress.b * 255 + 0.5f), 6)) << d;
    // The crown (gold) is at the top of the figure, not at the bottom: the world is not upside down.
    const eng::Rect top{princess.x - 20, princess.y + 0.5f * 72, 40, 0.25f * 72};
    EXPECT_GT(countIn(sharp.get(), top, [](const Px& p) { return p.r > 200 && p.g > 160 && p.b < 120; }), 5);

    cam->blur = true;
    Surface blurred = shot();
    // The figure's edge against the background is smeared: fewer pure background pixels near it.
    const eng::Rect around{princess.x - 60, princess.y - 60, 120, 120};
    auto background = [](const Px& p) { return p.near(0x20, 0x30, 0x40, 0); };
    EXPECT_LT(countIn(blurred.get(), around, background), countIn(sharp.get(), around, background));
    // Canvas panels are drawn after the blur: still exact.
    EXPECT_TRUE(at(blurred.get(), centreOf("Canvas/Panel_Red")).near(255, 0, 0, 0));
}

TEST_F(WindowTest, ScreenSizeFollowsTheWindowAndTapsLandWhereTheyAreDrawn) {
    // A click at the toggle's drawn centre (window pixels, y down) reaches the toggle through
    // the engine's touch dispatch.
    eng::Toggle* toggle = engine_->FindPath("Canvas/Toggle_Sound")->GetComponent<eng::Toggle>();
    ASSERT_TRUE(toggle->isOn());
    const eng::Vec3 c = centreOf("Canvas/Toggle_Sound");
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(c.x);
    e.button.y = 720 - static_cast<int>(c.y);
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    ASSERT_TRUE(window_->pollEvents(*engine_));
    engine_->step();
    EXPECT_FALSE(toggle->isOn());

    // Escape and the arrow keys reach the engine's key state.
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&e);
    window_->pollEvents(*engine_);
    engine_->step();
    EXPECT_TRUE(eng::Input::GetKey(eng::KeyCode::LeftArrow));
    EXPECT_EQ(eng::Input::GetAxisRaw("Horizontal"), -1.0f);
    // Focus lost: held keys are let go (and the store is committed).
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    window_->pollEvents(*engine_);
    engine_->step();
    EXPECT_FALSE(eng::Input::GetKey(eng::KeyCode::LeftArrow));
}

TEST(WindowLayoutTest, LetterboxAndWindowPoints) {
    struct Case {
        int w, h;
        SDL_Rect box;
    };
    for (const Case& c : {Case{1280, 720, {0, 0, 1280, 720}}, Case{1000, 1000, {0, 219, 1000, 562}},
                          Case{2000, 720, {360, 0, 1280, 720}}, Case{1, 1, {0, 0, 1, 1}}, Case{0, 0, {0, 0, 1, 1}}}) {
        const SDL_Rect b = eng::sdl::letterbox(c.w, c.h);
        EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.box.w) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.box.h) << c.w << "x" << c.h;
    }
    // Window points to game points: the top-left of the picture is (0, height), y up.
    const SDL_Rect box{360, 0, 1280, 720};
    EXPECT_EQ(eng::sdl::windowToGame(360, 0, box), eng::Vec3(0, 720, 0));
    EXPECT_EQ(eng::sdl::windowToGame(1640, 720, box), eng::Vec3(1280, 0, 0));
    EXPECT_LT(eng::sdl::windowToGame(100, 300, box).x, 0.0f);  // on the left bar: off the picture

    EXPECT_EQ(eng::sdl::keyFor(SDLK_ESCAPE), eng::KeyCode::Escape);
    EXPECT_EQ(eng::sdl::keyFor(SDLK_AC_BACK), eng::KeyCode::Escape);
    EXPECT_EQ(eng::sdl::keyFor(SDLK_KP_ENTER), eng::KeyCode::Return);
    EXPECT_EQ(eng::sdl::keyFor(SDLK_w), eng::KeyCode::W);
    EXPECT_EQ(eng::sdl::keyFor(SDLK_DOWN), eng::KeyCode::DownArrow);
    EXPECT_EQ(eng::sdl::keyFor(SDLK_q), eng::KeyCode::None);
}

// ---- Placeholder art ---------------------------------------------------------------------------

TEST(PlaceholderTest, SamePathSamePictureAndKindsByPath) {
    Surface a(eng::sdl::makePlaceholder("Sprite/UI/Frame", 120, 80, nullptr));
    Surface b(eng::sdl::makePlaceholder("Sprite/UI/Frame", 120, 80, nullptr));
    Surface c(eng::sdl::makePlaceholder("Sprite/UI/Frame2", 120, 80, nullptr));
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(a->w, 120);
    ASSERT_EQ(a->h, 80);
    EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h), 0);
    // The panel inside its border is the path's colour; the rounded corner is transparent.
    const eng::Color col = eng::sdl::placeholderColor("Sprite/UI/Frame");
    const Px inner = pixel(a.get(), 20, 70);
    EXPECT_TRUE(inner.near(int(col.r * 255 + 0.5f), int(col.g * 255 + 0.5f), int(col.b * 255 + 0.5f), 1)) << inner;
    EXPECT_EQ(pixel(a.get(), 0, 0).a, 0);
    EXPECT_EQ(pixel(a.get(), 60, 40).a, 255);
    EXPECT_FALSE(pixel(c.get(), 20, 70).near(inner.r, inner.g, inner.b, 2)) << "another path, another colour";

    EXPECT_EQ(eng::sdl::placeholderKind("Sprite/Princess/Motion/Princess_A/Skin_0/Face"),
              eng::sdl::PlaceholderKind::Figure);
    EXPECT_EQ(eng::sdl::placeholderKind("Sprite/UI/princess_icon"), eng::sdl::PlaceholderKind::Figure);
    EXPECT_EQ(eng::sdl::placeholderKind("Sprite/Enemy/Slime_0"), eng::sdl::PlaceholderKind::Creature);
    EXPECT_EQ(eng::sdl::placeholderKind("Sprite/Monster/Bat"), eng::sdl::PlaceholderKind::Creature);
    EXPECT_EQ(eng::sdl::placeholderKind("Sprite/UI/Frame"), eng::sdl::PlaceholderKind::Panel);
    EXPECT_EQ(eng::sdl::placeholderLabel("Sprite/UI/Frame"), "Frame");
    EXPECT_EQ(eng::sdl::placeholderLabel("Sprite/UI/Button_Dungeon_Select"), "Button_Dung\xE2\x80\xA6");
    EXPECT_EQ(eng::sdl::placeholderLabel("Sprite/UI/\xEA\xB2\x80\xEA\xB2\x80\xEA\xB2\x80"),
              "\xEA\xB2\x80\xEA\xB2\x80\xEA\xB2\x80");

    // The figures differ from each other and from a panel: transparent around the figure.
    Surface princess(eng::sdl::makePlaceholder("Sprite/Princess/A", 100, 150, nullptr));
    Surface enemy(eng::sdl::makePlaceholder("Sprite/Enemy/A", 100, 150, nullptr));
    EXPECT_EQ(pixel(princess.get(), 3, 75).a, 0);
    EXPECT_EQ(pixel(princess.get(), 50, 110).a, 255);
    EXPECT_NE(std::memcmp(princess->pixels, enemy->pixels, static_cast<size_t>(princess->pitch) * princess->h), 0);
    // Mirrored: the same figure facing the other way.
    Surface mirrored(eng::sdl::makePlaceholder("Sprite/Enemy/A", 100, 150, nullptr, true));
    for (int y : {40, 75, 110})
        for (int x : {10, 30, 45})
            EXPECT_EQ(pixel(enemy.get(), x, y).a, pixel(mirrored.get(), 99 - x, y).a) << x << "," << y;
}

// Shape frames: recognised only in their exact form, white so the renderer tints them, and each
// frame a step of the animation.
TEST(PlaceholderTest, ShapeFramesAreWhiteAnimatedShapes) {
    for (const char* path : {"Sprite/Effect/shape_burst_0", "Sprite/Effect/shape_ring_3", "X/shape_drop_2"})
        EXPECT_EQ(eng::sdl::placeholderKind(path), eng::sdl::PlaceholderKind::Shape) << path;
    for (const char* path :
         {"Sprite/Effect/shape_burst_4", "Sprite/Effect/shape_star_0", "Sprite/Effect/shape_ring", "shape_ring_10"})
        EXPECT_EQ(eng::sdl::placeholderKind(path), eng::sdl::PlaceholderKind::Panel) << path;
    for (const char* kind : {"burst", "slash", "ring", "sparks", "beam", "cloud", "drop"}) {
        const std::string base = std::string("Sprite/Effect/shape_") + kind + "_";
        Surface first(eng::sdl::makePlaceholder(base + "0", 64, 64, nullptr));
        Surface last(eng::sdl::makePlaceholder(base + "3", 64, 64, nullptr));
        ASSERT_TRUE(first && last);
        EXPECT_NE(std::memcmp(first->pixels, last->pixels, static_cast<size_t>(first->pitch) * first->h), 0) << kind;
        int opaque = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Px p = pixel(first.get(), x, y);
                if (p.a == 0) continue;
                ++opaque;
                EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << kind << " at " << x << "," << y;
            }
        EXPECT_GT(opaque, 64 * 64 / 20) << kind;
        EXPECT_EQ(pixel(first.get(), 0, 0).a, 0) << kind << ": the corners stay clear";
    }
    EXPECT_EQ(eng::sdl::placeholderWorldSize("Sprite/Effect/shape_slash_1"), (eng::Vec3{1, 1, 0}));
}

TEST_F(WindowTest, ARealFileReplacesThePlaceholder) {
    // A 4x4 PNG at the icon's path: the image shows the file (exactly its colour), not the panel.
    const fs::path dir = fs::temp_directory_path() / ("princess_sdl_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Scene");
    fs::create_directories(dir / "Sprite/UI");
    fs::copy_file(kAssets / "Scene/Main.xml", dir / "Scene/Main.xml", fs::copy_options::overwrite_existing);
    Surface file(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(file.get(), nullptr, 0xFF11AA33u);
    ASSERT_EQ(IMG_SavePNG(file.get(), (dir / "Sprite/UI/Icon_Gem.png").c_str()), 0);
    eng::Resources::setRoot(dir);
    ASSERT_TRUE(engine_->LoadSceneNow("Main"));
    engine_->step();
    Surface s = shot();
    const eng::Rect icon = rectOf("Canvas/Icon_Gem");
    EXPECT_TRUE(at(s.get(), icon.center()).near(0x11, 0xAA, 0x33, 0)) << at(s.get(), icon.center());
    EXPECT_TRUE(at(s.get(), {icon.x + 1, icon.y + 1, 0}).near(0x11, 0xAA, 0x33, 0));
    fs::remove_all(dir);
}

// ---- Text --------------------------------------------------------------------------------------

TEST(TextRendererTest, PicksTheFontByScriptAndNeverDrawsAMissingGlyphBlank) {
    useDummyDevices();
    testsupport::EngineStateGuard state;
    eng::sdl::TextRenderer text;
    ASSERT_TRUE(text.ready()) << "DejaVu Sans and Noto Sans CJK are needed (fonts-dejavu-core, fonts-noto-cjk)";
    struct Case {
        uint32_t cp;
        eng::sdl::Face expected;
    };
    // Latin letters in DejaVu, CJK characters in the CJK face chosen for the text.
    for (const Case& c :
         {Case{'A', eng::sdl::Face::Latin}, Case{0xE9, eng::sdl::Face::Latin}, Case{0x2014, eng::sdl::Face::Latin},
          Case{0xD55C, eng::sdl::Face::Korean}, Case{0x65E5, eng::sdl::Face::Korean},
          Case{0x3042, eng::sdl::Face::Korean}, Case{0xFF01, eng::sdl::Face::Korean}})
        EXPECT_EQ(text.faceFor(c.cp, eng::sdl::Face::Korean), c.expected) << std::hex << c.cp;
    EXPECT_TRUE(text.missingGlyphs().empty());

    // Every language of the game sets without a missing glyph.
    const std::vector<eng::ColorRun> five{
        {"한국어 English 日本語 ひらがな 简体中文 繁體中文 Ünïcödé", {1, 1, 1, 1}, false}};
    Surface block(text.renderBlock(five, 32, 0));
    ASSERT_TRUE(block);
    EXPECT_GT(block->w, 400);
    EXPECT_TRUE(text.missingGlyphs().empty());

    // A character no font has: logged once, and drawn as something (a box), not blank.
    const std::vector<eng::ColorRun> odd{{"\xF4\x8F\xBF\xBD", {1, 1, 1, 1}, false}};  // U+10FFFD
    Surface box(text.renderBlock(odd, 32, 0));
    ASSERT_TRUE(box);
    int ink = 0;
    for (int y = 0; y < box->h; ++y)
        for (int x = 0; x < box->w; ++x) ink += pixel(box.get(), x, y).a > 128;
    EXPECT_GT(ink, 10);
    ASSERT_EQ(text.missingGlyphs().size(), 1u);
    EXPECT_EQ(text.missingGlyphs()[0], 0x10FFFDu);
    EXPECT_TRUE(eng::Log::contains("no installed font has a glyph for U+10FFFD"));
    Surface again(text.renderBlock(odd, 20, 0));
    EXPECT_EQ(text.missingGlyphs().size(), 1u);

    // Wrapping: a long line in a narrow box becomes several lines no wider than the box.
    const std::vector<eng::ColorRun> longLine{
        {"the princess walks into the dark forest at night", {1, 1, 1, 1}, false}};
    Surface one(text.renderBlock(longLine, 24, 0));
    Surface wrapped(text.renderBlock(longLine, 24, 200));
    ASSERT_TRUE(one && wrapped);
    EXPECT_LE(wrapped->w, 200);
    EXPECT_GE(wrapped->h, 3 * one->h);
    // CJK text wraps between characters.
    const std::vector<eng::ColorRun> cjk{{"공주는밤에어두운숲으로걸어갑니다", {1, 1, 1, 1}, false}};
    Surface cjkWrapped(text.renderBlock(cjk, 24, 120));
    ASSERT_TRUE(cjkWrapped);
    EXPECT_LE(cjkWrapped->w, 120);
}

TEST(TextRendererTest, OneFontObjectAFaceWhateverTheSize) {
    useDummyDevices();
    testsupport::EngineStateGuard state;
    eng::sdl::TextRenderer text;
    ASSERT_TRUE(text.ready());
    const std::vector<eng::ColorRun> mixed{{"Lv. 12 공주 Attack", {1, 1, 1, 1}, false}};
    Surface first(text.renderBlock(mixed, 20, 0));
    ASSERT_TRUE(first);
    // A zoom or a scale tween sets texts in many sizes: still one font object for each face used.
    for (int px = 8; px <= 96; px += 4) Surface(text.renderBlock(mixed, px, 0));
    EXPECT_EQ(text.openFonts(), 2u);  // DejaVu Sans and the Korean cut of Noto Sans CJK
    // Back at the first size, the text is set exactly as it was.
    Surface again(text.renderBlock(mixed, 20, 0));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->w, first->w);
    ASSERT_EQ(again->h, first->h);
    int differ = 0;
    for (int y = 0; y < first->h; ++y)
        for (int x = 0; x < first->w; ++x) {
            const Px a = pixel(first.get(), x, y), b = pixel(again.get(), x, y);
            differ += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        }
    EXPECT_EQ(differ, 0);
}

// ---- Sound -------------------------------------------------------------------------------------

// `seconds` of silence as a 16-bit mono WAV file.
void writeWav(const fs::path& file, double seconds = 0.5) {
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string zeros(bytes, '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

TEST(SoundPlayerTest, FollowsTheSourcesPlayPauseVolumeStopAndMusic) {
    useDummyDevices();
    const fs::path dir = fs::temp_directory_path() / ("princess_snd_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Sound/Effect");
    fs::create_directories(dir / "Sound/BGM");
    writeWav(dir / "Sound/Effect/Beep.wav");
    writeWav(dir / "Sound/BGM/Theme.wav");
    {
        testsupport::EngineStateGuard state(dir);
        eng::Engine engine;
        eng::sdl::SoundPlayer player;
        ASSERT_TRUE(player.open());
        eng::GameObject* o = engine.CreateObject("Speaker");
        auto* effect = o->AddComponent<eng::AudioSource>();
        effect->setClip("Sound/Effect/Beep");
        effect->loop = true;
        effect->volume = 0.5f;
        auto* bgm = o->AddComponent<eng::AudioSource>();
        bgm->setClip("Sound/BGM/Theme");
        bgm->loop = true;
        auto* missing = o->AddComponent<eng::AudioSource>();
        missing->setClip("Sound/Effect/NoSuchFile");  // no clip: Play does nothing

        effect->Play();
        bgm->Play();
        missing->Play();
        engine.step();
        player.sync(engine);
        auto heard = player.heard();
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].clip, "Sound/Effect/Beep");
        EXPECT_FALSE(heard[0].music);
        EXPECT_EQ(heard[0].volume, MIX_MAX_VOLUME / 2);
        EXPECT_TRUE(heard[0].loop);
        EXPECT_EQ(heard[1].clip, "Sound/BGM/Theme");
        EXPECT_TRUE(heard[1].music);

        effect->setVolume(0.25f);
        bgm->Pause();
        engine.step();
        player.sync(engine);
        heard = player.heard();
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].volume, 32);
        EXPECT_TRUE(heard[1].paused);

        // A one-shot joins; a stopped source and a hidden object fall silent.
        effect->PlayOneShot("Sound/Effect/Beep", 1.0f);
        bgm->Stop();
        engine.step();
        player.sync(engine);
        heard = player.heard();
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[1].clip, "Sound/Effect/Beep");
        EXPECT_EQ(heard[1].volume, 32);
        EXPECT_FALSE(heard[1].loop);
        o->SetActive(false);
        engine.step();
        player.sync(engine);
        heard = player.heard();
        ASSERT_EQ(heard.size(), 1u);  // the one-shot plays out
        EXPECT_FALSE(heard[0].loop);
    }
    fs::remove_all(dir);
}

// A sound is kept in the device's format (twice the file's rate, two channels): what it holds is
// what its samples fill, not the converter's worst case of several times that.
TEST(SoundPlayerTest, AKeptSoundHoldsWhatItsSamplesFill) {
    useDummyDevices();
    const fs::path dir = fs::temp_directory_path() / ("princess_sndheap_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Sound/Effect");
    writeWav(dir / "Sound/Effect/Long.wav", 2.0);
    {
        testsupport::EngineStateGuard state(dir);
        eng::Engine engine;
        eng::sdl::SoundPlayer player;
        ASSERT_TRUE(player.open());
        auto* source = engine.CreateObject("Speaker")->AddComponent<eng::AudioSource>();
        engine.step();
        player.sync(engine);
        const size_t before = testsupport::heapInUse();
        source->PlayOneShot("Sound/Effect/Long", 1.0f);
        engine.step();
        player.sync(engine);
        const size_t samples = player.chunkBytes();
        EXPECT_GE(samples, size_t{44100} * 2 * 2 * 2 * 9 / 10);  // two seconds of 44.1 kHz stereo
        EXPECT_LT(testsupport::heapInUse() - before, samples + samples / 4);
    }
    fs::remove_all(dir);
}

TEST(SoundPlayerTest, KeptSoundsStayWithinTheirLimitAndOneStillPlayingStays) {
    useDummyDevices();
    const fs::path dir = fs::temp_directory_path() / ("princess_sndlimit_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Sound/Effect");
    for (int i = 0; i < 12; ++i) writeWav(dir / "Sound/Effect" / ("Hit_" + std::to_string(i) + ".wav"), 0.02);
    {
        testsupport::EngineStateGuard state(dir);
        eng::Engine engine;
        eng::sdl::SoundPlayer player;
        ASSERT_TRUE(player.open());
        eng::GameObject* o = engine.CreateObject("Speaker");
        // A looping sound that plays throughout, then twelve different hits one after another.
        auto* loop = o->AddComponent<eng::AudioSource>();
        loop->setClip("Sound/Effect/Hit_0");
        loop->loop = true;
        loop->Play();
        engine.step();
        player.sync(engine);
        const size_t one = player.chunkBytes();  // a hit in the device's format
        ASSERT_GT(one, 0u);
        player.setChunkLimit(3 * one);
        auto* shots = o->AddComponent<eng::AudioSource>();
        for (int i = 1; i < 12; ++i) {
            shots->PlayOneShot("Sound/Effect/Hit_" + std::to_string(i), 1.0f);
            engine.step();
            player.sync(engine);
            EXPECT_LE(player.chunkBytes(), 3 * one) << i;
            SDL_Delay(80);  // the hit plays out on the device
        }
        // The loop is still heard (its sound was never let go).
        bool looping = false;
        for (const auto& h : player.heard()) looping |= h.clip == "Sound/Effect/Hit_0" && h.loop;
        EXPECT_TRUE(looping);
        // A sound let go is read again when it is played again.
        shots->PlayOneShot("Sound/Effect/Hit_1", 1.0f);
        engine.step();
        player.sync(engine);
        bool heard = false;
        for (const auto& h : player.heard()) heard |= h.clip == "Sound/Effect/Hit_1";
        EXPECT_TRUE(heard);
    }
    fs::remove_all(dir);
}

// ---- The game binary ---------------------------------------------------------------------------

struct GameRun {
    int exitCode = -1;
    std::string err;
};

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

GameRun runGame(const std::string& env, const std::vector<std::string>& args, const fs::path& errFile) {
    std::string cmd = env + " " + quoted(PRINCESS_BINARY);
    for (const auto& a : args) cmd += " " + quoted(a);
    cmd += " >/dev/null 2>" + quoted(errFile.string()) + " </dev/null";
    GameRun r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

TEST(GameBinaryWindowTest, ScreenshotOptionSavesTheFrameAfterTheScript) {
    const fs::path dir = fs::temp_directory_path() / ("princess_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "tap Canvas/Toggle_Sound\n";
    const fs::path png = dir / "shot.png";
    GameRun r = runGame("env SDL_VIDEODRIVER=offscreen",
                        {"--assets", kAssets.string(), "--store", (dir / "s.db").string(), "--size", "640x360",
                         "--script", (dir / "script.txt").string(), "--screenshot", png.string(), "--after", "0.25"},
                        dir / "err.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Surface s(IMG_Load(png.c_str()));
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 360);
    // Panel_Red: centre (-700, 350) of 1920x1080 → (83, 63) from the top-left at 640x360.
    EXPECT_TRUE(pixel(s.get(), 83, 63).near(255, 0, 0, 0)) << pixel(s.get(), 83, 63);
    // The script's tap switched the toggle off (centre (-850, -420) → (37, 320)): no check mark.
    EXPECT_TRUE(pixel(s.get(), 37, 320).near(0xF0, 0xF0, 0xF0, 0)) << pixel(s.get(), 37, 320);

    // A file that cannot be written: exit code 3 and a reason.
    GameRun bad = runGame("env SDL_VIDEODRIVER=offscreen",
                          {"--assets", kAssets.string(), "--store", (dir / "s.db").string(), "--screenshot",
                           (dir / "no/such/dir/x.png").string(), "--after", "0"},
                          dir / "err.txt");
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_THAT(bad.err, HasSubstr("screenshot: cannot write"));
    fs::remove_all(dir);
}

TEST(GameBinaryWindowTest, WithoutADisplayItSaysHowToPlayHeadless) {
    const fs::path dir = fs::temp_directory_path() / ("princess_nodisp_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    GameRun r = runGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", {"--store", (dir / "s.db").string()},
                        dir / "err.txt");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("No display"));
    EXPECT_THAT(r.err, HasSubstr("--headless"));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Window options make no sense headless; a bad --after is refused.
    EXPECT_EQ(runGame("", {"--headless", "--screenshot", "x.png"}, dir / "err.txt").exitCode, 2);
    GameRun after = runGame("", {"--after", "soon"}, dir / "err.txt");
    EXPECT_EQ(after.exitCode, 2);
    EXPECT_THAT(after.err, HasSubstr("--after needs seconds"));
    fs::remove_all(dir);
}

// In the window too, a run whose store fell back to memory says so and does not exit as a success.
TEST(GameBinaryWindowTest, ARunThatKeepsNothingExitsOne) {
    const fs::path dir = fs::temp_directory_path() / ("princess_keepsnothing_" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.db");
    const fs::path store = dir / "s.db";
    auto first = eng::SettingsStore::Open(store.string());  // another copy of the game, on the same file
    first->SetInt("Mine", 1);
    ASSERT_TRUE(first->Commit());
    for (const fs::path& name : {dir / "folder.db", store}) {
        SCOPED_TRACE(name);
        GameRun r = runGame("env SDL_VIDEODRIVER=offscreen",
                            {"--assets", kAssets.string(), "--store", name.string(), "--size", "640x360",
                             "--screenshot", (dir / "shot.png").string(), "--after", "0.1"},
                            dir / "err.txt");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr("will not be saved"));
        EXPECT_THAT(r.err, HasSubstr("this run's changes were not saved"));
        EXPECT_TRUE(fs::exists(dir / "shot.png")) << "the run itself went on";
        fs::remove(dir / "shot.png");
    }
    EXPECT_TRUE(first->isPersistent());
    first.reset();
    auto again = eng::SettingsStore::Open(store.string());
    EXPECT_EQ(again->GetInt("Mine"), 1);
    again.reset();
    fs::remove_all(dir);
}

}  // namespace sdltest
