// Ten hours of one endless climb on a real save file, played headless by the tests' automatic
// player with the team of tests/battle/LongClimb.h (the scene of LongClimbTest), every frame
// back to back:
//   heap_*_MB: the heap's bytes in use (mallinfo2) when the battle has loaded, after the
//     warm-up (four hours), the most after it (read every ten seconds) and at the end;
//   worst_frame_us, p99_frame_us: each frame's wall-clock time in Engine::step, and
//     store_us_in_worst_frame the store's part of the worst one (its commit); worst_store_us
//     the longest commit of the scene;
//   worst_cpu_us, p99_cpu_us: the game thread's own CPU time of a frame, without the time
//     other processes of a shared machine held the core;
//   frames_over_1ms, cpu_frames_over_1ms: how many frames took longer than 1 ms;
//   waves, climbs, log_copies: the waves fought, the climbs played (one, unless a climb ends
//     before ten hours), the times the store's log was copied back.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/battle/AutoPlayer.h"
#include "../tests/battle/LongClimb.h"
#include "BenchAssets.h"
#include "core/Localization.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "story/Chat_Manager_Cntr.h"

namespace {
namespace fs = std::filesystem;

constexpr double kSceneSeconds = 10 * 3600;
constexpr double kWarmUpSeconds = 4 * 3600;

// The game thread's own CPU time: a frame's work without the time another process held the core.
double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

double heapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void skipTalk() {
    if (eng::GameObject* chat = eng::Find("Chat_Manager"))
        if (auto* c = chat->GetComponent<Chat_Manager_Cntr>()) c->Skip();
}

void BM_TenHourClimb(benchmark::State& state) {
    if (!bench::needAssets(state, {"Scene/Main.xml", "Scene/Battle.xml", "XML/Enemy.xml"})) return;
    eng::Log::setEcho(false);
    eng::SystemInfo::overrideLanguage("EN");
    Localization::SetCurrentCode("");
    eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
    std::random_device rd;
    const fs::path dir =
        fs::temp_directory_path() / ("climb-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    double heapStart = 0, heapWarm = 0, heapMostAfter = 0, heapEnd = 0;
    double worstUs = 0, storeUsInWorst = 0, worstStoreUs = 0, p99Us = 0, worstCpuUs = 0, worstAt = 0, worstCpuAt = 0,
           p99CpuUs = 0;
    double frames = 0, waves = 0, climbs = 0, logCopies = 0, framesOver1ms = 0, cpuFramesOver1ms = 0;
    for (auto _ : state) {
        fs::remove_all(dir / "store");
        fs::create_directories(dir / "store");
        eng::Random::seed(35);
        eng::Engine engine;
        engine.setStore(eng::SettingsStore::Open((dir / "store" / "settings.db").string()));
        eng::SettingsStore& s = engine.store();
        engine.LoadSceneNow("Main");  // the first-run data a new game writes
        engine.step();
        battletest::writeClimbTeam(s);
        std::vector<double> frameUs, frameCpuUs;
        frameCpuUs.reserve(static_cast<size_t>(kSceneSeconds * 60 * 1.05));
        frameUs.reserve(static_cast<size_t>(kSceneSeconds * 60 * 1.05));
        double played = 0;
        climbs = 0;
        waves = 0;
        while (played < kSceneSeconds) {
            battletest::chooseClimb(s);
            engine.LoadSceneNow("Battle");
            skipTalk();
            ++climbs;
            if (climbs == 1) heapStart = heapMB();
            const double start = engine.time();
            auto* bm = eng::Find("Battle_Manager")->GetComponent<Battle_Manager_Cntr>();
            battletest::AutoPlayer player;
            bool talkSkipped = false;
            while (played + engine.time() - start < kSceneSeconds) {
                player.step();
                const double cpu0 = threadCpuUs();
                const auto t0 = std::chrono::steady_clock::now();
                engine.step();
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                const double cpuUs = threadCpuUs() - cpu0;
                frameUs.push_back(us);
                frameCpuUs.push_back(cpuUs);
                const double storeUs = s.lastCommitMicros();
                worstStoreUs = std::max(worstStoreUs, storeUs);
                const double now = played + engine.time() - start;
                if (us > worstUs) worstUs = us, storeUsInWorst = storeUs, worstAt = now;
                if (cpuUs > worstCpuUs) worstCpuUs = cpuUs, worstCpuAt = now;
                if (heapWarm == 0 && now >= kWarmUpSeconds) heapWarm = heapMB();
                if (now >= kWarmUpSeconds && frameUs.size() % 600 == 0)  // every ten seconds
                    heapMostAfter = std::max(heapMostAfter, heapMB());
                if (bm->BattleEnd_YN == "Y" && !talkSkipped) {
                    talkSkipped = true;
                    skipTalk();
                }
                if (bm->BattleWinOrLoss == "Win" || bm->BattleWinOrLoss == "Lose") break;  // the next climb
            }
            waves += bm->Wave;
            played += engine.time() - start;
        }
        heapEnd = heapMB();
        logCopies = static_cast<double>(s.checkpointCount());
        std::sort(frameUs.begin(), frameUs.end());
        frames = static_cast<double>(frameUs.size());
        std::sort(frameCpuUs.begin(), frameCpuUs.end());
        if (!frameUs.empty())
            p99Us = frameUs[frameUs.size() * 99 / 100], p99CpuUs = frameCpuUs[frameCpuUs.size() * 99 / 100];
        const auto over = [](const std::vector<double>& sorted, double us) {
            return static_cast<double>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), us));
        };
        framesOver1ms = over(frameUs, 1000);
        cpuFramesOver1ms = over(frameCpuUs, 1000);
    }
    state.counters["heap_start_MB"] = heapStart;
    state.counters["heap_warm_MB"] = heapWarm;
    state.counters["heap_most_after_warm_MB"] = heapMostAfter;
    state.counters["heap_end_MB"] = heapEnd;
    state.counters["worst_frame_us"] = worstUs;
    state.counters["store_us_in_worst_frame"] = storeUsInWorst;
    state.counters["worst_frame_at_s"] = worstAt;
    state.counters["worst_cpu_us"] = worstCpuUs;
    state.counters["worst_cpu_at_s"] = worstCpuAt;
    state.counters["p99_cpu_us"] = p99CpuUs;
    state.counters["worst_store_us"] = worstStoreUs;
    state.counters["p99_frame_us"] = p99Us;
    state.counters["frames_over_1ms"] = framesOver1ms;
    state.counters["cpu_frames_over_1ms"] = cpuFramesOver1ms;
    state.counters["frames"] = frames;
    state.counters["waves"] = waves;
    state.counters["climbs"] = climbs;
    state.counters["log_copies"] = logCopies;
    std::error_code ec;
    fs::remove_all(dir, ec);
    eng::Clock::useSystem();
    eng::SystemInfo::clearOverride();
    eng::Log::clear();
}
BENCHMARK(BM_TenHourClimb)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
