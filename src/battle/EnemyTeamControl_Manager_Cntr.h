#pragma once
// The enemy team controller, on the object "EnemyTeamControl_Manager" of the scene "Battle".
//
// It knows which enemy of the wave stands in which place, moves enemies between the three
// places, draws them in place order and holds the enemy action lock that lets one enemy act at a
// time. Enemies face left: "MoveLeft" steps an enemy forward (towards place 1), "MoveRight" back.
// Only the enemies "Enemy_1" to "Enemy_3" are tracked; a fourth (support) enemy is never moved.
//
// Places and sorting orders (set on every direct child tagged "EnemyBody" of the enemy object):
//   Front  "PositionPoint_Enemy_1"  300 (boss 30)
//   Middle "PositionPoint_Enemy_2"  200 (boss 20)
//   Back   "PositionPoint_Enemy_3"  100 (boss 10)
// An enemy is a boss when its Enemy_Type contains "Boss".
#include <cstdint>
#include <string>

#include "platform/Script.h"

class EnemyTeamControl_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(EnemyTeamControl_Manager_Cntr)
public:
    // The fields in the order Reflect registers them (scene files and the driver reach them by
    // these names).
    eng::ObjectRef EnemyTeam;                           // "EnemyTeam", parent of the enemy objects
    int32_t Selected_Enemy_No = 0;                      // operand of the moves
    eng::ObjectRef FrontEnemy, MiddleEnemy, BackEnemy;  // rebuilt by CheckEnemyPosition
    eng::ObjectRef PositionPoint;                       // "PositionPoint"
    eng::ObjectRef PositionPoint_Enemy_1, PositionPoint_Enemy_2, PositionPoint_Enemy_3;
    std::string EnemyTeamEffect_Status = "None";  // "Effecting" while a scripted effect runs
    std::string EnemyTeamAttack_Status = "None";  // the enemy action lock: "None" or "Attacking"
    int32_t EnemyTeamAttack_No = 0;               // Enemy_No holding the lock; 0 = none

    // Finds "EnemyTeam", "PositionPoint" and its three enemy points (logged when missing).
    void Awake() override;

    // Rebuilds the three place references from the active children "Enemy_1" to "Enemy_3" and
    // sets their sorting orders. Also the message "CheckEnemyPosition".
    void CheckEnemyPosition();
    // Message: the enemy Selected_Enemy_No steps one place back (trading with the one behind).
    void MoveRight();
    // Message: the enemy Selected_Enemy_No steps one place forward (trading with the one ahead).
    void MoveLeft();
    // Frees the enemy action lock: EnemyTeamAttack_No 0, both statuses "None".
    void InitAction();
    // Selects the first of "Enemy_1" to "Enemy_3" standing at Position ("Front", ...).
    void ClickEnemy(const std::string& Position);

    // The sorting order of a place for a boss or a common enemy; 0 for any other place.
    static int PlaceOrder(const std::string& place, bool boss);

    static void Reflect(eng::ClassBuilder<EnemyTeamControl_Manager_Cntr>& c);

private:
    eng::GameObject* enemyObject(int32_t no) const;
    void moveTo(eng::GameObject* enemy, eng::GameObject* point, const char* place);
};
