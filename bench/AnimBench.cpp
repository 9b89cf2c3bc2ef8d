// Frame cost of what moves on screen every frame: running tweens (and, below them, animators).
// One iteration is one engine frame (Engine::step at 1/60 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"

namespace {

// ---- Tweens -----------------------------------------------------------------------------------

// `objects` objects under a few parents; `tweens` tweens that never end (looping back and forth),
// spread over the objects and over the kinds the game runs most: local and world moves, scales,
// fades of images and colours of sprites, and sequences of two steps.
struct TweenWorld {
    TweenWorld(int objects, int tweens, bool withSequences) {
        eng::Log::setEcho(false);
        engine = std::make_unique<eng::Engine>();
        std::vector<eng::GameObject*> parents;
        for (int i = 0; i < 8; ++i) parents.push_back(engine->CreateObject("Group_" + std::to_string(i)));
        for (int i = 0; i < objects; ++i) {
            eng::GameObject* o = engine->CreateObject("Object_" + std::to_string(i), parents[i % parents.size()]);
            images.push_back(o->AddComponent<eng::Image>());
            sprites.push_back(o->AddComponent<eng::SpriteRenderer>());
            objs.push_back(o);
        }
        for (int i = 0; i < tweens; ++i) {
            const size_t k = static_cast<size_t>(i) % objs.size();
            eng::GameObject* o = objs[k];
            const double d = 0.5 + 0.01 * (i % 50);
            eng::Tween t;
            switch (withSequences ? i % 6 : i % 5) {
                case 0: t = eng::Tweens::moveLocalX(o, 3.0f, d); break;
                case 1: t = eng::Tweens::move(o, {1, 2, 0}, d).setEase(eng::Ease::InOutExpo); break;
                case 2: t = eng::Tweens::scale(o, 1.5f, d).setEase(eng::Ease::OutBack); break;
                case 3: t = eng::Tweens::fade(images[k], 0.0f, d); break;
                case 4: t = eng::Tweens::color(sprites[k], {1, 0, 0, 1}, d).setEase(eng::Ease::Linear); break;
                case 5: {
                    eng::Sequence s = eng::Tweens::sequence(o);
                    s.append(eng::Tweens::moveLocalY(o, 1.0f, d)).append(eng::Tweens::moveLocalY(o, 0.0f, d));
                    t = s;
                    break;
                }
            }
            t.setLoops(-1, withSequences && i % 6 == 5 ? eng::LoopMode::Restart : eng::LoopMode::Yoyo);
        }
        engine->step();  // every tween reads its start values
    }
    ~TweenWorld() {
        engine.reset();
        eng::Log::clear();
        eng::Log::setEcho(true);
    }
    std::unique_ptr<eng::Engine> engine;
    std::vector<eng::GameObject*> objs;
    std::vector<eng::Image*> images;
    std::vector<eng::SpriteRenderer*> sprites;
};

// The frame without tweens, for comparison: the same objects, nothing moving.
void BM_FrameNoTweens(benchmark::State& state) {
    TweenWorld w(static_cast<int>(state.range(0)), 0, false);
    for (auto _ : state) w.engine->step();
}
BENCHMARK(BM_FrameNoTweens)->Arg(500);

// 2,000 tweens running at once on 500 objects.
void BM_FrameRunningTweens(benchmark::State& state) {
    TweenWorld w(500, static_cast<int>(state.range(0)), false);
    for (auto _ : state) w.engine->step();
    state.counters["tweens"] = static_cast<double>(eng::Tweens::activeCount());
}
BENCHMARK(BM_FrameRunningTweens)->Arg(200)->Arg(2000);

// The same with one in six being a two-step sequence.
void BM_FrameRunningTweensWithSequences(benchmark::State& state) {
    TweenWorld w(500, static_cast<int>(state.range(0)), true);
    for (auto _ : state) w.engine->step();
}
BENCHMARK(BM_FrameRunningTweensWithSequences)->Arg(2000);

// Making, running to the end and dropping short tweens: 100 new ones a frame, each 1/10 s, so
// about 600 run at any time once it has settled.
void BM_FrameTweenChurn(benchmark::State& state) {
    TweenWorld w(500, 0, false);
    size_t i = 0;
    for (auto _ : state) {
        for (int n = 0; n < 100; ++n, ++i)
            eng::Tweens::moveLocalX(w.objs[i % w.objs.size()], static_cast<float>(n), 0.1).onComplete([] {});
        w.engine->step();
    }
}
BENCHMARK(BM_FrameTweenChurn);

}  // namespace
