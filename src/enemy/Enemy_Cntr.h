#pragma once
// One enemy in battle: the script on each enemy object "Enemy_<n>" under "EnemyTeam" (n =
// Enemy_No, its place in the wave at spawning), beside its `Enemy` record.
//
// The battle director spawns it, copies its scaled stats in (GetBattleStat) and runs its
// 0.1-second tick (StaminaRegen, then SliderUpdate); the enemy team controller reads and writes
// Enemy_Position. The tick frees the enemy action lock when this enemy's attack is back at rest.
//
// Status marks: 19 images under its "CanvasUI"/"Status_Mark" ("Body"/"CanvasUI" for "Boss_Z").
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fighter/StatusMarks.h"
#include "platform/Script.h"

namespace eng {
class Image;
class Slider;
class Text;
class Animator;
}  // namespace eng
class TeamControl_Manager_Cntr;
class EnemyTeamControl_Manager_Cntr;
class Enemy;
class Battle_Manager_Cntr;

class Enemy_Cntr : public eng::Component {
    ENG_SCRIPT(Enemy_Cntr)
public:
    static constexpr int kMarkCount = fighter::enemy_marks::kCount;

    // ---- Partners and parts, found when the object loads ------------------------------------
    eng::ObjectRef MainCamera;
    eng::ObjectRef Damage_Value_Manager;
    eng::ObjectRef TeamControl_Manager;
    TeamControl_Manager_Cntr* TCM = nullptr;
    eng::ObjectRef EnemyTeamControl_Manager;
    EnemyTeamControl_Manager_Cntr* ETCM = nullptr;
    eng::ObjectRef Sound_Manager;
    eng::ObjectRef UI_Sound_Manager;
    eng::ObjectRef Ani_Manager;
    eng::ObjectRef Battle_Manager;
    eng::ObjectRef GPGS;
    Battle_Manager_Cntr* BMC = nullptr;
    eng::ObjectRef Team;
    eng::ObjectRef PositionPoint;
    eng::ObjectRef EnemyPositionPoint;  // its children "Body" and "DamageValue" anchor effects
    eng::Animator* AnimatorEnemy = nullptr;
    Enemy* EnemyClass = nullptr;
    eng::Slider* Slider_HP = nullptr;
    eng::Slider* Slider_ST = nullptr;
    eng::Text* Txt_Behavior = nullptr;
    eng::ObjectRef Chat;

    // ---- State ----------------------------------------------------------------------------------
    std::string Status;          // "Idle", "Stun", "Die"
    std::string Status_Guard;    // "Guard" while a type K enemy guards
    std::string Status_Angry;    // "Angry" once enraged, for the rest of the battle
    std::string Enemy_Type;      // the enemy code, preset by the template, written by the director
    int32_t Enemy_No = 0;        // 1..4
    std::string Enemy_Position;  // "Front", "Middle", "Back", "Support"

    // ---- Status marks (slot order) --------------------------------------------------------------
    eng::ObjectRef Status_Mark;
    eng::ObjectRef CanvasUI;
    eng::Image *PhygicsDamageUp_Mark = nullptr, *ATKUp_Mark = nullptr, *ATKUp2_Mark = nullptr, *ATKUp3_Mark = nullptr,
               *CriticalUp_Mark = nullptr, *CriticalUp2_Mark = nullptr, *PhygicsDefenceUp_Mark = nullptr,
               *DEFUp_Mark = nullptr, *Invincible_Mark = nullptr, *StaminaRegenUp_Mark = nullptr, *Stun_Mark = nullptr,
               *Bleeding_Mark = nullptr, *Poison_Mark = nullptr, *STRegenDown_Mark = nullptr, *DEFDown_Mark = nullptr,
               *DEFDown2_Mark = nullptr, *Concentration_Mark = nullptr, *Concentration2_Mark = nullptr,
               *ATKDown_Mark = nullptr;
    int32_t PhygicsDamageUp_Mark_Level = 0, ATKUp_Mark_Level = 0, ATKUp2_Mark_Level = 0, ATKUp3_Mark_Level = 0,
            CriticalUp_Mark_Level = 0, CriticalUp2_Mark_Level = 0, PhygicsDefenceUp_Mark_Level = 0,
            DEFUp_Mark_Level = 0, Invincible_Mark_Level = 0, StaminaRegenUp_Mark_Level = 0;
    float Stun_Mark_Level = 0;
    int32_t Bleeding_Mark_Level = 0, Poison_Mark_Level = 0, STRegenDown_Mark_Level = 0, DEFDown_Mark_Level = 0,
            DEFDown2_Mark_Level = 0, Concentration_Mark_Level = 0, Concentration2_Mark_Level = 0,
            ATKDown_Mark_Level = 0;

    float StunMinus = 0;  // kept for the record layout; unused
    int32_t TempOrder = 0;

    // Damage over time: princess number "1".."5" -> the damage her bleeding (poison) deals per step.
    eng::ValueTable HT_Bleeding_Princess;
    float Bleeding_Amount = 0;
    eng::ValueTable HT_Poison_Princess;
    float Poison_Amount = 0;

    std::vector<eng::Vec3> arrMarkPosition;  // the 19 layout slots
    int32_t MarkPositionNo = 0;

    int32_t Next_Action = 0;  // chosen and not yet carried out; 0 = none
    int32_t Die_Count = 0;    // kept for the record layout; unused
    eng::ObjectRef TargetPrincess;

    // ---- Battle stats ---------------------------------------------------------------------------
    float Physics_Damage = 0, Magic_Damage = 0, Critical_Percent = 0, Critical_Damage = 0;
    float Physics_Defence = 0, Magic_Defence = 0, Avoid_Percent = 0, HP_Regen = 0, Stun_Reg = 0;
    float HP_MAX = 0, HP = 0, ST_MAX = 0, Max_Behavior = 0, Behavior = 0, ST_Regen = 0, ST = 0, EXP = 0;
    int32_t Level = 0, Skill_Level = 0;
    float Stun_Percent = 0, Attack_BehaviorDrain_Percent = 0, Attack_BehaviorDrain_Damage = 0;
    float Blood_Percent = 0, Blood_Damage = 0, Bleeding_Percent = 0, Bleeding_Damage = 0, Direct_Die_Percent = 0;
    float Defence_Break_Percent = 0, Defence_Break_Damage = 0, Mark_Percent = 0, Mark_Damage = 0;
    float Gaurd_Count = 0;

    // Keep the script within about a kilobyte (1,016 bytes now): a wave change builds four at
    // once, and a larger block skips the allocator's quick reuse and makes it sweep all the small
    // blocks the old wave freed.
    eng::ValueList arr;
    int32_t TicCount = 0;

    // ---- Lifecycle ------------------------------------------------------------------------------
    // Finds the partners, its parts and the mark layout slots.
    void Awake() override;
    // Status "Idle", SliderSetting, and the two damage-over-time tables with five zero entries.
    void Start() override;

    // ---- Set-up and tick ------------------------------------------------------------------------
    // Copies the scaled stats of EnemyClass into the fighter, then SliderSetting.
    void GetBattleStat();
    // Gauges to the start and every mark off.
    void SliderSetting();
    void ResetStatusMark();
    // The stamina step of the 0.1-second tick.
    void StaminaRegen();
    // The rest of the tick: lock release, gauges, regeneration, marks, derived stats, damage over
    // time and the hand-over to the action choice.
    void SliderUpdate();
    float CheckBuff(const std::string& BuffType) const;
    float CheckBuff(fighter::Share kind) const;
    void SetStatus(const std::string& s) { Status = s; }

    // ---- Messages -------------------------------------------------------------------------------
    // The last common enemy standing enrages.
    void Angry();
    // A tap on it as a target: the click, targetEnemyNo and the team controller's SelectTargetEnemy.
    void SelectedByTeam();
    // Steps itself through the enemy team controller (forward = "MoveLeft").
    void MoveLeft();
    void MoveRight();

    void ChangeColorWhite();
    void ChangeColorBlack();
    void ChangeColorRed();
    void FirstBuff();

    // The action choice of the tick. The fighting rules that fill it belong to the enemy's
    // combat code; until then it chooses nothing.
    void ChooseAction();

    std::array<eng::Image*, kMarkCount> markImages() const;
    // The level field of a mark slot; null for the stun (its level is a float) and outside 0 .. 18.
    int32_t* markLevel(int slot);
    const int32_t* markLevel(int slot) const { return const_cast<Enemy_Cntr*>(this)->markLevel(slot); }
    static const std::array<const char*, kMarkCount>& MarkNames();

    // ---- Hits taken and status effects (Enemy_Hurt.cpp) ------------------------------------------
    // A princess's hit: the attack list of eleven (or twelve) values. A list of another length or
    // with a value of the wrong kind is refused with a log line.
    void Hurt(eng::Value DamageArr);
    void Stun();
    // A skill stun: even an enraged enemy can be stunned, and a level of 0 or more hardens it.
    void StunSkill(int32_t SkillLevel);
    // Two places back (Push) or forward (Pull); bosses stand their ground when pushed.
    void Push();
    void Pull();
    // Interrupts its own action: frees the enemy lock if it holds it, plays "hit_1", ends a guard.
    void CancelAttack();
    void ChangeColorBlue();
    // Stops its hit-stop; the options window calls it before it pauses the game.
    void DeleteStopSecond();
    eng::Routine IE_StopSecond();
    void SelectedByEnemy() {}
    void Poison(eng::Value) {}

    // ---- Death and wave end (Enemy_Death.cpp) ---------------------------------------------------
    void Die();
    // The end of the fade of one of its sprites: to the back, the wave signal, then it is removed.
    void Callback_Die();
    eng::Routine IE_SlowMotion();
    void ReLife();

    // ---- Skills and outgoing hits (Enemy_Skill.cpp) -----------------------------------------------
    // Takes the enemy lock (but for "defensive_start"), steps forward where its type does, and
    // starts the skill's animation.
    void Skill(const std::string& No);
    void AniEvent(const std::string& type);
    // An animation event with a string and a float: [name, power].
    void AniEvent_Param(eng::Value aniParam);
    void AniEventPower(const std::string& type, float power);
    // One hit of this enemy on a princess: a new attack list.
    eng::ValueList getAttackArr(const std::string& AttackType, eng::GameObject* Target, float Power);
    void AniSound(const std::string& type);
    void AniCamera(const std::string& type);
    void Talk(const std::string& str);
    void TalkClose();
    // Whether a skill of this type steps it to the front first.
    static bool StepsForward(const std::string& type, const std::string& No);

    // ---- Action choice (Enemy_Action.cpp) ---------------------------------------------------------
    void Action();

    // ---- Special attack sequences (Enemy_Special.cpp) ---------------------------------------------
    // Holds the enemy lock with "Effecting" and plays the named sequence to its end.
    void AniEffect(const std::string& type);
    eng::Routine IE_AniEffect(std::string type);

    // ---- Buffs received (Enemy_Buff.cpp) ----------------------------------------------------------
    void Heal(int32_t SkillLevel);
    void ATKUp(int32_t SkillLevel);
    void DEFUp(int32_t SkillLevel);
    void STRegenUp(int32_t SkillLevel);
    void RemoveBuff(eng::Value ignored);
    void RemoveBehavior(int32_t SkillLevel);
    void Concentration(int32_t SkillLevel);
    void SuckBlood();

    static void Reflect(eng::ClassBuilder<Enemy_Cntr>& c);
    // The names of the combat operations above, for messages and animation events.
    static void ReflectCombat(eng::ClassBuilder<Enemy_Cntr>& c);

private:
    // Presentation requests, each with a fresh scratch list.
    void sendClip(const eng::ObjectRef& receiver, const std::string& clip);
    void sendNumber(const char* kind, float value, float scale, const char* text = nullptr);
    void callAni(const char* name, const eng::Vec3& at, const eng::Vec3& scale, const eng::Vec3& angles,
                 eng::GameObject* follow);
    // A child of its position point ("Body", "DamageValue", "Head", ...), or its own position.
    eng::Vec3 pointOf(const char* child) const;
    void applyDot(bool poison, int attacker, float amount);
    void becomeStunned(float level);
    void sendToPrincesses(const std::string& event, const std::string& attackType, float power);
    void hitPrincess(eng::GameObject* target, const std::string& attackType, float power);
    void buffMark(eng::Image* mark, int32_t& level, int32_t L, const char* clip, const char* effect);
    bool dieCallbackDone_ = false;

    void damageOverTime(bool poison);
    void resetDotTable(eng::ValueTable& t);
};
