// The window's resident memory over a long session (SDL's offscreen driver unless
// SDL_VIDEODRIVER says otherwise, the dummy sound device): the menus, then battles of every
// first-chapter dungeon in turn, each played to its end by the tests' automatic player and
// every frame drawn. The counters give the peak and final resident memory and what holds it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchAssets.h"
#include "../tests/support/WindowSession.h"
#include "core/Localization.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/SystemInfo.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kDungeons[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"};

double mb(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void BM_WindowMemoryLongSession(benchmark::State& state) {
    if (!bench::needAssets(state, {"Scene/Main.xml", "Scene/Battle.xml", "Sprite/UI/Button.png"})) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Log::setEcho(false);
    eng::SystemInfo::overrideLanguage("EN");
    Localization::SetCurrentCode("");
    eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
    const int rounds = static_cast<int>(state.range(0));
    std::random_device rd;
    const fs::path dir =
        fs::temp_directory_path() / ("window-memory-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    testsupport::Resident peak, last;
    double gameSeconds = 0;
    long frames = 0;
    int battles = 0, unfinished = 0;
    for (auto _ : state) {
        eng::Engine engine;
        auto store = eng::SettingsStore::Open((dir / "settings.db").string());
        eng::SettingsStore& s = *store;
        engine.setStore(std::move(store));
        eng::sdl::WindowConfig config;
        config.hidden = true;
        config.vsync = false;
        std::string error;
        auto window = eng::sdl::GameWindow::open(config, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            break;
        }
        window->applyScreenSize(engine);
        testsupport::WindowSession session(engine, *window, s);
        session.onFrame = [&] {
            const testsupport::Resident r = testsupport::residentNow();
            if (r.rss > peak.rss) peak = r;
        };
        const double t0 = engine.time();
        session.menus();
        for (int round = 0; round < rounds; ++round) {
            for (int d = 0; d < 10; ++d) {
                if (!session.battle(kDungeons[d], (round * 3 + d) % 10, 7000 + static_cast<uint64_t>(round * 10 + d)))
                    ++unfinished;
                const testsupport::Resident r = testsupport::residentNow();
                auto& sc = window->scene();
                std::fprintf(stderr,
                             "%-2s round %d t=%5.0f s rss %5.1f hwm %5.1f anon %5.1f file %4.1f heap %5.1f | tex %5.1f "
                             "(%zu, scaled %4.1f in %zu) tints %4.1f texts %4.1f (%zu) fonts %zu sound %4.1f (%zu)\n",
                             kDungeons[d], round, engine.time() - t0, mb(r.rss), mb(r.peak), mb(r.anon), mb(r.file),
                             mb(testsupport::heapInUse()), mb(sc.textures().bytes()), sc.textures().size(),
                             mb(sc.textures().scaledBytes()), sc.textures().scaledCount(), mb(sc.tints().bytes()),
                             mb(sc.texts().bytes()), sc.texts().size(), window->text().openFonts(),
                             window->sound() ? mb(window->sound()->chunkBytes()) : 0.0,
                             window->sound() ? window->sound()->chunkCount() : 0);
            }
            session.menus();
        }
        gameSeconds = engine.time() - t0;
        frames = session.frames();
        battles = session.battles();
        last = testsupport::residentNow();
    }
    state.counters["peak_rss_mb"] = mb(last.peak);
    state.counters["final_rss_mb"] = mb(last.rss);
    state.counters["final_anon_mb"] = mb(last.anon);
    state.counters["final_file_mb"] = mb(last.file);
    state.counters["heap_mb"] = mb(testsupport::heapInUse());
    state.counters["game_s"] = gameSeconds;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["battles"] = battles;
    state.counters["unfinished"] = unfinished;
    std::error_code ec;
    fs::remove_all(dir, ec);
    eng::Clock::useSystem();
    eng::SystemInfo::clearOverride();
    eng::Log::clear();
}
BENCHMARK(BM_WindowMemoryLongSession)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
