// The window back end's cost, by default under SDL's offscreen driver (software drawing, no
// graphics card):
//   - one frame of a busy battle screen: 300 world sprites (placeholder princesses, enemies and
//     items, some turned or mirrored) and 200 widgets (images, texts, sliders, buttons) at
//     1280x720, drawn and shown; and the same frame with the game's own pictures (its enemies,
//     items, skill pictures and buttons, over the battle background's four layers);
//   (each with the argument 0: every item drawn every frame as the renderer always did; 1: with
//   its savings);
//   - the time from nothing to the first frame: SDL and the window started, fonts opened, the
//     test scene (five languages) loaded and drawn once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchAssets.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/GameWindow.h"

namespace {

// Offscreen unless SDL_VIDEODRIVER says otherwise (SDL_VIDEODRIVER=x11 under a desktop or Xvfb
// measures the graphics card's renderer).
void offscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Log::setEcho(false);
}

eng::sdl::WindowConfig benchWindow() {
    eng::sdl::WindowConfig c;
    c.width = 1280;
    c.height = 720;
    c.hidden = true;
    c.sound = false;
    c.vsync = false;
    return c;
}

eng::GameObject* widget(eng::Engine& e, const char* name, eng::GameObject* parent, float x, float y, float w, float h) {
    eng::GameObject* o = e.CreateObject(name, parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->sizeDelta = {w, h, 0};
    o->setLocalPosition({x, y, 0});
    return o;
}

// `real`: the game's pictures (assets/Sprite) where it has them, and its battle background.
void buildBattle(eng::Engine& e, bool real = false) {
    eng::GameObject* cam = e.CreateObject("MainCamera");
    cam->setPosition({0, 0, -10});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->backgroundColor = {0.12f, 0.18f, 0.25f, 1};
    const char* placeholders[] = {"Sprite/Princess/Princess_A", "Sprite/Princess/Princess_B", "Sprite/Enemy/Slime_0",
                                  "Sprite/Enemy/Bat_0",         "Sprite/Item/Sword",          "Sprite/Item/Potion",
                                  "Sprite/Effect/Hit_0",        "Sprite/Map/Tile_Grass"};
    const char* pictures[] = {"Sprite/Princess/Princess_A",  "Sprite/Princess/Princess_B",    "Sprite/Enemy/Enemy_A",
                              "Sprite/Enemy/Enemy_L",        "Sprite/Item/Sword/Set08_sword", "Sprite/Item/Potion/p_5",
                              "Sprite/Effect/shape_burst_1", "Sprite/UI/Mark/ATKUp"};
    const char* const* paths = real ? pictures : placeholders;
    if (real) {
        // The battle's four background layers, as the battle scene holds them (scaled by 2; the
        // one opaque picture covers the view, so only the first layer draws it).
        camera->orthographicSize = 5.68f;
        for (int layer = 1; layer <= 4; ++layer) {
            eng::GameObject* bg = e.CreateObject("BackGround_" + std::to_string(layer));
            bg->setPosition({0, 0, static_cast<float>(10 - layer)});
            bg->setLocalScale({2, 2, 1});
            auto* r = bg->AddComponent<eng::SpriteRenderer>();
            r->setSprite("Sprite/BG/BG_A");
            r->sortingOrder = -50 + layer * 10;
            r->setEnabled(layer == 1);
        }
    }
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 300; ++i) {
        eng::GameObject* o = e.CreateObject("Sprite_" + std::to_string(i));
        o->setPosition({next() * 16 - 8, next() * 9 - 4.5f, 0});
        if (i % 5 == 0) o->setLocalEulerAngles({0, 0, next() * 360});
        const float s = 0.6f + next();
        o->setLocalScale({i % 7 == 0 ? -s : s, s, 1});
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        r->setSprite(paths[i % 8]);
        r->sortingOrder = i % 4;
        if (i % 9 == 0) r->color = {1.4f, 1.2f, 1, 0.8f};
    }
    eng::GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    int n = 0;
    // 80 images: solid panels and icons.
    for (int i = 0; i < 80; ++i, ++n) {
        eng::GameObject* o = widget(e, "Image", canvas, -900 + (i % 16) * 115, 420 - (i / 16) * 70, 100, 60);
        auto* img = o->AddComponent<eng::Image>();
        if (i % 2)
            img->sprite = real ? "Sprite/Item/Skill/Skill_" + std::string(i % 4 ? "164" : "020")
                               : "Sprite/UI/Icon_" + std::to_string(i % 10);
        img->color = {1, 1, 1, 0.9f};
    }
    // 60 labels.
    for (int i = 0; i < 60; ++i, ++n) {
        eng::GameObject* o = widget(e, "Label", canvas, -900 + (i % 10) * 190, 40 - (i / 10) * 50, 180, 40);
        auto* t = o->AddComponent<eng::Text>();
        t->text = i % 3 == 0 ? "HP <color=#FF4040>" + std::to_string(100 + i) + "</color>"
                             : (i % 3 == 1 ? "공주 Lv." + std::to_string(i) : "Attack " + std::to_string(i));
        t->fontSize = 28;
    }
    // 30 sliders: track and fill.
    for (int i = 0; i < 30; ++i, ++n) {
        eng::GameObject* o = widget(e, "Slider", canvas, -800 + (i % 6) * 320, -300 - (i / 6) * 40, 280, 24);
        o->AddComponent<eng::Image>()->color = {0.25f, 0.25f, 0.25f, 1};
        eng::GameObject* fill = widget(e, "Fill", o, 0, 0, 0, 0);
        auto* rt = fill->GetComponent<eng::RectTransform>();
        rt->anchorMin = {0, 0, 0};
        rt->anchorMax = {0.3f + (i % 7) * 0.1f, 1, 0};
        fill->AddComponent<eng::Image>()->color = {0.9f, 0.15f, 0.15f, 1};
    }
    // 30 buttons with labels.
    for (int i = 0; i < 30; ++i, ++n) {
        eng::GameObject* o = widget(e, "Button", canvas, -870 + (i % 10) * 193, -80 - (i / 10) * 60, 180, 50);
        o->AddComponent<eng::Image>()->sprite = "Sprite/UI/Button";
        auto* b = o->AddComponent<eng::Button>();
        b->interactable = i % 4 != 0;
        eng::GameObject* label = e.CreateObject("Label", o);
        label->AddComponent<eng::Text>()->text = "Go " + std::to_string(i);
    }
    benchmark::DoNotOptimize(n);  // 200 widgets
}

// The argument: 0 draws every item every frame as the renderer always did, 1 with its savings.
void renderFrames(benchmark::State& state, bool real) {
    offscreen();
    const std::filesystem::path previous = eng::Resources::root();
    if (real) eng::Resources::setRoot(bench::gameAssets());
    if (real && !bench::needAssets(state, {"Sprite/UI/Button.png"})) {
        eng::Resources::setRoot(previous);
        return;
    }
    eng::Engine engine;
    engine.setStore(eng::SettingsStore::OpenInMemory());
    std::string error;
    auto window = eng::sdl::GameWindow::open(benchWindow(), error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    window->applyScreenSize(engine);
    window->scene().setDrawing(state.range(0) ? eng::sdl::SceneRenderer::Drawing{}
                                              : eng::sdl::SceneRenderer::Drawing::plain());
    buildBattle(engine, real);
    engine.step();
    window->drawFrame(engine);  // textures and text made once
    window->drawFrame(engine);  // large copies once their size held
    for (auto _ : state) {
        window->drawFrame(engine);
    }
    state.counters["sprites"] = window->scene().stats().sprites;
    state.counters["images"] = window->scene().stats().images;
    state.counters["texts"] = window->scene().stats().texts;
    eng::Resources::setRoot(previous);
}

void BM_RenderFrame_300Sprites200Widgets(benchmark::State& state) { renderFrames(state, false); }
BENCHMARK(BM_RenderFrame_300Sprites200Widgets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderFrame_300Sprites200Widgets_RealPictures(benchmark::State& state) { renderFrames(state, true); }
BENCHMARK(BM_RenderFrame_300Sprites200Widgets_RealPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    offscreen();
    const std::filesystem::path previous = eng::Resources::root();
    eng::Resources::setRoot(bench::gameAssets().parent_path() / "tests/data/assets_sdl");
    if (!bench::needAssets(state, {"Scene/Main.xml"})) {
        eng::Resources::setRoot(previous);
        return;
    }
    for (auto _ : state) {
        eng::Engine engine;
        engine.setStore(eng::SettingsStore::OpenInMemory());
        std::string error;
        auto window = eng::sdl::GameWindow::open(benchWindow(), error);
        if (!window) {
            state.SkipWithError(error.c_str());
            break;
        }
        window->applyScreenSize(engine);
        engine.LoadSceneNow("Main");
        engine.step();
        window->drawFrame(engine);
        benchmark::DoNotOptimize(window->scene().stats().texts);
    }
    eng::Resources::setRoot(previous);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
