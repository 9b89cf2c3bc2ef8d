#pragma once
// The orthographic camera: it shows a box `orthographicSize` world units high above and below
// its object's world position (x, y), as wide as the screen's aspect allows. Screen points are
// pixels, origin bottom-left, y up.
#include "platform/Application.h"
#include "platform/Engine.h"

namespace eng {

class Camera : public Component {
    ENG_SCRIPT(Camera)
public:
    float orthographicSize = 5;  // half the visible height, in world units
    Color backgroundColor{0, 0, 0, 1};
    bool blur = false;  // the full-screen blur effect (behind pop-up windows)
    int depth = 0;

    float aspect() const;  // screen width / height
    // World position of a screen point (z = the camera's z + `screen.z`, as the usual convention:
    // the distance from the camera).
    Vec3 screenToWorld(const Vec3& screen) const;
    // Screen point of a world position (z = the distance in front of the camera).
    Vec3 worldToScreen(const Vec3& world) const;
    // The visible world box.
    Rect worldView() const;

    // The camera on the object named "MainCamera" (active), else on one tagged "MainCamera",
    // else the first active camera; null when there is none.
    static Camera* main();
    static void Reflect(ClassBuilder<Camera>& c);
};

}  // namespace eng
