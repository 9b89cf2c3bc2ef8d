// The cost of a frame with 200 animators, each passing about one event per frame (a hit or a
// footstep delivered to a script), some with sprite frames, plus a trigger now and then.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Sprite.h"

namespace {

class AnimBenchReceiver : public eng::Component {
    ENG_SCRIPT(AnimBenchReceiver)
public:
    size_t steps = 0;
    float amount = 0;
    void Step() { ++steps; }
    void Hit(eng::Value v) { amount += v[1].asFloat(); }
    static void Reflect(eng::ClassBuilder<AnimBenchReceiver>& c) {
        c.method("Step", &AnimBenchReceiver::Step).method("Hit", &AnimBenchReceiver::Hit);
    }
};

// Run: 10 events over 1/6 s (one per 1/60 s frame). Attack: an event with a string and a float.
constexpr const char* kController = R"(
<AnimatorController default="Run">
  <State name="Run" length="0.16666667" loop="true">
    <Event time="0.0" method="Step"/><Event time="0.0166" method="Step"/>
    <Event time="0.0333" method="Step"/><Event time="0.05" method="Step"/>
    <Event time="0.0666" method="Step"/><Event time="0.0833" method="Step"/>
    <Event time="0.1" method="Step"/><Event time="0.1166" method="Step"/>
    <Event time="0.1333" method="Step"/><Event time="0.15" method="Step"/>
    <Frame sprite="Sprite/Bench/Run_0"/><Frame sprite="Sprite/Bench/Run_1"/>
  </State>
  <State name="Attack" length="0.1" next="Run">
    <Event time="0.05" method="Hit" string="Hit" float="1.5"/>
  </State>
  <Trigger name="Attack" from="Any" to="Attack"/>
</AnimatorController>)";

void BM_Frame200AnimatorsWithEvents(benchmark::State& state) {
    eng::Log::setEcho(false);
    auto engine = std::make_unique<eng::Engine>();
    auto controller = eng::AnimatorController::fromText(kController, "bench");
    std::vector<eng::Animator*> animators;
    std::vector<AnimBenchReceiver*> receivers;
    for (int i = 0; i < 200; ++i) {
        eng::GameObject* o = engine->CreateObject("Enemy_" + std::to_string(i));
        if (i % 2 == 0) o->AddComponent<eng::SpriteRenderer>();
        receivers.push_back(o->AddComponent<AnimBenchReceiver>());
        auto* a = o->AddComponent<eng::Animator>();
        a->setController(controller);
        animators.push_back(a);
    }
    engine->runFrames(10);  // warm: every sprite frame is loaded once
    eng::Log::clear();
    uint64_t frame = 0;
    for (auto _ : state) {
        // A few attacks a frame, as in a busy battle.
        for (int k = 0; k < 4; ++k)
            animators[(frame * 7 + static_cast<uint64_t>(k) * 53) % animators.size()]->SetTrigger("Attack");
        engine->step();
        ++frame;
    }
    size_t events = 0;
    for (auto* a : animators) events += a->eventsFired();
    state.counters["events_per_frame"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(frame + 10));
    eng::Log::clear();
}
BENCHMARK(BM_Frame200AnimatorsWithEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
