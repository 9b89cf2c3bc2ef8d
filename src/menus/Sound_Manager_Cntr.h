#pragma once
// Stand-ins for the two sound managers until the audio code lands: nothing is played; every
// "CallClip" (a ClipRequest list whose first element is the clip name) and "MainBgmChange"
// (a music name) is logged and kept.
//   Sound_Manager_Cntr    on "Sound_Manager"    (battle sounds and music)
//   UI_Sound_Manager_Cntr on "UI_Sound_Manager" (interface clicks)
#include <string>
#include <vector>

#include "platform/Script.h"

class Sound_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Sound_Manager_Cntr)
public:
    // Clip names asked for, in order (read by tests).
    std::vector<std::string> Clips;
    // Music names asked for, in order.
    std::vector<std::string> Music;

    void CallClip(eng::Value Request);
    void MainBgmChange(const std::string& Name);

    static void Reflect(eng::ClassBuilder<Sound_Manager_Cntr>& c) {
        c.method("CallClip", &Sound_Manager_Cntr::CallClip);
        c.method("MainBgmChange", &Sound_Manager_Cntr::MainBgmChange);
    }
};

class UI_Sound_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(UI_Sound_Manager_Cntr)
public:
    std::vector<std::string> Clips;

    void CallClip(eng::Value Request);

    static void Reflect(eng::ClassBuilder<UI_Sound_Manager_Cntr>& c) {
        c.method("CallClip", &UI_Sound_Manager_Cntr::CallClip);
    }
};

// The clip name of a ClipRequest ("" when the request is not a list or its first element is not
// a string).
std::string clipNameOf(const eng::Value& request);
