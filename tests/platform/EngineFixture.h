#pragma once
// Shared fixture of the engine core tests: a fresh eng::Engine per test, the asset root pointed
// at tests/data/assets_engine, and two tiny scripts that write what happens to them into one
// trace ("<object>.<event>").
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Script.h"
#include "support/EngineStateGuard.h"

namespace enginetest {

inline std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}
inline void record(const std::string& entry) { trace().push_back(entry); }

// A routine local that writes "~<label>" when its frame is destroyed.
struct Mark {
    std::string label;
    explicit Mark(std::string l) : label(std::move(l)) {}
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;
    ~Mark() { record("~" + label); }
};

// The main test script. Every lifecycle call, message and timed call writes "<object>.<what>"
// and then runs the test's hook for it (on["Tick"] = ...), if any. Game times and frames of
// each call are kept per name.
class Probe : public eng::Component {
    ENG_SCRIPT(Probe)
public:
    // Fields a scene or template file may preset.
    int Count = 0;
    float Speed = 0;
    bool Flag = false;
    std::string Label;
    eng::Vec3 Offset;
    eng::ObjectRef Partner;
    std::string LoadNow;  // a scene this script asks for at once in its Awake

    int countAtAwake = -1;
    bool loadNowResult = false;
    std::string labelAtAwake;
    bool traceUpdates = true;
    eng::Value lastArg;
    std::map<std::string, std::function<void()>> on;
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<uint64_t>> frames;

    ~Probe() override { record(name() + ".freed"); }

    void Awake() override {
        countAtAwake = Count;
        labelAtAwake = Label;
        note("Awake");
        if (!LoadNow.empty()) {
            loadNowResult = eng::Engine::current().LoadSceneNow(LoadNow);
            note("asked for " + LoadNow, "LoadNow");
        }
    }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override {
        if (traceUpdates) note("Update");
        else fire("Update");
    }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

    void Ping() { note("Ping"); }
    void Tick() { note("Tick"); }
    void Tock() { note("Tock"); }
    void Take(eng::Value v) {
        lastArg = v;
        note("Take " + v.toQuoted(), "Take");
    }
    void TakeInt(int n) { note("TakeInt " + std::to_string(n), "TakeInt"); }
    void Boom() {
        note("Boom");
        throw std::runtime_error("boom");
    }
    // Sends Bounce(n - 1) back to the partner until n reaches 0.
    void Bounce(int n) {
        note("Bounce " + std::to_string(n), "Bounce");
        if (n > 0 && Partner) eng::SendMessage(Partner.get(), "Bounce", n - 1);
        note("Bounce " + std::to_string(n) + " done", "BounceDone");
    }
    // Starts IE_Hold with the argument: the routine reads it a frame later.
    void Hold(eng::Value v) {
        StartCoroutine("IE_Hold", v);
        note("Hold returned", "Hold");
    }

    eng::Routine IE_Wait(float seconds) {
        Mark m(name() + ".IE_Wait");
        note("IE_Wait begin");
        co_await eng::WaitForSeconds(seconds);
        note("IE_Wait end");
    }
    eng::Routine IE_Hold(eng::Value v) {
        note("IE_Hold begin");
        co_await eng::NextFrame();
        note("IE_Hold " + v.toQuoted(), "IE_Hold");
    }
    eng::Routine IE_Boom() {
        Mark m(name() + ".IE_Boom");
        co_await eng::NextFrame();
        throw std::runtime_error("routine went wrong");
    }

    // Writes the entry and runs the hook named `key` (the entry itself when empty).
    void note(const std::string& what, const std::string& key = "") {
        const std::string k = key.empty() ? what : key;
        if (auto* e = eng::Engine::currentOrNull()) {
            times[k].push_back(e->time());
            frames[k].push_back(e->frameCount());
        }
        record(name() + "." + what);
        fire(k);
    }
    void fire(const std::string& key) {
        auto it = on.find(key);
        if (it == on.end()) return;
        auto fn = it->second;  // the hook may replace itself
        fn();
    }
    size_t calls(const std::string& key) const {
        auto it = times.find(key);
        return it == times.end() ? 0 : it->second.size();
    }

    static void Reflect(eng::ClassBuilder<Probe>& c) {
        c.field("Count", &Probe::Count);
        c.field("Speed", &Probe::Speed);
        c.field("Flag", &Probe::Flag);
        c.field("Label", &Probe::Label);
        c.field("Offset", &Probe::Offset);
        c.field("Partner", &Probe::Partner);
        c.field("LoadNow", &Probe::LoadNow);
        c.method("Ping", &Probe::Ping);
        c.method("Tick", &Probe::Tick);
        c.method("Tock", &Probe::Tock);
        c.method("Take", &Probe::Take);
        c.method("TakeInt", &Probe::TakeInt);
        c.method("Boom", &Probe::Boom);
        c.method("Bounce", &Probe::Bounce);
        c.method("Hold", &Probe::Hold);
        c.routine("IE_Wait", &Probe::IE_Wait);
        c.routine("IE_Hold", &Probe::IE_Hold);
        c.routine("IE_Boom", &Probe::IE_Boom);
    }
};

// A second script without Update, to see messages reach every script of an object.
class Echo : public eng::Component {
    ENG_SCRIPT(Echo)
public:
    eng::Value lastArg;
    void Awake() override { record(name() + ".Echo.Awake"); }
    void Ping() { record(name() + ".Echo.Ping"); }
    void Take(eng::Value v) {
        lastArg = v;
        record(name() + ".Echo.Take " + v.toQuoted());
    }
    void Boom() { record(name() + ".Echo.Boom"); }
    void EchoOnly() { record(name() + ".Echo.EchoOnly"); }
    static void Reflect(eng::ClassBuilder<Echo>& c) {
        c.method("Ping", &Echo::Ping);
        c.method("Take", &Echo::Take);
        c.method("Boom", &Echo::Boom);
        c.method("EchoOnly", &Echo::EchoOnly);
    }
};

ENG_REGISTER_SCRIPT(Probe)
ENG_REGISTER_SCRIPT(Echo)

inline const std::filesystem::path kEngineAssets = std::filesystem::path(PRINCESS_TEST_DATA) / "assets_engine";

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace(kEngineAssets);
        trace().clear();
        engine_ = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        trace().clear();
        state_.reset();
    }

    eng::Engine& engine() { return *engine_; }
    // Replaces the engine (for tables whose cases each need a clean one).
    void freshEngine() {
        engine_.reset();
        trace().clear();
        engine_ = std::make_unique<eng::Engine>();
    }
    Probe* probe(const std::string& name, eng::GameObject* parent = nullptr) {
        return engine().CreateObject(name, parent)->AddComponent<Probe>();
    }

    static size_t count(const std::string& entry) {
        size_t n = 0;
        for (const auto& e : trace()) n += e == entry;
        return n;
    }
    static bool has(const std::string& entry) { return count(entry) > 0; }
    // Position of the first match, -1 when absent.
    static long indexOf(const std::string& entry) {
        const auto& t = trace();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == entry) return static_cast<long>(i);
        return -1;
    }
    // The entries that start with a prefix, in order.
    static std::vector<std::string> only(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : trace())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    // The entries that end with a suffix, in order.
    static std::vector<std::string> ending(const std::string& suffix) {
        std::vector<std::string> out;
        for (const auto& e : trace())
            if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e);
        return out;
    }
    static std::string dump() {
        std::string s;
        for (const auto& e : trace()) s += e + "\n";
        return s;
    }
    static std::string logDump() {
        std::string s;
        for (const auto& l : eng::Log::lines()) s += l + "\n";
        return s;
    }

    std::unique_ptr<eng::Engine> engine_;

private:
    std::optional<testsupport::EngineStateGuard> state_;
};

// Vectors compared component-wise within a tolerance.
inline ::testing::AssertionResult near(const eng::Vec3& a, const eng::Vec3& b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

inline bool finite(const eng::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace enginetest
