#pragma once
// The battle director, on the object "Manager"/"Battle_Manager" of the scene "Battle".
//
// Set-up (when the scene loads): background, the team of the stored TeamType, the floor's
// formation (drawn once and kept for the whole battle), the first wave, the warm-up, the stage
// caption, then the battle story. When the story hands back, the clock runs on repeating timed
// calls started and cancelled by name:
//
//   StaminaRegen_Princess  0.1 s, from the slow start          princess tick + floor marks
//   BattleStart            once, 1 s after the slow start and 0.7 s after each cleared wave
//   StaminaRegen_Enemy     0.1 s, first call 1 s after each wave start
//   PotionBuffTimeMinus    1 s, restarted at each wave start, stopped when the battle ends
//   KeyTimeMinus           1 s, only while the key system is on
//   TimeLimitMinus         0.01 s, ranking modes 1 to 4 (30 s or 60 s limit)
//   TotalDamagePlus        0.1 s, ranking modes 1 to 4
//
// Waves: the last enemy of a wave sends "NextWave"; the next wave is built 0.6 s later behind
// the black fade and starts at 0.7 s. After the last wave the end story plays and the won result
// follows; the team's fall sends "BattleEnd" (lost result); in a ranking mode the clock's expiry
// ends the battle too. Whatever ends a ranking battle stops its clock and records its damage
// total once.
//
// The result window (IE_ShowResult) fills one row per placed princess, decides whether the battle
// pays (outside the endless dungeon; in the second chapter only the second team's win), pays the
// floor's reward pool and the bonus gold, books Day and the clear counts, puts TeamType back to
// "A" and shows the ways on: the same floor again (ReStart), the next floor (NextStage), the
// second team (NextTeam) or the lobby (ButtonClick_GoToLobby, through "Loading").
//
// While the end story plays, its stage directions replace the figures on either side of the
// stage (SetStoryPrincess, SetStoryEnemy).
//
// The fighters read and write the director's public fields by name (damage, EXP and level
// totals, death and battle-end flags, the floor flags, the placed princesses' skill levels), so
// every one of them is registered under its own name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Script.h"

namespace eng {
class AudioSource;
class Image;
}  // namespace eng
class TeamControl_Manager_Cntr;
class EnemyTeamControl_Manager_Cntr;
class Lang_Manager_Cntr;
class Princess_Cntr;
class Enemy_Cntr;

class Battle_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Battle_Manager_Cntr)
public:
    Battle_Manager_Cntr();

    // ---- Data model, in declaration order -------------------------------------------------------
    eng::AudioSource* Main_Bgm = nullptr;  // "Sound"/"Main_Bgm"
    eng::ObjectRef TeamControl_Manager;
    TeamControl_Manager_Cntr* TCM = nullptr;
    eng::ObjectRef EnemyTeamControl_Manager;
    EnemyTeamControl_Manager_Cntr* ETCM = nullptr;
    eng::ObjectRef Enemy_Manager, Sound_Manager, UI_Sound_Manager, Chat_Manager, Ani_Manager, Damage_Value_Manager,
        System_Manager;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    // The objects tagged "Princess" at the slow start and "Enemy" at the wave start, in query order.
    std::vector<eng::ObjectRef> Princesses, Enemies;
    int32_t EnemyBabyCount = 0;  // living non-boss enemies at the last count
    eng::ObjectRef EnemyLastBaby;
    eng::ObjectRef CanvasMain, CanvasPad, MainCamera;
    int32_t TotalWaveCount = 0;  // waves of this battle, all repeats of the floor together
    int32_t Wave = 0;            // 0-based index of the current wave
    eng::DateTime BattleStartTime, BattleEndTime;

    // Per result slot n (= Princess_No): damage dealt and taken, EXP and levels gained.
    float Princess_1_DealAmount = 0, Princess_2_DealAmount = 0, Princess_3_DealAmount = 0, Princess_4_DealAmount = 0,
          Princess_5_DealAmount = 0;
    float Princess_1_HurtAmount = 0, Princess_2_HurtAmount = 0, Princess_3_HurtAmount = 0, Princess_4_HurtAmount = 0,
          Princess_5_HurtAmount = 0;
    float Princess_1_ExpAmount = 0, Princess_2_ExpAmount = 0, Princess_3_ExpAmount = 0, Princess_4_ExpAmount = 0,
          Princess_5_ExpAmount = 0;
    float Princess_1_LevelAmount = 0, Princess_2_LevelAmount = 0, Princess_3_LevelAmount = 0,
          Princess_4_LevelAmount = 0, Princess_5_LevelAmount = 0;
    std::string Princess_1_Type, Princess_2_Type, Princess_3_Type, Princess_4_Type, Princess_5_Type;
    std::string Princess_1_Die_YN, Princess_2_Die_YN, Princess_3_Die_YN, Princess_4_Die_YN, Princess_5_Die_YN;
    int32_t Princess_1_Level = 0, Princess_2_Level = 0, Princess_3_Level = 0, Princess_4_Level = 0,
            Princess_5_Level = 0;
    // "1" .. "5" -> the local positions of the result window's rows, recorded on load.
    eng::ValueTable HT_Princess_Result_Position;

    // The controllers the ticks call, by index in Princesses / Enemies (index 0 -> _1_).
    Princess_Cntr *Princess_1_Cntr = nullptr, *Princess_2_Cntr = nullptr, *Princess_3_Cntr = nullptr,
                  *Princess_4_Cntr = nullptr, *Princess_5_Cntr = nullptr;
    Enemy_Cntr *Enemy_1_Cntr = nullptr, *Enemy_2_Cntr = nullptr, *Enemy_3_Cntr = nullptr, *Enemy_4_Cntr = nullptr,
               *Enemy_5_Cntr = nullptr;

    // The nine battle floors, "Y" while in force (raised and lowered by the effect pool).
    std::string BloodFloor_YN = "N", SmokeFloor_YN = "N", EnergyFloor_YN = "N", YellowSmokeFloor_YN = "N",
                IceFloor_YN = "N", BlackFloor_YN = "N", TargetFloor_YN = "N", HealFloor_YN = "N", HurtByFloor_YN = "N";

    eng::ObjectRef ExpBuff, BehaviorBuff;  // "CanvasPad"/"Buff"/"ExpBuff", .../"BehaviorBuff"
    eng::ObjectRef TimeLimit;              // "CanvasPad"/"TimeLimit"
    float LimitTime = 0;                   // remaining seconds of the ranking clock
    eng::ObjectRef TotalDamage, Stage;     // "CanvasPad"/"TotalDamage", "CanvasPad"/"Stage"
    int32_t BuffCount = 0;
    std::vector<eng::Vec3> arrPotionBuffPosition;  // [behaviour icon's place, EXP icon's place]
    eng::ObjectRef BG;
    std::string NextWave_YN = "N";
    std::string BattleEnd_YN = "N";
    std::string BattleWinOrLoss;  // "Win" or "Lose", written by the result
    // "Y" once the result window offered the next floor; NextStage goes on only then.
    std::string NextStageOffered_YN = "N";

    // The placed princess of each letter, and her skill levels 0 .. 4 copied at placement. Reached
    // by name as "Princess_<T>" and "Princess_<T>_Skill_<k>_Level".
    std::array<eng::ObjectRef, 12> PrincessOfType;
    std::array<std::array<int32_t, 5>, 12> PrincessSkillLevel{};

    eng::ValueTable HT_LoadedEffect;                  // effect names already warmed up in this battle
    std::vector<eng::Vec3> arrFloorBuffMarkPosition;  // Blood, Smoke, ... HurtBy
    int32_t FloorBuffMarkPositionNo = 0;
    std::string GoldReward_YN = "N", GoldGive_YN = "N";
    eng::ObjectRef FloorBuff;  // "CanvasPad"/"Buff"/"FloorBuff"
    eng::Image *BloodFloor = nullptr, *SmokeFloor = nullptr, *EnergyFloor = nullptr, *YellowSmokeFloor = nullptr,
               *IceFloor = nullptr, *BlackFloor = nullptr, *TargetFloor = nullptr, *HealFloor = nullptr,
               *HurtByFloor = nullptr;
    eng::ValueList arr;  // scratch ClipRequest
    eng::ValueTable ht;  // scratch ScoreReport

    // The floor's formation, drawn once when the battle is set up and kept for all its waves and
    // the warm-up: waves joined by "*", codes by ":".
    std::string FloorFormation;

    // ---- Load and start ---------------------------------------------------------------------------
    // Finds and keeps the partners and panels, records places, hides the floor marks.
    void Awake() override;
    // The set-up sequence; ends by asking for the battle story.
    void Start() override;

    // ---- Set-up -----------------------------------------------------------------------------------
    // "Z" and "UNLIMITED" show "Dungeon_A" with the lobby picture; any other dungeon or scene name
    // shows "Dungeon_B" with "Sprite/BG/BG_<Type>". Also a message.
    void SetBattleBackGround(const std::string& Type);
    // Creates the team of the stored TeamType at its places and closes up gaps.
    void SetBattlePrincess();
    // Creates the enemies of wave Wave from FloorFormation (repeated Multy_Count times outside the
    // endless dungeon). Called by name 0.6 s after a wave was cleared.
    void SetBattleEnemy();
    // Hides the nine floor-mark images.
    void SettingFloorBuffMkar();
    // The icons of the support menu for support princess C or I.
    void SetSupportPrincessActionMenu(const std::string& SupportPrincessType);
    // Warm-up: a hidden copy of each enemy of the floor far off screen and the first-load sound.
    void ResourcePreLoad_Common();
    // Warm-up of a princess type's effects (each effect name at most once per battle).
    void ResourcePreLoad_Princess(const std::string& PrincessType);
    // The effects of one enemy code, each only once per battle (called by ResourcePreLoad_Common).
    void ResourcePreLoad_Enemy(const std::string& EnemyType);
    // The bonus-gold roll: one draw of 0 .. 100, a hit below the dungeon's chance shows the
    // badge and sets GoldReward_YN. The last step of the set-up.
    void RewardGoldOnOff();

    // ---- Clock ------------------------------------------------------------------------------------
    // Frees both action locks, caches the fighters, starts the princess tick and schedules
    // BattleStart after SlowTime seconds.
    void BattleStart_Slow(float SlowTime);
    // The per-wave start: enemies cached, boss entrance or music, ranking clock, timers, banner.
    void BattleStart();
    void StaminaRegen_Princess();
    void StaminaRegen_Enemy();
    // Lets the floor marks run down and packs the running ones into the first places.
    void CheckFloorBuffMark();
    void SetTimeLimit(float TimeL);
    void TimeLimitMinus();
    void SetTotalDamage();
    void TotalDamagePlus();
    void KeyTimeMinus();
    void PotionBuffTimeMinus();
    void CheckPotionBuff();

    // ---- Waves and the end ------------------------------------------------------------------------
    // The last enemy of a wave fell: next wave, or the end of the battle after the last one.
    void NextWave();
    // The team fell.
    void BattleEnd();
    // Counts the living non-boss enemies; the last one counted is EnemyLastBaby.
    void CheckEnemyBabyCount();
    void BossAppear();
    eng::Routine IE_BossAppear();
    void OpenBlack();
    void CloseBlack();
    // The result routine, started with "Win" or "Lose" (any other text is a defeat): 1 s later
    // the window opens and the outcome is booked.
    eng::Routine IE_ShowResult(std::string Type);

    // ---- Rewards ----------------------------------------------------------------------------------
    // Pays a won floor from the pool of the stored dungeon and difficulty: the six frames, the two
    // items into the first free bag slots (an item that finds no free slot is left out and
    // logged), Multy_Count times the two skill books and the two set materials. Once per battle.
    void GiveReward();
    // The widget of one reward frame ("InvRewardItem_1", ... "InvRewardMeterial_4").
    void SetRewardItem(const std::string& SlotName);
    void SetRewardMaterial(const std::string& SlotName);
    // Grants the bonus gold (one gold) when the roll hit and it was not granted yet.
    void ClickRewardGold();

    // ---- The ways on from the result window -------------------------------------------------------
    // The same floor again: needs a key (only with the key system on) and two free bag slots.
    void ReStart();
    // The next floor: as ReStart, and only after a win whose result offered the next floor.
    void NextStage();
    // The second team fights the same floor.
    void NextTeam();
    // Back to the lobby, with the click sound.
    void ButtonClick_GoToLobby();
    // Back to the lobby: time scale 1, then IE_GoToLobby.
    void GoToLobby();
    // Window hidden, screen darkened over 0.5 s, then "Battle" reloaded.
    eng::Routine IE_ReStart();
    // The same, then TargetScene "Main" and the scene "Loading".
    eng::Routine IE_GoToLobby();
    // Free bag slots, counted up to two.
    static int32_t FreeBagSlotCount();

    // ---- Story staging ----------------------------------------------------------------------------
    // Replaces every princess on the stage by the figures of the table (letter -> name of a child
    // of "PositionPoint"); one on an enemy point faces the princess side. Hides the support and
    // tag panels.
    void SetStoryPrincess(eng::ValueTable HT_Princess);
    // The figures of a table the talk will stage, built ahead (inactive, one at a time, while the
    // talk fades to black) so that the staging frame only wakes them: building five princesses
    // from their templates is the heaviest work a battle frame could otherwise meet.
    void PrepareStoryPrincess(eng::ValueTable HT_Princess);
    eng::Routine IE_BuildStoryPrincess();
    // Replaces every enemy on the stage by the figures of the table (enemy code -> point).
    void SetStoryEnemy(eng::ValueTable HT_Enemy);

    // ---- Helpers ----------------------------------------------------------------------------------
    // The ceiling of the five damage totals, as a whole number (capped to 32 bits).
    int32_t DamageTotal() const;
    // The per-slot fields of result slot n (1 .. 5); null outside.
    float* DealAmount(int n);
    float* HurtAmount(int n);
    float* ExpAmount(int n);
    float* LevelAmount(int n);
    std::string* PrincessType(int n);
    std::string* PrincessDie_YN(int n);
    int32_t* PrincessLevel(int n);
    // The flag and the mark image of floor i (0 Blood .. 8 HurtBy).
    static const std::array<const char*, 9>& FloorNames();
    std::string& FloorFlag(int i);
    eng::Image*& FloorMark(int i);
    // The controller cached for index i (0 .. 4) of Princesses / Enemies.
    Princess_Cntr*& PrincessCntrAt(int i);
    Enemy_Cntr*& EnemyCntrAt(int i);

    static void Reflect(eng::ClassBuilder<Battle_Manager_Cntr>& c);

private:
    // A figure built ahead for letter P, or a new one (the same thing, built now).
    eng::GameObject* storyFigure(const std::string& P, eng::GameObject* team);
    std::vector<std::string> storyFiguresToBuild_;
    std::vector<std::pair<std::string, eng::ObjectRef>> storyFiguresBuilt_;  // inactive, not yet under "Team"
    eng::RoutineHandle storyFigureBuilder_;                                  // IE_BuildStoryPrincess while it runs
    void cachePrincesses();
    void cacheEnemies();
    // Stops a running ranking clock and records its damage total (once per battle).
    void stopRankingClock();
    void recordRankingScore();
    void sendBoardScore(int32_t score, std::string_view board);
    // A formation that cannot be fought: logged, a message, back to the lobby.
    void abandonBattle(const std::string& reason);
    void Invoke_ReturnToLobby();
    eng::Image* blackPanel() const;
    eng::GameObject* positionPoint(const std::string& name) const;

    // The stored multiplier held within 1 .. Max_Multy_Count, as the wave set-up plays it.
    static int32_t rewardMultiplier();
    // Builds the widget of one reward frame; `material` picks the book/material template.
    void buildRewardWidget(const std::string& SlotName, bool material);
    void requestClip(const eng::ObjectRef& manager, const char* clip);
    void refuse(const std::string& word);
    // Hides the result window and darkens the screen, as both ways out begin.
    void closeResultAndDarken();
    // The steps of the result, in the order IE_ShowResult runs them: the window with the battle's
    // duration, one row per placed princess, the battle blurred behind, then one of the three
    // outcomes (a win that pays, the first team's win of the second chapter, a defeat).
    void openResultWindow(eng::GameObject* window, int64_t playSeconds);
    void fillResultRows(eng::GameObject* window);
    void blurBattleBehind();
    void showPaidWin(eng::GameObject* window);
    void showFirstTeamWin(eng::GameObject* window);
    void showDefeat(eng::GameObject* window);
    void fadeOutMusic();

    eng::RoutineHandle bossAppear_;
    bool abandoned_ = false;
    bool rewardPaid_ = false;
};
