#include "services/GameService.h"

#include <vector>

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "services/LocalGameService.h"

namespace services {

const char* statusName(Status s) {
    switch (s) {
        case Status::Success: return "success";
        case Status::TimeOut: return "time-out";
        case Status::InternalError: return "internal error";
        case Status::AuthenticationError: return "authentication error";
        case Status::BadInput: return "bad input";
    }
    return "unknown";
}

namespace {

// The installed service and its completions still to run. Kept by the engine across scene
// changes: the signed-in player and every answer on the way outlive the scene that asked.
struct ServiceState {
    std::unique_ptr<GameService> service;
    struct Pending {
        double due = 0;  // engine real time
        std::function<void()> run;
    };
    std::vector<Pending> queue;
    eng::Engine* engine = nullptr;
};
using Engine = eng::Engine;

ServiceState& state(Engine& engine) {
    return *engine.state<ServiceState>([](Engine& e, const std::shared_ptr<ServiceState>& s) {
        s->engine = &e;
        std::weak_ptr<ServiceState> weak = s;
        e.addSystem(Engine::Phase::Input, [weak] {
            auto st = weak.lock();
            if (!st || st->queue.empty()) return;
            const double now = st->engine->unscaledTime();
            // What is due now, in the order it was queued; what these completions queue in turn
            // waits for a later frame.
            std::vector<ServiceState::Pending> due;
            std::vector<ServiceState::Pending> rest;
            for (auto& p : st->queue) (p.due <= now ? due : rest).push_back(std::move(p));
            st->queue = std::move(rest);
            for (auto& p : due) st->engine->guard(nullptr, "game service completion", p.run);
        });
    });
}

}  // namespace

GameService& current(Engine& engine) {
    ServiceState& s = state(engine);
    if (!s.service) {
        // The saved-game folder follows its setting from request to request.
        s.service =
            std::make_unique<LocalGameService>(engine, LocalGameService::defaultConfig(engine.store().path(), ""));
    }
    return *s.service;
}

void install(Engine& engine, std::unique_ptr<GameService> service) {
    ServiceState& s = state(engine);
    s.queue.clear();
    s.service = std::move(service);
}

bool installed(Engine& engine) {
    auto s = engine.findState<ServiceState>();
    return s && s->service;
}

void deliver(Engine& engine, std::function<void()> completion, double delaySeconds) {
    ServiceState& s = state(engine);
    // Never inside the asking call: at the earliest, the next frame's input phase.
    const double due = engine.unscaledTime() + (delaySeconds > 0 ? delaySeconds : 0) + 1e-9;
    s.queue.push_back({due, std::move(completion)});
}

size_t pendingCompletions(Engine& engine) {
    auto s = engine.findState<ServiceState>();
    return s ? s->queue.size() : 0;
}

}  // namespace services
