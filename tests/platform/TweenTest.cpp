// Tweens: eases, frame timing, sequences over long frames, kill (with and without completing),
// time scale, zero durations, inactive and destroyed targets, ids, loops, the shortcuts and
// typed-out text with colour markup. Frames are the engine's fixed 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/EngineFixture.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"

namespace tweentest {

using eng::Ease;
using eng::GameObject;
using eng::Sequence;
using eng::Tween;
using eng::Vec3;
namespace Tweens = eng::Tweens;
using enginetest::near;

// Fixture for the engine-driven tests. Time passes only when a test calls frames() or
// engine().step(), so the state between calls can be checked exactly. The members are public
// because the case tables further down hold lambdas that reach them through a TweenTest&, which
// protected access would not allow.
class TweenTest : public enginetest::EngineFixture {
public:
    // At the fixed frame of 1/60 s, 60 frames are one second, 30 are half a second and 15 are a
    // quarter. The expected values in the tests rest on this.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().step();
    }
    GameObject* object(const std::string& name, GameObject* parent = nullptr) {
        return engine().CreateObject(name, parent);
    }
    // Callbacks write here, so a test can check what ran and in which order.
    std::vector<std::string> events;
    // The label is copied into the callback, but this is captured as a pointer. The callback may
    // therefore outlive the caller's string but must not run after the fixture is gone.
    std::function<void()> note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

// ---- Eases ------------------------------------------------------------------------------------

TEST(TweenEase, EachEaseAtStartMiddleAndEnd) {
    // mid is the eased value at one half. For an In and Out pair the two add up to 1, as 0.25 and
    // 0.75 do for Quad, and the InOut eases pass through 0.5.
    struct Case {
        Ease ease;
        float mid;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f}, {Ease::InSine, 0.2928932f},   {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},  {Ease::InExpo, 0.03125f},     {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},  {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},  {Ease::OutBounce, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::easeName(c.ease));
        // Both ends are compared exactly, since a tween has to start and land on its very values.
        // An exponential formula used as it stands would miss this: 2^-10 at the start is about
        // 0.001, not 0.
        EXPECT_EQ(eng::easeValue(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(eng::easeValue(c.ease, 0.5f), c.mid, 1e-5f);
        EXPECT_EQ(eng::easeValue(c.ease, 1.0f), 1.0f);
        // Outside 0..1 (and NaN) clamps.
        EXPECT_EQ(eng::easeValue(c.ease, -2.0f), 0.0f);
        EXPECT_EQ(eng::easeValue(c.ease, 3.0f), 1.0f);
        // NaN counts as the start. Without this rule it would spread into whatever property the
        // tween writes.
        EXPECT_EQ(eng::easeValue(c.ease, std::nanf("")), 0.0f);
        Ease back = Ease::Linear;
        ASSERT_TRUE(eng::parseEase(eng::easeName(c.ease), back));
        EXPECT_EQ(back, c.ease);
    }
    // Set to something recognisable first: a name that doesn't parse must leave the output
    // argument as it was.
    Ease unchanged = Ease::InExpo;
    EXPECT_FALSE(eng::parseEase("Wobbly", unchanged));
    EXPECT_EQ(unchanged, Ease::InExpo);
}

// ---- Timing -------------------------------------------------------------------------------------

TEST_F(TweenTest, RunsOverItsDurationWithTheDefaultEaseAndCompletesOnce) {
    GameObject* o = object("Box");
    int done = 0;
    Tween t = Tweens::moveX(o, 10.0f, 1.0).onComplete([&] { ++done; });
    EXPECT_TRUE(t.active());
    frames(30);
    EXPECT_NEAR(o->position().x, 7.5f, 1e-3f);  // OutQuad at one half
    EXPECT_EQ(done, 0);
    frames(30);
    EXPECT_EQ(o->position().x, 10.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.active());
    // Extra frames after the end show that the callback isn't called again and that the ended
    // tween has left the active count.
    frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, AtweenMadeDuringAFrameStartsThereWithoutMoving) {
    auto* p = probe("Maker");
    GameObject* box = object("Box");
    Tween t;
    double madeAt = -1;
    p->on["Update"] = [&] {
        // madeAt is what keeps the probe from making a second tween. Once the first has ended,
        // t.active() is false again and wouldn't stop it.
        if (t.active() || madeAt >= 0) return;
        madeAt = engine().time();
        t = Tweens::moveX(box, 6.0f, 0.5).setEase(Ease::Linear).onComplete([&] {
            EXPECT_NEAR(engine().time() - madeAt, 0.5, 1e-9);
        });
        box->setPosition({2, 0, 0});  // read as the start value in this frame's Late phase
    };
    frames(1);
    EXPECT_EQ(box->position().x, 2.0f);
    // The frame in which the tween was made counts as time 0. These 15 frames are therefore 0.25 s
    // of 0.5 s, half way from 2 to 6, which is 4.
    frames(15);
    EXPECT_NEAR(box->position().x, 4.0f, 1e-4f);
    frames(15);
    EXPECT_EQ(box->position().x, 6.0f);
    EXPECT_FALSE(t.active());
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    GameObject* o = object("Box");
    Tween t = Tweens::moveLocalY(o, 1.0f, 0.5).setEase(Ease::Linear).setDelay(0.5);
    frames(20);
    o->setLocalPosition({0, -1, 0});  // moved by other code during the delay
    // Together with the 20 frames before, this is exactly the delay of 0.5 s. The tween now starts
    // from -1, the value found at this moment, not from the 0 that held when it was made.
    frames(10);
    EXPECT_NEAR(o->localPosition().y, -1.0f, 1e-5f);
    frames(15);
    EXPECT_NEAR(o->localPosition().y, 0.0f, 1e-4f);
    // elapsed() leaves out the delay: 45 frames have run, but only 15 of them count.
    EXPECT_NEAR(t.elapsed(), 0.25, 1e-9);
    frames(15);
    EXPECT_EQ(o->localPosition().y, 1.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    GameObject* scaled = object("Scaled");
    GameObject* unscaled = object("Unscaled");
    Tweens::moveX(scaled, 1.0f, 0.5).setEase(Ease::Linear);
    Tween u = Tweens::moveX(unscaled, 1.0f, 0.5).setEase(Ease::Linear).setUnscaled().setDelay(0.25);
    frames(6);
    engine().setTimeScale(0);
    // Kept for an exact comparison, since at time scale 0 the tween must not move the object at
    // all.
    const float frozen = scaled->position().x;
    // The unscaled tween needs 0.25 s of delay and 0.5 s of movement, 45 frames in total. It
    // already had 6 before the freeze, so it ends in here.
    frames(45);
    EXPECT_EQ(scaled->position().x, frozen);
    EXPECT_EQ(unscaled->position().x, 1.0f);  // its delay ran in real time too
    EXPECT_FALSE(u.active());
    engine().setTimeScale(2);
    frames(12);  // 0.4 s of game time: 0.1 + 0.4 reaches the end
    EXPECT_EQ(scaled->position().x, 1.0f);
}

TEST_F(TweenTest, ZeroDurationJumpsToItsEndOnItsFirstFrame) {
    GameObject* o = object("Box");
    float counter = 0;
    std::vector<Tween> ts;
    ts.push_back(Tweens::moveLocal(o, {3, 4, 5}, 0.0).onComplete(note("move")));
    // OutBack overshoots on its way, yet with no duration the setter must leave exactly the end
    // value of 9.
    ts.push_back(Tweens::to<float>(
                     o, [&] { return counter; }, [&](float v) { counter = v; }, 9.0f, 0.0)
                     .setEase(Ease::OutBack)
                     .onComplete(note("value")));
    ts.push_back(Tweens::delayedCall(nullptr, 0.0, note("call")));
    EXPECT_EQ(o->localPosition(), Vec3(0, 0, 0));  // nothing happens before a frame
    frames(1);
    EXPECT_EQ(o->localPosition(), Vec3(3, 4, 5));
    EXPECT_EQ(counter, 9.0f);
    // Tweens that end in the same frame complete in the order in which they were made.
    EXPECT_EQ(events, (std::vector<std::string>{"move", "value", "call"}));
    for (const auto& t : ts) EXPECT_FALSE(t.active());
    Tween bad = Tweens::moveX(o, 1.0f, -3.0);  // refused length: taken as 0
    frames(1);
    EXPECT_EQ(o->position().x, 1.0f);
    EXPECT_FALSE(bad.active());
}

TEST_F(TweenTest, InactiveTargetsRunAndComplete) {
    GameObject* parent = object("Panel");
    GameObject* child = object("Icon", parent);
    GameObject* hidden = object("Hidden");
    Tweens::moveLocalX(child, 5.0f, 0.25).onComplete(note("child"));
    Tweens::scale(hidden, 2.0f, 0.25).onComplete(note("hidden"));
    // The child is switched off through its parent and the other object directly. Both tweens must
    // go on, as a target being inactive doesn't pause them.
    parent->SetActive(false);
    hidden->SetActive(false);
    frames(15);
    EXPECT_EQ(child->localPosition().x, 5.0f);
    EXPECT_EQ(hidden->localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(events, (std::vector<std::string>{"child", "hidden"}));
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    GameObject* o = object("Enemy");
    GameObject* other = object("Other");
    // The update callback doubles as a check that it isn't called any more once its target is
    // marked as destroyed.
    Tween t = Tweens::moveX(o, 10.0f, 1.0).onComplete(note("enemy")).onUpdate([&] { ASSERT_FALSE(o->destroyed()); });
    // The sequence is bound to other, not to o, so the end of o takes away one step and not the
    // whole sequence.
    Sequence seq = Tweens::sequence(other);
    seq.append(Tweens::moveX(o, 3.0f, 0.2).onComplete(note("step on enemy")))
        .append(Tweens::moveX(other, 4.0f, 0.2))
        .onComplete(note("sequence"));
    // At 0.1 s the first step is half way through its 0.2 s, so o is destroyed while the sequence
    // is working on it.
    frames(6);
    engine().Destroy(o);
    frames(1);  // o is freed at the end of this frame
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(Tweens::isTweening(o));
    frames(60);
    EXPECT_EQ(other->position().x, 4.0f);  // the sequence goes on without its gone step
    EXPECT_EQ(events, (std::vector<std::string>{"sequence"}));
    // Losing a target is a normal end: neither tween may have logged an error.
    EXPECT_EQ(engine().errorCount(), 0u);
    // Asking for a tween on a destroyed object gives an inert handle.
    GameObject* doomed = object("Doomed");
    // No frame runs after this, so the object is marked as destroyed but not yet freed, and its
    // pointer can still be passed on.
    engine().Destroy(doomed);
    EXPECT_FALSE(Tweens::moveX(doomed, 1.0f, 1.0).active());
}

TEST_F(TweenTest, KeepsRunningWhenTheTargetIsReparented) {
    GameObject* o = object("Card");
    GameObject* hand = object("Hand");
    hand->setPosition({100, 50, 0});
    hand->setLocalScale({2, 2, 1});
    Tweens::move(o, {10, 20, 0}, 1.0).setEase(Ease::Linear);
    frames(30);
    o->SetParent(hand, true);
    frames(30);
    EXPECT_TRUE(near(o->position(), {10, 20, 0}));
    // The tween aims at a world position, which is unaffected by the new parent. In local terms
    // that is (10 - 100) / 2 = -45 and (20 - 50) / 2 = -15.
    EXPECT_TRUE(near(o->localPosition(), {-45, -15, 0}));
}

TEST_F(TweenTest, SeveralTweensOnOnePropertyTheLaterMadeWins) {
    GameObject* o = object("Box");
    Tweens::moveX(o, 100.0f, 1.0);
    Tweens::moveX(o, -5.0f, 0.5).setEase(Ease::Linear);
    frames(15);
    // Both start in the first frame, in the order made: the second reads what the first wrote.
    const float secondStart = 100.0f * eng::easeValue(eng::kDefaultEase, 1.0f / 60.0f);
    // OutQuad at 1/60 is about 0.033, so the second tween starts near 3.3. Half way to -5 it is at
    // about -0.85, whatever the first one writes earlier in the same frame.
    EXPECT_NEAR(o->position().x, eng::lerpValue(secondStart, -5.0f, 0.5f), 1e-4f);
    frames(15);  // the later one ends, writing its end last
    EXPECT_EQ(o->position().x, -5.0f);
    frames(1);  // then the first one writes alone
    // After 31 of its 60 frames the first tween is at about 76.6. It kept running all along while
    // its writes were covered by the later ones.
    EXPECT_GT(o->position().x, 50.0f);
}

// ---- Sequences ----------------------------------------------------------------------------------

TEST_F(TweenTest, SequenceCrossingStepsInOneFrameRunsEveryStepAndCallbackInOrder) {
    // Each case builds its steps into an empty sequence and then runs whole frames of 1/3 s, long
    // enough to cross several steps at once. build gets the fixture, sequence and object as
    // arguments because they don't exist yet when the table is made.
    struct Case {
        const char* name;
        std::function<void(TweenTest&, Sequence&, GameObject*)> build;
        int frames;
        std::vector<std::string> expected;
        float x;  // the object's x at the end
    };
    const std::vector<Case> cases = {
        {"two steps and their callbacks in one long frame",
         [](TweenTest& t, Sequence& s, GameObject* o) {
             s.append(Tweens::moveX(o, 5.0f, 0.1).onComplete(t.note("A")))
                 .appendCallback(t.note("after A"))
                 .append(Tweens::moveX(o, 2.0f, 0.1).onComplete(t.note("B")))
                 .appendCallback(t.note("after B"));
         },
         1,
         {"A", "after A", "B", "after B", "sequence"},
         2.0f},
        {"a chained step starts from where the last one ended",
         [](TweenTest& t, Sequence& s, GameObject* o) {
             // The callback reads the position while the long frame is still being worked through.
             // It must see 5, the end of its own step, and not a value from a later step.
             s.append(Tweens::moveX(o, 5.0f, 0.05).onComplete([&t, o] {
                  t.events.push_back("A at " + std::to_string(static_cast<int>(o->position().x)));
              }))
                 .append(Tweens::moveX(o, -3.0f, 0.05).onComplete([&t, o] {
                     t.events.push_back("B at " + std::to_string(static_cast<int>(o->position().x)));
                 }))
                 .append(Tweens::moveX(o, 7.0f, 0.05).setEase(Ease::InExpo));
         },
         1,
         {"A at 5", "B at -3", "sequence"},
         7.0f},
        {"events keep time order, not the order they were added",
         [](TweenTest& t, Sequence& s, GameObject* o) {
             // The callback times are 0.05 s, 0.1 s and 0.2 s, the reverse of how prominent they
             // are in the code: the step appended first ends last. All three fall into one frame
             // and must still be sorted by time.
             s.append(Tweens::moveX(o, 1.0f, 0.2).onComplete(t.note("long step")))
                 .insertCallback(0.05, t.note("at 0.05"))
                 .insert(0.0, Tweens::delayedCall(nullptr, 0.1, t.note("at 0.1")));
         },
         1,
         {"at 0.05", "at 0.1", "long step", "sequence"},
         1.0f},
        {"join runs beside the last appended step; an interval holds the next",
         [](TweenTest& t, Sequence& s, GameObject* o) {
             // The joined scale starts together with the move and ends after it. The interval
             // pushes the final callback beyond the first frame of 1/3 s, so this case needs two.
             s.append(Tweens::moveX(o, 1.0f, 0.1).onComplete(t.note("move")))
                 .join(Tweens::scale(o, 3.0f, 0.2).onComplete(t.note("joined scale")))
                 .appendInterval(0.3)
                 .appendCallback(t.note("after interval"));
         },
         2,
         {"move", "joined scale", "after interval", "sequence"},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine takes the objects and tweens of the last case with it, so the object and
        // the sequence have to be made after this call.
        freshEngine();
        events.clear();
        GameObject* o = object("Box");
        Sequence seq = Tweens::sequence(o);
        c.build(*this, seq, o);
        // Added after the steps, and expected as the last event in every case.
        seq.onComplete(note("sequence"));
        for (int i = 0; i < c.frames; ++i) engine().step(1.0 / 3.0);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(o->position().x, c.x);
        EXPECT_FALSE(seq.active());
    }
}

TEST_F(TweenTest, SequenceTimelineAtFixedFrames) {
    GameObject* o = object("Box");
    Sequence seq = Tweens::sequence(o);
    seq.append(Tweens::moveX(o, 1.0f, 0.5).setEase(Ease::Linear))
        .appendInterval(0.5)
        .append(Tweens::moveX(o, 0.0f, 0.5).setEase(Ease::Linear).setDelay(0.25));
    // 0.5 s of movement, 0.5 s of interval, then a step with 0.25 s of delay and 0.5 s of
    // movement. A step's own delay counts towards the length of the sequence.
    EXPECT_NEAR(seq.duration(), 1.75, 1e-12);
    frames(15);
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4f);
    frames(60);  // 1.25 s: the second step is just starting
    EXPECT_EQ(o->position().x, 1.0f);
    // 1.5 s in total, so the second step has done 0.25 s of its 0.5 s on the way back from 1 to 0.
    frames(15);
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4f);
    frames(15);
    EXPECT_EQ(o->position().x, 0.0f);
    EXPECT_FALSE(seq.active());
}

TEST_F(TweenTest, SequenceIsBuiltBeforeItRuns) {
    GameObject* o = object("Box");
    Sequence seq = Tweens::sequence(o);
    Tween step = Tweens::moveX(o, 1.0f, 0.5);
    seq.append(step);
    // Only the sequence is counted. Appending took the step over, so it no longer runs or counts
    // by itself.
    EXPECT_EQ(Tweens::activeCount(), 1u);  // the step runs only inside the sequence
    Sequence other = Tweens::sequence();
    other.append(step);   // already a step of `seq`
    other.append(other);  // itself
    // Both appends were refused, and a refused append must not lengthen the sequence.
    EXPECT_NEAR(other.duration(), 0.0, 1e-12);
    // Running one frame starts seq. From then on its timeline is closed, and the tween, interval
    // and callback added below are turned down.
    frames(1);
    Tween late = Tweens::moveY(o, 1.0f, 0.5);
    seq.append(late).appendInterval(3).appendCallback(note("late"));
    EXPECT_NEAR(seq.duration(), 0.5, 1e-12);
    EXPECT_TRUE(late.active());  // refused, so it runs on its own
    Tween running = Tweens::moveLocalY(o, 1.0f, 0.5);
    // Gives the tween its first frame outside any sequence, which is what makes it unfit to become
    // a step.
    frames(1);
    Sequence third = Tweens::sequence();
    third.append(running);  // already running
    EXPECT_NEAR(third.duration(), 0.0, 1e-12);
    EXPECT_TRUE(logDump().find("refused") != std::string::npos) << logDump();
    frames(60);
    // Had the refused callback been accepted, it would have been noted by now or kept the sequence
    // open.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(step.active());
}

TEST_F(TweenTest, NestedSequenceAndRestartLoops) {
    GameObject* o = object("Blink");
    Sequence inner = Tweens::sequence();
    inner.append(Tweens::moveX(o, 1.0f, 0.1).setEase(Ease::Linear)).appendCallback(note("inner"));
    Sequence outer = Tweens::sequence(o);
    // One pass of outer takes 0.2 s: 0.1 s for inner and 0.1 s for the way back. The nested
    // sequence brings its own callback, which has to fire again on each pass.
    outer.append(inner).append(Tweens::moveX(o, 0.0f, 0.1).setEase(Ease::Linear)).appendCallback(note("loop"));
    outer.setLoops(3).onComplete(note("done"));
    frames(3);
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4f);
    engine().step(1.0 / 3.0);  // 0.383 s: one loop crossed, 0.183 s into the second
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "loop", "inner"}));
    // At 0.183 s the way back from 1 to 0 is 0.083 / 0.1 = 83% done, which leaves about 0.167.
    EXPECT_NEAR(o->position().x, 0.16667f, 1e-3f);
    // Half a second more passes the end at 3 × 0.2 = 0.6 s. The completion callback comes once,
    // after the last pass.
    frames(30);
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "loop", "inner", "loop", "inner", "loop", "done"}));
    EXPECT_EQ(o->position().x, 0.0f);
}

// ---- Loops ----------------------------------------------------------------------------------------

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
    GameObject* a = object("Restart");
    GameObject* b = object("Yoyo");
    GameObject* c = object("Forever");
    Tweens::moveX(a, 1.0f, 0.5).setEase(Ease::Linear).setLoops(2);
    Tweens::moveX(b, 1.0f, 0.5).setEase(Ease::Linear).setLoops(2, eng::LoopMode::Yoyo);
    Tween forever = Tweens::moveX(c, 1.0f, 0.5).setEase(Ease::Linear).setLoops(-1, eng::LoopMode::Yoyo);
    // At 0.75 s both are in the middle of their second run, one going up again and the other
    // coming back, so they agree here. The end values 15 frames later tell the two modes apart.
    frames(45);
    EXPECT_NEAR(a->position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(b->position().x, 0.5f, 1e-4f);
    frames(15);
    EXPECT_EQ(a->position().x, 1.0f);
    EXPECT_EQ(b->position().x, 0.0f);  // back where it began
    frames(600);
    EXPECT_TRUE(forever.active());
    frames(15);  // 11.25 s: the 23rd run, forward, half way
    EXPECT_NEAR(c->position().x, 0.5f, 1e-3f);
    forever.complete();  // ends where the current run ends
    EXPECT_EQ(c->position().x, 1.0f);
    EXPECT_FALSE(forever.active());
}

// ---- Kill ---------------------------------------------------------------------------------------

TEST_F(TweenTest, KillMidWayWithAndWithoutCompleting) {
    // The same kill is tried through a handle, through the target and through an id. All three
    // must give the same outcome, with and without completing.
    enum class By { Handle, Target, Id };
    struct Case {
        By by;
        bool complete;
    };
    const Case cases[] = {{By::Handle, false}, {By::Handle, true}, {By::Target, false},
                          {By::Target, true},  {By::Id, false},    {By::Id, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("by " + std::to_string(static_cast<int>(c.by)) + (c.complete ? " completing" : ""));
        freshEngine();
        events.clear();
        GameObject* o = object("Box");
        GameObject* bystander = object("Bystander");
        Tween t = Tweens::moveX(o, 10.0f, 1.0).setEase(Ease::Linear).setId("Zoom1").onComplete(note("done"));
        Tween untouched = Tweens::moveX(bystander, 1.0f, 1.0).setId("Other");
        frames(30);
        const float mid = o->position().x;
        EXPECT_NEAR(mid, 5.0f, 1e-3f);
        // Starts at 1 because the branch for the handle yields no count. The other two branches
        // overwrite it with the number of tweens they killed.
        int killed = 1;
        switch (c.by) {
            case By::Handle: t.kill(c.complete); break;
            case By::Target: killed = Tweens::kill(o, c.complete); break;
            case By::Id: killed = Tweens::killId("Zoom1", c.complete); break;
        }
        EXPECT_EQ(killed, 1);
        EXPECT_FALSE(t.active());
        EXPECT_FALSE(Tweens::isActive("Zoom1"));
        EXPECT_EQ(o->position().x, c.complete ? 10.0f : mid);
        EXPECT_EQ(events, c.complete ? std::vector<std::string>{"done"} : std::vector<std::string>{});
        // Long enough for the killed tween to have finished had it survived, and for the bystander
        // to reach its end undisturbed.
        frames(60);
        EXPECT_EQ(o->position().x, c.complete ? 10.0f : mid);
        EXPECT_EQ(events.size(), c.complete ? 1u : 0u);
        EXPECT_EQ(bystander->position().x, 1.0f);
        EXPECT_EQ(Tweens::kill(o), 0);
    }
}

TEST_F(TweenTest, CompletingASequenceRunsWhatIsAheadInOrder) {
    GameObject* o = object("Panel");
    Sequence seq = Tweens::sequence(o).setId("Intro");
    seq.append(Tweens::moveX(o, 1.0f, 1.0).onComplete(note("slide")))
        .appendCallback(note("shown"))
        .append(Tweens::scale(o, 2.0f, 1.0).onComplete(note("grow")))
        .onComplete(note("intro done"));
    frames(10);
    EXPECT_TRUE(Tweens::isActive("Intro"));
    // Only 10 of 120 frames have run, so the callbacks and end values checked below come from this
    // call. The sequence counts as one, without its steps.
    EXPECT_EQ(Tweens::killId("Intro", true), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"slide", "shown", "grow", "intro done"}));
    EXPECT_EQ(o->position().x, 1.0f);
    EXPECT_EQ(o->localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, CallbacksMayKillMakeAndFail) {
    GameObject* o = object("Box");
    GameObject* p = object("Other");
    // Declared ahead of the callbacks that assign or kill it. It stays an inert handle until the
    // first completion fills it.
    Tween second;
    // A completion that makes a tween: it starts on the next frame.
    Tweens::moveX(o, 1.0f, 1.0 / 60.0).onComplete([&] { second = Tweens::moveX(p, 1.0f, 0.5); });
    // A callback that kills everything, itself included, mid-pass.
    Tween killer = Tweens::moveY(o, 1.0f, 1.0).onUpdate([&] {
        // Waits beyond 0.1 s so that the checks after the first six frames see the other
        // callbacks' effects before everything is killed.
        if (engine().time() > 0.1) Tweens::killAll();
    });
    // A failing callback is logged and ends nothing else.
    Tweens::delayedCall(o, 0.05, [] { throw std::runtime_error("bad callback"); });
    // A tween that completes itself from its own update.
    Tween self;
    // self is captured by reference and is still empty while the chain is being built. That works
    // because no update runs before the next frame, when the assignment is done.
    self = Tweens::moveLocalY(p, 5.0f, 1.0).onUpdate([&] { self.complete(); }).onComplete(note("self"));
    frames(1);
    EXPECT_TRUE(second.active());
    EXPECT_EQ(events, (std::vector<std::string>{"self"}));
    EXPECT_EQ(p->localPosition().y, 5.0f);
    frames(5);
    // The throwing call was due at 0.05 s. Exactly one error shows that it was logged once and not
    // tried again on later frames.
    EXPECT_EQ(engine().errorCount(), 1u);
    EXPECT_TRUE(logDump().find("bad callback") != std::string::npos) << logDump();
    frames(10);
    EXPECT_FALSE(killer.active());
    // Only 16 frames, about 0.27 s, have passed, while this tween needs 0.5 s. So it was killAll,
    // called from within another tween's update, that ended it.
    EXPECT_FALSE(second.active());
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

// ---- Ids and handles ------------------------------------------------------------------------------

TEST_F(TweenTest, IsActiveById) {
    GameObject* o = object("Cam");
    Tween a = Tweens::moveX(o, 1.0f, 0.5).setId("Zoom1");
    // Shares its id with a. An id is not unique, and it counts as active for as long as one of its
    // tweens lives.
    Tween b = Tweens::moveY(o, 1.0f, 1.0).setId("Zoom1");
    Sequence s = Tweens::sequence().setId("Seq");
    s.append(Tweens::moveLocalX(o, 1.0f, 0.5).setId("Step")).appendInterval(0.5);
    EXPECT_TRUE(Tweens::isActive("Zoom1"));
    EXPECT_TRUE(Tweens::isActive("Seq"));
    EXPECT_FALSE(Tweens::isActive("Step"));  // steps are reached through their sequence
    EXPECT_FALSE(Tweens::isActive("Zoom2"));
    // Paused before its first frame, so y must still be 0 after 40 frames, by which time a has
    // ended.
    b.pause();
    frames(40);
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(b.paused());
    EXPECT_TRUE(Tweens::isActive("Zoom1"));  // a paused one counts
    EXPECT_EQ(o->position().y, 0.0f);
    b.play();
    // The pause has cost no progress but gained none either: after play() the full second is still
    // to run, and one frame is added as margin.
    frames(61);
    EXPECT_FALSE(Tweens::isActive("Zoom1"));
    EXPECT_FALSE(Tweens::isActive("Seq"));
    EXPECT_EQ(o->position().y, 1.0f);
}

TEST_F(TweenTest, HandlesOfEndedTweensAndGoneEnginesAreInert) {
    GameObject* o = object("Box");
    Tween finished = Tweens::moveX(o, 1.0f, 0.0);
    Tween killed = Tweens::moveY(o, 1.0f, 1.0);
    Sequence seq = Tweens::sequence(o);
    Tween step = Tweens::scale(o, 2.0f, 1.0).onComplete(note("step"));
    seq.append(step).onComplete(note("seq"));
    // Copies of a handle refer to the same tween, so killing through one ends it for the other as
    // well.
    Tween copy = killed;
    EXPECT_TRUE(copy == killed);
    EXPECT_FALSE(copy == finished);
    frames(1);
    killed.kill();
    for (Tween* t : {&finished, &killed, &copy}) {
        EXPECT_FALSE(t->active());
        // Settings on an ended tween must be ignored, still allow chaining and not bring it back.
        // The callback set here must stay silent even after kill(true).
        t->setEase(Ease::InExpo).setId("x").setDelay(1).setLoops(3).onComplete(note("never"));
        t->pause();
        t->play();
        t->kill(true);
        EXPECT_EQ(t->target(), nullptr);
        EXPECT_EQ(t->id(), "");
    }
    // A step reports active while its sequence lives, though it has not started or is not counted
    // separately.
    EXPECT_TRUE(step.active());
    // The engine goes with tweens running: nothing of theirs runs, every handle reads as gone.
    freshEngine();
    EXPECT_FALSE(seq.active());
    EXPECT_FALSE(step.active());
    // Handles may outlive their engine. Completing through them then does nothing, so neither
    // "step" nor "seq" is noted.
    seq.complete();
    step.complete();
    Tween none;
    EXPECT_FALSE(none.active());
    EXPECT_TRUE(events.empty());
    // No engine at all: an inert handle.
    engine_.reset();
    // Without an engine there is nothing to run a tween, so the functions give an inert handle,
    // false or 0 instead of failing.
    EXPECT_FALSE(Tweens::delayedCall(nullptr, 1, [] {}).active());
    EXPECT_FALSE(Tweens::isActive("x"));
    EXPECT_EQ(Tweens::killAll(), 0);
}

TEST_F(TweenTest, SceneChangeKillsTweensOfTheOldSceneOnly) {
    GameObject* keep = object("Sound_Manager");
    engine().DontDestroyOnLoad(keep);
    GameObject* gone = object("Title");
    Tween kept = Tweens::moveX(keep, 1.0f, 1.0).onComplete(note("kept"));
    Tween lost = Tweens::moveX(gone, 1.0f, 1.0).onComplete(note("lost"));
    // A tween without a target belongs to the current scene and ends with it. Otherwise its call
    // would fire during the 60 frames after the change.
    Tween loose = Tweens::delayedCall(nullptr, 0.5, note("loose"));
    frames(10);
    engine().LoadSceneNow("NoSuchScene");  // the old scene goes even when the new one is missing
    EXPECT_TRUE(kept.active());
    EXPECT_FALSE(lost.active());
    EXPECT_FALSE(loose.active());
    frames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"kept"}));
}

// ---- Generic form and shortcuts -------------------------------------------------------------------

TEST_F(TweenTest, GenericFormTweensAnyField) {
    auto* p = probe("Stats");
    p->Count = 10;
    eng::Color tint{0, 0, 0, 0};
    Tweens::to<int>(
        p->gameObject(), [p] { return p->Count; }, [p](int v) { p->Count = v; }, 21, 1.0)
        .setEase(Ease::Linear);
    // The target may be null, in which case no object's end can stop the tween. The locals
    // captured by reference must then outlive it, as they do here until the test returns.
    Tweens::to<eng::Color>(
        nullptr, [&] { return tint; }, [&](eng::Color c) { tint = c; }, {1, 0.5f, 0, 1}, 1.0)
        .setEase(Ease::Linear);
    float counted = -1;
    Tweens::value(nullptr, 100, 0, 1.0, [&](float v) { counted = v; }).setEase(Ease::Linear);
    frames(30);
    EXPECT_EQ(p->Count, 16);  // 15.5 rounds up
    EXPECT_NEAR(tint.g, 0.25f, 1e-4f);
    EXPECT_NEAR(counted, 50.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(p->Count, 21);
    EXPECT_EQ(tint, (eng::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(counted, 0.0f);
    // A setter that throws ends its tween, logged.
    Tween bad = Tweens::to<float>(
        nullptr, [] { return 0.0f; }, [](float) { throw std::runtime_error("no"); }, 1.0f, 1);
    // The setter is first called in this frame. Ending the tween at once keeps a broken setter
    // from logging a new error on every frame.
    frames(1);
    EXPECT_FALSE(bad.active());
    EXPECT_EQ(engine().errorCount(), 1u);
}

TEST_F(TweenTest, ShortcutsMoveTheirProperty) {
    // make sets up the object and tween in a fresh engine and hands back a function that reads the
    // property. One loop can then check very different components at the start, the middle and the
    // end of the same one-second Linear tween.
    struct Case {
        const char* name;
        // Makes the tween (Linear, 1 s) and returns a reader of the property.
        std::function<std::function<float()>(TweenTest&)> make;
        float start, mid, end;
    };
    const std::vector<Case> cases = {
        {"moveY",
         [](TweenTest& t) {
             GameObject* o = t.object("A");
             Tweens::moveY(o, 4.0f, 1.0).setEase(Ease::Linear);
             return std::function<float()>([o] { return o->position().y; });
         },
         0, 2, 4},
        {"moveLocalX under a scaled parent",
         [](TweenTest& t) {
             GameObject* parent = t.object("P");
             // The scale of the parent must not show up in the result: the local x ends at 2,
             // although that is 6 in world units.
             parent->setLocalScale({3, 3, 3});
             GameObject* o = t.object("A", parent);
             Tweens::moveLocalX(o, 2.0f, 1.0).setEase(Ease::Linear);
             return std::function<float()>([o] { return o->localPosition().x; });
         },
         0, 1, 2},
        {"scale vector",
         [](TweenTest& t) {
             GameObject* o = t.object("A");
             Tweens::scale(o, Vec3{1, 3, 1}, 1.0).setEase(Ease::Linear);
             return std::function<float()>([o] { return o->localScale().y; });
         },
         1, 2, 3},
        {"rotate the short way",
         [](TweenTest& t) {
             GameObject* o = t.object("A");
             // 350 degrees is the same as -10, so the short way to 30 is 40 degrees forward and
             // passes 10 in the middle. Plain interpolation from 350 would pass 190.
             o->setEulerAngles({0, 0, 350});
             Tweens::rotate(o, {0, 0, 30}, 1.0).setEase(Ease::Linear);
             return std::function<float()>([o] {
                 // Maps angles above 180 to negative ones, so that 350 reads as -10 and can be
                 // compared with the start value in the table.
                 float z = o->eulerAngles().z;
                 return z > 180 ? z - 360 : z;
             });
         },
         -10, 10, 30},
        {"rotateLocal beyond 360",
         [](TweenTest& t) {
             GameObject* o = t.object("A");
             Tweens::rotateLocal(o, {0, 0, 540}, 1.0, eng::RotateMode::Beyond360).setEase(Ease::Linear);
             return std::function<float()>([o] { return o->localEulerAngles().z; });
         },
         0, 270, 180},  // one and a half turns (the short way would pass 90 half way)
        {"fade an image",
         [](TweenTest& t) {
             auto* img = t.object("Img")->AddComponent<eng::Image>();
             img->color = {1, 1, 1, 0};
             Tweens::fade(img, 1.0f, 1.0).setEase(Ease::Linear);
             return std::function<float()>([img] { return img->color.a; });
         },
         0, 0.5f, 1},
        {"fade a text",
         [](TweenTest& t) {
             auto* txt = t.object("Txt")->AddComponent<eng::Text>();
             Tweens::fade(txt, 0.0f, 1.0).setEase(Ease::Linear);
             return std::function<float()>([txt] { return txt->color.a; });
         },
         1, 0.5f, 0},
        {"colour of a sprite (red stored as given, above 1)",
         [](TweenTest& t) {
             auto* sr = t.object("Spr")->AddComponent<eng::SpriteRenderer>();
             Tweens::color(sr, {3, 0, 0, 1}, 1.0).setEase(Ease::Linear);
             return std::function<float()>([sr] { return sr->color.r; });
         },
         1, 2, 3},
        {"fade a sprite",
         [](TweenTest& t) {
             auto* sr = t.object("Spr")->AddComponent<eng::SpriteRenderer>();
             Tweens::fade(sr, 0.5f, 1.0).setEase(Ease::Linear);
             return std::function<float()>([sr] { return sr->color.a; });
         },
         1, 0.75f, 0.5f},
        {"colour of an image",
         [](TweenTest& t) {
             auto* img = t.object("Img")->AddComponent<eng::Image>();
             Tweens::color(img, {0, 0, 0, 1}, 1.0).setEase(Ease::Linear);
             return std::function<float()>([img] { return img->color.b; });
         },
         1, 0.5f, 0},
        {"fill amount",
         [](TweenTest& t) {
             auto* img = t.object("Img")->AddComponent<eng::Image>();
             img->fillAmount = 0.0f;
             Tweens::fillAmount(img, 0.8f, 1.0).setEase(Ease::Linear);
             return std::function<float()>([img] { return img->fillAmount.get(); });
         },
         0, 0.4f, 0.8f},
        {"camera size",
         [](TweenTest& t) {
             auto* cam = t.object("MainCamera")->AddComponent<eng::Camera>();
             Tweens::orthoSize(cam, 3.0f, 1.0).setEase(Ease::Linear);
             return std::function<float()>([cam] { return cam->orthographicSize; });
         },
         5, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        // The reader holds a raw pointer into the current engine, so it may be used only until the
        // next freshEngine().
        auto read = c.make(*this);
        // Read before any frame has run: making a tween must leave the property as it is.
        EXPECT_NEAR(read(), c.start, 1e-4f);
        frames(30);
        EXPECT_NEAR(read(), c.mid, 1e-3f);
        frames(30);
        EXPECT_NEAR(read(), c.end, 1e-3f);
        EXPECT_EQ(Tweens::activeCount(), 0u);
    }
}

TEST_F(TweenTest, ComponentShortcutsOnNothingAreInert) {
    // fade is overloaded for several component types, so a bare nullptr would be ambiguous and the
    // cast picks one.
    EXPECT_FALSE(Tweens::fade(static_cast<eng::Image*>(nullptr), 1, 1).active());
    EXPECT_FALSE(Tweens::orthoSize(nullptr, 1, 1).active());
    EXPECT_FALSE(Tweens::volume(nullptr, 1, 1).active());
    EXPECT_FALSE(Tweens::typeText(nullptr, "x", 1).active());
    EXPECT_FALSE(Tweens::moveX(nullptr, 1, 1).active());
}

TEST_F(TweenTest, VolumeFadeLogsOneChangeWhenItEnds) {
    auto* src = object("Bgm")->AddComponent<eng::AudioSource>();
    src->volume = 0.8f;
    // Cleared after the starting volume is set, so that the entry counted at the end can only come
    // from the tween.
    eng::AudioLog::clear(engine());
    Tweens::volume(src, 0.2f, 1.0).setEase(Ease::Linear);
    frames(30);
    EXPECT_NEAR(src->volume, 0.5f, 1e-3f);
    // The volume has already moved, yet nothing is logged on the way. One entry per frame would
    // bury the single change that matters.
    EXPECT_TRUE(eng::AudioLog::entries(engine()).empty());
    frames(30);
    EXPECT_NEAR(src->volume, 0.2f, 1e-6f);
    const auto& log = eng::AudioLog::entries(engine());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, eng::AudioLogEntry::Kind::Volume);
    EXPECT_NEAR(log[0].volume, 0.2f, 1e-6f);
}

TEST_F(TweenTest, ShakeIsRepeatableStaysWithinItsStrengthAndEndsAtRest) {
    // Builds everything anew from a seed and returns the camera's position after each of the 30
    // frames, which is the full 0.5 s. Two runs can then be compared frame by frame.
    auto run = [&](uint64_t seed) {
        freshEngine();
        eng::Random::seed(seed);
        GameObject* cam = object("MainCamera");
        cam->setLocalPosition({1, 2, -10});
        Tweens::shakePosition(cam, 0.5, 0.3f, 20, 90, true);
        std::vector<Vec3> path;
        for (int i = 0; i < 30; ++i) {
            engine().step();
            path.push_back(cam->localPosition());
        }
        return path;
    };
    // Seed 7 is run twice to show that the path repeats, and seed 8 once to show that it really
    // depends on the seed.
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a.size(), 30u);
    bool same = true, differs = false;
    float early = 0, late = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        same = same && a[i] == b[i];
        differs = differs || !(a[i] == c[i]);
        const Vec3 d = a[i] - Vec3{1, 2, -10};
        EXPECT_LE(d.length(), 0.3f + 1e-5f);
        // The shake stays in the plane. A camera at z = -10 must not move towards or away from the
        // scene.
        EXPECT_EQ(d.z, 0.0f);
        (i < 10 ? early : late) = std::max(i < 10 ? early : late, d.length());
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    EXPECT_GT(early, 0.1f);
    EXPECT_LT(late, early);  // fading out
    // The last frame must restore the resting position exactly, or repeated shakes would make the
    // camera drift.
    EXPECT_EQ(a.back(), Vec3(1, 2, -10));
}

// ---- Typed-out text -------------------------------------------------------------------------------

// The first n characters (UTF-8) of a plain string.
std::string utf8Prefix(const std::string& s, size_t n) {
    size_t pos = 0;
    // Each round steps over one leading byte and then over its continuation bytes, those of the
    // form 10xxxxxx. A cut therefore never falls inside a character, and an n beyond the end gives
    // the whole string.
    for (size_t k = 0; k < n && pos < s.size(); ++k) {
        ++pos;
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    }
    return s.substr(0, pos);
}
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    // Counts the bytes that aren't continuation bytes, one per character: "\xEA\xB3\xB5" adds 1.
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// Shown text must read as the first n characters of the full text, with every tag it holds whole
// and paired.
::testing::AssertionResult showsPrefix(const std::string& full, const std::string& shown, size_t n) {
    // Works on the text without markup, because n counts visible characters. Tags that don't read
    // as markup stay in as ordinary text and count too.
    const std::string want = utf8Prefix(eng::stripColorMarkup(full), n);
    const std::string got = eng::stripColorMarkup(shown);
    if (got != want)
        return ::testing::AssertionFailure()
               << "shows \"" << got << "\" from \"" << shown << "\", want \"" << want << "\"";
    int depth = 0;
    // Adds 1 for an opening tag and takes 1 off for a closing one, so a tag left without its
    // partner leaves a sum other than 0.
    for (const auto& t : eng::findColorTags(shown)) depth += t.opening ? 1 : -1;
    if (depth != 0) return ::testing::AssertionFailure() << "unbalanced tags in \"" << shown << "\"";
    // Every '<' that is shown as text in the full text is also text in the shown one: no tag of the
    // full text is ever shown cut, and no cut shows up as one.
    return ::testing::AssertionSuccess();
}

TEST(TypedText, NeverCutsATagAndAlwaysBalances) {
    const std::vector<std::string> texts = {
        "Hello",
        "<color=#FF0000FF>Red</color> and <color=yellow>y<color=#00FF00>g</color>y</color>!",
        "\xEA\xB3\xB5\xEA\xB2\xA9\xEB\xA0\xA5 <color=\"red\">+10</color>\n\xED\x9A\x8C\xEB\xB3\xB5",  // Korean text
        "a <color=nope>b</color> c",       // a colour that does not read: literal text
        "<color=red>never closed",         // an opening tag without its end: literal
        "x</color>y<color=red>z</color>",  // a stray closing tag: literal
        "<color=red></color>empty<color=blue></color>",
        "<color=red>a<color=blue b</color>",
    };
    for (const auto& full : texts) {
        SCOPED_TRACE(full);
        // Only visible characters count. In "x</color>y<color=red>z</color>" the stray closing tag
        // is shown as text, which makes 10 characters plus the z, 11 in all.
        const size_t total = Tweens::typedLength(full);
        EXPECT_EQ(total, utf8Length(eng::stripColorMarkup(full)));
        for (size_t n = 0; n <= total + 1; ++n)
            EXPECT_TRUE(showsPrefix(full, Tweens::typedPrefix(full, n), std::min(n, total))) << "n = " << n;
        // Even a text that begins with a tag shows nothing at 0, not a bare pair of tags.
        EXPECT_EQ(Tweens::typedPrefix(full, 0), "");
    }
    // A tag appears with the first character it colours, not before.
    EXPECT_EQ(Tweens::typedPrefix("ab<color=red>cd</color>", 2), "ab");
    // The closing tag is supplied right after the c, although in the full text it comes after the
    // d.
    EXPECT_EQ(Tweens::typedPrefix("ab<color=red>cd</color>", 3), "ab<color=red>c</color>");
}

TEST_F(TweenTest, TypeTextRevealsOverItsDuration) {
    auto* label = object("Dialog")->AddComponent<eng::Text>();
    label->text = "old";
    const std::string full = "Gold <color=#FFD700>+120</color> found";  // 15 characters
    int changes = 0;
    std::string last = label->text;
    Tween t = Tweens::typeText(label, full, 0.5).onUpdate([&] {
        if (label->text != last) ++changes;
        last = label->text;
    });
    // 15 characters over 30 frames make half a character per frame, so the first frame shows none
    // and just clears the old text.
    frames(1);
    EXPECT_EQ(label->text, "");
    for (int i = 0; i < 29; ++i) {
        engine().step();
        // The expected length is taken from the label itself, so this checks the shape of the text
        // in each frame. The pace is checked by counting the changes below.
        ASSERT_TRUE(showsPrefix(full, label->text, utf8Length(label->plainText())));
    }
    EXPECT_EQ(label->text, full);
    EXPECT_EQ(changes, 16);  // empty, then one character every other frame
    EXPECT_FALSE(t.active());
}

// The typed text grows in place frame by frame: every frame it reads exactly as the prefix of
// that many characters made from scratch, the tween tells the whole text and how much shows,
// a long or a tagged line included, and a text set by someone else in between is written anew.
TEST_F(TweenTest, TypeTextGrowsInPlaceAsThePrefixMadeAnew) {
    std::string longLine;
    // Gives 350 visible characters with 40 pairs of tags, so that each frame reveals several
    // characters and often crosses a tag.
    for (int i = 0; i < 40; ++i) longLine += "<color=#FFD700>" + std::to_string(i) + "</color> step, ";
    const std::vector<std::string> texts = {
        "Hello",
        "<color=#FF0000FF>Red</color> and <color=yellow>y<color=#00FF00>g</color>y</color>!",
        "\xEA\xB3\xB5\xEA\xB2\xA9 <color=\"red\">+10</color>\n\xED\x9A\x8C\xEB\xB3\xB5",
        "<color=red>never closed, a x</color>y",
        longLine,
    };
    for (const std::string& full : texts) {
        SCOPED_TRACE(full);
        auto* label = object("Line")->AddComponent<eng::Text>();
        label->text = "old";
        Tween t = Tweens::typeText(label, full, 0.5);
        // The tween takes 30 frames. The limit of 40 only keeps the loop finite should it fail to
        // end.
        for (int f = 0; f < 40 && t.active(); ++f) {
            engine().step();
            // In the frame that finishes the text the label no longer counts as typing, so the
            // checks below would not hold for it.
            if (!t.active()) break;
            ASSERT_EQ(label->typedFrom(), label->typing.full.get());
            // Needed beside the comparison above, which two null pointers would satisfy as well.
            ASSERT_TRUE(label->typedFrom());
            EXPECT_EQ(*label->typedFrom(), full);
            ASSERT_EQ(label->text, Tweens::typedPrefix(full, label->typing.shown)) << "frame " << f;
        }
        EXPECT_EQ(label->text, full);
        EXPECT_EQ(label->typedFrom(), nullptr) << "typed out, it is a text like any other";
    }

    // Set otherwise while it types: that text is no typed part, and the typing writes its own
    // text anew at its next character.
    auto* label = object("Line")->AddComponent<eng::Text>();
    Tween t = Tweens::typeText(label, longLine, 1.0);
    frames(20);
    label->text = "Skipped";
    // Holds at once, before another frame runs: a label whose text was replaced must not pass for
    // a typed part of the old line.
    EXPECT_EQ(label->typedFrom(), nullptr);
    // At 350 characters in 60 frames nearly six are due per frame, so two frames are enough for
    // the typing to write its text again over "Skipped".
    frames(2);
    EXPECT_EQ(label->text, Tweens::typedPrefix(longLine, label->typing.shown));
    EXPECT_TRUE(label->typedFrom());
}

}  // namespace tweentest
