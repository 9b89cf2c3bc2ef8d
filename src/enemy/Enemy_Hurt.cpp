// What a princess's hit does to an enemy: absorption, avoidance, guard and defence, the number,
// the status effects it carries, the hit reaction and the credit for the damage and the kill.
#include <algorithm>
#include <cmath>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "core/CombatRules.h"
#include "core/Keys.h"
#include "enemy/Enemy_Cntr.h"
#include "fighter/FighterParts.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace {

// Turns one attack list into its effects on an enemy. Hurt first lets an invincibility mark or an
// avoid roll swallow the hit, then works out the damage, shows it, applies damage over time, stuns
// and pushes, and only then lowers HP and calls Die. A stun that takes hold goes through
// becomeStunned, which like Push uses CancelAttack to drop the guard and any attack in hand. The
// helpers share the member arr as a scratch list for their messages, and IE_StopSecond slows time
// for a moment when a hit lands.
bool isBoss(const std::string& code) { return code.find("Boss") != std::string::npos; }
bool isNumber(const eng::Value& v) { return v.isFloat() || v.isInt(); }

int rankMode() { return eng::Prefs().GetInt(Keys::Rank_Dungeon_Mode); }

}  // namespace

// ---- Presentation helpers ------------------------------------------------------------------------

void Enemy_Cntr::sendClip(const eng::ObjectRef& receiver, const std::string& clip) {
    fighter::sendClip(receiver, arr, clip);
}

// Falls back on the enemy's own place when the point or its holder is missing, so numbers and
// effects still get a position.
eng::Vec3 Enemy_Cntr::pointOf(const char* child) const {
    eng::GameObject* p = EnemyPositionPoint ? EnemyPositionPoint->FindChild(child) : nullptr;
    return p ? p->position() : gameObject()->position();
}

// The list is positional: kind, value, place, scale, then an empty fifth slot and the text as the
// sixth. Without text it ends after four.
void Enemy_Cntr::sendNumber(const char* kind, float value, float scale, const char* text) {
    if (!Damage_Value_Manager) return;
    arr.clear();
    arr.push_back(eng::Value(kind));
    arr.push_back(eng::Value(value));
    arr.push_back(eng::Value(pointOf("DamageValue")));
    arr.push_back(eng::Value(scale));
    if (text) {
        arr.push_back(eng::Value());
        arr.push_back(eng::Value(text));
    }
    eng::SendMessage(Damage_Value_Manager.get(), "CallDamageValue", eng::Value(arr));
}

void Enemy_Cntr::callAni(const char* name, const eng::Vec3& at, const eng::Vec3& scale, const eng::Vec3& angles,
                         eng::GameObject* follow) {
    fighter::sendEffect(Ani_Manager, arr, name, at, scale, angles, follow);
}

void Enemy_Cntr::ChangeColorBlue() { fighter::tintSprites(gameObject(), eng::Color{0, 0, 1, 1}, true); }

// ---- The hit ------------------------------------------------------------------------------------

void Enemy_Cntr::Hurt(eng::Value DamageArr) {
    if (Status == "Die") return;
    fighter::AttackHit h;
    std::string why;
    // The skill stuns of C and E carry a twelfth value.
    if (!fighter::readAttackList(DamageArr, h, why, 12)) {
        eng::Log::warn("Enemy_Cntr.Hurt: " + gameObject()->path() + " refused an attack list that " + why);
        return;
    }

    // Tested before any roll: an absorbed hit costs one Gaurd_Count and brings neither damage nor
    // status effects. With a count of 3, the third absorbed hit puts the mark out.
    if (Invincible_Mark && Invincible_Mark->gameObject()->activeSelf()) {
        sendNumber("Invincible", 0, 2, "Invincible");
        Gaurd_Count -= 1;
        if (Gaurd_Count <= 0) {
            Invincible_Mark->fillAmount = 0;
            Invincible_Mark->gameObject()->SetActive(false);
        }
        return;
    }

    // A stunned enemy cannot avoid, so no roll is drawn for it.
    if (Status != "Stun") {
        const int r = eng::Random::Range(1, 101);
        const bool target = BMC && BMC->TargetFloor_YN == "Y";
        const float chance =
            CombatRules::EnemyAvoidChance(Avoid_Percent, target, target ? BMC->PrincessSkillLevel['K' - 'A'][4] : 0);
        if (CombatRules::Avoids(chance, r)) {
            sendNumber("Avoid", 0, 3, "Avoid");
            return;
        }
    }

    const int mode = rankMode();
    const bool boss = isBoss(Enemy_Type);
    // The death flag works on ordinary enemies and only while mode is 0; a boss just takes the
    // damage.
    const bool instantDeath = h.death && !boss && mode == 0;
    CombatRules::EnemyHit in;
    in.damage = h.damage;
    in.defence = Physics_Defence;
    if (Status_Guard == "Guard") {
        callAni("Ani_DefenceByShield", pointOf("Body"), {2, 2, 0}, {0, 0, 90}, gameObject());
        sendClip(Sound_Manager, "DefenceByShield");
        in.guard = true;
    }
    in.spread = eng::Random::Range(0.9f, 1.1f);
    const float damage = CombatRules::EnemyHitDamage(in);

    if (instantDeath) sendNumber("Normal", 0, 3, "Death");
    else sendNumber("Normal", damage, h.critical ? 6.0f : 3.0f);

    if (h.blood) {
        callAni("Ani_Blood", pointOf("Body") + eng::Vec3{-1, 0, 0}, {2, 2, 0}, {0, 0, 90}, gameObject());
        if (Team)
            if (eng::GameObject* p = Team->FindChild("Princess_" + std::to_string(h.attacker)))
                eng::SendMessage(p, "SuckBlood");
    } else {
        callAni("Ani_Blood_1", pointOf("Blood_1"), {-0.5f, 0.5f, 0}, {0, 0, -20}, nullptr);
    }

    // The hit's damage over time is worked out on the HP it found.
    if (h.bleeding && h.bleedingAmount >= 1 && h.type != "Bleeding" && mode == 0)
        applyDot(false, h.attacker, h.bleedingAmount);
    // The two stun types are left out because they run their own stun below; otherwise one hit
    // would roll twice.
    if (h.stun && h.type != "Stun" && h.type != "StunSkill") Stun();

    const int level = static_cast<int>(h.extra);
    if (h.type == "Stun") {
        Stun();
    } else if (h.type == "StunSkill") {
        StunSkill(level);
    } else if (h.type == "Bleeding" || h.type == "Poison") {
        if (h.extra >= 1 && mode == 0) applyDot(h.type == "Poison", h.attacker, h.extra);
    } else if (h.type == "DEFDown") {
        sendClip(Sound_Manager, "ArmorBreak");
        if (DEFDown_Mark) {
            DEFDown_Mark->fillAmount = 1;
            DEFDown_Mark->gameObject()->SetActive(true);
        }
        DEFDown_Mark_Level = level;
    } else if (h.type == "Push") {
        Push();
    } else if (h.type == "Pull") {
        Pull();
    }

    // Stopping first leaves one hit-stop running, however quickly hits follow each other.
    StopCoroutine("IE_StopSecond");
    StartCoroutine("IE_StopSecond");

    HP -= damage;
    if (instantDeath) {
        HP = 0;
        sendClip(Sound_Manager, "Enemy_Die_" + Enemy_Type);
    } else if (HP <= 0) {
        sendClip(Sound_Manager, "Enemy_Die_" + Enemy_Type);
    } else {
        // Read after the status effects: a stun that took hold or a push has called CancelAttack,
        // so Status_Guard is "Idle" by now and the hurt clip plays, although the guard still
        // counted in the damage.
        const bool guarding = Status_Guard == "Guard";
        if (!guarding) sendClip(Sound_Manager, "Enemy_Hurt_" + Enemy_Type);
        const bool acting = ETCM && ETCM->EnemyTeamAttack_No == Enemy_No;
        const bool frontK = Enemy_Type == "K" && Enemy_Position == "Front";
        if (AnimatorEnemy && !acting && !guarding && !frontK) AnimatorEnemy->SetTrigger("hit_1");
        // Moves the return to white to 0.1 after the latest hit; the timer of an earlier hit would
        // end the new tint too soon.
        CancelInvoke("ChangeColorWhite");
        if (BMC && BMC->IceFloor_YN == "Y") {
            ChangeColorBlue();
            const float j3 = static_cast<float>(BMC->PrincessSkillLevel['J' - 'A'][3]);
            // With a skill level of 4 the ice takes 2 * 4 + 10 = 18 ST, and ST stops at 0.
            ST = std::max(0.0f, ST - (2 * j3 + 10));
        } else {
            ChangeColorRed();
        }
        Invoke("ChangeColorWhite", 0.1);
    }
    sendClip(Sound_Manager, "Sword_Hurt");

    // The full damage is credited, even beyond the HP that was left: 80 dealt to an enemy with 50
    // counts as 80.
    if (BMC)
        if (float* deal = BMC->DealAmount(h.attacker)) *deal += damage;

    if (HP <= 0) {
        Die();
        const float exp = EXP;
        // The killer gets half as much again: with EXP 20 she receives 30 and the others 20.
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) {
            const Princess_Cntr* pc = p->GetComponent<Princess_Cntr>();
            const bool killer = pc && pc->Princess_No == h.attacker;
            eng::SendMessage(p, "GetExp", eng::Value(killer ? exp * 1.5f : exp));
        }
    }
    SliderUpdate();
}

// Adds to what the attacker already has running instead of replacing it. On 1000 HP a poison of 10
// adds 10 + 0.01 * 1000 = 20 and a bleeding of 10 adds 18. The sums are kept per princess number,
// and HP must not yet be lowered when Hurt calls this.
void Enemy_Cntr::applyDot(bool poison, int attacker, float amount) {
    const char* effect = poison ? "Ani_Poison" : "Ani_Bleeding";
    eng::GameObject* holder = Enemy_Type == "Boss_Z" ? gameObject()->FindChild("Body") : gameObject();
    if (!holder) holder = gameObject();
    if (eng::GameObject* shownEffect = holder->FindChild(effect)) {
        shownEffect->SetActive(true);
    } else {
        const eng::Vec3 scale = poison ? eng::Vec3{1, 1, 0} : eng::Vec3{2, 2, 0};
        callAni(effect, pointOf("Body"), scale, {0, 0, 0}, holder);
    }
    // Only the princess numbers of a battle earn credit; another attacker number adds nothing.
    if (attacker >= 1 && attacker <= 5) {
        eng::ValueTable& table = poison ? HT_Poison_Princess : HT_Bleeding_Princess;
        const std::string key = std::to_string(attacker);
        const eng::Value* old = table.find(key);
        const float before = old && isNumber(*old) ? old->asFloat() : 0.0f;
        table.set(key, eng::Value(before + amount + (poison ? 0.01f : 0.008f) * HP));
    }
    eng::Image* mark = poison ? Poison_Mark : Bleeding_Mark;
    if (mark) {
        mark->fillAmount = 1;
        mark->gameObject()->SetActive(true);
    }
}

// ---- Stuns and displacement -----------------------------------------------------------------------

void Enemy_Cntr::Stun() {
    if (Status == "Die") return;
    const int r = eng::Random::Range(1, 101);
    // With Stun_Reg 30 a roll from 30 to 100 stuns, which is 71 in 100. An angry enemy resists
    // whatever the roll.
    if (Stun_Reg <= static_cast<float>(r) && Status_Angry != "Angry") becomeStunned(0);
    else sendNumber("Stun_Resist", 0, 3, "Resist");
}

void Enemy_Cntr::StunSkill(int32_t SkillLevel) {
    if (Status == "Die") return;
    int r = eng::Random::Range(1, 101);
    // The rage shrugs off plain stuns; a skill stun still gets a fair roll against at least 50.
    if (Status_Angry == "Angry") {
        // The raise to 50 stays after this call, even when the stun fails.
        Stun_Reg = std::max(Stun_Reg, 50.0f);
        r = eng::Random::Range(1, 101);
    }
    if (Stun_Reg > static_cast<float>(r)) {
        sendNumber("Stun_Resist", 0, 3, "Resist");
        return;
    }
    becomeStunned(static_cast<float>(SkillLevel));
    // A skill stun that lands makes the next one harder: level 5 adds 35, and from level 30
    // upwards the rise is 10. A negative level adds nothing.
    if (SkillLevel >= 0) Stun_Reg += static_cast<float>(std::max(40 - SkillLevel, 10));
}

void Enemy_Cntr::becomeStunned(float level) {
    CancelAttack();
    Status = "Stun";
    if (Stun_Mark) {
        Stun_Mark->fillAmount = 1;
        Stun_Mark->gameObject()->SetActive(true);
    }
    Stun_Mark_Level = level;
    if (Status_Mark)
        if (eng::GameObject* c = Status_Mark->FindChild("Ani_Confusion")) c->SetActive(true);
    sendNumber("Stun", 0, 3, "Stun");
    callAni("Ani_Stun", pointOf("Head") + eng::Vec3{0, 1, 0}, {2, 2, 0}, {0, 0, 0}, gameObject());
    sendClip(Sound_Manager, "Stun");
}

void Enemy_Cntr::Push() {
    // Bosses hold their ground and keep their attack. Pull has no such test and does not call
    // CancelAttack.
    if (isBoss(Enemy_Type)) return;
    CancelAttack();
    MoveRight();
    MoveRight();
}

void Enemy_Cntr::Pull() {
    MoveLeft();
    MoveLeft();
}

void Enemy_Cntr::CancelAttack() {
    // InitAction is called only when this enemy holds the attack; otherwise a hit on a bystander
    // would end its comrade's attack.
    if (ETCM && ETCM->EnemyTeamAttack_No == Enemy_No) ETCM->InitAction();
    if (AnimatorEnemy) AnimatorEnemy->SetTrigger("hit_1");
    Status_Guard = "Idle";
}

// ---- Hit-stop ---------------------------------------------------------------------------------------

eng::Routine Enemy_Cntr::IE_StopSecond() {
    eng::Time::setTimeScale(0.01f);
    co_await eng::WaitForSeconds(0.0003);
    // A pause that began meanwhile keeps the game still.
    if (eng::Time::timeScale() != 0.0f) eng::Time::setTimeScale(1.0f);
}

// Leaves the time scale as it stands, so whoever cuts a running hit-stop short has to set the
// scale itself, as Die does by starting IE_SlowMotion.
void Enemy_Cntr::DeleteStopSecond() { StopCoroutine("IE_StopSecond"); }
