// The buff routine: the cast and its restore, buffs on the whole team or one chosen ally, the HP
// price, the floors' requests, the debuffs sent to the picked enemy and the timed attack chains.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Common.h"
#include "platform/Random.h"
#include "princess/AttackListSpy.h"
#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

class PrincessBuffSkillTest : public TeamFixture {
protected:
    Princess_Cntr& caster(const std::string& letter, int no = 1, float behavior = 5) {
        Princess_Cntr& p = place(no, letter, "", {.startBehavior = behavior, .maxBehavior = 9, .critical = 0});
        p.Direct_Die_Percent = p.Blood_Percent = p.Bleeding_Percent = p.Stun_Percent = 0;
        return p;
    }
    AttackListSpy* enemy(int no) {
        Enemy_Cntr& e = spawn(no, "Slime");
        return e.gameObject()->AddComponent<AttackListSpy>();
    }
    void placeEnemies() {
        engine().step();
        etcm().CheckEnemyPosition();
    }
    // Small frames, so that chains of 0.02 s waits keep their times.
    void run(double seconds) {
        const double end = engine().time() + seconds;
        for (int i = 0; i < 10000 && engine().time() < end; ++i) engine().step(0.005);
    }
    // Runs the cast's wait (0.15 s for a fighter) and a frame more.
    void castWait() { engine().advance(0.17); }
    static std::vector<Received> effects(const std::string& name) {
        std::vector<Received> out;
        for (const auto& r : requestsOf("CallAni"))
            if (r.arg[0].toString() == name) out.push_back(r);
        return out;
    }
};

TEST_F(PrincessBuffSkillTest, CastPoseZoomCryThenRestoreAndTheLockFreed) {
    Princess_Cntr& e = caster("E");
    e.gameObject()->GetComponent<eng::SortingGroup>()->sortingOrder = 7;
    tcm().TeamAttack_Status = "Attacking";
    e.Buff("ATKUp2");
    EXPECT_FLOAT_EQ(e.Behavior, 5 - Common::getSkillBehaviorCount("E", 3, "int"));
    EXPECT_EQ(order(e), 1000);
    EXPECT_FALSE(e.AnimatorPrincess->enabled());
    EXPECT_EQ(e.gameObject()->FindChild("Body")->GetComponent<eng::SpriteRenderer>()->sprite->path,
              "Sprite/Princess/Motion/Princess_E/Skin_0/Buff");
    EXPECT_EQ(clips("Sound_Manager"), (std::vector<std::string>{"Princess_Buff_Cry_E_2"}));
    const auto zooms = requestsOf("ShortZoom_Buff");
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FLOAT_EQ(zooms[0].arg.asTable().find("OutTime")->asFloat(), 0.05f);
    engine().advance(0.1);
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");  // still in the cast's wait
    castWait();
    EXPECT_EQ(order(e), 7);
    EXPECT_TRUE(e.AnimatorPrincess->enabled());
    EXPECT_EQ(tcm().TeamAttack_Status, "None");

    // Too few points: the click and nothing else.
    received().clear();
    e.Behavior = 0;
    e.Buff("ATKUp2");
    EXPECT_EQ(order(e), 7);
    EXPECT_TRUE(requestsOf("ShortZoom_Buff").empty());
}

TEST_F(PrincessBuffSkillTest, TeamBuffsMarkEveryPrincessWithTheCastersLevel) {
    Princess_Cntr& e = caster("E");
    Princess_Cntr& b = caster("B", 2);
    Princess_Cntr& c = caster("C", 3);
    e.PrincessClass->Skill_3_Level = 7;
    for (Princess_Cntr* p : {&e, &b, &c}) p->HP = 100;
    e.Buff("ATKUp2");
    castWait();
    for (Princess_Cntr* p : {&e, &b, &c}) {
        EXPECT_FLOAT_EQ(mark(*p, "ATKUp2")->fillAmount, 1);
        EXPECT_EQ(p->ATKUp2_Mark_Level, 7);
        EXPECT_FLOAT_EQ(p->HP, 100 + 0.27f * 1000);
    }
    EXPECT_EQ(effects("Ani_Attack_Up_White").size(), 3u);
    const auto sounds = clips("Sound_Manager");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ATKUp"), 1);

    // Invincible: one effect, guard charges of level + 2 on everyone.
    Princess_Cntr& g = caster("G", 4);
    g.PrincessClass->Skill_3_Level = 3;
    g.Buff("Invincible");
    engine().advance(0.25);
    EXPECT_EQ(effects("Ani_Invincible").size(), 1u);
    for (Princess_Cntr* p : {&e, &b, &c, &g}) EXPECT_EQ(p->Gaurd_Count, 5);

    // CriticalUp2 costs the caster a quarter of her HP, never her life.
    Princess_Cntr& h = caster("H", 5);
    h.HP = 200;
    received().clear();
    h.Buff("CriticalUp2");
    castWait();
    EXPECT_FLOAT_EQ(h.HP, 1);
    const auto numbers = requestsOf("CallDamageValue");
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].arg[0].toString(), "Bleeding");
    EXPECT_FLOAT_EQ(numbers[0].arg[1].asFloat(), 250);
    EXPECT_FLOAT_EQ(mark(b, "CriticalUp2")->fillAmount, 1);
}

TEST_F(PrincessBuffSkillTest, AChosenAllyGetsTheRequestAndNobodyElseIsMarked) {
    Princess_Cntr& a = caster("A");
    Princess_Cntr& b = caster("B", 2);
    a.PrincessClass->Skill_1_Level = 4;
    tcm().targetPrincessNo = 2;
    tcm().TeamAttack_Status = "Attacking";
    a.Buff("BuffTargetPhygicsDamageUp");
    castWait();
    EXPECT_FLOAT_EQ(mark(b, "PhygicsDamageUp")->fillAmount, 1);
    EXPECT_EQ(b.PhygicsDamageUp_Mark_Level, 4);
    EXPECT_FLOAT_EQ(mark(a, "PhygicsDamageUp")->fillAmount, 0);
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(tcm().targetPrincessNo, 0);

    // A team buff or a floor aimed at an ally: only the ignored request, no marks, no floor.
    tcm().targetPrincessNo = 2;
    a.Buff("ATKUp");
    tcm().targetPrincessNo = 2;
    a.Buff("HealFloor");
    castWait();
    EXPECT_FLOAT_EQ(mark(b, "ATKUp")->fillAmount, 0);
    EXPECT_TRUE(effects("Ani_HealFloor").empty());
    // The same without an ally: a target-only buff does nothing, a floor is laid on "Floor".
    a.Behavior = 9;
    a.Buff("TargetHeal");
    a.Buff("HealFloor");
    castWait();
    const auto floors = effects("Ani_HealFloor");
    ASSERT_EQ(floors.size(), 1u);
    ASSERT_EQ(floors[0].arg.size(), 5u);
    EXPECT_EQ(floors[0].arg[4].asObject().get(), eng::Find("Floor"));
}

TEST_F(PrincessBuffSkillTest, DebuffsGoToThePickedEnemyWithTheirSlotsLevel) {
    Princess_Cntr& d = caster("D", 1, 9);
    d.PrincessClass->Skill_1_Level = 2;
    d.PrincessClass->Skill_3_Level = 6;
    Enemy_Cntr& target = spawn(2, "Slime");
    placeEnemies();
    target.Behavior = 3;
    // Nobody picked: paid and cast, then nothing.
    d.Buff("RemoveBehavior");
    castWait();
    EXPECT_FLOAT_EQ(target.Behavior, 3);
    tcm().targetEnemyNo = 2;
    d.Buff("RemoveBehavior");
    castWait();
    EXPECT_FLOAT_EQ(target.Behavior, 0);
    EXPECT_EQ(tcm().targetEnemyNo, 0);  // the restore cleared the pick
    // An attack name while an enemy is picked: no hit and no HP price.
    Princess_Cntr& l = caster("L", 2, 9);
    AttackListSpy* spy = target.gameObject()->AddComponent<AttackListSpy>();
    tcm().targetEnemyNo = 2;
    l.Buff("ShockWave");
    castWait();
    engine().advance(0.6);
    EXPECT_TRUE(spy->lists.empty());
    EXPECT_FLOAT_EQ(l.HP, l.HP_MAX);
}

TEST_F(PrincessBuffSkillTest, AttackChainsHoldTheLockAndHitOnTime) {
    struct Case {
        const char* name;
        const char* letter;
        double firstHit;  // after the cast's wait
        size_t hits;      // on the front enemy
        double end;       // when the lock is freed
    };
    const Case cases[] = {
        {"ShockWave", "L", 0, 5, 0.5}, {"Orbital", "G", 1.5, 7, 2.2},   {"RedFlame", "B", 0, 5, 0.9},
        {"FlameBall", "E", 0, 5, 0.9}, {"PoisonSnake", "A", 0, 0, 0.5}, {"IceSpear", "H", 0.02, 10, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received().clear();
        Princess_Cntr& p = caster(c.letter, 1, 9);
        p.HP_MAX = 800;
        p.HP = 150;
        AttackListSpy* front = enemy(1);
        AttackListSpy* back = enemy(3);
        placeEnemies();
        eng::Random::seed(5);
        p.Buff(c.name);
        run(0.15);
        EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
        double gone = 0;
        if (c.firstHit > 0.1) {
            gone = c.firstHit - 0.05;
            run(gone);
            EXPECT_TRUE(front->lists.empty());
        }
        run(c.end - 0.05 - gone);
        EXPECT_EQ(front->lists.size(), c.hits);
        EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");
        run(0.15);
        EXPECT_EQ(tcm().TeamAttack_Status, "None");
        EXPECT_EQ(front->lists.size(), c.hits);
        if (std::string(c.name) == "PoisonSnake") {
            ASSERT_EQ(back->lists.size(), 5u);
            EXPECT_EQ(back->lists[0][9].asString(), "Poison");
        }
        if (std::string(c.name) == "ShockWave") {
            EXPECT_FLOAT_EQ(p.HP, 1);
        }
        if (std::string(c.name) == "IceSpear") {
            const auto spears = effects("Ani_IceSpear");
            ASSERT_EQ(spears.size(), 10u);
            for (const auto& s : spears) {
                const float dy = s.arg[1].asVec3().y - point("PositionPoint_Princess_Center")->position().y;
                EXPECT_GE(dy, -4);
                EXPECT_LE(dy, -1);
            }
            EXPECT_EQ(back->lists.size(), 10u);
        }
        for (eng::GameObject* o : {p.gameObject(), front->gameObject(), back->gameObject()}) engine().Destroy(o);
        engine().step();
    }
}

}  // namespace
}  // namespace teamtest
