/*
 * Moves the camera through timed zooms and lobby pans. Awake records the home position and size;
 * each zoom message goes through one routine that checks the request and builds two tween
 * sequences running side by side, one for position and one for size. The ids of these sequences
 * double as the lock that lets just one zoom run. When the position sequence completes, a callback
 * restores normal time or swaps the background.
 */
#include "presentation/Camera_Cntr.h"

#include "core/Keys.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"

ENG_REGISTER_SCRIPT(Camera_Cntr)

using eng::Ease;
namespace Tweens = eng::Tweens;

eng::Camera* Camera_Cntr::camera() { return gameObject()->GetComponent<eng::Camera>(); }

// Records what the zooms return to. In "Battle" the player's zoom setting is added and written
// back to the camera: a size of 5.5 with a setting of 1 gives 6.5 for both. In scenes other than
// these two the size keeps its default.
void Camera_Cntr::Awake() {
    Camera_Origin_Position = gameObject()->position();
    eng::Camera* cam = camera();
    if (!cam) return;
    const std::string& scene = eng::SceneName();
    if (scene == "Main") {
        Camera_Origin_Size = cam->orthographicSize;
    } else if (scene == "Battle") {
        Camera_Origin_Size = cam->orthographicSize + eng::Prefs().GetFloat(Keys::ZoomVolume);
        cam->orthographicSize = Camera_Origin_Size;
    }
}

bool Camera_Cntr::Zooming() { return Tweens::isActive(kZoomPosition) || Tweens::isActive(kZoomSize); }

// Fills the zoom from the table, or warns once per message and reason and returns false. OutTime
// is required only if withOut is set.
bool Camera_Cntr::read(const char* message, const eng::Value& request, bool withOut, Zoom& out) {
    auto fail = [&](const std::string& why) {
        if (complained_.insert(std::string(message) + why).second)
            eng::Log::warn(std::string("camera: ") + message + ": " + why + "; no zoom");
        return false;
    };
    if (!request.isTable()) return fail("the request is not a table");
    const eng::ValueTable& t = request.asTable();
    const eng::Value* pos = t.find("Position");
    if (!pos || !pos->isVec3()) return fail("\"Position\" is missing or not a vector");
    out.position = pos->asVec3();
    // A whole number where a float belongs is taken as that number.
    auto number = [&](const char* key, float& v) {
        const eng::Value* x = t.find(key);
        if (!x || !x->isNumber()) return fail(std::string("\"") + key + "\" is missing or not a number");
        v = x->asFloat();
        return true;
    };
    // Stops at the first bad number, so a request with several is reported for one of them.
    return number("InTime", out.inTime) && number("InSize", out.inSize) && (!withOut || number("OutTime", out.outTime));
}

void Camera_Cntr::ShortZoom(eng::Value) {}
void Camera_Cntr::ShortZoom_Support(eng::Value Request) { zoom(Kind::Support, Request); }
void Camera_Cntr::ShortZoom_Buff(eng::Value Request) { zoom(Kind::Buff, Request); }
void Camera_Cntr::LongZoom(eng::Value Request) { zoom(Kind::Long, Request); }
void Camera_Cntr::LongOnlyZoom(eng::Value Request) { zoom(Kind::LongOnly, Request); }

void Camera_Cntr::zoom(Kind kind, const eng::Value& request) {
    // One zoom at a time; a request during one is lost, as the player expects no queue of zooms.
    if (Zooming()) return;
    // Indexed by Kind, so the order must match the enum's.
    static constexpr const char* names[] = {"ShortZoom_Support", "ShortZoom_Buff", "LongZoom", "LongOnlyZoom"};
    Zoom z;
    if (!read(names[static_cast<int>(kind)], request, kind != Kind::LongOnly, z)) return;
    eng::GameObject* me = gameObject();
    eng::Camera* cam = camera();
    const eng::Vec3 home = Camera_Origin_Position;
    const float homeSize = Camera_Origin_Size;
    // OutExpo starts fast and settles, so a buff zoom jumps in; InExpo starts slowly and speeds
    // up.
    const Ease in = kind == Kind::Buff ? Ease::OutExpo : Ease::InExpo;

    // Half speed lasts until CallbackShortZoom. It is set after the request has been accepted, as
    // a rejected one has no callback to bring time back to normal.
    if (kind == Kind::Buff) eng::Time::setTimeScale(0.5f);

    eng::Sequence position = Tweens::sequence(me);
    position.setId(kZoomPosition);
    position.append(Tweens::move(me, z.position, z.inTime).setEase(in));
    // Appended between the moves, so the shake happens at the target, before the way back.
    if (kind == Kind::Support) position.append(Tweens::shakePosition(me, 0.1, 0.3f, 1, 0.1f, true));
    // LongOnly has no return leg: the camera stays at the target.
    if (kind != Kind::LongOnly) position.append(Tweens::move(me, home, z.outTime).setEase(Ease::InExpo));
    if (kind == Kind::Support || kind == Kind::Buff) position.onComplete([this] { CallbackShortZoom(); });
    else position.onComplete([this] { ChangeBG(); });

    // Runs alongside the position sequence, with the same times and easing for the way in and out.
    eng::Sequence size = Tweens::sequence(me);
    size.setId(kZoomSize);
    if (cam) {
        size.append(Tweens::orthoSize(cam, z.inSize, z.inTime).setEase(in));
        if (kind != Kind::LongOnly) size.append(Tweens::orthoSize(cam, homeSize, z.outTime).setEase(Ease::InExpo));
    }
}

void Camera_Cntr::CallbackShortZoom() { eng::Time::setTimeScale(1.0f); }

void Camera_Cntr::ChangeBG() {
    eng::GameObject* bg = eng::Find("BG");
    if (!bg) return;
    auto* renderer = bg->GetComponent<eng::SpriteRenderer>();
    if (!renderer) return;
    renderer->setSprite("Sprite/Wall");
}

// Pans one unit per call within -10 to 10. From 9, "Right" goes to 10; at 10 it is refused. Any
// other word is ignored.
void Camera_Cntr::LobbyCameraMoveSet(std::string Direction) {
    eng::GameObject* me = gameObject();
    const float x = me->localPosition().x;
    if (Direction == "Center") Tweens::moveX(me, 0, 0.1);
    else if (Direction == "Left" && x > -10) Tweens::moveLocalX(me, x - 1, 0.1);
    else if (Direction == "Right" && x < 10) Tweens::moveLocalX(me, x + 1, 0.1);
}
