// An enemy's skills: taking the enemy lock, stepping forward, the animation trigger, and the
// event names its animations carry (hits on princesses, debuffs, buffs for its own side, place
// and drawing order), the hit it builds, sounds, camera shakes and its speech bubble.
#include <map>
#include <set>

#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/CombatRules.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace {

// Carries an enemy from the choice of a skill to what it does to both sides. Skill claims the
// team's attack, asks ETCM for a step where one is due and sets the animation trigger; the
// animation's events then arrive at AniEvent or AniEvent_Param, and both end in AniEventPower.
// There a hit passes through hitPrincess, which has getAttackArr roll a list for the target and
// sends it as "Hurt", while buffs and debuffs work from Skill_Level. The AttackEnd event hands the
// attack back through InitAction.
bool isBoss(const std::string& code) { return code.find("Boss") != std::string::npos; }

// The skills after which each type stands at the front before it strikes.
const std::map<std::string, std::set<std::string>>& stepTable() {
    static const std::map<std::string, std::set<std::string>> table = [] {
        std::map<std::string, std::set<std::string>> t;
        auto add = [&t](std::initializer_list<const char*> codes, std::set<std::string> skills) {
            // Assigns the set instead of adding to it, so a type must stand in one add call only;
            // a second would replace its first skills.
            for (const char* c : codes) t[c] = skills;
        };
        add({"A", "H", "L", "R", "Z", "AA"}, {"1"});
        add({"B", "C", "I", "N", "P", "X"}, {"1", "3"});
        add({"G", "Q", "Y", "Boss_F", "Boss_H", "Boss_I", "Boss_PA", "Boss_PB", "Boss_PD", "Boss_PE", "Boss_PG",
             "Boss_PH", "Boss_PJ"},
            {"1", "2"});
        add({"F", "J", "AC", "AF", "AI", "Boss_PF"}, {"1", "2", "3"});
        add({"AJ"}, {"1", "2", "3", "4"});
        add({"O", "Boss_B"}, {"2"});
        add({"M", "T", "V", "AB", "AH"}, {"3"});
        add({"E"}, {"3", "4"});
        add({"AG"}, {"4"});
        add({"K"}, {"defensive_start", "1", "2"});
        return t;
    }();
    return table;
}

Princess_Cntr* princessOf(eng::GameObject* o) { return o ? o->GetComponent<Princess_Cntr>() : nullptr; }

// HP plays no part: the tag and support places are left out, and a null pointer counts as not
// fighting.
bool fighting(const Princess_Cntr* p) {
    return p && p->Princess_Position != "Tag" && p->Princess_Position != "Support";
}

}  // namespace

// A type absent from the table does not step. "K" with "defensive_start" gives true, "A" with "2"
// gives false.
bool Enemy_Cntr::StepsForward(const std::string& type, const std::string& No) {
    const auto& t = stepTable();
    auto it = t.find(type);
    return it != t.end() && it->second.count(No) > 0;
}

// ---- Skill ------------------------------------------------------------------------------------------

void Enemy_Cntr::Skill(const std::string& No) {
    if (ETCM) {
        // The move messages below carry no enemy number, so the selection is set before they go
        // out.
        ETCM->Selected_Enemy_No = Enemy_No;
        // Raising the guard is not an attack: EnemyTeamAttack_No stays with whoever holds it, so a
        // guard alone does not make Hurt see this enemy as acting.
        if (No != "defensive_start") {
            ETCM->EnemyTeamAttack_No = Enemy_No;
            ETCM->EnemyTeamAttack_Status = "Attacking";
        }
    }
    if (Enemy_Type == "Boss_Z") {
        // Untouchable while it strikes; the tick lifts it when the skill is over.
        if (Invincible_Mark) Invincible_Mark->fillAmount = 1;
        PhygicsDamageUp_Mark_Level = 999;
    } else if (ETCM) {
        // Boss_C is not in the step table and moves the other way for "1" and "2"; its other
        // skills leave it in place.
        const bool stepsBack = Enemy_Type == "Boss_C" && (No == "1" || No == "2");
        const char* step = stepsBack ? "MoveRight" : StepsForward(Enemy_Type, No) ? "MoveLeft" : nullptr;
        if (step)
            for (int i = 0; i < 2; ++i) eng::SendMessage(ETCM->gameObject(), step);
    }
    // "3" becomes the trigger "skill_3", while names such as "defensive_start", and numbers above
    // 6, go to the animator unchanged.
    const bool numbered = No.size() == 1 && No[0] >= '1' && No[0] <= '6';
    if (AnimatorEnemy) AnimatorEnemy->SetTrigger(numbered ? "skill_" + No : No);
}

// ---- Events -------------------------------------------------------------------------------------------

void Enemy_Cntr::AniEvent(const std::string& type) { AniEventPower(type, 1); }

// Takes either a bare name, run with power 1, or a list whose first two values are a name and a
// number, such as "AttackFront" and 1.5. Values past the second are ignored; anything else is
// logged and has no effect.
void Enemy_Cntr::AniEvent_Param(eng::Value aniParam) {
    if (aniParam.isString()) {
        AniEventPower(aniParam.asString(), 1);
        return;
    }
    if (!aniParam.isList() || aniParam.size() < 2 || !aniParam[0].isString() ||
        !(aniParam[1].isFloat() || aniParam[1].isInt())) {
        eng::Log::warn("Enemy_Cntr.AniEvent_Param: " + gameObject()->path() + " got " + aniParam.toString() +
                       ", not a name and a power");
        return;
    }
    AniEventPower(aniParam[0].asString(), aniParam[1].asFloat());
}

void Enemy_Cntr::hitPrincess(eng::GameObject* target, const std::string& attackType, float power) {
    // For an empty place no list is built, so no random numbers are drawn either.
    if (!target) return;
    // Built anew for each target, so in one attack on all, one princess may take a critical hit
    // and another not.
    eng::ValueList hit = getAttackArr(attackType, target, power);
    eng::SendMessage(target, "Hurt", eng::Value(hit));
}

void Enemy_Cntr::sendToPrincesses(const std::string& event, const std::string& attackType, float power) {
    // Taken before the first hit: a hit may end a princess and her neighbours close up.
    const auto all = eng::FindGameObjectsWithTag("Princess");
    // Kept as references instead of raw pointers, so each target can be tested again just before
    // its own hit.
    std::vector<eng::ObjectRef> targets(all.begin(), all.end());
    const bool inOnly = event == "In";
    for (const eng::ObjectRef& t : targets) {
        if (!t) continue;
        if (inOnly && !fighting(princessOf(t.get()))) continue;
        hitPrincess(t.get(), attackType, power);
    }
}

// Looks the name up in two tables of hits, then in a chain of special cases; a name found in none
// of them does nothing. The three places are read once at the start and may be null. Power scales
// hits only, while buffs and debuffs take their strength from Skill_Level.
void Enemy_Cntr::AniEventPower(const std::string& type, float power) {
    eng::GameObject* front = TCM ? TCM->FrontPrincess.get() : nullptr;
    eng::GameObject* middle = TCM ? TCM->MiddlePrincess.get() : nullptr;
    eng::GameObject* back = TCM ? TCM->BackPrincess.get() : nullptr;
    const eng::Value level(Skill_Level);

    // Hits on one princess.
    static const std::map<std::string, std::pair<int, const char*>> single = {
        {"AttackFront", {1, "Normal"}},
        {"AttackMiddle", {2, "Normal"}},
        {"AttackBack", {3, "Normal"}},
        {"BleedingFront", {1, "Bleeding"}},
        {"BleedingMiddle", {2, "Bleeding"}},
        {"PoisonFront", {1, "Poison"}},
        {"PoisonMiddle", {2, "Poison"}},
        {"StunFront", {1, "Stun"}},
        {"Push", {1, "Push"}},
        {"Pull", {3, "Pull"}},
    };
    if (auto it = single.find(type); it != single.end()) {
        // "BleedingMiddle" gives 2 and "Bleeding", so the middle princess gets a bleeding hit; 3
        // stands for the back.
        eng::GameObject* at = it->second.first == 1 ? front : it->second.first == 2 ? middle : back;
        hitPrincess(at, it->second.second, power);
        return;
    }
    // Hits on several princesses.
    static const std::map<std::string, std::pair<const char*, const char*>> several = {
        {"AttackAll", {"All", "Normal"}}, {"AttackIn", {"In", "Normal"}}, {"BleedingAll", {"All", "Bleeding"}},
        {"PoisonAll", {"All", "Poison"}}, {"PoisonIn", {"In", "Poison"}}, {"StunAll", {"All", "Stun"}},
        {"StunIn", {"In", "Stun"}},
    };
    if (auto it = several.find(type); it != several.end()) {
        sendToPrincesses(it->second.first, it->second.second, power);
        return;
    }

    if (type == "AttackBackFirst") {
        hitPrincess(back ? back : middle ? middle : front, "Normal", power);
    } else if (type == "AttackRandom") {
        // The front place always counts, filled or not; the others only while standing.
        std::vector<eng::GameObject*> candidates{front};
        // With front already in the list, it holds one to three entries and the draw below has
        // something to pick. When the middle princess has fallen and the back one stands, the
        // index is 0 or 1.
        for (eng::GameObject* p : {middle, back})
            if (const Princess_Cntr* pc = princessOf(p); pc && pc->HP > 0) candidates.push_back(p);
        hitPrincess(candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))],
                    "Normal", power);
    } else if (type == "StunRandom") {
        // Any princess but the one waiting at the tag place, fallen and support ones included.
        std::vector<eng::GameObject*> candidates;
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
            if (const Princess_Cntr* pc = princessOf(p); pc && pc->Princess_Position != "Tag") candidates.push_back(p);
        // The draw below needs at least one entry to index.
        if (candidates.empty()) return;
        eng::GameObject* p =
            candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
        TargetPrincess = p;
        hitPrincess(p, "Stun", power);
    } else if (type == "ATKDownAll") {
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) eng::SendMessage(p, "ATKDown", level);
    } else if (type == "ATKDownFront") {
        if (front) eng::SendMessage(front, "ATKDown", level);
    } else if (type == "RemoveBuffAll" || type == "RemoveBehaviorAll") {
        const char* what = type == "RemoveBuffAll" ? "RemoveBuff" : "RemoveBehavior";
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) eng::SendMessage(p, what);
    } else if (type == "ATKUpAll" || type == "DEFUpAll" || type == "STRegenUpAll" || type == "HealAll") {
        // Cutting the three letters of "All" leaves the message name. The loop does not leave out
        // the enemy that cast the skill.
        const std::string what = type.substr(0, type.size() - 3);
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::SendMessage(o, what, level);
    } else if (type == "DEFUpRandom" || type == "STRegenUpRandom") {
        const auto all = eng::FindGameObjectsWithTag("Enemy");
        if (all.empty()) return;
        eng::GameObject* o = all[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(all.size())))];
        eng::SendMessage(o, type.substr(0, type.size() - 6), level);
    } else if (type == "ATKUpSelf") {
        ATKUp(Skill_Level);
    } else if (type == "DEFUpSelf") {
        DEFUp(Skill_Level);
    } else if (type == "STRegenUpSelf") {
        STRegenUp(Skill_Level);
    } else if (type == "HealSelf") {
        Heal(Skill_Level);
    } else if (type == "InvincibleAll") {
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) {
            Enemy_Cntr* e = o->GetComponent<Enemy_Cntr>();
            if (!e) continue;
            if (e->Invincible_Mark) e->Invincible_Mark->fillAmount = 0.7f;
            e->Invincible_Mark_Level = Skill_Level;
            // Hurt takes one off for each hit it absorbs under the mark, so Skill_Level 3 gives a
            // count of five hits.
            e->Gaurd_Count = static_cast<float>(Skill_Level + 2);
        }
    } else if (type == "FrontPosition" || type == "MiddlePosition" || type == "BackPosition") {
        // "Position" has eight letters, so "FrontPosition" leaves "Front". The new place is stored
        // before CheckEnemyPosition is called to look at the line-up.
        Enemy_Position = type.substr(0, type.size() - 8);
        if (ETCM) ETCM->CheckEnemyPosition();
    } else if (type == "MoveLeft" || type == "MoveRight") {
        if (ETCM)
            for (int i = 0; i < 2; ++i) eng::SendMessage(ETCM->gameObject(), type);
    } else if (type == "AttackStart") {
        const bool boss = isBoss(Enemy_Type);
        for (eng::GameObject* part : gameObject()->children()) {
            if (!part->compareTag("EnemyBody")) continue;
            auto* g = part->GetComponent<eng::SortingGroup>();
            if (!g) continue;
            // An ordinary enemy saves its order only while TempOrder is 0, so once a non-zero
            // order is stored, a repeated AttackStart does not take the raised 400 for the order
            // to return to.
            if (boss || TempOrder == 0) TempOrder = g->sortingOrder;
            g->sortingOrder = boss ? 40 : 400;
        }
    } else if (type == "AttackEnd") {
        // Gives up the attack that Skill claimed, so an attack animation needs to carry this
        // event.
        if (ETCM) ETCM->InitAction();
        for (eng::GameObject* part : gameObject()->children())
            if (part->compareTag("EnemyBody"))
                if (auto* g = part->GetComponent<eng::SortingGroup>()) g->sortingOrder = TempOrder;
    }
}

// Builds eleven values that are read by position, so none may change places. Flags travel as "Y"
// or "N", and Bleeding_Damage is sent even when its flag is "N".
eng::ValueList Enemy_Cntr::getAttackArr(const std::string& AttackType, eng::GameObject* Target, float Power) {
    // The rolls are always drawn in this order, whatever the hit, so a seeded battle repeats.
    auto roll = [](float chance) { return CombatRules::Rolls(chance, eng::Random::Range(0.0f, 100.0f)); };
    const bool death = roll(Direct_Die_Percent);
    // The roll must stay left of the &&: with the damage test first, a Blood_Damage below 1 would
    // skip the draw and shift the later ones.
    const bool blood = roll(Blood_Percent) && Blood_Damage >= 1;
    const bool bleeding = roll(Bleeding_Percent) && Bleeding_Damage >= 1;
    const bool stun = roll(Stun_Percent);
    eng::GameObject* concentration = Target ? Target->Find("CanvasUI/Status_Mark/Concentration_Mark") : nullptr;
    const bool critical = roll(Critical_Percent);
    const float bonus = CombatRules::EnemyAttackBonus(concentration && concentration->activeSelf(), Mark_Damage,
                                                      critical, Critical_Damage);
    // Takes the power but not the factor: Physics_Damage 200 with Power 1.5 carries 200 * 1.5 *
    // 0.1 = 30.
    const float extra = AttackType == "Poison" ? Physics_Damage * Power * 0.1f : 0.0f;
    const float factor = CombatRules::EnemyAttackFactor(bonus);
    auto yn = [](bool b) { return eng::Value(b ? "Y" : "N"); };
    return eng::ValueList{eng::Value(Physics_Damage * Power * factor),
                          eng::Value(Magic_Damage * factor),
                          eng::Value(Enemy_No),
                          yn(critical),
                          yn(death),
                          yn(blood),
                          yn(bleeding),
                          eng::Value(Bleeding_Damage),
                          yn(stun),
                          eng::Value(AttackType),
                          eng::Value(extra)};
}

void Enemy_Cntr::AniSound(const std::string& type) {
    if (!type.empty()) sendClip(Sound_Manager, type);
}

void Enemy_Cntr::AniCamera(const std::string& type) {
    // A name outside these three gives strength 0, and the next line then leaves the camera alone.
    const float strength = type == "ShakeShort" ? 0.1f : type == "ShakeMiddle" ? 0.3f : type == "ShakeLong" ? 0.5f : 0;
    if (strength == 0 || !MainCamera) return;
    // A running zoom owns the camera.
    if (eng::Tweens::isActive("Zoom1") || eng::Tweens::isActive("Zoom2")) return;
    eng::Tweens::shakePosition(MainCamera.get(), 0.1, strength, 1, 0.1f, true);
}

// ---- Speech bubble --------------------------------------------------------------------------------

void Enemy_Cntr::Talk(const std::string& str) {
    // Without this the timer of an earlier line would close the new one: spoken 2 seconds after
    // it, the new line would vanish after 1 second instead of 3.
    CancelInvoke("TalkClose");
    if (!Chat) return;
    if (eng::GameObject* t = Chat->FindChild("ChatText"))
        if (auto* text = t->GetComponent<eng::Text>()) text->text = str;
    Chat->SetActive(true);
    Invoke("TalkClose", 3.0);
}

void Enemy_Cntr::TalkClose() {
    if (Chat) Chat->SetActive(false);
}
