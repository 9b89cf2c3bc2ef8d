// The effect pool and its catalogue, driven in the real battle scene: a pool of its own next to
// the scene's (so the fighters' own requests do not mix in), requests as the fighters send them,
// and the virtual clock.
#include <gmock/gmock.h>

#include <functional>
#include <set>

#include "battle/BattleTestFixture.h"
#include "platform/Audio.h"
#include "platform/Sprite.h"
#include "presentation/Ani_Manager_Cntr.h"
#include "presentation/EffectCatalogue.h"

namespace battletest {
namespace {

using eng::Value;
using eng::ValueList;
using eng::Vec3;

class EffectPoolTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        firstRun();
        choose("A");
        loadBattle();
        eng::GameObject* o = engine().CreateObject("Test_Ani_Manager");
        pool_ = o->AddComponent<Ani_Manager_Cntr>();
    }
    // Sends a request; the instances it makes are this test's (the scene's pool makes its own).
    void call(ValueList request) {
        const auto before = instances();
        eng::SendMessage(pool_->gameObject(), "CallAni", Value(std::move(request)));
        for (eng::GameObject* o : instances())
            if (!before.count(o)) mine_.push_back(o);
    }
    std::set<eng::GameObject*> instances() {
        std::set<eng::GameObject*> out;
        std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* o) {
            if (o->GetComponent<EffectInstance>()) out.insert(o);
            for (eng::GameObject* c : o->children()) walk(c);
        };
        for (eng::GameObject* r : engine().roots()) walk(r);
        return out;
    }
    void uncall(const std::string& name, eng::GameObject* obj) {
        eng::SendMessage(pool_->gameObject(), "UncallAni", Value(ValueList{Value(name), Value(eng::ObjectRef(obj))}));
    }
    // The instances of an effect that are shown now (by their object name).
    std::vector<eng::GameObject*> shownNamed(const std::string& name) {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* o : allNamed(name))
            if (o->activeInHierarchy()) out.push_back(o);
        return out;
    }
    std::vector<eng::GameObject*> allNamed(const std::string& name) {
        std::vector<eng::GameObject*> out;
        std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* o) {
            if (o->name() == name && std::find(mine_.begin(), mine_.end(), o) != mine_.end()) out.push_back(o);
            for (eng::GameObject* c : o->children()) walk(c);
        };
        for (eng::GameObject* r : engine().roots()) walk(r);
        return out;
    }
    int size(const std::string& pool) { return pool_->PoolSize(pool); }
    void option(const std::string& yn) { prefs().SetString(Keys::OptionDetail_Floor_Effect_YN, yn); }
    // Runs to `s` seconds after `from`, in small frames so a moment lands within one frame.
    void after(double from, double s) { at(from + s, 1.0 / 240); }

    Ani_Manager_Cntr* pool_ = nullptr;
    std::vector<eng::GameObject*> mine_;
    const Vec3 here{1.5f, -1.0f, 0};
};

TEST(EffectCatalogueTest, SixtyFiveNamesInSixtyFourPoolsEachWithATemplate) {
    eng::Resources::setRoot(kGameAssets);
    const EffectCatalogue cat = EffectCatalogue::load("Data/EffectCatalogue");
    ASSERT_EQ(cat.rows().size(), 65u);
    EXPECT_EQ(cat.pools().size(), 64u);
    int freeTimed = 0, attachedTimed = 0, kept = 0, optionFloors = 0, alwaysFloors = 0;
    for (const EffectRow& r : cat.rows()) {
        EXPECT_EQ(r.name.rfind("Ani_", 0), 0u) << r.name;
        if (r.floor >= 0) (r.floorVisualAlways ? alwaysFloors : optionFloors)++;
        else if (r.kept) ++kept;
        else (r.attach ? attachedTimed : freeTimed)++;
        if (r.floor >= 0) {
            EXPECT_TRUE(r.attach) << r.name;
            EXPECT_EQ(r.name, std::string("Ani_") + EffectCatalogue::kFloors[r.floor]);
        }
    }
    EXPECT_EQ(freeTimed, 32);
    EXPECT_EQ(attachedTimed, 22);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(optionFloors, 8);
    EXPECT_EQ(alwaysFloors, 1);

    struct Row {
        const char* name;
        const char* pool;
        double life;
        bool attach;
    };
    for (const Row& want :
         {Row{"Ani_Blood", "StackAni_Blood", 0.6, true}, Row{"Ani_Blood_1", "StackAniBlood1", 0.2, false},
          Row{"Ani_Orbital_No_Sound", "StackAni_Orbital", 4, false},
          Row{"Ani_HurtByFloor", "StackAni_HurtByFloor", 10, true}, Row{"Ani_IceFloor", "StackAni_IceFloor", 12, true},
          Row{"Ani_PoisonSnake", "StackAni_PoisonSnake", 0.55, false}}) {
        const EffectRow* r = cat.find(want.name);
        ASSERT_TRUE(r) << want.name;
        EXPECT_EQ(r->pool, want.pool);
        EXPECT_DOUBLE_EQ(r->lifetime, want.life) << want.name;
        EXPECT_EQ(r->attach, want.attach) << want.name;
    }
    EXPECT_EQ(cat.find("Ani_Orbital_No_Sound")->templatePath(), "Prefab/Animation/Ani_Orbital");
    EXPECT_EQ(cat.find("ani_slash"), nullptr);
}

// Every template can be made, shows a picture of its own colour, and carries the children the
// pool touches.
TEST_F(EffectPoolTest, EveryTemplateMakesAVisibleEffectInAColourOfItsOwn) {
    std::set<std::string> colours;
    for (const EffectRow& r : EffectCatalogue::get().rows()) {
        if (r.name == "Ani_Orbital_No_Sound") continue;
        eng::GameObject* o = eng::Instantiate(r.templatePath());
        ASSERT_TRUE(o) << r.templatePath();
        // The first picture it shows (the orbital beam shows its charge before its shot).
        auto sprites = o->GetComponentsInChildren<eng::SpriteRenderer>();
        std::erase_if(sprites, [](const eng::SpriteRenderer* s) { return !s->visible(); });
        ASSERT_FALSE(sprites.empty()) << r.name << " shows nothing";
        const eng::Color c = sprites[0]->color;
        colours.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        eng::Destroy(o);
    }
    EXPECT_EQ(colours.size(), 64u);
    eng::GameObject* orbital = eng::Instantiate("Prefab/Animation/Ani_Orbital");
    for (const char* child : {"Orbital_Laser_Audio", "Orbital_Laser_Charge_Audio", "Orbital_Laser_Stop_Audio"})
        EXPECT_TRUE(orbital->FindChild(child) && orbital->FindChild(child)->GetComponent<eng::AudioSource>()) << child;
    eng::GameObject* weakness = eng::Instantiate("Prefab/Animation/Ani_Weakness_Analysis");
    EXPECT_TRUE(weakness->FindChild("weakness_analysis")->GetComponent<eng::SpriteRenderer>());
}

// The name and position alone: placed there at half scale without rotation, hidden and back in
// its pool when its lifetime is over, to the frame.
TEST_F(EffectPoolTest, ATimedEffectShowsForItsLifetimeAndReturnsToItsPool) {
    const double t = since();
    call({Value("Ani_Slash"), Value(here)});
    auto shown = shownNamed("Ani_Slash");
    ASSERT_EQ(shown.size(), 1u);
    eng::GameObject* slash = shown[0];
    EXPECT_EQ(slash->position(), here);
    EXPECT_EQ(slash->localScale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(slash->eulerAngles(), Vec3());
    EXPECT_EQ(slash->parent(), nullptr);
    EXPECT_EQ(size("StackAni_Slash"), 0);

    after(t, 0.19);
    EXPECT_TRUE(slash->activeSelf());
    after(t, 0.21);
    EXPECT_FALSE(slash->activeSelf());
    EXPECT_EQ(size("StackAni_Slash"), 1);

    // The next request reuses it, placed afresh.
    call({Value("Ani_Slash"), Value(Vec3{0, 2, 0}), Value(Vec3{3, 3, 0}), Value(Vec3{0, 0, 90})});
    EXPECT_TRUE(slash->activeSelf());
    EXPECT_EQ(size("StackAni_Slash"), 0);
    EXPECT_EQ(slash->localScale(), (Vec3{3, 3, 0}));
    EXPECT_NEAR(slash->eulerAngles().z, 90, 1e-3);
}

// Overlapping requests show one instance each; the one handed back last is taken first.
TEST_F(EffectPoolTest, OverlappingRequestsShowSeveralInstancesAndReuseTheLastReturnedFirst) {
    const double t = since();
    call({Value("Ani_Slash"), Value(here)});
    eng::GameObject* first = shownNamed("Ani_Slash")[0];
    after(t, 0.1);
    call({Value("Ani_Slash"), Value(here)});
    ASSERT_EQ(shownNamed("Ani_Slash").size(), 2u);
    eng::GameObject* second =
        shownNamed("Ani_Slash")[0] == first ? shownNamed("Ani_Slash")[1] : shownNamed("Ani_Slash")[0];
    after(t, 0.35);
    EXPECT_EQ(size("StackAni_Slash"), 2);
    call({Value("Ani_Slash"), Value(here)});
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(first->activeSelf());
}

// Names outside the catalogue, wrong letter case and elements of the wrong kind show nothing,
// change no pool and are logged once per name.
TEST_F(EffectPoolTest, BadRequestsShowNothingAndAreLoggedOncePerName) {
    const auto before = pool_->PoolSizes();
    for (int i = 0; i < 3; ++i) {
        call({Value("Ani_Nothing"), Value(here)});
        call({Value("ani_slash"), Value(here)});
        call({Value("Ani_Slash"), Value(3)});
        call({Value("Ani_Slash"), Value(here), Value("big")});
        call({Value(7), Value(here)});
        call({});
        eng::SendMessage(pool_->gameObject(), "CallAni", Value("Ani_Slash"));
    }
    EXPECT_TRUE(shownNamed("Ani_Slash").empty());
    at(since() + 1);
    EXPECT_EQ(pool_->PoolSizes(), before);
    EXPECT_EQ(logCount("\"Ani_Nothing\": not an effect name"), 1u);
    EXPECT_EQ(logCount("\"ani_slash\": not an effect name"), 1u);
    EXPECT_EQ(logCount("element 1 is not a position"), 1u);
}

// An attaching effect follows element 4; one that stands free ignores it; an attaching request
// without element 4 is shown where it was put.
TEST_F(EffectPoolTest, AttachingEffectsFollowTheirFighterAndFreeOnesStay) {
    eng::GameObject* fighter = engine().CreateObject("Fighter");
    call({Value("Ani_Blood"), Value(here), Value(Vec3{2, -2, 0}), Value(Vec3{0, 0, 90}),
          Value(eng::ObjectRef(fighter))});
    call({Value("Ani_Blood_1"), Value(here), Value(Vec3{1, 1, 0}), Value(Vec3()), Value(eng::ObjectRef(fighter))});
    eng::GameObject* blood = shownNamed("Ani_Blood")[0];
    eng::GameObject* blood1 = shownNamed("Ani_Blood_1")[0];
    EXPECT_EQ(blood->parent(), fighter);
    EXPECT_EQ(blood1->parent(), nullptr);
    fighter->setPosition({5, 0, 0});
    EXPECT_NEAR(blood->position().x, here.x + 5, 1e-4);
    EXPECT_EQ(blood1->position(), here);

    call({Value("Ani_Stun"), Value(here), Value(Vec3{2, 2, 0}), Value(Vec3())});
    ASSERT_EQ(shownNamed("Ani_Stun").size(), 1u);
    EXPECT_EQ(shownNamed("Ani_Stun")[0]->parent(), nullptr);
    EXPECT_EQ(shownNamed("Ani_Stun")[0]->position(), here);

    // Handed back after 0.6 s it stays the fighter's hidden child until taken again.
    at(since() + 0.7);
    EXPECT_FALSE(blood->activeSelf());
    EXPECT_EQ(blood->parent(), fighter);
    call({Value("Ani_Blood"), Value(here)});
    EXPECT_EQ(blood->parent(), nullptr);
}

// Held marks stay until their owner hands them back; a mark handed back every tick while hidden
// is pooled once; a mark destroyed with its fighter is replaced by a new one.
TEST_F(EffectPoolTest, HeldMarksStayUntilHandedBackAndArePooledOnce) {
    eng::GameObject* fighter = engine().CreateObject("Fighter");
    const Value owner{eng::ObjectRef(fighter)};
    call({Value("Ani_Poison"), Value(here), Value(Vec3{1, 1, 0}), Value(Vec3()), owner});
    call({Value("Ani_Poison"), Value(here), Value(Vec3{1, 1, 0}), Value(Vec3()), owner});
    at(since() + 30);
    auto marks = shownNamed("Ani_Poison");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->parent(), fighter);

    uncall("Ani_Poison", marks[0]);
    EXPECT_FALSE(marks[0]->activeSelf());
    EXPECT_TRUE(marks[1]->activeSelf());
    EXPECT_EQ(size("StackAni_Poison"), 1);

    // The fighter's tick hands back every hidden mark it carries, every 0.1 s, for 10 s.
    uncall("Ani_Poison", marks[1]);
    for (int tick = 0; tick < 100; ++tick) {
        for (eng::GameObject* c : fighter->children())
            if (c->name() == "Ani_Poison") uncall("Ani_Poison", c);
        at(since() + 0.1);
    }
    EXPECT_EQ(size("StackAni_Poison"), 2);

    // The fighter shows one mark again by itself: a request takes the other one.
    marks[1]->SetActive(true);
    call({Value("Ani_Poison"), Value(here), Value(Vec3{1, 1, 0}), Value(Vec3()), owner});
    EXPECT_TRUE(marks[0]->activeSelf());
    EXPECT_EQ(size("StackAni_Poison"), 0);

    // Both die with the fighter; the pool makes a new one.
    uncall("Ani_Poison", marks[0]);
    eng::Destroy(fighter);
    engine().step();
    call({Value("Ani_Poison"), Value(here)});
    EXPECT_EQ(size("StackAni_Poison"), 0);
    EXPECT_EQ(shownNamed("Ani_Poison").size(), 1u);
}

// Hand-backs with a name outside the catalogue leave the instance shown; a destroyed instance is
// ignored; the name alone picks the pool.
TEST_F(EffectPoolTest, HandBacksGoToThePoolOfTheirName) {
    call({Value("Ani_Crash"), Value(here)});
    eng::GameObject* crash = shownNamed("Ani_Crash")[0];
    uncall("Ani_Nothing", crash);
    EXPECT_TRUE(crash->activeSelf());
    uncall("Ani_Mine", crash);
    EXPECT_FALSE(crash->activeSelf());
    EXPECT_EQ(size("StackAni_Mine"), 1);
    eng::Destroy(crash);
    uncall("Ani_Mine", crash);
    at(since() + 1);
    EXPECT_EQ(size("StackAni_Crash"), 0);
    EXPECT_EQ(size("StackAni_Mine"), 1);
}

// A floor raised at 0 and again at 6: up from 0 to 16, its mark full again at 6, two visuals
// showing 0..12 and 6..18. With the option off the floor rises and nothing shows, except the
// floor that hurts, whose visual always shows for 10 s.
TEST_F(EffectPoolTest, FloorsStayUpTenSecondsAfterTheirLatestRaise) {
    eng::GameObject* floor = eng::Find("Floor");
    const Value on{eng::ObjectRef(floor)};
    Battle_Manager_Cntr& b = bm();
    option("Y");
    const double t = since();
    call({Value("Ani_IceFloor"), Value(here), Value(Vec3{1, 1, 1}), Value(Vec3{-90, 0, 0}), on});
    EXPECT_EQ(b.IceFloor_YN, "Y");
    EXPECT_FLOAT_EQ(b.IceFloor->fillAmount, 1.0f);
    eng::GameObject* v1 = shownNamed("Ani_IceFloor")[0];
    EXPECT_EQ(v1->parent(), floor);
    after(t, 6);
    EXPECT_LT(b.IceFloor->fillAmount, 1.0f);
    call({Value("Ani_IceFloor"), Value(here), Value(Vec3{1, 1, 1}), Value(Vec3{-90, 0, 0}), on});
    EXPECT_FLOAT_EQ(b.IceFloor->fillAmount, 1.0f);
    EXPECT_EQ(shownNamed("Ani_IceFloor").size(), 2u);
    after(t, 11.99);
    EXPECT_TRUE(v1->activeSelf());
    after(t, 12.01);
    EXPECT_FALSE(v1->activeSelf());
    EXPECT_EQ(shownNamed("Ani_IceFloor").size(), 1u);
    after(t, 15.99);
    EXPECT_EQ(b.IceFloor_YN, "Y");
    after(t, 16.01);
    EXPECT_EQ(b.IceFloor_YN, "N");
    after(t, 18.01);
    EXPECT_TRUE(shownNamed("Ani_IceFloor").empty());
    EXPECT_EQ(size("StackAni_IceFloor"), 2);

    option("N");
    const double u = since();
    call({Value("Ani_SmokeFloor"), Value(here), Value(Vec3{1, 1, 1}), Value(Vec3()), on});
    call({Value("Ani_HurtByFloor"), Value(here), Value(Vec3{1, 1, 1}), Value(Vec3()), on});
    EXPECT_EQ(b.SmokeFloor_YN, "Y");
    EXPECT_FLOAT_EQ(b.SmokeFloor->fillAmount, 1.0f);
    EXPECT_TRUE(shownNamed("Ani_SmokeFloor").empty());
    EXPECT_EQ(shownNamed("Ani_HurtByFloor").size(), 1u);
    after(u, 9.99);
    EXPECT_EQ(shownNamed("Ani_HurtByFloor").size(), 1u);
    EXPECT_EQ(b.HurtByFloor_YN, "Y");
    after(u, 10.01);
    EXPECT_TRUE(shownNamed("Ani_HurtByFloor").empty());
    EXPECT_EQ(b.SmokeFloor_YN, "N");
    EXPECT_EQ(b.HurtByFloor_YN, "N");
    EXPECT_EQ(size("StackAni_SmokeFloor"), 0);
}

// Both orbital names share one instance: silent the first time, sounding at the volume read at
// the second request.
TEST_F(EffectPoolTest, TheOrbitalSetsItsSoundAtEveryTake) {
    call({Value("Ani_Orbital_No_Sound"), Value(here), Value(Vec3{1, 1, 1})});
    auto shown = shownNamed("Ani_Orbital");
    ASSERT_EQ(shown.size(), 1u);
    eng::GameObject* orbital = shown[0];
    const char* audio[3] = {"Orbital_Laser_Audio", "Orbital_Laser_Charge_Audio", "Orbital_Laser_Stop_Audio"};
    for (const char* a : audio) EXPECT_FALSE(orbital->FindChild(a)->activeSelf()) << a;
    at(since() + 4.1);
    EXPECT_EQ(size("StackAni_Orbital"), 1);

    prefs().SetFloat(Keys::EffectVolume, 0.3f);
    call({Value("Ani_Orbital"), Value(here)});
    EXPECT_TRUE(orbital->activeSelf());
    for (const char* a : audio) {
        EXPECT_TRUE(orbital->FindChild(a)->activeSelf()) << a;
        EXPECT_FLOAT_EQ(orbital->FindChild(a)->GetComponent<eng::AudioSource>()->volume, 0.3f) << a;
    }
}

TEST_F(EffectPoolTest, TheWeaknessMarkLightsItsChild) {
    eng::GameObject* enemy = engine().CreateObject("Target");
    call({Value("Ani_Weakness_Analysis"), Value(here), Value(Vec3{2, 2, 0}), Value(Vec3()),
          Value(eng::ObjectRef(enemy))});
    eng::GameObject* mark = enemy->FindChild("Ani_Weakness_Analysis");
    ASSERT_TRUE(mark);
    const eng::Color c = mark->FindChild("weakness_analysis")->GetComponent<eng::SpriteRenderer>()->color;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.a, 255);
}

// At time scale 0 an effect shows at once and its lifetime waits for the game to go on.
TEST_F(EffectPoolTest, LifetimesRunOnGameTime) {
    engine().setTimeScale(0);
    call({Value("Ani_Crash"), Value(here)});
    eng::GameObject* crash = shownNamed("Ani_Crash")[0];
    engine().runFrames(120);
    EXPECT_TRUE(crash->activeSelf());
    engine().setTimeScale(1);
    at(since() + 0.31);
    EXPECT_FALSE(crash->activeSelf());
}

}  // namespace
}  // namespace battletest
