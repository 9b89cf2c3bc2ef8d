#pragma once
// Shared fixture of the battle director tests: a fresh engine per test with an in-memory store
// that logs its writes, the game's real assets (scenes, templates, formations, definitions), the
// language fixed to English and the local clock frozen. Battles are driven by the virtual clock:
// `at(s)` runs frames until s seconds have passed since the "Battle" scene was loaded (which is
// also when the battle story handed back and the slow start ran).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "enemy/Enemy_Cntr.h"
#include "menus/Sound_Manager_Cntr.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"
#include "services/GPGS.h"
#include "story/Chat_Manager_Cntr.h"
#include "support/EngineStateGuard.h"

namespace battletest {

inline const std::filesystem::path kGameAssets =
    std::filesystem::path(PRINCESS_TEST_DATA).parent_path().parent_path() / "assets";

class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace(kGameAssets);
        eng::SystemInfo::overrideLanguage("EN");
        Localization::SetCurrentCode("");
        eng::Clock::setFixed(eng::DateTime{2024, 5, 1, 12, 0, 0, 0});
        engine_ = std::make_unique<eng::Engine>();
        auto store = eng::SettingsStore::OpenInMemory();
        store->enableWriteLog(true);
        store_ = store.get();
        engine_->setStore(std::move(store));
    }
    void TearDown() override {
        engine_.reset();
        state_.reset();
    }

    // A new engine and store, for a table of cases that each need a battle of their own.
    void fresh() {
        TearDown();
        SetUp();
    }

    eng::Engine& engine() { return *engine_; }
    eng::SettingsStore& prefs() { return *store_; }

    // The first-run data, as a new game writes it when "Main" loads.
    void firstRun() {
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        engine().step();
    }
    // What the dungeon map stores when a map is chosen.
    void choose(const std::string& dungeon, int chapter = 0) {
        prefs().SetString(Keys::DungeonType, dungeon);
        prefs().SetInt(Keys::DungeonChapter, chapter);
        if (!prefs().HasKey(Keys::Day)) prefs().SetInt(Keys::Day, 1);
        if (!prefs().HasKey(Keys::TeamType)) prefs().SetString(Keys::TeamType, "A");  // as the title sets it
        if (dungeon != "UNLIMITED") prefs().DeleteKey(Keys::Rank_Dungeon_Mode);
    }
    // A team of the given letters in slots 1.. (or 6.. for team B); "" leaves a slot empty.
    void team(const std::vector<std::string>& letters, bool teamB = false) {
        for (int i = 0; i < 5; ++i) {
            const std::string t = i < static_cast<int>(letters.size()) ? letters[static_cast<size_t>(i)] : "";
            prefs().SetString(Keys::InvBatchPrincess_Battle(i + 1 + (teamB ? 5 : 0)),
                              t.empty() ? "" : "Type1:Princess|Type2:" + t + "|Type3:X");
        }
    }
    // The battle story of the day (day 1 has one) is skipped as a player would, so the battle
    // starts as the scene loads.
    void loadBattle() {
        ASSERT_TRUE(engine().LoadSceneNow("Battle"));
        t0_ = engine().time();
        skipStory();
    }
    void skipStory() { chat().Skip(); }
    // Runs frames until `s` seconds of game time have passed since the battle loaded; `dt` is the
    // frame length (small frames land close to a moment).
    void at(double s, double dt = eng::Engine::kFixedFrame) {
        const double target = t0_ + s;
        while (engine().time() < target - 1e-9) engine().step(std::min(dt, target - engine().time()));
    }
    double since() const { return engine_->time() - t0_; }

    Battle_Manager_Cntr& bm() { return *script<Battle_Manager_Cntr>("Battle_Manager"); }
    TeamControl_Manager_Cntr& tcm() { return *script<TeamControl_Manager_Cntr>("TeamControl_Manager"); }
    System_Manager_Cntr& systemManager() { return *script<System_Manager_Cntr>("System_Manager"); }
    Chat_Manager_Cntr& chat() { return *script<Chat_Manager_Cntr>("Chat_Manager"); }
    Sound_Manager_Cntr& sound() { return *script<Sound_Manager_Cntr>("Sound_Manager"); }
    GPGS& gpgs() { return *script<GPGS>("GPGS"); }

    template <class T>
    T* script(const char* object) {
        eng::GameObject* o = eng::Find(object);
        if (!o) throw std::runtime_error(std::string("no object ") + object);
        T* t = o->GetComponent<T>();
        if (!t) throw std::runtime_error(std::string("no script on ") + object);
        return t;
    }

    eng::GameObject* path(const std::string& p) { return engine().FindPath(p); }
    // A hit's damage numbers are on the screen.
    bool numbersShown() {
        eng::GameObject* canvas = path("CanvasDamage");
        if (!canvas) return false;
        for (eng::GameObject* c : canvas->children())
            if (c->activeInHierarchy() && c->name().find("_Damage_Value") != std::string::npos) return true;
        return false;
    }
    std::string textAt(const std::string& p) {
        eng::GameObject* o = path(p);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + p + ">";
    }
    bool shown(const std::string& p) {
        eng::GameObject* o = path(p);
        return o && o->activeInHierarchy();
    }

    // The enemies standing now, as "<object name>:<code>" in creation order.
    std::vector<std::string> enemies() {
        std::vector<std::string> out;
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy"))
            out.push_back(o->name() + ":" + o->GetComponent<Enemy_Cntr>()->Enemy_Type);
        return out;
    }
    // What the last enemy of a wave does when its fade ends: the wave's enemies are gone, the
    // flag is set and the director is told.
    void clearWave() {
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
        bm().NextWave_YN = "Y";
        eng::SendMessage(eng::Find("Battle_Manager"), "NextWave");
        if (bm().BattleEnd_YN == "Y") skipStory();  // the after-battle talk
    }
    // What the last princess standing does when she falls.
    void teamFalls() {
        bm().BattleEnd_YN = "Y";
        eng::SendMessage(eng::Find("Battle_Manager"), "BattleEnd");
    }
    // Clears every wave once it has started; the end story hands back at once and the result
    // window opens one second later.
    void winBattle() {
        at(1.5);
        while (bm().BattleEnd_YN != "Y") {
            clearWave();
            at(since() + 1.0);
        }
        at(since() + 1.1);
    }
    void loseBattle() {
        at(1.5);
        teamFalls();
        at(since() + 1.1);
    }
    size_t logCount(const std::string& fragment) {
        size_t n = 0;
        for (const auto& l : eng::Log::lines())
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
    size_t results() { return logCount("the battle is over, result"); }

    std::unique_ptr<eng::Engine> engine_;
    eng::SettingsStore* store_ = nullptr;
    double t0_ = 0;

private:
    std::optional<testsupport::EngineStateGuard> state_;
};

}  // namespace battletest
