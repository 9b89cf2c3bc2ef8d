// Item manager costs: rolling every reward pool of both chapters (what a first start, or a new
// day on the map's chapter, pays when "Main" or "Battle" loads), with and without the store
// commit that follows at the end of the frame; one new item on its own; reading the catalogue.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchAssets.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

namespace {

// An engine with an in-memory store, every princess joined, dungeon A chosen, and an item
// manager that has read the English catalogue.
struct ItemWorld {
    ItemWorld() {
        eng::Log::setEcho(false);
        eng::Random::seed(1);
        engine = std::make_unique<eng::Engine>();
        engine->setStore(eng::SettingsStore::OpenInMemory());
        eng::SettingsStore& prefs = eng::Prefs();
        prefs.SetString(Keys::Lang, "EN");
        for (const char* t : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"})
            prefs.SetString(Keys::Princess_Have_YN(t), "Y");
        prefs.SetString(Keys::DungeonType, "A");
        prefs.SetInt(Keys::Multy_Count, 1);
        eng::GameObject* o = engine->CreateObject("Item_Manager");
        manager = o->AddComponent<Item_Manager_Cntr>();
    }
    ~ItemWorld() {
        engine.reset();
        eng::Log::clear();
        eng::Log::setEcho(true);
    }
    std::unique_ptr<eng::Engine> engine;
    Item_Manager_Cntr* manager = nullptr;
};

bool itemData(benchmark::State& state) { return bench::needAssets(state, {"XML/Item_EN.xml"}); }

// Both chapters' pools: 21 dungeons x 6 difficulties x 6 keys = 756 records. Arg 1 also
// commits the store afterwards.
void BM_RollAllRewardPools(benchmark::State& state) {
    if (!itemData(state)) return;
    ItemWorld w;
    const bool commit = state.range(0) != 0;
    for (auto _ : state) {
        bool ok = w.manager->MakeRewardItem_Step_2(1);
        ok = w.manager->MakeRewardItem_Step_2(2) && ok;
        if (!ok) state.SkipWithError("a roll stopped");
        if (commit) eng::Prefs().Commit();
    }
    state.SetItemsProcessed(state.iterations() * 756);
    state.SetLabel(commit ? "with commit" : "roll only");
}
BENCHMARK(BM_RollAllRewardPools)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One new Legend item for dungeon A and its record.
void BM_MakeItemByClass(benchmark::State& state) {
    if (!itemData(state)) return;
    ItemWorld w;
    const std::string grade = "Legend", dungeon = "A";
    for (auto _ : state) {
        Item* it = w.manager->MakeItemByClass(grade, dungeon);
        std::string record = it->GetItemInfoByString();
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_MakeItemByClass)->Unit(benchmark::kNanosecond);

// Filling the three tables from the parsed catalogue (the parse itself is cached by path).
void BM_LoadItemXML(benchmark::State& state) {
    if (!itemData(state)) return;
    ItemWorld w;
    for (auto _ : state) {
        w.manager->LoadItemXML();
        benchmark::DoNotOptimize(w.manager->HS_ItemList.size());
    }
}
BENCHMARK(BM_LoadItemXML)->Unit(benchmark::kMicrosecond);

}  // namespace
