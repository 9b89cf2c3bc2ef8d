// The stand-alone scripts: the frame animation's order on the game clock, the spin's delay and
// steady turn, the beam's charge, fire and stop moments (its parts shown and hidden), and the keyboard controller's walk, run,
// dodge and action triggers.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "presentation/StandaloneScripts.h"

namespace {

// Each test gets its own engine with an in-memory store, so no saved settings carry over and the
// absolute times passed to until() count from that engine's start. The tests add scripts to
// inactive objects and activate them only once the fields are set, so activation already sees the
// configured values.
class StandaloneScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
    }
    eng::Engine& engine() { return *engine_; }
    // Steps at most 1/240 s and shortens the last step to land on t. The 1e-9 slack keeps rounding
    // error from adding a sliver of a step, and a t already passed steps nothing.
    void until(double t) {
        while (engine().time() < t - 1e-9) engine().step(std::min(1.0 / 240, t - engine().time()));
    }
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(StandaloneScriptsTest, FramesPlayInOrderAndWrapAround) {
    eng::GameObject* o = engine().CreateObject("Anim");
    o->SetActive(false);
    auto* sr = o->AddComponent<eng::SpriteRenderer>();
    auto* a = o->AddComponent<Animation_seq>();
    a->frames = {"Sprite/a", "Sprite/b", "Sprite/c"};
    o->SetActive(true);
    engine().step(0.001);
    EXPECT_EQ(sr->spritePath(), "Sprite/a");
    // Each check sits 2 ms past a multiple of 1/24 s, here about 0.0437 s, so rounding at the
    // exact switch moment cannot decide the result.
    until(1.0 / 24 + 0.002);
    EXPECT_EQ(sr->spritePath(), "Sprite/b");
    until(2.0 / 24 + 0.002);
    EXPECT_EQ(sr->spritePath(), "Sprite/c");
    until(3.0 / 24 + 0.002);
    EXPECT_EQ(sr->spritePath(), "Sprite/a");
    // No frames: nothing shown and nothing read past the list.
    a->frames.clear();
    a->NextFrame();
    EXPECT_EQ(sr->spritePath(), "Sprite/a");
}

TEST_F(StandaloneScriptsTest, SpinWaitsItsDelayThenTurnsTheSameEachFrame) {
    eng::GameObject* o = engine().CreateObject("Spin");
    o->SetActive(false);
    auto* r = o->AddComponent<RotateObject>();
    r->m_delay = 2;
    r->RotateOffset = r->RotateMulti = {0, 0, 3};
    o->SetActive(true);
    until(1.9);
    EXPECT_FLOAT_EQ(o->localRotation().w, 1) << "no turn before the delay";
    until(2.1);
    // Comparing across a single step makes the check independent of how many turns have happened
    // since the delay. The spin is about z alone, so z and w describe the whole rotation.
    const eng::Quat before = o->localRotation();
    engine().step(1.0 / 60);
    const eng::Quat expected = before * eng::Quat::euler({0, 0, 3});
    EXPECT_NEAR(o->localRotation().z, expected.z, 1e-5);
    EXPECT_NEAR(o->localRotation().w, expected.w, 1e-5);
}

TEST_F(StandaloneScriptsTest, BeamChargesFiresAndStopsOnTime) {
    eng::GameObject* o = engine().CreateObject("Beam");
    o->SetActive(false);
    // Creates a named child under the beam object, with an audio source for the three sound parts.
    auto child = [&](const char* name, bool sound) {
        eng::GameObject* c = engine().CreateObject(name, o);
        if (sound) c->AddComponent<eng::AudioSource>();
        return c;
    };
    eng::GameObject* fx = child("Effects", false);
    eng::GameObject* charge = child("ChargeBeam", false);
    child("ChargeSound", true);
    child("FireSound", true);
    child("StopSound", true);
    auto* b = o->AddComponent<OrbitalBeamLaser>();
    // The script is given its parts as names, so these strings must match the children created
    // above.
    b->LaserEffects = "Effects";
    b->LaserChargeBeam = "ChargeBeam";
    b->LaserChargeAudio = "ChargeSound";
    b->LaserAudio = "FireSound";
    b->LaserStopAudio = "StopSound";
    o->SetActive(true);
    // Checked before any step: activation alone must show the charge beam and hide the effects.
    EXPECT_TRUE(charge->activeSelf());
    EXPECT_FALSE(fx->activeSelf());
    // 1.35 and 1.45 bracket the moment of firing; by 2.45 both parts must be hidden.
    until(1.35);
    EXPECT_FALSE(fx->activeSelf());
    until(1.45);
    EXPECT_TRUE(fx->activeSelf());
    until(2.45);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_FALSE(charge->activeSelf());
}

TEST_F(StandaloneScriptsTest, KeyboardWalksThenRunsAndDodges) {
    eng::GameObject* o = engine().CreateObject("Unit");
    o->SetActive(false);
    o->AddComponent<eng::Animator>();
    auto* u = o->AddComponent<UnitControl>();
    o->SetActive(true);
    engine().step(1.0 / 60);
    // A queued key takes effect in the next step and stays held until its key-up is queued, so D
    // is down through the run and the dodge.
    eng::Input::queueKeyDown(eng::KeyCode::D);
    engine().step(1.0 / 60);
    EXPECT_FLOAT_EQ(u->lastSmoothTime, 0.05f) << "walking";
    EXPECT_GT(o->position().x, 0);
    until(2.5);
    EXPECT_FLOAT_EQ(u->lastSmoothTime, 0.03f) << "running after two seconds";
    eng::Input::queueKeyDown(eng::KeyCode::Space);
    engine().step(1.0 / 60);
    // D is still held, yet the dodge's 0.01 replaces the run's 0.03. The dodge must still be on
    // 0.3 s after its step and over 0.2 s later.
    until(engine().time() + 0.3);
    EXPECT_TRUE(u->isEvade);
    EXPECT_FLOAT_EQ(u->lastStep, 0.2f);
    EXPECT_FLOAT_EQ(u->lastSmoothTime, 0.01f);
    until(engine().time() + 0.2);
    EXPECT_FALSE(u->isEvade);
    eng::Input::queueKeyUp(eng::KeyCode::D);
    engine().step(1.0 / 60);
    // Releasing the key clears the walk's start time, so the next press begins at walking pace,
    // 0.05, instead of continuing the run.
    EXPECT_FLOAT_EQ(u->walkStartTime, 0);
    eng::Input::queueKeyDown(eng::KeyCode::A);
    engine().step(1.0 / 60);
    EXPECT_LT(o->localScale().x, 0) << "faces left";
    EXPECT_FLOAT_EQ(u->lastSmoothTime, 0.05f) << "walking again";
}

}  // namespace
