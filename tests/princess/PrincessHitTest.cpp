// A princess's outgoing hits: the attack list with its rolls and bonuses, the targets each event
// name reaches, and the skill requests of the sequences.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "princess/AttackListSpy.h"
#include "princess/TeamFixture.h"

// Builds attack lists from hand-set stats and compares their slots, first by calling getAttackArr
// directly, then by firing motion events and skill requests and reading what the spies on the
// enemies received. Stats are set after attacker(), which zeroes the chances, and enemies are
// placed before an event that picks its target by position. The expected damage starts from one
// base, her physical damage times (0.05 per level plus the power), and the percentage bonuses are
// applied to that.
ENG_REGISTER_SCRIPT(AttackListSpy)

namespace teamtest {
namespace {

class PrincessHitTest : public TeamFixture {
protected:
    // A princess whose every chance is off unless a case turns it on.
    Princess_Cntr& attacker(const std::string& letter = "A", int no = 1) {
        // With 100 physical damage an expected value reads as a percentage: level 0 at power 1
        // gives exactly 100.
        Princess_Cntr& p = place(no, letter, "", {.physicsDamage = 100, .critical = 0});
        p.Direct_Die_Percent = p.Blood_Percent = p.Bleeding_Percent = p.Stun_Percent = 0;
        return p;
    }
    AttackListSpy* enemy(int no, const std::string& code = "Slime") {
        Enemy_Cntr& e = spawn(no, code);
        return e.gameObject()->AddComponent<AttackListSpy>();
    }
    // Call this after the last spawn and before the first hit by position: front and back are
    // worked out from where the enemies stand, so the new ones need a frame and a fresh position
    // check.
    void placeEnemies() {
        engine().step();
        etcm().CheckEnemyPosition();
    }
};

TEST_F(PrincessHitTest, AttackListSlotsRollsAndBonuses) {
    // The default level 10 and power 1 make the base 100 * (10 * 0.05 + 1) = 150, which a row
    // changes only through the fields it names. Slots 0, 3 and 10 are compared with expect0, crit
    // and expect10.
    struct Case {
        const char* name;
        std::string type = "Normal";
        std::string enemyCode = "Slime";
        int level = 10;
        float power = 1;
        float critical = 0, criticalDamage = 0, bossAdd = 0;
        float expect0;
        const char* crit = "N";
        float expect10 = 0;
    };
    // Bonuses are added together before they multiply the base. The boss critical gives 150 * (1 +
    // (20 + 100 + 50) / 100) = 405, while applying the boss and critical bonuses one after the
    // other would give 150 * 1.2 * 2.5 = 450.
    const Case cases[] = {
        {.name = "plain: base only", .expect0 = 150},
        {.name = "critical doubles with no other bonus", .critical = 1000, .expect0 = 300, .crit = "Y"},
        {.name = "critical on a boss: 20 + 100 + 50",
         .enemyCode = "Boss_A",
         .critical = 1000,
         .criticalDamage = 50,
         .bossAdd = 20,
         .expect0 = 405,
         .crit = "Y"},
        {.name = "boss bonus without a critical", .enemyCode = "Boss_A", .bossAdd = 20, .expect0 = 180},
        {.name = "poison carries a tenth of the base, critical or not",
         .type = "Poison",
         .critical = 1000,
         .expect0 = 300,
         .crit = "Y",
         .expect10 = 15},
        {.name = "bleeding carries her bleeding damage", .type = "Bleeding", .expect0 = 150, .expect10 = 10},
        {.name = "power and level", .level = 0, .power = 0.5f, .expect0 = 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (eng::GameObject* o : eng::Find("Team")->children()) eng::Destroy(o);
        for (eng::GameObject* o : eng::Find("EnemyTeam")->children()) eng::Destroy(o);
        // Every case reuses princess 1 and enemy 1, so a frame runs after the old ones are
        // destroyed and before their successors are placed.
        engine().step();
        Princess_Cntr& a = attacker();
        a.Critical_Percent = c.critical;
        a.Critical_Damage = c.criticalDamage;
        a.Boss_Add_Damage = c.bossAdd;
        Enemy_Cntr& target = spawn(1, c.enemyCode);
        const eng::ValueList l = a.getAttackArr(c.type, target.gameObject(), c.level, c.power);
        ASSERT_EQ(l.size(), 11u);
        EXPECT_FLOAT_EQ(l[0].asFloat(), c.expect0);
        EXPECT_EQ(l[2].asInt(), 1);
        EXPECT_EQ(l[3].asString(), c.crit);
        // These flags stay "N" because attacker() turned their chances off. Slot 7 is different:
        // it carries her bleeding damage in every case, even when no bleeding was rolled.
        for (int i : {4, 5, 6, 8}) EXPECT_EQ(l[i].asString(), "N") << i;
        EXPECT_FLOAT_EQ(l[7].asFloat(), a.Bleeding_Damage);
        EXPECT_EQ(l[9].asString(), c.type);
        EXPECT_FLOAT_EQ(l[10].asFloat(), c.expect10);
    }
}

TEST_F(PrincessHitTest, FlagsFloorsConcentrationAndTheSkillStunOfCAndE) {
    Princess_Cntr& a = attacker();
    Enemy_Cntr& e = spawn(1, "Slime");
    // Blood-suck needs at least 1 blood damage, whatever the chance.
    a.Blood_Percent = 1000;
    a.Blood_Damage = 0;
    EXPECT_EQ(a.getAttackArr("Normal", e.gameObject(), 0, 1)[5].asString(), "N");
    a.Blood_Damage = 1;
    EXPECT_EQ(a.getAttackArr("Normal", e.gameObject(), 0, 1)[5].asString(), "Y");

    // A shown Concentration mark on the target adds her mark damage, its level and 25 points.
    a.Mark_Damage = 5;
    e.Concentration_Mark->gameObject()->SetActive(true);
    e.Concentration_Mark_Level = 10;
    // The three parts add up as percentage points: 5 from her, 10 from the mark's level and the
    // fixed 25 make 40, so 100 becomes 140. The mark is hidden again afterwards to keep those
    // points out of the checks below.
    EXPECT_FLOAT_EQ(a.getAttackArr("Normal", e.gameObject(), 0, 1)[0].asFloat(), 140);
    e.Concentration_Mark->gameObject()->SetActive(false);

    // The energy floor raises a critical only for a princess on the line, not in support.
    bmc().EnergyFloor_YN = "Y";
    // The first index is the letter's distance from 'A' and the second is the skill slot counted
    // from 0, so this sets I's third skill to level 4. That adds 14 points to the critical's 100,
    // giving 100 * (1 + 1.14) = 214; in support the same critical falls back to 200.
    bmc().PrincessSkillLevel['I' - 'A'][2] = 4;
    a.Critical_Percent = 1000;
    EXPECT_FLOAT_EQ(a.getAttackArr("Normal", e.gameObject(), 0, 1)[0].asFloat(), 100 * (1 + 1.14f));
    a.Princess_Position = "Support";
    EXPECT_FLOAT_EQ(a.getAttackArr("Normal", e.gameObject(), 0, 1)[0].asFloat(), 200);

    // Only C's and E's skill stun carries -1 and a twelfth slot.
    const eng::ValueList stunA = a.getAttackArr("StunSkill", e.gameObject(), 1, 1);
    ASSERT_EQ(stunA.size(), 11u);
    EXPECT_FLOAT_EQ(stunA[10].asFloat(), 0);
    Princess_Cntr& c = attacker("C", 2);
    const eng::ValueList stunC = c.getAttackArr("StunSkill", e.gameObject(), 1, 1);
    ASSERT_EQ(stunC.size(), 12u);
    EXPECT_FLOAT_EQ(stunC[10].asFloat(), -1);
    EXPECT_FLOAT_EQ(stunC[11].asFloat(), 0);

    // A type that getAttackArr doesn't handle yields an empty list, so slots may be read only
    // after checking that the list has any.
    EXPECT_TRUE(a.getAttackArr("Heal", e.gameObject(), 1, 1).empty());
}

TEST_F(PrincessHitTest, BlackFloorCapsInstantDeathAtTenPercent) {
    Princess_Cntr& a = attacker();
    Enemy_Cntr& e = spawn(1, "Slime");
    a.Direct_Die_Percent = 15;
    bmc().BlackFloor_YN = "Y";
    eng::Random::seed(11);
    int deaths = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) deaths += a.getAttackArr("Normal", e.gameObject(), 0, 1)[4].asString() == "Y";
    // Over 4000 rolls at 10 percent the standard deviation is about 0.005, so the tolerance of
    // 0.015 is three of them and still keeps a capped 10 percent well apart from an uncapped 15.
    EXPECT_NEAR(deaths / static_cast<double>(n), 0.10, 0.015);
    bmc().BlackFloor_YN = "N";
    deaths = 0;
    for (int i = 0; i < n; ++i) deaths += a.getAttackArr("Normal", e.gameObject(), 0, 1)[4].asString() == "Y";
    EXPECT_NEAR(deaths / static_cast<double>(n), 0.15, 0.02);
}

TEST_F(PrincessHitTest, EventNamesReachTheirTargets) {
    Princess_Cntr& a = attacker();
    a.PrincessClass->Skill_3_Level = 6;
    AttackListSpy* front = enemy(1);
    AttackListSpy* middle = enemy(2);
    AttackListSpy* back = enemy(3);
    placeEnemies();
    // Reading also clears all three spies, so each result covers only the events since the last
    // call. The bare counts() calls further down are there just for that clearing; without them
    // lists.at(0) would return a hit from an earlier step.
    auto counts = [&] {
        std::vector<size_t> c{front->lists.size(), middle->lists.size(), back->lists.size()};
        for (AttackListSpy* s : {front, middle, back}) s->lists.clear();
        return c;
    };
    a.AniEvent("AttackFront");
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 0, 0}));
    a.AniEvent("AttackBack");
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 1}));
    a.AniEvent("AttackAll");
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1}));
    a.AniEvent("AttackTarget");  // nothing targeted
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0}));
    tcm().targetEnemyNo = 2;
    a.AniEvent("AttackTarget");
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 1, 0}));
    tcm().targetEnemyNo = 0;

    // From a motion the defence-down is built at level 1 but carries her slot-3 level.
    a.AniEvent_Param(eng::Value(eng::ValueList{eng::Value("DEFDownAll"), eng::Value(2.0f)}));
    ASSERT_EQ(front->lists.size(), 1u);
    // Level 1 and power 2 give 100 * (0.05 + 2) = 205. The 6 in slot 10 is her Skill_3_Level, so
    // raising that skill strengthens the debuff but not this hit's damage.
    EXPECT_FLOAT_EQ(front->lists[0][0].asFloat(), 100 * (0.05f + 2));
    EXPECT_EQ(front->lists[0][9].asString(), "DEFDown");
    EXPECT_FLOAT_EQ(front->lists[0][10].asFloat(), 6);
    counts();

    // A sequence's request: every enemy at power 1 when none is given.
    eng::ValueTable req;
    // The request names no power, so the default of 1 applies: level 3 gives 100 * (3 * 0.05 + 1)
    // = 115.
    req.set("SkillType", eng::Value("AttackAll"));
    req.set("SkillLevel", eng::Value(3));
    a.SkillEvent(eng::Value(req));
    EXPECT_FLOAT_EQ(back->lists.at(0)[0].asFloat(), 115);
    counts();
    req.set("SkillType", eng::Value("StunAll"));
    a.SkillEvent(eng::Value(req));
    EXPECT_EQ(middle->lists.at(0)[9].asString(), "StunSkill");
    counts();
    // A malformed request is refused with a log line.
    a.SkillEvent(eng::Value("AttackAll"));
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0}));

    // K's random bullets never pick a middle enemy at 0 HP.
    middle->gameObject()->GetComponent<Enemy_Cntr>()->HP = 0;
    // The huge HP keeps front and back far above 0 through all 200 shots. If either ran out, it
    // could drop out of the draw and upset the even split expected below.
    for (AttackListSpy* s : {front, back}) s->gameObject()->GetComponent<Enemy_Cntr>()->HP = 1e9f;
    eng::Random::seed(3);
    for (int i = 0; i < 200; ++i) a.AniEvent("AttackRandom_PrincessK_Skill_1");
    const auto c = counts();
    EXPECT_EQ(c[1], 0u);
    EXPECT_NEAR(static_cast<double>(c[0]) / 200, 0.5, 0.1);
    EXPECT_EQ(c[0] + c[2], 200u);
}

TEST_F(PrincessHitTest, SequencesDealTheirHitsOverTime) {
    Princess_Cntr& j = attacker("J");
    j.PrincessClass->Skill_4_Level = 2;
    AttackListSpy* front = enemy(1);
    AttackListSpy* middle = enemy(2);
    placeEnemies();
    // The first of the five hits lands inside the call, before any time passes, and the other four
    // follow within 0.45 seconds.
    j.AniEffect("Cyclone");
    EXPECT_EQ(front->lists.size(), 1u);
    EXPECT_EQ(middle->lists.size(), 1u);
    engine().advance(0.45);
    ASSERT_EQ(front->lists.size(), 5u);
    ASSERT_EQ(middle->lists.size(), 5u);
    // Skill level 2 adds 0.1 to the power, which is 0.5 for the front enemy and 1 for the one
    // behind, so each hit deals 60 in front and 110 behind.
    EXPECT_FLOAT_EQ(front->lists[4][0].asFloat(), 100 * (0.1f + 0.5f));
    EXPECT_FLOAT_EQ(middle->lists[4][0].asFloat(), 100 * (0.1f + 1));

    // An unknown name deals nothing.
    j.AniEffect("Nothing");
    engine().advance(0.1);
    EXPECT_EQ(front->lists.size(), 5u);
}

}  // namespace
}  // namespace teamtest
