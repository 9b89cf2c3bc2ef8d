#pragma once
// The tests' automatic player: whenever the team lock is free, the first fighting princess who is
// standing and has a living enemy to strike acts, as a player's taps on her menu would order it.
// Her orders take turns between the plain attack and her four skill buttons (a skill she cannot
// pay falls back to the attack); an armed skill is aimed at once, at the first standing enemy or
// at the weakest ally. With `skills` off it only ever attacks. Now and then the support princess
// uses her own menu too. Once the battle is decided it gives no further orders.
#include <string>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Common.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace battletest {

class AutoPlayer {
public:
    explicit AutoPlayer(bool withSkills = true) : skills(withSkills) {}

    // One look at the battle; true when it ordered an action.
    bool step() {
        eng::GameObject* o = eng::Find("TeamControl_Manager");
        auto* tcm = o ? o->GetComponent<TeamControl_Manager_Cntr>() : nullptr;
        if (!tcm || tcm->TeamAttack_Status != "None") return false;
        // Once the battle is decided no order counts any more (the enemies stop choosing too).
        eng::GameObject* director = eng::Find("Battle_Manager");
        auto* bm = director ? director->GetComponent<Battle_Manager_Cntr>() : nullptr;
        if (bm && bm->BattleEnd_YN != "N") return false;
        Enemy_Cntr* firstEnemy = nullptr;
        for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
            if (auto* ec = e->GetComponent<Enemy_Cntr>(); ec && ec->Status != "Die" && ec->HP > 0) {
                firstEnemy = ec;
                break;
            }
        if (!firstEnemy) return false;
        if (skills && ++looks % 7 == 0 && supportActs(*tcm, *firstEnemy)) return true;
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) {
            auto* pc = p->GetComponent<Princess_Cntr>();
            if (!pc || pc->Status == "Die" || pc->Status == "Stun") continue;
            const std::string& at = pc->Princess_Position;
            if (at != "Front" && at != "Middle" && at != "Back") continue;
            if (skills && useSkill(*tcm, *pc, *firstEnemy)) return true;
            if (pc->Behavior < Common::getSkillBehaviorCount(pc->Princess_Type, 0, "int")) continue;
            tcm->SetSelectedPrincessNo(pc->Princess_No);
            tcm->SelectPrincessAction("Attack");
            ++orders;
            return true;
        }
        return false;
    }
    int orders = 0;
    int skillOrders = 0;  // skill buttons pressed (aimed ones included)
    bool skills = true;

private:
    int turn = 0, looks = 0;

    static float price(const Princess_Cntr& p, int slot) {
        return Common::getSkillBehaviorCount(p.Princess_Type, slot, "int");
    }
    // Aims an armed action the way a player's second tap would.
    void aim(TeamControl_Manager_Cntr& tcm, Enemy_Cntr& enemy) {
        const std::string& armed = tcm.Selected_Princess_Action;
        if (TeamControl_Manager_Cntr::IsEnemyTargetAction(armed)) {
            enemy.SelectedByTeam();
        } else if (TeamControl_Manager_Cntr::IsAllyTargetAction(armed)) {
            Princess_Cntr* weakest = nullptr;
            for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
                if (auto* pc = p->GetComponent<Princess_Cntr>();
                    pc && pc->Status != "Die" && (!weakest || pc->HP < weakest->HP))
                    weakest = pc;
            if (weakest) tcm.SelectedByTeam(weakest->Princess_No);
        }
    }
    // Her menu opened and one of her skill buttons tapped, when its turn has come and she can pay.
    bool useSkill(TeamControl_Manager_Cntr& tcm, Princess_Cntr& p, Enemy_Cntr& enemy) {
        const int k = turn++ % 5;
        if (k == 0 || p.Behavior < price(p, k)) return false;
        eng::GameObject* button = p.gameObject()->Find("CanvasUI/Menu/Button_Skill_" + std::to_string(k));
        auto* b = button ? button->GetComponent<eng::Button>() : nullptr;
        if (!b) return false;
        p.OpenPrincessActionMenu();
        eng::invokeAll(b->onClick, button);
        aim(tcm, enemy);
        ++skillOrders;
        return true;
    }
    // The support princess's own menu: a button she can pay, aimed when it arms an action.
    bool supportActs(TeamControl_Manager_Cntr& tcm, Enemy_Cntr& enemy) {
        auto* s = tcm.SupportPrincess ? tcm.SupportPrincess->GetComponent<Princess_Cntr>() : nullptr;
        if (!s || s->Status == "Die" || s->Status == "Stun") return false;
        if (s->Princess_Type != "C" && s->Princess_Type != "I") return false;
        const int k = (looks / 7) % 5;
        if (s->Behavior < price(*s, k)) return false;
        tcm.OpenPrincessActionMenu(4);
        tcm.SelectSupportPrincessAction(k);
        aim(tcm, enemy);
        ++skillOrders;
        return true;
    }
};

}  // namespace battletest
