// What other fighters do to an enemy's marks, HP and behaviour points from outside its own
// actions: its side's heals and stat buffs, the princesses' debuffs, and the drain after its own
// blood-sucking hit.
#include <algorithm>
#include <cmath>

#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

namespace {
bool isBoss(const std::string& code) { return code.find("Boss") != std::string::npos; }
}  // namespace

void Enemy_Cntr::Heal(int32_t SkillLevel) {
    sendClip(Sound_Manager, "Heal");
    const float size = isBoss(Enemy_Type) ? 3.0f : 1.5f;
    callAni("Ani_Treatment", pointOf("Body"), {size, size, 0}, {0, 0, 0}, gameObject());
    if (Status == "Die") return;
    const float amount = std::ceil((0.3f + 0.05f * static_cast<float>(SkillLevel)) * HP_MAX);
    sendNumber("Heal", amount, 3);
    HP = std::min(HP + amount, HP_MAX);
}

// The three stat buffs only fill the mark and set its level; the next tick shows it and
// recomputes the stat.
void Enemy_Cntr::buffMark(eng::Image* mark, int32_t& level, int32_t L, const char* clip, const char* effect) {
    sendClip(Sound_Manager, clip);
    const float size = isBoss(Enemy_Type) ? 4.0f : 2.0f;
    callAni(effect, pointOf("Center") + eng::Vec3{0, 1, 0}, {size, size, 0}, {0, 0, 0}, EnemyPositionPoint.get());
    if (mark) mark->fillAmount = 1;
    level = L;
}

void Enemy_Cntr::ATKUp(int32_t SkillLevel) {
    buffMark(PhygicsDamageUp_Mark, PhygicsDamageUp_Mark_Level, SkillLevel, "ATKUp", "Ani_Attack_Up");
}
void Enemy_Cntr::DEFUp(int32_t SkillLevel) {
    buffMark(PhygicsDefenceUp_Mark, PhygicsDefenceUp_Mark_Level, SkillLevel, "DEFUp", "Ani_Damage_Bounce");
}
void Enemy_Cntr::STRegenUp(int32_t SkillLevel) {
    buffMark(StaminaRegenUp_Mark, StaminaRegenUp_Mark_Level, SkillLevel, "STRegenUp", "Ani_Speed_Up");
}

void Enemy_Cntr::RemoveBuff(eng::Value) {
    // The point is the one found at load, which also serves "Boss_Z" (its point sits under "Body").
    callAni("Ani_RemoveBuff", pointOf("Body"), {-1, 1, 0}, {0, 0, 0}, EnemyPositionPoint.get());
    sendClip(Sound_Manager, "RemoveBuff");
    // The ten good marks, in slot order; the tick hides them at its next run.
    eng::Image* good[] = {PhygicsDamageUp_Mark, ATKUp_Mark,         ATKUp2_Mark,           ATKUp3_Mark,
                          CriticalUp_Mark,      CriticalUp2_Mark,   PhygicsDefenceUp_Mark, DEFUp_Mark,
                          Invincible_Mark,      StaminaRegenUp_Mark};
    for (eng::Image* m : good)
        if (m) m->fillAmount = 0;
}

void Enemy_Cntr::RemoveBehavior(int32_t SkillLevel) {
    callAni("Ani_RemoveBehavior", pointOf("Body"), {-1, 1, 0}, {0, 0, 0}, EnemyPositionPoint.get());
    sendClip(Sound_Manager, "RemoveBuff");
    Behavior = std::max(0.0f, Behavior - static_cast<float>(SkillLevel));
}

void Enemy_Cntr::Concentration(int32_t SkillLevel) {
    if (Status == "Die") return;
    sendClip(Sound_Manager, "Concentration");
    if (Concentration_Mark) {
        Concentration_Mark->gameObject()->SetActive(true);
        Concentration_Mark->fillAmount = 1;
    }
    Concentration_Mark_Level = SkillLevel;
    callAni("Ani_Concentration", pointOf("Head"), {2, 2, 0}, {0, 0, 0}, gameObject());
}

void Enemy_Cntr::SuckBlood() {
    callAni("Ani_Suck_Blood", pointOf("Foot"), {-2, 2, 0}, {0, 0, 0}, gameObject());
    HP = std::min(HP + Blood_Damage, HP_MAX);
    sendNumber("Heal", Blood_Damage, 3);
}
