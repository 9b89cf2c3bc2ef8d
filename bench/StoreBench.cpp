// Settings store write cost: 100,000 SetInt/SetString writes spread over frames of 100 writes,
// committed after each frame, against the same writes saved the way a plain key-value text file
// would be (rewrite every key to a temp file and rename it over the old one after each frame).
// Arguments: keys in the store, and how many of them the writes go to. What to expect: with
// 100 different keys per frame spread over the whole store, a commit touches about one page per
// key and writes about as many bytes as the text file, so at 500 and 5,000 keys the two come out
// about even (the rewrite often a little faster); the commit pulls far ahead once the store is
// large (50,000 keys), since the rewrite pays for the whole store every frame. Neither side calls fsync per
// frame (WAL with synchronous=NORMAL; rename without fsync): both survive a killed process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

namespace {
namespace fs = std::filesystem;

constexpr int kWrites = 100000;
constexpr int kWritesPerFrame = 100;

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

// The write sequence both stores see: key i*7919 mod `written` (the first `written` keys), ints
// and strings alternating.
template <typename SetInt, typename SetString, typename EndFrame>
void runWrites(const std::vector<std::string>& keys, size_t written, SetInt setInt, SetString setString,
               EndFrame endFrame) {
    const size_t n = std::min(written, keys.size());
    for (int i = 0; i < kWrites; ++i) {
        const std::string& key = keys[(static_cast<size_t>(i) * 7919u) % n];
        if (i & 1) setString(key, "value " + std::to_string(i));
        else setInt(key, i);
        if ((i + 1) % kWritesPerFrame == 0) endFrame();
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

void BM_SettingsStoreCommitPerFrame(benchmark::State& state) {
    const auto keys = makeKeys(static_cast<int>(state.range(0)));
    BenchDir dir;
    auto store = eng::SettingsStore::Open(dir.file("settings.db"));
    if (!store->openProblem().empty()) {
        state.SkipWithError(store->openProblem().c_str());
        return;
    }
    for (const auto& k : keys) store->SetString(k, "initial");
    bool ok = store->Commit();
    const auto written = static_cast<size_t>(state.range(1));
    for (auto _ : state) {
        runWrites(
            keys, written, [&](const std::string& k, int v) { store->SetInt(k, v); },
            [&](const std::string& k, std::string v) { store->SetString(k, std::move(v)); },
            [&] { ok = store->Commit() && ok; });
    }
    if (!ok) state.SkipWithError("a commit failed");
    state.SetItemsProcessed(state.iterations() * kWrites);
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["written_keys"] = static_cast<double>(written);
    state.counters["commits"] = static_cast<double>(store->commitCount());
}

void BM_SettingsStoreWholeFileRewritePerFrame(benchmark::State& state) {
    const auto keys = makeKeys(static_cast<int>(state.range(0)));
    BenchDir dir;
    TextFileStore store(dir.file("settings.txt"));
    for (const auto& k : keys) store.setString(k, "initial");
    bool ok = store.save();
    int64_t saves = 0;
    const auto written = static_cast<size_t>(state.range(1));
    for (auto _ : state) {
        runWrites(
            keys, written, [&](const std::string& k, int v) { store.setInt(k, v); },
            [&](const std::string& k, std::string v) { store.setString(k, std::move(v)); },
            [&] {
                ok = store.save() && ok;
                ++saves;
            });
    }
    if (!ok) state.SkipWithError("a save failed");
    state.SetItemsProcessed(state.iterations() * kWrites);
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["written_keys"] = static_cast<double>(written);
    state.counters["saves"] = static_cast<double>(saves);
}

void storeSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"keys", "written"});
    b->Args({500, 500});  // every write to a different key, spread over the whole store
    b->Args({5000, 5000});
    b->Args({5000, 50});   // frames touching the same few keys
    b->Args({50000, 50});  // a large store
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SettingsStoreCommitPerFrame)->Apply(storeSizes);
BENCHMARK(BM_SettingsStoreWholeFileRewritePerFrame)->Apply(storeSizes);

}  // namespace
