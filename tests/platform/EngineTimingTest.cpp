// Game time, timed calls (Invoke / InvokeRepeating) and routines, in fixed 1/60 s frames.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace enginetest;
using eng::Engine;
using eng::GameObject;
using eng::Log;

namespace {

// Moves the engine on frame by frame and checks when timed calls and routines run, how often and
// in what order. A test creates a Probe, schedules work on it, lets time pass with step, runFrames
// or advance, and then reads the call counts, times and frames that the Probe recorded. The timed
// calls come first, then routines: how they start, wait, end early and fail. Time checks allow a
// small tolerance because game time is a sum of floating-point frame lengths. Tests that loop over
// a table call freshEngine for each row, so a Probe pointer must not be carried from one row to
// the next.
constexpr double kFrame = Engine::kFixedFrame;

class EngineTimingTest : public EngineFixture {};

// ---- Timed calls ------------------------------------------------------------------------------

TEST_F(EngineTimingTest, InvokeAndInvokeRepeatingFollowTheTimeScale) {
    // Expected run counts for one time scale. The 120 frames are 2 s of real time in every row, so
    // the scale alone decides how much game time passes.
    struct Case {
        float scale;
        int onceRuns;       // Invoke("Tick", 0.5) within 120 frames
        int repeatingRuns;  // InvokeRepeating("Tock", 0.25, 0.25) within 120 frames
    };
    const Case cases[] = {
        {0.0f, 0, 0},   // game time stands still: nothing falls due, nothing is dropped
        {0.5f, 1, 4},   // 1 s of game time: 0.25, 0.5, 0.75, 1.0
        {1.0f, 1, 8},   // 2 s
        {2.0f, 1, 16},  // 4 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.scale));
        freshEngine();
        Probe* p = probe("Clock");
        engine().setTimeScale(c.scale);
        p->Invoke("Tick", 0.5);
        p->InvokeRepeating("Tock", 0.25, 0.25);
        engine().runFrames(120);
        EXPECT_EQ(p->calls("Tick"), static_cast<size_t>(c.onceRuns));
        EXPECT_EQ(p->calls("Tock"), static_cast<size_t>(c.repeatingRuns));
        EXPECT_NEAR(engine().time(), 2.0 * c.scale, 1e-9);
        EXPECT_NEAR(engine().unscaledTime(), 2.0, 1e-9);
        // Tick leaves the queue when it has run, so it is still pending only in the row where it
        // never ran. Tock repeats and stays pending at any of these scales.
        EXPECT_EQ(p->IsInvoking("Tick"), c.onceRuns == 0);
        EXPECT_TRUE(p->IsInvoking("Tock"));
        // Each run happens on the first frame whose game time reaches its due time.
        const double dt = kFrame * c.scale;
        // The recorded time must have reached the due time, and one frame earlier it must not
        // have. At scale 2 a frame is 1/30 s, so the second Tock, due at 0.5, has to lie between
        // 0.5 and just under 0.5333.
        for (size_t i = 0; i < p->times["Tock"].size(); ++i) {
            double due = 0.25 * static_cast<double>(i + 1);
            EXPECT_GE(p->times["Tock"][i], due - 1e-9) << "run " << i;
            EXPECT_LT(p->times["Tock"][i] - dt, due - 1e-9) << "run " << i;
        }
        // The same window for the single call; at scale 0 the list is empty and nothing is
        // checked.
        for (double t : p->times["Tick"]) {
            EXPECT_GE(t, 0.5 - 1e-9);
            EXPECT_LT(t - dt, 0.5 - 1e-9);
        }
    }
}

TEST_F(EngineTimingTest, RepeatingCallCatchesUpExactly) {
    // 0.01 s over 30 s of game time is 3000 runs however the frames cut it.
    struct Case {
        // Real length of one step in seconds; multiplied by the scale it gives the game time the
        // step covers.
        double frame;
        float scale;
    };
    // The frames are both shorter and longer than the interval. At scale 0.5 a frame covers
    // 0.00833 s, so some frames have no run, while a frame of 1/3 s holds about 33.
    const Case cases[] = {{kFrame, 1.0f}, {kFrame, 2.0f}, {kFrame, 0.5f}, {1.0 / 3.0, 1.0f}, {0.1, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " scale " + std::to_string(c.scale));
        freshEngine();
        Probe* p = probe("Metronome");
        engine().setTimeScale(c.scale);
        p->InvokeRepeating("Tick", 0.01, 0.01);
        int frames = 0;
        size_t mostInOneFrame = 0;
        // Loops on game time because the rows need different numbers of frames: 1800 at scale 1,
        // 3600 at scale 0.5, 90 with frames of 1/3 s. The tolerance prevents an extra frame when
        // the sum lands just under 30.
        while (engine().time() < 30.0 - 1e-6) {
            size_t before = p->calls("Tick");
            engine().step(c.frame);
            mostInOneFrame = std::max(mostInOneFrame, p->calls("Tick") - before);
            // Ends the test if game time fails to move, instead of looping forever.
            ASSERT_LT(++frames, 100000);
        }
        EXPECT_NEAR(engine().time(), 30.0, 1e-6);
        EXPECT_EQ(p->calls("Tick"), 3000u);
        // The busiest frame holds at least the quotient rounded up: 0.01667 / 0.01 gives 2 and
        // 0.3333 / 0.01 gives 34. Subtracting 1e-6 keeps an even quotient such as 0.1 / 0.01 at 10
        // when rounding error puts it slightly above.
        size_t expectedMost = static_cast<size_t>(std::ceil(c.frame * c.scale / 0.01 - 1e-6));
        EXPECT_GE(mostInOneFrame, expectedMost);
    }
}

TEST_F(EngineTimingTest, CatchUpRunsCallsInTimeOrderAcrossScripts) {
    Probe* a = probe("A");
    Probe* b = probe("B");
    a->InvokeRepeating("Tick", 0.1, 0.1);    // 0.1 0.2 0.3
    b->InvokeRepeating("Tick", 0.07, 0.07);  // 0.07 0.14 0.21 0.28
    b->Invoke("Ping", 0.15);
    a->InvokeRepeating("Tock", 0.25, 1.0);  // 0.25
    b->Invoke("Tock", 0.2);                 // due with A's second Tick: scheduled later, runs later
    engine().step(1.0 / 3.0);               // one frame covers all of them
    // Merged by due time: B 0.07, A 0.1, B 0.14, Ping 0.15, A 0.2, B's Tock 0.2, B 0.21, A's Tock
    // 0.25, B 0.28, A 0.3. Finishing one script's calls before starting the other's would give a
    // different list.
    const std::vector<std::string> expected = {"B.Tick", "A.Tick", "B.Tick", "B.Ping", "A.Tick",
                                               "B.Tock", "B.Tick", "A.Tock", "B.Tick", "A.Tick"};
    std::vector<std::string> got;
    // Keeps only the timed calls, since the trace can also hold other callbacks such as Start and
    // Update.
    for (const auto& e : trace())
        if (e.find(".Tick") != std::string::npos || e.find(".Tock") != std::string::npos ||
            e.find(".Ping") != std::string::npos)
            got.push_back(e);
    EXPECT_EQ(got, expected) << dump();
}

TEST_F(EngineTimingTest, CancelInvokeInsideTheCallbackStopsTheRestOfTheCatchUp) {
    struct Case {
        const char* what;
        // Called from inside Tick, while the engine is still working through the runs due in this
        // frame.
        std::function<void(Probe*)> cancel;
    };
    const Case cases[] = {
        {"by name", [](Probe* p) { p->CancelInvoke("Tick"); }},
        {"all", [](Probe* p) { p->CancelInvoke(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        Probe* p = probe("Canceller");
        Probe* other = probe("Other");
        p->InvokeRepeating("Tick", 0.01, 0.01);
        p->Invoke("Tick", 0.2);  // a second pending call of the same name goes too
        other->InvokeRepeating("Tick", 0.01, 0.01);
        p->on["Tick"] = [&] {
            // The count already includes the run in progress, so the cancel happens during the
            // third run.
            if (p->calls("Tick") == 3) c.cancel(p);
        };
        engine().step(1.0 / 3.0);  // 33 runs fall due in this frame
        // The other 30 due runs are dropped. So is the single call due at 0.2, which lies inside
        // the same frame and would have made the count 4.
        EXPECT_EQ(p->calls("Tick"), 3u);
        EXPECT_FALSE(p->IsInvoking("Tick"));
        // This script has the same method name on the same schedule and loses nothing: a cancel
        // reaches only the calls of the script it is made on.
        EXPECT_EQ(other->calls("Tick"), 33u);
        engine().runFrames(30);
        EXPECT_EQ(p->calls("Tick"), 3u);
        EXPECT_TRUE(other->IsInvoking("Tick"));
    }
}

TEST_F(EngineTimingTest, CallScheduledFromACallRunsNoEarlierThanTheNextFrame) {
    struct Case {
        const char* what;
        double delay;
        bool repeating;
    };
    const Case cases[] = {{"delay 0", 0.0, false}, {"tiny delay", 0.001, false}, {"repeating from 0", 0.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        Probe* p = probe("Chain");
        // A long frame: Tick catches up many times, and each run could schedule a Tock that is
        // already due inside the same frame.
        p->InvokeRepeating("Tick", 0.01, 0.01);
        p->on["Tick"] = [&] {
            // Only the first Tick schedules a Tock, so the later catch-up runs are chances for it
            // to slip in too early.
            if (p->calls("Tick") == 1) {
                if (c.repeating) p->InvokeRepeating("Tock", c.delay, 0.001);
                else p->Invoke("Tock", c.delay);
            }
        };
        engine().step(1.0 / 3.0);
        // Guards the test itself: with a single Tick in this frame, a missing Tock would prove
        // little.
        ASSERT_GT(p->calls("Tick"), 1u);
        EXPECT_EQ(p->calls("Tock"), 0u);
        engine().step(kFrame);
        // At least one rather than exactly one, because the repeating row has an interval of 0.001
        // s and catches up several times within a frame of 1/60 s.
        ASSERT_GE(p->calls("Tock"), 1u);
        EXPECT_EQ(p->frames["Tock"].front(), p->frames["Tick"].front() + 1);
    }
}

TEST_F(EngineTimingTest, PendingCallsOfOneNameCoexistAndIsInvokingTracksThem) {
    Probe* p = probe("Several");
    p->Invoke("Tick", 0.1);
    p->Invoke("Tick", 0.3);
    // Scheduled out of order on purpose. After 0.25 s the calls due at 0.1 and 0.2 have run, and
    // the one due at 0.3 is still pending.
    p->Invoke("Tick", 0.2);
    EXPECT_TRUE(p->IsInvoking("Tick"));
    EXPECT_TRUE(p->IsInvoking());
    EXPECT_FALSE(p->IsInvoking("Tock"));
    // Pending calls are counted one by one; a new call does not replace an earlier one of the same
    // name.
    EXPECT_EQ(engine().pendingCallCount(), 3u);
    engine().advance(0.25);
    EXPECT_EQ(p->calls("Tick"), 2u);
    EXPECT_TRUE(p->IsInvoking("Tick"));
    engine().advance(0.1);
    EXPECT_EQ(p->calls("Tick"), 3u);
    EXPECT_FALSE(p->IsInvoking("Tick"));
    EXPECT_FALSE(p->IsInvoking());
    EXPECT_EQ(engine().pendingCallCount(), 0u);
    // A one-shot call no longer counts as pending while its own method runs.
    bool pendingInside = true;
    // Asks from within the method itself, which is the only moment when a call is running but not
    // yet finished.
    p->on["Tock"] = [&] { pendingInside = p->IsInvoking("Tock"); };
    p->Invoke("Tock", 0);
    engine().step();
    EXPECT_FALSE(pendingInside);
    // CancelInvoke(name) cancels every pending call of that name only.
    p->Invoke("Tick", 1);
    p->Invoke("Tick", 2);
    p->Invoke("Tock", 1);
    p->CancelInvoke("Tick");
    EXPECT_FALSE(p->IsInvoking("Tick"));
    EXPECT_TRUE(p->IsInvoking("Tock"));
    engine().advance(3);
    EXPECT_EQ(p->calls("Tick"), 3u);
    // The first Tock came from the call with delay 0 and the second from the one due after 1 s.
    // The two cancelled Ticks leave that count at 3.
    EXPECT_EQ(p->calls("Tock"), 2u);
}

TEST_F(EngineTimingTest, RestartedRepeatingCallBeginsItsFirstDelayAnew) {
    Probe* p = probe("Restart");
    p->InvokeRepeating("Tick", 1.0, 1.0);
    engine().advance(0.5);
    p->CancelInvoke("Tick");
    // The new delay counts from now, 0.5 s, so the runs are due at 1.5 and 2.5 instead of 1.0 and
    // 2.0.
    p->InvokeRepeating("Tick", 1.0, 1.0);
    engine().advance(0.9);  // 1.4: the first run would have been at 1.0
    EXPECT_EQ(p->calls("Tick"), 0u);
    engine().advance(1.2);  // 2.6
    ASSERT_EQ(p->calls("Tick"), 2u);
    // A call runs on a frame, so it may come up to one frame after its due time.
    EXPECT_NEAR(p->times["Tick"][0], 1.5, kFrame + 1e-9);
    EXPECT_NEAR(p->times["Tick"][1], 2.5, kFrame + 1e-9);
    // Restarting from inside the call itself works the same way.
    Probe* q = probe("SelfRestart");
    q->InvokeRepeating("Tick", 0.5, 0.5);
    // The restart happens in the first run, at start + 0.5. The new delay of 1.0 leads to start +
    // 1.5, and the interval of 0.5 to start + 2.0. If the old call were put back after its method
    // returned, a run at start + 1.0 would appear.
    q->on["Tick"] = [&] {
        if (q->calls("Tick") == 1) {
            q->CancelInvoke("Tick");
            q->InvokeRepeating("Tick", 1.0, 0.5);
        }
    };
    // No frame has passed since the call was scheduled, so this is the moment its first delay
    // counts from.
    const double start = engine().time();
    engine().advance(2.05);
    ASSERT_EQ(q->calls("Tick"), 3u);  // start+0.5, then +1.5, +2.0
    EXPECT_NEAR(q->times["Tick"][1] - start, 1.5, kFrame + 1e-9);
    EXPECT_NEAR(q->times["Tick"][2] - start, 2.0, kFrame + 1e-9);
}

// A close timer pushed back by every new message (cancel, then schedule it again) each frame for
// a long time, beside a clock that ticks every second: the cancelled calls must not pile up in
// the queue until their times come, and the other calls still run at their times.
TEST_F(EngineTimingTest, CallsCancelledAgainAndAgainDoNotPileUp) {
    Probe* p = probe("Banner");
    Probe* q = probe("Clock");
    q->InvokeRepeating("Tock", 1.0, 1.0);
    // A single distant call that has to survive while cancelled entries around it are cleared
    // away.
    q->Invoke("Tick", 100.0);
    for (int frame = 0; frame < 20000; ++frame) {
        p->CancelInvoke("Tick");
        // Due 1000 s ahead, while the loop covers only 333 s, so none of these calls falls due
        // inside it. If cancelled entries stayed until their time, about 20,000 would be waiting
        // at the end.
        p->Invoke("Tick", 1000.0);
        engine().step();
    }
    const Engine::Counts c = engine().counts();
    // The live calls are the newest Tick of p and the repeating Tock; the Tick of q ran at 100 s
    // and is gone.
    EXPECT_EQ(c.timedCalls, 2u);
    // Entries include cancelled calls that are still in the queue. A few may remain, as long as
    // their number does not grow with the number of cancels.
    EXPECT_LE(c.timedCallEntries, 200u) << "cancelled calls kept in the queue";
    EXPECT_EQ(p->calls("Tick"), 0u);
    // 20,000 frames are 333 s: the clock ticked every second among the sweeps.
    ASSERT_EQ(q->calls("Tick"), 1u);
    EXPECT_NEAR(q->times["Tick"][0], 100.0, kFrame + 1e-6);
    ASSERT_EQ(q->calls("Tock"), 333u);
    for (size_t i = 0; i < q->times["Tock"].size(); ++i)
        EXPECT_NEAR(q->times["Tock"][i], static_cast<double>(i + 1), kFrame + 1e-6) << "tick " << i;
    // The last Invoke was made before the final step, one frame earlier than this time, which is
    // why kFrame is subtracted below.
    const double last = engine().time();
    // Removes the repeating clock, so that the queue can be completely empty once the last Tick
    // has run.
    q->CancelInvoke();
    engine().advance(1001.0);
    ASSERT_EQ(p->calls("Tick"), 1u);
    EXPECT_NEAR(p->times["Tick"][0], last - kFrame + 1000.0, kFrame + 1e-6);
    EXPECT_EQ(engine().counts().timedCallEntries, 0u);
}

TEST_F(EngineTimingTest, TimedCallsGoOnWhileInactiveAndEndWithTheObject) {
    struct Case {
        const char* what;
        bool destroyParent;
        bool fromInside;  // the call destroys its own object
    };
    const Case cases[] = {
        {"destroy object", false, false}, {"destroy parent", true, false}, {"destroyed by its own call", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        GameObject* parent = engine().CreateObject("Parent");
        Probe* p = probe("Timer", parent);
        p->InvokeRepeating("Tick", 0.1, 0.1);
        p->Invoke("Tock", 5.0);
        // Only the parent is switched off; the timer's object becomes inactive through it.
        parent->SetActive(false);
        engine().advance(1.0);
        EXPECT_EQ(p->calls("Tick"), 10u) << "inactive objects keep their timed calls";
        parent->SetActive(true);
        // Counted in the trace instead of on p, because p is freed before the later comparisons.
        const size_t before = count("Timer.Tick");
        if (c.fromInside) {
            p->on["Tick"] = [&] { engine().Destroy(p->gameObject()); };
            engine().step(1.0 / 3.0);  // three runs fall due; the first destroys the object
            // The remaining due runs of this frame are dropped as soon as the object is destroyed.
            EXPECT_EQ(count("Timer.Tick"), before + 1);
        } else {
            engine().Destroy(c.destroyParent ? parent : p->gameObject());
            // p can still be asked here, since no frame has ended since the destroy.
            EXPECT_FALSE(p->IsInvoking());
        }
        // Neither the repeating Tick nor the Tock due at 5 s may stay pending.
        EXPECT_EQ(engine().pendingCallCount(), 0u);
        // The script is freed at the end of the frame; nothing may call into it afterwards
        // (from here on only the trace is read: `p` may be gone).
        const size_t atDestroy = count("Timer.Tick");
        // Goes past the 5 s at which Tock would have been due.
        engine().advance(6.0);
        EXPECT_TRUE(has("Timer.freed"));
        EXPECT_EQ(count("Timer.Tick"), atDestroy);
        EXPECT_FALSE(has("Timer.Tock"));
    }
}

TEST_F(EngineTimingTest, FramesAreClampedAndBadLengthsStandStill) {
    struct Case {
        double realDt;
        double expected;
    };
    // A frame counts for at most 1/3 s of real time, so 5 s is cut to that. Negative, NaN and
    // infinite lengths become 0 instead of the maximum.
    const Case cases[] = {{kFrame, kFrame},
                          {0.25, 0.25},
                          {1.0 / 3.0, 1.0 / 3.0},
                          {5.0, 1.0 / 3.0},
                          {-1.0, 0.0},
                          {std::numeric_limits<double>::quiet_NaN(), 0.0},
                          {std::numeric_limits<double>::infinity(), 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.realDt));
        freshEngine();
        Probe* p = probe("Clamp");
        p->InvokeRepeating("Tick", 0.01, 0.01);
        // Shows that the limit applies before scaling: a frame of 5 s gives 0.3333 s of unscaled
        // time and 0.6667 s of game time.
        engine().setTimeScale(2.0f);
        engine().step(c.realDt);
        EXPECT_NEAR(engine().unscaledDeltaTime(), c.expected, 1e-12);
        EXPECT_NEAR(engine().deltaTime(), 2 * c.expected, 1e-12);
        EXPECT_NEAR(engine().time(), 2 * c.expected, 1e-12);
        // Runs are the whole intervals that fit: 0.6667 / 0.01 gives 66 and 0.5 / 0.01 gives 50.
        // Adding 1e-6 stops rounding error from turning 50 into 49.
        EXPECT_EQ(p->calls("Tick"), static_cast<size_t>(std::floor(2 * c.expected / 0.01 + 1e-6)));
        // A frame of length 0 still counts as a frame.
        EXPECT_EQ(engine().frameCount(), 1u);
    }
    // A refused time scale keeps the old one.
    engine().setTimeScale(-1.0f);
    engine().setTimeScale(std::numeric_limits<float>::quiet_NaN());
    // 2.0 was set in the last row of the loop, whose engine is still in use here.
    EXPECT_EQ(engine().timeScale(), 2.0f);
    EXPECT_TRUE(Log::contains("time scale"));
}

TEST_F(EngineTimingTest, UnusableTimedCallsAreLoggedNotScheduled) {
    Probe* p = probe("Bad");
    p->Invoke("NoSuchMethod", 0.1);
    EXPECT_TRUE(Log::contains("no such method"));
    p->Invoke("TakeInt", 0.1);  // needs an argument a timed call cannot give
    EXPECT_TRUE(Log::contains("TakeInt"));
    // Both calls were refused when they were made, so neither waits in the queue to fail later.
    EXPECT_EQ(engine().pendingCallCount(), 0u);
    // An interval of 0 would run forever inside one frame: it runs once instead.
    p->InvokeRepeating("Tick", 0.1, 0.0);
    EXPECT_TRUE(Log::contains("interval"));
    engine().advance(1.0);
    EXPECT_EQ(p->calls("Tick"), 1u);
    // A call that throws is logged each time and keeps its schedule.
    Log::clear();
    p->InvokeRepeating("Boom", 0.1, 0.1);
    engine().advance(0.35);
    // Due after 0.1, 0.2 and 0.3 s. Three runs show that an exception does not remove a repeating
    // call.
    EXPECT_EQ(p->calls("Boom"), 3u);
    EXPECT_TRUE(Log::contains("error in Probe.Boom (timed call) on \"Bad\": boom")) << logDump();
    EXPECT_TRUE(p->IsInvoking("Boom"));
    p->CancelInvoke("Boom");
    // A negative or NaN delay means "next frame".
    p->Invoke("Tock", -5);
    p->Invoke("Tock", std::numeric_limits<double>::quiet_NaN());
    engine().step();
    // Both calls run in the same step; an unusable delay neither drops a call nor merges the two.
    EXPECT_EQ(p->calls("Tock"), 2u);
}

// ---- Routines ---------------------------------------------------------------------------------

// Waits as asked, then writes "<object>.resumed" (its time and frame go to p->times / p->frames).
eng::Routine waitThen(Probe* p, eng::WaitAwaiter wait) {
    // Mark writes its name with a leading ~ when it is destroyed, so the trace shows when the
    // routine's locals go, even if it never gets past its wait.
    Mark m(p->name() + ".waiter");
    // The awaiter is a by-value parameter and so lives in the routine's own frame for as long as
    // the routine does.
    co_await std::move(wait);
    p->note("resumed");
}

TEST_F(EngineTimingTest, RoutineRunsUpToItsFirstWaitInsideTheStartingCall) {
    Probe* p = probe("Runner");
    eng::RoutineHandle h = p->StartCoroutine("IE_Wait", 1.0f);
    EXPECT_TRUE(has("Runner.IE_Wait begin"));
    EXPECT_FALSE(has("Runner.IE_Wait end"));
    // The start returned at the first wait, so the handle refers to a routine that is suspended
    // but not finished.
    EXPECT_TRUE(h.running());
    EXPECT_EQ(engine().routineCount(), 1u);
    engine().advance(1.0);
    EXPECT_TRUE(has("Runner.IE_Wait end"));
    EXPECT_TRUE(has("~Runner.IE_Wait"));
    // A handle may outlive its routine and then simply reports that it is not running.
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine().routineCount(), 0u);
    // Refused on an inactive object, logged; the routine never runs.
    p->gameObject()->SetActive(false);
    eng::Log::clear();
    eng::RoutineHandle refused = p->StartCoroutine("IE_Wait", 1.0f);
    // A refused start gives back an empty handle, which tests as false and can still be asked
    // whether it is running.
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.running());
    // Still the one entry from the first start.
    EXPECT_EQ(count("Runner.IE_Wait begin"), 1u);
    EXPECT_TRUE(Log::contains("IE_Wait")) << logDump();
    EXPECT_EQ(engine().routineCount(), 0u);
    p->gameObject()->SetActive(true);
    // Unknown routines and a missing argument are refused by name.
    EXPECT_THROW(p->StartCoroutine("IE_Nothing"), eng::BindingError);
    // IE_Wait exists but needs its number. A wrong name or argument throws to the caller, unlike
    // the inactive object above, which is only logged.
    EXPECT_THROW(p->StartCoroutine("IE_Wait"), eng::BindingError);
}

TEST_F(EngineTimingTest, WaitForSecondsUsesScaledTimeAndRealtimeIgnoresTheScale) {
    struct Case {
        float scale;
        bool realtime;
        int frames;  // frames to run; the routine must have resumed by then unless scale is 0
    };
    // Scaled rows need 60 / scale frames and get at least ten more: 600 of 610 at 0.1, 30 of 40 at
    // 2. Realtime rows need 60 frames at any scale.
    const Case cases[] = {
        {1.0f, false, 70},   {0.5f, false, 130}, {2.0f, false, 40}, {0.1f, false, 610}, {0.01f, false, 6010},
        {0.0f, false, 1000}, {0.0f, true, 70},   {0.5f, true, 70},  {0.01f, true, 70},  {3.0f, true, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.realtime ? " realtime" : " scaled"));
        freshEngine();
        Probe* p = probe("Waiter");
        engine().setTimeScale(c.scale);
        p->StartCoroutine(waitThen(p, c.realtime ? eng::WaitForSecondsRealtime(1.0) : eng::WaitForSeconds(1.0)),
                          "wait");
        int resumedAt = -1;
        double gameTimeAt = 0, realTimeAt = 0, gameDt = 0;
        // The note written by waitThen also runs this function, so the values are read during the
        // very frame in which the routine resumes.
        p->on["resumed"] = [&] {
            resumedAt = static_cast<int>(engine().frameCount());
            gameTimeAt = engine().time();
            realTimeAt = engine().unscaledTime();
            gameDt = engine().deltaTime();
        };
        engine().runFrames(c.frames);
        // With game time at a standstill the wait cannot end. The routine must stay registered
        // rather than be dropped.
        if (c.scale == 0.0f && !c.realtime) {
            EXPECT_EQ(resumedAt, -1) << "game time stood still";
            EXPECT_EQ(engine().routineCount(), 1u);
            continue;
        }
        ASSERT_NE(resumedAt, -1);
        if (c.realtime) {
            // 60 frames of 1/60 s make one real second, the same at scale 0 as at scale 3.
            EXPECT_EQ(resumedAt, 60);
            EXPECT_NEAR(realTimeAt, 1.0, 1e-9);
        } else {
            // The first frame on which one second of game time has passed.
            EXPECT_GE(gameTimeAt, 1.0 - 1e-9);
            // One frame earlier the second was not yet complete, so the routine did not resume
            // late.
            EXPECT_LT(gameTimeAt - gameDt, 1.0 - 1e-9);
        }
        EXPECT_EQ(count("Waiter.resumed"), 1u);
        EXPECT_TRUE(has("~Waiter.waiter"));
    }
}

TEST_F(EngineTimingTest, ShortWaitsResumeOnTheFrameTheyShould) {
    // Declared outside the table because the conditions in the rows refer to it; each row resets
    // it.
    bool flag = false;
    struct Case {
        const char* what;
        float scale;
        std::function<eng::WaitAwaiter()> wait;
        int setFlagOn;  // frame (after start) whose Update sets the flag, 0 = never
        int expected;   // frames after the start on which the routine resumes, 0 = not within 10
    };
    // A wait of 1.5 frames ends on frame 2, the first by which that much time has passed. Zero and
    // negative waits still give up one frame, and do so even at scale 0.
    const Case cases[] = {
        {"wait 0", 1.0f, [] { return eng::WaitForSeconds(0); }, 0, 1},
        {"wait 0 at scale 0", 0.0f, [] { return eng::WaitForSeconds(0); }, 0, 1},
        {"negative wait", 1.0f, [] { return eng::WaitForSeconds(-3); }, 0, 1},
        {"next frame", 1.0f, [] { return eng::NextFrame(); }, 0, 1},
        {"next frame at scale 0", 0.0f, [] { return eng::NextFrame(); }, 0, 1},
        {"a frame and a bit", 1.0f, [] { return eng::WaitForSeconds(kFrame * 1.5); }, 0, 2},
        {"until, already true", 1.0f, [&] { return eng::WaitUntil([&] { return true; }); }, 0, 1},
        {"until, set on frame 4", 1.0f, [&] { return eng::WaitUntil([&] { return flag; }); }, 4, 4},
        {"until at scale 0", 0.0f, [&] { return eng::WaitUntil([&] { return flag; }); }, 3, 3},
        {"until, never", 1.0f, [&] { return eng::WaitUntil([&] { return flag; }); }, 0, 0},
        {"realtime 0", 0.0f, [] { return eng::WaitForSecondsRealtime(0); }, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        flag = false;
        Probe* p = probe("Short");
        engine().setTimeScale(c.scale);
        int frame = 0;
        p->traceUpdates = false;
        p->on["Update"] = [&] {
            // Reads the loop counter below through a reference. The flag set in the Update of
            // frame 4 must resume the routine on frame 4, so conditions are checked after Update
            // within the same frame.
            if (c.setFlagOn && frame == c.setFlagOn) flag = true;
        };
        engine().step();  // the routine starts between frames, with Update running
        const uint64_t start = engine().frameCount();
        p->StartCoroutine(waitThen(p, c.wait()), "short");
        // Assigns the variable that Update reads instead of declaring a new one; a local counter
        // here would leave Update seeing 0.
        for (frame = 1; frame <= 10; ++frame) engine().step();
        if (c.expected == 0) {
            EXPECT_FALSE(has("Short.resumed"));
        } else {
            ASSERT_EQ(p->frames["resumed"].size(), 1u);
            // Subtracting the starting frame gives the number of frames waited, whatever ran
            // before the start.
            EXPECT_EQ(p->frames["resumed"][0] - start, static_cast<uint64_t>(c.expected));
        }
    }
}

// Started from inside a frame (Update) the same waits count from that frame.
TEST_F(EngineTimingTest, RoutineStartedInUpdateResumesNextFrameAtMostOncePerFrame) {
    Probe* p = probe("Looper");
    p->traceUpdates = false;
    // The Probe is passed as a parameter and not captured: a coroutine lambda keeps its captures
    // in the lambda object, while its parameters are stored in the coroutine's own frame.
    auto loop = [](Probe* self) -> eng::Routine {
        for (int i = 0; i < 5; ++i) {
            self->note("loop");
            co_await eng::NextFrame();
        }
    };
    p->on["Update"] = [&] {
        // The first step runs at once, inside the Update of frame 3. The routine must then sit out
        // the rest of that frame.
        if (engine().frameCount() == 3) p->StartCoroutine(loop(p), "loop");
    };
    // Started by another routine during the routine pass: also first resumed on the next frame.
    auto starter = [](Probe* self, eng::Routine (*inner)(Probe*)) -> eng::Routine {
        // Makes the starter resume on frame 5 during the routine pass, so the inner routine is
        // added while the engine is going through its routines.
        co_await eng::WaitUntil([] { return eng::Time::frameCount() == 5; });
        self->StartCoroutine(inner(self), "inner");
    };
    auto inner = [](Probe* self) -> eng::Routine {
        self->note("inner");
        // The condition is true from the start, but the routine still gives up one frame.
        co_await eng::WaitUntil([] { return true; });
        self->note("inner");
    };
    p->StartCoroutine(starter(p, inner), "starter");
    engine().runFrames(10);
    // Five passes on five successive frames. A second step within the starting frame would show 3
    // twice.
    EXPECT_EQ(p->frames["loop"], (std::vector<uint64_t>{3, 4, 5, 6, 7}));
    // Started on 5 and resumed on 6, although the pass of frame 5 was still going on when it was
    // added.
    EXPECT_EQ(p->frames["inner"], (std::vector<uint64_t>{5, 6}));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(EngineTimingTest, SeveralRunsOfOneNameAndStopCoroutine) {
    Probe* p = probe("Multi");
    auto a = p->StartCoroutine("IE_Wait", 1.0f);
    auto b = p->StartCoroutine("IE_Wait", 2.0f);
    auto c = p->StartCoroutine("IE_Wait", 3.0f);
    // Runs under another name, so stopping IE_Wait by name must leave it alone.
    p->StartCoroutine("IE_Hold", eng::Value("kept"));
    EXPECT_EQ(count("Multi.IE_Wait begin"), 3u);
    EXPECT_EQ(engine().routineCount(), 4u);
    // By handle: just that one.
    p->StopCoroutine(b);
    EXPECT_FALSE(b.running());
    EXPECT_TRUE(a.running());
    // One set of locals is gone without a frame having passed, so the stop takes effect inside the
    // call.
    EXPECT_EQ(count("~Multi.IE_Wait"), 1u);
    // By name: all the others of that name, their locals destroyed at once.
    p->StopCoroutine("IE_Wait");
    EXPECT_EQ(count("~Multi.IE_Wait"), 3u);
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(c.running());
    EXPECT_EQ(engine().routineCount(), 1u);
    // Longer than the longest of the three waits, so a routine that had survived the stop would
    // show its end.
    engine().advance(4.0);
    EXPECT_EQ(count("Multi.IE_Wait end"), 0u);
    EXPECT_TRUE(has("Multi.IE_Hold \"kept\""));
    // StopAllCoroutines stops routines of every name but only of this script.
    Probe* q = probe("Other");
    q->StartCoroutine("IE_Wait", 1.0f);
    p->StartCoroutine("IE_Wait", 1.0f);
    p->StartCoroutine("IE_Hold", eng::Value(1));
    p->StopAllCoroutines();
    // Only the routine of the other script is left; both new ones of this script are stopped.
    EXPECT_EQ(engine().routineCount(), 1u);
    engine().advance(1.0);
    EXPECT_TRUE(has("Other.IE_Wait end"));
    EXPECT_EQ(count("Multi.IE_Wait end"), 0u);
}

TEST_F(EngineTimingTest, RoutineEndsWhenItsObjectIsDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        std::function<void(GameObject* self, GameObject* parent)> act;
    };
    const Case cases[] = {
        {"deactivate object", [](GameObject* o, GameObject*) { o->SetActive(false); }},
        {"deactivate parent", [](GameObject*, GameObject* p) { p->SetActive(false); }},
        {"move under inactive parent",
         [](GameObject* o, GameObject*) {
             GameObject* hidden = o->engine().CreateObject("Hidden");
             hidden->SetActive(false);
             // The object's own flag stays on; its routines end because the new parent is
             // inactive.
             o->SetParent(hidden);
         }},
        {"destroy object", [](GameObject* o, GameObject*) { o->engine().Destroy(o); }},
        {"destroy parent", [](GameObject*, GameObject* p) { p->engine().Destroy(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        GameObject* parent = engine().CreateObject("Parent");
        Probe* p = probe("Holder", parent);
        auto h = p->StartCoroutine("IE_Wait", 1.0f);
        // The condition never holds, so the locals of this routine can only go when something else
        // ends it.
        p->StartCoroutine(waitThen(p, eng::WaitUntil([] { return false; })), "until");
        // Stops halfway through the 1 s wait, so both routines are suspended when the action runs.
        engine().advance(0.5);
        c.act(p->gameObject(), parent);
        // Ended at once, locals destroyed inside the call.
        EXPECT_FALSE(h.running());
        EXPECT_TRUE(has("~Holder.IE_Wait"));
        EXPECT_TRUE(has("~Holder.waiter"));
        EXPECT_EQ(engine().routineCount(), 0u);
        // Showing the object again does not bring them back.
        if (!p->gameObject()->destroyed()) {
            parent->SetActive(true);
            // Needed for the row that moved the object under the hidden one; in the other rows it
            // is already under this parent.
            p->gameObject()->SetParent(parent);
            p->gameObject()->SetActive(true);
            ASSERT_TRUE(p->gameObject()->activeInHierarchy());
        }
        // Enough time for the rest of the 1 s wait. From here on only the trace is read, as p is
        // freed in the rows that destroy.
        engine().advance(2.0);
        EXPECT_FALSE(has("Holder.IE_Wait end"));
        EXPECT_FALSE(has("Holder.resumed"));
    }
}

// A routine that ends its own run from inside its step, on the first step (inside the starting
// call) or on a later one.
eng::Routine selfEnding(Probe* p, std::function<void()> action, bool waitFirst) {
    Mark m("self.local");
    if (waitFirst) co_await eng::NextFrame();
    // Asks for the end of the routine while its own code is running, so its locals have to last
    // until it next gives up control.
    action();
    record("self.after action");
    // The ending takes effect at this wait: the locals are destroyed here and the line below is
    // not reached.
    co_await eng::NextFrame();
    record("self.resumed after ending");
}

TEST_F(EngineTimingTest, RoutineMayEndItselfFromInsideItsOwnStep) {
    struct Case {
        const char* what;
        // Takes a pointer because the handle is filled in only after the start has returned; the
        // action reads it when it runs.
        std::function<void(Probe*, eng::RoutineHandle*)> act;
        // Whether the action also destroys the script's object, so that the script must be freed
        // by the end.
        bool objectGone;
    };
    const Case cases[] = {
        {"StopCoroutine by name", [](Probe* p, eng::RoutineHandle*) { p->StopCoroutine("self"); }, false},
        {"StopCoroutine by handle", [](Probe* p, eng::RoutineHandle* h) { p->StopCoroutine(*h); }, false},
        {"StopAllCoroutines", [](Probe* p, eng::RoutineHandle*) { p->StopAllCoroutines(); }, false},
        {"deactivate own object", [](Probe* p, eng::RoutineHandle*) { p->gameObject()->SetActive(false); }, false},
        {"destroy own object", [](Probe* p, eng::RoutineHandle*) { eng::Destroy(p->gameObject()); }, true},
        {"destroy parent", [](Probe* p, eng::RoutineHandle*) { eng::Destroy(p->gameObject()->parent()); }, true},
    };
    // On the first step the ending happens inside StartCoroutine, on a later step inside the
    // engine's frame; both paths have to cope with it.
    for (bool waitFirst : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (waitFirst ? " (later step)" : " (first step)"));
            // The handle only exists once the starting call has returned.
            if (!waitFirst && std::string(c.what) == "StopCoroutine by handle") continue;
            freshEngine();
            GameObject* parent = engine().CreateObject("Parent");
            Probe* p = probe("Self", parent);
            eng::RoutineHandle h;
            // The action refers to c, p and h of this loop pass, which is fine because the routine
            // has ended before the pass does.
            h = p->StartCoroutine(selfEnding(
                                      p, [&] { c.act(p, &h); }, waitFirst),
                                  "self");
            if (!waitFirst) {
                // Ended inside the starting call.
                EXPECT_TRUE(has("~self.local")) << dump();
                EXPECT_EQ(engine().routineCount(), 0u);
            }
            engine().runFrames(3);
            // It finished the step it was in, then ended when it next waited.
            EXPECT_TRUE(has("self.after action"));
            EXPECT_LT(indexOf("self.after action"), indexOf("~self.local"));
            EXPECT_TRUE(has("~self.local"));
            EXPECT_FALSE(has("self.resumed after ending"));
            EXPECT_EQ(engine().routineCount(), 0u);
            // In the first-step rows the handle was returned for a routine that had already ended.
            EXPECT_FALSE(h.running());
            EXPECT_EQ(has("Self.freed"), c.objectGone);
        }
    }
}

// The same from inside a WaitUntil condition, which then still reads a local of its routine.
TEST_F(EngineTimingTest, WaitConditionMayEndItsOwnRoutine) {
    struct Case {
        const char* what;
        std::function<void(Probe*)> act;
    };
    const Case cases[] = {
        {"StopCoroutine", [](Probe* p) { p->StopCoroutine("cond"); }},
        {"deactivate own object", [](Probe* p) { p->gameObject()->SetActive(false); }},
        {"destroy own object", [](Probe* p) { eng::Destroy(p->gameObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        Probe* p = probe("Cond");
        auto routine = [](Probe* self, std::function<void(Probe*)> act) -> eng::Routine {
            Mark m("cond.local");
            std::string local = "still here";
            // The condition reads self, act and local from the routine's frame. That frame has to
            // stay alive until the condition returns, although act has just ended the routine.
            co_await eng::WaitUntil([&] {
                act(self);
                record("cond read " + local);
                // True would normally resume the routine; the ending has to win.
                return true;
            });
            record("cond resumed");
        };
        p->StartCoroutine(routine(p, c.act), "cond");
        engine().runFrames(3);
        // Exactly once: the condition is not asked again on the later frames.
        EXPECT_EQ(count("cond read still here"), 1u);
        EXPECT_TRUE(has("~cond.local"));
        EXPECT_FALSE(has("cond resumed"));
        EXPECT_EQ(engine().routineCount(), 0u);
    }
}

TEST_F(EngineTimingTest, ExceptionInARoutineIsLoggedAndTheGameGoesOn) {
    struct Case {
        const char* what;
        bool firstStep;
    };
    for (const auto& c : {Case{"first step", true}, Case{"later step", false}}) {
        SCOPED_TRACE(c.what);
        freshEngine();
        Log::clear();
        Probe* p = probe("Faulty");
        Probe* other = probe("Bystander");
        other->traceUpdates = false;
        // A second script with its own updates and routine shows that the failure stays with the
        // first one.
        other->on["Update"] = [&] { other->note("tick"); };
        other->StartCoroutine("IE_Wait", 0.5f);
        if (c.firstStep) {
            auto thrower = [](Probe* self) -> eng::Routine {
                Mark m("thrower.local");
                throw std::runtime_error("broken at once");
                // Not reached, but it makes the lambda a coroutine. Without it the exception would
                // be thrown by the plain call thrower(p), before StartCoroutine is entered.
                co_return;
            };
            // The first step runs inside this call, so its exception has to be caught and logged
            // there instead of reaching the caller.
            EXPECT_NO_THROW(p->StartCoroutine(thrower(p), "IE_Thrower"));
            EXPECT_TRUE(Log::contains("IE_Thrower")) << logDump();
            EXPECT_TRUE(Log::contains("broken at once"));
            EXPECT_TRUE(has("~thrower.local"));
        } else {
            p->StartCoroutine("IE_Boom");
            // This routine fails after a wait, so the exception comes up inside a frame and must
            // not escape from step.
            engine().step();
            EXPECT_TRUE(Log::contains("IE_Boom")) << logDump();
            EXPECT_TRUE(Log::contains("routine went wrong"));
            EXPECT_TRUE(has("~Faulty.IE_Boom"));
        }
        EXPECT_TRUE(Log::contains("\"Faulty\"")) << logDump();
        EXPECT_GE(engine().errorCount(), 1u);
        size_t ticks = other->calls("tick");
        engine().advance(1.0);
        EXPECT_GT(other->calls("tick"), ticks);
        EXPECT_TRUE(has("Bystander.IE_Wait end"));
        EXPECT_EQ(engine().routineCount(), 0u);
    }
}

TEST_F(EngineTimingTest, FailingWaitConditionEndsTheRoutineLogged) {
    Probe* p = probe("Cond");
    p->StartCoroutine(waitThen(p, eng::WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); })),
                      "IE_Cond");
    engine().runFrames(3);
    // The log marks the failure as coming from the wait condition, which sets it apart from an
    // exception in the routine's body.
    EXPECT_TRUE(Log::contains("error in Probe.IE_Cond (wait condition) on \"Cond\": bad condition")) << logDump();
    EXPECT_TRUE(has("~Cond.waiter"));
    // A condition that throws counts neither as true nor as a reason to try again: the routine
    // ends at its wait.
    EXPECT_FALSE(has("Cond.resumed"));
    EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(EngineTimingTest, FramesDoNotNest) {
    Probe* p = probe("Nester");
    p->traceUpdates = false;
    // Each of the three calls is refused as a whole and logs one error, so runFrames(5) adds one
    // and not five.
    p->on["Update"] = [&] {
        engine().step();
        engine().runFrames(5);
        engine().advance(1.0);
    };
    engine().step();
    EXPECT_EQ(engine().frameCount(), 1u);
    // Game time shows the outer frame only, so the refused calls moved nothing.
    EXPECT_NEAR(engine().time(), kFrame, 1e-12);
    EXPECT_EQ(Log::errorCount(), 3u) << logDump();
    EXPECT_TRUE(Log::contains("inside a frame")) << logDump();
}

TEST_F(EngineTimingTest, AdvanceEndsAtEveryTimeScale) {
    for (float scale : {0.0f, 0.01f, 0.5f, 1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        freshEngine();
        engine().setTimeScale(scale);
        engine().advance(1.0);
        if (scale == 0.0f) {
            // With game time at a standstill, advance goes by real time and stops after 60 frames
            // of 1/60 s; waiting for game time would never end.
            EXPECT_EQ(engine().frameCount(), 60u);
        } else {
            // Otherwise it stops on the first frame that reaches 1 s of game time: about 6000
            // frames at scale 0.01 and 15 at scale 4.
            EXPECT_GE(engine().time(), 1.0 - 1e-9);
            EXPECT_LT(engine().time() - engine().deltaTime(), 1.0 - 1e-9);
        }
    }
}

}  // namespace
