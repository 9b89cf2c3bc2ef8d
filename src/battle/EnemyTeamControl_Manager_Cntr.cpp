/*
 * Keeps the front, middle and back places in step with up to three enemies of the current wave.
 * The Enemy_Position word on each enemy is the source; CheckEnemyPosition rebuilds the place
 * references and drawing orders from it and so has to run after enemies are spawned or moved.
 * ClickEnemy turns a place into the selected number, and MoveRight and MoveLeft swap that enemy
 * with a neighbour before they rebuild. Awake must have found the scene objects first, since
 * without "EnemyTeam" no enemy can be looked up.
 */
#include "battle/EnemyTeamControl_Manager_Cntr.h"

#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/TweenShortcuts.h"

namespace {

constexpr double kMoveTime = 0.5;

Enemy_Cntr* enemyOf(eng::GameObject* obj) { return obj ? obj->GetComponent<Enemy_Cntr>() : nullptr; }

// "Boss" may stand anywhere in the type, but the capitals must match.
bool isBoss(const Enemy_Cntr& e) { return e.Enemy_Type.find("Boss") != std::string::npos; }

// Every body part (a direct child tagged "EnemyBody") is drawn at the order of the place.
void setPlaceOrder(eng::GameObject* obj, const std::string& place) {
    Enemy_Cntr* e = enemyOf(obj);
    if (!e) return;
    const int order = EnemyTeamControl_Manager_Cntr::PlaceOrder(place, isBoss(*e));
    for (eng::GameObject* part : obj->children()) {
        if (!part->compareTag("EnemyBody")) continue;
        if (auto* g = part->GetComponent<eng::SortingGroup>()) g->sortingOrder = order;
    }
}

}  // namespace

void EnemyTeamControl_Manager_Cntr::Awake() {
    EnemyTeam = eng::Find("EnemyTeam");
    PositionPoint = eng::Find("PositionPoint");
    if (!EnemyTeam) eng::Log::warn("EnemyTeamControl_Manager: no object \"EnemyTeam\" in the scene");
    if (!PositionPoint) {
        eng::Log::warn("EnemyTeamControl_Manager: no object \"PositionPoint\" in the scene");
        // The points stay unset then. Moves still work, as moveTo changes place and order without
        // sliding.
        return;
    }
    PositionPoint_Enemy_1 = PositionPoint->FindChild("PositionPoint_Enemy_1");
    PositionPoint_Enemy_2 = PositionPoint->FindChild("PositionPoint_Enemy_2");
    PositionPoint_Enemy_3 = PositionPoint->FindChild("PositionPoint_Enemy_3");
    if (!PositionPoint_Enemy_1 || !PositionPoint_Enemy_2 || !PositionPoint_Enemy_3)
        eng::Log::warn("EnemyTeamControl_Manager: \"PositionPoint\" lacks an enemy point");
}

// Ordinary enemies get 300, 200 or 100 from front to back, a boss a tenth of that: 30, 20 or 10.
// Even a boss in front therefore sorts below an ordinary enemy at the back (30 against 100). An
// unknown place gives 0.
int EnemyTeamControl_Manager_Cntr::PlaceOrder(const std::string& place, bool boss) {
    int order = place == "Front" ? 300 : place == "Middle" ? 200 : place == "Back" ? 100 : 0;
    return boss ? order / 10 : order;
}

// Relies on the names "Enemy_1" to "Enemy_3" that the battle director gives when it spawns a wave.
eng::GameObject* EnemyTeamControl_Manager_Cntr::enemyObject(int32_t no) const {
    if (!EnemyTeam) return nullptr;
    return EnemyTeam->FindChild("Enemy_" + std::to_string(no));
}

void EnemyTeamControl_Manager_Cntr::CheckEnemyPosition() {
    // Cleared first, so that a place whose enemy is gone or inactive ends up empty instead of
    // keeping an old reference.
    FrontEnemy = MiddleEnemy = BackEnemy = eng::ObjectRef();
    for (int n = 1; n <= 3; ++n) {
        eng::GameObject* obj = enemyObject(n);
        Enemy_Cntr* e = enemyOf(obj);
        if (!e || !obj->activeSelf()) continue;
        const std::string& place = e->Enemy_Position;
        // Should two active enemies carry the same place word, the one with the higher number ends
        // up in the reference.
        eng::ObjectRef* ref = place == "Front"    ? &FrontEnemy
                              : place == "Middle" ? &MiddleEnemy
                              : place == "Back"   ? &BackEnemy
                                                  : nullptr;
        // An unknown place word leaves the references and this enemy's drawing order untouched.
        if (!ref) continue;
        *ref = eng::ObjectRef(obj);
        setPlaceOrder(obj, place);
    }
}

// Changes one enemy and leaves FrontEnemy, MiddleEnemy and BackEnemy as they were; the caller has
// to run CheckEnemyPosition afterwards.
void EnemyTeamControl_Manager_Cntr::moveTo(eng::GameObject* enemy, eng::GameObject* point, const char* place) {
    Enemy_Cntr* e = enemyOf(enemy);
    if (!e) return;
    // The slide takes time, while the place word and the drawing order change at once, so other
    // code already sees the new place during the move.
    if (point) eng::Tweens::moveX(enemy, point->position().x, kMoveTime);
    e->Enemy_Position = place;
    setPlaceOrder(enemy, place);
}

// Moves the selected enemy one place towards the back by swapping it with the enemy there. With
// enemy 1 in front and 2 in the middle, 2 goes to point 1 as "Front" and 1 to point 2 as "Middle".
// If the place behind is empty nobody moves, so no gap opens.
void EnemyTeamControl_Manager_Cntr::MoveRight() {
    eng::GameObject* obj = enemyObject(Selected_Enemy_No);
    if (Enemy_Cntr* e = enemyOf(obj)) {
        const std::string place = e->Enemy_Position;
        if (place == "Front" && MiddleEnemy && MiddleEnemy.get() != obj) {
            moveTo(MiddleEnemy.get(), PositionPoint_Enemy_1.get(), "Front");
            moveTo(obj, PositionPoint_Enemy_2.get(), "Middle");
        } else if (place == "Middle" && BackEnemy && BackEnemy.get() != obj) {
            moveTo(BackEnemy.get(), PositionPoint_Enemy_2.get(), "Middle");
            moveTo(obj, PositionPoint_Enemy_3.get(), "Back");
        }
    }
    // Runs even when nobody moved, which also refreshes references gone stale since the last
    // check.
    CheckEnemyPosition();
}

// The mirror of MoveRight: the selected enemy swaps with the one a place nearer the front, and
// stays put when that place is empty.
void EnemyTeamControl_Manager_Cntr::MoveLeft() {
    eng::GameObject* obj = enemyObject(Selected_Enemy_No);
    if (Enemy_Cntr* e = enemyOf(obj)) {
        const std::string place = e->Enemy_Position;
        if (place == "Middle" && FrontEnemy && FrontEnemy.get() != obj) {
            moveTo(FrontEnemy.get(), PositionPoint_Enemy_2.get(), "Middle");
            moveTo(obj, PositionPoint_Enemy_1.get(), "Front");
        } else if (place == "Back" && MiddleEnemy && MiddleEnemy.get() != obj) {
            moveTo(MiddleEnemy.get(), PositionPoint_Enemy_3.get(), "Back");
            moveTo(obj, PositionPoint_Enemy_2.get(), "Middle");
        }
    }
    CheckEnemyPosition();
}

// Resets the team's attack and effect state alone; places and the selected enemy are kept.
void EnemyTeamControl_Manager_Cntr::InitAction() {
    EnemyTeamAttack_No = 0;
    EnemyTeamEffect_Status = "None";
    EnemyTeamAttack_Status = "None";
}

// Takes the lowest-numbered enemy whose place word matches. With no match the earlier selection
// stays.
void EnemyTeamControl_Manager_Cntr::ClickEnemy(const std::string& Position) {
    for (int n = 1; n <= 3; ++n) {
        Enemy_Cntr* e = enemyOf(enemyObject(n));
        if (e && e->Enemy_Position == Position) {
            Selected_Enemy_No = n;
            return;
        }
    }
}

// These strings are what other scripts use: the battle director sends "CheckEnemyPosition" by
// name. Changing one here still compiles but cuts off its callers.
void EnemyTeamControl_Manager_Cntr::Reflect(eng::ClassBuilder<EnemyTeamControl_Manager_Cntr>& c) {
    c.method("CheckEnemyPosition", &EnemyTeamControl_Manager_Cntr::CheckEnemyPosition);
    c.method("MoveRight", &EnemyTeamControl_Manager_Cntr::MoveRight);
    c.method("MoveLeft", &EnemyTeamControl_Manager_Cntr::MoveLeft);
    c.method("InitAction", &EnemyTeamControl_Manager_Cntr::InitAction);
    c.method("ClickEnemy", &EnemyTeamControl_Manager_Cntr::ClickEnemy);
    c.field("EnemyTeam", &EnemyTeamControl_Manager_Cntr::EnemyTeam);
    c.field("Selected_Enemy_No", &EnemyTeamControl_Manager_Cntr::Selected_Enemy_No);
    c.field("FrontEnemy", &EnemyTeamControl_Manager_Cntr::FrontEnemy);
    c.field("MiddleEnemy", &EnemyTeamControl_Manager_Cntr::MiddleEnemy);
    c.field("BackEnemy", &EnemyTeamControl_Manager_Cntr::BackEnemy);
    c.field("PositionPoint", &EnemyTeamControl_Manager_Cntr::PositionPoint);
    c.field("EnemyTeamEffect_Status", &EnemyTeamControl_Manager_Cntr::EnemyTeamEffect_Status);
    c.field("EnemyTeamAttack_Status", &EnemyTeamControl_Manager_Cntr::EnemyTeamAttack_Status);
    c.field("EnemyTeamAttack_No", &EnemyTeamControl_Manager_Cntr::EnemyTeamAttack_No);
}
ENG_REGISTER_SCRIPT(EnemyTeamControl_Manager_Cntr)
