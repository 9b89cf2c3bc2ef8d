// The headless driver: each command against a small menu scene, then the game binary itself.
#include "platform/HeadlessDriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <functional>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/Widgets.h"
#include "support/GameProcess.h"
#include "support/EngineStateGuard.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The stand-in for a scene manager in Scene/Other.xml: shows what it is asked on the label
// Canvas/Label, writes to the store, counts frames and answers calls.
class DriverProbe : public eng::Component {
    ENG_SCRIPT(DriverProbe)
public:
    int frames = 0;
    int pings = 0;
    int total = 0;
    bool startedOnce = false;
    std::string last;  // kind and quoted form of the last Record argument

    void Start() override {
        startedOnce = true;
        Show("Started");
    }
    void Update() override { ++frames; }
    int Ticks = 0;
    void Tick() { ++Ticks; }

    void Show(std::string text) {
        eng::GameObject* label = gameObject()->engine().FindPath("Canvas/Label");
        if (!label) throw std::runtime_error("no label");
        label->GetComponent<eng::Text>()->text = std::move(text);
    }
    void Add(int n) {
        total += n;
        Show("Added " + std::to_string(n));
        eng::Prefs().SetInt("total", total);
    }
    void Scale(float f) {
        Show("Scaled " + eng::formatFloatShortest(f));
        eng::Prefs().SetFloat("scale", f);
    }
    void Greet(std::string who) {
        Show("Hello " + who);
        eng::Prefs().SetString("greeted", who);
    }
    void Ping() { ++pings; }
    void Fail() { throw std::runtime_error("the probe fails on purpose"); }
    void Record(eng::Value v) { last = std::string(eng::Value::kindName(v.kind())) + " " + v.toQuoted(); }
    void ShowPanel() { gameObject()->engine().FindPath("Canvas/Panel")->SetActive(true); }
    void Unlock() {
        gameObject()->engine().FindPath("Canvas/Button_Locked")->GetComponent<eng::Button>()->interactable = true;
    }
    // A timed call one second of game time from now, and a routine that waits half a second.
    void Arm() { Invoke("Ring", 1.0); }
    void Ring() { Show("Rang"); }
    void Blink() { StartCoroutine("IE_Blink"); }
    eng::Routine IE_Blink() {
        co_await eng::WaitForSeconds(0.5);
        Show("Blinked");
    }

    std::string Last() { return last; }
    int Frames() { return frames; }
    int Pings() { return pings; }
    bool IsStarted() { return startedOnce; }
    eng::Value Echo(eng::Value v) { return v; }
    std::string Nothing() { return ""; }
    float Third() { return 1.0f / 3.0f; }

    static void Reflect(eng::ClassBuilder<DriverProbe>& c) {
        c.method("Show", &DriverProbe::Show)
            .method("Tick", &DriverProbe::Tick)
            .method("Add", &DriverProbe::Add)
            .method("Scale", &DriverProbe::Scale)
            .method("Greet", &DriverProbe::Greet)
            .method("Ping", &DriverProbe::Ping)
            .method("Fail", &DriverProbe::Fail)
            .method("Record", &DriverProbe::Record)
            .method("ShowPanel", &DriverProbe::ShowPanel)
            .method("Unlock", &DriverProbe::Unlock)
            .method("Arm", &DriverProbe::Arm)
            .method("Ring", &DriverProbe::Ring)
            .method("Blink", &DriverProbe::Blink)
            .method("Last", &DriverProbe::Last)
            .method("Frames", &DriverProbe::Frames)
            .method("Pings", &DriverProbe::Pings)
            .method("IsStarted", &DriverProbe::IsStarted)
            .method("Echo", &DriverProbe::Echo)
            .method("Nothing", &DriverProbe::Nothing)
            .method("Third", &DriverProbe::Third);
        c.routine("IE_Blink", &DriverProbe::IE_Blink);
    }
};
ENG_REGISTER_SCRIPT(DriverProbe)

namespace {

const fs::path kFixture = fs::path(PRINCESS_TEST_DATA) / "assets_driver";

// The whole tree of Scene/Other.xml right after it has started.
const char* kOtherTree =
    "Game\n"
    "Canvas\n"
    "  Label \"Started\"\n"
    "  Button_Add\n"
    "  Button_Scale\n"
    "  Button Greet\n"
    "  Button_Locked\n"
    "  Button_Off\n"
    "  Button_Lost\n"
    "  Button_Fail\n"
    "  Button_Bad\n"
    "  Panel [inactive]\n"
    "    Button_Hidden\n";

const char* kMainTree =
    "Canvas\n"
    "  Title \"Princess\"\n"
    "  Button_Start\n"
    "  Button_Broken\n"
    "  Credits [inactive] \"Made with \\\"love\\\"\"\n";

class DriverTest : public ::testing::Test {
protected:
    struct Result {
        bool ok;
        std::string out, err;
    };
    // A command and the exact standard output it must give.
    struct Step {
        std::string command;
        std::string out;
    };
    // A command that must fail, and a fragment of its error line.
    struct Refusal {
        std::string command;
        std::string error;
    };

    void SetUp() override {
        state_.emplace(kFixture);
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        driver_ = std::make_unique<eng::Driver>(*engine_, out_, err_);
    }
    void TearDown() override {
        driver_.reset();
        engine_.reset();
        state_.reset();
    }

    Result run(const std::string& line) {
        out_.str("");
        err_.str("");
        bool ok = driver_->run(line);
        return {ok, out_.str(), err_.str()};
    }
    void startIn(const std::string& scene) {
        Result r = run("scene " + scene);
        ASSERT_TRUE(r.ok) << r.err;
    }
    void expectSteps(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            Result r = run(s.command);
            EXPECT_TRUE(r.ok) << s.command << "\n" << r.err;
            EXPECT_EQ(r.out, s.out) << s.command;
            EXPECT_EQ(r.err, "") << s.command;
        }
    }
    void expectRefusals(const std::vector<Refusal>& refusals) {
        for (const Refusal& f : refusals) {
            const int before = driver_->failures();
            Result r = run(f.command);
            EXPECT_FALSE(r.ok) << f.command;
            EXPECT_EQ(driver_->failures(), before + 1) << f.command;
            EXPECT_EQ(r.out, "") << f.command;
            EXPECT_THAT(r.err, StartsWith("error: line ")) << f.command;
            EXPECT_THAT(r.err, HasSubstr(f.error)) << f.command;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line for " << f.command;
        }
    }
    DriverProbe& probe() {
        eng::GameObject* game = engine_->FindPath("Game");
        if (!game || !game->GetComponent<DriverProbe>()) throw std::logic_error("the probe is not loaded");
        return *game->GetComponent<DriverProbe>();
    }

    std::optional<testsupport::EngineStateGuard> state_;
    std::ostringstream out_, err_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::Driver> driver_;
};

TEST_F(DriverTest, SceneLoadsAndStartsBeforeAnyFrame) {
    expectSteps({
        {"scene Other", ""},
        // Start has run (it wrote the label), no frame has.
        {"text Canvas/Label", "Started\n"},
        {"call Game IsStarted", "true\n"},
        {"call Game Frames", "0\n"},
        {"tree", kOtherTree},
        // The next scene replaces every object of this one.
        {"scene Main", ""},
        {"tree", kMainTree},
        {"scene \"Other\"", ""},
        {"call Game Frames", "0\n"},
    });
    EXPECT_EQ(engine_->sceneName(), "Other");
    EXPECT_EQ(engine_->frameCount(), 0u);
    expectRefusals({
        {"scene", "scene needs a name"},
        {"scene Nowhere", "scene \"Nowhere\" is missing"},
    });
    // The old scene is gone even when the new one is missing.
    expectSteps({{"tree", ""}});
}

TEST_F(DriverTest, WaitRunsGameTimeAndFramesRunFrames) {
    startIn("Other");
    expectSteps({
        {"frames 3", ""},
        {"frames 0", ""},
        {"call Game Frames", "3\n"},
        // A timed call due in 1 s and a routine waiting 0.5 s, both in game time.
        {"send Game Arm", ""},
        {"send Game Blink", ""},
        {"wait 0.4", ""},
        {"text Canvas/Label", "Started\n"},
        {"wait 0.2", ""},
        {"text Canvas/Label", "Blinked\n"},
        {"wait 0.3", ""},
        {"text Canvas/Label", "Blinked\n"},
        {"wait 0.1", ""},
        {"text Canvas/Label", "Rang\n"},
        {"call Game Frames", "63\n"},  // 1 s of 1/60 s frames
        // At half speed a second of game time takes twice the frames.
        {"timescale 0.5", ""},
        {"wait 1", ""},
        {"call Game Frames", "183\n"},
        // At time scale 0 game time stands still, and wait still ends after as many frames as
        // the same wait at full speed.
        {"timescale 0", ""},
        {"send Game Show Armed", ""},
        {"send Game Arm", ""},
        {"wait 2", ""},
        {"call Game Frames", "303\n"},
        {"text Canvas/Label", "Armed\n"},
        {"timescale 1", ""},
        {"wait 1", ""},
        {"text Canvas/Label", "Rang\n"},
    });
    expectRefusals({
        {"wait", "wait needs a number of seconds"},
        {"wait -1", "wait needs a number of seconds"},
        {"wait soon", "wait needs a number of seconds"},
        {"wait 1e14", "wait: at most 86400 seconds at a time"},
        {"frames", "frames needs a whole number"},
        {"frames -2", "frames needs a whole number"},
        {"frames 1.5", "frames needs a whole number"},
    });
}

TEST_F(DriverTest, TapRunsTheBoundMethodWithItsArgument) {
    startIn("Other");
    expectSteps({
        {"tap Canvas/Button_Add", ""},
        {"text Canvas/Label", "Added 5\n"},
        {"get total", "5\n"},
        {"tap Canvas/Button_Add", ""},
        {"get total", "10\n"},
        // Both bindings of a button run, in order.
        {"tap Canvas/Button_Scale", ""},
        {"text Canvas/Label", "Scaled 0.25\n"},
        {"get scale", "0.25\n"},
        {"call Game Pings", "1\n"},
        // A name with a space, quoted; a string argument is the default.
        {"tap \"Canvas/Button Greet\"", ""},
        {"text Canvas/Label", "Hello Princess Rose\n"},
        {"get greeted", "Princess Rose\n"},
        // The binding whose argument did not read was left out when the scene loaded.
        {"tap Canvas/Button_Bad", ""},
        {"call Game Pings", "2\n"},
        {"get total", "10\n"},
    });
    EXPECT_TRUE(eng::Log::contains("a click binding is left out: not a whole number: \"five\""));
}

TEST_F(DriverTest, TapIsRefusedWhenThePlayerCouldNotPress) {
    startIn("Other");
    expectRefusals({
        {"tap Canvas/Button_Nowhere", "tap: no object \"Canvas/Button_Nowhere\""},
        {"tap", "tap: no object \"\""},
        {"tap Canvas/Panel/Button_Hidden", "tap: \"Canvas/Panel/Button_Hidden\" is not shown"},
        {"tap Canvas/Button_Locked", "tap: \"Canvas/Button_Locked\" is not interactable"},
        {"tap Canvas/Button_Off", "tap: \"Canvas/Button_Off\" is not interactable"},
        {"tap Canvas/Label", "tap: \"Canvas/Label\" is not a button"},
        // Pressed, but the binding could not run: that is a failure too.
        {"tap Canvas/Button_Lost", "tap: a click binding of \"Canvas/Button_Lost\" failed"},
        {"tap Canvas/Button_Fail", "tap: a click binding of \"Canvas/Button_Fail\" failed"},
    });
    // No refused tap ran its method.
    expectSteps({
        {"text Canvas/Label", "Started\n"},
        {"get total", "\n"},
    });
    EXPECT_TRUE(eng::Log::contains("bound to a missing object \"Nowhere\""));
    EXPECT_TRUE(eng::Log::contains("error in DriverProbe.Fail on \"Game\": the probe fails on purpose"));

    // Once shown or unlocked, the same buttons press.
    expectSteps({
        {"send Game ShowPanel", ""},
        {"active Canvas/Panel/Button_Hidden", "true\n"},
        {"tap Canvas/Panel/Button_Hidden", ""},
        {"send Game Unlock", ""},
        {"tap Canvas/Button_Locked", ""},
        {"get total", "200\n"},
    });
}

// Taps, touches, drags and keys go through the input path: each runs frames. Objects of this
// scene have no rect, so a tap clicks them directly and a drag cannot aim at them.
TEST_F(DriverTest, InputCommandsRunFramesAndCheckTheirArguments) {
    startIn("Other");
    expectSteps({
        {"tap Canvas/Button_Add", ""},
        {"call Game Frames", "1\n"},
        {"key Escape", ""},
        {"call Game Frames", "2\n"},
        {"touch 960 540", ""},  // nothing there catches it
        {"call Game Frames", "3\n"},
        {"get total", "5\n"},
    });
    expectRefusals({
        {"key", "key: unknown key \"\""},
        {"key Jump", "key: unknown key \"Jump\""},
        {"touch", "touch needs two numbers"},
        {"touch 1 two", "touch needs two numbers"},
        {"touch -1 5", "is off the screen"},
        {"touch 10 20 30", "touch needs two numbers"},
        {"drag Canvas/Button_Add", "drag needs two paths"},
        {"drag Canvas/Nowhere Canvas/Label", "drag: no object \"Canvas/Nowhere\""},
        {"drag Canvas/Button_Add Canvas/Panel", "drag: \"Canvas/Panel\" is not shown"},
        {"drag Canvas/Button_Add Canvas/Label", "drag: \"Canvas/Button_Add\" has no place on the screen"},
    });
    // A refused command runs no frame.
    expectSteps({{"call Game Frames", "3\n"}});
}

TEST_F(DriverTest, SendPassesLiteralArguments) {
    startIn("Other");
    const std::vector<Step> cases = {
        {"", "none none"},
        {"none", "none none"},
        {"7", "int 7"},
        {"-3", "int -3"},
        {"2.5", "float 2.5"},
        {"0.1", "float 0.1"},
        {"1e3", "float 1000"},
        {"true", "bool true"},
        {"false", "bool false"},
        {"\"two words\"", "string \"two words\""},
        {"bare words here", "string \"bare words here\""},
        {"\"\"", "string \"\""},
        // Escapes as the printed form writes them read back to the same text.
        {"\"tab\\there \\\"q\\\" \\u0001\"", "string \"tab\\there \\\"q\\\" \\u0001\""},
        {"\"caf\\u00e9 \\ud83d\\ude00\"", "string \"caf\u00e9 \U0001F600\""},  // UTF-8 out
        {"(1, 2.5, -3)", "vector (1, 2.5, -3)"},
        {"[]", "list []"},
        {"[1, 2.5, \"a\", [true], none]", "list [1, 2.5, \"a\", [true], none]"},
        {"{\"hp\": 10, \"name\": \"Rose\", \"tags\": [1]}", "table {\"hp\": 10, \"name\": \"Rose\", \"tags\": [1]}"},
        {"{\"b\": 1, \"a\": 2}", "table {\"b\": 1, \"a\": 2}"},  // the order given
        {"{}", "table {}"},
    };
    for (const Step& c : cases) {
        Result r = run("send Game Record " + c.command);
        EXPECT_TRUE(r.ok) << c.command << "\n" << r.err;
        EXPECT_EQ(probe().last, c.out) << c.command;
    }
    // A handler without a parameter ignores the argument; a typed one receives it.
    expectSteps({
        {"send Game Ping 42", ""},
        {"call Game Pings", "1\n"},
        {"send Game Add 3", ""},
        {"text Canvas/Label", "Added 3\n"},
    });
}

TEST_F(DriverTest, SendIsRefusedWhenNothingCanHandleIt) {
    startIn("Other");
    expectRefusals({
        {"send Game Nope", "send: nothing on \"Game\" handles Nope"},
        {"send Nowhere Ping", "send: no object \"Nowhere\""},
        {"send Canvas/Panel/Button_Hidden Ping", "send: \"Canvas/Panel/Button_Hidden\" is inactive"},
        {"send Game", "send needs a path and a name"},
        // A handler that throws, or cannot take the argument, fails the send as it fails a call.
        {"send Game Fail", "send: Fail failed"},
        {"send Game Add \"x\"", "send: Add failed"},
        {"send Game Add", "send: Add failed"},
        // Malformed literals.
        {"send Game Record [1, 2", "bad literal"},
        {"send Game Record [1, ]", "value expected"},
        {"send Game Record {\"a\": }", "value expected"},
        {"send Game Record {\"a\" 1}", "':' expected"},
        {"send Game Record {a: 1}", "a quoted key expected"},
        {"send Game Record (1, 2)", "',' expected in a vector"},
        {"send Game Record (1, 2, 3", "')' expected"},
        {"send Game Record \"open", "unterminated string"},
        {"send Game Record \"a\" b", "unexpected text after the value"},
        {"send Game Record \"\\u00zz\"", "four hex digits expected"},
    });
    EXPECT_EQ(probe().last, "");
}

TEST_F(DriverTest, CallPrintsTheReturnedValue) {
    startIn("Other");
    expectSteps({
        {"call Game Echo \"a string\"", "a string\n"},
        {"call Game Echo bare words", "bare words\n"},
        {"call Game Echo \"say \\\"hi\\\"\"", "say \"hi\"\n"},  // a bare string is printed as is
        {"call Game Echo 42", "42\n"},
        {"call Game Echo -7", "-7\n"},
        {"call Game Echo 0.1", "0.1\n"},
        {"call Game Echo 2.50", "2.5\n"},
        {"call Game Third", "0.33333334\n"},  // shortest text that reads back to the same float
        {"call Game Echo true", "true\n"},
        {"call Game IsStarted", "true\n"},
        {"call Game Echo (0.5, 0, -1)", "(0.5, 0, -1)\n"},
        {"call Game Echo [1, \"a\", 2.5, none]", "[1, \"a\", 2.5, none]\n"},
        {"call Game Echo {\"k\": 1, \"n\": \"x\"}", "{\"k\": 1, \"n\": \"x\"}\n"},
        {"call Game Nothing", "\n"},
        {"call Game Echo", "\n"},
        {"call Game Echo \"\"", "\n"},
        {"call Game Ping", "\n"},  // no return value
        {"call Game Pings", "1\n"},
    });
    expectRefusals({
        {"call Game Nope", "call: no script on \"Game\" has the method Nope"},
        {"call Nowhere Echo", "call: no object \"Nowhere\""},
        {"call Game", "call needs a path and a name"},
        {"call Game Fail", "call: Fail failed"},
        {"call Game Add \"x\"", "call: Add failed"},
    });
}

TEST_F(DriverTest, StoreCommands) {
    expectSteps({
        {"get lives", "\n"},
        {"set int lives 3", ""},
        {"get lives", "3\n"},
        {"set int low -2147483648", ""},
        {"get low", "-2147483648\n"},
        {"set float speed 0.1", ""},
        {"get speed", "0.1\n"},
        {"set float max 3.4028235e38", ""},
        {"get max", "340282350000000000000000000000000000000\n"},
        {"set string name Princess Rose", ""},
        {"get name", "Princess Rose\n"},
        {"set string padded \"  two  spaces  \"", ""},
        {"get padded", "  two  spaces  \n"},
        {"set string pair \"a\" \"b\"", ""},  // not one quoted string: kept as written
        {"get pair", "\"a\" \"b\"\n"},
        {"set string empty \"\"", ""},
        {"get empty", "\n"},
        {"set string \"key with space\" yes", ""},
        {"get \"key with space\"", "yes\n"},
        // One type a key: setting another type replaces it.
        {"set float low 1.5", ""},
        {"dump",
         "string\tempty\t\n"
         "string\tkey with space\tyes\n"
         "int\tlives\t3\n"
         "float\tlow\t1.5\n"
         "float\tmax\t340282350000000000000000000000000000000\n"
         "string\tname\tPrincess Rose\n"
         "string\tpadded\t  two  spaces  \n"
         "string\tpair\t\"a\" \"b\"\n"
         "float\tspeed\t0.1\n"},
        {"delete speed", ""},
        {"delete never-set", ""},
        {"get speed", "\n"},
    });
    // Every change is committed at once.
    EXPECT_FALSE(engine_->store().hasPendingChanges());
    EXPECT_FALSE(engine_->store().HasKey("speed"));
    EXPECT_EQ(engine_->store().GetFloat("low"), 1.5f);
    expectRefusals({
        {"set int x 1.5", "not a 32-bit whole number: \"1.5\""},
        {"set int x 2147483648", "not a 32-bit whole number"},
        {"set int x", "not a 32-bit whole number: \"\""},
        {"set float x abc", "not a number: \"abc\""},
        {"set float x nan", "not a number"},
        {"set bool x 1", "set needs int, float or string"},
        {"set int", "set needs a type, a key and a value"},
        {"delete", "delete needs a key"},
    });
    EXPECT_FALSE(engine_->store().HasKey("x"));
}

TEST_F(DriverTest, TreeTextAndActive) {
    startIn("Main");
    expectSteps({
        {"tree Canvas/Credits", "Credits [inactive] \"Made with \\\"love\\\"\"\n"},
        {"text Canvas/Title", "Princess\n"},
        {"text Canvas/Credits", "Made with \"love\"\n"},  // inactive objects still read
        {"active Canvas", "true\n"},
        {"active Canvas/Credits", "false\n"},
    });
    expectRefusals({
        {"tree Nowhere", "no object \"Nowhere\""},
        {"text Canvas/Nowhere", "no object \"Canvas/Nowhere\""},
        {"text Canvas/Button_Start", "\"Canvas/Button_Start\" shows no text"},
        {"active \"Canvas/No Such\"", "no object \"Canvas/No Such\""},
    });
    startIn("Other");
    expectSteps({
        {"tree Canvas/Panel", "Panel [inactive]\n  Button_Hidden\n"},
        // Active in the hierarchy: the parent is hidden.
        {"active Canvas/Panel/Button_Hidden", "false\n"},
        {"send Game Show \"line \\\"two\\\"\"", ""},
        {"tree Canvas/Label", "Label \"line \\\"two\\\"\"\n"},
        {"send Game ShowPanel", ""},
        {"tree Canvas/Panel", "Panel\n  Button_Hidden\n"},
        {"active Canvas/Panel/Button_Hidden", "true\n"},
    });
}

TEST_F(DriverTest, Timescale) {
    expectSteps({
        {"timescale", "1\n"},
        {"timescale 0.5", ""},
        {"timescale", "0.5\n"},
        {"timescale 0", ""},
        {"timescale", "0\n"},
    });
    expectRefusals({
        {"timescale -1", "timescale needs 0 or a number from 0.01 to 100"},
        {"timescale fast", "timescale needs 0 or a number from 0.01 to 100"},
        {"timescale 1e8", "timescale needs 0 or a number from 0.01 to 100"},
        {"timescale 1e-45", "timescale needs 0 or a number from 0.01 to 100"},
        {"timescale 0.005", "timescale needs 0 or a number from 0.01 to 100"},
    });
    EXPECT_EQ(engine_->timeScale(), 0.0f);
}

// Values the driver accepts never stall a run for long: a slow time scale has a floor, a wait at
// it and `frames` are both held to a day of frames, and what is refused fails the command.
TEST_F(DriverTest, NoAcceptedValueStallsTheRun) {
    startIn("Other");
    expectSteps({
        {"timescale 0.01", ""}, {"wait 1", ""}, {"call Game Frames", "6001\n"},  // 0.01 as a float is a hair under 0.01
    });
    expectRefusals({
        {"wait 86400", "wait: at time scale 0.01 at most 864 seconds at a time"},
        {"frames 2147483647", "frames: at most 5184000 at a time"},
        {"frames 5184001", "frames: at most 5184000 at a time"},
    });
    EXPECT_EQ(engine_->frameCount(), 6001u) << "a refused command runs no frame";
    // Game code asking for less than the floor gets the floor, said in the log.
    for (float tiny : {1e-45f, 0.001f}) {
        engine_->setTimeScale(tiny);
        EXPECT_EQ(engine_->timeScale(), eng::Engine::kMinTimeScale) << tiny;
    }
    engine_->setTimeScale(0);
    EXPECT_EQ(engine_->timeScale(), 0.0f) << "a pause is still a pause";
}

// Hostile input is an error line, never a crash, a hang or an error line as big as the input.
TEST_F(DriverTest, HostileInputIsRefusedInOneShortLine) {
    startIn("Main");
    expectRefusals({
        {"call Game Echo " + std::string(40000, '['), "nest deeper than 64"},
        {"call Game Echo " + std::string(40000, '('), "nest deeper than 64"},
        {"call Game Echo [(" + std::string(40000, '('), "nest deeper than 64"},
        {[] {
             std::string deep = "send Game Echo ";
             for (int i = 0; i < 65; ++i) deep += "{\"k\": ";
             return deep;
         }(),
         "nest deeper than 64"},
        {"get", "get needs a key"},
        {"set string " + std::string(eng::SettingsStore::kMaxKeyBytes + 1, 'k') + " v", "the store refuses it"},
        {"set string k " + std::string(eng::SettingsStore::kMaxValueBytes + 1, 'v'), "the store refuses it"},
    });
    EXPECT_FALSE(engine_->store().HasKey("k"));
    // Nested as deep as allowed still reads.
    EXPECT_NO_THROW(eng::parseLiteral(std::string(64, '[') + std::string(64, ']')));
    EXPECT_NO_THROW(eng::parseLiteral(std::string(63, '[') + "(1, 2, 3)" + std::string(63, ']')));

    // An unknown command of a million characters: its error line quotes 200 of them.
    const Result r = run(std::string(1000000, 'x'));
    EXPECT_FALSE(r.ok);
    EXPECT_LT(r.err.size(), 300u);
    EXPECT_THAT(r.err, HasSubstr("(1000018 characters)"));
}

// A huge time scale is held at the cap, and a repeating call that fell far behind catches up a
// bounded number of times in one frame.
TEST(EngineCatchUpTest, HugeTimeScalesAndLongStallsEndEachFrame) {
    testsupport::EngineStateGuard state;
    eng::Engine engine;
    for (float scale : {1e8f, 3e38f}) {
        engine.setTimeScale(scale);
        EXPECT_EQ(engine.timeScale(), eng::Engine::kMaxTimeScale) << scale;
    }
    eng::GameObject* o = engine.CreateObject("Ticker");
    auto* p = o->AddComponent<DriverProbe>();
    p->InvokeRepeating("Tick", 0.001, 0.001);
    engine.step(1.0 / 3.0);  // 33 s of game time at the cap: 33,000 runs due
    EXPECT_LE(p->Ticks, static_cast<int>(eng::Engine::kMaxCatchUpRuns) + 2);
    EXPECT_GT(p->Ticks, 0);
    const int first = p->Ticks;
    engine.setTimeScale(1);
    engine.step(1.0 / 60.0);  // back on time: the dropped runs do not come back
    EXPECT_LE(p->Ticks - first, 18);
}

TEST_F(DriverTest, AScriptRunsToTheEndAndCountsItsFailures) {
    std::istringstream script(
        "# a comment\n"
        "\n"
        "set int a 1\n"
        "jump high\n"
        "get a\r\n"
        "   \t\n"
        "get\n"
        "tap Canvas/Nowhere\n");
    driver_->runAll(script);
    EXPECT_EQ(out_.str(), "1\n");
    EXPECT_EQ(err_.str(),
              "error: line 4: unknown command \"jump\"\n"
              "error: line 7: get needs a key\n"
              "error: line 8: tap: no object \"Canvas/Nowhere\"\n");
    EXPECT_EQ(driver_->failures(), 3);
    EXPECT_FALSE(driver_->quit());
}

TEST_F(DriverTest, QuitStopsReading) {
    std::istringstream script(
        "set int a 1\n"
        "quit\n"
        "set int b 2\n"
        "jump\n");
    driver_->runAll(script);
    EXPECT_TRUE(driver_->quit());
    EXPECT_EQ(driver_->failures(), 0);
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(engine_->store().HasKey("a"));
    EXPECT_FALSE(engine_->store().HasKey("b"));
}

// ---- The game binary ----------------------------------------------------------------------------

using testsupport::GameRun;
using testsupport::readFile;
using testsupport::TempDir;

// Runs the game binary headless on the fixture assets and a store file, with a script.
GameRun playGame(const TempDir& dir, const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    const fs::path scriptFile = dir.file("script.txt");
    std::ofstream(scriptFile, std::ios::binary) << script;
    if (!extraArgs.empty()) return testsupport::runGame(dir, extraArgs);
    return testsupport::runGame(dir, {"--headless", "--store", dir.file("settings.db").string(), "--assets",
                                      kFixture.string(), "--script", scriptFile.string()});
}

TEST(DriverBinaryTest, PlaysAScriptAndKeepsTheStoreBetweenRuns) {
    TempDir dir;
    GameRun first = playGame(dir,
                             "# starts in Main\n"
                             "text Canvas/Title\n"
                             "tap Canvas/Button_Start\n"
                             "active Canvas/Credits\n"
                             "set int score 42\n"
                             "set float speed 0.1\n"
                             "set string name Princess Rose\n"
                             "wait 0.5\n"
                             "get score\n");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "Princess\nfalse\n42\n");
    EXPECT_THAT(first.err, ::testing::Not(HasSubstr("error: line")));

    // A second run reads what the first one stored.
    GameRun second = playGame(dir, "get score\nget speed\nget name\ndump\n");
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out,
              "42\n0.1\nPrincess Rose\n"
              "string\tname\tPrincess Rose\n"
              "int\tscore\t42\n"
              "float\tspeed\t0.1\n");

    // A failed command makes the exit code non-zero; the rest of the script still runs.
    GameRun third = playGame(dir, "get score\ntap Canvas/Nowhere\ntap Canvas/Button_Broken\nget score\n");
    EXPECT_NE(third.exitCode, 0);
    EXPECT_EQ(third.out, "42\n42\n");
    EXPECT_THAT(third.err, HasSubstr("error: line 2: tap: no object \"Canvas/Nowhere\""));
    EXPECT_THAT(third.err, HasSubstr("error: line 3: tap: a click binding of \"Canvas/Button_Broken\" failed"));

    // quit ends the script before a bad line; the run is clean.
    GameRun fourth = playGame(dir, "get score\nquit\njump\n");
    EXPECT_EQ(fourth.exitCode, 0) << fourth.err;
    EXPECT_EQ(fourth.out, "42\n");
}

TEST(DriverBinaryTest, RefusesABadCommandLine) {
    TempDir dir;
    GameRun unknown = playGame(dir, "", {"--headless", "--bogus"});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_THAT(unknown.err, HasSubstr("unknown option --bogus"));
    GameRun missing = playGame(dir, "",
                               {"--headless", "--store", dir.file("s.db").string(), "--assets", kFixture.string(),
                                "--script", dir.file("none.txt").string()});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_THAT(missing.err, HasSubstr("cannot read the script"));

    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--headless", "--script", dir.file("").string()}, "is a folder, not a script file"},
        {{"--headless", "--store", "", "--script", "-"}, "--store needs a file name"},
        {{"--headless", "--script", ""}, "--script needs a file or -"},
    };
    for (const Case& c : cases) {
        GameRun r = playGame(dir, "", c.args);
        EXPECT_EQ(r.exitCode, 2) << c.said;
        EXPECT_THAT(r.err, HasSubstr(c.said));
    }
}

// The last writes of a run that another program keeps busy are retried for a moment, then said,
// and the run does not exit as a success.
TEST(DriverBinaryTest, WritesThatCouldNotBeKeptFailTheRun) {
    TempDir dir;
    const std::string store = dir.file("settings.db");
    ASSERT_EQ(playGame(dir, "set int Before 1\n",
                       {"--headless", "--store", store, "--assets", kFixture.string(), "--script",
                        dir.file("script.txt").string()})
                  .exitCode,
              0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    GameRun busy = playGame(
        dir, "set int Final_N 1\nget Final_N\n",
        {"--headless", "--store", store, "--assets", kFixture.string(), "--script", dir.file("script.txt").string()});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(busy.out, "1\n");
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_THAT(busy.err, HasSubstr("could not be saved"));
    GameRun after = playGame(
        dir, "get Final_N\nget Before\n",
        {"--headless", "--store", store, "--assets", kFixture.string(), "--script", dir.file("script.txt").string()});
    EXPECT_EQ(after.out, "\n1\n");
}

// Runs the game binary through the shell after the statements `prefix` (a limit, say) and under
// the command `runner` (another user), its standard error into the same pipe as its output: a
// file-size limit would refuse a file.
GameRun runMerged(const std::string& prefix, const std::string& runner, const std::vector<std::string>& args) {
    std::string cmd = prefix + " exec " + runner + " " + testsupport::shellQuote(PRINCESS_BINARY);
    for (const auto& a : args) cmd += " " + testsupport::shellQuote(a);
    return testsupport::runShell(cmd + " 2>&1 </dev/null");
}

int64_t storedInt(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    int64_t v = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;  // 0: no such key, -1: no readable store
}

bool anyBrokenFile(const fs::path& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".broken-") != std::string::npos) return true;
    return false;
}

// A run whose store fell back to memory keeps none of its changes: it says so and exits 1,
// whatever the cause, and the save file is left as it was.
TEST(DriverBinaryTest, ARunThatKeepsNothingSaysSoAndExitsOne) {
    struct Case {
        const char* what;
        // Makes the store argument in `dir` next to the save `store` (which holds K1 = 1).
        std::function<fs::path(const TempDir& dir, const fs::path& store)> name;
        bool heldByAnotherCopy = false;
        std::string prefix;        // shell words before the program
        bool asOtherUser = false;  // as root, the run is made by a user who may not write the file
    };
    // A file-size limit of 0 stands in for a full disk: every write that would grow a file fails.
    const std::string fullDisk = "trap '' XFSZ; ulimit -f 0;";
    const Case cases[] = {
        {"a second copy, same name", [](const TempDir&, const fs::path& store) { return store; }, true, "", false},
        {"a second copy, symbolic link",
         [](const TempDir& dir, const fs::path& store) {
             fs::create_symlink(store, dir.file("link.db"));
             return dir.file("link.db");
         },
         true, "", false},
        {"a second copy, hard link",
         [](const TempDir& dir, const fs::path& store) {
             fs::create_hard_link(store, dir.file("hard.db"));
             return dir.file("hard.db");
         },
         true, "", false},
        {"a folder as the store",
         [](const TempDir& dir, const fs::path&) {
             fs::create_directories(dir.file("folder.db"));
             return dir.file("folder.db");
         },
         false, "", false},
        {"a read-only file",
         [](const TempDir&, const fs::path& store) {
             fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return store;
         },
         false, "", true},
        {"a full disk at start, no save yet", [](const TempDir& dir, const fs::path&) { return dir.file("new.db"); },
         false, fullDisk, false},
        {"a full disk at start, a save", [](const TempDir&, const fs::path& store) { return store; }, false, fullDisk,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path store = dir.file("settings.db");
        {
            auto st = eng::SettingsStore::Open(store.string());
            st->SetInt("K1", 1);
            ASSERT_TRUE(st->Commit());
        }
        const std::string before = readFile(store);
        const fs::path name = c.name(dir, store);
        std::string runner;
        if (c.asOtherUser && ::geteuid() == 0) {
            // Root writes to any file: the run is made as "nobody", who can read the save only.
            if (::access("/usr/bin/setpriv", X_OK) != 0) {
                GTEST_LOG_(INFO) << "skipped: root, and no setpriv to run as another user";
                continue;
            }
            fs::permissions(dir.file(""), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
            runner = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        }
        std::unique_ptr<eng::SettingsStore> first;
        if (c.heldByAnotherCopy) first = eng::SettingsStore::Open(store.string());

        const fs::path script = dir.file("script.txt");
        std::ofstream(script) << "set int K2 2\nget K2\n";
        GameRun r = runMerged(
            c.prefix, runner,
            {"--headless", "--store", name.string(), "--assets", kFixture.string(), "--script", script.string()});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr("2\n")) << "the run itself goes on";
        EXPECT_THAT(r.out, HasSubstr("will not be saved")) << "said at the start";
        EXPECT_THAT(r.out, HasSubstr("this run's changes were not saved")) << "and at the end";
        EXPECT_THAT(r.out, ::testing::Not(HasSubstr("error: line")));

        if (first) {
            EXPECT_TRUE(first->isPersistent()) << "the first copy keeps the file";
            first.reset();
        }
        fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(storedInt(store, "K1"), 1) << "nothing of the save lost";
        EXPECT_EQ(storedInt(store, "K2"), 0) << "and nothing of the run in it";
        if (!c.heldByAnotherCopy) {
            EXPECT_EQ(readFile(store), before) << "the file untouched";
        }
        EXPECT_FALSE(anyBrokenFile(dir.file(""))) << "nothing set aside";
    }
}

// A trigger planted in the save by another program while the game runs is noticed at the next
// commit: the file goes aside with every row, untouched by the trigger, and the run exits 1.
TEST(DriverBinaryTest, ATriggerPlantedMidRunIsNoticedAtTheNextCommit) {
    TempDir dir;
    const fs::path store = dir.file("settings.db");
    const fs::path out = dir.file("out.txt");
    std::string cmd = "exec " + testsupport::shellQuote(PRINCESS_BINARY) + " --headless --store " +
                      testsupport::shellQuote(store.string()) + " --assets " +
                      testsupport::shellQuote(kFixture.string()) + " --script - >" +
                      testsupport::shellQuote(out.string()) + " 2>&1";
    FILE* game = popen(cmd.c_str(), "w");
    ASSERT_NE(game, nullptr);
    std::fputs("set int Gold 500\nset int Day 7\nget Day\n", game);
    std::fflush(game);
    for (int i = 0; i < 400 && readFile(out).find("7\n") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_THAT(readFile(out), HasSubstr("7\n"));
    // Another program adds a trigger that would wipe every other key at the next write.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings WHERE key <> "
                           "NEW.key; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::fputs("set int Day 8\nget Day\nget Gold\nquit\n", game);
    const int status = pclose(game);
    const std::string said = readFile(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
    EXPECT_THAT(said, HasSubstr("8\n500\n")) << "the run goes on with every value";
    EXPECT_THAT(said, HasSubstr("changed by another program"));
    EXPECT_THAT(said, HasSubstr("trigger"));
    EXPECT_THAT(said, HasSubstr("this run's changes were not saved"));

    fs::path aside;
    for (const auto& e : fs::directory_iterator(dir.file("")))
        if (e.path().filename().string().rfind("settings.db.broken-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            aside = e.path();
    ASSERT_FALSE(aside.empty()) << "the file is kept aside";
    EXPECT_EQ(storedInt(aside, "Gold"), 500) << "the trigger never ran";
    EXPECT_EQ(storedInt(aside, "Day"), 7);
}

}  // namespace
