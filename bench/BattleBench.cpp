// One second of a full battle: five princesses (three fighting, support, tag) against a wave of
// three enemies, with both potions and two floors running.
//   BM_BattleTicksOneSecond: the director's own timed calls of one second, called as the clock
//     calls them: ten princess ticks (with the floor-mark pass), ten enemy ticks, one potion
//     countdown. The ticks walk the cached fighters and search nothing.
//   BM_BattleSecondOfFrames: the same second as the engine runs it, 60 frames with everything
//     else that runs in a battle (timed calls, updates, routines, tweens, animators).
//   BM_WaveChangeFourEnemies: a wave of four enemies cleared and the next four built from their
//     templates, scaled and placed, with the frame that frees the old ones and the frame that
//     starts the new ones.
//   BM_StoryFigureSwap: the battle talk's staging of five princesses: the five fighters destroyed
//     and five figures built from their templates with their stats, and the frame that frees the
//     old ones.
//   BM_StoryFigureSwapBuiltAhead: the same with the figures built ahead, as the talk stages them.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchAssets.h"
#include "battle/Battle_Manager_Cntr.h"
#include "core/Keys.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"
#include "story/Chat_Manager_Cntr.h"

namespace {

struct Battle {
    Battle() {
        eng::Log::setEcho(false);
        auto store = eng::SettingsStore::OpenInMemory();
        eng::SettingsStore& s = *store;
        engine.setStore(std::move(store));
        s.SetString(Keys::DungeonType, "A");
        s.SetInt(Keys::DungeonChapter, 0);
        s.SetInt(Keys::Multy_Count, 1);
        s.SetInt(Keys::Day, 2);
        s.SetString(Keys::TeamType, "A");
        s.SetInt(Keys::DungeonClearCount("A"), 30);  // a floor whose waves hold three enemies
        const char* letters[] = {"A", "B", "E", "C", "D"};
        for (int n = 1; n <= 5; ++n)
            s.SetString(Keys::InvBatchPrincess_Battle(n),
                        std::string("Type1:Princess|Type2:") + letters[n - 1] + "|Type3:X");
        s.SetInt(Keys::ExpBuffTime, 100000);
        s.SetString(Keys::ExpBuffType, "p_5");
        s.SetInt(Keys::BehaviorBuffTime, 100000);
        s.SetString(Keys::BehaviorBuffType, "p_10");
        engine.LoadSceneNow("Battle");
        // The day's battle talk holds the battle (no princess ticks) until it is read; skipped as a
        // player would, so what is measured is a battle that is fighting.
        if (eng::GameObject* chat = eng::Find("Chat_Manager"))
            if (auto* c = chat->GetComponent<Chat_Manager_Cntr>()) c->Skip();
        engine.advance(1.1);  // past the slow start and the first wave start
        bm = eng::Find("Battle_Manager")->GetComponent<Battle_Manager_Cntr>();
        // Three enemies, as the heaviest floors have.
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) engine.Destroy(o);
        bm->FloorFormation = "A:B:C";
        bm->Wave = 0;
        bm->SetBattleEnemy();
        bm->BattleStart();
    }
    // Keeps two floor marks running so the floor pass has work every tick, and every fighter on
    // her feet, so that each measured second is one of a battle still being fought.
    void floors() {
        bm->BloodFloor->fillAmount = 1.0f;
        bm->HealFloor->fillAmount = 1.0f;
        for (int i = 0; i < 5; ++i)
            if (Princess_Cntr* pc = bm->PrincessCntrAt(i)) pc->HP = pc->HP_MAX;
        for (int i = 0; i < 5; ++i)
            if (Enemy_Cntr* ec = bm->EnemyCntrAt(i)) ec->HP = ec->HP_MAX;
    }
    bool fighting() const { return bm->BattleEnd_YN != "Y" && !bm->Princesses.empty() && !bm->Enemies.empty(); }
    eng::Engine engine;
    Battle_Manager_Cntr* bm = nullptr;
};

// The files a battle scene cannot be built without.
bool battleData(benchmark::State& state) {
    return bench::needAssets(state, {"Scene/Battle.xml", "XML/Enemy.xml", "Data/Formation/FloorEnemyList_A.txt",
                                     "Prefab/Princess/Princess_A.xml"});
}

void BM_BattleTicksOneSecond(benchmark::State& state) {
    if (!battleData(state)) return;
    Battle b;
    for (auto _ : state) {
        b.floors();
        for (int i = 0; i < 10; ++i) {
            b.bm->StaminaRegen_Princess();
            b.bm->StaminaRegen_Enemy();
        }
        b.bm->PotionBuffTimeMinus();
        benchmark::DoNotOptimize(b.bm->FloorBuffMarkPositionNo);
    }
    state.counters["princesses"] = static_cast<double>(b.bm->Princesses.size());
    state.counters["enemies"] = static_cast<double>(b.bm->Enemies.size());
    state.counters["fighting"] = b.fighting() ? 1 : 0;
}
BENCHMARK(BM_BattleTicksOneSecond)->Unit(benchmark::kMicrosecond);

void BM_BattleSecondOfFrames(benchmark::State& state) {
    if (!battleData(state)) return;
    Battle b;
    for (auto _ : state) {
        b.floors();
        b.engine.advance(1.0);
    }
    state.counters["fighting"] = b.fighting() ? 1 : 0;
}
BENCHMARK(BM_BattleSecondOfFrames)->Unit(benchmark::kMicrosecond);

void BM_WaveChangeFourEnemies(benchmark::State& state) {
    if (!battleData(state)) return;
    Battle b;
    b.bm->FloorFormation = "A:B:C:D";
    size_t built = 0;
    for (auto _ : state) {
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) b.engine.Destroy(o);
        b.engine.step();
        b.bm->Wave = 0;
        b.bm->SetBattleEnemy();
        b.engine.step();
        built = eng::FindGameObjectsWithTag("Enemy").size();
    }
    state.counters["enemies"] = static_cast<double>(built);
}
BENCHMARK(BM_WaveChangeFourEnemies)->Unit(benchmark::kMicrosecond);

// Five fighters taken off and five figures staged, with the frame that frees the fighters. Built
// ahead, the figures are made during the talk's fade (not timed), as the talk plays a staging.
void storyFigureSwap(benchmark::State& state, bool builtAhead) {
    if (!battleData(state)) return;
    Battle b;
    const eng::ValueTable cast{{"A", eng::Value("PositionPoint_Princess_1")},
                               {"B", eng::Value("PositionPoint_Princess_2")},
                               {"C", eng::Value("PositionPoint_Princess_3")},
                               {"D", eng::Value("PositionPoint_Princess_4")},
                               {"E", eng::Value("PositionPoint_Enemy_1")}};
    size_t staged = 0;
    for (auto _ : state) {
        if (builtAhead) {
            state.PauseTiming();
            b.bm->PrepareStoryPrincess(cast);
            b.engine.runFrames(12);
            state.ResumeTiming();
        }
        b.bm->SetStoryPrincess(cast);
        b.engine.step();
        staged = eng::FindGameObjectsWithTag("Princess").size();
    }
    state.counters["princesses"] = static_cast<double>(staged);
}

void BM_StoryFigureSwap(benchmark::State& state) { storyFigureSwap(state, false); }
BENCHMARK(BM_StoryFigureSwap)->Unit(benchmark::kMicrosecond);

void BM_StoryFigureSwapBuiltAhead(benchmark::State& state) { storyFigureSwap(state, true); }
BENCHMARK(BM_StoryFigureSwapBuiltAhead)->Unit(benchmark::kMicrosecond);

}  // namespace
