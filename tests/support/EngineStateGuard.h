#pragma once
// The engine-wide state a test changes, kept by one guard: made in a fixture's SetUp (or at the
// top of a test), gone at the end of its TearDown. What each test may change and what the next
// one must find again:
// - the asset root: pointed at `assets` when given, the old root back after; the resource
//   cache is emptied both ways, so no parsed file of one root is seen under another;
// - the log: emptied, its echo off while the test runs (the tests read the lines), echo on and
//   emptied after;
// - the random numbers: the generator as it was before (a test may seed it);
// - the clock: the system clock again (a test may fix it or move it);
// - the language: no override (a test may set one).
#include <filesystem>
#include <optional>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SystemInfo.h"

namespace testsupport {

class EngineStateGuard {
public:
    explicit EngineStateGuard(std::optional<std::filesystem::path> assets = std::nullopt)
        : previousRoot_(eng::Resources::root()), random_(eng::Random::generator()) {
        if (assets) eng::Resources::setRoot(*assets);
        eng::Resources::clearCache();
        eng::Log::clear();
        eng::Log::setEcho(false);
    }
    ~EngineStateGuard() {
        eng::Clock::useSystem();
        eng::SystemInfo::clearOverride();
        eng::Random::generator() = random_;
        eng::Resources::setRoot(previousRoot_);
        eng::Resources::clearCache();
        eng::Log::setEcho(true);
        eng::Log::clear();
    }
    EngineStateGuard(const EngineStateGuard&) = delete;
    EngineStateGuard& operator=(const EngineStateGuard&) = delete;

private:
    std::filesystem::path previousRoot_;
    eng::Rng random_;
};

}  // namespace testsupport
