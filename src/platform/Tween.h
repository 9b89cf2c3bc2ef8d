#pragma once
// Tweens: values that move from where they are to an end value over a duration, eased, in game
// time (or real time when asked), updated once per frame in the engine's Late phase.
//
//   Tweens::moveX(door, 4.0f, 0.5).setEase(Ease::InExpo).setId("DoorOpen").onComplete([] { ... });
//
//   Sequence seq = Tweens::sequence(panel);
//   seq.append(Tweens::moveLocal(panel, {0, 40, 0}, 0.3))
//      .join(Tweens::fade(panelImage, 1.0f, 0.3))
//      .appendInterval(1.0)
//      .appendCallback([] { ... })
//      .append(Tweens::fade(panelImage, 0.0f, 0.3));
//
// A handle (Tween, Sequence) is weak: once its tween has finished or been killed, or its engine
// is gone, every call on it does nothing and active() is false. It never dangles.
//
// Rules (docs/ENGINE.md "Tweens"):
// - A tween reads its start value when it starts (after its delay), on the first Late phase after
//   it was made: made during a frame, it starts in that frame's Late phase without moving; its
//   time then advances by each later frame's delta (game time, or real time when unscaled). One
//   made after the tween pass of a frame (by a tween callback, a later Late system) starts on the
//   next frame, moved by that frame's delta.
// - A zero-duration tween jumps to its end at its start. A tween whose target object is destroyed
//   stops silently (no more setter calls, no completion callback). A tween on an inactive object
//   runs and completes as usual.
// - Tweens update in the order they were made; of several on one property the later made wins.
// - Callbacks (completion, update, sequence callbacks) run inside the engine's error boundary; a
//   getter or setter that throws ends its tween (logged).
// - A scene change kills every tween whose target does not survive it and every tween without a
//   target; destroying the engine drops them all without running anything.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Log.h"
#include "platform/Math.h"

namespace eng {

class Engine;
class GameObject;

// ---- Eases ------------------------------------------------------------------------------------
// Each maps progress 0..1 to 0..1 (OutBack, InBack and InOutBack overshoot in between); every ease
// gives exactly 0 at 0 and 1 at 1.
enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};
// The ease of a tween that sets none (shake and typed text use Linear).
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// `t` is clamped to 0..1 (NaN reads as 0).
float easeValue(Ease ease, float t);
const char* easeName(Ease ease);
// By name as easeName writes it ("InOutExpo"); false (out unchanged) when unknown.
bool parseEase(std::string_view name, Ease& out);

// Restart: every loop runs start -> end. Yoyo: every second loop runs back end -> start.
enum class LoopMode : uint8_t { Restart, Yoyo };

// ---- Bodies -----------------------------------------------------------------------------------
// What a tween moves. The generic form (Tweens::to) and the shortcuts are bodies; game code may
// write its own for anything that is not one value between two ends.
class TweenBody {
public:
    virtual ~TweenBody() = default;
    // Reads the start value; called once, when the tween starts (after its delay).
    virtual void begin() {}
    // Shows eased progress `k` (0 = start, 1 = end; may lie outside 0..1 for overshooting eases).
    virtual void apply(float k) = 0;
    // Called once after the last apply of a tween that ran (or was completed) to its end.
    virtual void finish() {}
};

// Interpolation of the value types the generic form knows. k = 0 gives `a` and k = 1 gives `b`
// exactly; ints round to the nearest.
inline float lerpValue(float a, float b, float k) { return (1.0f - k) * a + k * b; }
inline double lerpValue(double a, double b, float k) { return (1.0 - k) * a + static_cast<double>(k) * b; }
inline int lerpValue(int a, int b, float k) {
    return static_cast<int>(std::lround(lerpValue(static_cast<double>(a), static_cast<double>(b), k)));
}
inline Vec3 lerpValue(const Vec3& a, const Vec3& b, float k) {
    return {lerpValue(a.x, b.x, k), lerpValue(a.y, b.y, k), lerpValue(a.z, b.z, k)};
}
inline Color lerpValue(const Color& a, const Color& b, float k) {
    return {lerpValue(a.r, b.r, k), lerpValue(a.g, b.g, k), lerpValue(a.b, b.b, k), lerpValue(a.a, b.a, k)};
}

namespace tween_detail {
struct Core;
}
struct TweenAccess;

// ---- Handles ----------------------------------------------------------------------------------
class Tween {
public:
    Tween() = default;  // inert

    // Settings; each returns the handle so they chain. They may be changed while the tween runs.
    Tween& setEase(Ease ease);  // ignored on a sequence (its steps keep their own)
    Tween& setId(std::string id);
    Tween& setDelay(double seconds);           // before the start; set before adding to a sequence, it shifts the step
    Tween& setUnscaled(bool unscaled = true);  // real time: goes on at time scale 0
    // `count` runs in all (1 = once); -1 = forever. A sequence loops by Restart only.
    Tween& setLoops(int count, LoopMode mode = LoopMode::Restart);
    Tween& onComplete(std::function<void()> fn);
    // After every frame's new value.
    Tween& onUpdate(std::function<void()> fn);

    // Playing or paused: not finished, not killed, its engine still there. A step of a running
    // sequence is active until the sequence ends.
    bool active() const;
    bool playing() const;  // active and not paused
    bool paused() const;
    explicit operator bool() const { return active(); }
    // Stops a tween where it is; the handle stays active. Steps of a sequence follow the sequence.
    void pause();
    void play();
    // Ends the tween. With `complete` it first jumps to its end (a sequence runs every step and
    // callback still ahead, in order) and runs its completion callback.
    void kill(bool complete = false);
    void complete() { kill(true); }

    const std::string& id() const;  // "" when none or inert
    GameObject* target() const;     // null when none, gone or inert
    double duration() const;        // of one loop, without the delay; 0 when inert
    double elapsed() const;         // time played since the start (delay not counted)
    bool isSequence() const;
    // Handles compare equal when they name the same tween (two inert ones are equal).
    bool operator==(const Tween& o) const { return sameAs(o); }

protected:
    explicit Tween(std::weak_ptr<tween_detail::Core> core) : core_(std::move(core)) {}
    std::shared_ptr<tween_detail::Core> lock() const;
    bool sameAs(const Tween& o) const;
    std::weak_ptr<tween_detail::Core> core_;
    friend struct TweenAccess;
};

// A timeline of steps: tweens placed one after another (append), at the same time as the last
// appended one (join) or at a time (insert), intervals and callbacks. It is built before it runs:
// steps added after its first frame are refused (logged). A tween put into a sequence is no
// longer run on its own; its delay shifts its place, its unscaled flag and pause are the
// sequence's. A long frame never skips a step: every step reached runs to its end and every
// callback passed runs, in time order (ties: the order they were added).
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& append(const Tween& step);
    Sequence& join(const Tween& step);
    Sequence& insert(double atSeconds, const Tween& step);
    Sequence& appendInterval(double seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(double atSeconds, std::function<void()> fn);

    Sequence& setId(std::string id) {
        Tween::setId(std::move(id));
        return *this;
    }
    Sequence& setDelay(double s) {
        Tween::setDelay(s);
        return *this;
    }
    Sequence& setUnscaled(bool on = true) {
        Tween::setUnscaled(on);
        return *this;
    }
    Sequence& setLoops(int count, LoopMode mode = LoopMode::Restart) {
        Tween::setLoops(count, mode);
        return *this;
    }
    Sequence& onComplete(std::function<void()> fn) {
        Tween::onComplete(std::move(fn));
        return *this;
    }
    Sequence& onUpdate(std::function<void()> fn) {
        Tween::onUpdate(std::move(fn));
        return *this;
    }

private:
    explicit Sequence(std::weak_ptr<tween_detail::Core> core) : Tween(std::move(core)) {}
    bool add(double at, const Tween& step, bool isJoin, const char* what);
    friend struct TweenAccess;
};

// ---- Making and finding tweens ----------------------------------------------------------------
namespace Tweens {

// A tween of any body. `target` (may be null) ties it to an object: kill(target) finds it, and
// it stops silently when the object is destroyed. The engine is the target's, else the current
// one; with no engine the handle is inert (logged).
Tween run(GameObject* target, std::unique_ptr<TweenBody> body, double duration);

// The generic form: from getter() (read at the start) to `end`, through setter.
//   Tweens::to<float>(obj, [c] { return c->Speed; }, [c](float v) { c->Speed = v; }, 3.0f, 0.5);
template <class T>
Tween to(GameObject* target, std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, const T& end, double duration);

// A float from `from` to `to` handed to `fn` every frame (counters, custom effects).
Tween value(GameObject* target, float from, float to, double duration, std::function<void(float)> fn);
// Runs `fn` after `delay` seconds (a tween with no body and a completion callback).
Tween delayedCall(GameObject* target, double delay, std::function<void()> fn);

// An empty sequence; see Sequence.
Sequence sequence(GameObject* target = nullptr);

// Whether a tween (or sequence) with this id is playing or paused.
bool isActive(std::string_view id);
// Whether a tween (or sequence) made with this target is playing or paused.
bool isTweening(const GameObject* target);
// Kill the tweens (and sequences) made with this target / with this id; with `complete` each jumps
// to its end and runs its completion callback first, in the order they were made. Steps inside a
// sequence are reached through their sequence. Returns how many were killed.
int kill(const GameObject* target, bool complete = false);
int killId(std::string_view id, bool complete = false);
int killAll(bool complete = false);
// Tweens and sequences running on their own (not steps), playing or paused.
size_t activeCount();

}  // namespace Tweens

// ---- Generic form -----------------------------------------------------------------------------
namespace tween_detail {
template <class T>
class ValueBody final : public TweenBody {
public:
    ValueBody(std::function<T()> g, std::function<void(T)> s, const T& end)
        : get_(std::move(g)), set_(std::move(s)), to_(end) {}
    void begin() override { from_ = get_(); }
    void apply(float k) override { set_(lerpValue(from_, to_, k)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T from_{};
    T to_;
};
}  // namespace tween_detail

template <class T>
Tween Tweens::to(GameObject* target, std::type_identity_t<std::function<T()>> getter,
                 std::type_identity_t<std::function<void(T)>> setter, const T& end, double duration) {
    static_assert(std::is_same_v<decltype(lerpValue(end, end, 0.0f)), T>,
                  "Tweens::to knows float, double, int, Vec3 and Color; write a TweenBody for other types");
    if (!getter || !setter) {
        Log::warn("a tween was asked for without a getter or a setter; ignored");
        return Tween();
    }
    return run(target, std::make_unique<tween_detail::ValueBody<T>>(std::move(getter), std::move(setter), end),
               duration);
}

}  // namespace eng
