#pragma once
// A long session of the game played in a hidden window, every frame drawn as the player would
// see it: the title, the lobby and its talk, the bag and a princess's doll, the shop, the
// options, the dungeon map, then battle after battle across the dungeons (each with its own
// background, enemies and talk) played to their end by the tests' automatic player, the result
// window, and back to the lobby. Used by the window's memory test and its benchmark; a caller
// looks at the process's memory after each frame (`onFrame`).
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../battle/AutoPlayer.h"
#include "core/Keys.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/HeadlessDriver.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/sdl/GameWindow.h"
#include "story/Chat_Manager_Cntr.h"
#include "Resident.h"

namespace testsupport {

class WindowSession {
public:
    WindowSession(eng::Engine& engine, eng::sdl::GameWindow& window, eng::SettingsStore& store)
        : engine_(engine), window_(window), store_(store) {}

    // Called after every drawn frame.
    std::function<void()> onFrame;
    // Longest a battle may run (game seconds) before the session gives it up.
    double battleLimit = 420;
    // Game frames a drawn frame: 1 draws every frame, 2 every other (a quicker session that holds
    // the same pictures).
    int drawEvery = 1;

    // The menus of "Main": title, lobby talk, bag, doll, shop, options, map, formation.
    void menus() {
        load("Main");
        play(1.5);
        tap("CanvasMain/Title/Button_Start");
        play(8);  // into the lobby and its talk
        skipTalk();
        play(1.5);
        call("Inventory_Manager OpenInventory");
        play(2);
        call("Inventory_Manager OpenPrincessStatus \"A\"");
        play(2);
        closeAll();
        tap("Menu/MenuObject/Merchant");
        play(1.5);
        tap("CanvasShop/Shop/Tab_Skin");
        play(1.5);
        tap("CanvasShop/Shop/Button_Close");
        play(0.5);
        if (eng::GameObject* o = engine_.FindPath("CanvasMain/MenuObject/Button_Option")) o->SetActive(true);
        tap("CanvasMain/MenuObject/Button_Option");
        play(1.5);
        tap("CanvasOption/Option/Button_Close");
        play(0.5);
        tap("Menu/MenuObject/DungeonDoor");
        play(1.6);
        tap("CanvasSelect/SelectMap/Map_A");
        play(1);
        tap("CanvasSelect/SelectMap/MapInfo/Button_Select");
        play(1.5);
    }

    // One battle of `dungeon` at the floor after `cleared`: its talk heard for a while, the fight
    // played to its end, the result window shown. True when the battle ended.
    bool battle(const std::string& dungeon, int cleared, uint64_t seed) {
        eng::Random::seed(seed);
        store_.SetString(Keys::DungeonType, dungeon);
        store_.SetInt(Keys::DungeonChapter, 0);
        store_.SetInt(Keys::DungeonClearCount(dungeon), cleared);
        if (!store_.HasKey(Keys::Day)) store_.SetInt(Keys::Day, 1);
        if (!store_.HasKey(Keys::TeamType)) store_.SetString(Keys::TeamType, "A");
        eng::Log::clear();
        load("Battle");
        play(4);  // the day's talk, when there is one
        skipTalk();
        battletest::AutoPlayer player;
        const double start = engine_.time();
        size_t seen = 0;
        bool over = false;
        while (!over && engine_.time() - start < battleLimit) {
            player.step();
            frame();
            const auto& lines = eng::Log::lines();
            for (; seen < lines.size(); ++seen)
                if (lines[seen].find("the battle is over, result") != std::string::npos) over = true;
        }
        skipTalk();
        play(3);  // the result window
        ++battles_;
        return over;
    }

    // Frames for `seconds` at 60 a second, each one drawn (counted in frames: a window that
    // stops the game's time still gets its frames).
    void play(double seconds) {
        const long n = static_cast<long>(seconds * 60 + 0.5);
        for (long i = 0; i < n; ++i) frame();
    }

    void frame() {
        engine_.step(eng::Engine::kFixedFrame);
        if (window_.sound()) window_.sound()->sync(engine_);
        window_.pollEvents(engine_);
        if (++steps_ % drawEvery != 0) return;
        window_.drawFrame(engine_);
        ++frames_;
        if (onFrame) onFrame();
    }

    long frames() const { return frames_; }  // drawn
    int battles() const { return battles_; }

private:
    void load(const std::string& scene) {
        engine_.LoadSceneNow(scene);
        frame();
    }
    void tap(const std::string& path) { driver("tap " + path); }
    void call(const std::string& what) { driver("call " + what); }
    void driver(const std::string& line) {
        std::ostringstream out, err;
        eng::Driver d(engine_, out, err);
        d.run(line);  // a screen that is not there is skipped: the session goes on
    }
    void skipTalk() {
        if (eng::GameObject* chat = eng::Find("Chat_Manager"))
            if (auto* c = chat->GetComponent<Chat_Manager_Cntr>()) c->Skip();
    }
    void closeAll() {
        for (int i = 0; i < 3; ++i) {
            eng::Input::queueKeyDown(eng::KeyCode::Escape);
            frame();
            eng::Input::queueKeyUp(eng::KeyCode::Escape);
            frame();
        }
    }

    eng::Engine& engine_;
    eng::sdl::GameWindow& window_;
    eng::SettingsStore& store_;
    long frames_ = 0, steps_ = 0;
    int battles_ = 0;
};

}  // namespace testsupport
