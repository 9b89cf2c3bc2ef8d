#pragma once
// Stand-in for the camera's timed moves on "MainCamera" until the battle presentation lands: the
// camera stays where the scene puts it; each zoom request (a ZoomRequest table) is only logged.
#include <string>
#include <vector>

#include "platform/Script.h"

class Camera_Cntr : public eng::Component {
    ENG_SCRIPT(Camera_Cntr)
public:
    // The orthographic size the zooms return to.
    float Camera_Origin_Size = 5.68f;
    // Every request received, as "<zoom> <table in printed form>" (read by tests).
    std::vector<std::string> Received;

    void ShortZoom(eng::Value Request) { note("ShortZoom", Request); }
    void ShortZoom_Buff(eng::Value Request) { note("ShortZoom_Buff", Request); }
    void ShortZoom_Support(eng::Value Request) { note("ShortZoom_Support", Request); }
    void CharacterZoom(eng::Value Request) { note("CharacterZoom", Request); }
    void LongZoom(eng::Value Request) { note("LongZoom", Request); }
    void LongOnlyZoom(eng::Value Request) { note("LongOnlyZoom", Request); }

    static void Reflect(eng::ClassBuilder<Camera_Cntr>& c) {
        c.method("ShortZoom", &Camera_Cntr::ShortZoom);
        c.method("ShortZoom_Buff", &Camera_Cntr::ShortZoom_Buff);
        c.method("ShortZoom_Support", &Camera_Cntr::ShortZoom_Support);
        c.method("CharacterZoom", &Camera_Cntr::CharacterZoom);
        c.method("LongZoom", &Camera_Cntr::LongZoom);
        c.method("LongOnlyZoom", &Camera_Cntr::LongOnlyZoom);
        c.field("Camera_Origin_Size", &Camera_Cntr::Camera_Origin_Size);
    }

private:
    void note(const char* zoom, const eng::Value& request);
};
