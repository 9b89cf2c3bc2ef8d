// A princess's hit on an enemy: absorption, avoidance, guard, defence with its spread, the number,
// bleeding and poison credited to the attacker, stuns and their growing resistance, push and pull,
// instant death, the damage credit, and lists that cannot be read.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Keys.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

// An attack list as a princess builds it.
eng::ValueList attack(float damage, int attacker = 1, const char* type = "Normal", float extra = 0,
                      const char* critical = "N", const char* death = "N", const char* blood = "N",
                      const char* bleeding = "N", float bleedingDamage = 0, const char* stun = "N") {
    return {eng::Value(damage), eng::Value(0.0f),  eng::Value(attacker), eng::Value(critical),
            eng::Value(death),  eng::Value(blood), eng::Value(bleeding), eng::Value(bleedingDamage),
            eng::Value(stun),   eng::Value(type),  eng::Value(extra)};
}

class EnemyHurtTest : public TeamFixture {
protected:
    Enemy_Cntr& enemy(const std::string& code = "A", float defence = 20, float avoid = 0) {
        Enemy_Cntr& e = spawn(1, code);
        e.EnemyClass->Physics_Defence = defence;
        e.EnemyClass->Avoid_Percent = avoid;
        e.GetBattleStat();
        engine().step();
        received().clear();
        return e;
    }
    static void hurt(Enemy_Cntr& e, const eng::ValueList& hit) {
        eng::SendMessage(e.gameObject(), "Hurt", eng::Value(hit));
    }
    // The spread the next hit on a calm enemy draws (after its avoidance roll), without using it up.
    static float nextSpread(uint64_t seed, bool avoidRoll = true) {
        eng::Random::seed(seed);
        if (avoidRoll) eng::Random::Range(1, 101);
        const float s = eng::Random::Range(0.9f, 1.1f);
        eng::Random::seed(seed);
        return s;
    }
    static std::vector<Received> numbers() { return requestsOf("CallDamageValue"); }
};

TEST_F(EnemyHurtTest, DamageFollowsDefenceGuardAndTheSpread) {
    struct Case {
        const char* what;
        float damage, defence;
        bool guard, critical;
        float scale;
    };
    const Case cases[] = {
        {"plain", 100, 20, false, false, 3},
        {"critical", 100, 20, false, true, 6},
        {"guarded", 100, 20, true, false, 3},
        {"defence takes at most 70 %", 100, 1000, false, false, 3},
    };
    uint64_t seed = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy_Cntr& e = enemy("A", c.defence);
        if (c.guard) e.Status_Guard = "Guard";
        bmc().Princess_2_DealAmount = 0;
        const float d = c.guard ? c.damage / 2 : c.damage;
        const float s = nextSpread(++seed);
        const float want = std::ceil(s * (d - std::min(0.11f * e.Physics_Defence, 0.7f * d)));
        hurt(e, attack(c.damage, 2, "Normal", 0, c.critical ? "Y" : "N"));
        EXPECT_FLOAT_EQ(e.HP, 500 - want);
        EXPECT_FLOAT_EQ(bmc().Princess_2_DealAmount, want);
        const auto n = numbers();
        ASSERT_FALSE(n.empty());
        EXPECT_EQ(n[0].arg[0].asString(), "Normal");
        EXPECT_FLOAT_EQ(n[0].arg[1].asFloat(), want);
        EXPECT_FLOAT_EQ(n[0].arg[3].asFloat(), c.scale);
        const auto sounds = clips("Sound_Manager");
        const bool hurtClip = std::find(sounds.begin(), sounds.end(), "Enemy_Hurt_A") != sounds.end();
        EXPECT_EQ(hurtClip, !c.guard);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "DefenceByShield"), c.guard ? 1 : 0);
        EXPECT_EQ(sounds.back(), "Sword_Hurt");
        if (c.defence == 1000) {
            EXPECT_TRUE(want >= 27 && want <= 33) << want;
        }
        // The hit ran the enemy's tick once more.
        EXPECT_EQ(e.TicCount, 1);
        engine().Destroy(e.gameObject());
        engine().step();
    }
}

TEST_F(EnemyHurtTest, AvoidanceAndTheInvincibleMarkStopTheHit) {
    Enemy_Cntr& e = enemy("A", 20, 100);
    hurt(e, attack(100));
    EXPECT_FLOAT_EQ(e.HP, 500);
    ASSERT_EQ(numbers().size(), 1u);
    EXPECT_EQ(numbers()[0].arg[5].asString(), "Avoid");
    // A stunned enemy cannot step aside.
    e.Status = "Stun";
    hurt(e, attack(100));
    EXPECT_LT(e.HP, 500);

    // The target floor with K's skill 4 at 10 takes 10 off the chance: 10 never avoids.
    Enemy_Cntr& f = spawn(2, "A");
    f.Avoid_Percent = 10;
    bmc().TargetFloor_YN = "Y";
    bmc().PrincessSkillLevel['K' - 'A'][4] = 10;
    for (int i = 0; i < 40; ++i) hurt(f, attack(1));
    EXPECT_LT(f.HP, 500 - 30);

    // Two absorbed hits with a guard count of 2; the second hides the mark; the third lands.
    Enemy_Cntr& g = spawn(3, "A");
    g.Avoid_Percent = 0;
    engine().step();
    received().clear();
    startMark(mark(g, "Invincible"));
    g.Gaurd_Count = 2;
    hurt(g, attack(100));
    hurt(g, attack(100));
    EXPECT_FLOAT_EQ(g.HP, 500);
    EXPECT_FALSE(mark(g, "Invincible")->gameObject()->activeSelf());
    ASSERT_EQ(numbers().size(), 2u);
    EXPECT_EQ(numbers()[1].arg[5].asString(), "Invincible");
    hurt(g, attack(100));
    EXPECT_LT(g.HP, 500);
}

// An enemy avoids when the roll (1 .. 100) is at most its chance, the target floor's cut taken
// off first: a roll equal to the chance avoids, one above it lands.
TEST_F(EnemyHurtTest, AvoidanceAtTheChanceItself) {
    const auto seedRolling = [](int roll) {
        for (uint64_t seed = 1;; ++seed) {
            eng::Random::seed(seed);
            if (eng::Random::Range(1, 101) == roll) return seed;
        }
    };
    struct Case {
        const char* name;
        float avoid;
        int targetLevel;  // K's skill 4 under the target floor; -1: no floor
        int roll;
        bool avoided;
    };
    const Case cases[] = {
        {"a roll equal to the chance avoids", 12, -1, 12, true},
        {"a roll one above the chance lands", 12, -1, 13, false},
        {"the target floor at 4 takes 7 off: 12 - 7 = 5 avoids a 5", 12, 4, 5, true},
        {"the target floor: a 6 lands", 12, 4, 6, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy_Cntr& e = spawn(1 + n++ % 4, "A");
        e.Avoid_Percent = c.avoid;
        e.Status = "Idle";
        bmc().TargetFloor_YN = c.targetLevel >= 0 ? "Y" : "N";
        bmc().PrincessSkillLevel['K' - 'A'][4] = std::max(c.targetLevel, 0);
        engine().step();
        received().clear();
        const float hp = e.HP;
        eng::Random::seed(seedRolling(c.roll));
        hurt(e, attack(100));
        EXPECT_EQ(e.HP == hp, c.avoided) << "HP " << hp << " -> " << e.HP;
        ASSERT_FALSE(numbers().empty());
        const eng::Value shown = numbers().back().arg;  // a copy: numbers() is a temporary
        EXPECT_EQ(shown.size() > 5 && shown[5].asString() == "Avoid", c.avoided);
    }
}

TEST_F(EnemyHurtTest, BleedingAndPoisonAreCreditedToTheAttacker) {
    struct Case {
        const char* type;
        float extra;
        bool flag;  // the bleeding flag of a plain hit
        const char* table;
        float rate;  // share of the HP before the hit
        bool applies;
    };
    const Case cases[] = {
        {"Bleeding", 12, false, "Bleeding", 0.008f, true},
        {"Poison", 12, false, "Poison", 0.01f, true},
        {"Poison", 0.5f, false, "Poison", 0.01f, false},
        {"Normal", 0, true, "Bleeding", 0.008f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.extra));
        Enemy_Cntr& e = enemy();
        e.HP = 400;
        hurt(e, attack(10, 3, c.type, c.extra, "N", "N", "N", c.flag ? "Y" : "N", c.flag ? 12.0f : 0.0f));
        eng::ValueTable& t = std::string(c.table) == "Poison" ? e.HT_Poison_Princess : e.HT_Bleeding_Princess;
        const float credited = t.find("3")->asFloat();
        if (c.applies) {
            EXPECT_FLOAT_EQ(credited, 12 + c.rate * 400);
            EXPECT_TRUE(mark(e, c.table)->gameObject()->activeSelf());
            // The effect left on the enemy by an earlier one is shown again, not asked for anew.
            EXPECT_TRUE(shown(e.gameObject(), (std::string("Ani_") + c.table).c_str()));
        } else {
            EXPECT_FLOAT_EQ(credited, 0);
        }
        engine().Destroy(e.gameObject());
        engine().step();
    }
    // The ranking modes know no damage over time.
    eng::Prefs().SetInt(Keys::Rank_Dungeon_Mode, 2);
    Enemy_Cntr& e = enemy();
    hurt(e, attack(10, 1, "Poison", 12));
    EXPECT_FLOAT_EQ(e.HT_Poison_Princess.find("1")->asFloat(), 0);
}

TEST_F(EnemyHurtTest, InstantDeathOnlyOnCommonEnemiesOutsideTheRankingModes) {
    struct Case {
        const char* code;
        int mode;
        bool dies;
    };
    for (const Case& c : {Case{"A", 0, true}, Case{"Boss_A", 0, false}, Case{"A", 1, false}}) {
        SCOPED_TRACE(std::string(c.code) + " mode " + std::to_string(c.mode));
        eng::Prefs().SetInt(Keys::Rank_Dungeon_Mode, c.mode);
        Enemy_Cntr& e = enemy(c.code);
        bmc().Princess_1_DealAmount = 0;
        hurt(e, attack(50, 1, "Normal", 0, "N", "Y"));
        EXPECT_EQ(e.Status == "Die", c.dies);
        EXPECT_EQ(numbers()[0].arg.size() == 6u && numbers()[0].arg[5].asString() == "Death", c.dies);
        // Only the hit's own damage is credited, not the HP the enemy had left.
        EXPECT_LT(bmc().Princess_1_DealAmount, 60);
        EXPECT_GT(bmc().Princess_1_DealAmount, 0);
        engine().Destroy(e.gameObject());
        engine().step();
    }
}

TEST_F(EnemyHurtTest, StunsAndTheirGrowingResistance) {
    struct Case {
        const char* what;
        bool angry;
        float stunReg;
        int skillLevel;  // -2: a plain stun
        float wantReg;
        bool stunned;
    };
    const Case cases[] = {
        {"skill 5 on resistance 20", false, 20, 5, 55, true},
        {"skill 35 adds 10", false, 0, 35, 10, true},
        {"a negative level adds nothing", false, 0, -1, 0, true},
        {"a plain stun on a raging enemy fails", true, 0, -2, 0, false},
        {"a skill stun lifts a raging enemy's resistance to 50", true, 30, 0, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy_Cntr& e = enemy();
        e.Status_Angry = c.angry ? "Angry" : "";
        e.Stun_Reg = c.stunReg;
        // A seed whose roll (the second one for a raging enemy) clears the resistance the stun meets.
        const float meets = c.angry && c.skillLevel != -2 ? std::max(c.stunReg, 50.0f) : c.stunReg;
        uint64_t seed = 1;
        for (;; ++seed) {
            eng::Random::seed(seed);
            int r = eng::Random::Range(1, 101);
            if (c.angry && c.skillLevel != -2) r = eng::Random::Range(1, 101);
            if (static_cast<float>(r) >= meets) break;
        }
        eng::Random::seed(seed);
        if (c.skillLevel == -2) e.Stun();
        else e.StunSkill(c.skillLevel);
        EXPECT_EQ(e.Status == "Stun", c.stunned);
        if (c.stunned) {
            EXPECT_FLOAT_EQ(e.Stun_Reg, c.wantReg);
            EXPECT_TRUE(mark(e, "Stun")->gameObject()->activeSelf());
            EXPECT_EQ(clips("Sound_Manager").back(), "Stun");
        } else {
            EXPECT_EQ(numbers().back().arg[5].asString(), "Resist");
        }
        engine().Destroy(e.gameObject());
        engine().step();
    }
}

TEST_F(EnemyHurtTest, AStunFreesTheLockOfTheActingEnemyAndTheTickEndsIt) {
    Enemy_Cntr& e = enemy();
    etcm().EnemyTeamAttack_Status = "Attacking";
    etcm().EnemyTeamAttack_No = 1;
    e.Stun_Reg = 0;
    e.Stun();
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    // A stun lasts 50 ticks (fill 1, 0.02 a tick).
    for (int i = 0; i < 49; ++i) e.SliderUpdate();
    EXPECT_EQ(e.Status, "Stun");
    e.SliderUpdate();
    e.SliderUpdate();
    EXPECT_EQ(e.Status, "Idle");
}

TEST_F(EnemyHurtTest, PushAndPullMoveTwoPlacesAndBossesStand) {
    Enemy_Cntr& a = spawn(1, "A");
    Enemy_Cntr& b = spawn(2, "A");
    Enemy_Cntr& c = spawn(3, "A");
    engine().step();
    etcm().CheckEnemyPosition();
    etcm().Selected_Enemy_No = 3;
    b.Push();
    EXPECT_EQ(b.Enemy_Position, "Back");
    EXPECT_EQ(c.Enemy_Position, "Middle");
    EXPECT_EQ(etcm().Selected_Enemy_No, 3);
    b.Pull();
    EXPECT_EQ(b.Enemy_Position, "Front");
    EXPECT_EQ(a.Enemy_Position, "Middle");

    Enemy_Cntr& boss = enemy("Boss_A");
    const std::string before = boss.Enemy_Position;
    boss.Push();
    EXPECT_EQ(boss.Enemy_Position, before);
}

TEST_F(EnemyHurtTest, ListsThatCannotBeReadAreRefused) {
    Enemy_Cntr& e = enemy();
    eng::ValueList shortList = attack(100);
    shortList.pop_back();
    eng::ValueList textDamage = attack(100);
    textDamage[0] = eng::Value("100");
    eng::ValueList textAttacker = attack(100);
    textAttacker[2] = eng::Value("1");
    eng::ValueList numberFlag = attack(100);
    numberFlag[3] = eng::Value(1);
    eng::ValueList tooLong = attack(100);
    for (int i = 0; i < 3; ++i) tooLong.push_back(eng::Value(0.0f));
    eng::ValueList hugeAttacker = attack(100);
    hugeAttacker[2] = eng::Value(3e38f);  // whole, but no fighter's number
    for (const eng::ValueList& bad : {shortList, textDamage, textAttacker, numberFlag, tooLong, hugeAttacker})
        hurt(e, bad);
    eng::SendMessage(e.gameObject(), "Hurt", eng::Value("Normal"));
    EXPECT_FLOAT_EQ(e.HP, 500);
    size_t refused = 0;
    for (const auto& l : eng::Log::lines())
        if (l.find("refused an attack list") != std::string::npos) ++refused;
    EXPECT_EQ(refused, 7u);
    // The twelve values of a skill stun of C and E are read.
    eng::ValueList twelve = attack(100, 1, "StunSkill", -1);
    twelve.push_back(eng::Value(0.0f));
    hurt(e, twelve);
    EXPECT_LT(e.HP, 500);
}

}  // namespace
}  // namespace teamtest
