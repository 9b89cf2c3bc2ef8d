/*
 * Steps pictures, eases a spin, times a beam and moves a character by keys, in four components
 * that share no state with each other. The pictures advance by a repeating call, the spin and the
 * character are worked out every frame in Update, and the beam is a coroutine started on enabling.
 * The renderer and the animator are fetched once in Start and may be null, while the beam finds
 * its parts by child path at each use.
 */
#include "presentation/StandaloneScripts.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Sprite.h"

ENG_REGISTER_SCRIPT(Animation_seq)
ENG_REGISTER_SCRIPT(RotateObject)
ENG_REGISTER_SCRIPT(OrbitalBeamLaser)
ENG_REGISTER_SCRIPT(UnitControl)

// ---- Frame animation ------------------------------------------------------------------------------

void Animation_seq::Reflect(eng::ClassBuilder<Animation_seq>& c) {
    c.field("fps", &Animation_seq::fps);
    c.field("frameIndex", &Animation_seq::frameIndex);
    // The frames as one text of picture paths separated by commas.
    c.property(
        "frames", eng::Value::Kind::String,
        [](const Animation_seq& a) {
            std::string out;
            for (const auto& f : a.frames) out += (out.empty() ? "" : ",") + f;
            return eng::Value(out);
        },
        [](Animation_seq& a, const eng::Value& v) {
            // Setting the property replaces the list. Empty pieces are dropped, so "a,,b" gives
            // two frames, and a path that itself contains a comma would be split.
            a.frames.clear();
            std::stringstream in(v.asString());
            for (std::string f; std::getline(in, f, ',');)
                if (!f.empty()) a.frames.push_back(f);
        });
    c.method("NextFrame", &Animation_seq::NextFrame);
}

// The first frame shows at once and the next after one full period, about 0.042 seconds at 24 fps.
// With fps at 0 or below the first frame simply stays, and the division is never reached.
void Animation_seq::Start() {
    rendererMy = gameObject()->GetComponent<eng::SpriteRenderer>();
    NextFrame();
    if (fps > 0) InvokeRepeating("NextFrame", 1.0 / fps, 1.0 / fps);
}

void Animation_seq::NextFrame() {
    // No frames, or no picture to show them on: nothing to do, and never past the list.
    if (frames.empty() || !rendererMy) return;
    // frameIndex can be set from outside, so it is wrapped into the list first, negatives
    // included: with 4 frames, -1 becomes 3 and 9 becomes 1.
    frameIndex = ((frameIndex % static_cast<int>(frames.size())) + static_cast<int>(frames.size())) %
                 static_cast<int>(frames.size());
    rendererMy->setSprite(frames[static_cast<size_t>(frameIndex)]);
    // From here on frameIndex names the frame to show next, not the one on screen.
    frameIndex = (frameIndex + 1) % static_cast<int>(frames.size());
}

// ---- Spin -----------------------------------------------------------------------------------------

void RotateObject::Awake() { m_Time = static_cast<float>(eng::Time::time()); }

void RotateObject::Update() {
    // The delay counts from Awake, not from the moment the object is enabled.
    if (eng::Time::time() < m_Time + m_delay) return;
    // The limit of 1 keeps a very long frame from carrying the spin past RotateOffset. From 0
    // toward 10 with frames of 0.1 seconds, the spin goes to 1, then 1.9.
    const float t = std::clamp(static_cast<float>(eng::Time::deltaTime()), 0.0f, 1.0f);
    RotateMulti = RotateMulti + (RotateOffset - RotateMulti) * t;
    // Once a frame, not scaled by the frame's length: the object turns in its own frame.
    gameObject()->setLocalRotation(gameObject()->localRotation() * eng::Quat::euler(RotateMulti));
}

// ---- Beam -----------------------------------------------------------------------------------------

void OrbitalBeamLaser::show(const std::string& part, bool on) {
    // An empty or unknown path is passed over, so a beam may be set up without some of its parts.
    if (eng::GameObject* o = part.empty() ? nullptr : gameObject()->Find(part)) o->SetActive(on);
}

eng::AudioSource* OrbitalBeamLaser::audio(const std::string& part) {
    eng::GameObject* o = part.empty() ? nullptr : gameObject()->Find(part);
    // A sound part switched off (the silent use of the effect) is meant to stay quiet.
    return o && o->activeInHierarchy() ? o->GetComponent<eng::AudioSource>() : nullptr;
}

// Everything is brought to rest before the charge begins, because the object may have been
// disabled in the middle of an earlier cycle. The flag is cleared too, so only a value set after
// enabling can hold back the shot.
void OrbitalBeamLaser::OnEnable() {
    show(LaserEffects, false);
    show(LaserChargeBeam, false);
    for (const std::string* a : {&LaserChargeAudio, &LaserAudio, &LaserStopAudio})
        if (eng::AudioSource* s = audio(*a)) s->Stop();
    LaserChargeFlag = false;
    if (eng::AudioSource* s = audio(LaserChargeAudio)) s->Play();
    show(LaserChargeBeam, true);
    StartCoroutine("LaserChargeWait");
}

eng::Routine OrbitalBeamLaser::LaserChargeWait() {
    co_await eng::WaitForSeconds(1.4);
    // The flag is read once, 1.4 seconds in. When it is set, only the firing is left out: the
    // charge beam still shows until 2.4 seconds and the stop sound still plays.
    if (!LaserChargeFlag) {
        // The effects are shown before the sound is looked up, since audio() returns null for a
        // part that is inactive in the hierarchy.
        show(LaserEffects, true);
        if (eng::AudioSource* s = audio(LaserAudio)) s->Play();
    }
    co_await eng::WaitForSeconds(1);
    show(LaserEffects, false);
    show(LaserChargeBeam, false);
    if (eng::AudioSource* s = audio(LaserChargeAudio)) s->Stop();
    if (eng::AudioSource* s = audio(LaserAudio)) s->Stop();
    if (eng::AudioSource* s = audio(LaserStopAudio)) s->Play();
}

// ---- Keyboard character ---------------------------------------------------------------------------

void UnitControl::Start() { animator = gameObject()->GetComponent<eng::Animator>(); }

// Without an animator the triggers are dropped, but the character still moves.
void UnitControl::trigger(const char* name) {
    if (animator) animator->SetTrigger(name);
}

namespace {
// A critically damped spring toward `target`, starting from rest, over one frame of `dt`.
float smoothStep(float current, float target, float smoothTime, float dt) {
    // The lower bound keeps the division below defined when the smoothing time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // This fraction approximates exp(-x), the share of the distance left after the frame. With dt
    // 0 it is 1 and the position does not change.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (omega * change) * dt;  // the start velocity is 0
    return target + (change + temp) * e;
}
}  // namespace

void UnitControl::Update() {
    using eng::KeyCode;
    const float h = eng::Input::GetAxisRaw("Horizontal");
    (void)eng::Input::GetAxisRaw("Vertical");
    if (h != 0) {
        const float now = static_cast<float>(eng::Time::time());
        // A start time of 0 means that no walk is under way. A walk begun at 10 turns into a run
        // once the clock is past 12.
        if (walkStartTime == 0) walkStartTime = now;
        const bool running = now - walkStartTime > 2;
        trigger(running ? "run" : "walk");
        lastStep = isEvade ? 0.2f : 0.1f;
        // A dodge takes precedence over running. At 60 frames a second a walking frame covers
        // about 0.015 of its 0.1 step, a dodging one about 0.15 of its 0.2 step.
        lastSmoothTime = isEvade ? 0.01f : (running ? 0.03f : 0.05f);
        eng::Vec3 s = gameObject()->localScale();
        // The sign of the x scale gives the facing, negative for left; fabs keeps the size, so
        // -1.5 becomes 1.5 on turning right.
        s.x = h < 0 ? -std::fabs(s.x) : std::fabs(s.x);
        gameObject()->setLocalScale(s);
        eng::Vec3 p = gameObject()->position();
        const float target = p.x + (h < 0 ? -lastStep : lastStep);
        p.x = smoothStep(p.x, target, lastSmoothTime, static_cast<float>(eng::Time::deltaTime()));
        gameObject()->setPosition(p);
    }
    // Letting go of any one of these keys ends the walk, even with another still held; the two
    // seconds before a run then start over.
    if (eng::Input::GetKeyUp(KeyCode::A) || eng::Input::GetKeyUp(KeyCode::D) ||
        eng::Input::GetKeyUp(KeyCode::LeftArrow) || eng::Input::GetKeyUp(KeyCode::RightArrow)) {
        walkStartTime = 0;
        if (animator) {
            // Cleared before idle is requested, so that a walk or run trigger still pending,
            // perhaps from this very frame, does not take the character out of it again.
            animator->ResetTrigger("idle_1");
            animator->ResetTrigger("walk");
            animator->ResetTrigger("run");
        }
        trigger("idle_1");
    }
    if (eng::Input::GetKeyDown(KeyCode::Space)) {
        trigger("idle_2");
        StartCoroutine("Evade");
    }
    if (eng::Input::GetKeyDown(KeyCode::H)) trigger("skill_1");
    if (eng::Input::GetKeyDown(KeyCode::J)) trigger("skill_2");
    if (eng::Input::GetKeyDown(KeyCode::K)) trigger("hit_1");
    if (eng::Input::GetKeyDown(KeyCode::L)) trigger("hit_2");
    if (eng::Input::GetKeyDown(KeyCode::Y)) {
        trigger("hit_2");
        trigger("death");
    }
}

// The dodge lasts from 0.2 to 0.4 seconds after the key press. Update reads isEvade only while a
// direction is held, so a dodge without one moves nothing.
eng::Routine UnitControl::Evade() {
    co_await eng::WaitForSeconds(0.2);
    isEvade = true;
    co_await eng::WaitForSeconds(0.2);
    isEvade = false;
}
