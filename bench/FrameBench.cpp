// Frame times of a long session: seeded battles of dungeon A, floors 0 to 9 in turn, played to
// their end by the tests' automatic player, back to back in one engine until 30 minutes of game
// time have passed (so waves change, battles end and the next one loads). Every frame's
// game-thread time (Engine::step: timed calls, updates, routines, the store's commit) is recorded;
// the counters give the mean, the 99th percentile and the worst frame in microseconds. Loading
// the next battle scene is a loading screen, not a battle frame, and is left out.
//   BM_SessionFrames/0: the store in memory (what every frame costs the game itself);
//   BM_SessionFrames/1: the store in a real file, so the commits and the log copy-backs hit disk.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "../tests/battle/AutoPlayer.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "story/Chat_Manager_Cntr.h"

namespace {
namespace fs = std::filesystem;

constexpr double kSessionSeconds = 30 * 60;
constexpr double kBattleLimit = 900;  // game seconds before a stuck battle is given up

// The game thread's own CPU time: a frame's work without the time another process held the core
// (the wall-clock figures are the ones the goals are about; a sync or a wait shows only there).
double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

struct Session {
    std::vector<double> frameUs, frameCpuUs;
    double gameSeconds = 0;
    int battles = 0;
    int unfinished = 0;
    double storeCommits = 0, logCopies = 0;  // commits that wrote something; log copied back
    double worstCommitUs = 0;                // the worst frame whose commit wrote something
};

bool battleOver(size_t& seen) {
    const auto& lines = eng::Log::lines();
    bool over = false;
    for (; seen < lines.size(); ++seen)
        if (lines[seen].find("the battle is over, result") != std::string::npos) over = true;
    return over;
}

Session playSession(std::unique_ptr<eng::SettingsStore> store) {
    Session out;
    eng::Engine engine;
    eng::SettingsStore& s = *store;
    engine.setStore(std::move(store));
    engine.LoadSceneNow("Main");  // the first-run data a new game writes
    engine.step();
    out.frameUs.reserve(static_cast<size_t>(kSessionSeconds * 60 * 1.2));
    using Clock = std::chrono::steady_clock;
    for (int i = 0; out.gameSeconds < kSessionSeconds; ++i) {
        eng::Random::seed(1000 + static_cast<uint64_t>(i));
        s.SetString(Keys::DungeonType, "A");
        s.SetInt(Keys::DungeonChapter, 0);
        s.SetInt(Keys::DungeonClearCount("A"), i % 10);
        if (!s.HasKey(Keys::Day)) s.SetInt(Keys::Day, 1);
        if (!s.HasKey(Keys::TeamType)) s.SetString(Keys::TeamType, "A");
        eng::Log::clear();
        engine.LoadSceneNow("Battle");
        if (eng::GameObject* chat = eng::Find("Chat_Manager"))
            if (auto* c = chat->GetComponent<Chat_Manager_Cntr>()) c->Skip();
        const double start = engine.time();
        battletest::AutoPlayer player;
        size_t seen = 0;
        bool ended = false;
        for (long f = 0; f < static_cast<long>(kBattleLimit * 60 * 30) && engine.time() - start < kBattleLimit; ++f) {
            player.step();
            const uint64_t commitsBefore = s.commitCount();
            const double cpu0 = threadCpuUs();
            const auto t0 = Clock::now();
            engine.step();
            out.frameUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            out.frameCpuUs.push_back(threadCpuUs() - cpu0);
            if (s.commitCount() != commitsBefore) out.worstCommitUs = std::max(out.worstCommitUs, out.frameUs.back());
            if (battleOver(seen)) {
                ended = true;
                break;
            }
        }
        out.gameSeconds += engine.time() - start;
        ++out.battles;
        if (!ended) ++out.unfinished;
    }
    out.storeCommits = static_cast<double>(s.commitCount());
    out.logCopies = static_cast<double>(s.checkpointCount());
    return out;
}

void BM_SessionFrames(benchmark::State& state) {
    if (!bench::needAssets(state, {"Scene/Main.xml", "Scene/Battle.xml", "XML/Enemy.xml"})) return;
    eng::Log::setEcho(false);
    eng::SystemInfo::overrideLanguage("EN");
    Localization::SetCurrentCode("");
    eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
    const bool onDisk = state.range(0) != 0;
    fs::path dir;
    if (onDisk) {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("frame-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    Session last;
    for (auto _ : state) {
        if (onDisk) fs::remove_all(dir / "store"), fs::create_directories(dir / "store");
        last = playSession(onDisk ? eng::SettingsStore::Open((dir / "store" / "settings.db").string())
                                  : eng::SettingsStore::OpenInMemory());
    }
    std::vector<double> sorted = last.frameUs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : sorted) sum += v;
    const size_t n = sorted.size();
    state.counters["frames"] = static_cast<double>(n);
    state.counters["battles"] = last.battles;
    state.counters["unfinished"] = last.unfinished;
    state.counters["game_s"] = last.gameSeconds;
    state.counters["commits"] = last.storeCommits;
    state.counters["log_copies"] = last.logCopies;
    state.counters["worst_commit_frame_us"] = last.worstCommitUs;
    if (n > 0) {
        state.counters["mean_us"] = sum / static_cast<double>(n);
        state.counters["p99_us"] = sorted[std::min(n - 1, n * 99 / 100)];
        state.counters["worst_us"] = sorted.back();
        std::vector<double> cpu = last.frameCpuUs;
        std::sort(cpu.begin(), cpu.end());
        state.counters["p99_cpu_us"] = cpu[std::min(n - 1, n * 99 / 100)];
        state.counters["worst_cpu_us"] = cpu.back();
    }
    if (onDisk) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    eng::Clock::useSystem();
    eng::SystemInfo::clearOverride();
    eng::Log::clear();
}
BENCHMARK(BM_SessionFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
