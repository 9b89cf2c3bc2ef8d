#pragma once
// Routines: C++20 coroutines that wait in game time and resume from the engine's scheduler.
//
//   eng::Routine IE_ShowResult(std::string outcome) {   // parameters by value, never references
//       co_await eng::WaitForSeconds(1.0f);              // scaled game time
//       co_await eng::NextFrame();                       // exactly one frame
//       co_await eng::WaitUntil([this] { return done; });
//   }
//
// A routine runs inside the call that starts it up to its first wait. The scheduler resumes it
// once per frame at most, after the frame's Update calls; a wait of 0 s resumes on the next frame.
// It ends, its locals destroyed, when it returns, when it is stopped by name, or when its object
// is deactivated or destroyed.
#include <coroutine>
#include <exception>
#include <functional>
#include <string>

namespace eng {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

private:
    std::coroutine_handle<promise_type> h_;
};

enum class WaitKind { None, Scaled, Real, Frame, Until };

// Records the wait on the running routine's state; the scheduler decides when to resume.
void beginWait(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> until);

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        beginWait(h.promise().state, kind, seconds, std::move(until));
    }
    void await_resume() const noexcept {}
};

// Waits the given seconds of game time (stands still at time scale 0, stretches below 1).
inline WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::Scaled, seconds, {}}; }
// Waits the given seconds of real time, whatever the time scale.
inline WaitAwaiter WaitForSecondsRealtime(double seconds) { return {WaitKind::Real, seconds, {}}; }
// Resumes on the next frame.
inline WaitAwaiter NextFrame() { return {WaitKind::Frame, 0, {}}; }
// Resumes on the first frame (after this one) on which the condition holds; checked every
// frame, also at time scale 0.
inline WaitAwaiter WaitUntil(std::function<bool()> cond) { return {WaitKind::Until, 0, std::move(cond)}; }

// A started routine, as the caller may keep it to ask whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    bool running() const;  // false once it ended or was stopped
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    uint64_t id_ = 0;
};

}  // namespace eng
