/*
 * Animates values over time, singly or as steps on a sequence's timeline. Each engine has one
 * State whose list owns the Core records, while Tween and Sequence handles hold weak links and
 * turn inert once a Core is dead. In the engine's Late phase State::run calls advance for the
 * unpaused top-level cores; advance uses up the delay, then goTo moves a value tween or walks a
 * sequence, which moves its own steps the same way. Sequences must be built before they start.
 * Ending a tween only marks it dead, and compact removes it from the list when no pass is running.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace eng {

// ---- Eases ------------------------------------------------------------------------------------

float easeValue(Ease ease, float t) {
    // Written as a negation so that NaN also gives 0. The two fixed ends matter because some
    // curves miss them: InExpo's formula gives 2^-10, about 0.001, at t = 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float kPi = 3.14159265358979f;
    constexpr float kBack = 1.70158f;
    constexpr float kBack2 = kBack * 1.525f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InExpo: return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 0.5f * (2.0f - std::exp2(-20.0f * t + 10.0f));
        // The Back curves leave the 0..1 range on purpose of their formula: at t = 0.5 this gives
        // 0.25 × (1.35079 - 1.70158), about -0.088. A body's apply must therefore cope with
        // progress below 0 and above 1.
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((kBack2 + 1.0f) * u - kBack2));
            u -= 2.0f;
            return 0.5f * (u * u * ((kBack2 + 1.0f) * u + kBack2) + 2.0f);
        }
        case Ease::OutBounce: {
            // n equals d squared, so the first parabola reaches exactly 1 at t = 1/d. The later
            // branches shift t to the middle of their own bounce and add its lowest height; the
            // last one ends on 1, as 7.5625 × 0.04545² is 0.015625 and 0.984375 is added.
            constexpr float n = 7.5625f, d = 2.75f;
            if (t < 1.0f / d) return n * t * t;
            if (t < 2.0f / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    // Reached only by an Ease value that has no case above; it then plays as linear.
    return t;
}

namespace {
struct EaseName {
    Ease ease;
    const char* name;
};
// Used in both directions, by easeName and parseEase. An ease missing here would be reported as
// "Linear" and could not be parsed, so a new Ease needs a row as well as a case in easeValue.
constexpr EaseName kEaseNames[] = {
    {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},   {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},   {Ease::OutBounce, "OutBounce"},
};
}  // namespace

const char* easeName(Ease ease) {
    for (const auto& e : kEaseNames)
        if (e.ease == ease) return e.name;
    return "Linear";
}

// The match is exact, including case. On failure `out` is left untouched, so a caller may preset a
// default.
bool parseEase(std::string_view name, Ease& out) {
    for (const auto& e : kEaseNames)
        if (name == e.name) {
            out = e.ease;
            return true;
        }
    return false;
}

// ---- The tween record -------------------------------------------------------------------------

namespace tween_detail {

// Slack in seconds for comparing times. Sums of frame times rarely land exactly on an end or a
// step start, and without it a tween could need one more frame to finish.
constexpr double kEps = 1e-9;
// A looping sequence shorter than a frame wraps at most this often in one frame.
constexpr int kMaxWrapsPerFrame = 1000;

using Callback = std::shared_ptr<const std::function<void()>>;

// One entry on a sequence's timeline. `at` is in seconds from the start of a loop; the two flags
// describe the current loop only and are cleared by rewind.
struct Step {
    double at = 0;
    std::shared_ptr<Core> tween;  // null: a callback step
    Callback callback;
    bool running = false;  // reached in this loop
    bool done = false;     // finished (or fired) in this loop
};

// The whole state of one tween or sequence. Top-level cores are owned by State::list, steps by
// their sequence's `steps`. `parent` is a plain pointer, which holds up because die marks the
// steps dead together with their sequence and handles refuse dead cores.
struct Core {
    Engine* engine = nullptr;
    bool isSequence = false;
    std::unique_ptr<TweenBody> body;  // null: nothing to move (delayed calls, sequences)
    ObjectRef target;
    bool hasTarget = false;
    std::string id;
    Ease ease = kDefaultEase;
    LoopMode loopMode = LoopMode::Restart;
    int loops = 1;  // < 0: forever
    double duration = 0;
    double delay = 0;
    double waited = 0;    // of the delay
    double position = 0;  // time played, 0 .. duration × loops
    uint64_t bornFrame = 0;
    bool unscaled = false;
    bool paused = false;
    bool started = false;  // start values read
    bool dead = false;     // finished or killed
    bool busy = false;     // inside its own update (a callback may try to complete it)
    bool wantComplete = false;
    Core* parent = nullptr;  // the sequence that owns it
    Callback onComplete;
    Callback onUpdate;
    // Sequences.
    std::vector<Step> steps;
    double lastStart = 0;  // where the last appended or inserted step was placed (join)
    double local = 0;      // time reached in the current loop
    int64_t loopIndex = 0;
};

namespace {

// Length of all loops without the delay: 2 s with 3 loops is 6. The zero test comes first so that
// a zero-length tween set to loop forever has a total of 0 and can finish.
double totalOf(const Core& c) {
    if (c.duration <= 0) return 0;
    if (c.loops < 0) return std::numeric_limits<double>::infinity();
    return c.duration * static_cast<double>(c.loops);
}

// hasTarget separates a tween made without a target, which may go on, from one whose target has
// since been destroyed.
bool targetGone(const Core& c) { return c.hasTarget && !c.target.get(); }

// Only sets flags, down through nested sequences; neither finish nor onComplete runs. The record
// stays in the list until compact, so this may be called in the middle of a pass.
void die(Core& c) {
    if (c.dead) return;
    c.dead = true;
    for (auto& s : c.steps)
        if (s.tween) die(*s.tween);
}

std::string label(const Core& c, const char* what) {
    std::string s = c.isSequence ? "Sequence" : "Tween";
    if (!c.id.empty()) s += " \"" + c.id + "\"";
    return s + " " + what;
}

void fire(Core& c, const Callback& cb, const char* what) {
    if (!cb || !*cb) return;
    Callback keep = cb;  // the callback may replace itself through a handle
    c.engine->guard(c.target.get(), label(c, what), [&] { (*keep)(); });
}

bool goTo(Core& c, double p);

// Gives the eased progress for time p counted over all loops. With a duration of 2, p = 5 is loop
// 2 at fraction 0.5.
float progressAt(const Core& c, double p, bool atEnd) {
    int64_t loop = 0;
    double frac = 1;
    if (atEnd) {
        // At the end the division would give a fraction of 0 in a loop that does not exist,
        // showing the start value. The last loop at fraction 1 is taken instead; with Yoyo and 2
        // loops that is loop 1, mirrored, so the tween rests on its start value.
        loop = c.loops > 0 ? c.loops - 1 : 0;
    } else if (c.duration > 0) {
        double q = p / c.duration;
        double whole = std::floor(q);
        loop = static_cast<int64_t>(whole);
        frac = q - whole;
    }
    // Mirrored before the ease is applied, so the way back retraces the same curve in reverse.
    if (c.loopMode == LoopMode::Yoyo && (loop & 1)) frac = 1.0 - frac;
    return easeValue(c.ease, static_cast<float>(frac));
}

// A value tween to body time p (forward or back). True when it is at its end.
bool goToValue(Core& c, double p) {
    const double total = totalOf(c);
    p = std::clamp(p, 0.0, total);
    const GameObject* who = c.target.get();
    // The start is taken on the first move and not when the tween is made, so after a delay or
    // earlier steps begin sees the values of that moment. It runs once; later loops reuse what it
    // read.
    if (!c.started) {
        c.started = true;
        if (c.body && !c.engine->guard(who, "Tween start", [&] { c.body->begin(); })) {
            die(c);
            return false;
        }
    }
    // Set before apply and onUpdate run, so that elapsed() called from them gives the new time.
    c.position = p;
    const bool atEnd = p + kEps >= total;
    if (c.body) {
        const float k = progressAt(c, p, atEnd);
        if (!c.engine->guard(who, "Tween update", [&] { c.body->apply(k); })) {
            die(c);
            return false;
        }
    }
    fire(c, c.onUpdate, "onUpdate");
    // onUpdate may have killed the tween; it must then not count as finished, or onComplete would
    // run after the kill.
    return atEnd && !c.dead;
}

// Puts every step of a sequence back at its start, latest first, so the earliest step's start
// value is the one left showing.
void rewind(Core& c) {
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
        Step& s = *it;
        s.running = false;
        s.done = false;
        // Steps that have not started have nothing to put back, and applying them before begin
        // would use start values not yet read. Dead steps stay dead; processUpTo marks them done
        // again in the new loop.
        if (!s.tween || s.tween->dead || !s.tween->started) continue;
        Core& ch = *s.tween;
        if (targetGone(ch)) {
            die(ch);
            continue;
        }
        if (ch.isSequence) {
            ch.loopIndex = 0;
            rewind(ch);
            ch.position = 0;
        } else {
            ch.position = 0;
            if (ch.body) {
                // A zero-length step has no time before its end, so its end value is applied even
                // at time 0.
                const float k = progressAt(ch, 0, totalOf(ch) <= kEps);
                if (!ch.engine->guard(ch.target.get(), "Tween update", [&] { ch.body->apply(k); })) die(ch);
            }
        }
    }
    c.local = 0;
}

void finishBody(Core& c) {
    if (c.body) c.engine->guard(c.target.get(), "Tween finish", [&] { c.body->finish(); });
}

void completeNow(Core& c);

// Runs the steps of a sequence up to local time t (all in one pass, in the order they were added).
void processUpTo(Core& c, double t) {
    for (size_t i = 0; i < c.steps.size(); ++i) {
        // The reference stays valid through the callbacks below because goToSequence has already
        // set `started`, which makes buildable refuse new steps.
        Step& s = c.steps[i];
        if (s.done || s.at > t + kEps) continue;
        if (!s.tween) {
            // Marked done before the call, so the step is already spent whatever the callback
            // does. The check afterwards is needed because it may kill this very sequence.
            s.done = true;
            s.running = true;
            fire(c, s.callback, "callback");
            if (c.dead) return;
            continue;
        }
        Core& ch = *s.tween;
        if (ch.dead || targetGone(ch)) {
            die(ch);
            s.done = true;
            continue;
        }
        s.running = true;
        // The tolerance above can let a step in slightly early, which would make the difference
        // negative. Time past the step's end is clamped by goTo.
        const bool finished = goTo(ch, std::max(0.0, t - s.at));
        if (c.dead) return;
        // A step asked to complete from inside its own callback could not do so while busy. goTo
        // has returned now, so the request is carried out here; the step dies and is skipped in
        // later loops.
        if (!finished && ch.wantComplete && !ch.dead) completeNow(ch);
        if (ch.dead) {
            s.done = true;
            continue;
        }
        if (finished) {
            // The step is done for this loop but not dead, so rewind can play it again. Its finish
            // and onComplete therefore run once in each loop that reaches its end.
            s.done = true;
            finishBody(ch);
            fire(ch, ch.onComplete, "onComplete");
            if (c.dead) return;
        }
    }
}

// Moves a sequence within its current loop to local time `to`, stopping at every step start,
// step end and callback on the way so that what happens in one long frame keeps its time order.
void runWindow(Core& c, double to) {
    // With a 0.5 s step at 0 and a callback at 0.3, a frame that reaches 1.0 is handled at 0.3,
    // 0.5 and 1.0. The callback then finds the step at 0.3 and not at its end. A running step is
    // moved at each stop, so its onUpdate may fire several times in one frame.
    double cur = c.local;
    for (;;) {
        double next = to;
        for (const Step& s : c.steps) {
            if (s.done) continue;
            double ev = s.at;
            if (s.tween && s.running) ev = s.at + totalOf(*s.tween);
            // Only events clearly later than the current time count. Each turn thus moves forward
            // by more than the tolerance or reaches `to`, which is what ends the loop.
            if (ev > cur + kEps && ev < next) next = ev;
        }
        processUpTo(c, next);
        if (c.dead) return;
        cur = next;
        c.local = next;
        if (cur + kEps >= to) return;
    }
}

bool goToSequence(Core& c, double p) {
    const double total = totalOf(c);
    p = std::clamp(p, 0.0, total);
    // Must come before any step runs: from here on buildable refuses changes, and processUpTo
    // relies on the step list staying as it is.
    c.started = true;
    bool finished = false;
    // A loop without length never moves time forward, so the steps run once and the sequence
    // finishes, even when it is set to loop forever.
    if (c.duration <= kEps) {
        runWindow(c, 0);
        if (c.dead) return false;
        c.position = 0;
        finished = true;
    } else {
        // loopIndex and local carry on from the last call, so p is expected to grow unless rewind
        // has reset them. With a duration of 2 and 3 loops, going from 0 to 5 runs loop 0 to 2,
        // loop 1 to 2 and loop 2 to 1, rewinding in between, and leaves position at 5.
        for (int wraps = 0;; ++wraps) {
            const double loopStart = static_cast<double>(c.loopIndex) * c.duration;
            const double loopEnd = loopStart + c.duration;
            runWindow(c, std::max(0.0, std::min(p, loopEnd) - loopStart));
            if (c.dead) return false;
            c.position = loopStart + c.local;
            if (c.local + kEps < c.duration) break;  // inside this loop
            if (c.loops >= 0 && c.loopIndex >= c.loops - 1) {
                c.position = total;
                finished = true;
                break;
            }
            ++c.loopIndex;
            rewind(c);
            if (c.dead) return false;
            if (wraps >= kMaxWrapsPerFrame) {
                Log::once(LogLevel::Warning, "tween-wraps:" + c.id,
                          label(c, "loops more often than it can in one frame; it falls behind"));
                // position stays at the end of the last loop played, so the next frame continues
                // from there and the time left over is dropped.
                break;
            }
        }
    }
    fire(c, c.onUpdate, "onUpdate");
    return finished && !c.dead;
}

bool goTo(Core& c, double p) {
    const bool wasBusy = c.busy;
    // While this is set completeNow only records the request, which keeps a callback from moving
    // the same tween again halfway through a move. The old value is put back rather than false, so
    // an outer move stays protected.
    c.busy = true;
    const bool finished = c.isSequence ? goToSequence(c, p) : goToValue(c, p);
    c.busy = wasBusy;
    return finished;
}

// Jumps to the end (a forever-looping tween to the end of its current loop) and completes.
void completeNow(Core& c) {
    if (c.dead) return;
    if (targetGone(c)) {
        die(c);
        return;
    }
    if (c.busy) {
        // Picked up after the current move by advance, or by processUpTo for a step.
        c.wantComplete = true;
        return;
    }
    c.wantComplete = false;
    c.waited = c.delay;
    // An endless tween has no end to jump to, so it is made finite at its current loop. With a
    // duration of 2 and position 5 the loop is 2, loops becomes 3 and the end is 6.
    if (c.loops < 0) {
        int64_t loop = c.isSequence ? c.loopIndex
                                    : (c.duration > 0 ? static_cast<int64_t>(std::floor(c.position / c.duration)) : 0);
        c.loops = static_cast<int>(std::min<int64_t>(loop + 1, INT_MAX));
    }
    // Plays the rest rather than skipping it: a tween that never ran still gets its begin, and a
    // sequence fires its remaining callbacks in time order.
    const bool finished = goTo(c, totalOf(c));
    if (c.dead) return;
    if (finished) {
        finishBody(c);
        fire(c, c.onComplete, "onComplete");
    }
    // Comes after onComplete, so the handle still reads as active inside that callback.
    die(c);
}

void advance(Core& c, double dt) {
    if (targetGone(c)) {
        die(c);
        return;
    }
    if (c.waited < c.delay) {
        c.waited += dt;
        if (c.waited + kEps < c.delay) return;
        // The part of the frame beyond the delay is played at once, so delays do not lose time.
        // With a delay of 0.5, 0.4 already waited and a frame of 0.3, the tween starts 0.2 in.
        dt = std::max(0.0, c.waited - c.delay);
        c.waited = c.delay;
    }
    const bool finished = goTo(c, c.position + dt);
    if (c.dead) return;
    if (finished) {
        finishBody(c);
        fire(c, c.onComplete, "onComplete");
        die(c);
        return;
    }
    if (c.wantComplete) completeNow(c);
}

}  // namespace

// ---- Per-engine state -------------------------------------------------------------------------

struct State {
    Engine* engine = nullptr;
    std::vector<std::shared_ptr<Core>> list;  // in the order made; steps leave it when appended
    bool running = false;
    bool dirty = false;

    // Does nothing during a pass, because run walks the list by index and removing entries would
    // shift or free them. Steps leave too, since their sequence holds them by then.
    void compact() {
        if (running || !dirty) return;
        std::erase_if(list, [](const std::shared_ptr<Core>& c) { return c->dead || c->parent; });
        dirty = false;
    }
    void run() {
        // Clears `running` on every way out of the block, an exception included; otherwise compact
        // would stay disabled. The block must close before compact is called below.
        struct Running {
            State& s;
            explicit Running(State& st) : s(st) { s.running = true; }
            ~Running() { s.running = false; }
        };
        {
            Running guard(*this);
            const double dt = engine->deltaTime();
            const double udt = engine->unscaledDeltaTime();
            const uint64_t frame = engine->frameCount();
            // Tweens made by callbacks during this pass start on the next frame.
            const size_t n = list.size();
            // The core is fetched anew by index because a callback may append to the list and move
            // its storage.
            for (size_t i = 0; i < n; ++i) {
                Core* c = list[i].get();
                if (c->dead || c->parent) {
                    dirty = true;
                    continue;
                }
                if (c->paused) continue;
                // A tween made earlier in this frame gets a step of 0: it shows its start value
                // now without being charged for time before it existed. The clock is chosen here,
                // for top-level tweens only; steps follow their sequence.
                const double d = c->bornFrame == frame ? 0.0 : (c->unscaled ? udt : dt);
                advance(*c, d);
                if (c->dead) dirty = true;
            }
        }
        compact();
    }
    // A sequence without a target of its own ends here together with its steps, even if their
    // targets survive. Nothing is completed. During a pass the removal waits for the compact at
    // the end of run.
    void sceneUnloaded() {
        // Targets of the old scene read as gone by now; tweens without a target may hold
        // pointers into it.
        for (auto& c : list)
            if (!c->dead && (!c->hasTarget || !c->target.get())) die(*c);
        dirty = true;
        compact();
    }
};

namespace {

// With `create` false only an existing state is looked up, and callers must handle null. The
// function passed in ties a new state to its engine: the Late system and the scene hook.
std::shared_ptr<State> stateFor(Engine& e, bool create) {
    return e.state<State>(
        [](Engine& engine, const std::shared_ptr<State>& s) {
            s->engine = &engine;
            // Once the engine is gone no state is found, so every handle reads as inert.
            engine.addSystem(Engine::Phase::Late, [s] { s->run(); });
            std::weak_ptr<State> weak = s;
            engine.onSceneUnload([weak] {
                if (auto st = weak.lock()) st->sceneUnloaded();
            });
        },
        create);
}

std::shared_ptr<State> currentState() {
    Engine* e = Engine::currentOrNull();
    return e ? stateFor(*e, false) : nullptr;
}

// An empty function becomes null, so setting one clears the callback. Sharing lets fire hold on to
// a callback without copying what it captured.
Callback wrap(std::function<void()> fn) {
    if (!fn) return nullptr;
    return std::make_shared<const std::function<void()>>(std::move(fn));
}

}  // namespace
}  // namespace tween_detail

using tween_detail::Core;

struct TweenAccess {
    static Tween tween(const std::shared_ptr<Core>& c) { return Tween(c); }
    static Sequence sequence(const std::shared_ptr<Core>& c) { return Sequence(c); }
    static std::shared_ptr<Core> core(const Tween& t) { return t.lock(); }
};

// ---- Handles ----------------------------------------------------------------------------------

std::shared_ptr<Core> Tween::lock() const {
    // A dead core can remain in the list until the next compact, so the flag is tested as well as
    // the weak link.
    auto c = core_.lock();
    return c && !c->dead ? c : nullptr;
}

// Compares ownership and not the cores, so it still works after the tween is gone. Two empty
// handles count as the same.
bool Tween::sameAs(const Tween& o) const { return !core_.owner_before(o.core_) && !o.core_.owner_before(core_); }

Tween& Tween::setEase(Ease ease) {
    if (auto c = lock()) {
        if (c->isSequence)
            Log::once(LogLevel::Warning, "tween-seq-ease",
                      "a sequence has no ease of its own (its steps keep theirs); setEase ignored");
        else c->ease = ease;
    }
    return *this;
}

Tween& Tween::setId(std::string id) {
    if (auto c = lock()) c->id = std::move(id);
    return *this;
}

Tween& Tween::setDelay(double seconds) {
    if (auto c = lock()) {
        if (!std::isfinite(seconds) || seconds < 0) {
            Log::warn("tween delay " + std::to_string(seconds) + " refused; 0 used");
            seconds = 0;
        }
        if (c->parent) {
            Log::warn(tween_detail::label(*c, "is a step of a sequence; its delay is its place there"));
            return *this;
        }
        // advance compares the delay with the time already waited, so raising it on a tween that
        // is playing holds the tween still until the difference has passed.
        c->delay = seconds;
    }
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (auto c = lock()) c->unscaled = unscaled;
    return *this;
}

Tween& Tween::setLoops(int count, LoopMode mode) {
    auto c = lock();
    if (!c) return *this;
    // position is counted over all loops, so a change midway would alter what it means. For a
    // step, below, the sequence's duration already includes the loops.
    if (c->started) {
        Log::warn(tween_detail::label(*c, "has started; its loops stay as they were"));
        return *this;
    }
    if (c->parent) {
        Log::warn(tween_detail::label(*c, "is a step of a sequence; loops are set before it is added"));
        return *this;
    }
    if (c->isSequence && mode == LoopMode::Yoyo) {
        Log::once(LogLevel::Warning, "tween-seq-yoyo", "a sequence loops by restarting only; Yoyo taken as Restart");
        mode = LoopMode::Restart;
    }
    c->loops = count < 0 ? -1 : std::max(count, 1);
    c->loopMode = mode;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto c = lock()) c->onComplete = tween_detail::wrap(std::move(fn));
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (auto c = lock()) c->onUpdate = tween_detail::wrap(std::move(fn));
    return *this;
}

bool Tween::active() const { return lock() != nullptr; }

bool Tween::playing() const {
    auto c = lock();
    if (!c) return false;
    // A step has no pause of its own and stands still when any sequence above it is paused. A
    // tween waiting out its delay counts as playing.
    for (const Core* p = c.get(); p; p = p->parent)
        if (p->paused) return false;
    return true;
}

bool Tween::paused() const { return active() && !playing(); }

void Tween::pause() {
    if (auto c = lock()) {
        if (c->parent) Log::warn(tween_detail::label(*c, "is a step of a sequence; pause the sequence"));
        else c->paused = true;
    }
}

void Tween::play() {
    if (auto c = lock()) c->paused = false;
}

void Tween::kill(bool complete) {
    auto c = lock();
    if (!c) return;
    if (complete) tween_detail::completeNow(*c);
    else tween_detail::die(*c);
    // A killed step needs no removal here, as its sequence skips it and keeps its place in the
    // timeline. For the rest the local `c` keeps the record alive while compact drops it from the
    // list.
    if (!c->parent)
        if (auto st = tween_detail::stateFor(*c->engine, false)) {
            st->dirty = true;
            st->compact();
        }
}

// The reference points into the record, so copy the text if it must outlast the tween or a later
// setId.
const std::string& Tween::id() const {
    static const std::string kNone;
    auto c = lock();
    return c ? c->id : kNone;
}

GameObject* Tween::target() const {
    auto c = lock();
    return c ? c->target.get() : nullptr;
}

double Tween::duration() const {
    auto c = lock();
    return c ? c->duration : 0.0;
}

double Tween::elapsed() const {
    auto c = lock();
    return c ? c->position : 0.0;
}

bool Tween::isSequence() const {
    auto c = lock();
    return c && c->isSequence;
}

// ---- Sequences --------------------------------------------------------------------------------

namespace {
// Steps are added before a sequence runs and before it is placed in another sequence (whose
// timeline already counts its length).
bool buildable(const Core& seq, const char* what) {
    const char* why = seq.started  ? "the sequence has started"
                      : seq.parent ? "the sequence is already a step of another sequence"
                                   : nullptr;
    if (!why) return true;
    Log::warn(tween_detail::label(seq, (std::string(what) + " refused: " + why).c_str()));
    return false;
}
}  // namespace

// Every refusal comes before the first change, so a refused step leaves both the tween and the
// sequence as they were.
bool Sequence::add(double at, const Tween& step, bool isJoin, const char* what) {
    auto seq = lock();
    if (!seq) return false;
    auto refuse = [&](const std::string& why) {
        Log::warn(tween_detail::label(*seq, (std::string(what) + " refused: " + why).c_str()));
        return false;
    };
    if (!buildable(*seq, what)) return false;
    auto ch = TweenAccess::core(step);
    if (!ch) return refuse("the tween has finished or was killed");
    for (const Core* p = seq.get(); p; p = p->parent)
        if (p == ch.get()) return refuse("a sequence cannot hold itself");
    if (ch->parent) return refuse("the tween is already a step of a sequence");
    if (ch->started) return refuse("the tween is already running");
    if (ch->engine != seq->engine) return refuse("the tween belongs to another engine");
    if (!std::isfinite(at) || at < 0) at = 0;
    // An endless step would give the sequence an infinite duration, and nothing could be appended
    // after it.
    if (ch->loops < 0) {
        Log::warn(tween_detail::label(*ch, "loops forever; inside a sequence it runs once"));
        ch->loops = 1;
    }
    // The step's delay becomes part of its place, while lastStart leaves it out. If the last step
    // was placed at 1.0, joining a tween with a delay of 0.25 puts it at 1.25, and the next join
    // still counts from 1.0.
    const double place = (isJoin ? seq->lastStart : at) + ch->delay;
    seq->lastStart = isJoin ? seq->lastStart : at;
    ch->delay = 0;
    ch->waited = 0;
    ch->paused = false;
    ch->parent = seq.get();
    tween_detail::Step s;
    s.at = place;
    s.tween = ch;
    seq->steps.push_back(std::move(s));
    // Grows only when the step ends later than everything so far. Appending a 1 s tween with a
    // delay of 0.5 to a 2 s sequence places it at 2.5 and makes the duration 3.5.
    seq->duration = std::max(seq->duration, place + tween_detail::totalOf(*ch));
    if (auto st = tween_detail::stateFor(*seq->engine, false)) st->dirty = true;
    return true;
}

Sequence& Sequence::append(const Tween& step) {
    // The end of the whole timeline is used, which is not always the end of the step added last.
    if (auto seq = lock()) add(seq->duration, step, false, "append");
    return *this;
}

Sequence& Sequence::join(const Tween& step) {
    add(0, step, true, "join");
    return *this;
}

Sequence& Sequence::insert(double atSeconds, const Tween& step) {
    add(atSeconds, step, false, "insert");
    return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
    auto seq = lock();
    if (!seq) return *this;
    // Adds no step; the longer duration alone moves later appends back and holds the sequence at
    // its end. lastStart is unchanged, so a join still lines up with the last tween.
    if (buildable(*seq, "appendInterval") && std::isfinite(seconds) && seconds > 0) seq->duration += seconds;
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (auto seq = lock()) insertCallback(seq->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::insertCallback(double atSeconds, std::function<void()> fn) {
    auto seq = lock();
    if (!seq) return *this;
    if (!buildable(*seq, "callback")) return *this;
    if (!std::isfinite(atSeconds) || atSeconds < 0) atSeconds = 0;
    tween_detail::Step s;
    s.at = atSeconds;
    s.callback = tween_detail::wrap(std::move(fn));
    seq->steps.push_back(std::move(s));
    // Keeps the callback inside the timeline. One placed exactly at the end still fires, because
    // the last stop of a loop is at the full duration.
    seq->duration = std::max(seq->duration, atSeconds);
    return *this;
}

// ---- Making and finding -----------------------------------------------------------------------

namespace {

// Gives null when there is no engine or the target is destroyed, and the callers turn that into an
// inert handle. Otherwise the new core is already in the list and plays without further calls.
std::shared_ptr<Core> makeCore(GameObject* target, double duration, const char* what) {
    Engine* e = target ? &target->engine() : Engine::currentOrNull();
    if (!e) {
        Log::once(LogLevel::Warning, "tween-no-engine",
                  std::string(what) + " asked for with no engine running; ignored");
        return nullptr;
    }
    if (target && target->destroyed()) return nullptr;  // it would stop at once, silently
    if (!std::isfinite(duration) || duration < 0) {
        Log::warn(std::string(what) + " duration " + std::to_string(duration) + " refused; 0 used");
        duration = 0;
    }
    auto st = tween_detail::stateFor(*e, true);
    auto c = std::make_shared<Core>();
    c->engine = e;
    c->duration = duration;
    c->bornFrame = e->frameCount();
    if (target) {
        c->target = target->ref();
        c->hasTarget = true;
    }
    st->list.push_back(c);
    return c;
}

template <class F>
int killWhere(F&& match, bool complete) {
    auto st = tween_detail::currentState();
    if (!st) return 0;
    // Matches are gathered first because completing one runs callbacks that may add to the list or
    // kill other matches. The shared pointers keep them valid, and a match already dead by its
    // turn is left alone but still counted.
    std::vector<std::shared_ptr<Core>> hit;
    for (const auto& c : st->list)
        if (!c->dead && !c->parent && match(*c)) hit.push_back(c);
    for (const auto& c : hit) {
        if (complete) tween_detail::completeNow(*c);
        else tween_detail::die(*c);
    }
    st->dirty = true;
    st->compact();
    return static_cast<int>(hit.size());
}

// Steps are left out, as in killWhere: an id or target carried only by a step of a sequence is not
// found.
template <class F>
bool anyWhere(F&& match) {
    auto st = tween_detail::currentState();
    if (!st) return false;
    for (const auto& c : st->list)
        if (!c->dead && !c->parent && match(*c)) return true;
    return false;
}

}  // namespace

Tween Tweens::run(GameObject* target, std::unique_ptr<TweenBody> body, double duration) {
    auto c = makeCore(target, duration, "a tween");
    if (!c) return Tween();
    c->body = std::move(body);
    return TweenAccess::tween(c);
}

Tween Tweens::value(GameObject* target, float from, float to, double duration, std::function<void(float)> fn) {
    if (!fn) {
        Log::warn("a value tween was asked for without a function; ignored");
        return Tween();
    }
    struct Body final : TweenBody {
        float a, b;
        std::function<void(float)> fn;
        Body(float x, float y, std::function<void(float)> f) : a(x), b(y), fn(std::move(f)) {}
        void apply(float k) override { fn(lerpValue(a, b, k)); }
    };
    return run(target, std::make_unique<Body>(from, to, std::move(fn)), duration);
}

Tween Tweens::delayedCall(GameObject* target, double delay, std::function<void()> fn) {
    // A tween without body or length reaches its end as soon as the delay is over, and its
    // onComplete is the call. If run gives an inert handle, the setters do nothing.
    Tween t = run(target, nullptr, 0);
    t.setDelay(delay).onComplete(std::move(fn));
    return t;
}

Sequence Tweens::sequence(GameObject* target) {
    auto c = makeCore(target, 0, "a sequence");
    if (!c) return Sequence();
    c->isSequence = true;
    c->ease = Ease::Linear;
    return TweenAccess::sequence(c);
}

bool Tweens::isActive(std::string_view id) {
    return anyWhere([&](const Core& c) { return c.id == id; });
}

bool Tweens::isTweening(const GameObject* target) {
    if (!target) return false;
    return anyWhere([&](const Core& c) { return c.target.get() == target; });
}

int Tweens::kill(const GameObject* target, bool complete) {
    if (!target) return 0;
    return killWhere([&](const Core& c) { return c.target.get() == target; }, complete);
}

int Tweens::killId(std::string_view id, bool complete) {
    return killWhere([&](const Core& c) { return c.id == id; }, complete);
}

int Tweens::killAll(bool complete) {
    return killWhere([](const Core&) { return true; }, complete);
}

// Counts top-level tweens, paused and delayed ones included; a sequence counts as one whatever it
// holds.
size_t Tweens::activeCount() {
    auto st = tween_detail::currentState();
    if (!st) return 0;
    size_t n = 0;
    for (const auto& c : st->list) n += !c->dead && !c->parent;
    return n;
}

}  // namespace eng
