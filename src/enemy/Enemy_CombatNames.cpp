// The names by which messages, animation events and timed calls reach an enemy's combat code.
#include "enemy/Enemy_Cntr.h"

// Binds strings to members of Enemy_Cntr so that code holding only a name can reach them. Messages
// such as "Hurt", delayed calls such as Invoke("Callback_Die") and coroutines started or stopped
// by name use the text spelled here, so the compiler does not notice when one side is renamed.
// Change a string here and at its senders together.
void Enemy_Cntr::ReflectCombat(eng::ClassBuilder<Enemy_Cntr>& c) {
    c.method("Hurt", &Enemy_Cntr::Hurt);
    c.method("Stun", &Enemy_Cntr::Stun);
    c.method("StunSkill", &Enemy_Cntr::StunSkill);
    c.method("Push", &Enemy_Cntr::Push);
    c.method("Pull", &Enemy_Cntr::Pull);
    c.method("CancelAttack", &Enemy_Cntr::CancelAttack);
    c.method("ChangeColorBlue", &Enemy_Cntr::ChangeColorBlue);
    c.method("DeleteStopSecond", &Enemy_Cntr::DeleteStopSecond);
    // Registered as a routine because Hurt starts it, and Die and DeleteStopSecond stop it, by
    // this name.
    c.routine("IE_StopSecond", &Enemy_Cntr::IE_StopSecond);
    c.method("SelectedByEnemy", &Enemy_Cntr::SelectedByEnemy);
    c.method("Poison", &Enemy_Cntr::Poison);

    c.method("Die", &Enemy_Cntr::Die);
    c.method("Callback_Die", &Enemy_Cntr::Callback_Die);
    c.routine("IE_SlowMotion", &Enemy_Cntr::IE_SlowMotion);
    c.method("ReLife", &Enemy_Cntr::ReLife);

    c.method("Skill", &Enemy_Cntr::Skill);
    c.method("AniEvent", &Enemy_Cntr::AniEvent);
    c.method("AniEvent_Param", &Enemy_Cntr::AniEvent_Param);
    c.method("AniSound", &Enemy_Cntr::AniSound);
    c.method("AniCamera", &Enemy_Cntr::AniCamera);
    c.method("Talk", &Enemy_Cntr::Talk);
    c.method("TalkClose", &Enemy_Cntr::TalkClose);
    c.method("Action", &Enemy_Cntr::Action);

    c.method("AniEffect", &Enemy_Cntr::AniEffect);
    c.routine("IE_AniEffect", &Enemy_Cntr::IE_AniEffect);

    // AniEventPower makes these message names by cutting the ending off an event name: "HealAll"
    // becomes "Heal" and "DEFUpRandom" becomes "DEFUp", so the spellings must match those stems.
    c.method("Heal", &Enemy_Cntr::Heal);
    c.method("ATKUp", &Enemy_Cntr::ATKUp);
    c.method("DEFUp", &Enemy_Cntr::DEFUp);
    c.method("STRegenUp", &Enemy_Cntr::STRegenUp);
    c.method("RemoveBuff", &Enemy_Cntr::RemoveBuff);
    c.method("RemoveBehavior", &Enemy_Cntr::RemoveBehavior);
    c.method("Concentration", &Enemy_Cntr::Concentration);
    c.method("SuckBlood", &Enemy_Cntr::SuckBlood);

    c.field("Next_Action", &Enemy_Cntr::Next_Action);
    c.field("Stun_Reg", &Enemy_Cntr::Stun_Reg);
    c.field("Avoid_Percent", &Enemy_Cntr::Avoid_Percent);
    c.field("EXP", &Enemy_Cntr::EXP);
    c.field("Skill_Level", &Enemy_Cntr::Skill_Level);
    c.field("TempOrder", &Enemy_Cntr::TempOrder);
}
