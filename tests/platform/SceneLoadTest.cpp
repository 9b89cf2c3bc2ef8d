// Scene loading and templates: what loads, when scripts wake and start, and what a bad file does.
// Files under tests/data/assets_engine/.
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace enginetest;
using eng::GameObject;
using eng::Log;
using eng::ObjectRef;
using eng::Vec3;

namespace {

// Tests here judge order by the text entries in trace(), which pile up until a test clears them or
// calls freshEngine(). The helpers below match the end of an entry, so an object's name never has
// to be known.
class SceneLoadTest : public EngineFixture {
protected:
    // Lifecycle entries only (no messages, timed calls or frees).
    static std::vector<std::string> lifecycle() {
        std::vector<std::string> out;
        // An entry counts when one of the three words ends it and a name comes before it, so
        // "C.Echo.Awake" is kept while "A.OnEnable" and "A.freed" are dropped. The size test comes
        // first because the unsigned subtraction after it would wrap on a shorter entry.
        for (const auto& e : trace())
            for (const char* what : {".Awake", ".Start", ".Update"})
                if (e.size() > std::string(what).size() && e.rfind(what) == e.size() - std::string(what).size())
                    out.push_back(e);
        return out;
    }
    // Scans to the end and keeps overwriting the result, so the last match wins; -1 when nothing
    // matches.
    static long lastIndexOfSuffix(const std::string& suffix) {
        long last = -1;
        const auto& t = trace();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].size() >= suffix.size() && t[i].compare(t[i].size() - suffix.size(), suffix.size(), suffix) == 0)
                last = static_cast<long>(i);
        return last;
    }
    static long firstIndexOfSuffix(const std::string& suffix) {
        const auto& t = trace();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].size() >= suffix.size() && t[i].compare(t[i].size() - suffix.size(), suffix.size(), suffix) == 0)
                return static_cast<long>(i);
        return -1;
    }
};

TEST_F(SceneLoadTest, EveryAwakeBeforeAnyStartAndAllBeforeTheFirstUpdate) {
    // Both ways of loading must leave the same state, so one body of checks serves them. The fresh
    // engine on each pass also empties the trace, which the whole-list comparison below relies on.
    for (bool requested : {false, true}) {
        SCOPED_TRACE(requested ? "LoadScene inside a frame" : "LoadSceneNow");
        freshEngine();
        if (requested) {
            // LoadScene only records the request. The step then runs a frame with no scene objects
            // and loads at its end, which is why no Update entry shows up in the list below.
            eng::LoadScene("Order");
            EXPECT_TRUE(engine().sceneLoadPending());
            engine().step();
        } else {
            EXPECT_TRUE(engine().LoadSceneNow("Order")) << logDump();
        }
        EXPECT_EQ(engine().sceneName(), "Order");
        EXPECT_FALSE(engine().sceneLoadPending());
        // Objects wake in file order with a parent before its child. B and B1 are missing because
        // B is inactive in the file, and C's second script, Echo, traces an Awake but no Start.
        const std::vector<std::string> loaded = {"A.Awake", "A1.Awake", "C.Awake", "C.Echo.Awake",
                                                 "A.Start", "A1.Start", "C.Start"};
        EXPECT_EQ(lifecycle(), loaded) << dump();
        // OnEnable follows an object's own Awake, and even the last object's OnEnable comes before
        // the first Start, so a Start may rely on the whole scene being awake and enabled.
        EXPECT_LT(indexOf("A.Awake"), indexOf("A.OnEnable"));
        EXPECT_LT(indexOf("C.OnEnable"), indexOf("A.Start"));
        // Fields from the file were set before Awake, and the transform read.
        GameObject* c = engine().Find("C");
        ASSERT_NE(c, nullptr);
        Probe* cp = c->GetComponent<Probe>();
        // These copies were taken during Awake, so they prove when the fields were set; reading
        // the fields now would only prove that they were set at some point.
        EXPECT_EQ(cp->countAtAwake, 3);
        EXPECT_EQ(cp->labelAtAwake, "preset");
        EXPECT_EQ(c->tag(), "Marker");
        EXPECT_TRUE(near(c->localPosition(), {1, 2, 3}));
        EXPECT_TRUE(near(c->localEulerAngles(), {0, 0, 90}, 1e-3f));
        EXPECT_TRUE(near(c->localScale(), {2, 2, 1}));
        ASSERT_NE(c->GetComponent<Echo>(), nullptr);

        trace().clear();
        engine().step();
        // The Starts already ran as part of the load, so the next frame adds Updates alone.
        EXPECT_EQ(lifecycle(), (std::vector<std::string>{"A.Update", "A1.Update", "C.Update"}));

        // The inactive object wakes when shown, inside that call, and starts before its first Update.
        GameObject* b = engine().FindPath("B");
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->GetComponent<Probe>()->awoken());
        trace().clear();
        b->SetActive(true);
        // SetActive wakes the whole subtree before it returns, but the Starts are left to the next
        // frame.
        EXPECT_EQ(lifecycle(), (std::vector<std::string>{"B.Awake", "B1.Awake"}));
        engine().step();
        auto l = lifecycle();
        // The trace still holds the two Awakes from SetActive, and the step adds Starts and then
        // Updates. Taking the first four entries checks wake and start order without fixing the
        // order of the Updates behind them.
        EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4),
                  (std::vector<std::string>{"B.Awake", "B1.Awake", "B.Start", "B1.Start"}));
        EXPECT_EQ(count("B.Update"), 1u);
        // Hiding and showing again: no second Awake or Start.
        b->SetActive(false);
        b->SetActive(true);
        engine().step();
        EXPECT_EQ(count("B.Awake"), 1u);
        EXPECT_EQ(count("B.Start"), 1u);
        // Counted since the trace was last cleared: one OnEnable for the first showing and one for
        // the second, with a single OnDisable between them.
        EXPECT_EQ(count("B.OnEnable"), 2u);
        EXPECT_EQ(count("B.OnDisable"), 1u);
    }
}

TEST_F(SceneLoadTest, LoadSceneTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine().LoadSceneNow("Order"));
    GameObject* a = engine().Find("A");
    GameObject* c = engine().Find("C");
    Probe* ap = a->GetComponent<Probe>();
    Probe* cp = c->GetComponent<Probe>();
    // The plain pointer must not be followed once the scene is gone, so a reference is taken now
    // to ask later whether the object lives.
    ObjectRef aRef = a->ref();
    // One repeating call and two routines are left running so that the load has something to drop.
    // The ten second wait cannot end within the single frame stepped below.
    ap->InvokeRepeating("Tick", 0.01, 0.01);
    cp->StartCoroutine("IE_Wait", 10.0f);
    cp->StartCoroutine("IE_Hold", eng::Value("still here"));
    bool foundLater = false;
    // A updates before C, so C's Update runs after the request was made in the same frame and can
    // tell whether the old scene is still whole.
    ap->on["Update"] = [&] { eng::LoadScene("Second"); };
    cp->on["Update"] = [&] { foundLater = eng::Find("A") == a && engine().sceneLoadPending(); };
    trace().clear();
    engine().step();
    // The rest of that frame ran with the old scene: later Updates, due routines.
    EXPECT_TRUE(foundLater);
    EXPECT_TRUE(has("C.Update"));
    EXPECT_TRUE(has("C.IE_Hold \"still here\""));
    EXPECT_TRUE(has("A.Tick"));
    // Then the old scene went: objects, timed calls, routines (their locals with them).
    EXPECT_EQ(engine().sceneName(), "Second");
    EXPECT_FALSE(aRef.alive());
    EXPECT_EQ(engine().Find("A"), nullptr);
    EXPECT_TRUE(has("A.freed"));
    EXPECT_TRUE(has("B1.freed"));
    // The pair shows a routine dropped in mid-wait: the entry for its destroyed local is there,
    // but the one for reaching its end is not.
    EXPECT_TRUE(has("~C.IE_Wait"));
    EXPECT_FALSE(has("C.IE_Wait end"));
    EXPECT_EQ(engine().pendingCallCount(), 0u);
    EXPECT_EQ(engine().routineCount(), 0u);
    EXPECT_FALSE(has("B.OnDestroy")) << "B never woke, so it gets no OnDestroy";
    // And the new one loaded after the old one was gone.
    EXPECT_LT(lastIndexOfSuffix(".OnDestroy"), indexOf("S2.Awake"));
    // The new scene wakes and starts at the end of this frame, after the Updates have passed, so
    // its first Update belongs to the next frame. That makes exactly three after the three frames
    // run below.
    EXPECT_TRUE(has("S2.Start"));
    EXPECT_FALSE(has("S2.Update"));
    std::vector<GameObject*> roots = engine().roots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name(), "S2");
    // The call was due every 0.01 seconds and already ran in the first frame, so a leftover one
    // would raise this count during the next three frames.
    const size_t ticks = count("A.Tick");
    engine().runFrames(3);
    EXPECT_EQ(count("S2.Update"), 3u);
    EXPECT_EQ(count("A.Tick"), ticks);
}

TEST_F(SceneLoadTest, InstantiateWakesInsideTheCallAndStartsBeforeTheNextUpdate) {
    GameObject* e = eng::Instantiate("Prefab/Enemy");
    ASSERT_NE(e, nullptr) << logDump();
    EXPECT_EQ(e->name(), "Enemy(Clone)");
    EXPECT_EQ(e->tag(), "Enemy");
    EXPECT_TRUE(near(e->position(), {1, 2, 0}));
    // Two children are built, yet the lifecycle list names only Eye, because the second child is
    // switched off in the template.
    ASSERT_EQ(e->childCount(), 2u);
    EXPECT_EQ(e->child(0)->name(), "Eye");
    // Inside the call: the active objects woke, with the file's fields already set.
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"Enemy(Clone).Awake", "Eye.Awake"}));
    Probe* p = e->GetComponent<Probe>();
    EXPECT_EQ(p->countAtAwake, 7);
    EXPECT_EQ(p->labelAtAwake, "grunt");
    EXPECT_EQ(e->child(0)->GetComponent<Probe>()->countAtAwake, 1);
    EXPECT_EQ(eng::Find("Enemy(Clone)"), e);
    trace().clear();
    engine().step();
    // Both Starts come before either Update: the frame finishes starting new scripts before it
    // updates anything.
    EXPECT_EQ(lifecycle(),
              (std::vector<std::string>{"Enemy(Clone).Start", "Eye.Start", "Enemy(Clone).Update", "Eye.Update"}));
    // Two clones share the name; the first made is found.
    GameObject* parent = engine().CreateObject("Spawner");
    // The template's position is taken as local to the parent: (1, 2, 0) under a parent at (10, 0,
    // 0) gives (11, 2, 0) in the world.
    parent->setLocalPosition({10, 0, 0});
    GameObject* second = eng::Instantiate("Prefab/Enemy", parent);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parent(), parent);
    EXPECT_TRUE(near(second->position(), {11, 2, 0}));
    EXPECT_EQ(eng::Find("Enemy(Clone)"), e);
    EXPECT_EQ(engine().FindGameObjectsWithTag("Enemy").size(), 2u);
}

// Built ahead: nothing wakes and nothing finds it until its root is switched on, which then wakes
// and starts the tree in the order Instantiate would have, with the file's fields.
TEST_F(SceneLoadTest, InstantiateInactiveWakesNothingUntilSwitchedOn) {
    GameObject* e = engine().InstantiateInactive("Prefab/Enemy");
    ASSERT_NE(e, nullptr) << logDump();
    EXPECT_EQ(e->name(), "Enemy(Clone)");
    // Only the root's own flag is turned off, so switching that one object on is enough to wake
    // the tree.
    EXPECT_FALSE(e->activeSelf());
    EXPECT_TRUE(e->child(0)->activeSelf()) << "the children keep the file's flags";
    // A whole frame passes to show that the engine does not wake or start the tree by itself.
    engine().step();
    EXPECT_TRUE(lifecycle().empty());
    EXPECT_EQ(eng::Find("Enemy(Clone)"), nullptr);
    EXPECT_TRUE(engine().FindGameObjectsWithTag("Enemy").empty());
    e->SetActive(true);
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"Enemy(Clone).Awake", "Eye.Awake"}));
    // Waking goes object by object, with the parent's Awake and OnEnable both done before the
    // child's Awake.
    EXPECT_LT(indexOf("Enemy(Clone).OnEnable"), indexOf("Eye.Awake"));
    EXPECT_EQ(e->GetComponent<Probe>()->countAtAwake, 7);
    trace().clear();
    engine().step();
    EXPECT_EQ(lifecycle(),
              (std::vector<std::string>{"Enemy(Clone).Start", "Eye.Start", "Enemy(Clone).Update", "Eye.Update"}));
    EXPECT_EQ(engine().InstantiateInactive("Prefab/Missing"), nullptr);
}

// Copies are built from one reading of the file: each gets the file's values however the copies
// made before it were changed or destroyed, and a template with a fault says so for every copy.
TEST_F(SceneLoadTest, EveryCopyOfATemplateGetsTheFileAsItStands) {
    GameObject* first = eng::Instantiate("Prefab/Enemy");
    ASSERT_NE(first, nullptr) << logDump();
    // Fields and a child's name are changed on the first copy before the others are made. If
    // copies were built from a live object or shared its data, these values would turn up in the
    // checks below.
    first->GetComponent<Probe>()->Count = 99;
    first->GetComponent<Probe>()->Label = "changed";
    first->child(0)->setName("Renamed");
    GameObject* second = eng::Instantiate("Prefab/Enemy");
    GameObject* third = eng::Instantiate("Prefab/Enemy");
    ASSERT_NE(third, nullptr);
    for (GameObject* copy : {second, third}) {
        EXPECT_EQ(copy->tag(), "Enemy");
        EXPECT_TRUE(near(copy->position(), {1, 2, 0}));
        EXPECT_EQ(copy->GetComponent<Probe>()->Count, 7);
        EXPECT_EQ(copy->GetComponent<Probe>()->Label, "grunt");
        ASSERT_EQ(copy->childCount(), 2u);
        EXPECT_EQ(copy->child(0)->name(), "Eye");
        EXPECT_EQ(copy->child(0)->GetComponent<Probe>()->Count, 1);
        EXPECT_FALSE(copy->child(1)->activeSelf());
    }
    // Out of creation order: the name and tag lists keep the others, first made first.
    engine().Destroy(second);
    EXPECT_EQ(eng::Find("Enemy(Clone)"), first);
    // With the second copy already destroyed and the first now following it, the third is the one
    // left under the shared name. It also owns the only Eye, since the first copy's child was
    // renamed.
    engine().Destroy(first);
    engine().step();
    EXPECT_EQ(eng::Find("Enemy(Clone)"), third);
    EXPECT_EQ(eng::Find("Eye"), third->child(0));
    EXPECT_EQ(engine().FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{third}));

    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE("copy " + std::to_string(copy));
        // Clearing on each turn means the second copy has to log the fault itself and cannot pass
        // on the first one's line. The bad field does not stop the copy or its good Count.
        Log::clear();
        GameObject* f = eng::Instantiate("Prefab/Flawed");
        ASSERT_NE(f, nullptr) << logDump();
        EXPECT_EQ(f->GetComponent<Probe>()->Count, 3);
        EXPECT_TRUE(Log::contains("has no field Colour")) << logDump();
    }
}

TEST_F(SceneLoadTest, InstantiatedObjectsStartOnlyWhenActive) {
    struct Case {
        const char* where;
        int makeOnFrame;  // frame on which it is made (0 = between frames, before frame 1)
        bool inTimedCall;
        int startFrame;  // frame whose Start phase starts it
    };
    // The start frame depends on whether the Start phase has gone by. Timed calls run before it,
    // so an object made there on frame 2 starts on frame 2; Updates run after it, so one made
    // there waits for frame 3.
    const Case cases[] = {
        {"between frames", 0, false, 1},
        {"in Update", 2, false, 3},
        {"in a timed call", 2, true, 2},  // made before the Updates of its own frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        freshEngine();
        Probe* spawner = probe("Spawner");
        spawner->traceUpdates = false;
        GameObject* made = nullptr;
        auto make = [&] { made = eng::Instantiate("Prefab/Enemy"); };
        if (c.makeOnFrame == 0) make();
        else if (c.inTimedCall) {
            spawner->on["Tick"] = make;
            // One and a half frames cannot be reached by the end of frame 1 (1.0) but is passed on
            // frame 2 (2.0), and the half frame of slack keeps rounding from moving it.
            spawner->Invoke("Tick", eng::Engine::kFixedFrame * 1.5);  // falls due on frame 2
        } else {
            spawner->on["Update"] = [&] {
                // Update runs on each of the four frames, so the frame number is tested to make
                // just one object.
                if (engine().frameCount() == static_cast<uint64_t>(c.makeOnFrame)) make();
            };
        }
        // Four frames go past the latest expected start, frame 3, so a second Start would also be
        // recorded and fail the size check below.
        for (int f = 1; f <= 4; ++f) {
            engine().step();
            if (f < c.startFrame) {
                EXPECT_FALSE(has("Enemy(Clone).Start")) << "frame " << f;
            }
        }
        ASSERT_NE(made, nullptr);
        Probe* p = made->GetComponent<Probe>();
        ASSERT_EQ(p->frames["Start"].size(), 1u);
        EXPECT_EQ(p->frames["Start"][0], static_cast<uint64_t>(c.startFrame));
        ASSERT_FALSE(p->frames["Update"].empty());
        EXPECT_EQ(p->frames["Update"][0], static_cast<uint64_t>(c.startFrame));
        EXPECT_LT(indexOf("Enemy(Clone).Start"), indexOf("Enemy(Clone).Update"));
    }

    // Made and hidden before the next frame: no Start until shown.
    freshEngine();
    // Start waits for the object to be active, not just awake: Awake already ran inside
    // Instantiate, but hiding the object before the next frame holds its Start back.
    GameObject* hidden = eng::Instantiate("Prefab/Enemy");
    hidden->SetActive(false);
    engine().runFrames(2);
    EXPECT_FALSE(has("Enemy(Clone).Start"));
    hidden->SetActive(true);
    engine().step();
    EXPECT_EQ(count("Enemy(Clone).Start"), 1u);
    EXPECT_LT(indexOf("Enemy(Clone).Start"), indexOf("Enemy(Clone).Update"));

    // Made under an inactive parent: not even awake until the parent is shown.
    freshEngine();
    GameObject* box = engine().CreateObject("Box");
    box->SetActive(false);
    // An object's own active flag is not enough; an inactive parent keeps it asleep. Showing the
    // parent then wakes the subtree inside that call.
    GameObject* inBox = eng::Instantiate("Prefab/Enemy", box);
    ASSERT_NE(inBox, nullptr);
    EXPECT_FALSE(has("Enemy(Clone).Awake"));
    EXPECT_EQ(inBox->GetComponent<Probe>()->Count, 7) << "fields are set even while asleep";
    engine().runFrames(2);
    EXPECT_TRUE(lifecycle().empty()) << dump();
    box->SetActive(true);
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"Enemy(Clone).Awake", "Eye.Awake"}));
    EXPECT_EQ(inBox->GetComponent<Probe>()->countAtAwake, 7);
    engine().step();
    EXPECT_EQ(count("Enemy(Clone).Start"), 1u);
    EXPECT_FALSE(has("Hidden.Awake"));
}

TEST_F(SceneLoadTest, BadTemplatesGiveNullAndALogLine) {
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"Prefab/Broken", "XML error"},      {"Prefab/Empty", "<Template>"}, {"Prefab/Missing", "Prefab/Missing"},
        {"../Prefab/Enemy", "Prefab/Enemy"}, {"Scene/Second", "<Template>"},  // a scene is not a template
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Log::clear();
        EXPECT_EQ(eng::Instantiate(c.path), nullptr);
        EXPECT_TRUE(Log::contains(c.logged)) << logDump();
        // A failed template must not leave a half-built object behind in the scene.
        EXPECT_TRUE(engine().roots().empty());
    }
    engine().step();
    // The trace is not cleared between the cases, so this covers all of them: no script woke for
    // any bad template.
    EXPECT_TRUE(trace().empty()) << dump();
}

TEST_F(SceneLoadTest, MalformedSceneLogsAndLoadsWhatItCan) {
    struct Case {
        const char* scene;
        bool ok;
        std::vector<std::string> logged;
        std::vector<std::string> present;  // active objects found afterwards
    };
    // The first three give no scene at all and return false. The last returns true, because faults
    // inside a readable scene are logged and skipped one by one.
    const Case cases[] = {
        {"Broken", false, {"XML error", "Broken.xml"}, {}},
        {"Missing", false, {"Scene/Missing"}, {}},
        {"NotAScene", false, {"no <Scene>"}, {}},
        {"Partial",
         true,
         {"unknown script class \"NoSuchScript\"", "Probe.Count", "\"lots\"", "Probe.Flag", "no field Nonsense",
          "has no type", "<Widget>", "position", "active=\"sometimes\"", "Probe.Speed", "\"fast\"", "<Thing>",
          "Echo.enabled", "\"perhaps\""},
         {"Good", "Mixed", "Inner", "Odd", "Last"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        freshEngine();
        Log::clear();
        // The previous scene goes whether or not the new one loads.
        GameObject* old = engine().CreateObject("OldScene");
        old->AddComponent<Probe>();
        EXPECT_EQ(engine().LoadSceneNow(c.scene), c.ok) << logDump();
        // The scene takes the requested name even when its file cannot be loaded.
        EXPECT_EQ(engine().sceneName(), c.scene);
        EXPECT_TRUE(has("OldScene.freed"));
        for (const auto& fragment : c.logged) EXPECT_TRUE(Log::contains(fragment)) << fragment << "\n" << logDump();
        for (const auto& name : c.present) EXPECT_NE(engine().Find(name), nullptr) << name;
        if (c.present.empty()) {
            EXPECT_TRUE(engine().roots().empty());
        }
        engine().runFrames(2);  // the game goes on
        // The count is exactly two because a fresh engine starts at zero and LoadSceneNow runs no
        // frame of its own.
        EXPECT_EQ(engine().frameCount(), 2u);
    }
    // What loaded from the partial file: the good values, defaults for the bad ones.
    GameObject* mixed = engine().Find("Mixed");
    // These checks read the scene left by the last case in the table, so "Partial" must stay last.
    ASSERT_NE(mixed, nullptr);
    Probe* p = mixed->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // The unknown script class and the entry without a type add no component, leaving the Probe
    // alone.
    EXPECT_EQ(mixed->components().size(), 1u);
    EXPECT_EQ(p->Count, 0);
    EXPECT_EQ(p->Label, "still set");
    EXPECT_FALSE(p->Flag);
    EXPECT_FLOAT_EQ(p->Speed, 2.5f);
    EXPECT_TRUE(near(p->Offset, {1, 2, 3}));
    // A bad position leaves the default of zero, while the scale beside it is still read.
    EXPECT_TRUE(near(mixed->localPosition(), {0, 0, 0}));
    EXPECT_TRUE(near(mixed->localScale(), {2, 2, 2}));
    EXPECT_EQ(p->countAtAwake, 0);
    EXPECT_TRUE(has("Mixed.Start"));
    EXPECT_EQ(engine().Find("Good")->GetComponent<Probe>()->countAtAwake, 4);
    // An unreadable active or enabled value leaves the object or script switched on, as if the
    // attribute were not there.
    EXPECT_TRUE(engine().Find("Odd")->activeSelf());
    EXPECT_TRUE(engine().Find("Odd")->GetComponent<Echo>()->enabled());
    EXPECT_EQ(engine().Find("NotAnObject"), nullptr);
    Probe* last = engine().Find("Last")->GetComponent<Probe>();
    EXPECT_EQ(last->Count, 0);
    EXPECT_FLOAT_EQ(last->Speed, 0.0f);
    // Being disabled holds back a script's Updates but not its Start, as the two trace checks
    // below show.
    EXPECT_FALSE(last->enabled());
    EXPECT_TRUE(has("Last.Start"));
    EXPECT_FALSE(has("Last.Update")) << "a disabled script gets no Update";
    EXPECT_TRUE(has("Good.Update"));
}

TEST_F(SceneLoadTest, LoadSceneNowWhileCodeRunsWaitsForTheEndOfTheFrame) {
    struct Case {
        const char* what;
        const char* hook;  // where A's script asks for the scene
    };
    const Case cases[] = {{"in Update", "Update"},
                          {"in a timed call", "Tick"},
                          {"in a routine", "routine"},
                          {"in a message handler", "Ping"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        // This call comes from outside the engine's frame, so it loads at once; the same call made
        // from a script below is put off.
        ASSERT_TRUE(engine().LoadSceneNow("Order"));
        Probe* a = engine().Find("A")->GetComponent<Probe>();
        Probe* cp = engine().Find("C")->GetComponent<Probe>();
        cp->StartCoroutine("IE_Wait", 0.0f);  // a routine due in the same frame
        bool result = false;
        std::string nameAfter;
        auto ask = [&] {
            result = engine().LoadSceneNow("Second");
            // The name is copied while A exists, because the pointer is dead once the step returns
            // and the old scene has been freed.
            nameAfter = a->gameObject()->name();  // the caller's object is still there
        };
        const std::string hook = c.hook;
        if (hook == "routine") {
            // The callback is a parameter so that the routine keeps its own copy. A capture would
            // live in the lambda object, which is gone at the end of this block, before the step
            // resumes the routine.
            auto r = [](std::function<void()> fn) -> eng::Routine {
                co_await eng::NextFrame();
                fn();
            };
            a->StartCoroutine(r(ask), "asker");
        } else if (hook == "Tick") {
            a->on["Tick"] = ask;
            a->Invoke("Tick", 0);
        } else if (hook == "Ping") {
            a->on["Ping"] = ask;
            // The message is sent from Update, so the request is made one call deeper, inside a
            // handler.
            a->on["Update"] = [&] { eng::SendMessage(a->gameObject(), "Ping"); };
        } else {
            a->on["Update"] = ask;
        }
        engine().step();
        // True here means that the scene was found and will load; the switch itself has not
        // happened when the call returns.
        EXPECT_TRUE(result);
        EXPECT_EQ(nameAfter, "A");
        EXPECT_TRUE(Log::contains("at the end of the frame")) << logDump();
        EXPECT_TRUE(has("C.Update")) << "the frame went on with the old scene";
        EXPECT_TRUE(has("C.IE_Wait end"));
        EXPECT_EQ(engine().sceneName(), "Second");
        EXPECT_NE(engine().Find("S2"), nullptr);
        EXPECT_TRUE(has("A.freed"));
    }
}

TEST_F(SceneLoadTest, SceneAskedForFromAnAwakeLoadsAfterTheCurrentOne) {
    ASSERT_TRUE(engine().LoadSceneNow("Chain"));
    Probe* chainer = engine().Find("Chainer")->GetComponent<Probe>();
    // Chainer asks for the next scene from its own Awake. The engine is in the middle of a load
    // then, so the request is kept and the call still returns true.
    EXPECT_TRUE(chainer->loadNowResult);
    // The scene being loaded finished loading: every object awoke and started.
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"Chainer.Awake", "After.Awake", "Chainer.Start", "After.Start"}));
    EXPECT_EQ(engine().sceneName(), "Chain");
    // LoadSceneNow returns with the chained request still waiting; the end of the next frame
    // carries it out.
    EXPECT_TRUE(engine().sceneLoadPending());
    engine().step();
    EXPECT_EQ(engine().sceneName(), "Second");
    EXPECT_TRUE(has("Chainer.freed"));
    EXPECT_TRUE(has("S2.Start"));
    // Asked for a scene that does not exist, from inside: false, and the empty scene follows.
    Probe* s2 = engine().Find("S2")->GetComponent<Probe>();
    // Starts as true so that the false below can only have come from the call.
    bool result = true;
    s2->on["Update"] = [&] { result = engine().LoadSceneNow("Nowhere"); };
    engine().step();
    EXPECT_FALSE(result);
    EXPECT_EQ(engine().sceneName(), "Nowhere");
    EXPECT_TRUE(engine().roots().empty());
}

TEST_F(SceneLoadTest, DontDestroyOnLoadKeepsAnObject) {
    ASSERT_TRUE(engine().LoadSceneNow("Order"));
    GameObject* keeper = engine().CreateObject("Keeper");
    Probe* kp = keeper->AddComponent<Probe>();
    kp->traceUpdates = false;
    GameObject* inner = engine().CreateObject("KeeperChild", keeper);
    inner->AddComponent<Probe>()->traceUpdates = false;
    // The child is passed on purpose, to show that the mark reaches up to the root and not just
    // down from the object given.
    engine().DontDestroyOnLoad(inner);  // keeps the whole tree from its root
    kp->InvokeRepeating("Tick", 0.5, 0.5);
    kp->StartCoroutine("IE_Wait", 3.0f);
    ObjectRef keeperRef = keeper->ref();
    // One frame runs before the load so that Keeper has had its Start; the counts of one below
    // then show that neither Awake nor Start is repeated.
    engine().step();

    ASSERT_TRUE(engine().LoadSceneNow("Second"));
    EXPECT_TRUE(keeperRef.alive());
    EXPECT_EQ(engine().Find("Keeper"), keeper);
    EXPECT_EQ(engine().FindPath("Keeper/KeeperChild"), inner);
    EXPECT_EQ(engine().Find("A"), nullptr);
    EXPECT_NE(engine().Find("S2"), nullptr);
    EXPECT_EQ(count("Keeper.Awake"), 1u);
    EXPECT_EQ(count("Keeper.Start"), 1u);
    EXPECT_FALSE(has("Keeper.OnDestroy"));
    // Its timed calls and routines go on.
    engine().advance(3.0);
    // Calls fall due at 0.5, 1.0, 1.5, 2.0, 2.5 and 3.0 seconds, which makes six. The extra frame
    // stepped earlier does not bring the clock to 3.5, and the three second wait ends in the same
    // span.
    EXPECT_EQ(kp->calls("Tick"), 6u);
    EXPECT_TRUE(has("Keeper.IE_Wait end"));
    // Through a scene that fails to load, too.
    EXPECT_FALSE(engine().LoadSceneNow("Missing"));
    EXPECT_TRUE(keeperRef.alive());
    // The failed load still cleared out the scene before it, so S2 is gone and the kept tree is
    // all that remains.
    EXPECT_EQ(engine().roots(), std::vector<GameObject*>{keeper});
    // Destroying it is still possible.
    engine().Destroy(keeper);
    // Destroy takes the children along, and the step lets the engine free them.
    engine().step();
    EXPECT_TRUE(has("KeeperChild.freed"));
}

}  // namespace
