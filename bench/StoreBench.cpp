// What a save costs: writes to the settings store, committed once per frame as the engine does,
// against the same writes kept the way a plain preference file would keep them (every key
// rewritten to a temp file, renamed over the old one). Both report wall-clock and CPU time per
// write (wall_ns_per_write, cpu_ns_per_write); neither syncs the disk (the store's frame commit
// appends to its log, the rename is not followed by fsync), and both survive a killed process.
//   BM_SettingsStoreWrites/keys:K/per_frame:P: 100,000 writes to a save of K keys, P different keys
//     a frame (so 100,000 / P commits), ints and strings alternating.
//   BM_SettingsStoreFileRewritePerWrite/keys:K: the file rewritten after every write (fewer
//     writes: each one costs the same, and 100,000 of them would take minutes here).
//   BM_SettingsStoreFileRewritePerFrame/keys:K/per_frame:P: the file rewritten once per frame.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

namespace {
namespace fs = std::filesystem;

constexpr int kStoreWrites = 100000;
constexpr int kRewriteWrites = 4000;

class BenchDir {
public:
    BenchDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("settings-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::vector<std::string> makeKeys(int count) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) keys.push_back("section" + std::to_string(i % 16) + ".option" + std::to_string(i));
    return keys;
}

// Wall-clock and CPU time of the timed part of a run.
class Timer {
public:
    void start() {
        wall0_ = std::chrono::steady_clock::now();
        cpu0_ = cpuNow();
    }
    void stop() {
        wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count();
        cpu_ += cpuNow() - cpu0_;
    }
    void report(benchmark::State& state, double writes) const {
        state.counters["wall_ns_per_write"] = wall_ * 1e9 / writes;
        state.counters["cpu_ns_per_write"] = cpu_ * 1e9 / writes;
    }

private:
    static double cpuNow() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point wall0_;
    double cpu0_ = 0, wall_ = 0, cpu_ = 0;
};

// The write sequence every side sees: frame after frame of `perFrame` different keys (a walk
// through the keys in a scattered order that visits each once per pass), ints and strings
// alternating; endFrame() after each frame.
template <typename SetInt, typename SetString, typename EndFrame>
void runWrites(const std::vector<std::string>& keys, int writes, int perFrame, SetInt setInt, SetString setString,
               EndFrame endFrame) {
    const size_t n = keys.size();
    size_t step = 7919 % n;
    while (std::gcd(step, n) != 1) ++step;
    for (int i = 0; i < writes; ++i) {
        const std::string& key = keys[(static_cast<size_t>(i) * step) % n];
        if (i & 1) setString(key, "value " + std::to_string(i));
        else setInt(key, i);
        if ((i + 1) % perFrame == 0) endFrame();
    }
}

// A simple key-value file: every save writes all keys as text and renames over the old file.
class TextFileStore {
public:
    explicit TextFileStore(std::string path) : path_(std::move(path)), temp_(path_ + ".tmp") {}
    void setInt(const std::string& key, int v) { values_[key] = "i " + std::to_string(v); }
    void setString(const std::string& key, std::string v) { values_[key] = "s " + std::move(v); }
    bool save() {
        buffer_.clear();
        for (const auto& [k, v] : values_) {
            buffer_ += k;
            buffer_ += '=';
            buffer_ += v;
            buffer_ += '\n';
        }
        std::FILE* f = std::fopen(temp_.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), f) == buffer_.size();
        ok = std::fclose(f) == 0 && ok;
        return ok && std::rename(temp_.c_str(), path_.c_str()) == 0;
    }

private:
    std::string path_, temp_, buffer_;
    std::map<std::string, std::string> values_;
};

void BM_SettingsStoreWrites(benchmark::State& state) {
    const auto keys = makeKeys(static_cast<int>(state.range(0)));
    const int perFrame = static_cast<int>(state.range(1));
    BenchDir dir;
    auto store = eng::SettingsStore::Open(dir.file("settings.db"));
    if (!store->openProblem().empty()) {
        state.SkipWithError(store->openProblem().c_str());
        return;
    }
    for (const auto& k : keys) store->SetString(k, "initial");
    bool ok = store->Checkpoint();
    Timer timer;
    for (auto _ : state) {
        timer.start();
        runWrites(
            keys, kStoreWrites, perFrame, [&](const std::string& k, int v) { store->SetInt(k, v); },
            [&](const std::string& k, std::string v) { store->SetString(k, std::move(v)); },
            [&] { ok = store->Commit() && ok; });
        timer.stop();
        // A scene change between runs, as the game would have: not part of the frames' cost.
        ok = store->Checkpoint() && ok;
    }
    if (!ok) state.SkipWithError("a commit failed");
    timer.report(state, static_cast<double>(state.iterations()) * kStoreWrites);
    state.counters["commits"] = static_cast<double>(store->commitCount());
    state.counters["log_copies"] = static_cast<double>(store->checkpointCount());
}

// The text file rewritten after every `perFrame` writes.
void runRewrites(benchmark::State& state, int writes, int perFrame) {
    const auto keys = makeKeys(static_cast<int>(state.range(0)));
    BenchDir dir;
    TextFileStore store(dir.file("settings.txt"));
    for (const auto& k : keys) store.setString(k, "initial");
    bool ok = store.save();
    Timer timer;
    for (auto _ : state) {
        timer.start();
        runWrites(
            keys, writes, perFrame, [&](const std::string& k, int v) { store.setInt(k, v); },
            [&](const std::string& k, std::string v) { store.setString(k, std::move(v)); },
            [&] { ok = store.save() && ok; });
        timer.stop();
    }
    if (!ok) state.SkipWithError("a save failed");
    timer.report(state, static_cast<double>(state.iterations()) * writes);
}

void BM_SettingsStoreFileRewritePerWrite(benchmark::State& state) { runRewrites(state, kRewriteWrites, 1); }

void BM_SettingsStoreFileRewritePerFrame(benchmark::State& state) {
    runRewrites(state, kStoreWrites, static_cast<int>(state.range(1)));
}

// Ten hours of game time in one scene on a real save of 800 keys, frame by frame at 60 a second,
// each frame committed as the engine does: every second the battle counts its two potion buffs
// down and writes their kinds again (unchanged, so no write). What each frame spends in the store
// (worst_us, p99_us), how often the log was copied back (by the store's own thread) and how long
// the log grew (most_log_pages, most_log_bytes).
void BM_SettingsStoreTenHourScene(benchmark::State& state) {
    const auto keys = makeKeys(800);
    BenchDir dir;
    const std::string path = dir.file("settings.db");
    auto store = eng::SettingsStore::Open(path);
    if (!store->openProblem().empty()) {
        state.SkipWithError(store->openProblem().c_str());
        return;
    }
    for (const auto& k : keys) store->SetString(k, "initial");
    bool ok = store->Checkpoint();
    constexpr int kSeconds = 10 * 3600, kFps = 60;
    std::vector<double> frameUs;
    frameUs.reserve(static_cast<size_t>(kSeconds) * kFps);
    int mostPages = 0;
    uintmax_t mostBytes = 0;
    for (auto _ : state) {
        frameUs.clear();
        for (int second = 0; second < kSeconds; ++second) {
            for (int frame = 0; frame < kFps; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                if (frame == 0) {
                    store->SetInt("ExpBuffTime", kSeconds - second);
                    store->SetInt("BehaviorBuffTime", kSeconds - second);
                    store->SetString("ExpBuffType", "");
                    store->SetString("BehaviorBuffType", "");
                }
                ok = store->Commit() && ok;
                frameUs.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            }
            mostPages = std::max(mostPages, store->logPages());
            if (second % 600 == 0) {
                std::error_code ec;
                mostBytes = std::max(mostBytes, fs::file_size(path + "-wal", ec));
            }
        }
    }
    if (!ok) state.SkipWithError("a commit failed");
    std::sort(frameUs.begin(), frameUs.end());
    const size_t n = frameUs.size();
    state.counters["frames"] = static_cast<double>(n);
    state.counters["commits"] = static_cast<double>(store->commitCount());
    state.counters["log_copies"] = static_cast<double>(store->checkpointCount());
    state.counters["most_log_pages"] = mostPages;
    state.counters["most_log_bytes"] = static_cast<double>(mostBytes);
    if (n > 0) {
        state.counters["p99_us"] = frameUs[std::min(n - 1, n * 99 / 100)];
        state.counters["p9999_us"] = frameUs[std::min(n - 1, n * 9999 / 10000)];
        state.counters["worst_us"] = frameUs.back();
    }
}
BENCHMARK(BM_SettingsStoreTenHourScene)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SettingsStoreWrites)
    ->ArgNames({"keys", "per_frame"})
    ->Args({800, 10})
    ->Args({800, 100})
    ->Args({800, 400})
    ->Args({800, 800})
    ->Args({8000, 100})
    ->Args({8000, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsStoreFileRewritePerWrite)->ArgName("keys")->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsStoreFileRewritePerFrame)
    ->ArgNames({"keys", "per_frame"})
    ->Args({800, 100})
    ->Args({8000, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
