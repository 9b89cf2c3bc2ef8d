#pragma once
// A fresh engine per test with the asset root pointed at one of the fixture folders under
// tests/data; the root, the resource cache and the log are put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace testsupport {

class AssetEngineTest : public ::testing::Test {
protected:
    explicit AssetEngineTest(std::filesystem::path assets) : assets_(std::move(assets)) {}

    void SetUp() override {
        previousRoot_ = eng::Resources::root();
        eng::Resources::setRoot(assets_);
        eng::Log::clear();
        eng::Log::setEcho(false);
        engine_ = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        eng::Resources::setRoot(previousRoot_);
        eng::Resources::clearCache();
        eng::Log::setEcho(true);
        eng::Log::clear();
    }
    eng::Engine& engine() { return *engine_; }
    // Starts over with a new engine (the old one and its objects are gone).
    void freshEngine() {
        engine_.reset();
        engine_ = std::make_unique<eng::Engine>();
    }

private:
    std::filesystem::path assets_;
    std::filesystem::path previousRoot_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace testsupport
