#pragma once
// The camera's timed moves on "MainCamera" (scenes "Main" and "Battle"): the short zooms of the
// fighters' attacks and buffs, the title's long zoom into the door, the zoom of entering a
// dungeon and the lobby's sideways pans. A zoom is two tween sequences, "Zoom1" (position) and
// "Zoom2" (orthographic size); while either runs, further zooms are dropped. The camera remembers
// where it stood and its size when it loaded; the zooms that come back, come back there.
#include <set>
#include <string>

#include "platform/Math.h"
#include "platform/Script.h"

namespace eng {
class Camera;
}

class Camera_Cntr : public eng::Component {
    ENG_SCRIPT(Camera_Cntr)
public:
    static constexpr const char* kZoomPosition = "Zoom1";
    static constexpr const char* kZoomSize = "Zoom2";
    // The options window sets the battle camera to its zoom setting plus this size.
    static constexpr float kBattleBaseSize = 5.68f;

    eng::Vec3 Camera_Origin_Position;
    float Camera_Origin_Size = kBattleBaseSize;

    void Awake() override;

    // ZoomRequest: {"Position": Vec3, "InTime": float, "OutTime": float, "InSize": float}.
    void ShortZoom(eng::Value Request);
    void ShortZoom_Support(eng::Value Request);
    void ShortZoom_Buff(eng::Value Request);
    void LongZoom(eng::Value Request);
    void LongOnlyZoom(eng::Value Request);
    // "Center", "Left" or "Right".
    void LobbyCameraMoveSet(std::string Direction);
    void CallbackShortZoom();
    void ChangeBG();

    // A zoom is running: a tween with either zoom id is active.
    static bool Zooming();

    static void Reflect(eng::ClassBuilder<Camera_Cntr>& c) {
        c.method("ShortZoom", &Camera_Cntr::ShortZoom);
        c.method("ShortZoom_Support", &Camera_Cntr::ShortZoom_Support);
        c.method("ShortZoom_Buff", &Camera_Cntr::ShortZoom_Buff);
        c.method("LongZoom", &Camera_Cntr::LongZoom);
        c.method("LongOnlyZoom", &Camera_Cntr::LongOnlyZoom);
        c.method("LobbyCameraMoveSet", &Camera_Cntr::LobbyCameraMoveSet);
        c.method("CallbackShortZoom", &Camera_Cntr::CallbackShortZoom);
        c.method("ChangeBG", &Camera_Cntr::ChangeBG);
        c.field("Camera_Origin_Position", &Camera_Cntr::Camera_Origin_Position);
        c.field("Camera_Origin_Size", &Camera_Cntr::Camera_Origin_Size);
    }

private:
    struct Zoom {
        eng::Vec3 position;
        float inTime = 0, outTime = 0, inSize = 0;
    };
    enum class Kind { Support, Buff, Long, LongOnly };
    void zoom(Kind kind, const eng::Value& request);
    bool read(const char* message, const eng::Value& request, bool withOut, Zoom& out);
    eng::Camera* camera();
    std::set<std::string> complained_;
};
