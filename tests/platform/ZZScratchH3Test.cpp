/*
 * Destroys or deactivates objects from inside a wait condition, a callback or a coroutine local's
 * destructor, then runs frames to see the engine through it. Tests without an expectation pass by
 * finishing without a crash.
 */
#include "EngineFixture.h"
using namespace enginetest;
namespace {
class ScratchH3 : public EngineFixture {};
TEST_F(ScratchH3, CondDestroysOwnObject) {
    Probe* p = probe("P");
    auto r = [](Probe* self) -> eng::Routine {
        int local = 5;
        // The condition reads local, which lives in the coroutine frame, after destroying the
        // routine's own object, so the frame must outlast this call.
        co_await eng::WaitUntil([&] { eng::Destroy(self->gameObject()); return local == 5; });
        self->note("resumed");
    };
    p->StartCoroutine(r(p), "r");
    engine().runFrames(3);
}
TEST_F(ScratchH3, OnDestroyDoesThings) {
    Probe* p = probe("P");
    Probe* q = probe("Q");
    p->on["OnDestroy"] = [&] {
        eng::Destroy(q->gameObject());
        auto* n = probe("Born");
        n->StartCoroutine("IE_Wait", 0.1f);
        n->Invoke("Tick", 0.05);
        eng::Instantiate("Prefab/Enemy");
        eng::SendMessage(q->gameObject(), "Ping");
    };
    eng::Destroy(p->gameObject());
    engine().runFrames(20);
    EXPECT_TRUE(has("Born.Tick"));
    EXPECT_TRUE(has("Born.IE_Wait end"));
}
TEST_F(ScratchH3, LocalDtorDestroys) {
    Probe* p = probe("P");
    Probe* q = probe("Q");
    // Runs when the coroutine frame is destroyed, even one still suspended at its wait.
    struct Bomb { Probe* q; ~Bomb() { eng::Destroy(q->gameObject()); q->StopAllCoroutines(); } };
    auto r = [](Probe* self, Probe* other) -> eng::Routine { Bomb b{other}; co_await eng::WaitForSeconds(5); };
    q->StartCoroutine("IE_Wait", 1.0f);
    p->StartCoroutine(r(p, q), "r");
    // Q has routines started before and after P's, so StopAllCoroutines hits both while P's is
    // being dropped.
    q->StartCoroutine("IE_Wait", 1.0f);
    p->gameObject()->SetActive(false);
    engine().runFrames(3);
    EXPECT_TRUE(has("Q.freed"));
}
TEST_F(ScratchH3, OnEnableDeactivates) {
    eng::GameObject* parent = engine().CreateObject("Par");
    parent->SetActive(false);
    Probe* a = probe("A", parent);
    Probe* b = probe("B", parent);
    a->on["OnEnable"] = [&] { parent->SetActive(false); };
    b->on["Awake"] = [&] { eng::Destroy(b->gameObject()); };
    parent->SetActive(true);
    engine().runFrames(2);
    // A's handler switched the parent off during the first activation, so this enables it again.
    parent->SetActive(true);
    engine().runFrames(2);
}
TEST_F(ScratchH3, EngineGoneWithRoutines) {
    Probe* p = probe("P");
    struct Finder { ~Finder() { eng::Find("P"); eng::Engine::current().routineCount(); } };
    auto r = [](Probe* self) -> eng::Routine { Finder f; co_await eng::WaitForSeconds(5); };
    p->StartCoroutine(r(p), "r");
    // No frames run, so this is still pending when the fixture is torn down.
    p->InvokeRepeating("Tick", 1, 1);
}
}
