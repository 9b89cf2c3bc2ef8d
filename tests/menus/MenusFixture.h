#pragma once
// Shared fixture of the menu tests: the battle fixture's engine, store and real assets, plus
// the scenes "Main" and "Loading" and a few readers of the sound managers' work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleTestFixture.h"
#include "menus/Sound_Manager_Cntr.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Audio.h"

namespace menustest {

class MenusFixture : public battletest::BattleFixture {
protected:
    // "Main" on its title, from the first-run data, once its first-load click has played.
    void loadMain() {
        firstRun();
        run(0.2);
        effects().Clips.clear();
        interface().Clips.clear();
        clearAudio();
    }
    void run(double seconds) { engine().advance(seconds); }

    Sound_Manager_Cntr& effects() { return *script<Sound_Manager_Cntr>("Sound_Manager"); }
    UI_Sound_Manager_Cntr& interface() { return *script<UI_Sound_Manager_Cntr>("UI_Sound_Manager"); }
    System_Manager_Cntr& system() { return *script<System_Manager_Cntr>("System_Manager"); }

    void send(const char* object, const std::string& clip) {
        eng::SendMessage(eng::Find(object), "CallClip", eng::Value(eng::ValueList{eng::Value(clip)}));
    }
    // The clips started since the log was last cleared, as paths.
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& e : eng::AudioLog::plays(engine())) out.push_back(e.clip);
        return out;
    }
    std::vector<eng::AudioLogEntry> plays() { return eng::AudioLog::plays(engine()); }
    void clearAudio() { eng::AudioLog::clear(engine()); }
};

}  // namespace menustest
