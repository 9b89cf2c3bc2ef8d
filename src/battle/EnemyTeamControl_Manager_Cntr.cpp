#include "battle/EnemyTeamControl_Manager_Cntr.h"

#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/TweenShortcuts.h"

using EC = EnemyTeamControl_Manager_Cntr;

namespace {

constexpr double kMoveTime = 0.5;

Enemy_Cntr* enemyOf(eng::GameObject* obj) { return obj ? obj->GetComponent<Enemy_Cntr>() : nullptr; }

bool isBoss(const Enemy_Cntr& e) { return e.Enemy_Type.find("Boss") != std::string::npos; }

// Every body part (a direct child tagged "EnemyBody") is drawn at the order of the place.
void setPlaceOrder(eng::GameObject* obj, const std::string& place) {
    Enemy_Cntr* e = enemyOf(obj);
    if (!e) return;
    const int order = EC::PlaceOrder(place, isBoss(*e));
    for (eng::GameObject* part : obj->children()) {
        if (!part->compareTag("EnemyBody")) continue;
        if (auto* g = part->GetComponent<eng::SortingGroup>()) g->sortingOrder = order;
    }
}

}  // namespace

void EC::Awake() {
    EnemyTeam = eng::Find("EnemyTeam");
    PositionPoint = eng::Find("PositionPoint");
    if (!EnemyTeam) eng::Log::warn("EnemyTeamControl_Manager: no object \"EnemyTeam\" in the scene");
    if (!PositionPoint) {
        eng::Log::warn("EnemyTeamControl_Manager: no object \"PositionPoint\" in the scene");
        return;
    }
    PositionPoint_Enemy_1 = PositionPoint->FindChild("PositionPoint_Enemy_1");
    PositionPoint_Enemy_2 = PositionPoint->FindChild("PositionPoint_Enemy_2");
    PositionPoint_Enemy_3 = PositionPoint->FindChild("PositionPoint_Enemy_3");
    if (!PositionPoint_Enemy_1 || !PositionPoint_Enemy_2 || !PositionPoint_Enemy_3)
        eng::Log::warn("EnemyTeamControl_Manager: \"PositionPoint\" lacks an enemy point");
}

int EC::PlaceOrder(const std::string& place, bool boss) {
    int order = place == "Front" ? 300 : place == "Middle" ? 200 : place == "Back" ? 100 : 0;
    return boss ? order / 10 : order;
}

eng::GameObject* EC::enemyObject(int32_t no) const {
    if (!EnemyTeam) return nullptr;
    return EnemyTeam->FindChild("Enemy_" + std::to_string(no));
}

void EC::CheckEnemyPosition() {
    FrontEnemy = MiddleEnemy = BackEnemy = eng::ObjectRef();
    for (int n = 1; n <= 3; ++n) {
        eng::GameObject* obj = enemyObject(n);
        Enemy_Cntr* e = enemyOf(obj);
        if (!e || !obj->activeSelf()) continue;
        const std::string& place = e->Enemy_Position;
        eng::ObjectRef* ref = place == "Front"    ? &FrontEnemy
                              : place == "Middle" ? &MiddleEnemy
                              : place == "Back"   ? &BackEnemy
                                                  : nullptr;
        if (!ref) continue;
        *ref = eng::ObjectRef(obj);
        setPlaceOrder(obj, place);
    }
}

void EC::moveTo(eng::GameObject* enemy, eng::GameObject* point, const char* place) {
    Enemy_Cntr* e = enemyOf(enemy);
    if (!e) return;
    if (point) eng::Tweens::moveX(enemy, point->position().x, kMoveTime);
    e->Enemy_Position = place;
    setPlaceOrder(enemy, place);
}

void EC::MoveRight() {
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
    CheckEnemyPosition();
}

void EC::MoveLeft() {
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

void EC::InitAction() {
    EnemyTeamAttack_No = 0;
    EnemyTeamEffect_Status = "None";
    EnemyTeamAttack_Status = "None";
}

void EC::ClickEnemy(const std::string& Position) {
    for (int n = 1; n <= 3; ++n) {
        Enemy_Cntr* e = enemyOf(enemyObject(n));
        if (e && e->Enemy_Position == Position) {
            Selected_Enemy_No = n;
            return;
        }
    }
}

void EC::Reflect(eng::ClassBuilder<EC>& c) {
    c.method("CheckEnemyPosition", &EC::CheckEnemyPosition);
    c.method("MoveRight", &EC::MoveRight);
    c.method("MoveLeft", &EC::MoveLeft);
    c.method("InitAction", &EC::InitAction);
    c.method("ClickEnemy", &EC::ClickEnemy);
    c.field("EnemyTeam", &EC::EnemyTeam);
    c.field("Selected_Enemy_No", &EC::Selected_Enemy_No);
    c.field("FrontEnemy", &EC::FrontEnemy);
    c.field("MiddleEnemy", &EC::MiddleEnemy);
    c.field("BackEnemy", &EC::BackEnemy);
    c.field("PositionPoint", &EC::PositionPoint);
    c.field("EnemyTeamEffect_Status", &EC::EnemyTeamEffect_Status);
    c.field("EnemyTeamAttack_Status", &EC::EnemyTeamAttack_Status);
    c.field("EnemyTeamAttack_No", &EC::EnemyTeamAttack_No);
}
ENG_REGISTER_SCRIPT(EnemyTeamControl_Manager_Cntr)
