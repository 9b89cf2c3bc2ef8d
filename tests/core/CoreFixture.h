#pragma once
// Shared fixture of the records and rules tests: a fresh engine per test with an in-memory
// settings store that logs its writes, the asset root on the game's real assets/ folder, the
// system language fixed to English, and a spy that stands in for the interface sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Lang_Manager_Cntr.h"
#include "core/Localization.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "support/EngineStateGuard.h"

namespace coretest {

inline const std::filesystem::path kGameAssets =
    std::filesystem::path(PRINCESS_TEST_DATA).parent_path().parent_path() / "assets";
inline const std::filesystem::path kTestData = std::filesystem::path(PRINCESS_TEST_DATA);

// Plays nothing; keeps the clip names it was asked for ("CallClip" with ["ButtonClick_1"]).
class ClipSpy : public eng::Component {
    ENG_SCRIPT(ClipSpy)
public:
    std::vector<std::string> clips;
    void CallClip(eng::Value request) { clips.push_back(request[0].asString()); }
    static void Reflect(eng::ClassBuilder<ClipSpy>& c) { c.method("CallClip", &ClipSpy::CallClip); }
};

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace(kGameAssets);
        eng::SystemInfo::overrideLanguage("EN");
        Localization::SetCurrentCode("");
        freshEngine();
    }
    void TearDown() override {
        engine_.reset();
        state_.reset();
    }

    // A new engine and an empty store.
    void freshEngine() {
        engine_.reset();
        engine_ = std::make_unique<eng::Engine>();
        auto store = eng::SettingsStore::OpenInMemory();
        store->enableWriteLog(true);
        store_ = store.get();
        engine_->setStore(std::move(store));
    }

    eng::Engine& engine() { return *engine_; }
    eng::SettingsStore& prefs() { return *store_; }

    // Loads a scene of the game and runs one frame, so that what its objects wrote is committed.
    void start(const std::string& scene) {
        ASSERT_TRUE(engine().LoadSceneNow(scene));
        engine().step();
    }
    // Commits what is pending and forgets the writes logged so far.
    void settle() {
        prefs().Commit();
        prefs().clearWriteLog();
    }
    // The keys written ("set Gold", "delete Lang") since the last settle() or writtenKeys().
    std::vector<std::string> writtenKeys() {
        prefs().Commit();
        std::vector<std::string> keys;
        for (const auto& w : prefs().writeLog()) keys.push_back(w.op + " " + w.key);
        prefs().clearWriteLog();
        return keys;
    }

    Lang_Manager_Cntr& words() {
        eng::GameObject* o = eng::Find("Lang_Manager");
        if (!o) throw std::runtime_error("no Lang_Manager in the scene");
        return *o->GetComponent<Lang_Manager_Cntr>();
    }

    static std::string logDump() {
        std::string s;
        for (const auto& l : eng::Log::lines()) s += l + "\n";
        return s;
    }

    std::unique_ptr<eng::Engine> engine_;
    eng::SettingsStore* store_ = nullptr;

private:
    std::optional<testsupport::EngineStateGuard> state_;
};

}  // namespace coretest
