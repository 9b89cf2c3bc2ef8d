// The window's frame of a real battle under SDL's offscreen driver (software drawing): the
// battle scene of dungeon A played by the tests' automatic player, its talk skipped; each
// iteration runs one 1/60 s game frame (not timed) and draws and shows it (timed).
//   BM_RenderBattleFrame/0: every item drawn every frame as the renderer always did;
//   BM_RenderBattleFrame/1: with the renderer's savings (SceneRenderer::Drawing).
// The counters give the median, the 90th percentile and the worst frame in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/battle/AutoPlayer.h"
#include "BenchAssets.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/Placeholder.h"
#include "story/Chat_Manager_Cntr.h"

namespace {

void BM_RenderBattleFrame(benchmark::State& state) {
    if (!bench::needAssets(state, {"Scene/Main.xml", "Scene/Battle.xml", "XML/Enemy.xml"})) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Log::setEcho(false);
    eng::SystemInfo::overrideLanguage("EN");
    Localization::SetCurrentCode("");
    eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
    eng::Random::seed(35);
    eng::Engine engine;
    engine.setStore(eng::SettingsStore::OpenInMemory());
    eng::sdl::WindowConfig config;
    config.hidden = true;
    config.sound = false;
    config.vsync = false;
    std::string error;
    auto window = eng::sdl::GameWindow::open(config, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    eng::sdl::setPlaceholderRules({{"princess", eng::PlaceholderLook::Figure},
                                   {"enemy", eng::PlaceholderLook::Creature},
                                   {"monster", eng::PlaceholderLook::Creature}});
    window->applyScreenSize(engine);
    window->scene().setDrawing(state.range(0) ? eng::sdl::SceneRenderer::Drawing{}
                                              : eng::sdl::SceneRenderer::Drawing::plain());
    engine.LoadSceneNow("Main");  // the first-run data a new game writes
    engine.step();
    eng::SettingsStore& s = engine.store();
    s.SetString(Keys::DungeonType, "A");
    s.SetInt(Keys::DungeonChapter, 0);
    s.SetString(Keys::TeamType, "A");
    engine.LoadSceneNow("Battle");
    if (eng::GameObject* chat = eng::Find("Chat_Manager"))
        if (auto* c = chat->GetComponent<Chat_Manager_Cntr>()) c->Skip();
    battletest::AutoPlayer player;
    for (int i = 0; i < 60; ++i) {  // past the slow start, pictures and texts made once
        player.step();
        engine.step(eng::Engine::kFixedFrame);
        window->pollEvents(engine);
        window->drawFrame(engine);
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (auto _ : state) {
        player.step();
        engine.step(eng::Engine::kFixedFrame);
        window->pollEvents(engine);
        const auto t0 = Clock::now();
        window->drawFrame(engine);
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(took);
        ms.push_back(took * 1e3);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
        state.counters["worst_ms"] = ms.back();
    }
    state.counters["sprites"] = window->scene().stats().sprites;
    state.counters["texts"] = window->scene().stats().texts;
    state.counters["kept"] = window->scene().stats().kept;
    eng::Clock::useSystem();
}
BENCHMARK(BM_RenderBattleFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
