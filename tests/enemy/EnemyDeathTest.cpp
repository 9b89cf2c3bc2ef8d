// An enemy's fall in a real battle: the last minion's rage, the fade and the wave signal sent
// once, the EXP share of the kill, the lock of an acting enemy, boss kill counts and the slow
// motion of the battle's last kill.
#include <gtest/gtest.h>

#include "battle/BattleTestFixture.h"
#include "core/Keys.h"
#include "platform/Animator.h"

namespace battletest {
namespace {

// Stands in for a princess's EXP gain until hers reads it: keeps what each one is given.
class ExpSpy : public eng::Component {
    ENG_SCRIPT(ExpSpy)
public:
    std::vector<float> got;
    void GetExp(float v) { got.push_back(v); }
    static void Reflect(eng::ClassBuilder<ExpSpy>& c) { c.method("GetExp", &ExpSpy::GetExp); }
};
ENG_REGISTER_SCRIPT(ExpSpy)

// Keeps the achievements sent to the online service.
class AchievementSpy : public eng::Component {
    ENG_SCRIPT(AchievementSpy)
public:
    std::vector<std::string> got;
    void SendAchievement(const std::string& name) { got.push_back(name); }
    static void Reflect(eng::ClassBuilder<AchievementSpy>& c) {
        c.method("SendAchievement", &AchievementSpy::SendAchievement);
    }
};
ENG_REGISTER_SCRIPT(AchievementSpy)

eng::ValueList killingBlow(int attacker) {
    return {eng::Value(1e6f), eng::Value(0.0f),     eng::Value(attacker), eng::Value("N"),
            eng::Value("N"),  eng::Value("N"),      eng::Value("N"),      eng::Value(0.0f),
            eng::Value("N"),  eng::Value("Normal"), eng::Value(0.0f)};
}

class EnemyDeathTest : public BattleFixture {
protected:
    std::vector<Enemy_Cntr*> wave() {
        std::vector<Enemy_Cntr*> out;
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy"))
            if (auto* e = o->GetComponent<Enemy_Cntr>(); e && o->activeInHierarchy() && e->Status != "Die")
                out.push_back(e);
        return out;
    }
    void kill(Enemy_Cntr* e, int attacker = 1) {
        e->Avoid_Percent = 0;
        e->Status = e->Status == "Stun" ? "Stun" : "Idle";
        eng::SendMessage(e->gameObject(), "Hurt", eng::Value(killingBlow(attacker)));
    }
    // Floor 7 of dungeon A: waves of two, two and three enemies.
    void start() {
        firstRun();
        choose("A");
        prefs().SetInt(Keys::DungeonClearCount("A"), 7);
        loadBattle();
        at(1.5);
    }
};

TEST_F(EnemyDeathTest, TheLastFadeOfAWaveBringsTheNextOnceAndEveryPrincessGetsExp) {
    start();
    std::vector<ExpSpy*> spies;
    std::vector<int> numbers;
    for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) {
        spies.push_back(p->AddComponent<ExpSpy>());
        numbers.push_back(p->GetComponent<Princess_Cntr>()->Princess_No);
    }
    auto enemies = wave();
    ASSERT_GE(enemies.size(), 2u);
    const float exp = enemies[0]->EXP;
    kill(enemies[0], 1);
    EXPECT_EQ(enemies[0]->Status, "Die");
    for (size_t i = 0; i < spies.size(); ++i) {
        ASSERT_EQ(spies[i]->got.size(), 1u);
        EXPECT_FLOAT_EQ(spies[i]->got[0], numbers[i] == 1 ? 1.5f * exp : exp);
    }
    // Its fade ends with another enemy standing: no signal yet.
    at(since() + 0.6);
    EXPECT_EQ(bm().NextWave_YN, "N");
    EXPECT_EQ(bm().Wave, 0);
    for (Enemy_Cntr* e : wave()) kill(e);
    at(since() + 0.6);
    EXPECT_EQ(bm().Wave, 1);
    at(since() + 1.0);
    EXPECT_FALSE(wave().empty());
    EXPECT_EQ(bm().NextWave_YN, "N");
}

TEST_F(EnemyDeathTest, TheLastMinionRagesButABossNever) {
    start();
    auto enemies = wave();
    ASSERT_EQ(enemies.size(), 2u);
    kill(enemies[0]);
    EXPECT_EQ(enemies[1]->Status_Angry, "Angry");

    // A boss left alone after the minions is not enraged.
    fresh();
    start();
    enemies = wave();
    ASSERT_EQ(enemies.size(), 2u);
    enemies[1]->Enemy_Type = "Boss_A";
    kill(enemies[0]);
    EXPECT_NE(enemies[1]->Status_Angry, "Angry");
}

TEST_F(EnemyDeathTest, AFallenActorFreesTheLockAndOnlyTheBattlesLastKillSlowsTime) {
    start();
    auto enemies = wave();
    ASSERT_GE(enemies.size(), 2u);
    EnemyTeamControl_Manager_Cntr& etcm = *script<EnemyTeamControl_Manager_Cntr>("EnemyTeamControl_Manager");
    etcm.EnemyTeamAttack_Status = "Attacking";
    etcm.EnemyTeamAttack_No = enemies[1]->Enemy_No;
    kill(enemies[0]);
    EXPECT_EQ(etcm.EnemyTeamAttack_Status, "Attacking") << "another enemy's action goes on";
    kill(enemies[1]);
    EXPECT_EQ(etcm.EnemyTeamAttack_Status, "None");
    for (Enemy_Cntr* e : wave()) kill(e);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.01f) << "an earlier wave's last kill only stops for the hit";

    // The second wave, then the third and last.
    at(since() + 2.0);
    ASSERT_EQ(bm().Wave, 1);
    for (Enemy_Cntr* e : wave()) kill(e);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.01f);
    at(since() + 2.0);
    ASSERT_EQ(bm().Wave, 2);
    ASSERT_EQ(bm().TotalWaveCount, 3);
    for (Enemy_Cntr* e : wave()) kill(e);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.1f);
    at(since() + 0.5);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
}

TEST_F(EnemyDeathTest, BossKillsAreCountedAndReachedAchievementsSent) {
    start();
    prefs().SetInt(Keys::Boss_KillCount("Boss_B"), 4);
    prefs().SetString(Keys::Achievement_Kill("B", 1), "Y");
    auto enemies = wave();
    ASSERT_FALSE(enemies.empty());
    enemies[0]->Enemy_Type = "Boss_B";
    auto* spy = eng::Find("GPGS")->AddComponent<AchievementSpy>();
    kill(enemies[0]);
    EXPECT_EQ(prefs().GetInt(Keys::Boss_KillCount("Boss_B")), 5);
    // The first kill's flag is already confirmed, so only the fifth is sent.
    EXPECT_EQ(spy->got, std::vector<std::string>{"Achievement_B_Kill_5"});
}

}  // namespace
}  // namespace battletest
