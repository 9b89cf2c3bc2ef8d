// What the enemy manager costs when the battle scene loads: building the 31 formation tables
// (11,507 rows read from assets/Data/Formation) when it is constructed, and reading the 59
// enemy definitions from XML/Enemy when its object loads. Both from files each time (the
// resource cache is emptied before every run), as on the first battle after a start. Also the
// per-battle work that follows: one floor pick and the scaling of a wave's three enemies.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchAssets.h"
#include "core/Keys.h"
#include "enemies/Enemy.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"

namespace {

struct Scene {
    Scene() {
        eng::Log::setEcho(false);
        engine.setStore(eng::SettingsStore::OpenInMemory());
    }
    eng::Engine engine;
};

bool enemyData(benchmark::State& state) {
    return bench::needAssets(state, {"XML/Enemy.xml", "Data/Formation/FloorEnemyList_A.txt"});
}

void BM_BuildTables(benchmark::State& state) {
    if (!enemyData(state)) return;
    Scene scene;
    for (auto _ : state) {
        eng::Resources::clearCache();
        auto manager = std::make_unique<Enemy_Manager_Cntr>();
        benchmark::DoNotOptimize(manager->FloorEnemyList_S_B.back().data());
    }
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMillisecond);

void BM_LoadEnemyXML(benchmark::State& state) {
    if (!enemyData(state)) return;
    Scene scene;
    Enemy_Manager_Cntr manager;
    for (auto _ : state) {
        eng::Resources::clearCache();
        manager.HS_EnemyList.clear();
        manager.LoadEnemyXML();
        benchmark::DoNotOptimize(manager.HS_EnemyList.size());
    }
}
BENCHMARK(BM_LoadEnemyXML)->Unit(benchmark::kMillisecond);

// The whole of it, as the battle scene does: construct the manager on "Enemy_Manager" (tables)
// and let the object load (definitions).
void BM_EnemyManagerSceneLoad(benchmark::State& state) {
    if (!enemyData(state)) return;
    Scene scene;
    for (auto _ : state) {
        eng::Resources::clearCache();
        eng::GameObject* o = scene.engine.CreateObject("Enemy_Manager");
        auto* manager = o->AddComponent<Enemy_Manager_Cntr>();
        benchmark::DoNotOptimize(manager->HS_EnemyList.size());
        state.PauseTiming();
        scene.engine.Destroy(o);
        scene.engine.step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnemyManagerSceneLoad)->Unit(benchmark::kMillisecond);

void BM_PickFloorAndScaleAWave(benchmark::State& state) {
    if (!enemyData(state)) return;
    Scene scene;
    scene.engine.CreateObject("Enemy_Manager")->AddComponent<Enemy_Manager_Cntr>();
    auto* manager = eng::Find("Enemy_Manager")->GetComponent<Enemy_Manager_Cntr>();
    auto& prefs = eng::Prefs();
    prefs.SetString(Keys::DungeonType, "Q");
    prefs.SetInt(Keys::DungeonChapter, 1);
    prefs.SetInt(Keys::DungeonClearCount("Q"), 293);
    prefs.SetString(Keys::TeamType, "A");
    Enemy e[3];
    const char* codes[3] = {"I", "AM", "AG"};
    for (auto _ : state) {
        std::string f = manager->GetFloorEnemyList();
        for (int i = 0; i < 3; ++i) e[i].getStat_Enemy(codes[i]);
        benchmark::DoNotOptimize(f.data());
        benchmark::DoNotOptimize(e[2].Max_HP);
    }
}
BENCHMARK(BM_PickFloorAndScaleAWave)->Unit(benchmark::kMicrosecond);

}  // namespace
