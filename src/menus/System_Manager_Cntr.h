#pragma once
// Stand-in for the message pop-ups on "System_Manager" until the dialogs land. It does what
// the battle needs of them: a message in the pop-up "CanvasSystem"/"Message" and the wave
// caption "CanvasSystem"/"Message_Wave", each hidden after its duration (a new message cancels
// the pending hide). Every call is also logged and kept.
#include <string>
#include <vector>

#include "platform/Script.h"

class System_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(System_Manager_Cntr)
public:
    // Every call received, as "BattleMessage <text>" or "WaveMessage <text>" (read by tests).
    std::vector<std::string> Received;

    void Awake() override;

    // Shows Message in "Message" for Duration seconds. TextColor "White", "Black", "Yellow" or
    // "Red"; any other value keeps the colour last set.
    void BattleMessage(const std::string& Message, float Duration, const std::string& TextColor);
    // Shows Message in "Message_Wave" and hides both pop-ups after Duration seconds.
    void WaveMessage(const std::string& Message, float Duration);
    // The timed hide of both pop-ups.
    void HideMessage();

    static void Reflect(eng::ClassBuilder<System_Manager_Cntr>& c) {
        c.method("HideMessage", &System_Manager_Cntr::HideMessage);
    }

private:
    eng::ObjectRef message_, messageWave_;
    void show(eng::ObjectRef& popup, const std::string& text, float duration);
};
