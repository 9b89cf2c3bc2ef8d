#pragma once
// Fixture of the tag swap and skill window tests: a fresh engine per test with an in-memory
// store, the asset root on tests/data/assets_tag (a small scene named "Battle" with the team
// controller, the word and inventory managers, the pad panels and spies for the sound, effect,
// number and camera services), and a battle director that is present but never set up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"
#include "princess/TeamFixture.h"  // the spies
#include "support/EngineStateGuard.h"

namespace tagtest {

// The clip names a spy was asked to play, in order.
inline std::vector<std::string> clips(const std::string& receiver = "UI_Sound_Manager") {
    std::vector<std::string> out;
    for (const auto& r : teamtest::received())
        if (r.message == "CallClip" && r.receiver == receiver) out.push_back(r.arg[0].toString());
    return out;
}
inline const std::filesystem::path kTagAssets = std::filesystem::path(PRINCESS_TEST_DATA) / "assets_tag";

class TagFixture : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace(kTagAssets);
        teamtest::received().clear();
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
        eng::Prefs().SetString(Keys::Lang, "EN");
        ASSERT_TRUE(engine_->LoadSceneNow("Battle"));
        tcm_ = eng::Find("TeamControl_Manager")->GetComponent<TeamControl_Manager_Cntr>();
        eng::GameObject* holder = engine_->CreateObject("Director");
        holder->SetActive(false);
        bmc_ = holder->AddComponent<Battle_Manager_Cntr>();
    }
    void TearDown() override {
        engine_.reset();
        teamtest::received().clear();
        state_.reset();
    }

    eng::Engine& engine() { return *engine_; }
    TeamControl_Manager_Cntr& tcm() { return *tcm_; }
    Battle_Manager_Cntr& bmc() { return *bmc_; }

    eng::GameObject* point(const std::string& name) { return eng::Find("PositionPoint")->FindChild(name); }
    float pointX(const std::string& name) { return point(name)->position().x; }
    eng::GameObject* pad(const char* path) { return eng::Find("CanvasPad")->Find(path); }

    // Places a princess as the battle set-up does (number 1..5 at the place of that number
    // unless told otherwise), then rebuilds the place references.
    Princess_Cntr& place(int no, const std::string& letter, const std::string& where = "") {
        static const char* places[] = {"", "Front", "Middle", "Back", "Support", "Tag"};
        static const char* points[] = {"",
                                       "PositionPoint_Princess_1",
                                       "PositionPoint_Princess_2",
                                       "PositionPoint_Princess_3",
                                       "PositionPoint_Princess_4",
                                       "PositionPoint_Princess_Tag"};
        eng::GameObject* obj = engine().Instantiate("Prefab/Princess/Princess_Fixture", eng::Find("Team"));
        obj->setName("Princess_" + std::to_string(no));
        obj->setPosition(point(points[no])->position());
        auto* p = obj->GetComponent<Princess_Cntr>();
        p->Princess_Type = letter;
        p->Princess_No = no;
        p->Princess_Position = where.empty() ? places[no] : where;
        p->BMC = bmc_;
        Princess& r = *obj->GetComponent<Princess>();
        r.Type = letter;
        r.Max_HP = 1000;
        r.Max_Behavior = 5;
        r.LV = 1;
        p->GetBattleStat();
        tcm().CheckPrincessPosition();
        return *p;
    }
    Princess_Cntr* princess(int no) {
        eng::GameObject* obj = eng::Find("Team")->FindChild("Princess_" + std::to_string(no));
        return obj ? obj->GetComponent<Princess_Cntr>() : nullptr;
    }
    std::string at(int no) {
        Princess_Cntr* p = princess(no);
        return p ? p->Princess_Position : "(gone)";
    }
    static std::string bubble(eng::GameObject* root) {
        eng::GameObject* chat = root ? root->Find("Chat") : nullptr;
        if (!chat || !chat->activeSelf()) return "";
        return chat->Find("ChatText")->GetComponent<eng::Text>()->text;
    }
    static std::string bubble(Princess_Cntr& p) { return bubble(p.gameObject()->FindChild("CanvasUI")); }

    // Runs frames up to a moment of game time since the scene started.
    void runUntil(double t) {
        const double left = t - eng::Time::time();
        if (left > 0) engine().advance(left);
    }

private:
    std::unique_ptr<eng::Engine> engine_;
    TeamControl_Manager_Cntr* tcm_ = nullptr;
    Battle_Manager_Cntr* bmc_ = nullptr;
    std::optional<testsupport::EngineStateGuard> state_;
};

}  // namespace tagtest
