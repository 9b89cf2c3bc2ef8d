#pragma once
// Stand-in for the loading screen's manager on "Loading_Manager" of the scene "Loading", until
// the loading screen with its tips and portraits lands. It does the one thing the scene flow
// relies on: one frame after the scene starts it loads the scene named by the stored
// TargetScene (left unchanged; the arriving scene clears it). With no TargetScene stored it
// logs the fact and stays.
#include "platform/Routine.h"
#include "platform/Script.h"

class Loading_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Loading_Manager_Cntr)
public:
    void Start() override;
    eng::Routine IE_SceneLoad();

    static void Reflect(eng::ClassBuilder<Loading_Manager_Cntr>& c) {
        c.routine("IE_SceneLoad", &Loading_Manager_Cntr::IE_SceneLoad);
    }
};
