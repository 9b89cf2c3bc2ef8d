// Princess_Cntr: the hits she takes. Each arrives as one attack list; she passes it to L while the
// HurtBy floor is up, spends an Invincible charge, avoids, or takes it through guard, sand and
// defence, with the status effects the list carries, the red tint and the hit-stop.
#include <algorithm>
#include <cmath>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/CombatRules.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "fighter/FighterParts.h"
#include "princess/Princess_Cntr.h"

using fighter::shown;

namespace {

// The smoke and sand floors cover just these three places; a princess in "Support" or "Tag" gets
// nothing from them.
bool fightingPlace(const std::string& position) {
    return position == "Front" || position == "Middle" || position == "Back";
}

}  // namespace

// A text, when given, replaces the value, which is why such callers pass 0. Without a panel
// portrait nothing is sent, so Hurt can call this for a princess in any position.
void Princess_Cntr::panelNumber(const char* kind, float value, float raise, float scale, const char* text) {
    eng::GameObject* portrait = panelPortrait();
    if (!portrait) return;
    const eng::Vec3 at = panelPoint(portrait, raise);
    if (text) sendTextNumber(kind, text, at, scale, CanvasPad.get());
    else sendNumber(kind, value, at, scale, CanvasPad.get());
}

// The order of the checks decides what a hit costs: a hit passed to L spends no charge here, and
// one stopped by a charge rolls no avoidance. Damage is worked out before the status effects run,
// and HP falls after them, so a stun that ends her guard does not change the damage of the hit
// that brought it.
void Princess_Cntr::Hurt(eng::Value DamageArr) {
    if (Status == "Die") return;
    fighter::AttackHit hit;
    std::string why;
    // She reads the first eleven values and lets any further ones pass.
    if (!fighter::readAttackList(DamageArr, hit, why, SIZE_MAX)) {
        eng::Log::warn("Princess_Cntr.Hurt: " + gameObject()->path() + " refuses an attack list (" + why + ")");
        return;
    }
    // L is left out of the test, so the call below goes one level deep and cannot come back here.
    // She reads the same list again and goes through her own charge, avoidance and defence.
    if (Princess_Type != "L" && BMC && BMC->HurtByFloor_YN == "Y") {
        if (eng::GameObject* l = BMC->PrincessOfType['L' - 'A'].get())
            if (Princess_Cntr* lance = l->GetComponent<Princess_Cntr>()) {
                lance->Hurt(DamageArr);
                return;
            }
    }

    // One charge stops one whole hit, whatever its damage or status effects. The mark is emptied
    // and hidden when the last charge goes, so with two charges it stays up after the first hit.
    if (shown(Invincible_Mark) && Gaurd_Count >= 1) {
        sendTextNumber("Invincible", "Invincible", damageValuePoint(), 2, nullptr);
        panelNumber("Invincible_Support", 0, 20, 2, "Invincible");
        Gaurd_Count -= 1;
        if (Gaurd_Count <= 0) {
            Invincible_Mark->fillAmount = 0;
            Invincible_Mark->gameObject()->SetActive(false);
        }
        return;
    }

    const bool fighting = fightingPlace(Princess_Position);
    // A stunned princess cannot avoid, so no roll is made for her.
    if (Status != "Stun") {
        const int r = eng::Random::Range(1, 101);
        const bool smoke = BMC && BMC->SmokeFloor_YN == "Y" && fighting;
        const float chance =
            CombatRules::PrincessAvoidChance(Avoid_Percent, smoke, smoke ? BMC->PrincessSkillLevel['I' - 'A'][1] : 0);
        if (CombatRules::Avoids(chance, r)) {
            sendTextNumber("Avoid", "Avoid", damageValuePoint(), 3, nullptr);
            panelNumber("Avoid_Support", 0, 30, 3, "Avoid");
            return;
        }
    }

    CombatRules::PrincessHit in;
    in.damage = hit.damage;
    in.defence = Physics_Defence;
    const eng::Vec3 body = ownPointPosition("Body") + eng::Vec3{1, 0, 0};
    // Guard, sand and the HurtBy floor are separate tests and may all apply to one hit. Each sets
    // its flag and level in the input, and PrincessHitDamage combines them.
    if (Status_Guard == "Guard") {
        callEffect("Ani_DefenceByShield", body, {2, -2, 0}, {0, 0, 90}, gameObject());
        sendClip(Sound_Manager, "DefenceByShield");
        in.guard = true;
        in.guardLevel = skillLevel(1);
    }
    if (BMC && BMC->YellowSmokeFloor_YN == "Y" && fighting) {
        callEffect("Ani_DefenceBySand", body, {2, -2, 0}, {0, 0, 90}, gameObject());
        sendClip(Sound_Manager, "DefenceByShield");
        in.sand = true;
        in.sandLevel = BMC->PrincessSkillLevel['I' - 'A'][3];
    }
    if (BMC && BMC->HurtByFloor_YN == "Y" && Princess_Type == "L") {
        in.lanceFloor = true;
        in.lanceLevel = skillLevel(4);
    }
    // The random factor spreads equal hits by up to a tenth either way; it is drawn once, so the
    // number shown, the HP lost and the battle's total agree.
    in.factor = eng::Random::Range(0.9f, 1.1f);
    const float damage = CombatRules::PrincessHitDamage(in);

    const float scale = hit.critical ? 6.0f : 3.0f;
    if (hit.death) sendTextNumber("Normal", "Death", damageValuePoint(), 3, nullptr);
    else sendNumber("Normal", damage, damageValuePoint(), scale, nullptr);
    panelNumber("Normal_Support", damage, 50, scale, nullptr);

    // The attacker is found by its number, for instance "Enemy_2" for 2. If it is no longer there,
    // the hit still counts and only the "SuckBlood" message is left out.
    if (hit.blood) {
        callEffect("Ani_Blood", body, {2, -2, 0}, {0, 0, 90}, gameObject());
        if (EnemyTeam)
            if (eng::GameObject* attacker = EnemyTeam->FindChild("Enemy_" + std::to_string(hit.attacker)))
                eng::SendMessage(attacker, "SuckBlood");
    } else {
        callEffect("Ani_Blood_1", ownPointPosition("Blood_1"), {0.5f, 0.5f, 0}, {0, 0, 20});
    }
    if (hit.bleeding || hit.type == "Bleeding") Bleeding(hit.bleedingAmount);
    if (hit.stun || hit.type == "Stun") Stun();
    if (hit.type == "Poison") Poison(hit.extra);
    else if (hit.type == "Pull") Pull();
    else if (hit.type == "Push") Push();

    // The pause of an earlier hit is stopped first; otherwise its end would set the time scale
    // back to 1 in the middle of this one.
    StopCoroutine("IE_StopSecond");
    StartCoroutine(IE_StopSecond(), "IE_StopSecond");

    HP -= damage;
    // With an HP_MAX of 200 she speaks once HP is under 60, and again at each later hit that
    // leaves her below it.
    if (HP < 0.3f * HP_MAX) Talk(LC ? LC->GetText("TALK_1") : std::string());
    // A death hit ends at 0 HP however small its damage was. It must come after the subtraction
    // and before the sound and the Die check, which both read HP.
    if (hit.death) HP = 0;
    sendClip(Sound_Manager, (HP <= 0 ? "Princess_Die_" : "Princess_Hurt_") + Princess_Type);
    sendClip(Sound_Manager, "Sword_Hurt");
    if (BMC)
        if (float* hurt = BMC->HurtAmount(Princess_No)) *hurt += damage;

    // The timer of an earlier hit is cancelled so that the red tint lasts a full 0.1 s from the
    // latest one.
    CancelInvoke("ChangeColorWhite");
    ChangeColorRed();
    Invoke("ChangeColorWhite", 0.1);
    if (HP <= 0) Die();
    SliderUpdate();
}

// Amounts below 1 are ignored, with no effect and no mark. Others add up, so 3 followed by 2
// leaves 5, and each new one fills the mark again. Poison adds up in the same way but has no such
// lower limit.
void Princess_Cntr::Bleeding(float bleedingAmount) {
    if (bleedingAmount < 1) return;
    showHeldEffect("Ani_Bleeding", {2, 2, 0});
    Bleeding_Amount += bleedingAmount;
    if (Bleeding_Mark) {
        Bleeding_Mark->gameObject()->SetActive(true);
        Bleeding_Mark->fillAmount = 1;
    }
}

void Princess_Cntr::Poison(float poisonAmount) {
    showHeldEffect("Ani_Poison", {1, 1, 0});
    Poison_Amount += poisonAmount;
    if (Poison_Mark) {
        Poison_Mark->gameObject()->SetActive(true);
        Poison_Mark->fillAmount = 1;
    }
}

void Princess_Cntr::showHeldEffect(const char* name, const eng::Vec3& scale) {
    // A bleeding or poison effect stays on her, hidden, after its mark ran out; it is shown again
    // rather than asking the pool for another.
    if (eng::GameObject* held = gameObject()->FindChild(name)) {
        held->SetActive(true);
        return;
    }
    callEffect(name, ownPointPosition("Body"), scale, {0, 0, 0}, gameObject());
}

// Stun_Reg is compared with a roll that starts at 1: at 30, a roll of 29 resists and a roll of 30
// does not. A resisted stun leaves her guard, her status and the player's selection as they were.
void Princess_Cntr::Stun() {
    if (Status == "Die") return;
    const int r = eng::Random::Range(1, 101);
    if (Stun_Reg > static_cast<float>(r)) {
        if (Princess_Position == "Support" || Princess_Position == "Tag")
            panelNumber("Stun_Resist_Support", 0, 20, 3, "Resist");
        else sendTextNumber("Stun_Resist", "Resist", damageValuePoint(), 3, nullptr);
        return;
    }
    DefensiveEnd();
    // If the player has this princess selected, the team control is reset too, so no action begun
    // for her stays open.
    if (TCM && TCM->Selected_Princess_No == Princess_No) TCM->InitAction();
    sendClip(Sound_Manager, "Princess_Hurt_" + Princess_Type);
    Status = "Stun";
    if (Stun_Mark) {
        Stun_Mark->gameObject()->SetActive(true);
        Stun_Mark->fillAmount = 1;
    }
    if (Status_Mark)
        if (eng::GameObject* swirl = Status_Mark->FindChild("Ani_Confusion")) swirl->SetActive(true);
    sendTextNumber("Stun", "Stun", damageValuePoint(), 3, nullptr);
    panelNumber("Stun_Support", 0, 20, 3, "Stun");
    callEffect("Ani_Stun", ownPointPosition("Head"), {2, 2, 0}, {0, 0, 0}, gameObject());
    sendClip(Sound_Manager, "Stun");
}

// The team control is lent this princess as the selected one while the message is sent twice, then
// gets the player's own choice back. Leaving out the last line would move the selection to whoever
// was hit.
void Princess_Cntr::stepByHit(const char* message) {
    DefensiveEnd();
    if (!TCM) return;
    const int32_t previous = TCM->Selected_Princess_No;
    TCM->Selected_Princess_No = Princess_No;
    eng::SendMessage(TCM->gameObject(), message);
    eng::SendMessage(TCM->gameObject(), message);
    TCM->Selected_Princess_No = previous;
}

void Princess_Cntr::Push() { stepByHit("MoveLeft"); }
void Princess_Cntr::Pull() { stepByHit("MoveRight"); }
void Princess_Cntr::DEFDown() {}

void Princess_Cntr::ChangeColorRed() { fighter::tintSprites(gameObject(), eng::Color{1, 0, 0, 1}, true); }

eng::Routine Princess_Cntr::IE_StopSecond() {
    eng::Time::setTimeScale(0.01f);
    co_await eng::WaitForSeconds(0.0003);
    // A pause opened meanwhile keeps the game stopped.
    if (eng::Time::timeScale() != 0) eng::Time::setTimeScale(1);
}

void Princess_Cntr::DeleteStopSecond() { StopCoroutine("IE_StopSecond"); }

void Princess_Cntr::ReflectHurt(eng::ClassBuilder<Princess_Cntr>& c) {
    c.method("Hurt", &Princess_Cntr::Hurt);
    c.method("ChangeColorRed", &Princess_Cntr::ChangeColorRed);
    c.routine("IE_StopSecond", &Princess_Cntr::IE_StopSecond);
    c.method("DeleteStopSecond", &Princess_Cntr::DeleteStopSecond);
}
