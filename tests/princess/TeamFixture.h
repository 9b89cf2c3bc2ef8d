/*
 * Puts princesses and enemies into a loaded scene with their own scripts, while the services they
 * call just write each request down. SetUp guards the global engine state, loads the scene and
 * finds the two team managers. place() and spawn() then fill in a fighter's record and fields and
 * end with GetBattleStat, which reads them. A test drives the returned fighter and checks her
 * fields, the scene objects or the received() list. That list is shared by the whole program, so
 * it is emptied around each test and wherever a test wants to count afresh.
 */
#pragma once
// Shared fixture of the team and fighter tests: a fresh engine per test with an in-memory store,
// the asset root on tests/data/assets_team (a small battle scene "TeamTest", a princess and two
// enemy templates with every part the scripts look up), spies in place of the sound, effect,
// number and camera services, and a battle director that is present but never set up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Princess.h"
#include "enemies/Enemy.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"
#include "support/EngineStateGuard.h"

namespace teamtest {

// PRINCESS_TEST_DATA has to be defined as a string by the build.
inline const std::filesystem::path kTeamAssets = std::filesystem::path(PRINCESS_TEST_DATA) / "assets_team";

// One request as a spy got it. The receiver is kept because the same message, such as "CallClip",
// goes to more than one object.
struct Received {
    std::string receiver;  // the spy's object
    std::string message;
    eng::Value arg;
};
// A static inside an inline function, so every source file that includes this header sees the same
// list.
inline std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}

// Stands in for the sound managers, the effect pool, the number pool and the camera: keeps
// every request it gets.
class TeamSpy : public eng::Component {
    ENG_SCRIPT(TeamSpy)
public:
    // Files the request under the name of the object the spy sits on, which is how one spy class
    // can stand in for several services.
    void keep(const char* message, const eng::Value& v) { received().push_back({name(), message, v}); }
    void CallClip(eng::Value v) { keep("CallClip", v); }
    void CallAni(eng::Value v) { keep("CallAni", v); }
    void UncallAni(eng::Value v) { keep("UncallAni", v); }
    void CallDamageValue(eng::Value v) { keep("CallDamageValue", v); }
    void ShortZoom_Support(eng::Value v) { keep("ShortZoom_Support", v); }
    void ShortZoom_Buff(eng::Value v) { keep("ShortZoom_Buff", v); }
    // Ties each message name to its handler. A further message to watch needs both a handler above
    // and a line here.
    static void Reflect(eng::ClassBuilder<TeamSpy>& c) {
        c.method("CallClip", &TeamSpy::CallClip);
        c.method("CallAni", &TeamSpy::CallAni);
        c.method("UncallAni", &TeamSpy::UncallAni);
        c.method("CallDamageValue", &TeamSpy::CallDamageValue);
        c.method("ShortZoom_Support", &TeamSpy::ShortZoom_Support);
        c.method("ShortZoom_Buff", &TeamSpy::ShortZoom_Buff);
    }
};
ENG_REGISTER_SCRIPT(TeamSpy)

// The derived stats a princess is placed with (the rest stay 0).
struct Stats {
    float maxHP = 1000;
    // At this rate 100 steps of StaminaRegen make exactly 1000.
    float stRegen = 10;
    float startBehavior = 0;
    float maxBehavior = 5;
    float physicsDamage = 100;
    float physicsDefence = 50;
    float critical = 10;
    // Zero by default, so a test that counts HP is not disturbed by regeneration unless it asks
    // for it.
    float hpRegen = 0;
    int level = 1;
    int exp = 0;
};

class TeamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The guard comes first, before anything touches the engine's global state. The in-memory
        // store is set before the scene loads, so scripts that read settings while starting find
        // that one.
        state_.emplace(kTeamAssets);
        received().clear();
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        // A failure here ends SetUp and skips the test body, so no test runs with the manager
        // pointers still null.
        ASSERT_TRUE(engine_->LoadSceneNow("TeamTest"));
        tcm_ = eng::Find("TeamControl_Manager")->GetComponent<TeamControl_Manager_Cntr>();
        etcm_ = eng::Find("EnemyTeamControl_Manager")->GetComponent<EnemyTeamControl_Manager_Cntr>();
        // The director holds the totals and flags the fighters write; it is never woken, so it
        // sets no battle up.
        eng::GameObject* holder = engine_->CreateObject("Director");
        // Must be switched off before the component is added, or the director would wake up and
        // set up a battle.
        holder->SetActive(false);
        bmc_ = holder->AddComponent<Battle_Manager_Cntr>();
    }
    // Undoes SetUp backwards: the engine goes while its global state is still in place, then the
    // list is emptied of anything sent meanwhile, and the guard goes last.
    void TearDown() override {
        engine_.reset();
        received().clear();
        state_.reset();
    }

    eng::Engine& engine() { return *engine_; }
    TeamControl_Manager_Cntr& tcm() { return *tcm_; }
    EnemyTeamControl_Manager_Cntr& etcm() { return *etcm_; }
    Battle_Manager_Cntr& bmc() { return *bmc_; }

    // Numbers 1 to 5 have a place; any other number gives an empty string.
    static const char* placeOf(int no) {
        static const char* places[] = {"", "Front", "Middle", "Back", "Support", "Tag"};
        return no >= 1 && no <= 5 ? places[no] : "";
    }
    eng::GameObject* point(const std::string& name) { return eng::Find("PositionPoint")->FindChild(name); }

    // Places a princess as the battle set-up does: number, letter, place, stats, GetBattleStat.
    Princess_Cntr& place(int no, const std::string& letter, const std::string& where = "", const Stats& s = {}) {
        eng::GameObject* obj = engine().Instantiate("Prefab/Princess/Princess_Fixture", eng::Find("Team"));
        obj->setName("Princess_" + std::to_string(no));
        // A given place overrides the one that goes with the number: place(2, "A", "Back") stands
        // at the third point but keeps the name "Princess_2". A place outside the four named below
        // lands on the support point.
        const std::string at = where.empty() ? placeOf(no) : where;
        const std::string pointName = at == "Tag"      ? "PositionPoint_Princess_Tag"
                                      : at == "Front"  ? "PositionPoint_Princess_1"
                                      : at == "Middle" ? "PositionPoint_Princess_2"
                                      : at == "Back"   ? "PositionPoint_Princess_3"
                                                       : "PositionPoint_Princess_4";
        obj->setPosition(point(pointName)->position());
        auto* p = obj->GetComponent<Princess_Cntr>();
        p->Princess_Type = letter;
        p->Princess_No = no;
        p->Princess_Position = at;
        p->BMC = bmc_;
        // The record on the same object is the source that GetBattleStat copies from.
        Princess& r = *obj->GetComponent<Princess>();
        r.Type = letter;
        r.Max_HP = s.maxHP;
        r.ST_Regen = s.stRegen;
        r.Start_Behavior = s.startBehavior;
        r.Max_Behavior = s.maxBehavior;
        r.Physics_Damage = s.physicsDamage;
        r.Physics_Defence = s.physicsDefence;
        r.Critical_Percent = s.critical;
        r.HP_Regen = s.hpRegen;
        r.LV = s.level;
        r.EXP = s.exp;
        // Has to come last. A test that changes the record afterwards must call it again before
        // the fighter shows the change.
        p->GetBattleStat();
        return *p;
    }
    // Finds her by the name place() gave, so she must have been placed and not destroyed.
    Princess_Cntr& princess(int no) {
        return *eng::Find("Team")->FindChild("Princess_" + std::to_string(no))->GetComponent<Princess_Cntr>();
    }

    // Spawns an enemy as the wave set-up does.
    Enemy_Cntr& spawn(int no, const std::string& code, const std::string& where = "") {
        const bool bossZ = code == "Boss_Z";
        eng::GameObject* obj = engine().Instantiate(
            bossZ ? "Prefab/Enemy/Enemy_Fixture_Boss_Z" : "Prefab/Enemy/Enemy_Fixture", eng::Find("EnemyTeam"));
        obj->setName("Enemy_" + std::to_string(no));
        static const char* places[] = {"", "Front", "Middle", "Back", "Support"};
        // Without a given place the number is the index into the table above, so it must then lie
        // between 0 and 4.
        const std::string at = where.empty() ? places[no] : where;
        // Only the first three have a point of their own; from 4 on the enemy stays where the
        // prefab puts it.
        if (no <= 3) obj->setPosition(point("PositionPoint_Enemy_" + std::to_string(no))->position());
        auto* e = obj->GetComponent<Enemy_Cntr>();
        e->Enemy_Type = code;
        e->Enemy_No = no;
        e->Enemy_Position = at;
        e->BMC = bmc_;
        // Every enemy gets the same fixed record, with 500 HP and a cap of 3 points.
        Enemy& r = *obj->GetComponent<Enemy>();
        r.Max_HP = 500;
        r.ST_Regen = 10;
        r.Max_Behavior = 3;
        r.Physics_Damage = 40;
        r.Physics_Defence = 20;
        e->GetBattleStat();
        return *e;
    }

    // What the spies got, as "<receiver> <message> <first element>".
    static std::vector<std::string> requests(const std::string& message = "") {
        // An empty message name lets every request through. An argument that is not a list, or is
        // an empty one, leaves the last word empty.
        std::vector<std::string> out;
        for (const auto& r : received())
            if (message.empty() || r.message == message)
                out.push_back(r.receiver + " " + r.message + " " +
                              (r.arg.isList() && r.arg.size() > 0 ? r.arg[0].toString() : ""));
        return out;
    }
    static std::vector<Received> requestsOf(const std::string& message) {
        std::vector<Received> out;
        for (const auto& r : received())
            if (r.message == message) out.push_back(r);
        return out;
    }
    // Matches the receiver exactly. The default is the interface's sound object, so fighter sounds
    // need "Sound_Manager" passed in.
    static std::vector<std::string> clips(const std::string& receiver = "UI_Sound_Manager") {
        std::vector<std::string> out;
        for (const auto& r : received())
            if (r.message == "CallClip" && r.receiver == receiver) out.push_back(r.arg[0].toString());
        return out;
    }

    // Looks at the object's own switch and not at its parents', so it can be true for something
    // inside a hidden panel. A missing root or path counts as not shown.
    static bool shown(eng::GameObject* root, const char* path) {
        eng::GameObject* o = root ? root->Find(path) : nullptr;
        return o && o->activeSelf();
    }
    static int order(Princess_Cntr& p) { return p.gameObject()->GetComponent<eng::SortingGroup>()->sortingOrder; }
    static eng::Image* mark(Princess_Cntr& p, const char* name) {
        return p.gameObject()->Find(std::string("CanvasUI/Status_Mark/") + name + "_Mark")->GetComponent<eng::Image>();
    }
    static eng::Image* mark(Enemy_Cntr& e, const char* name) {
        // An enemy's marks are reached through its Status_Mark field, a princess's through the
        // path under her canvas.
        return e.Status_Mark->FindChild(std::string(name) + "_Mark")->GetComponent<eng::Image>();
    }
    // Turns a mark on as the operations that start marks do.
    static void startMark(eng::Image* m, float fill = 1) {
        // Sets both halves of a lit mark, since the ticks work on the fill as well as on the
        // active switch. The level and the amount are left to the test.
        m->fillAmount = fill;
        m->gameObject()->SetActive(true);
    }
    eng::GameObject* pad(const char* path) { return eng::Find("CanvasPad")->Find(path); }

private:
    std::unique_ptr<eng::Engine> engine_;
    // Borrowed from the scene objects, so these three pointers are good only as long as engine_
    // lives.
    TeamControl_Manager_Cntr* tcm_ = nullptr;
    EnemyTeamControl_Manager_Cntr* etcm_ = nullptr;
    Battle_Manager_Cntr* bmc_ = nullptr;
    // Optional, so that SetUp can create the guard and TearDown can end it after the engine.
    std::optional<testsupport::EngineStateGuard> state_;
};

}  // namespace teamtest
