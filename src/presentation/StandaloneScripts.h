#pragma once
// Small scripts that run by themselves on whatever object carries them: a frame-by-frame picture
// animation, an easing spin, one charge-fire-stop cycle of a beam, and a keyboard test controller
// for an animated character. None of them reads or writes the store.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Script.h"

namespace eng {
class Animator;
class AudioSource;
class SpriteRenderer;
}  // namespace eng

// Shows `frames` one after the other, `fps` a second, on the picture of its own object.
class Animation_seq : public eng::Component {
    ENG_SCRIPT(Animation_seq)
public:
    float fps = 24;
    std::vector<std::string> frames;  // picture paths, in playing order
    int frameIndex = 0;
    eng::SpriteRenderer* rendererMy = nullptr;

    void Start() override;
    void NextFrame();

    static void Reflect(eng::ClassBuilder<Animation_seq>& c);
};

// Spins its object after a delay, the spin per frame easing toward RotateOffset.
class RotateObject : public eng::Component {
    ENG_SCRIPT(RotateObject)
public:
    eng::Vec3 RotateOffset;
    eng::Vec3 RotateMulti;
    float m_delay = 0;
    float m_Time = 0;

    void Awake() override;
    void Update() override;

    static void Reflect(eng::ClassBuilder<RotateObject>& c) {
        c.field("RotateOffset", &RotateObject::RotateOffset);
        c.field("RotateMulti", &RotateObject::RotateMulti);
        c.field("m_delay", &RotateObject::m_delay);
    }
};

// One charge-fire-stop cycle of a beam each time its object is enabled. The parts are child paths
// of the object, set in the scene.
class OrbitalBeamLaser : public eng::Component {
    ENG_SCRIPT(OrbitalBeamLaser)
public:
    std::string LaserEffects, LaserChargeAudio, LaserAudio, LaserStopAudio, LaserChargeBeam;
    bool LaserChargeFlag = false;  // set before the charge ends: the cycle does not fire

    void OnEnable() override;
    eng::Routine LaserChargeWait();

    static void Reflect(eng::ClassBuilder<OrbitalBeamLaser>& c) {
        c.field("LaserEffects", &OrbitalBeamLaser::LaserEffects);
        c.field("LaserChargeAudio", &OrbitalBeamLaser::LaserChargeAudio);
        c.field("LaserAudio", &OrbitalBeamLaser::LaserAudio);
        c.field("LaserStopAudio", &OrbitalBeamLaser::LaserStopAudio);
        c.field("LaserChargeBeam", &OrbitalBeamLaser::LaserChargeBeam);
        c.field("LaserChargeFlag", &OrbitalBeamLaser::LaserChargeFlag);
        c.routine("LaserChargeWait", &OrbitalBeamLaser::LaserChargeWait);
    }

private:
    void show(const std::string& part, bool on);
    eng::AudioSource* audio(const std::string& part);
};

// Walks, runs, dodges and plays the actions of an animated character from the keyboard.
class UnitControl : public eng::Component {
    ENG_SCRIPT(UnitControl)
public:
    eng::Animator* animator = nullptr;
    float walkStartTime = 0;
    bool isEvade = false;
    // The step and smoothing of the last move (read by tests).
    float lastStep = 0, lastSmoothTime = 0;

    void Start() override;
    void Update() override;
    eng::Routine Evade();

    static void Reflect(eng::ClassBuilder<UnitControl>& c) {
        c.field("walkStartTime", &UnitControl::walkStartTime);
        c.field("isEvade", &UnitControl::isEvade);
        c.routine("Evade", &UnitControl::Evade);
    }

private:
    void trigger(const char* name);
};
