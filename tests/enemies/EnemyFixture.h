#pragma once
// Shared fixture of the enemy roster tests: a fresh engine per test with an in-memory settings
// store, the asset root on the game's real assets/ folder, and the enemy manager on its object
// "Enemy_Manager" (which loads the committed definitions and formation tables).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "enemies/Enemy.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "support/EngineStateGuard.h"

namespace enemytest {

inline const std::filesystem::path kGameAssets =
    std::filesystem::path(PRINCESS_TEST_DATA).parent_path().parent_path() / "assets";
inline const std::filesystem::path kTestData = std::filesystem::path(PRINCESS_TEST_DATA);

// Stands in for the battle director: only its wave number.
class WaveSource : public eng::Component {
    ENG_SCRIPT(WaveSource)
public:
    int Wave = 0;
    static void Reflect(eng::ClassBuilder<WaveSource>& c) { c.field("Wave", &WaveSource::Wave); }
};

// The stored selection a battle is set up from.
struct Selection {
    std::string dungeon;
    int difficulty = 0;
    int clear = 0;
    int chapter = 0;
    int rankMode = 0;
    std::string team = "A";
};

class EnemyFixture : public ::testing::Test {
public:
    void SetUp() override {
        state_.emplace(kGameAssets);
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        manager_ = engine_->CreateObject("Enemy_Manager")->AddComponent<Enemy_Manager_Cntr>();
    }
    void TearDown() override {
        engine_.reset();
        state_.reset();
    }

    eng::SettingsStore& prefs() { return eng::Prefs(); }
    Enemy_Manager_Cntr& manager() { return *manager_; }

    void select(const Selection& s) {
        prefs().SetString(Keys::DungeonType, s.dungeon);
        prefs().SetInt(Keys::DungeonDifficulty(s.dungeon), s.difficulty);
        prefs().SetInt(Keys::DungeonClearCount(s.dungeon), s.clear);
        prefs().SetInt(Keys::DungeonChapter, s.chapter);
        prefs().SetInt(Keys::Rank_Dungeon_Mode, s.rankMode);
        prefs().SetString(Keys::TeamType, s.team);
    }

    // A battle director with the given wave number, for the endless dungeon.
    WaveSource& director(int wave) {
        if (!director_) director_ = engine_->CreateObject("Battle_Manager")->AddComponent<WaveSource>();
        director_->Wave = wave;
        return *director_;
    }

    // A fresh record scaled for the stored selection.
    std::unique_ptr<Enemy> scaled(const std::string& code) {
        auto e = std::make_unique<Enemy>();
        e->Code = code;
        e->getStat_Enemy(code);
        return e;
    }

    const std::vector<std::string>& table(const std::string& name) {
        const auto* t = manager().FloorTable(name);
        if (!t) throw std::runtime_error("no formation table " + name);
        return *t;
    }

    static std::vector<std::vector<std::string>> waves(const std::string& formation) {
        std::vector<std::vector<std::string>> out;
        for (const auto& w : eng::split(formation, '*')) out.push_back(eng::split(w, ':'));
        return out;
    }

    static std::string logDump() {
        std::string s;
        for (const auto& l : eng::Log::lines()) s += l + "\n";
        return s;
    }

    std::unique_ptr<eng::Engine> engine_;
    Enemy_Manager_Cntr* manager_ = nullptr;
    WaveSource* director_ = nullptr;

private:
    std::optional<testsupport::EngineStateGuard> state_;
};

// The 59 enemy codes, ordinary first.
inline std::vector<std::string> allCodes() {
    std::vector<std::string> codes;
    for (char c = 'A'; c <= 'Z'; ++c) codes.push_back(std::string(1, c));
    for (char c = 'A'; c <= 'M'; ++c) codes.push_back(std::string("A") + c);
    for (char c = 'A'; c <= 'I'; ++c) codes.push_back(std::string("Boss_") + c);
    codes.push_back("Boss_Z");
    for (char c = 'A'; c <= 'H'; ++c) codes.push_back(std::string("Boss_P") + c);
    codes.push_back("Boss_PJ");
    codes.push_back("Boss_PK");
    return codes;
}

inline bool isBoss(const std::string& code) { return code.find("Boss") != std::string::npos; }

}  // namespace enemytest
