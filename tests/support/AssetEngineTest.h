#pragma once
// A fresh engine per test with the asset root pointed at one of the fixture folders under
// tests/data; the root, the resource cache and the log are put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "support/EngineStateGuard.h"

namespace testsupport {

class AssetEngineTest : public ::testing::Test {
protected:
    explicit AssetEngineTest(std::filesystem::path assets) : assets_(std::move(assets)) {}

    void SetUp() override {
        state_.emplace(assets_);
        engine_ = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        state_.reset();
    }
    eng::Engine& engine() { return *engine_; }
    // Starts over with a new engine (the old one and its objects are gone).
    void freshEngine() {
        engine_.reset();
        engine_ = std::make_unique<eng::Engine>();
    }

private:
    std::filesystem::path assets_;
    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace testsupport
