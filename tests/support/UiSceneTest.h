#pragma once
// A fresh engine per test on the user-interface fixture assets (tests/data/assets_ui), an
// in-memory store and a headless driver writing into string streams; the asset root, the
// resource cache and the log are put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "support/EngineStateGuard.h"

namespace testsupport {

class UiSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace(std::filesystem::path(PRINCESS_TEST_DATA) / "assets_ui");
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        driver_ = std::make_unique<eng::Driver>(*engine_, out_, err_);
    }
    void TearDown() override {
        driver_.reset();
        engine_.reset();
        state_.reset();
    }
    eng::GameObject* obj(const std::string& path) {
        eng::GameObject* o = engine_->FindPath(path);
        if (!o) throw std::logic_error("no object " + path);
        return o;
    }
    // A press and a release at one screen point, then one frame.
    void tapAt(const eng::Vec3& p) {
        eng::Input::queuePointerDown(p);
        eng::Input::queuePointerUp(p);
        engine_->step();
    }

    std::optional<testsupport::EngineStateGuard> state_;
    std::ostringstream out_, err_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::Driver> driver_;
};

}  // namespace testsupport
