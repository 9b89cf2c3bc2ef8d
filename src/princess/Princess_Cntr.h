#pragma once
// One princess in battle: the script on each object "Princess_<n>" under "Team" (n = Princess_No,
// 1 Front, 2 Middle, 3 Back, 4 Support, 5 Tag as placed), beside her `Princess` record.
//
// The battle director places her, copies her derived stats in (GetBattleStat) and runs her
// 0.1-second tick (StaminaRegen, then SliderUpdate). The team controller sends her "Attack",
// "Buff", "MoveRight", "CancelTarget" and the two cancel-button messages, and reads and writes
// Princess_Position, Status, Behavior and BehaviorMax_YN.
//
// Status marks: 20 images under "CanvasUI"/"Status_Mark"; an image's fill is the mark's remaining
// duration, its level field its strength, and the mark is on while its image is shown.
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
class AudioSource;
class SettingsStore;
}  // namespace eng
class TeamControl_Manager_Cntr;
class EnemyTeamControl_Manager_Cntr;
class Lang_Manager_Cntr;
class Princess;
class Battle_Manager_Cntr;

class Princess_Cntr : public eng::Component {
    ENG_SCRIPT(Princess_Cntr)
public:
    static constexpr int kMarkCount = fighter::princess_marks::kCount;

    // ---- Partners and parts, found when the object loads ------------------------------------
    eng::ObjectRef Damage_Value_Manager;
    eng::ObjectRef TeamControl_Manager;
    TeamControl_Manager_Cntr* TCM = nullptr;
    eng::ObjectRef EnemyTeamControl_Manager;
    EnemyTeamControl_Manager_Cntr* ETCM = nullptr;
    eng::ObjectRef Sound_Manager;
    eng::ObjectRef UI_Sound_Manager;
    eng::ObjectRef Ani_Manager;
    eng::ObjectRef GPGS;
    eng::ObjectRef Battle_Manager;
    Battle_Manager_Cntr* BMC = nullptr;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    eng::AudioSource* Main_Bgm = nullptr;
    eng::ObjectRef Team;
    eng::ObjectRef PositionPoint;
    eng::ObjectRef CanvasPad;
    eng::ObjectRef CanvasSkillPortrait;
    eng::ObjectRef Support;  // "CanvasPad"/"Support"
    eng::ObjectRef Tager;    // "CanvasPad"/"Tager"
    Princess* PrincessClass = nullptr;
    eng::ObjectRef MainCamera;
    eng::Slider* Slider_HP = nullptr;
    eng::Slider* Slider_EXP = nullptr;
    eng::Slider* Slider_ST = nullptr;
    eng::Text* Txt_Behavior = nullptr;
    eng::Image* Image_Button_Attack = nullptr;
    eng::Image* Image_Button_Skill_1 = nullptr;
    eng::Image* Image_Button_Skill_2 = nullptr;
    eng::Image* Image_Button_Skill_3 = nullptr;
    eng::Image* Image_Button_Skill_4 = nullptr;
    eng::Image* Image_Button_Tag = nullptr;
    eng::Animator* AnimatorPrincess = nullptr;
    eng::ObjectRef EnemyTeam;
    eng::ObjectRef Chat;

    // ---- Identity and state ---------------------------------------------------------------------
    std::string Status;             // "Idle", "Stun", "Die"
    std::string Status_Guard;       // "Guard" while G or L guards, "Idle" after
    std::string Princess_Type;      // her letter, preset by the template, written by the director
    int32_t Princess_No = 0;        // 1..5; 0 for a story princess
    std::string Princess_Position;  // "Front", "Middle", "Back", "Support", "Tag"
    eng::Vec3 Origin_Action_Menu_Position;

    // ---- Status marks ---------------------------------------------------------------------------
    eng::ObjectRef Status_Mark;
    eng::Image *PhygicsDamageUp_Mark = nullptr, *ATKUp_Mark = nullptr, *ATKUp2_Mark = nullptr, *ATKUp3_Mark = nullptr,
               *CriticalUp_Mark = nullptr, *CriticalUp2_Mark = nullptr, *PhygicsDefenceUp_Mark = nullptr,
               *DEFUp_Mark = nullptr, *Invincible_Mark = nullptr, *StaminaRegenUp_Mark = nullptr,
               *StaminaRegenUp2_Mark = nullptr, *Stun_Mark = nullptr, *Bleeding_Mark = nullptr, *Poison_Mark = nullptr,
               *STRegenDown_Mark = nullptr, *DEFDown_Mark = nullptr, *DEFDown2_Mark = nullptr,
               *Concentration_Mark = nullptr, *Concentration2_Mark = nullptr, *ATKDown_Mark = nullptr;
    int32_t PhygicsDamageUp_Mark_Level = 0, ATKUp_Mark_Level = 0, ATKUp2_Mark_Level = 0, ATKUp3_Mark_Level = 0,
            CriticalUp_Mark_Level = 0, CriticalUp2_Mark_Level = 0, PhygicsDefenceUp_Mark_Level = 0,
            DEFUp_Mark_Level = 0, Invincible_Mark_Level = 0, StaminaRegenUp_Mark_Level = 0,
            StaminaRegenUp2_Mark_Level = 0, Stun_Mark_Level = 0, Bleeding_Mark_Level = 0, Poison_Mark_Level = 0,
            STRegenDown_Mark_Level = 0, DEFDown_Mark_Level = 0, DEFDown2_Mark_Level = 0,
            Concentration_Mark_Leve_Levell = 0, Concentration2_Mark_Level = 0, ATKDown_Mark_Level = 0;

    float StunMinus = 0, InvincibleMinus = 0;  // kept for the record layout; unused

    // Damage over time: the HP one bleeding or poison step takes.
    float Bleeding_Amount = 0, Poison_Amount = 0;

    // Mark layout slots (local positions when the object loads) and counters of the last tick.
    std::vector<eng::Vec3> arrMarkPosition;
    int32_t MarkPositionNo = 0;
    int32_t GoodMarkCount = 0;
    std::vector<eng::Vec3> arrSupportMarkPosition;
    int32_t SupportMarkPositionNo = 0;
    std::vector<eng::Vec3> arrTagerMarkPosition;
    int32_t TagerMarkPositionNo = 0;

    // Display latches: "" until the first tick sets them.
    std::string BehaviorMax_YN;
    std::string Danger_YN;

    // ---- Battle stats ---------------------------------------------------------------------------
    float Physics_Damage = 0, Magic_Damage = 0, Critical_Percent = 0, Critical_Damage = 0, Boss_Add_Damage = 0;
    float Physics_Defence = 0, Magic_Defence = 0, Avoid_Percent = 0, HP_Regen = 0, Stun_Reg = 0;
    float HP_MAX = 0, HP = 0, EXP_MAX = 0, EXP = 0, ST_MAX = 0, Max_Behavior = 0, Behavior = 0;
    float ST_Regen = 0, ST = 0, Stun_Percent = 0, Attack_BehaviorDrain_Percent = 0, Attack_BehaviorDrain_Damage = 0;
    float Blood_Percent = 0, Blood_Damage = 0, Bleeding_Percent = 0, Bleeding_Damage = 0, Direct_Die_Percent = 0;
    float Defence_Break_Percent = 0, Defence_Break_Damage = 0, Mark_Percent = 0, Mark_Damage = 0;

    int32_t Gaurd_Count = 0;  // hits the Invincible mark still absorbs

    eng::ValueList arr;
    eng::ValueTable ht, ht2;

    int32_t TicCount = 0;  // tick steps run
    eng::Vec3 OriginMenuPostion;

    // ---- Lifecycle ------------------------------------------------------------------------------
    // Finds the partners, her parts and the mark layout slots.
    void Awake() override;
    // Status "Idle"; loads the animation controller of the skin she wears.
    void Start() override;
    // The per-frame end-of-attack check: frees the team lock when her attack is back at rest.
    void Update() override;

    // ---- Set-up and tick ------------------------------------------------------------------------
    // Copies the derived stats of PrincessClass into the fighter, then SliderSetting.
    void GetBattleStat();
    // Gauges, menu, prices and marks to the start of a battle (and her pad panel for 4 and 5).
    void SliderSetting();
    // Hides every child of her mark panel (and of her pad panel for 4 and 5) and empties the fills.
    void ResetStatusMark();
    // The stamina step of the 0.1-second tick.
    void StaminaRegen();
    // The rest of the tick: gauges, regeneration, floors, marks, derived stats, damage over time.
    void SliderUpdate();
    // The sum of the shares of the shown marks of a kind: "ATK", "Critical", "DEF", "STRegen".
    float CheckBuff(const std::string& BuffType) const;
    float CheckBuff(fighter::Share kind) const;
    // Heals HealAmountPercent % of HP_MAX; "Y" also plays the heal sound.
    void Heal(int32_t HealAmountPercent, const std::string& SoundYN);
    // Shows a text in her speech bubble (and on her pad panel) for 1 second.
    void Talk(const std::string& str);
    void TalkClose();

    // ---- Messages from the team controller ------------------------------------------------------
    // Her plain attack (stepping to the front but for K); for the support princess the armed
    // aimed attack, whose hold on the team lock a timed InitAction ends.
    void Attack();
    // Pays an action by name from her price table and starts it; refused when she cannot pay.
    void Buff(const std::string& BuffType);
    // Steps her one place forward through the team controller.
    void MoveRight();
    // The cancel of a target choice.
    void CancelTarget();
    void OpenCancelTargetButton() {}
    void CloseCancelTargetButton() {}
    // Frees the team lock (the team controller's InitAction); the target of timed calls.
    void InitAction();
    // Ends the guard of G or L.
    void DefensiveEnd();
    // The buff routine started by Buff (Princess_BuffSkills.cpp): the cast, the buff, floor,
    // debuff or attack chain by its name, then her pose back and the team lock freed.
    eng::Routine IE_Buff(std::string BuffType);
    // The nine names that lay a battle floor.
    static bool IsFloorBuff(const std::string& BuffType);

    // ---- Skills of her menu (Princess_Commands.cpp) ---------------------------------------------
    // A skill button: "1" to "6" or a trigger name ("defensive_start" is the guard of G and L).
    // Pays the skill's price when her letter has one for it, takes the team lock (the guard
    // does not) and plays the skill; refused, with only the click, when she cannot pay.
    void Skill(const std::string& No);
    // Animation event of a skill: the cut-in picture slides in and out over 2 x DoTime.
    void SkillPortrait(float DoTime);
    eng::Routine IE_SkillPortrait(float DoTime);
    // Her skill-window button.
    void OpenSkillWindow();
    // Bound by no control; steps her like MoveRight.
    void MoveLeft();
    // The cost slot a skill of her menu is paid from; -1 when that skill is free.
    static int SkillCostSlot(const std::string& letter, const std::string& No);
    // The skin a letter wears: the stored number when that letter has its motion, otherwise 0.
    static int WornSkin(const std::string& letter);
    // The motion controller of the skin she wears.
    static std::string MotionPath(const std::string& letter);
    static void ReflectCommands(eng::ClassBuilder<Princess_Cntr>& c);

    // ---- Outgoing hits (Princess_Attack.cpp, Princess_Effects.cpp) ----------------------------
    // One hit of hers on that enemy: the attack list with its five rolls drawn in their fixed
    // order; empty for a type that is not one of hers.
    eng::ValueList getAttackArr(const std::string& AttackType, eng::GameObject* TargetEnemy, int32_t SkillLevel,
                                float Power);
    // Motion events: a hit by name at power 1, and the same with the event's number as power.
    void AniEvent(const std::string& type);
    void AniEvent_Param(eng::Value aniParam);
    void AniEventPower(const std::string& type, float power);
    // A hit of a skill sequence: {"SkillType", "SkillLevel", "Power" (1 when absent)}.
    void SkillEvent(eng::Value HT_Skill);
    void AniSound(const std::string& type);
    // "ShakeShort", "ShakeMiddle", "ShakeLong": a 0.1 s shake of the main camera.
    void AniCamera(const std::string& type);
    // Starts the named skill sequence.
    void AniEffect(const std::string& type);
    eng::Routine IE_AniEffect(std::string type);
    static void ReflectAttack(eng::ClassBuilder<Princess_Cntr>& c);

    // ---- Experience (Princess_Exp.cpp) --------------------------------------------------------
    // EXP from a fallen enemy (1.5 times for the one who felled it, doubled by nothing here):
    // one level at most per gain, the rest carried over; level and EXP are saved at once.
    void GetExp(float ExpAmount);
    // The practice scene's level: one a day, whoever is staged.
    void StoryLevelUp();
    eng::Routine IE_LevelUp();
    static void ReflectExp(eng::ClassBuilder<Princess_Cntr>& c);

    // ---- Hits taken (Princess_Hurt.cpp) --------------------------------------------------------
    // One hit on her: an attack list of at least 11 slots; a list she cannot read is refused
    // with a log line and changes nothing.
    void Hurt(eng::Value DamageArr);
    void Bleeding(float bleedingAmount);
    void Poison(float poisonAmount);
    void Stun();
    void Push();
    void Pull();
    void DEFDown();
    void ChangeColorRed();
    // The hit-stop: the game runs at 0.01 for a moment after a hit.
    eng::Routine IE_StopSecond();
    void DeleteStopSecond();
    static void ReflectHurt(eng::ClassBuilder<Princess_Cntr>& c);

    // ---- Buffs received (Princess_Buffs.cpp) -----------------------------------------------------
    // An ally's targeted buff {"BuffType", "BuffLevel" (whole)}; it all lands on her.
    void BuffApply(eng::Value HT_Buff);
    // The "Heal" message: a percent of her maximum HP, with its sound.
    void HealRequest(int32_t HealAmountPercent);
    void Recovery();
    void RemoveBuff();
    void RemoveBehavior();
    void SuckBlood();
    void ATKDown(int32_t SkillLevel);
    static void ReflectBuffs(eng::ClassBuilder<Princess_Cntr>& c);

    // ---- Tag swap and death ---------------------------------------------------------------------
    // Her menu's tag button: when the reserve is ready (a tag princess, TagTime 0 or less,
    // TagEnd_YN "N") she starts the swap, otherwise only the refusal click sounds.
    void CallTagPrincess();
    // The swap: she steps back as far as she can, the tag panel slides out, 1 s later she takes
    // the tag place and the panel, and the reserve comes in (the controller's CallTagPrincess("Y")).
    eng::Routine IE_CallTagPrincess();
    // Her fall: marked dead at once, her body fades to nothing over 1 s, then Callback_Die.
    void Die();
    // The end of her fade: the line closes up, the reserve replaces a fallen fighter, otherwise
    // the defeat check; then her object is removed.
    void Callback_Die();

    // ---- Her own controls -----------------------------------------------------------------------
    void OpenPrincessActionMenu();
    void SelectPrincessAction(const std::string& Action);
    void SelectedByTeam();
    void ClosePrincessActionMenu();

    // ---- Tints ----------------------------------------------------------------------------------
    void ChangeColorWhite();
    void ChangeColorBlack();

    // The mark image and level of a slot of the mark table (0 .. 19); null outside.
    eng::Image* markImage(int slot) const;
    int32_t* markLevel(int slot);
    const int32_t* markLevel(int slot) const { return const_cast<Princess_Cntr*>(this)->markLevel(slot); }
    // The mark names in slot order ("PhygicsDamageUp", "ATKUp", ...).
    static const std::array<const char*, kMarkCount>& MarkNames();
    // Her price of an action by name when she pays it herself (cost slot 0 .. 4); -1 when the
    // name is not in her price table.
    static int BuffCostSlot(const std::string& BuffType);

    static void Reflect(eng::ClassBuilder<Princess_Cntr>& c);

private:
    // The parts of her own gauges or of a pad panel, found once when the object loads.
    struct Panel {
        eng::GameObject* root = nullptr;
        eng::Slider *hp = nullptr, *exp = nullptr, *st = nullptr;
        eng::Text* behavior = nullptr;
        eng::GameObject* menu = nullptr;
        std::array<eng::Image*, 5> buttons{};
        std::array<eng::Text*, 5> priceText{};
        std::array<eng::Image*, 5> priceIcon{};
        std::array<eng::Image*, kMarkCount> marks{};  // slot order
        eng::GameObject* statusMark = nullptr;
        eng::Image* behaviorIcon = nullptr;   // "Img_Behavior"
        eng::GameObject* hpFill = nullptr;    // "Slider_HP"/"Fill Area"/"Fill"
        eng::GameObject* portrait = nullptr;  // "Img_Princess_Portrait"
        eng::GameObject* chat = nullptr;
    };
    void findPanel(Panel& panel, eng::GameObject* root, bool own);
    void dressPanelStart(Panel& panel, bool withMenu);
    void panelTick(Panel& panel, bool withButtons, std::vector<eng::Vec3>& slots, int32_t& slotNo);
    void fillButtons(Panel& panel);
    void setBehaviorLook(bool full);
    void setDangerBlink(bool on);
    void damageOverTime(bool poison);
    void handBack(const char* effect);
    void sendClip(const eng::ObjectRef& receiver, const std::string& clip);
    void sendNumber(const char* kind, float value, const eng::Vec3& at, float scale, eng::GameObject* parent);
    eng::Vec3 damageValuePoint() const;
    int priceOf(int slot) const;
    // Her five skill prices and gauge factors, looked up once per letter: the tick shows them on
    // every button ten times a second.
    struct Prices {
        std::string type;
        bool known = false;
        std::array<int32_t, 5> cost{};
        std::array<float, 5> factor{};
    };
    const Prices& prices() const;
    // The share the behaviour potion adds to her stamina rate, parsed again only when the store
    // has changed since (the potion can run out, or be set, mid-battle).
    float behaviorPotionShare() const;
    mutable Prices prices_;
    mutable const eng::SettingsStore* potionStore_ = nullptr;
    mutable uint64_t potionRevision_ = 0;
    mutable float potionShare_ = 0;
    void setSkillButtonPicture(const char* sprite);
    void stepToFront();
    void strikeMotion();
    int32_t skillLevel(int slot) const;
    std::vector<eng::GameObject*> hitTargets(int aim);
    void sendHits(int aim, const std::string& AttackType, int32_t SkillLevel, float Power);
    void skillHit(const char* type, int32_t level, float power, bool withPower);
    eng::Vec3 pointPosition(const char* name) const;
    eng::Vec3 ownPointPosition(const char* name) const;
    void callEffect(const char* name, const eng::Vec3& at, const eng::Vec3& scale, const eng::Vec3& angles,
                    eng::GameObject* follow = nullptr);
    void sendTextNumber(const char* kind, const std::string& text, const eng::Vec3& at, float scale,
                        eng::GameObject* parent);
    eng::GameObject* panelPortrait() const;
    // Where a number on the pad shows over that portrait, `raise` canvas units up.
    eng::Vec3 panelPoint(const eng::GameObject* portrait, float raise) const;
    void reportLevel(int32_t level);
    void panelNumber(const char* kind, float value, float raise, float scale, const char* text);
    void showHeldEffect(const char* name, const eng::Vec3& scale);
    void stepByHit(const char* message);
    bool castingBuff_ = false;  // her buff routine runs (it may hold the team's turn)
    // Parts of the buff routine (Princess_BuffSkills.cpp).
    void castTeamBuff(const std::string& BuffType);
    void layFloor(const std::string& BuffType);
    void payHPPrice();
    void restoreAfterBuff(int sortingOrder);

    Panel own_, support_, tager_;
    eng::GameObject* canvasUI_ = nullptr;
    eng::GameObject* damageValue_ = nullptr;  // "PrincessPositionPoint"/"DamageValue"
};
