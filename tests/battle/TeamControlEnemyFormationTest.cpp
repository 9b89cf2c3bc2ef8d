// The enemy formation: place references, boss and common sorting orders on the body parts, the
// trades forward and back, the selection by place and the enemy action lock.
#include <gtest/gtest.h>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

class TeamControlEnemyFormationTest : public TeamFixture {
protected:
    Enemy_Cntr& enemy(int no) {
        return *eng::Find("EnemyTeam")->FindChild("Enemy_" + std::to_string(no))->GetComponent<Enemy_Cntr>();
    }
    // The orders of an enemy's two body parts (and of its "Eye", which is no body part).
    std::vector<int> orders(int no) {
        std::vector<int> out;
        for (const char* part : {"Part_1", "Part_2", "Eye"})
            out.push_back(enemy(no).gameObject()->FindChild(part)->GetComponent<eng::SortingGroup>()->sortingOrder);
        return out;
    }
    // As the enemy moves itself: its number around the send.
    void send(int no, const char* move) {
        if (std::string(move) == "MoveLeft") enemy(no).MoveLeft();
        else enemy(no).MoveRight();
    }
};

TEST_F(TeamControlEnemyFormationTest, CheckEnemyPositionOrdersBodyPartsByPlace) {
    spawn(1, "A");
    spawn(2, "Boss_A");
    spawn(3, "B");
    spawn(4, "C");
    etcm().CheckEnemyPosition();
    EXPECT_EQ(etcm().FrontEnemy.get(), enemy(1).gameObject());
    EXPECT_EQ(etcm().MiddleEnemy.get(), enemy(2).gameObject());
    EXPECT_EQ(etcm().BackEnemy.get(), enemy(3).gameObject());
    EXPECT_EQ(orders(1), (std::vector<int>{300, 300, 0}));
    EXPECT_EQ(orders(2), (std::vector<int>{20, 20, 0}));  // a boss: a tenth
    EXPECT_EQ(orders(3), (std::vector<int>{100, 100, 0}));
    EXPECT_EQ(orders(4), (std::vector<int>{0, 0, 0}));  // the support enemy is never tracked

    // An inactive enemy is not counted.
    enemy(3).gameObject()->SetActive(false);
    etcm().CheckEnemyPosition();
    EXPECT_FALSE(etcm().BackEnemy);
}

TEST_F(TeamControlEnemyFormationTest, FallenFrontEnemySendsItselfBehindTheLivingOnes) {
    for (int n = 1; n <= 3; ++n) spawn(n, "A");
    etcm().CheckEnemyPosition();
    etcm().Selected_Enemy_No = 3;
    enemy(1).Status = "Die";
    send(1, "MoveRight");
    send(1, "MoveRight");
    EXPECT_EQ(enemy(1).Enemy_Position, "Back");
    EXPECT_EQ(enemy(2).Enemy_Position, "Front");
    EXPECT_EQ(enemy(3).Enemy_Position, "Middle");
    EXPECT_EQ(orders(2)[0], 300);
    EXPECT_EQ(orders(3)[0], 200);
    EXPECT_EQ(orders(1)[0], 100);
    EXPECT_EQ(etcm().Selected_Enemy_No, 3);  // put back after each send
    engine().advance(0.6);
    auto x = [this](int no) { return enemy(no).gameObject()->position().x; };
    EXPECT_FLOAT_EQ(x(2), point("PositionPoint_Enemy_1")->position().x);
    EXPECT_FLOAT_EQ(x(3), point("PositionPoint_Enemy_2")->position().x);
    EXPECT_FLOAT_EQ(x(1), point("PositionPoint_Enemy_3")->position().x);
}

TEST_F(TeamControlEnemyFormationTest, BossSteppingForwardTakesTheBossOrder) {
    spawn(1, "A");
    spawn(2, "Boss_C");
    etcm().CheckEnemyPosition();
    send(2, "MoveLeft");
    EXPECT_EQ(enemy(2).Enemy_Position, "Front");
    EXPECT_EQ(orders(2)[0], 30);
    EXPECT_EQ(enemy(1).Enemy_Position, "Middle");
    EXPECT_EQ(orders(1)[0], 200);
}

TEST_F(TeamControlEnemyFormationTest, MovesWithoutAPartnerChangeNothing) {
    struct Case {
        const char* what;
        int count;  // enemies 1..count at their own places
        int mover;
        const char* move;
    };
    const Case cases[] = {
        {"back enemy steps back", 3, 3, "MoveRight"},
        {"front enemy steps forward", 3, 1, "MoveLeft"},
        {"wave of one steps back", 1, 1, "MoveRight"},
        {"wave of one steps forward", 1, 1, "MoveLeft"},
        {"middle enemy with an empty back steps back", 2, 2, "MoveRight"},
        {"number without an enemy", 2, 3, "MoveLeft"},
    };
    const char* places[] = {"", "Front", "Middle", "Back"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy")) engine().Destroy(e);
        engine().step();
        for (int n = 1; n <= c.count; ++n) spawn(n, "A");
        etcm().CheckEnemyPosition();
        etcm().Selected_Enemy_No = c.mover;
        eng::SendMessage(etcm().gameObject(), c.move);
        for (int n = 1; n <= c.count; ++n) EXPECT_EQ(enemy(n).Enemy_Position, places[n]) << n;
    }
}

TEST_F(TeamControlEnemyFormationTest, ClickEnemySelectsByPlace) {
    spawn(1, "A", "Middle");
    spawn(2, "B", "Front");
    etcm().ClickEnemy("Middle");
    EXPECT_EQ(etcm().Selected_Enemy_No, 1);
    etcm().ClickEnemy("Front");
    EXPECT_EQ(etcm().Selected_Enemy_No, 2);
    etcm().ClickEnemy("Back");  // nobody there: the selection stays
    EXPECT_EQ(etcm().Selected_Enemy_No, 2);
}

TEST_F(TeamControlEnemyFormationTest, InitActionFreesTheEnemyLock) {
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    EXPECT_EQ(etcm().EnemyTeamEffect_Status, "None");
    etcm().EnemyTeamAttack_Status = "Attacking";
    etcm().EnemyTeamAttack_No = 2;
    etcm().EnemyTeamEffect_Status = "Effecting";
    eng::SendMessage(etcm().gameObject(), "InitAction");
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    EXPECT_EQ(etcm().EnemyTeamAttack_No, 0);
    EXPECT_EQ(etcm().EnemyTeamEffect_Status, "None");
    // The two sides' locks are separate.
    tcm().TeamAttack_Status = "Attacking";
    etcm().InitAction();
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
}

}  // namespace
}  // namespace teamtest
