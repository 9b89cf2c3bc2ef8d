// The window's memory over a long session of the game: the menus, battles of dungeons with
// different backgrounds, enemies and talks, and the menus again, every other frame drawn in a
// hidden window with the dummy sound device. The process never holds more than its budget
// resident, and the caches keep to their limits (beyond one frame's own pictures). The budget
// is what the session holds today with a tenth to spare for the libraries of another machine;
// it used to reach 1.4 GB for a moment as the title zoomed into the lobby, and 107 MB before the
// large pictures were held once at their drawn size and the frame drawn straight into the window. The sanitizer
// build, whose own bookkeeping alone is more than that, leaves the test out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "battle/BattleTestFixture.h"
#include "platform/sdl/GameWindow.h"
#include "support/EngineStateGuard.h"
#include "support/Resident.h"
#include "support/WindowSession.h"

namespace {
namespace fs = std::filesystem;

double mb(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

constexpr size_t kBudget = size_t{88} << 20;

TEST(WindowMemoryTest, ALongSessionStaysWithinItsMemoryBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory is more than the budget";
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::EngineStateGuard state(battletest::kGameAssets);
    eng::SystemInfo::overrideLanguage("EN");
    Localization::SetCurrentCode("");
    eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
    std::random_device rd;
    const fs::path dir =
        fs::temp_directory_path() / ("princess_memory_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    fs::create_directories(dir);
    {
        eng::Engine engine;
        auto store = eng::SettingsStore::Open((dir / "settings.db").string());
        eng::SettingsStore& prefs = *store;
        engine.setStore(std::move(store));
        eng::sdl::WindowConfig config;
        config.hidden = true;
        config.vsync = false;
        std::string error;
        auto window = eng::sdl::GameWindow::open(config, error);
        ASSERT_TRUE(window) << error;
        window->applyScreenSize(engine);
        testsupport::WindowSession session(engine, *window, prefs);
        session.drawEvery = 2;
        session.battleLimit = 150;
        eng::sdl::SceneRenderer& scene = window->scene();
        size_t worstTextures = 0, worstScaled = 0, worstTints = 0, worstTexts = 0, worstSound = 0;
        session.onFrame = [&] {
            worstTextures = std::max(worstTextures, scene.textures().bytes());
            worstScaled = std::max(worstScaled, scene.textures().scaledBytes());
            worstTints = std::max(worstTints, scene.tints().bytes());
            worstTexts = std::max(worstTexts, scene.texts().bytes());
            if (window->sound()) worstSound = std::max(worstSound, window->sound()->chunkBytes());
        };
        session.menus();
        int ended = 0;
        uint64_t seed = 31;
        for (const char* dungeon : {"A", "E", "I", "Z"}) ended += session.battle(dungeon, 2, seed++);
        session.menus();
        const testsupport::Resident r = testsupport::residentNow();
        std::cout << "peak " << mb(r.peak) << " MB, now " << mb(r.rss) << " MB (code and libraries " << mb(r.file)
                  << ", heap in use " << mb(testsupport::heapInUse()) << "); pictures at most " << mb(worstTextures)
                  << " MB (ready-scaled " << mb(worstScaled) << "), tinted " << mb(worstTints) << ", texts "
                  << mb(worstTexts) << ", sounds " << mb(worstSound) << "; " << session.frames() << " frames drawn, "
                  << ended << " of 4 battles played to their end\n";
        EXPECT_GE(ended, 2) << "the session plays its battles";
        // The lobby draws more than the pictures' limit in one frame (its backdrop, its wall and
        // their ready-scaled copies): never more than half as much again.
        EXPECT_LE(worstTextures, scene.textures().limits().bytes * 3 / 2);
        EXPECT_LE(worstScaled, scene.textures().limits().scaledBytes);
        EXPECT_LE(worstTints, scene.tints().limits().bytes);
        EXPECT_LE(worstTexts, scene.texts().limits().bytes);
        if (window->sound()) {
            EXPECT_LE(worstSound, window->sound()->chunkLimit());
        }
        EXPECT_LE(r.peak, kBudget) << "peak resident " << mb(r.peak) << " MB";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
