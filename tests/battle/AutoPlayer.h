#pragma once
// The tests' automatic player: whenever the team lock is free, the first fighting princess who is
// standing, can pay her plain attack and has a living enemy to strike attacks, as her menu's
// attack button would order it. It never uses the support, tag or skill buttons.
#include <string>

#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Common.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "princess/Princess_Cntr.h"

namespace battletest {

class AutoPlayer {
public:
    // One look at the battle; true when it ordered an attack.
    bool step() {
        eng::GameObject* o = eng::Find("TeamControl_Manager");
        auto* tcm = o ? o->GetComponent<TeamControl_Manager_Cntr>() : nullptr;
        if (!tcm || tcm->TeamAttack_Status != "None") return false;
        bool target = false;
        for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
            if (const auto* ec = e->GetComponent<Enemy_Cntr>(); ec && ec->Status != "Die" && ec->HP > 0) target = true;
        if (!target) return false;
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) {
            const auto* pc = p->GetComponent<Princess_Cntr>();
            if (!pc || pc->Status == "Die" || pc->Status == "Stun") continue;
            const std::string& at = pc->Princess_Position;
            if (at != "Front" && at != "Middle" && at != "Back") continue;
            if (pc->Behavior < Common::getSkillBehaviorCount(pc->Princess_Type, 0, "int")) continue;
            tcm->SetSelectedPrincessNo(pc->Princess_No);
            tcm->SelectPrincessAction("Attack");
            ++orders;
            return true;
        }
        return false;
    }
    int orders = 0;
};

}  // namespace battletest
