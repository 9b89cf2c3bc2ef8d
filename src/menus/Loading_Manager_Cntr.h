#pragma once
// The loading screen between "Main" and "Battle", on "Loading_Manager" of the scene "Loading".
// The side that leaves stores the scene to come under TargetScene and loads "Loading"; this
// screen shows one of the 28 tips and a portrait of a princess drawn from all twelve, waits one
// frame so both are on screen, then loads that scene (TargetScene is left for the arriving scene
// to clear). Only "Main" and "Battle" are ever loaded from here: any other value goes to "Main".
#include <array>
#include <string>

#include "platform/Routine.h"
#include "platform/Script.h"

class Lang_Manager_Cntr;

class Loading_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Loading_Manager_Cntr)
public:
    static constexpr int kTipCount = 28;

    eng::ObjectRef CanvasMain;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    std::array<std::string, kTipCount> TipList;
    // The tip and the portrait letter shown (read by tests).
    int ShownTip = -1;
    std::string ShownPrincess;

    void Awake() override;
    void Start() override;
    void GetTip();
    void GetLodingImage();
    eng::Routine IE_SceneLoad();

    // The scene to load for a stored TargetScene.
    static std::string SceneFor(const std::string& TargetScene);

    static void Reflect(eng::ClassBuilder<Loading_Manager_Cntr>& c) {
        c.method("GetTip", &Loading_Manager_Cntr::GetTip);
        c.method("GetLodingImage", &Loading_Manager_Cntr::GetLodingImage);
        c.routine("IE_SceneLoad", &Loading_Manager_Cntr::IE_SceneLoad);
        c.field("ShownTip", &Loading_Manager_Cntr::ShownTip);
        c.field("ShownPrincess", &Loading_Manager_Cntr::ShownPrincess);
    }
};
