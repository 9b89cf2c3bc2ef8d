/*
 * Maps between screen pixels and world units for an orthographic view and picks the camera in use.
 * Both conversions go through worldView(), rebuilt on each call from the object's position,
 * orthographicSize and the current screen size, so a moved camera or resized screen needs no
 * refresh. Depth is not scaled, only shifted by the camera's z.
 */
#include "platform/Camera.h"

#include <algorithm>

#include "platform/Widgets.h"

namespace eng {

ENG_REGISTER_SCRIPT(Camera)

namespace {
// A size of 0 or less (or NaN) would divide by zero; such a camera sees a point.
float safeSize(float s) { return s > 1e-6f ? s : 1e-6f; }
}  // namespace

float Camera::aspect() const {
    return static_cast<float>(Application::screenWidth()) / static_cast<float>(Application::screenHeight());
}

Rect Camera::worldView() const {
    const Vec3 c = gameObject() ? gameObject()->position() : Vec3{};
    // With size 5 on a 1000x500 screen, halfH is 5 and halfW 10, so the box is 20 by 10 units.
    const float halfH = safeSize(orthographicSize);
    const float halfW = halfH * aspect();
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

Vec3 Camera::screenToWorld(const Vec3& screen) const {
    const Rect v = worldView();
    const float w = static_cast<float>(Application::screenWidth());
    const float h = static_cast<float>(Application::screenHeight());
    const float camZ = gameObject() ? gameObject()->position().z : 0.0f;
    // In that 20-unit box centred on x = 0, pixel 750 of 1000 gives -10 + 0.75 * 20 = 5.
    return {v.x + screen.x / w * v.width, v.y + screen.y / h * v.height, camZ + screen.z};
}

Vec3 Camera::worldToScreen(const Vec3& world) const {
    const Rect v = worldView();
    const float w = static_cast<float>(Application::screenWidth());
    const float h = static_cast<float>(Application::screenHeight());
    const float camZ = gameObject() ? gameObject()->position().z : 0.0f;
    return {(world.x - v.x) / v.width * w, (world.y - v.y) / v.height * h, world.z - camZ};
}

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    // Accepts null, so a failed Find can be passed straight in; a hidden object or disabled camera
    // falls through to the next lookup.
    auto usable = [](GameObject* o) -> Camera* {
        if (!o || !o->activeInHierarchy()) return nullptr;
        Camera* c = o->GetComponent<Camera>();
        return c && c->enabled() ? c : nullptr;
    };
    if (Camera* c = usable(e->Find("MainCamera"))) return c;
    for (GameObject* o : e->FindGameObjectsWithTag("MainCamera"))
        if (Camera* c = usable(o)) return c;
    return e->FindObjectOfType<Camera>();
}

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.field("orthographicSize", &Camera::orthographicSize);
    c.property(
        "backgroundColor", Value::Kind::String,
        [](const Camera& cam) { return Value(colorToHex(cam.backgroundColor)); },
        [](Camera& cam, const Value& v) {
            // The type test comes first, so asString is reached only for strings.
            if (!v.isString() || !parseColor(v.asString(), cam.backgroundColor))
                throw ValueError("not a colour: \"" + v.toString() + "\"");
        });
    c.field("blur", &Camera::blur);
    c.field("depth", &Camera::depth);
}

}  // namespace eng
