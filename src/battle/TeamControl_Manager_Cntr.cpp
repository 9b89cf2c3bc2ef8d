/*
 * Runs the player's team in a battle: who stands where, which action is armed, and who may act.
 * Each princess's own Princess_Position string holds the formation, and the place references are
 * rebuilt from it after every move. An action starts with a chosen princess number, goes through
 * SelectPrincessAction, and either attacks at once or waits for a target tap. Taking the target
 * sets TeamAttack_Status to "Attacking", the team's action lock, and messages the princess.
 * InitAction clears the choice and frees that lock. Awake has to find the scene objects before the
 * rest can act.
 */
#include "battle/TeamControl_Manager_Cntr.h"

#include <array>
#include <exception>

#include "core/CombatRules.h"
#include "core/Common.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "enemy/Enemy_Cntr.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace {

// Seconds. Shared by the place changes and the tag panel, so a reserve runs in while the panel
// slides out over the same span.
constexpr double kMoveTime = 0.5;
constexpr float kTagerOutX = -100;  // the tag panel's x while it is slid out of view

// A fighting princess's own action menu, her target mark, and the two pad marks.
constexpr const char* kMenuPath = "CanvasUI/Menu";
constexpr const char* kTargetMarkPath = "CanvasUI/Status_Mark/Target_Mark";
// These three paths start at CanvasPad, while the two above start at a princess object. Mixing the
// roots finds nothing, and setShown then does nothing without a log line.
constexpr const char* kSupportMenuPath = "Support/Menu";
constexpr const char* kSupportTargetMarkPath = "Support/Status_Mark/Target_Mark";
constexpr const char* kTagerTargetMarkPath = "Tager/Status_Mark/Target_Mark";

// Accepts null, so lookups that may fail can be passed straight in.
void setShown(eng::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}
void setShown(eng::GameObject* root, const char* path, bool on) {
    if (root) setShown(root->Find(path), on);
}

// Null means no object or no Princess_Cntr on it. Callers read that as "nobody here" and skip
// their work.
Princess_Cntr* princessOf(eng::GameObject* obj) { return obj ? obj->GetComponent<Princess_Cntr>() : nullptr; }
Princess_Cntr* princessOf(const eng::ObjectRef& ref) { return princessOf(ref.get()); }

constexpr std::array<const char*, 6> kAllyTargetActions{"BuffTargetStaminaRegenUp",
                                                        "BuffTargetPhygicsDamageUp",
                                                        "BuffTargetPhygicsDefenceUp",
                                                        "TargetHeal",
                                                        "TargetRecovery",
                                                        "CriticalUp"};
// Only the first three are also in kAimedAttacks and end in an Attack. The other four reach the
// princess as a "Buff" message from selectTargetEnemySteps.
constexpr std::array<const char*, 7> kEnemyTargetActions{
    "AttackTargetEnemy", "AttackTarget3Shot", "AttackTargetPowerShot", "StunTargetEnemy",
    "RemoveBehavior",    "RemoveBuff",        "TargetConcentration"};

template <size_t N>
bool listed(const std::array<const char*, N>& names, const std::string& s) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// The aimed attacks of the support princess, with the cry of princess C (their prices are the
// team's, CombatRules::PriceSlotWhenArmed).
struct AimedAttack {
    const char* name;
    const char* cry;
};
constexpr std::array<AimedAttack, 3> kAimedAttacks{{
    {"AttackTargetEnemy", "Princess_Attack_Cry_C"},
    {"AttackTarget3Shot", "Princess_Power_Attack_Cry_C"},
    {"AttackTargetPowerShot", "Princess_Power_Attack_Cry_C_2"},
}};
// Null tells selectTargetEnemySteps to send "Buff" instead of attacking. The pointer leads into a
// constant table, so IE_Attack may keep it across its waits.
const AimedAttack* aimedAttack(const std::string& name) {
    for (const auto& a : kAimedAttacks)
        if (name == a.name) return &a;
    return nullptr;
}

// Both the check in SelectPrincessAction and the charge in selectTargetEnemySteps go through here,
// so the price tested is worked out the same way as the price taken.
int priceOf(const std::string& type, int slot) {
    return static_cast<int>(Common::getSkillBehaviorCount(type, slot, "int"));
}

// The panel of an enemy that holds its target mark: the actor's own Status_Mark once it has
// loaded, otherwise where the template keeps it.
eng::GameObject* enemyTargetMark(eng::GameObject* enemy) {
    if (!enemy) return nullptr;
    eng::GameObject* panel = nullptr;
    if (auto* e = enemy->GetComponent<Enemy_Cntr>()) {
        panel = e->Status_Mark.get();
        if (!panel)
            panel = enemy->Find(e->Enemy_Type == "Boss_Z" ? "Body/CanvasUI/Status_Mark" : "CanvasUI/Status_Mark");
    }
    // Null also for an enemy without Enemy_Cntr or without a panel. The callers hand the result to
    // setShown, which ignores null.
    return panel ? panel->FindChild("Target_Mark") : nullptr;
}

void setSortingOrder(eng::GameObject* obj, int order) {
    if (!obj) return;
    // The order goes on the sorting group so that the princess is layered as one unit. The log key
    // contains the object's path, so each object lacking a group is reported separately.
    if (auto* g = obj->GetComponent<eng::SortingGroup>()) g->sortingOrder = order;
    else
        eng::Log::once(eng::LogLevel::Warning, "TeamControl nosort " + obj->path(),
                       "TeamControl_Manager: " + obj->path() + " has no sorting group");
}

}  // namespace

// ---- Load ---------------------------------------------------------------------------------------

void TeamControl_Manager_Cntr::Awake() {
    // A missing object is logged and kept as an empty reference, so the load goes on and later
    // code tests the reference before using it.
    auto find = [](const char* name) {
        eng::GameObject* o = eng::Find(name);
        if (!o) eng::Log::warn(std::string("TeamControl_Manager: no object \"") + name + "\" in the scene");
        return eng::ObjectRef(o);
    };
    EnemyTeamControl_Manager = find("EnemyTeamControl_Manager");
    Ani_Manager = find("Ani_Manager");
    Sound_Manager = find("Sound_Manager");
    UI_Sound_Manager = find("UI_Sound_Manager");
    Lang_Manager = find("Lang_Manager");
    // Depends on Lang_Manager from the line above. When it is null, CallTagPrincess lets the
    // reserve talk with an empty text.
    LC = Lang_Manager ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
    CanvasPad = find("CanvasPad");
    Team = find("Team");
    EnemyTeam = find("EnemyTeam");
    PositionPoint = find("PositionPoint");
    if (PositionPoint) {
        PositionPoint_Princess_1 = PositionPoint->FindChild("PositionPoint_Princess_1");
        PositionPoint_Princess_2 = PositionPoint->FindChild("PositionPoint_Princess_2");
        PositionPoint_Princess_3 = PositionPoint->FindChild("PositionPoint_Princess_3");
        // A lacking point does not block a move: takePlace then changes the place and the sorting
        // order without the slide.
        if (!PositionPoint_Princess_1 || !PositionPoint_Princess_2 || !PositionPoint_Princess_3)
            eng::Log::warn("TeamControl_Manager: \"PositionPoint\" lacks a princess point");
    }
}

void TeamControl_Manager_Cntr::Start() {
    // Reads the panel's x at the start of the scene, since CallTagPrincess can later slide the
    // panel to kTagerOutX.
    if (eng::GameObject* tager = CanvasPad ? CanvasPad->FindChild("Tager") : nullptr)
        OriginTagerPositionX = tager->position().x;
    else eng::Log::warn("TeamControl_Manager: no \"CanvasPad\"/\"Tager\"");
    // Cancelling first keeps a single timer if Start runs again; two timers would drain TagTime at
    // double speed. The 0.1 second interval has to match the 0.1 that TagTimeUpdate subtracts.
    CancelInvoke("TagTimeUpdate");
    InvokeRepeating("TagTimeUpdate", 1.0, 0.1);
}

// The number is part of the object name: 4 looks for "Princess_4". InitAction sets the selection
// to 0, which looks for "Princess_0", so callers must be ready for null.
eng::GameObject* TeamControl_Manager_Cntr::princessObject(int32_t no) const {
    if (!Team) return nullptr;
    return Team->FindChild("Princess_" + std::to_string(no));
}

void TeamControl_Manager_Cntr::clickSound(const char* clip) {
    if (!UI_Sound_Manager) return;
    // arr is one member list reused for several messages. It has to be cleared before each fill,
    // or the arguments of the previous message would go out too.
    arr.clear();
    arr.push_back(eng::Value(clip));
    eng::SendMessage(UI_Sound_Manager.get(), "CallClip", eng::Value(arr));
}

// ---- Formation ----------------------------------------------------------------------------------

int TeamControl_Manager_Cntr::PlaceOrder(const std::string& place) {
    // A higher order is drawn on top, so the tag princess (500) covers the support princess (400),
    // who covers the three fighters. An unknown place gives 0.
    if (place == "Front") return 300;
    if (place == "Middle") return 200;
    if (place == "Back") return 100;
    if (place == "Support") return 400;
    if (place == "Tag") return 500;
    return 0;
}

void TeamControl_Manager_Cntr::CheckPrincessPosition() {
    // All five references are emptied first, so a place that somebody left does not keep its old
    // occupant. If two princesses hold the same place, the higher number wins: with Princess_1 and
    // Princess_3 both "Front", FrontPrincess ends as Princess_3. A fallen princess still counts as
    // standing in her place.
    FrontPrincess = MiddlePrincess = BackPrincess = SupportPrincess = TagPrincess = eng::ObjectRef();
    for (int n = 1; n <= 5; ++n) {
        eng::GameObject* obj = princessObject(n);
        Princess_Cntr* p = princessOf(obj);
        if (!p) continue;
        const std::string& place = p->Princess_Position;
        eng::ObjectRef* ref = place == "Front"     ? &FrontPrincess
                              : place == "Middle"  ? &MiddlePrincess
                              : place == "Back"    ? &BackPrincess
                              : place == "Support" ? &SupportPrincess
                              : place == "Tag"     ? &TagPrincess
                                                   : nullptr;
        // A place outside the five names gives no reference and leaves her sorting order as it
        // was.
        if (!ref) continue;
        *ref = eng::ObjectRef(obj);
        setSortingOrder(obj, PlaceOrder(place));
        if (place == "Tag") p->BehaviorMax_YN = "";
    }
}

namespace {
// Slides a princess to the x of a point and gives her the place at once.
void takePlace(eng::GameObject* obj, eng::GameObject* point, const char* place) {
    Princess_Cntr* p = princessOf(obj);
    if (!p) return;
    if (point) eng::Tweens::moveX(obj, point->position().x, kMoveTime);
    // The string changes before the slide is over, so a CheckPrincessPosition right after the call
    // already sees the new formation.
    p->Princess_Position = place;
    setSortingOrder(obj, TeamControl_Manager_Cntr::PlaceOrder(place));
}
}  // namespace

// Steps the selected princess one place forward. Whoever stands ahead takes her old place, and an
// empty place ahead is simply taken. With Princess_1 in Front and Princess_2 in Middle, moving 2
// puts 1 in Middle and 2 in Front. The occupants come from the last CheckPrincessPosition, so the
// references must be current. From Front, Support or Tag nobody moves.
void TeamControl_Manager_Cntr::MoveRight() {
    eng::GameObject* obj = princessObject(Selected_Princess_No);
    Princess_Cntr* p = princessOf(obj);
    if (!p) return;
    const std::string place = p->Princess_Position;
    if (place == "Middle") {
        // The comparison with obj keeps a stale reference from sending the selected princess
        // backwards before she steps forward.
        if (FrontPrincess && FrontPrincess.get() != obj)
            takePlace(FrontPrincess.get(), PositionPoint_Princess_2.get(), "Middle");
        takePlace(obj, PositionPoint_Princess_1.get(), "Front");
    } else if (place == "Back") {
        if (MiddlePrincess && MiddlePrincess.get() != obj)
            takePlace(MiddlePrincess.get(), PositionPoint_Princess_3.get(), "Back");
        takePlace(obj, PositionPoint_Princess_2.get(), "Middle");
    }
    CheckPrincessPosition();
}

// Steps the selected princess one place back, but only by trading with somebody. Unlike MoveRight
// it never enters an empty place, so a princess alone in Front stays there and stepping back
// leaves no gap.
void TeamControl_Manager_Cntr::MoveLeft() {
    eng::GameObject* obj = princessObject(Selected_Princess_No);
    if (Princess_Cntr* p = princessOf(obj)) {
        const std::string place = p->Princess_Position;
        if (place == "Front" && MiddlePrincess && MiddlePrincess.get() != obj) {
            takePlace(MiddlePrincess.get(), PositionPoint_Princess_1.get(), "Front");
            takePlace(obj, PositionPoint_Princess_2.get(), "Middle");
        } else if (place == "Middle" && BackPrincess && BackPrincess.get() != obj) {
            takePlace(BackPrincess.get(), PositionPoint_Princess_2.get(), "Middle");
            takePlace(obj, PositionPoint_Princess_3.get(), "Back");
        }
    } else {
        eng::Log::warn("TeamControl_Manager.MoveLeft: no princess " + std::to_string(Selected_Princess_No));
    }
    CheckPrincessPosition();
}

// Closes gaps by sending the princesses behind them forward; an empty place and a fallen princess
// both count as a gap. Two passes are needed when Front falls with Middle and Back alive: in the
// first, Middle trades with the fallen one, who is then in Middle, and in the second, Back trades
// past her. This relies on the princess's own "MoveRight" handler changing her place before it
// returns.
void TeamControl_Manager_Cntr::gogoFront() {
    auto fallenOrEmpty = [](const eng::ObjectRef& ref) {
        Princess_Cntr* p = princessOf(ref);
        return !p || p->Status == "Die";
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (fallenOrEmpty(MiddlePrincess) && BackPrincess) eng::SendMessage(BackPrincess.get(), "MoveRight");
        // The next test reads MiddlePrincess, which the message above may have changed, so the
        // references are rebuilt between the steps.
        CheckPrincessPosition();
        if (fallenOrEmpty(FrontPrincess) && MiddlePrincess) eng::SendMessage(MiddlePrincess.get(), "MoveRight");
        CheckPrincessPosition();
    }
}

// ---- Action menus ---------------------------------------------------------------------------------

int TeamControl_Manager_Cntr::CheckSlot(const std::string& Action) { return CombatRules::PriceSlotWhenArmed(Action); }
bool TeamControl_Manager_Cntr::IsAllyTargetAction(const std::string& Action) {
    return listed(kAllyTargetActions, Action);
}
bool TeamControl_Manager_Cntr::IsEnemyTargetAction(const std::string& Action) {
    return listed(kEnemyTargetActions, Action);
}

void TeamControl_Manager_Cntr::OpenPrincessActionMenu(int32_t PrincessNo) {
    clickSound("ButtonClick_1");
    // While an attack holds the lock, a tap makes its click and changes nothing.
    if (TeamAttack_Status != "None") return;
    Princess_Cntr* p = princessOf(princessObject(PrincessNo));
    if (!p) {
        eng::Log::warn("TeamControl_Manager.OpenPrincessActionMenu: no princess " + std::to_string(PrincessNo));
        return;
    }
    if (p->Status == "Stun" || p->Status == "Die") return;
    CancelActionProcess();
    // Must follow CancelActionProcess, whose InitAction sets the selection back to 0.
    Selected_Princess_No = PrincessNo;
    // Only princess 4 has her menu on CanvasPad and gets it opened here. For the others the call
    // just resets the old choice and stores the number.
    if (PrincessNo != 4) return;
    CloseAllPrincessActionMenu();
    setShown(CanvasPad.get(), kSupportMenuPath, true);
    if (eng::Prefs().GetInt(Keys::Day) == 1) setShown(CanvasPad.get(), "Support/Txt_Click", false);
}

void TeamControl_Manager_Cntr::SelectSupportPrincessAction(int32_t ActionNo) {
    static constexpr std::array<const char*, 5> kC{"AttackTargetEnemy", "TargetHeal", "TargetConcentration",
                                                   "AttackTarget3Shot", "AttackTargetPowerShot"};
    static constexpr std::array<const char*, 5> kI{"BloodFloor", "SmokeFloor", "EnergyFloor", "YellowSmokeFloor",
                                                   "HealFloor"};
    // Both tables have five entries, so this bound has to change together with them.
    if (ActionNo < 0 || ActionNo > 4) return;
    Princess_Cntr* p = princessOf(SupportPrincess);
    if (!p) return;
    if (p->Princess_Type == "C") {
        SelectPrincessAction(kC[ActionNo]);
    } else if (p->Princess_Type == "I") {
        eng::SendMessage(SupportPrincess.get(), "Buff", eng::Value(kI[ActionNo]));
    }
}

void TeamControl_Manager_Cntr::SelectPrincessAction(const std::string& Action) {
    clickSound("ButtonClick_1");
    const int32_t n = Selected_Princess_No;
    eng::GameObject* obj = princessObject(n);
    Princess_Cntr* p = princessOf(obj);
    const int slot = CheckSlot(Action);
    // A negative slot means there is no price to check, so the action goes on whatever Behavior
    // she has.
    if (slot >= 0) {
        if (!p) {
            eng::Log::warn("TeamControl_Manager.SelectPrincessAction: no princess " + std::to_string(n));
            return;
        }
        // Leaves before anything is stored, so the earlier choice and the open menu stay. With a
        // price of 3, a Behavior of 2.5 stops here and 3.0 passes. Nothing is deducted yet.
        if (p->Behavior < static_cast<float>(priceOf(p->Princess_Type, slot))) return;
    }
    Selected_Princess_Action = Action;
    if (!p) {
        eng::Log::warn("TeamControl_Manager.SelectPrincessAction: no princess " + std::to_string(n));
        return;
    }
    // Closes a cancel button left from an earlier choice; the target branches below open it again
    // when the new action needs one.
    eng::SendMessage(obj, "CloseCancelTargetButton");

    if (IsAllyTargetAction(Action)) {
        eng::SendMessage(obj, "OpenCancelTargetButton");
        for (eng::GameObject* ally : eng::FindGameObjectsWithTag("Princess")) {
            setShown(ally, kTargetMarkPath, true);
            setShown(CanvasPad.get(), kSupportTargetMarkPath, true);
            setShown(CanvasPad.get(), kTagerTargetMarkPath, true);
            setShown(ally, kMenuPath, false);
        }
    } else if (IsEnemyTargetAction(Action)) {
        for (eng::GameObject* enemy : eng::FindGameObjectsWithTag("Enemy")) {
            // Sent inside the loop, so with no enemy on the field there is no cancel button
            // either.
            eng::SendMessage(obj, "OpenCancelTargetButton");
            setShown(enemyTargetMark(enemy), true);
        }
    } else if (Action == "Attack") {
        // The plain attack needs no target, so it takes the lock and pays at once: type K goes
        // from 5 to 3, other types from 5 to 4. If the lock is already held, nothing is paid and
        // only the menus close.
        if (TeamAttack_Status == "None") {
            TeamAttack_No = n;
            TeamAttack_Status = "Attacking";
            p->Behavior -= p->Princess_Type == "K" ? 2.0f : 1.0f;
            Attack(n);
        }
    }
    setShown(CanvasPad.get(), kSupportMenuPath, false);
    setShown(obj, kMenuPath, false);
}

void TeamControl_Manager_Cntr::CancelActionProcess() {
    // A running attack must not lose its lock through a cancel tap, so this returns before the
    // sound and the reset.
    if (TeamAttack_Status != "None") return;
    clickSound("ButtonClick_2");
    InitAction();
}

void TeamControl_Manager_Cntr::CloseAllPrincessActionMenu() {
    setShown(CanvasPad.get(), kSupportMenuPath, false);
    if (Team) {
        for (eng::GameObject* child : Team->children()) {
            Princess_Cntr* p = princessOf(child);
            // Princess 4 uses the menu on CanvasPad, closed above, so her own object is left
            // alone.
            if (p && p->Princess_No == 4) continue;
            setShown(child, kMenuPath, false);
        }
    }
    CloseAllEnemyTargetMark();
    PrincessSelectButtonOnOff(false);
}

void TeamControl_Manager_Cntr::ClosePrincessActionMenu(int32_t PrincessNo) {
    if (PrincessNo == 4) setShown(CanvasPad.get(), kSupportMenuPath, false);
    // Runs without looking at TeamAttack_Status, so calling this during an attack frees the lock
    // as well. CancelActionProcess is the variant that respects it.
    InitAction();
}

// Ends the current choice and frees the team lock. No other method here sets TeamAttack_Status
// back to "None", so a started attack blocks further choices until this is called. Calling it
// twice does no harm, but the selected number, the action and both targets are gone afterwards, so
// callers must read them first.
void TeamControl_Manager_Cntr::InitAction() {
    targetEnemyNo = 0;
    targetPrincessNo = 0;
    Selected_Princess_No = 0;
    Selected_Princess_Action = "";
    TeamAttack_No = 0;
    TeamAttack_Status = "None";
    CloseAllPrincessActionMenu();
    CloseAllPrincessCancelTargetButton();
    CloseAllPrincessTargetMark();
    CloseAllEnemyTargetMark();
    PrincessSelectButtonOnOff(false);
}

void TeamControl_Manager_Cntr::PrincessSelectButtonOnOff(bool) {}

void TeamControl_Manager_Cntr::SetSelectedPrincessNo(int32_t PrincessNo) { Selected_Princess_No = PrincessNo; }

void TeamControl_Manager_Cntr::SetSupportMenuIcons(eng::GameObject* canvasPad, const std::string& SupportPrincessType) {
    struct Icons {
        const char* button;
        const char* c;
        const char* i;
    };
    static constexpr std::array<Icons, 5> kIcons{{
        {"Button_Attack", "Sprite/Item/Skill/Skill_154", "Sprite/Item/Skill/Skill_048"},
        {"Button_Skill_1", "Sprite/Item/Skill/Skill_020", "Sprite/Item/Skill/Skill_097"},
        {"Button_Skill_2", "Sprite/Item/Skill/Skill_153", "Sprite/Item/Skill/Skill_070"},
        {"Button_Skill_3", "Sprite/Item/Skill/Skill_161", "Sprite/Item/Skill/Skill_042"},
        {"Button_Skill_4", "Sprite/Item/Skill/Skill_029", "Sprite/Item/Skill/Skill_018"},
    }};
    const bool isC = SupportPrincessType == "C";
    // Icons exist for types C and I; for another type the buttons keep the sprites they have.
    if (!isC && SupportPrincessType != "I") return;
    eng::GameObject* menu = canvasPad ? canvasPad->Find(kSupportMenuPath) : nullptr;
    if (!menu) {
        eng::Log::warn("support menu icons: no \"CanvasPad\"/\"Support\"/\"Menu\"");
        return;
    }
    for (const auto& icon : kIcons) {
        eng::GameObject* button = menu->FindChild(icon.button);
        if (!button) {
            eng::Log::warn(std::string("support menu icons: no button ") + icon.button);
            continue;
        }
        const char* sprite = isC ? icon.c : icon.i;
        if (auto* img = button->GetComponent<eng::Image>()) img->sprite = sprite;
        // The picture may sit on the button itself, on its child "Image", or on both, so each one
        // found gets the sprite.
        if (eng::GameObject* inner = button->FindChild("Image"))
            if (auto* img = inner->GetComponent<eng::Image>()) img->sprite = sprite;
    }
}

// ---- Targets and the team attack ------------------------------------------------------------------

void TeamControl_Manager_Cntr::SelectTargetEnemy() {
    // The caller must have put the tapped enemy's number in targetEnemyNo before this, because
    // IE_Attack builds the enemy's name from it.
    if (TeamAttack_Status != "None") return;
    // A tap on an enemy while no enemy action is armed would take the lock with nothing to free
    // it again: it ends the choice instead.
    if (!IsEnemyTargetAction(Selected_Princess_Action)) {
        InitAction();
        return;
    }
    // The steps take the lock before they look up the princess. Without the reset in the handler,
    // an exception would leave the team locked.
    try {
        selectTargetEnemySteps();
    } catch (const std::exception& e) {
        eng::Log::error(std::string("TeamControl_Manager.SelectTargetEnemy: ") + e.what());
        InitAction();
    }
}

void TeamControl_Manager_Cntr::selectTargetEnemySteps() {
    const int32_t n = Selected_Princess_No;
    TeamAttack_Status = "Attacking";
    TeamAttack_No = n;
    CloseAllPrincessCancelTargetButton();
    if (n == 4) setShown(CanvasPad.get(), kSupportMenuPath, false);
    else CloseAllPrincessActionMenu();

    eng::GameObject* obj = princessObject(n);
    Princess_Cntr* p = princessOf(obj);
    if (!p) throw std::runtime_error("no princess " + std::to_string(n));
    const std::string action = Selected_Princess_Action;
    if (const AimedAttack* a = aimedAttack(action)) {
        // The price is taken when the target is picked, not when the action is armed, so a choice
        // cancelled before that costs nothing. With Behavior 5 and a price of 3, 2 remain.
        p->Behavior -= static_cast<float>(priceOf(p->Princess_Type, CombatRules::PriceSlotWhenArmed(a->name)));
        Attack(n);
    } else {
        eng::SendMessage(obj, "Buff", eng::Value(action));
    }
    CloseAllEnemyTargetMark();
}

void TeamControl_Manager_Cntr::SelectTargetPrincess() {
    if (TeamAttack_Status != "None") return;
    if (!IsAllyTargetAction(Selected_Princess_Action)) {
        InitAction();
        return;
    }
    eng::GameObject* obj = princessObject(Selected_Princess_No);
    // Checked before the lock is taken; the reset removes the target marks and the cancel button
    // of the armed action.
    if (!princessOf(obj)) {
        eng::Log::warn("TeamControl_Manager.SelectTargetPrincess: no princess " + std::to_string(Selected_Princess_No));
        InitAction();
        return;
    }
    TeamAttack_Status = "Attacking";
    CloseAllPrincessCancelTargetButton();
    CloseAllPrincessActionMenu();
    eng::SendMessage(obj, "Buff", eng::Value(Selected_Princess_Action));
    CloseAllPrincessTargetMark();
}

void TeamControl_Manager_Cntr::SelectedByTeam(int32_t PrincessNo) {
    // The "Buff" message carries only the action name, so the chosen number is stored before the
    // call. If no ally action is armed, InitAction sets it back to 0.
    targetPrincessNo = PrincessNo;
    SelectTargetPrincess();
}

void TeamControl_Manager_Cntr::CancelTarget() {
    if (eng::GameObject* support = princessObject(4)) eng::SendMessage(support, "CancelTarget");
}

void TeamControl_Manager_Cntr::CloseAllEnemyTargetMark() {
    for (eng::GameObject* enemy : eng::FindGameObjectsWithTag("Enemy")) setShown(enemyTargetMark(enemy), false);
}

void TeamControl_Manager_Cntr::CloseAllPrincessTargetMark() {
    for (eng::GameObject* ally : eng::FindGameObjectsWithTag("Princess")) setShown(ally, kTargetMarkPath, false);
    // The marks of the support and tag princesses are on CanvasPad, outside the princess objects,
    // so the loop above does not reach them.
    setShown(CanvasPad.get(), kSupportTargetMarkPath, false);
    setShown(CanvasPad.get(), kTagerTargetMarkPath, false);
}

void TeamControl_Manager_Cntr::CloseAllPrincessCancelTargetButton() {
    for (eng::GameObject* ally : eng::FindGameObjectsWithTag("Princess"))
        eng::SendMessage(ally, "CloseCancelTargetButton");
}

void TeamControl_Manager_Cntr::Attack(int32_t PrincessNo) { StartCoroutine(IE_Attack(PrincessNo), "IE_Attack"); }

// PrincessNo picks the branch, but the attacker is looked up through Selected_Princess_No, so both
// must name the same princess. A fighter gets her "Attack" message at once; princess 4 first shows
// an effect on the target and attacks 0.2 seconds later.
eng::Routine TeamControl_Manager_Cntr::IE_Attack(int32_t PrincessNo) {
    if (PrincessNo != 4) {
        if (eng::GameObject* obj = princessObject(Selected_Princess_No)) eng::SendMessage(obj, "Attack");
        co_await eng::WaitForSeconds(0);
        co_return;
    }
    // "Attack" can also arrive as a message that bypassed the target choice, so the lock is taken
    // here too.
    TeamAttack_Status = "Attacking";
    const AimedAttack* a = aimedAttack(Selected_Princess_Action);
    if (!a) {
        co_await eng::WaitForSeconds(0);
        co_return;
    }
    eng::GameObject* enemy = EnemyTeam ? EnemyTeam->FindChild("Enemy_" + std::to_string(targetEnemyNo)) : nullptr;
    Enemy_Cntr* e = enemy ? enemy->GetComponent<Enemy_Cntr>() : nullptr;
    eng::GameObject* anchor =
        e && e->EnemyPositionPoint ? e->EnemyPositionPoint->FindChild("Weakness_Analysis") : nullptr;
    if (!anchor) {
        eng::Log::warn("TeamControl_Manager.IE_Attack: target enemy " + std::to_string(targetEnemyNo) +
                       " cannot be aimed at");
        // No "Attack" message will follow, so the lock is freed here; otherwise the team could not
        // choose again.
        InitAction();
        co_return;
    }
    if (Ani_Manager) {
        arr.clear();
        arr.push_back(eng::Value("Ani_Weakness_Analysis"));
        arr.push_back(eng::Value(anchor->position()));
        arr.push_back(eng::Value(eng::Vec3{2, 2, 0}));
        arr.push_back(eng::Value(eng::Vec3{0, 0, 0}));
        arr.push_back(eng::Value(eng::ObjectRef(enemy)));
        eng::SendMessage(Ani_Manager.get(), "CallAni", eng::Value(arr));
    }
    Princess_Cntr* p = princessOf(princessObject(Selected_Princess_No));
    if (p && p->Princess_Type == "C" && Sound_Manager) {
        arr.clear();
        arr.push_back(eng::Value(a->cry));
        eng::SendMessage(Sound_Manager.get(), "CallClip", eng::Value(arr));
    }
    co_await eng::WaitForSeconds(0.2);
    // She is looked up again because the wait gives other code time to run. If InitAction ran
    // meanwhile, the number is 0 and no attack is sent.
    if (eng::GameObject* obj = princessObject(Selected_Princess_No)) eng::SendMessage(obj, "Attack");
    co_await eng::WaitForSeconds(0);
}

// ---- Tag princess and skill window ---------------------------------------------------------------

void TeamControl_Manager_Cntr::TagTimeUpdate() {
    // Each tick takes off 0.1, so TagTime counts in seconds: 3.0 lasts about 30 ticks. The floor
    // at 0 absorbs the last partial step, as 0.05 would otherwise become -0.05.
    const float next = TagTime - 0.1f;
    TagTime = next > 0.0f ? next : 0.0f;
}

void TeamControl_Manager_Cntr::CallTagPrincess(const std::string& Live_YN) {
    eng::GameObject* tager = CanvasPad ? CanvasPad->FindChild("Tager") : nullptr;
    if (eng::GameObject* chat = tager ? tager->FindChild("Chat") : nullptr) {
        if (eng::GameObject* text = chat->FindChild("ChatText"))
            if (auto* t = text->GetComponent<eng::Text>()) t->text = "";
        chat->SetActive(false);
    }
    // With "N" the countdown stops where it is and the panel leaves the screen. Any other value
    // keeps both for a later tag.
    if (Live_YN == "N") {
        CancelInvoke("TagTimeUpdate");
        if (tager) eng::Tweens::moveX(tager, kTagerOutX, kMoveTime).setEase(eng::Ease::InExpo);
    }
    // Nothing has rebuilt the references since the leaving princess took the tag place, so
    // TagPrincess is still the reserve here.
    eng::GameObject* reserve = TagPrincess.get();
    Princess_Cntr* p = princessOf(reserve);
    if (!p) return;
    if (PositionPoint_Princess_3) eng::Tweens::moveX(reserve, PositionPoint_Princess_3->position().x, kMoveTime);
    p->Princess_Position = "Back";
    p->Talk(LC ? LC->GetText("TALK_3") : std::string());
    if (Sound_Manager) {
        arr.clear();
        arr.push_back(eng::Value("Princess_Tag_" + p->Princess_Type));
        eng::SendMessage(Sound_Manager.get(), "CallClip", eng::Value(arr));
    }
    // gogoFront reads BackPrincess before its own first rebuild, so the reserve has to be
    // registered in her new place first. She can then step up into a gap.
    CheckPrincessPosition();
    gogoFront();
}

// Uses the waiting tag princess as the ally target. With nobody in the tag place the armed action
// stays armed.
void TeamControl_Manager_Cntr::SelectTager() {
    Princess_Cntr* p = princessOf(TagPrincess);
    if (!p) return;
    targetPrincessNo = p->Princess_No;
    SelectTargetPrincess();
}

namespace {
// Looked up on each use and not kept in a field. A missing manager is logged, and the callers then
// skip the window.
Inventory_Manager_Cntr* inventoryManager() {
    eng::GameObject* obj = eng::Find("Inventory_Manager");
    Inventory_Manager_Cntr* im = obj ? obj->GetComponent<Inventory_Manager_Cntr>() : nullptr;
    if (!im) eng::Log::warn("TeamControl_Manager: no inventory manager \"Inventory_Manager\" for the skill window");
    return im;
}
}  // namespace

void TeamControl_Manager_Cntr::OpenSkillWindow() {
    clickSound("ButtonClick_1");
    Princess_Cntr* p = princessOf(SupportPrincess);
    // Without a support princess there is no type to open the window for, so only the click is
    // heard.
    if (!p) return;
    if (Inventory_Manager_Cntr* im = inventoryManager()) im->OpenSkillWindow(p->Princess_Type);
}

void TeamControl_Manager_Cntr::CloseSkillWindow() {
    clickSound("ButtonClick_2");
    if (Inventory_Manager_Cntr* im = inventoryManager()) im->CloseSkillWindow();
}

void TeamControl_Manager_Cntr::Reflect(eng::ClassBuilder<TeamControl_Manager_Cntr>& c) {
    // InvokeRepeating and SendMessage find methods by these strings, which the compiler does not
    // check. Renaming "TagTimeUpdate" here alone would stop the tag countdown that Start sets up.
    c.method("TagTimeUpdate", &TeamControl_Manager_Cntr::TagTimeUpdate);
    c.method("CallTagPrincess", &TeamControl_Manager_Cntr::CallTagPrincess);
    c.method("SelectTager", &TeamControl_Manager_Cntr::SelectTager);
    c.method("OpenSkillWindow", &TeamControl_Manager_Cntr::OpenSkillWindow);
    c.method("CloseSkillWindow", &TeamControl_Manager_Cntr::CloseSkillWindow);
    c.method("CheckPrincessPosition", &TeamControl_Manager_Cntr::CheckPrincessPosition);
    c.method("MoveRight", &TeamControl_Manager_Cntr::MoveRight);
    c.method("MoveLeft", &TeamControl_Manager_Cntr::MoveLeft);
    c.method("gogoFront", &TeamControl_Manager_Cntr::gogoFront);
    c.method("OpenPrincessActionMenu", &TeamControl_Manager_Cntr::OpenPrincessActionMenu);
    c.method("SelectPrincessAction", &TeamControl_Manager_Cntr::SelectPrincessAction);
    c.method("SelectSupportPrincessAction", &TeamControl_Manager_Cntr::SelectSupportPrincessAction);
    c.method("CancelActionProcess", &TeamControl_Manager_Cntr::CancelActionProcess);
    c.method("CloseAllPrincessActionMenu", &TeamControl_Manager_Cntr::CloseAllPrincessActionMenu);
    c.method("ClosePrincessActionMenu", &TeamControl_Manager_Cntr::ClosePrincessActionMenu);
    c.method("InitAction", &TeamControl_Manager_Cntr::InitAction);
    c.method("PrincessSelectButtonOnOff", &TeamControl_Manager_Cntr::PrincessSelectButtonOnOff);
    c.method("SetSelectedPrincessNo", &TeamControl_Manager_Cntr::SetSelectedPrincessNo);
    c.method("SelectTargetEnemy", &TeamControl_Manager_Cntr::SelectTargetEnemy);
    c.method("SelectTargetPrincess", &TeamControl_Manager_Cntr::SelectTargetPrincess);
    c.method("SelectedByTeam", &TeamControl_Manager_Cntr::SelectedByTeam);
    c.method("CancelTarget", &TeamControl_Manager_Cntr::CancelTarget);
    c.method("CloseAllEnemyTargetMark", &TeamControl_Manager_Cntr::CloseAllEnemyTargetMark);
    c.method("CloseAllPrincessTargetMark", &TeamControl_Manager_Cntr::CloseAllPrincessTargetMark);
    c.method("CloseAllPrincessCancelTargetButton", &TeamControl_Manager_Cntr::CloseAllPrincessCancelTargetButton);
    c.method("Attack", &TeamControl_Manager_Cntr::Attack);
    c.routine("IE_Attack", &TeamControl_Manager_Cntr::IE_Attack);
    // LC, arr and the three princess points are not registered: Awake derives the first and the
    // last from registered objects, and arr is refilled for each message.
    c.field("EnemyTeamControl_Manager", &TeamControl_Manager_Cntr::EnemyTeamControl_Manager);
    c.field("Ani_Manager", &TeamControl_Manager_Cntr::Ani_Manager);
    c.field("Sound_Manager", &TeamControl_Manager_Cntr::Sound_Manager);
    c.field("UI_Sound_Manager", &TeamControl_Manager_Cntr::UI_Sound_Manager);
    c.field("Lang_Manager", &TeamControl_Manager_Cntr::Lang_Manager);
    c.field("CanvasPad", &TeamControl_Manager_Cntr::CanvasPad);
    c.field("targetEnemyNo", &TeamControl_Manager_Cntr::targetEnemyNo);
    c.field("targetPrincessNo", &TeamControl_Manager_Cntr::targetPrincessNo);
    c.field("Selected_Princess_Action", &TeamControl_Manager_Cntr::Selected_Princess_Action);
    c.field("Selected_Princess_No", &TeamControl_Manager_Cntr::Selected_Princess_No);
    c.field("Team", &TeamControl_Manager_Cntr::Team);
    c.field("EnemyTeam", &TeamControl_Manager_Cntr::EnemyTeam);
    c.field("FrontPrincess", &TeamControl_Manager_Cntr::FrontPrincess);
    c.field("MiddlePrincess", &TeamControl_Manager_Cntr::MiddlePrincess);
    c.field("BackPrincess", &TeamControl_Manager_Cntr::BackPrincess);
    c.field("SupportPrincess", &TeamControl_Manager_Cntr::SupportPrincess);
    c.field("TagPrincess", &TeamControl_Manager_Cntr::TagPrincess);
    c.field("PositionPoint", &TeamControl_Manager_Cntr::PositionPoint);
    c.field("TeamAttack_Status", &TeamControl_Manager_Cntr::TeamAttack_Status);
    c.field("TeamAttack_No", &TeamControl_Manager_Cntr::TeamAttack_No);
    c.field("OriginTagerPositionX", &TeamControl_Manager_Cntr::OriginTagerPositionX);
    c.field("TagTime", &TeamControl_Manager_Cntr::TagTime);
    c.field("TagEnd_YN", &TeamControl_Manager_Cntr::TagEnd_YN);
}
ENG_REGISTER_SCRIPT(TeamControl_Manager_Cntr)
