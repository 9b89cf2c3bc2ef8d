// Princess_Cntr: what others do to her marks, HP and points: an ally's targeted buff, heals and
// recovery, the drain heal of her own blood-sucking hits, and the enemies' debuffs.
#include <cmath>

#include "battle/TeamControl_Manager_Cntr.h"
#include "fighter/FighterParts.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace {

// A mark that is not wired up is skipped, so callers can pass any image pointer without a check.
void fillMark(eng::Image* mark, float fill) {
    if (mark) mark->fillAmount = fill;
}

}  // namespace

// Receives the table IE_Buff sends to a chosen ally. The level in it is the caster's; her own
// skill levels are not consulted.
void Princess_Cntr::BuffApply(eng::Value HT_Buff) {
    if (HT_Buff.kind() != eng::Value::Kind::Table) {
        eng::Log::warn("Princess_Cntr.BuffApply: the request is not a table: " + HT_Buff.toString());
        return;
    }
    const eng::ValueTable& ht = HT_Buff.asTable();
    const eng::Value* levelValue = ht.find("BuffLevel");
    const eng::Value* typeValue = ht.find("BuffType");
    // The level must be a whole Int; unlike in SkillEvent, a float is refused. Checking both
    // entries first means a bad request changes nothing.
    if (!levelValue || levelValue->kind() != eng::Value::Kind::Int || !typeValue ||
        typeValue->kind() != eng::Value::Kind::String) {
        eng::Log::warn("Princess_Cntr.BuffApply: a buff needs a whole \"BuffLevel\" and a \"BuffType\": " +
                       HT_Buff.toString());
        return;
    }
    const int32_t level = levelValue->asInt();
    const std::string& type = typeValue->asString();
    // Everything lands on her: she is the ally the caster chose when the cast began, whatever the
    // team controller has chosen since.
    eng::GameObject* point = gameObject()->FindChild("PrincessPositionPoint");
    auto effect = [&](const char* name, const char* at, const eng::Vec3& scale) {
        callEffect(name, ownPointPosition(at), scale, {0, 0, 0}, point);
    };
    if (type == "BuffTargetPhygicsDamageUp") {
        sendClip(Sound_Manager, "ATKUp");
        effect("Ani_Attack_Up", "Attack_Up", {2, 2, 0});
        fillMark(PhygicsDamageUp_Mark, 1);
        // A second cast refills the mark and replaces the level, even with a lower one; buffs of
        // one kind do not add up.
        PhygicsDamageUp_Mark_Level = level;
    } else if (type == "BuffTargetPhygicsDefenceUp") {
        sendClip(Sound_Manager, "DEFUp");
        effect("Ani_Damage_Bounce", "Attack_Up", {2, 2, 0});
        fillMark(PhygicsDefenceUp_Mark, 1);
        PhygicsDefenceUp_Mark_Level = level;
    } else if (type == "BuffTargetStaminaRegenUp") {
        sendClip(Sound_Manager, "STRegenUp");
        effect("Ani_Speed_Up", "Attack_Up", {2, 2, 0});
        fillMark(StaminaRegenUp_Mark, 1);
        StaminaRegenUp_Mark_Level = level;
    } else if (type == "TargetHeal") {
        effect("Ani_Treatment", "Body", {1.5f, 1.5f, 0});
        // At level 5 this asks for 25, and "TargetRecovery" below asks for 35.
        HealRequest(level + 20);
    } else if (type == "TargetRecovery") {
        effect("Ani_Recovery", "Body", {1, 1, 0});
        // The harmful marks are emptied before the heal is requested.
        Recovery();
        HealRequest(level + 30);
    }
}

// The one-argument form that a "Heal" message can call. It fixes the flag to "Y", where
// castTeamBuff calls Heal directly with "N".
void Princess_Cntr::HealRequest(int32_t HealAmountPercent) { Heal(HealAmountPercent, "Y"); }

// Empties the fill of her harmful marks. Their levels keep the old values, so a level alone does
// not tell whether a mark is running.
void Princess_Cntr::Recovery() {
    sendClip(Sound_Manager, "Recovery");
    for (eng::Image* m : {Stun_Mark, Bleeding_Mark, Poison_Mark, STRegenDown_Mark, DEFDown_Mark, DEFDown2_Mark,
                          Concentration_Mark, Concentration2_Mark, ATKDown_Mark})
        fillMark(m, 0);
}

// The counterpart of Recovery for helpful marks. Here too only the fills go to 0; the levels and
// the Gaurd_Count set by "Invincible" stay as they were.
void Princess_Cntr::RemoveBuff() {
    callEffect("Ani_RemoveBuff", ownPointPosition("Body"), {1, 1, 0}, {0, 0, 0},
               gameObject()->FindChild("PrincessPositionPoint"));
    sendClip(Sound_Manager, "RemoveBuff");
    for (eng::Image* m :
         {PhygicsDamageUp_Mark, ATKUp_Mark, ATKUp2_Mark, ATKUp3_Mark, CriticalUp_Mark, CriticalUp2_Mark,
          PhygicsDefenceUp_Mark, DEFUp_Mark, Invincible_Mark, StaminaRegenUp_Mark, StaminaRegenUp2_Mark})
        fillMark(m, 0);
}

void Princess_Cntr::RemoveBehavior() {
    callEffect("Ani_RemoveBehavior", ownPointPosition("Body"), {1, 1, 0}, {0, 0, 0},
               gameObject()->FindChild("PrincessPositionPoint"));
    sendClip(Sound_Manager, "RemoveBuff");
    // Halves her points and rounds down, so 5 leaves 2 and 1 leaves 0.
    Behavior = std::floor(Behavior * 0.5f);
}

// HP stops at HP_MAX, but the number shown is the full Blood_Damage: at 95 of 100 HP with a
// Blood_Damage of 10 she gains 5 and sees 10.
void Princess_Cntr::SuckBlood() {
    callEffect("Ani_Suck_Blood", ownPointPosition("Foot"), {2, 2, 0}, {0, 0, 0}, gameObject());
    HP = std::min(HP + Blood_Damage, HP_MAX);
    sendNumber("Heal", Blood_Damage, damageValuePoint(), 3, nullptr);
}

// The level comes from the sender and overwrites the earlier one, just as the buffs in BuffApply
// do.
void Princess_Cntr::ATKDown(int32_t SkillLevel) {
    sendClip(Sound_Manager, "ATKDown");
    callEffect("Ani_Attack_Down", ownPointPosition("Attack_Up") + eng::Vec3{0, 1.3f, 0}, {2, 2, 0}, {0, 0, 0},
               gameObject()->FindChild("PrincessPositionPoint"));
    fillMark(ATKDown_Mark, 1);
    ATKDown_Mark_Level = SkillLevel;
}

// "Heal" is bound to HealRequest, not to the two-argument Heal, so a message needs to carry only
// the amount.
void Princess_Cntr::ReflectBuffs(eng::ClassBuilder<Princess_Cntr>& c) {
    c.method("BuffApply", &Princess_Cntr::BuffApply);
    c.method("Heal", &Princess_Cntr::HealRequest);
    c.method("Recovery", &Princess_Cntr::Recovery);
    c.method("RemoveBuff", &Princess_Cntr::RemoveBuff);
    c.method("RemoveBehavior", &Princess_Cntr::RemoveBehavior);
    c.method("SuckBlood", &Princess_Cntr::SuckBlood);
    c.method("ATKDown", &Princess_Cntr::ATKDown);
}
