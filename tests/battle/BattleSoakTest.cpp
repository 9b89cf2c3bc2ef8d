// Whole battles fought on both sides: left alone the enemies act one at a time and hit the
// princesses; played by the automatic player a floor is won wave by wave. The seeded soak of 500
// battles is SeededSoakTest.cpp.
#include <gtest/gtest.h>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
#include "platform/Random.h"

namespace battletest {
namespace {

class BattleSoakTest : public BattleFixture {
protected:
    EnemyTeamControl_Manager_Cntr& etcm() { return *script<EnemyTeamControl_Manager_Cntr>("EnemyTeamControl_Manager"); }
    void startFloor(int floor) {
        firstRun();
        choose("A");
        prefs().SetInt(Keys::DungeonClearCount("A"), floor);
        loadBattle();
    }
    static bool princessesStrike() {
        const eng::ScriptClass* c = eng::ScriptRegistry::find("Princess_Cntr");
        return c && c->findMethod("AniEvent");
    }
    static bool princessesFall() {
        const eng::ScriptClass* c = eng::ScriptRegistry::find("Princess_Cntr");
        return c && c->findMethod("Hurt");
    }

    struct Outcome {
        bool ended = false;
        double seconds = 0;  // game time the battle took
        double longestTeamLock = 0, longestEnemyLock = 0;
        int enemyActions = 0;  // times the enemy lock was taken
    };
    // Plays (or, without a player, watches) the loaded battle until its result window opens or
    // `limit` seconds of game time pass.
    Outcome fight(AutoPlayer* player, double limit) {
        Outcome out;
        double teamSince = -1, enemySince = -1;
        std::string enemyWas = "None";
        // Hit-stops and the last kill's slow motion stretch game time; the frame budget still ends
        // a battle that would never finish.
        for (long frames = 0; since() < limit && frames < static_cast<long>(limit * 60 * 30); ++frames) {
            if (player) player->step();
            engine().step();
            const double now = since();
            const std::string& team = tcm().TeamAttack_Status;
            const std::string& enemy = etcm().EnemyTeamAttack_Status;
            if (team == "Attacking") {
                if (teamSince < 0) teamSince = now;
                out.longestTeamLock = std::max(out.longestTeamLock, now - teamSince);
            } else {
                teamSince = -1;
            }
            if (enemy == "Attacking") {
                if (enemySince < 0) enemySince = now;
                if (enemyWas != "Attacking") ++out.enemyActions;
                out.longestEnemyLock = std::max(out.longestEnemyLock, now - enemySince);
            } else {
                enemySince = -1;
            }
            enemyWas = enemy;
            if (results() > 0) {
                out.ended = true;
                break;
            }
        }
        out.seconds = since();
        return out;
    }
    static std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : eng::Log::lines())
            if (l.rfind("[error]", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(BattleSoakTest, LeftAloneTheEnemiesActOneAtATime) {
    startFloor(0);
    const Outcome o = fight(nullptr, 60);
    EXPECT_GT(o.enemyActions, 3);
    EXPECT_LT(o.longestEnemyLock, 30);
    EXPECT_TRUE(errors().empty()) << errors().front();
    if (!princessesFall()) GTEST_SKIP() << "princesses do not take hits yet; the defeat needs them";
    const Outcome end = fight(nullptr, 600);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(bm().BattleWinOrLoss, "Lose");
}

TEST_F(BattleSoakTest, TheAutomaticPlayerWinsFloorZero) {
    if (!princessesStrike()) GTEST_SKIP() << "princesses do not strike yet";
    // Seeded: the outcome of one battle is a draw of its rolls, and an unlucky run of them must
    // not fail the suite on another day.
    eng::Random::seed(7);
    startFloor(0);
    AutoPlayer player;
    const Outcome o = fight(&player, 600);
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(bm().BattleWinOrLoss, "Win");
    EXPECT_EQ(bm().Wave, bm().TotalWaveCount);
    EXPECT_EQ(results(), 1u);
    EXPECT_GT(player.orders, 3);
    EXPECT_GT(player.skillOrders, 0);  // her skill buttons were pressed too
}

// The enemies of every first-chapter dungeon, at its last floor, act one at a time and give the
// lock back, whatever their skills (special attacks included), until the battle ends or two minutes
// pass; the team only plays plain attacks.
TEST_F(BattleSoakTest, EveryDungeonsEnemiesActAndGiveTheLockBack) {
    for (const char* d : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"}) {
        SCOPED_TRACE(d);
        fresh();
        eng::Random::seed(7);
        firstRun();
        choose(d);
        prefs().SetInt(Keys::DungeonClearCount(d), 9);
        loadBattle();
        AutoPlayer player;
        const Outcome o = fight(&player, 120);
        // Strong enemies may end the battle early by felling the team.
        EXPECT_GT(o.enemyActions, 0);
        EXPECT_TRUE(o.ended || o.seconds >= 120);
        EXPECT_LE(o.longestEnemyLock, 30);
        EXPECT_LE(o.longestTeamLock, 30);
        const auto errs = errors();
        EXPECT_TRUE(errs.empty()) << errs.front();
    }
}

// The support princess's aimed shot, ordered in the moment the last fighting princess falls,
// still plays out and gives the team its turn back.
TEST_F(BattleSoakTest, SupportShotAsTheTeamFallsGivesTheLockBack) {
    startFloor(0);
    at(1.5);
    auto& t = tcm();
    ASSERT_TRUE(t.SupportPrincess);
    auto* support = t.SupportPrincess->GetComponent<Princess_Cntr>();
    support->Behavior = 5;
    for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
        if (auto* pc = p->GetComponent<Princess_Cntr>(); pc && pc->Princess_No <= 3) {
            pc->HP = 0;
            pc->Die();
        }
    t.OpenPrincessActionMenu(4);
    t.SelectSupportPrincessAction(0);
    ASSERT_EQ(t.Selected_Princess_Action, "AttackTargetEnemy");
    eng::FindGameObjectsWithTag("Enemy").front()->GetComponent<Enemy_Cntr>()->SelectedByTeam();
    EXPECT_EQ(t.TeamAttack_Status, "Attacking");
    at(since() + 3);
    EXPECT_EQ(bm().BattleEnd_YN, "Y");
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
}

}  // namespace
}  // namespace battletest
