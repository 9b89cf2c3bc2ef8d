// Animation controllers and the Animator: states, triggers, events in game time, speed,
// controller replacement, frames on sprites and materials, and bad controller files.
#include "support/AssetEngineTest.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Widgets.h"

namespace animtest {

using eng::Animator;
using eng::Engine;
using eng::GameObject;
using eng::Value;

struct Hit {
    std::string method;
    Value arg;
    double time;        // game time when it fired
    std::string state;  // the animator's state when it fired
};

// Receives the events of the test controllers and writes them down.
class AniProbe : public eng::Component {
    ENG_SCRIPT(AniProbe)
public:
    std::vector<Hit> hits;
    std::map<std::string, std::function<void()>> on;

    void note(const std::string& m, Value v = Value()) {
        auto* a = gameObject()->GetComponent<Animator>();
        hits.push_back({m, std::move(v), eng::Engine::current().time(), a ? a->stateName() : ""});
        if (auto it = on.find(m); it != on.end()) {
            auto fn = it->second;
            fn();
        }
    }
    void AniEvent(Value v) { note("AniEvent", v); }
    void AniText(std::string s) { note("AniText", s); }
    void AniAmount(float f) { note("AniAmount", f); }
    void Breath() { note("Breath"); }
    void Died() { note("Died"); }
    void Step() { note("Step"); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.method);
        return out;
    }
    static void Reflect(eng::ClassBuilder<AniProbe>& c) {
        c.method("AniEvent", &AniProbe::AniEvent);
        c.method("AniText", &AniProbe::AniText);
        c.method("AniAmount", &AniProbe::AniAmount);
        c.method("Breath", &AniProbe::Breath);
        c.method("Died", &AniProbe::Died);
        c.method("Step", &AniProbe::Step);
    }
};

// A second receiver whose AniEvent takes only the float of the event.
class AniFloatProbe : public eng::Component {
    ENG_SCRIPT(AniFloatProbe)
public:
    std::vector<float> got;
    void AniEvent(float f) { got.push_back(f); }
    static void Reflect(eng::ClassBuilder<AniFloatProbe>& c) { c.method("AniEvent", &AniFloatProbe::AniEvent); }
};

// Throws from an event.
class AniThrower : public eng::Component {
    ENG_SCRIPT(AniThrower)
public:
    void AniText(std::string) { throw std::runtime_error("swing went wrong"); }
    static void Reflect(eng::ClassBuilder<AniThrower>& c) { c.method("AniText", &AniThrower::AniText); }
};

ENG_REGISTER_SCRIPT(AniProbe)
ENG_REGISTER_SCRIPT(AniFloatProbe)
ENG_REGISTER_SCRIPT(AniThrower)

const std::filesystem::path kAssets = std::filesystem::path(PRINCESS_TEST_DATA) / "assets_anim";
constexpr const char* kPrincess = "Animator/Ani_Princess_A";
constexpr const char* kRunner = "Sprite/Princess/Motion/Princess_A/Skin_0/Princess_A";
constexpr double kFrame = Engine::kFixedFrame;

bool spriteExists(const std::string& path) { return eng::Sprite::load(path)->exists; }

class AnimatorTest : public testsupport::AssetEngineTest {
protected:
    AnimatorTest() : AssetEngineTest(kAssets) {}

    // An object with a probe and an animator playing `controller`.
    std::pair<Animator*, AniProbe*> princess(const std::string& controller = kPrincess) {
        GameObject* o = engine().CreateObject("Princess");
        auto* p = o->AddComponent<AniProbe>();
        auto* a = o->AddComponent<Animator>();
        a->setController(controller);
        return {a, p};
    }
    // Runs frames until game time has moved by `seconds` from now.
    void runFor(double seconds) { engine().advance(seconds); }

    static std::string logDump() {
        std::string s;
        for (const auto& l : eng::Log::lines()) s += l + "\n";
        return s;
    }
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndNamesItWithTheLayer) {
    auto [a, p] = princess();
    ASSERT_TRUE(a->hasController());
    EXPECT_EQ(a->currentStateName(), "Base Layer.Standing");
    EXPECT_EQ(a->stateName(), "Standing");
    EXPECT_TRUE(a->isInState("Base Layer.Standing"));
    EXPECT_TRUE(a->isInState("Standing"));
    EXPECT_FALSE(a->isInState("Base Layer.Attack"));
    EXPECT_FALSE(a->isInState("Base Layer."));
    EXPECT_FALSE(a->isInState("Other Layer.Standing"));

    // A looping idle: its event fires once per loop, at its time.
    runFor(2.6);
    ASSERT_EQ(p->names(), (std::vector<std::string>{"Breath", "Breath", "Breath"}));
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(p->hits[i].time, 0.5 + static_cast<double>(i), kFrame + 1e-6);
    EXPECT_TRUE(a->isInState("Base Layer.Standing"));
    EXPECT_NEAR(a->normalizedTime(), 2.6, 0.05);
}

// Events fire in game time: the time scale stretches them; at scale 0 nothing moves.
TEST_F(AnimatorTest, EventsFireAtTheirGameTimesUnderEachTimeScale) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        freshEngine();
        auto [a, p] = princess();
        engine().setTimeScale(scale);
        engine().runFrames(3);
        const double t0 = engine().time();
        a->SetTrigger("Attack");
        const double frameGame = kFrame * scale;
        int frames = 0;
        while (frames < 240 && !a->isInState("Standing")) {
            engine().step();
            ++frames;
        }
        if (scale == 0.0f) {
            EXPECT_TRUE(a->isInState("Base Layer.Attack"));
            EXPECT_EQ(a->stateTime(), 0.0f);
            EXPECT_TRUE(p->hits.empty());
            continue;
        }
        ASSERT_EQ(p->names(), (std::vector<std::string>{"AniEvent", "AniText", "AniAmount"}));
        const double at[] = {0.3, 0.5, 0.6};
        for (size_t i = 0; i < 3; ++i) {
            // Never early, at most one frame late.
            EXPECT_GE(p->hits[i].time - t0, at[i] - 1e-4) << p->hits[i].method;
            EXPECT_LE(p->hits[i].time - t0, at[i] + frameGame + 1e-4) << p->hits[i].method;
            EXPECT_EQ(p->hits[i].state, "Attack");
        }
        // Back to idle at the end of the 0.8 s clip: 48 frames at scale 1, 96 at 0.5.
        EXPECT_NEAR(frames * frameGame, 0.8, frameGame + 1e-6);
        EXPECT_EQ(a->currentStateName(), "Base Layer.Standing");
    }
}

TEST_F(AnimatorTest, ALongStepFiresEveryPassedEventInOrderAndCarriesOn) {
    auto [a, p] = princess();
    auto* f = a->gameObject()->AddComponent<AniFloatProbe>();
    a->SetTrigger("Attack");
    // One step across all three events and the clip end; 0.2 s more runs in Standing.
    a->advance(1.0);
    ASSERT_EQ(p->names(), (std::vector<std::string>{"AniEvent", "AniText", "AniAmount"}));
    EXPECT_EQ(a->stateName(), "Standing");
    EXPECT_NEAR(a->stateTime(), 0.2f, 1e-4);

    // What each receiver was handed: both values as a list, a string, a float.
    EXPECT_EQ(p->hits[0].arg, Value(eng::ValueList{Value("Hit"), Value(1.5f)}));
    EXPECT_EQ(p->hits[1].arg, Value("Swing"));
    EXPECT_EQ(p->hits[2].arg, Value(2.5f));
    EXPECT_EQ(f->got, (std::vector<float>{1.5f}));

    // The engine's longest frame (1/3 s) passes two events at once: both fire, in order.
    p->hits.clear();
    a->SetTrigger("Attack");
    engine().step(0.25);  // 0.25: nothing yet
    EXPECT_TRUE(p->hits.empty());
    engine().step(1.0);  // clamped to 1/3 s: 0.583 passes 0.3 and 0.5
    EXPECT_EQ(p->names(), (std::vector<std::string>{"AniEvent", "AniText"}));
}

TEST_F(AnimatorTest, ATriggerAppliesAtOnceAndTheOldStateNeverReadsAgain) {
    auto [a, p] = princess();
    engine().runFrames(10);
    a->SetTrigger("Attack");
    EXPECT_EQ(a->currentStateName(), "Base Layer.Attack");
    EXPECT_FALSE(a->isTriggerSet("Attack"));  // used up
    EXPECT_EQ(a->stateTime(), 0.0f);
    int framesInAttack = 0;
    while (a->isInState("Attack")) {
        engine().step();
        ++framesInAttack;
        ASSERT_LT(framesInAttack, 100);
    }
    EXPECT_NEAR(framesInAttack, 48, 1);
    EXPECT_TRUE(a->isInState("Base Layer.Standing"));

    // Setting it again mid-attack starts the attack over.
    a->SetTrigger("Attack");
    engine().runFrames(12);
    a->SetTrigger("Attack");
    EXPECT_EQ(a->stateTime(), 0.0f);
    EXPECT_EQ(a->currentStateName(), "Base Layer.Attack");
}

// "Skill" leaves only Standing: set during an attack it waits, and fires when Standing returns
// unless it was reset.
TEST_F(AnimatorTest, APendingTriggerFiresOnReturnUnlessReset) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        freshEngine();
        auto [a, p] = princess();
        a->SetTrigger("Attack");
        a->SetTrigger("Skill");
        EXPECT_EQ(a->stateName(), "Attack");
        EXPECT_TRUE(a->isTriggerSet("Skill"));
        if (reset) a->ResetTrigger("Skill");
        EXPECT_EQ(a->isTriggerSet("Skill"), !reset);
        runFor(0.85);
        EXPECT_EQ(a->stateName(), reset ? "Standing" : "Skill");
        EXPECT_FALSE(a->isTriggerSet("Skill"));
        if (!reset) {
            runFor(0.5);
            EXPECT_EQ(a->stateName(), "Standing");
        }
    }
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroFreezes) {
    struct Case {
        float speed;
        bool componentEnabled;
        double firstEventAfter;  // game seconds; < 0: never within the run
    };
    const Case cases[] = {{1, true, 0.3}, {2, true, 0.15}, {0.5f, true, 0.6}, {0, true, -1}, {1, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " enabled " << c.componentEnabled);
        freshEngine();
        auto [a, p] = princess();
        a->speed = c.speed;
        a->setEnabled(c.componentEnabled);
        a->SetTrigger("Attack");
        const double t0 = engine().time();
        runFor(1.0);
        if (c.firstEventAfter < 0) {
            EXPECT_TRUE(p->hits.empty());
            EXPECT_EQ(a->stateName(), "Attack");  // frozen: the clip never ends
            EXPECT_EQ(a->stateTime(), 0.0f);
        } else {
            ASSERT_FALSE(p->hits.empty());
            EXPECT_NEAR(p->hits[0].time - t0, c.firstEventAfter, kFrame + 1e-4);
        }
    }
}

TEST_F(AnimatorTest, ControllersAreReplacedByPathAndAMissingOneIsHarmless) {
    auto [a, p] = princess();
    a->SetTrigger("Attack");
    a->SetTrigger("Skill");  // pending; a new controller clears it

    EXPECT_TRUE(a->setController(kRunner));
    EXPECT_EQ(a->currentStateName(), "Base Layer.Run");
    EXPECT_EQ(a->controllerPath(), kRunner);
    EXPECT_FALSE(a->isTriggerSet("Skill"));
    runFor(0.15);
    EXPECT_EQ(p->names(), (std::vector<std::string>{"Step"}));

    eng::Log::clear();
    EXPECT_FALSE(a->setController("Animator/Nope"));
    EXPECT_FALSE(a->hasController());
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_FALSE(a->isInState("Base Layer.Standing"));
    a->SetTrigger("Attack");  // nothing to start, nothing breaks
    EXPECT_FALSE(a->isTriggerSet("Attack"));
    EXPECT_FALSE(a->Play("Attack"));
    runFor(0.5);
    EXPECT_TRUE(eng::Log::contains("Animator/Nope")) << logDump();
    const size_t lines = eng::Log::lines().size();
    a->setController("Animator/Nope");  // logged once only
    EXPECT_EQ(eng::Log::lines().size(), lines) << logDump();
    EXPECT_EQ(engine().errorCount(), 0u);
    EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();

    // And back to a real one.
    EXPECT_TRUE(a->setController(kPrincess));
    EXPECT_EQ(a->currentStateName(), "Base Layer.Standing");
}

TEST_F(AnimatorTest, EventsMayChangeTheStateHideTheObjectOrThrow) {
    {
        // A trigger set by an event takes over: the attack's later events never fire.
        auto [a, p] = princess();
        p->on["AniEvent"] = [a = a] { a->SetTrigger("Die"); };
        a->SetTrigger("Attack");
        a->advance(1.0);
        EXPECT_EQ(p->names(), (std::vector<std::string>{"AniEvent"}));
        EXPECT_EQ(a->stateName(), "Die");
        // Die holds on its last frame and fires its end event once.
        runFor(2.0);
        EXPECT_EQ(p->names(), (std::vector<std::string>{"AniEvent", "Died"}));
        EXPECT_EQ(a->stateName(), "Die");
        EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);
    }
    {
        // An event that hides its own object stops the rest of that step.
        auto [a, p] = princess();
        p->on["AniEvent"] = [o = a->gameObject()] { o->SetActive(false); };
        a->SetTrigger("Attack");
        a->advance(1.0);
        EXPECT_EQ(p->names(), (std::vector<std::string>{"AniEvent"}));
    }
    {
        // A receiver that throws is logged; the animator and the other receivers go on.
        auto [a, p] = princess();
        a->gameObject()->AddComponent<AniThrower>();
        const size_t before = engine().errorCount();
        a->SetTrigger("Attack");
        runFor(1.0);
        EXPECT_EQ(p->names(), (std::vector<std::string>{"AniEvent", "AniText", "AniAmount"}));
        EXPECT_EQ(engine().errorCount(), before + 1);
        EXPECT_TRUE(eng::Log::contains("AniThrower.AniText")) << logDump();
        EXPECT_EQ(a->stateName(), "Standing");
    }
}

TEST_F(AnimatorTest, AnInactiveObjectStandsStillAndStartsOverWhenShown) {
    auto [a, p] = princess();
    a->SetTrigger("Attack");
    engine().runFrames(6);
    a->gameObject()->SetActive(false);
    runFor(2.0);
    EXPECT_TRUE(p->hits.empty());
    EXPECT_EQ(a->stateName(), "Attack");
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->stateName(), "Standing");
    EXPECT_EQ(a->stateTime(), 0.0f);
}

TEST_F(AnimatorTest, ScenesPlaceAnimatorsAndFramesFollowTheState) {
    ASSERT_TRUE(engine().LoadSceneNow("AnimScene"));
    GameObject* runner = engine().FindPath("Runner");
    auto* anim = runner->GetComponent<Animator>();
    auto* sr = runner->GetComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(anim && sr);
    EXPECT_EQ(anim->currentStateName(), "Base Layer.Run");

    // Three frames over 0.3 s: sampled at frame boundaries, the shown frame follows the time.
    std::vector<std::string> shown;
    for (int i = 0; i < 20; ++i) {
        engine().step();
        if (shown.empty() || shown.back() != sr->spritePath()) shown.push_back(sr->spritePath());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Sprite/Frames/Run_0", "Sprite/Frames/Run_1", "Sprite/Frames/Run_2",
                                               "Sprite/Frames/Run_0"}));
    EXPECT_EQ(anim->currentFrame(), sr->spritePath());
    // A frame whose file is missing is still a sprite, drawn as a placeholder.
    EXPECT_TRUE(spriteExists("Sprite/Frames/Run_0"));
    EXPECT_FALSE(spriteExists("Sprite/Frames/Run_1"));

    // The animator with a missing controller plays nothing and is harmless.
    auto* ghost = engine().FindPath("Ghost")->GetComponent<Animator>();
    EXPECT_FALSE(ghost->hasController());
    EXPECT_EQ(ghost->controllerPath(), "Animator/Not_There");
    EXPECT_EQ(engine().FindPath("Princess")->GetComponent<Animator>()->currentStateName(), "Base Layer.Standing");
    EXPECT_EQ(engine().errorCount(), 0u);
}

TEST_F(AnimatorTest, FramesSwapTheMaterialTextureWhenThereIsNoSpriteRenderer) {
    GameObject* o = engine().CreateObject("Quad");
    auto* mr = o->AddComponent<eng::MeshRenderer>();
    mr->setSharedMaterial("Runner_Mat");
    auto other = eng::Material::shared("Runner_Mat");
    auto* a = o->AddComponent<Animator>();
    a->setController(kRunner);
    engine().step();
    EXPECT_EQ(other->mainTexturePath(), "Sprite/Frames/Run_0");
    runFor(0.12);
    EXPECT_EQ(other->mainTexturePath(), "Sprite/Frames/Run_1");
}

TEST_F(AnimatorTest, BadControllerFilesLoseOnlyTheirBadRecords) {
    // Malformed XML: nothing plays, logged.
    auto [a, p] = princess("Animator/Broken");
    EXPECT_FALSE(a->hasController());
    EXPECT_TRUE(eng::Log::contains("Broken")) << logDump();

    eng::Log::clear();
    auto c = eng::AnimatorController::load("Animator/PartlyBad");
    ASSERT_TRUE(c);
    // Kept: Idle (first of the two), Jump (length unreadable: 1); unknown default -> first state.
    ASSERT_EQ(c->states.size(), 2u);
    EXPECT_EQ(c->defaultState, "Idle");
    const auto* jump = c->findState("Jump");
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->length, 1.0f);
    EXPECT_EQ(jump->next, "");  // an unknown next returns to the default state
    ASSERT_EQ(jump->events.size(), 2u);
    EXPECT_EQ(jump->events[0].method, "Up");
    EXPECT_EQ(jump->events[1].method, "Late");
    EXPECT_EQ(jump->events[1].time, 1.0f);  // after the end: fires at the end
    ASSERT_EQ(c->transitions.size(), 1u);
    for (const char* what : {"appears twice", "without a name", "abc", "Gone", "Early", "NoTime", "Sky", "Nowhere"})
        EXPECT_TRUE(eng::Log::contains(what)) << what << "\n" << logDump();

    // The same path is parsed once per engine.
    EXPECT_EQ(eng::AnimatorController::load("Animator/PartlyBad"), c);
}

// A rig whose scripts sit on its root draws its body on a child: the frames go where the state
// says; on a picture of a screen they go to its image. A pose drawn meanwhile gives way to the
// frame when asked.
TEST_F(AnimatorTest, FramesGoOnTheNamedChildOrOnAnImage) {
    auto c = eng::AnimatorController::fromText(
        R"(<AnimatorController default="Stand">
             <State name="Stand" length="1" loop="true" framesOn="Body"><Frame sprite="Sprite/Look/Red"/></State>
             <State name="Hit" length="0.5" framesOn="Body"><Frame sprite="Sprite/Look/Red_Hit"/></State>
             <Trigger name="Hit" to="Hit"/>
           </AnimatorController>)",
        "test");
    ASSERT_TRUE(c);
    GameObject* rig = engine().CreateObject("Rig");
    GameObject* body = engine().CreateObject("Body");
    body->SetParent(rig);
    auto* sr = body->AddComponent<eng::SpriteRenderer>();
    auto* a = rig->AddComponent<Animator>();
    a->setController(c);
    engine().step();
    EXPECT_EQ(sr->spritePath(), "Sprite/Look/Red");
    a->SetTrigger("Hit");
    EXPECT_EQ(sr->spritePath(), "Sprite/Look/Red_Hit");
    runFor(0.6);
    EXPECT_EQ(sr->spritePath(), "Sprite/Look/Red");
    sr->setSprite("Sprite/Look/Pose");
    runFor(0.2);
    EXPECT_EQ(sr->spritePath(), "Sprite/Look/Pose") << "a frame already shown is not drawn again by itself";
    a->redrawFrame();
    EXPECT_EQ(sr->spritePath(), "Sprite/Look/Red");

    // Without the child: nothing drawn, one warning.
    GameObject* lone = engine().CreateObject("Lone");
    auto* own = lone->AddComponent<eng::SpriteRenderer>();
    lone->AddComponent<Animator>()->setController(c);
    engine().step();
    engine().step();
    EXPECT_EQ(own->spritePath(), "");
    EXPECT_TRUE(eng::Log::contains("does not have")) << logDump();

    auto ui = eng::AnimatorController::fromText(
        R"(<AnimatorController><State name="Show" loop="true"><Frame sprite="Sprite/Look/Preview"/></State></AnimatorController>)",
        "test");
    GameObject* picture = engine().CreateObject("Picture");
    auto* img = picture->AddComponent<eng::Image>();
    picture->AddComponent<Animator>()->setController(ui);
    engine().step();
    EXPECT_EQ(img->sprite, "Sprite/Look/Preview");
}

// Controllers built from text: a ring of zero-length states cannot hang a frame, and a
// zero-length looping pose fires its events once.
TEST_F(AnimatorTest, DegenerateControllersNeverHang) {
    auto c = eng::AnimatorController::fromText(
        R"(<AnimatorController default="A">
             <State name="A" length="0" next="B"><Event time="0" method="Breath"/></State>
             <State name="B" length="0" next="A"/>
             <State name="Pose" length="0" loop="true"><Event time="0" method="Step"/></State>
             <Trigger name="Pose" to="Pose"/>
           </AnimatorController>)",
        "test");
    ASSERT_TRUE(c);
    auto [a, p] = princess();
    a->setController(c);
    a->advance(10.0);
    EXPECT_GE(p->hits.size(), 1u);
    EXPECT_LE(p->hits.size(), 64u);
    p->hits.clear();
    a->SetTrigger("Pose");  // "from" defaults to Any
    runFor(1.0);
    EXPECT_EQ(p->names(), (std::vector<std::string>{"Step"}));
    EXPECT_EQ(a->stateName(), "Pose");
}

}  // namespace animtest
