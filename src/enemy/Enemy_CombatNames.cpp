// The names by which messages, animation events and timed calls reach an enemy's combat code.
#include "enemy/Enemy_Cntr.h"

using E = Enemy_Cntr;

void E::ReflectCombat(eng::ClassBuilder<E>& c) {
    c.method("Hurt", &E::Hurt);
    c.method("Stun", &E::Stun);
    c.method("StunSkill", &E::StunSkill);
    c.method("Push", &E::Push);
    c.method("Pull", &E::Pull);
    c.method("CancelAttack", &E::CancelAttack);
    c.method("ChangeColorBlue", &E::ChangeColorBlue);
    c.method("DeleteStopSecond", &E::DeleteStopSecond);
    c.routine("IE_StopSecond", &E::IE_StopSecond);
    c.method("SelectedByEnemy", &E::SelectedByEnemy);
    c.method("Poison", &E::Poison);

    c.method("Die", &E::Die);
    c.method("Callback_Die", &E::Callback_Die);
    c.routine("IE_SlowMotion", &E::IE_SlowMotion);
    c.method("ReLife", &E::ReLife);

    c.method("Skill", &E::Skill);
    c.method("AniEvent", &E::AniEvent);
    c.method("AniEvent_Param", &E::AniEvent_Param);
    c.method("AniSound", &E::AniSound);
    c.method("AniCamera", &E::AniCamera);
    c.method("Talk", &E::Talk);
    c.method("TalkClose", &E::TalkClose);
    c.method("Action", &E::Action);

    c.method("AniEffect", &E::AniEffect);
    c.routine("IE_AniEffect", &E::IE_AniEffect);

    c.method("Heal", &E::Heal);
    c.method("ATKUp", &E::ATKUp);
    c.method("DEFUp", &E::DEFUp);
    c.method("STRegenUp", &E::STRegenUp);
    c.method("RemoveBuff", &E::RemoveBuff);
    c.method("RemoveBehavior", &E::RemoveBehavior);
    c.method("Concentration", &E::Concentration);
    c.method("SuckBlood", &E::SuckBlood);

    c.field("Next_Action", &E::Next_Action);
    c.field("Stun_Reg", &E::Stun_Reg);
    c.field("Avoid_Percent", &E::Avoid_Percent);
    c.field("EXP", &E::EXP);
    c.field("Skill_Level", &E::Skill_Level);
    c.field("TempOrder", &E::TempOrder);
}
