// The window's resident memory over a long session (SDL's offscreen driver unless
// SDL_VIDEODRIVER says otherwise, software drawing, the dummy sound device): the menus, then a
// battle of each first-chapter dungeon in turn (each its own background, enemies and talk),
// played to its end by the tests' automatic player, every frame drawn, the menus again after
// each round. The counters give the peak and final resident memory and what holds it: the
// pictures (files and ready-scaled copies), the tinted copies, the texts, the fonts, the sounds,
// the rest of the heap, the code and libraries; a line a battle goes to the standard error.
//   BM_WindowMemoryLongSession/N: N rounds of the ten dungeons (PRINCESS_MEMORY_QUICK=K draws
//   every Kth frame and gives a battle up after 150 s, for a quicker look).
// And what a cache miss costs: a picture read from its file and made a texture, and a battle
// backdrop's ready-scaled copy made.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../tests/support/Resident.h"
#include "../tests/support/WindowSession.h"
#include "BenchAssets.h"
#include "core/Localization.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/SystemInfo.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kDungeons[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"};

double mb(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void quiet() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Log::setEcho(false);
    eng::SystemInfo::overrideLanguage("EN");
    Localization::SetCurrentCode("");
    eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
}

eng::sdl::WindowConfig hiddenWindow(bool sound) {
    eng::sdl::WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    config.sound = sound;
    return config;
}

// Heap the fonts of the five languages take once each has set a text.
size_t fontHeap() {
    const size_t before = testsupport::heapInUse();
    eng::sdl::TextRenderer text;
    for (eng::sdl::Face han : {eng::sdl::Face::ChineseSimplified, eng::sdl::Face::ChineseTraditional}) {
        text.setChineseFace(han);
        SDL_FreeSurface(text.renderBlock({{"Attack 공주 ひめ 公主", {1, 1, 1, 1}, false}}, 24, 0));
    }
    return testsupport::heapInUse() - before;
}

void BM_WindowMemoryLongSession(benchmark::State& state) {
    if (!bench::needAssets(state, {"Scene/Main.xml", "Scene/Battle.xml", "Sprite/BG/Lobby.png"})) return;
    quiet();
    const int rounds = static_cast<int>(state.range(0));
    std::random_device rd;
    const fs::path dir =
        fs::temp_directory_path() / ("window-memory-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    testsupport::Resident end;
    size_t heap = 0, pictures = 0, scaled = 0, tints = 0, texts = 0, sound = 0, fonts = 0;
    size_t worstPictures = 0, worstTints = 0, worstTexts = 0;
    double gameSeconds = 0;
    long frames = 0;
    int battles = 0, unfinished = 0;
    uint64_t filesRead = 0;
    for (auto _ : state) {
        eng::Engine engine;
        auto store = eng::SettingsStore::Open((dir / "settings.db").string());
        eng::SettingsStore& s = *store;
        engine.setStore(std::move(store));
        std::string error;
        auto window = eng::sdl::GameWindow::open(hiddenWindow(true), error);
        if (!window) {
            state.SkipWithError(error.c_str());
            break;
        }
        window->applyScreenSize(engine);
        eng::sdl::SceneRenderer& sc = window->scene();
        testsupport::WindowSession session(engine, *window, s);
        if (const char* q = std::getenv("PRINCESS_MEMORY_QUICK")) {
            session.drawEvery = std::max(1, std::atoi(q));
            session.battleLimit = 150;
        }
        session.onFrame = [&] {
            worstPictures = std::max(worstPictures, sc.textures().bytes());
            worstTints = std::max(worstTints, sc.tints().bytes());
            worstTexts = std::max(worstTexts, sc.texts().bytes());
        };
        const double t0 = engine.time();
        session.menus();
        for (int round = 0; round < rounds; ++round) {
            for (int d = 0; d < 10; ++d) {
                if (!session.battle(kDungeons[d], (round * 3 + d) % 10, 7000 + static_cast<uint64_t>(round * 10 + d)))
                    ++unfinished;
                const testsupport::Resident r = testsupport::residentNow();
                std::fprintf(stderr,
                             "%-2s %d: %5.0f s resident %5.1f MB (peak %5.1f, code and libraries %4.1f) heap %5.1f | "
                             "pictures %5.1f (ready-scaled %4.1f) tinted %4.1f texts %4.1f sounds %4.1f fonts %zu | "
                             "read %lu scaled %lu tinted %lu texts %lu fitted %lu refills %lu\n",
                             kDungeons[d], round, engine.time() - t0, mb(r.rss), mb(r.peak), mb(r.file),
                             mb(testsupport::heapInUse()), mb(sc.textures().bytes()), mb(sc.textures().scaledBytes()),
                             mb(sc.tints().bytes()), mb(sc.texts().bytes()),
                             window->sound() ? mb(window->sound()->chunkBytes()) : 0.0, window->text().openFonts(),
                             (unsigned long)sc.textures().filesRead(), (unsigned long)sc.textures().scaledMade(),
                             (unsigned long)sc.tints().made(), (unsigned long)sc.texts().made(),
                             (unsigned long)sc.textures().fittedMade(), (unsigned long)sc.textures().refills());
            }
            session.menus();
        }
        gameSeconds = engine.time() - t0;
        frames = session.frames();
        battles = session.battles();
        end = testsupport::residentNow();
        heap = testsupport::heapInUse();
        pictures = sc.textures().bytes();
        scaled = sc.textures().scaledBytes();
        tints = sc.tints().bytes();
        texts = sc.texts().bytes();
        sound = window->sound() ? window->sound()->chunkBytes() : 0;
        fonts = window->text().openFonts();
        filesRead = sc.textures().filesRead();
    }
    state.counters["peak_mb"] = mb(end.peak);
    state.counters["final_mb"] = mb(end.rss);
    state.counters["code_libs_mb"] = mb(end.file);
    state.counters["heap_mb"] = mb(heap);
    state.counters["pictures_mb"] = mb(pictures);
    state.counters["ready_scaled_mb"] = mb(scaled);
    state.counters["tinted_mb"] = mb(tints);
    state.counters["texts_mb"] = mb(texts);
    state.counters["sounds_mb"] = mb(sound);
    state.counters["fonts_open"] = static_cast<double>(fonts);
    state.counters["worst_pictures_mb"] = mb(worstPictures);
    state.counters["worst_tinted_mb"] = mb(worstTints);
    state.counters["worst_texts_mb"] = mb(worstTexts);
    state.counters["files_read"] = static_cast<double>(filesRead);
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

// The heap of the fonts, each of the five languages' faces opened once.
void BM_WindowFontHeap(benchmark::State& state) {
    quiet();
    size_t bytes = 0;
    for (auto _ : state) bytes = fontHeap();
    state.counters["fonts_mb"] = mb(bytes);
}
BENCHMARK(BM_WindowFontHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

// A cache miss: the picture read from its file and made a texture (0: an item icon, 1: a battle
// backdrop, 2: the lobby), or (3) a battle backdrop's ready-scaled copy at the size a battle draws it.
void BM_WindowPictureMiss(benchmark::State& state) {
    if (!bench::needAssets(state, {"Sprite/BG/BG_A.png", "Sprite/BG/Lobby.png"})) return;
    quiet();
    const fs::path previous = eng::Resources::root();
    eng::Resources::setRoot(bench::gameAssets());
    std::string error;
    auto window = eng::sdl::GameWindow::open(hiddenWindow(false), error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int which = static_cast<int>(state.range(0));
    const char* paths[] = {"Sprite/Item/Sword/Set08_sword", "Sprite/BG/BG_A", "Sprite/BG/Lobby", "Sprite/BG/BG_A"};
    std::unique_ptr<eng::sdl::TextureCache> cache;
    for (auto _ : state) {
        state.PauseTiming();
        cache.reset();  // the last one's pictures go untimed
        cache = std::make_unique<eng::sdl::TextureCache>(window->renderer(), &window->text());
        const eng::sdl::TextureCache::Entry* e = which == 3 ? &cache->get(paths[which], 3043, 1141) : nullptr;
        state.ResumeTiming();
        if (e) benchmark::DoNotOptimize(cache->atSize(*e, 3043, 1141, 0, 0));
        else benchmark::DoNotOptimize(cache->get(paths[which], 100, 100).texture);
    }
    cache.reset();
    eng::Resources::setRoot(previous);
}
BENCHMARK(BM_WindowPictureMiss)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
