#pragma once
// The team controller, on the object "TeamControl_Manager" of the scene "Battle".
//
// It knows which princess stands in which place, moves princesses between the three fighting
// places, closes the line up when one falls, holds the team action lock (one princess acts at a
// time), runs the action menus with their behaviour-point prices, and hands armed actions to
// the acting princess once their target is tapped.
//
// Places and sorting orders (on the princess object's sorting group):
//   Front   "PositionPoint_Princess_1"   300
//   Middle  "PositionPoint_Princess_2"   200
//   Back    "PositionPoint_Princess_3"   100
//   Support (placed by the battle set-up) 400
//   Tag     "PositionPoint_Princess_Tag" 500
// Princesses face right: "MoveRight" steps the princess Selected_Princess_No forward.
//
// The tag princess (the reserve in the tag place) may be swapped in by a fighting princess once
// TagTime has run down to 0: it is 5 when the controller is made and after every swap, and the
// repeating TagTimeUpdate lowers it by 0.1 every 0.1 s from 1 s after the scene started, so the
// first swap is possible 6.0 s after the start and each later one 5.1 s after the last. When a
// princess placed in places 1 to 3 falls (TagEnd_YN "Y") the swaps are over; the reserve then
// still replaces a fallen fighter by herself (CallTagPrincess("N")), once.
#include <cstdint>
#include <string>

#include "platform/Script.h"

class Lang_Manager_Cntr;

class TeamControl_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(TeamControl_Manager_Cntr)
public:
    // The fields in the order Reflect registers them (scene files and the driver reach them by
    // these names). Partners are found when the object loads.
    eng::ObjectRef EnemyTeamControl_Manager;
    eng::ObjectRef Ani_Manager;
    eng::ObjectRef Sound_Manager;
    eng::ObjectRef UI_Sound_Manager;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ObjectRef CanvasPad;              // holds the support panel "Support" and the tag panel "Tager"
    int32_t targetEnemyNo = 0;             // Enemy_No of the tapped target enemy; 0 = none
    int32_t targetPrincessNo = 0;          // Princess_No of the tapped ally; 0 = none
    std::string Selected_Princess_Action;  // the armed action; "" = none
    int32_t Selected_Princess_No = 0;      // whose menu is open / who acts; operand of the moves
    eng::ObjectRef Team;                   // "Team", parent of "Princess_<n>"
    eng::ObjectRef EnemyTeam;              // "EnemyTeam", parent of "Enemy_<n>"
    eng::ObjectRef FrontPrincess, MiddlePrincess, BackPrincess, SupportPrincess, TagPrincess;
    eng::ObjectRef PositionPoint;
    eng::ObjectRef PositionPoint_Princess_1, PositionPoint_Princess_2, PositionPoint_Princess_3;
    std::string TeamAttack_Status = "None";  // the team action lock: "None" or "Attacking"
    int32_t TeamAttack_No = 0;               // Princess_No holding the lock for an attack; 0 = none
    eng::ValueList arr;                      // scratch list for outgoing sound and effect requests
    float OriginTagerPositionX = 0;          // x of the tag panel as laid out
    float TagTime = 5;                       // seconds until the tag princess may be called
    std::string TagEnd_YN = "N";             // "Y" once calling the tag princess by hand is over

    // Finds the partners by name and keeps them for the battle (missing ones are logged).
    void Awake() override;
    // Records where the tag panel is laid out and starts the tag wait.
    void Start() override;

    // ---- Tag princess and skill window ----------------------------------------------------------
    // The repeating timed call of the tag wait: TagTime down by 0.1 s, not below 0.
    void TagTimeUpdate();
    // The reserve enters the back place: "Y" after a swap (the leaving princess's swap routine
    // calls it), "N" when a fighting princess has fallen (it also ends the wait for good and
    // slides the tag panel away).
    void CallTagPrincess(const std::string& Live_YN);
    // The tag panel's tap while an ally action is armed: the reserve is the target.
    void SelectTager();
    // The support panel's skill-window controls; the battle stands still while it is open.
    void OpenSkillWindow();
    void CloseSkillWindow();

    // ---- Formation ------------------------------------------------------------------------------
    // Rebuilds the five place references and sets the sorting orders. Also a message.
    void CheckPrincessPosition();
    // Message: the princess Selected_Princess_No steps one place forward.
    void MoveRight();
    // Message: the princess Selected_Princess_No steps one place back (only by trading).
    void MoveLeft();
    // Closes the line up so that living princesses stand in front of fallen ones.
    void gogoFront();

    // ---- Action menus -------------------------------------------------------------------------
    // The support panel's button (with 4): resets and selects the princess; opens the support menu.
    void OpenPrincessActionMenu(int32_t PrincessNo);
    // Arms an action for the princess Selected_Princess_No after the price check. Also a message.
    void SelectPrincessAction(const std::string& Action);
    // The support menu's buttons 0 to 4, by the support princess's letter (C arms, I casts at once).
    void SelectSupportPrincessAction(int32_t ActionNo);
    // While the lock is free: the cancel click and InitAction.
    void CancelActionProcess();
    // Hides the support menu, every fighting princess's menu and every enemy target mark. Also a message.
    void CloseAllPrincessActionMenu();
    // The support menu's close control (with 4); always ends in InitAction.
    void ClosePrincessActionMenu(int32_t PrincessNo);
    // The reset: frees the lock, clears the selection, the armed action, menus and marks. Also a message.
    void InitAction();
    // Message with a yes/no value; accepted and changes nothing.
    void PrincessSelectButtonOnOff(bool OnOff);
    void SetSelectedPrincessNo(int32_t PrincessNo);

    // ---- Targets and the team attack ----------------------------------------------------------
    // An enemy was tapped (targetEnemyNo already set by the enemy).
    void SelectTargetEnemy();
    // An ally was tapped (targetPrincessNo already set by the princess).
    void SelectTargetPrincess();
    // targetPrincessNo = PrincessNo, then SelectTargetPrincess.
    void SelectedByTeam(int32_t PrincessNo);
    // The cancel of a target choice: "CancelTarget" to the support princess "Princess_4".
    void CancelTarget();
    void CloseAllEnemyTargetMark();     // also a message
    void CloseAllPrincessTargetMark();  // also a message
    void CloseAllPrincessCancelTargetButton();
    // Starts the routine IE_Attack(PrincessNo).
    void Attack(int32_t PrincessNo);
    // The team attack: "Attack" to the acting princess (for the support princess after her aiming
    // effect, her cry and 0.2 s).
    eng::Routine IE_Attack(int32_t PrincessNo);

    // ---- Helpers for the battle set-up ----------------------------------------------------------
    // The sorting order of a place; 0 for any other text.
    static int PlaceOrder(const std::string& place);
    // The icons of the support menu "CanvasPad"/"Support"/"Menu" for support princess C or I
    // (each button's image and its child "Image"); any other letter leaves them. The director's
    // SetSupportPrincessActionMenu hands over to this.
    static void SetSupportMenuIcons(eng::GameObject* canvasPad, const std::string& SupportPrincessType);
    // The price slot checked when an action is armed (0 to 4); -1 for a name without a check.
    static int CheckSlot(const std::string& Action);
    // Whether an armed name is aimed at an ally or at an enemy.
    static bool IsAllyTargetAction(const std::string& Action);
    static bool IsEnemyTargetAction(const std::string& Action);

    static void Reflect(eng::ClassBuilder<TeamControl_Manager_Cntr>& c);

private:
    eng::GameObject* princessObject(int32_t no) const;
    void clickSound(const char* clip);
    void selectTargetEnemySteps();
};
