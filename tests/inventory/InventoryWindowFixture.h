#pragma once
// The inventory fixture with a hidden game window drawing the scene (window tests only).
#include <SDL.h>

#include <memory>
#include <string>

#include "inventory/InventoryFixture.h"
#include "platform/sdl/GameWindow.h"
#include "support/HiddenWindow.h"

namespace invtest {

class InventoryWindowFixture : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        std::string error;
        window_ = testsupport::openHiddenWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
    }
    void TearDown() override {
        window_.reset();
        InventoryFixture::TearDown();
    }
    // One frame with the window's events taken in.
    void frame() {
        window_->pollEvents(engine());
        engine().step();
    }
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

}  // namespace invtest
