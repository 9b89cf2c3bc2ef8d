// Engine core costs: a named message, a frame with many timed calls and routines, and the
// object queries game code runs every frame (find by name, find by tag).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

// A script with one message handler, one timed method and two routines.
class BenchProbe : public eng::Component {
    ENG_SCRIPT(BenchProbe)
public:
    // Shared by Tick and IE_EveryFrame, so when both run on one probe the total cannot be split
    // between them.
    int ticks = 0;
    // Counts list items, not messages: one Take with a three-item list adds 3.
    size_t received = 0;
    void Take(eng::ValueList items) { received += items.size(); }
    void Tick() { ++ticks; }
    // A billion game seconds is about 6e10 frames of 1/60 s, so the routine stays suspended for
    // the whole run and only the cost of waiting is measured.
    eng::Routine IE_Sleep() { co_await eng::WaitForSeconds(1e9); }
    eng::Routine IE_EveryFrame() {
        for (;;) {
            ++ticks;
            co_await eng::NextFrame();
        }
    }
    // These strings are how SendMessage, InvokeRepeating and StartCoroutine name the members
    // below, so a rename here must be matched at those calls.
    static void Reflect(eng::ClassBuilder<BenchProbe>& c) {
        c.method("Take", &BenchProbe::Take).method("Tick", &BenchProbe::Tick);
        c.routine("IE_Sleep", &BenchProbe::IE_Sleep).routine("IE_EveryFrame", &BenchProbe::IE_EveryFrame);
    }
};

// One engine with `objects` objects named Object_<i>, each with a BenchProbe.
struct World {
    World(int objects) {
        eng::Log::setEcho(false);
        engine = std::make_unique<eng::Engine>();
        probes.reserve(static_cast<size_t>(objects));
        for (int i = 0; i < objects; ++i) {
            eng::GameObject* o = engine->CreateObject("Object_" + std::to_string(i));
            probes.push_back(o->AddComponent<BenchProbe>());
        }
        engine->step();  // starts everything
    }
    ~World() {
        // The engine goes first, while echo is still off, so that whatever its teardown logs is
        // cleared by the next line and not printed.
        engine.reset();
        eng::Log::clear();
        eng::Log::setEcho(true);
    }
    // Repeating calls every 0.1 s, their first runs spread over one interval.
    void addTimers(int n) {
        // The product is a double before the division, so the delays don't truncate to zero: with
        // n = 10000 the first runs fall at 0.00001 s, 0.00002 s and so on up to 0.1 s.
        for (int i = 0; i < n; ++i)
            probes[static_cast<size_t>(i) % probes.size()]->InvokeRepeating("Tick", 0.1 * (i + 1) / n, 0.1);
    }
    void addRoutines(int n, const char* routine) {
        // Goes round the probes in order: 1000 routines over 10000 probes land on the first 1000
        // only, one each.
        for (int i = 0; i < n; ++i) probes[static_cast<size_t>(i) % probes.size()]->StartCoroutine(routine);
    }
    std::unique_ptr<eng::Engine> engine;
    // Plain pointers in creation order, so probes[i] sits on Object_i. They dangle once the engine
    // is reset, and the modulo above needs at least one.
    std::vector<BenchProbe*> probes;
};

void BM_SendMessage(benchmark::State& state) {
    World w(1);
    eng::GameObject* target = w.probes[0]->gameObject();
    const eng::Value arg(eng::ValueList{eng::Value(3), eng::Value(2.5f), eng::Value("Slime")});
    for (auto _ : state) benchmark::DoNotOptimize(w.engine->SendMessage(target, "Take", arg));
    if (w.probes[0]->received != 3 * static_cast<size_t>(state.iterations())) state.SkipWithError("message lost");
}
BENCHMARK(BM_SendMessage);

void BM_FrameTimers(benchmark::State& state) {
    World w(10000);
    w.addTimers(10000);
    for (auto _ : state) w.engine->step(1.0 / 60.0);
    double calls = 0;
    for (const BenchProbe* p : w.probes) calls += p->ticks;
    // With 10000 calls every 0.1 s and frames of 1/60 s, this should come to about 1667.
    state.counters["calls/frame"] = calls / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameTimers)->Unit(benchmark::kMicrosecond);

void BM_FrameRoutinesWaiting(benchmark::State& state) {
    World w(1000);
    w.addRoutines(1000, "IE_Sleep");
    for (auto _ : state) w.engine->step(1.0 / 60.0);
    if (w.engine->routineCount() != 1000) state.SkipWithError("routines ended");
}
BENCHMARK(BM_FrameRoutinesWaiting)->Unit(benchmark::kMicrosecond);

void BM_FrameRoutinesResuming(benchmark::State& state) {
    World w(1000);
    w.addRoutines(1000, "IE_EveryFrame");
    for (auto _ : state) w.engine->step(1.0 / 60.0);
    // A lower bound, not an equality, since a tick may also fall outside the timed loop.
    if (w.probes[0]->ticks < static_cast<int>(state.iterations())) state.SkipWithError("routine not resumed");
}
BENCHMARK(BM_FrameRoutinesResuming)->Unit(benchmark::kMicrosecond);

void BM_FrameTimersAndRoutines(benchmark::State& state) {
    World w(10000);
    w.addTimers(10000);
    w.addRoutines(1000, "IE_EveryFrame");
    for (auto _ : state) w.engine->step(1.0 / 60.0);
}
BENCHMARK(BM_FrameTimersAndRoutines)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
    World w(10000);
    for (auto _ : state) benchmark::DoNotOptimize(w.engine->Find("Object_7500"));
    if (!w.engine->Find("Object_7500")) state.SkipWithError("not found");
}
BENCHMARK(BM_FindByName);

void BM_FindGameObjectsWithTag(benchmark::State& state) {
    World w(10000);
    // Tags objects 0, 100, up to 9900, which gives the 100 matches checked after the loop.
    for (int i = 0; i < 10000; i += 100) w.probes[static_cast<size_t>(i)]->gameObject()->setTag("Enemy");
    for (auto _ : state) benchmark::DoNotOptimize(w.engine->FindGameObjectsWithTag("Enemy"));
    if (w.engine->FindGameObjectsWithTag("Enemy").size() != 100) state.SkipWithError("wrong count");
}
BENCHMARK(BM_FindGameObjectsWithTag);

}  // namespace
