// Named messages: SendMessage runs a handler by name on every script of an object, now.
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace enginetest;
using eng::GameObject;
using eng::Log;
using eng::Value;
using eng::ValueList;
using eng::ValueTable;

namespace {

// Builds small scenes, sends messages by name, and checks the return value, the trace the scripts
// write and the log. The usual path is to add Probe and Echo scripts, clear the trace, call
// eng::SendMessage and compare what was recorded. The tests cover who receives a message, targets
// that cannot be reached, sends made from inside handlers, ownership of the argument, handlers
// that throw and strict reading of integers. The return value tells whether some script had the
// handler, not whether the handler succeeded.
class EngineMessageTest : public EngineFixture {};

TEST_F(EngineMessageTest, ReachesEveryScriptOfTheObjectBeforeReturning) {
    GameObject* o = engine().CreateObject("Target");
    o->AddComponent<Probe>();
    o->AddComponent<Echo>();
    // The exact comparison below needs a trace that holds nothing from the setup.
    trace().clear();
    EXPECT_TRUE(eng::SendMessage(o, "Ping"));
    // Scripts are called in the order they were added, so Probe's entry comes before Echo's.
    EXPECT_EQ(trace(), (std::vector<std::string>{"Target.Ping", "Target.Echo.Ping"}));
    // A name only one script has is still handled.
    EXPECT_TRUE(eng::SendMessage(o, "EchoOnly"));
    EXPECT_TRUE(has("Target.Echo.EchoOnly"));
    // A handler without a parameter ignores an argument.
    EXPECT_TRUE(eng::SendMessage(o, "Ping", Value(ValueList{1})));
    // One run from the plain send and one from the send with a list. The error count shows that
    // the surplus argument is not treated as a failure.
    EXPECT_EQ(count("Target.Ping"), 2u);
    EXPECT_EQ(eng::Log::errorCount(), 0u);
    // Each script gets the argument.
    EXPECT_TRUE(eng::SendMessage(o, "Take", Value(7)));
    EXPECT_TRUE(has("Target.Take 7"));
    EXPECT_TRUE(has("Target.Echo.Take 7"));
    // Messages reach a disabled script too (only Update stops).
    o->GetComponent<Echo>()->setEnabled(false);
    EXPECT_TRUE(eng::SendMessage(o, "Ping"));
    // Echo's third Ping: the plain send, the one with a list, and this one after it was disabled.
    EXPECT_EQ(count("Target.Echo.Ping"), 3u);
}

TEST_F(EngineMessageTest, NothingReachesAnInactiveOrGoneTarget) {
    struct Case {
        const char* what;
        // Builds the scene in the engine passed in, because the loop replaces the engine for each
        // row.
        std::function<GameObject*(eng::Engine&)> make;
    };
    const Case cases[] = {
        {"inactive itself",
         [](eng::Engine& e) {
             GameObject* o = e.CreateObject("Target");
             o->AddComponent<Probe>();
             o->SetActive(false);
             return o;
         }},
        {"inactive parent",
         [](eng::Engine& e) {
             GameObject* parent = e.CreateObject("Parent");
             GameObject* o = e.CreateObject("Target", parent);
             o->AddComponent<Probe>();
             // Target's own flag stays on here; the send has to take the parent's state into
             // account.
             parent->SetActive(false);
             return o;
         }},
        {"destroyed this frame",
         [](eng::Engine& e) {
             GameObject* o = e.CreateObject("Target");
             o->AddComponent<Probe>();
             // No frame is stepped afterwards, so the object is marked as destroyed but not yet
             // freed and the pointer can still be passed on.
             e.Destroy(o);
             return o;
         }},
        {"null", [](eng::Engine&) { return static_cast<GameObject*>(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        GameObject* o = c.make(engine());
        trace().clear();
        // Without this, a line logged for an earlier row could satisfy the log check below.
        Log::clear();
        EXPECT_FALSE(eng::SendMessage(o, "Ping"));
        EXPECT_FALSE(eng::SendMessage(o, "Take", Value("x")));
        EXPECT_TRUE(trace().empty()) << dump();
        // The message name is logged in quotes even for the null target, which has no object name
        // to report.
        EXPECT_TRUE(Log::contains("\"Ping\"")) << logDump();
    }
}

TEST_F(EngineMessageTest, UnhandledMessageIsLogged) {
    GameObject* parent = engine().CreateObject("Menu");
    GameObject* o = engine().CreateObject("Button", parent);
    o->AddComponent<Probe>();
    // The object is active and has a script, so false here means that no script knows the name.
    EXPECT_FALSE(eng::SendMessage(o, "NoSuchHandler"));
    EXPECT_TRUE(Log::contains("NoSuchHandler")) << logDump();
    // The log gives the path from the root, which tells objects with the same name apart.
    EXPECT_TRUE(Log::contains("Menu/Button")) << logDump();
    // An object without scripts is the same.
    Log::clear();
    EXPECT_FALSE(eng::SendMessage(engine().CreateObject("Bare"), "Ping"));
    EXPECT_TRUE(Log::contains("\"Ping\""));
}

TEST_F(EngineMessageTest, ReentrantSendsUnwindInOrder) {
    Probe* a = probe("A");
    Probe* b = probe("B");
    // The two probes point at each other, so each Bounce passes a number lower by one to the other
    // until it reaches 0.
    a->Partner = b->gameObject();
    b->Partner = a->gameObject();
    trace().clear();
    EXPECT_TRUE(eng::SendMessage(a->gameObject(), "Bounce", Value(3)));
    // A send is a nested call that finishes before the sender continues: 3, 2, 1, 0 go down, then
    // the done entries come back as 0, 1, 2, 3.
    const std::vector<std::string> expected = {"A.Bounce 3",      "B.Bounce 2",      "A.Bounce 1",
                                               "B.Bounce 0",      "B.Bounce 0 done", "A.Bounce 1 done",
                                               "B.Bounce 2 done", "A.Bounce 3 done"};
    EXPECT_EQ(trace(), expected);
    // A handler that destroys its own object mid-send: the other scripts of it receive no more,
    // and the sender goes on.
    GameObject* o = engine().CreateObject("Fragile");
    Probe* first = o->AddComponent<Probe>();
    o->AddComponent<Echo>();
    // Probe was added before Echo, so the object is destroyed while Echo is still waiting for its
    // turn.
    first->on["Ping"] = [&] { engine().Destroy(o); };
    trace().clear();
    // Still true, since Probe handled the message before the object was gone.
    EXPECT_TRUE(eng::SendMessage(o, "Ping"));
    EXPECT_EQ(trace(), std::vector<std::string>{"Fragile.Ping"});
    // The object is freed only when a frame ends, so the handler's script outlives the call that
    // destroyed it.
    engine().step();
    EXPECT_TRUE(has("Fragile.freed"));
}

TEST_F(EngineMessageTest, TheArgumentIsTheReceiversOwnCopy) {
    Probe* p = probe("Receiver");
    p->gameObject()->AddComponent<Echo>();
    Value scratch = ValueList{1, "two", ValueTable{{"k", ValueList{3.5f}}}};
    // Text taken before the scratch value changes, so the comparison does not depend on any shared
    // storage.
    const std::string original = scratch.toQuoted();
    EXPECT_TRUE(eng::SendMessage(p->gameObject(), "Take", scratch));
    // The sender clears and refills its scratch list at once.
    scratch.asList().clear();
    scratch.asList().push_back(Value("junk"));
    EXPECT_EQ(p->lastArg.toQuoted(), original);
    EXPECT_EQ(p->gameObject()->GetComponent<Echo>()->lastArg.toQuoted(), original);
    // Nested storage is not shared either.
    scratch = ValueList{ValueTable{{"deep", ValueList{1}}}};
    EXPECT_TRUE(eng::SendMessage(p->gameObject(), "Take", scratch));
    // Turns the sender's innermost list from [1] into [1, 2]; the receiver must still read [1].
    scratch.asList()[0].asTable().find("deep")->asList().push_back(Value(2));
    EXPECT_EQ(p->lastArg.toQuoted(), "[{\"deep\": [1]}]");

    // A routine started by the handler keeps the argument across its wait while the sender
    // reuses the scratch value every frame.
    scratch = ValueList{"first", 1};
    EXPECT_TRUE(eng::SendMessage(p->gameObject(), "Hold", scratch));
    EXPECT_TRUE(has("Receiver.IE_Hold begin"));  // its first step ran inside the send
    EXPECT_TRUE(has("Receiver.Hold returned"));
    EXPECT_LT(indexOf("Receiver.IE_Hold begin"), indexOf("Receiver.Hold returned"));
    scratch.asList().clear();
    scratch.asList().push_back(Value("second"));
    // Replaces the sender's value again during the frame in which the routine is waiting.
    p->on["Update"] = [&] { scratch = ValueList{"third"}; };
    engine().step();
    EXPECT_TRUE(has("Receiver.IE_Hold [\"first\", 1]")) << dump();
}

TEST_F(EngineMessageTest, ExceptionInAHandlerIsLoggedAndTheSenderGoesOn) {
    GameObject* o = engine().CreateObject("Crashy");
    o->AddComponent<Probe>();
    o->AddComponent<Echo>();
    Probe* sender = probe("Sender");
    bool sentAndBack = false;
    // The failing send is made from within another handler, so sentAndBack shows that the
    // exception from Boom does not travel through SendMessage.
    sender->on["Ping"] = [&] {
        eng::SendMessage(o, "Boom");
        sentAndBack = true;
    };
    EXPECT_TRUE(eng::SendMessage(sender->gameObject(), "Ping"));
    EXPECT_TRUE(sentAndBack);
    EXPECT_TRUE(has("Crashy.Boom"));
    EXPECT_TRUE(has("Crashy.Echo.Boom")) << "the next script still gets the message";
    EXPECT_TRUE(Log::contains("error in Probe.Boom on \"Crashy\": boom")) << logDump();
    // One error only: Echo's Boom records the message without throwing.
    EXPECT_EQ(engine().errorCount(), 1u);
    engine().runFrames(2);
    // The throw does not switch the script off; two frames still give two updates.
    EXPECT_EQ(count("Crashy.Update"), 2u);
}

TEST_F(EngineMessageTest, ArgumentsAreReadStrictly) {
    struct Case {
        const char* what;
        Value arg;
        const char* expected;  // trace entry when handled, nullptr when it must fail
    };
    // 3.0 has no fraction and is read as 3, while 2.5 is refused rather than rounded. 3000000000
    // is above 2147483647, the largest 32-bit int, and is refused rather than wrapped.
    const Case cases[] = {
        {"int", Value(5), "Target.TakeInt 5"},
        {"negative int", Value(-12), "Target.TakeInt -12"},
        {"whole float", Value(3.0f), "Target.TakeInt 3"},
        {"string", Value("abc"), nullptr},
        {"numeric string", Value("5"), nullptr},
        {"fraction", Value(2.5f), nullptr},
        {"bool", Value(true), nullptr},
        {"too big", Value(int64_t{3000000000}), nullptr},
        {"none", Value(), nullptr},
        {"list", Value(ValueList{1}), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        Log::clear();
        GameObject* o = engine().CreateObject("Target");
        o->AddComponent<Probe>();
        trace().clear();
        EXPECT_TRUE(eng::SendMessage(o, "TakeInt", c.arg));  // handled, even when it failed
        if (c.expected) {
            EXPECT_EQ(trace(), std::vector<std::string>{c.expected});
            EXPECT_EQ(engine().errorCount(), 0u) << logDump();
        } else {
            // A refused argument leaves no trace entry from the handler, but it counts as one
            // error, and the log names the script, the method and the object.
            EXPECT_TRUE(trace().empty()) << dump();
            EXPECT_EQ(engine().errorCount(), 1u);
            EXPECT_TRUE(Log::contains("Probe.TakeInt")) << logDump();
            EXPECT_TRUE(Log::contains("\"Target\"")) << logDump();
        }
    }
}

}  // namespace
