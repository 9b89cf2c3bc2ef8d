// The stand-alone scripts on the templates that carry them, in the real battle scene: the orbital
// beam raised through the effect pool charges with its flickering charge beam and sound, fires at
// 1.4 s and stops with its sound at 2.4 s (silently in its quiet use); the cyclone's whirl spins
// up; the sample character's keyboard moves reach its motion states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleTestFixture.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Sprite.h"
#include "presentation/StandaloneScripts.h"

namespace battletest {
namespace {

using eng::Value;
using eng::ValueList;

class StandaloneScriptsSceneTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        firstRun();
        choose("A");
        loadBattle();
        at(0.5);
    }
    // Raises an effect through the scene's pool, as a princess's buff does; the instance shown.
    eng::GameObject* raise(const std::string& name) {
        before_.clear();
        for (eng::GameObject* o : named(name)) before_.push_back(o);
        eng::SendMessage(eng::Find("Ani_Manager"), "CallAni", Value(ValueList{Value(name), Value(eng::Vec3{1, 0, 0})}));
        const std::string shown = name.substr(0, name.find("_No_Sound"));
        for (eng::GameObject* o : named(shown))
            if (o->activeInHierarchy()) return o;
        return nullptr;
    }
    std::vector<eng::GameObject*> named(const std::string& name) {
        std::vector<eng::GameObject*> out;
        std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* o) {
            if (o->name() == name) out.push_back(o);
            for (eng::GameObject* c : o->children()) walk(c);
        };
        for (eng::GameObject* r : engine().roots()) walk(r);
        return out;
    }
    // The beam's sounds started since the log was cleared, by clip name.
    std::vector<std::string> beamSounds() {
        std::vector<std::string> out;
        for (const auto& e : eng::AudioLog::plays(engine()))
            if (e.clip.find("Orbital_Laser") != std::string::npos) out.push_back(e.clip.substr(e.clip.rfind('/') + 1));
        return out;
    }
    std::vector<eng::GameObject*> before_;
};

TEST_F(StandaloneScriptsSceneTest, TheOrbitalBeamChargesFiresAndStopsWithItsSoundsInTurn) {
    eng::AudioLog::clear(engine());
    const double t = since();
    eng::GameObject* beam = raise("Ani_Orbital");
    ASSERT_TRUE(beam);
    eng::GameObject* shot = beam->FindChild("Visual");
    eng::GameObject* charge = beam->FindChild("Charge_Beam");
    ASSERT_TRUE(shot && charge);
    EXPECT_TRUE(charge->activeSelf());
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_EQ(beamSounds(), std::vector<std::string>{"Orbital_Laser_Charge_Audio"});

    // The charge beam flickers through its four frames, 24 a second.
    auto* look = charge->GetComponent<eng::SpriteRenderer>();
    std::vector<std::string> frames;
    for (int f = 0; f < 5; ++f) {
        at(t + (f + 0.5) / 24, 1.0 / 240);
        frames.push_back(look->spritePath());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"Sprite/Effect/shape_beam_0", "Sprite/Effect/shape_beam_1",
                                                "Sprite/Effect/shape_beam_2", "Sprite/Effect/shape_beam_3",
                                                "Sprite/Effect/shape_beam_0"}));

    at(t + 1.38, 1.0 / 240);
    EXPECT_FALSE(shot->activeSelf());
    at(t + 1.42, 1.0 / 240);
    EXPECT_TRUE(shot->activeSelf());
    EXPECT_EQ(beamSounds(), (std::vector<std::string>{"Orbital_Laser_Charge_Audio", "Orbital_Laser_Audio"}));
    at(t + 2.38, 1.0 / 240);
    EXPECT_TRUE(shot->activeSelf());
    at(t + 2.42, 1.0 / 240);
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_FALSE(charge->activeSelf());
    EXPECT_EQ(beamSounds(), (std::vector<std::string>{"Orbital_Laser_Charge_Audio", "Orbital_Laser_Audio",
                                                      "Orbital_Laser_Stop_Audio"}));

    // Its quiet use: the same cycle on the same instance, no sound, and nothing to complain of.
    at(t + 4.1);
    eng::AudioLog::clear(engine());
    eng::Log::clear();
    const double u = since();
    ASSERT_EQ(raise("Ani_Orbital_No_Sound"), beam);
    EXPECT_TRUE(charge->activeSelf());
    at(u + 1.5);
    EXPECT_TRUE(shot->activeSelf());
    at(u + 2.5);
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_EQ(beamSounds(), std::vector<std::string>{});
    EXPECT_EQ(logCount("Orbital_Laser"), 0u);
}

// The whirl turns every frame, faster and faster toward 15 degrees a frame.
TEST_F(StandaloneScriptsSceneTest, TheCyclonesWhirlSpinsUp) {
    eng::GameObject* cyclone = raise("Ani_Cyclone");
    ASSERT_TRUE(cyclone);
    eng::GameObject* whirl = cyclone->FindChild("Visual");
    auto turn = [&] {
        const float before = whirl->localRotation().eulerAngles().z;
        engine().step();
        const float d = std::fmod(before - whirl->localRotation().eulerAngles().z + 360.0f, 360.0f);
        return d;
    };
    const float first = turn();
    EXPECT_GT(first, 2.0f);
    EXPECT_LT(first, 4.0f);
    at(since() + 0.6);  // within its 0.8 s
    const float later = turn();
    EXPECT_GT(later, 8.0f);
    EXPECT_LT(later, 15.0f);
}

// The sample character's template: each key reaches the motion state of its trigger; a key it
// does not use (S) changes nothing.
TEST_F(StandaloneScriptsSceneTest, TheSampleCharacterPlaysItsMotionsFromTheKeyboard) {
    eng::GameObject* unit = eng::Instantiate("Prefab/Unit/Unit");
    ASSERT_TRUE(unit);
    auto* animator = unit->GetComponent<eng::Animator>();
    ASSERT_TRUE(animator && unit->GetComponent<UnitControl>());
    engine().step();
    EXPECT_EQ(animator->stateName(), "idle_1");
    eng::Input::queueKeyDown(eng::KeyCode::D);
    engine().step();
    EXPECT_EQ(animator->stateName(), "walk");
    at(since() + 2.2);
    EXPECT_EQ(animator->stateName(), "run");
    eng::Input::queueKeyUp(eng::KeyCode::D);
    engine().step();
    EXPECT_EQ(animator->stateName(), "idle_1");

    struct Case {
        eng::KeyCode key;
        const char* state;
    };
    for (const Case& c :
         {Case{eng::KeyCode::Space, "idle_2"}, Case{eng::KeyCode::H, "skill_1"}, Case{eng::KeyCode::J, "skill_2"},
          Case{eng::KeyCode::K, "hit_1"}, Case{eng::KeyCode::L, "hit_2"}, Case{eng::KeyCode::S, "hit_2"},
          Case{eng::KeyCode::Y, "death"}}) {
        eng::Input::queueKeyDown(c.key);
        engine().step();
        EXPECT_EQ(animator->stateName(), c.state) << c.state;
        eng::Input::queueKeyUp(c.key);
        engine().step();
    }
    at(since() + 2.0);
    EXPECT_EQ(animator->stateName(), "death") << "the fall holds";
}

}  // namespace
}  // namespace battletest
