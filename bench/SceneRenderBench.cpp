// The window's frame of the game's own scenes under SDL's offscreen driver (software drawing),
// each iteration one 1/60 s game frame (not timed) drawn and shown (timed):
//   BM_RenderBattleFrame: the battle of dungeon A played by the tests' automatic player, its talk
//     skipped (the camera zooms and shakes with the hits);
//   BM_RenderLobbyEntrance: the title's start tapped, the way into the lobby (the camera zooms
//     in from far out) and the lobby's first seconds.
// The argument: 0 draws every item every frame as the renderer always did, 1 with its savings
// (SceneRenderer::Drawing). The counters give the median, the 90th percentile and the worst frame
// in milliseconds, and the frames that came partly from the kept layer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/battle/AutoPlayer.h"
#include "BenchAssets.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/Placeholder.h"
#include "story/Chat_Manager_Cntr.h"

namespace {

using Drawing = eng::sdl::SceneRenderer::Drawing;

// A hidden window over a fresh game (the first-run data written), English, the clock frozen.
struct SceneWindow {
    explicit SceneWindow(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::Log::setEcho(false);
        eng::SystemInfo::overrideLanguage("EN");
        Localization::SetCurrentCode("");
        eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
        eng::Random::seed(35);
        engine.setStore(eng::SettingsStore::OpenInMemory());
        eng::sdl::WindowConfig config;
        config.hidden = true;
        config.sound = false;
        config.vsync = false;
        std::string error;
        window = eng::sdl::GameWindow::open(config, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        eng::sdl::setPlaceholderRules({{"princess", eng::PlaceholderLook::Figure},
                                       {"enemy", eng::PlaceholderLook::Creature},
                                       {"monster", eng::PlaceholderLook::Creature}});
        window->applyScreenSize(engine);
        window->scene().setDrawing(state.range(0) ? Drawing{} : Drawing::plain());
        engine.LoadSceneNow("Main");
        engine.step();
    }
    ~SceneWindow() { eng::Clock::useSystem(); }
    // One game frame, then its drawing timed.
    double frame() {
        engine.step(eng::Engine::kFixedFrame);
        window->pollEvents(engine);
        const auto t0 = std::chrono::steady_clock::now();
        window->drawFrame(engine);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ms.push_back(took * 1e3);
        if (window->scene().stats().kept > 0) ++keptFrames;
        return took;
    }
    void report(benchmark::State& state) {
        std::sort(ms.begin(), ms.end());
        if (ms.empty()) return;
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
        state.counters["worst_ms"] = ms.back();
        state.counters["kept_frames"] = keptFrames;
    }
    eng::Engine engine;
    std::unique_ptr<eng::sdl::GameWindow> window;
    std::vector<double> ms;
    int keptFrames = 0;
};

void BM_RenderBattleFrame(benchmark::State& state) {
    if (!bench::needAssets(state, {"Scene/Main.xml", "Scene/Battle.xml", "XML/Enemy.xml"})) return;
    SceneWindow w(state);
    if (!w.window) return;
    eng::SettingsStore& s = w.engine.store();
    s.SetString(Keys::DungeonType, "A");
    s.SetInt(Keys::DungeonChapter, 0);
    s.SetString(Keys::TeamType, "A");
    w.engine.LoadSceneNow("Battle");
    if (eng::GameObject* chat = eng::Find("Chat_Manager"))
        if (auto* c = chat->GetComponent<Chat_Manager_Cntr>()) c->Skip();
    battletest::AutoPlayer player;
    for (int i = 0; i < 60; ++i) {  // past the slow start, pictures and texts made once
        player.step();
        w.frame();
    }
    w.ms.clear();
    w.keptFrames = 0;
    for (auto _ : state) {
        player.step();
        state.SetIterationTime(w.frame());
    }
    w.report(state);
}
BENCHMARK(BM_RenderBattleFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMillisecond);

void BM_RenderLobbyEntrance(benchmark::State& state) {
    if (!bench::needAssets(state, {"Scene/Main.xml"})) return;
    SceneWindow w(state);
    if (!w.window) return;
    for (int i = 0; i < 60; ++i) w.frame();  // the title, its pictures and texts made once
    std::ostringstream out, err;
    eng::Driver driver(w.engine, out, err);
    if (!driver.run("tap CanvasMain/Title/Button_Start")) {
        state.SkipWithError(("the title's start cannot be tapped: " + err.str()).c_str());
        return;
    }
    w.ms.clear();
    w.keptFrames = 0;
    for (auto _ : state) state.SetIterationTime(w.frame());
    w.report(state);
}
// 8 s: the way into the lobby and its talk beginning.
BENCHMARK(BM_RenderLobbyEntrance)->Arg(0)->Arg(1)->UseManualTime()->Iterations(480)->Unit(benchmark::kMillisecond);

}  // namespace
