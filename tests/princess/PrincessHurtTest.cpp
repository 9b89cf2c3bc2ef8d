// The hits a princess takes and what others do to her marks, HP and points: the order of passing
// on, absorbing and avoiding, the cuts of guard, sand and defence with the roll of the factor, the
// status effects a list carries, the tint and the hit-stop, and the buffs she receives.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Random.h"
#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

class PrincessHurtTest : public TeamFixture {
protected:
    // An enemy's hit: 11 slots, every flag off unless given.
    static eng::Value hit(float damage, const std::string& type = "Normal", std::initializer_list<int> yes = {},
                          float bleeding = 0, float extra = 0, int attacker = 1) {
        auto flag = [&](int slot) {
            return eng::Value(std::find(yes.begin(), yes.end(), slot) != yes.end() ? "Y" : "N");
        };
        return eng::Value(eng::ValueList{eng::Value(damage), eng::Value(0.0f), eng::Value(attacker), flag(3), flag(4),
                                         flag(5), flag(6), eng::Value(bleeding), flag(8), eng::Value(type),
                                         eng::Value(extra)});
    }
    // The avoidance roll and the damage factor the next hit will draw after seeding with `seed`.
    static std::pair<int, float> rollsAfter(uint64_t seed, bool avoids = true) {
        eng::Random::seed(seed);
        eng::Rng copy = eng::Random::generator();
        const int r = avoids ? copy.Range(1, 101) : 0;
        const float f = copy.Range(0.9f, 1.1f);
        eng::Random::seed(seed);
        return {r, f};
    }
    static std::vector<Received> numbers() { return requestsOf("CallDamageValue"); }
};

TEST_F(PrincessHurtTest, DamageThroughGuardSandAndDefence) {
    struct Case {
        const char* name;
        std::string letter = "A";
        bool guard = false, sand = false;
        float defence = 0;
        float expectBeforeFactor;
    };
    const Case cases[] = {
        {.name = "defence takes 15 % of its value", .defence = 50, .expectBeforeFactor = 100 - 7.5f},
        {.name = "defence never takes more than 80 %", .defence = 10000, .expectBeforeFactor = 20},
        {.name = "guard at level 0 cuts 30 %", .letter = "G", .guard = true, .expectBeforeFactor = 70},
        {.name = "guard then sand: 63 %", .letter = "G", .guard = true, .sand = true, .expectBeforeFactor = 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (eng::GameObject* o : eng::Find("Team")->children()) eng::Destroy(o);
        engine().step();
        received().clear();
        Princess_Cntr& p = place(1, c.letter);
        p.Physics_Defence = c.defence;
        p.Avoid_Percent = 0;
        if (c.guard) p.Status_Guard = "Guard";
        bmc().YellowSmokeFloor_YN = c.sand ? "Y" : "N";
        const float hp = p.HP;
        const auto [r, f] = rollsAfter(21);
        p.Hurt(hit(100));
        const float damage = std::ceil(f * c.expectBeforeFactor);
        EXPECT_FLOAT_EQ(p.HP, hp - damage);
        EXPECT_FLOAT_EQ(bmc().Princess_1_HurtAmount, damage);
        bmc().Princess_1_HurtAmount = 0;
        const auto n = numbers();
        ASSERT_EQ(n.size(), 1u);
        EXPECT_EQ(n[0].arg[0].toString(), "Normal");
        EXPECT_FLOAT_EQ(n[0].arg[1].asFloat(), damage);
        (void)r;
    }
}

// Guard and sand together never cut a hit below 30 % of what it was: at high levels the floor
// decides, just below them the cuts do.
TEST_F(PrincessHurtTest, GuardAndSandStopAtTheFloorAtHighLevels) {
    struct Case {
        const char* name;
        int guardLevel;  // -1: no guard
        int sandLevel;   // -1: no sand floor
        float expectBeforeFactor;
    };
    const Case cases[] = {
        {"guard at 39 cuts 69 %", 39, -1, 31},
        {"guard at 50 would cut 80 %: the floor", 50, -1, 30},
        {"sand at 59 cuts 69 %", -1, 59, 31},
        {"sand at 80 would cut 90 %: the floor", -1, 80, 30},
        {"guard and sand at 29 would leave 25 %: the floor", 29, 29, 30},
        {"guard and sand at 20 leave 35 %", 20, 20, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (eng::GameObject* o : eng::Find("Team")->children()) eng::Destroy(o);
        engine().step();
        received().clear();
        Princess_Cntr& p = place(1, "G");
        p.Avoid_Percent = 0;
        p.Physics_Defence = 0;
        ASSERT_NE(p.PrincessClass, nullptr);
        p.PrincessClass->Skill_1_Level = std::max(c.guardLevel, 0);
        p.Status_Guard = c.guardLevel >= 0 ? "Guard" : "Idle";
        bmc().YellowSmokeFloor_YN = c.sandLevel >= 0 ? "Y" : "N";
        bmc().PrincessSkillLevel['I' - 'A'][3] = std::max(c.sandLevel, 0);
        const float hp = p.HP;
        const auto [r, f] = rollsAfter(33);
        (void)r;
        p.Hurt(hit(100));
        EXPECT_FLOAT_EQ(hp - p.HP, std::ceil(f * c.expectBeforeFactor));
    }
}

// Avoidance succeeds when the roll (1 .. 100) is at most the chance: a roll equal to the chance
// avoids, one above it lands; the smoke floor's chance stops at 85.
TEST_F(PrincessHurtTest, AvoidanceAtTheChanceItself) {
    // The first seed whose avoidance roll is `roll`.
    const auto seedRolling = [](int roll) {
        for (uint64_t seed = 1;; ++seed)
            if (rollsAfter(seed).first == roll) return seed;
    };
    struct Case {
        const char* name;
        float avoid;
        int smokeLevel;  // -1: no smoke floor
        int roll;
        bool avoided;
    };
    const Case cases[] = {
        {"a roll equal to the chance avoids", 7, -1, 7, true},
        {"a roll one above the chance lands", 7, -1, 8, false},
        {"a chance of 1 avoids a roll of 1", 1, -1, 1, true},
        {"smoke adds 10 and half I's level: 7 + 10 + 3 = 20", 7, 6, 20, true},
        {"smoke: one above lands", 7, 6, 21, false},
        {"smoke stops at 85: a roll of 85 avoids", 80, 20, 85, true},
        {"smoke stops at 85: a roll of 86 lands", 80, 20, 86, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (eng::GameObject* o : eng::Find("Team")->children()) eng::Destroy(o);
        engine().step();
        received().clear();
        Princess_Cntr& p = place(1, "A");
        p.Avoid_Percent = c.avoid;
        bmc().SmokeFloor_YN = c.smokeLevel >= 0 ? "Y" : "N";
        bmc().PrincessSkillLevel['I' - 'A'][1] = std::max(c.smokeLevel, 0);
        const float hp = p.HP;
        eng::Random::seed(seedRolling(c.roll));
        p.Hurt(hit(100));
        EXPECT_EQ(p.HP == hp, c.avoided) << "HP " << hp << " -> " << p.HP;
        ASSERT_FALSE(numbers().empty());
        const eng::Value shown = numbers().back().arg;  // a copy: numbers() is a temporary
        EXPECT_EQ(shown.size() > 5 && shown[5].toString() == "Avoid", c.avoided);
    }
}

TEST_F(PrincessHurtTest, PassedOnAbsorbedOrAvoidedHitsDealNothing) {
    Princess_Cntr& a = place(1, "A");
    const float hp = a.HP;

    // An Invincible charge absorbs, and the last one ends the mark at once.
    a.Invincible_Mark->gameObject()->SetActive(true);
    a.Invincible_Mark->fillAmount = 1;
    a.Gaurd_Count = 1;
    a.Hurt(hit(500, "Normal", {4}));
    EXPECT_FLOAT_EQ(a.HP, hp);
    EXPECT_EQ(a.Gaurd_Count, 0);
    EXPECT_FALSE(a.Invincible_Mark->gameObject()->activeSelf());
    EXPECT_EQ(numbers().back().arg[5].toString(), "Invincible");

    // Avoidance of 100 avoids every hit, unless she is stunned.
    a.Avoid_Percent = 100;
    a.Hurt(hit(500, "Normal", {4}));
    EXPECT_FLOAT_EQ(a.HP, hp);
    EXPECT_EQ(numbers().back().arg[5].toString(), "Avoid");
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1) << "an avoided hit has no hit-stop";
    a.Status = "Stun";
    a.Hurt(hit(100));
    EXPECT_LT(a.HP, hp);
    a.Status = "Idle";

    // The HurtBy floor sends every hit meant for another to L.
    Princess_Cntr& l = place(2, "L");
    bmc().PrincessOfType['L' - 'A'] = eng::ObjectRef(l.gameObject());
    bmc().HurtByFloor_YN = "Y";
    a.Avoid_Percent = 0;
    l.Avoid_Percent = 0;
    const float aHp = a.HP, lHp = l.HP;
    a.Hurt(hit(100));
    EXPECT_FLOAT_EQ(a.HP, aHp);
    EXPECT_LT(l.HP, lHp);

    // A list that cannot be read is refused and changes nothing.
    const float before = l.HP;
    l.Hurt(eng::Value(eng::ValueList{eng::Value(100.0f), eng::Value(0.0f)}));
    l.Hurt(eng::Value("Hurt"));
    l.Hurt(hit(std::nanf("")));
    l.Hurt(hit(INFINITY));
    l.Hurt(hit(100, "Normal", {6}, INFINITY));
    l.Hurt(hit(100, "Normal", {}, 0, std::nanf("")));
    eng::Value fraction = hit(100);
    fraction.asList()[2] = eng::Value(1.5f);
    l.Hurt(fraction);
    eng::Value huge = hit(100);
    huge.asList()[2] = eng::Value(3e38f);
    l.Hurt(huge);
    EXPECT_FLOAT_EQ(l.HP, before);
    size_t refused = 0;
    for (const auto& line : eng::Log::lines()) refused += line.find("refuses an attack list") != std::string::npos;
    EXPECT_EQ(refused, 8u);
}

TEST_F(PrincessHurtTest, InstantDeathShowsDeathKillsAndCreditsOnlyTheDamage) {
    Princess_Cntr& a = place(1, "A");
    a.Avoid_Percent = 0;
    a.Physics_Defence = 0;
    const auto [r, f] = rollsAfter(5);
    a.Hurt(hit(100, "Normal", {4}));
    EXPECT_FLOAT_EQ(a.HP, 0);
    EXPECT_EQ(a.Status, "Die");
    EXPECT_FLOAT_EQ(bmc().Princess_1_HurtAmount, std::ceil(f * 100));
    EXPECT_EQ(numbers()[0].arg[5].toString(), "Death");
    // A second hit on the dying princess is ignored.
    a.Hurt(hit(100));
    EXPECT_FLOAT_EQ(bmc().Princess_1_HurtAmount, std::ceil(f * 100));
    // Nor does a bleeding lift her back to 1 HP while she fades.
    a.Bleeding_Mark->fillAmount = 1;
    a.Bleeding_Amount = 5;
    for (int i = 0; i < 20; ++i) a.SliderUpdate();
    EXPECT_FLOAT_EQ(a.HP, 0);
    (void)r;
}

TEST_F(PrincessHurtTest, StatusEffectsOfTheList) {
    Princess_Cntr& a = place(1, "A");
    a.Avoid_Percent = 0;
    // Flag and type together bleed once and stun once.
    a.Stun_Reg = 0;
    a.Hurt(hit(10, "Bleeding", {6}, 12.5f));
    EXPECT_FLOAT_EQ(a.Bleeding_Amount, 12.5f);
    EXPECT_TRUE(a.Bleeding_Mark->gameObject()->activeSelf());
    a.Hurt(hit(10, "Stun", {8}));
    EXPECT_EQ(a.Status, "Stun");
    EXPECT_TRUE(a.gameObject()->Find("CanvasUI/Status_Mark/Ani_Confusion")->activeSelf());
    a.Hurt(hit(10, "Poison", {}, 0, 7));
    EXPECT_FLOAT_EQ(a.Poison_Amount, 7);
    // A bleeding below 1 does nothing.
    a.Bleeding(0.5f);
    EXPECT_FLOAT_EQ(a.Bleeding_Amount, 12.5f);

    // A resistance above every roll resists.
    Princess_Cntr& b = place(2, "B");
    b.Stun_Reg = 1000;
    b.Avoid_Percent = 0;
    engine().step();
    received().clear();
    b.Hurt(hit(10, "Stun"));
    EXPECT_EQ(b.Status, "Idle");
    std::vector<std::string> kinds;
    for (const auto& n : numbers()) kinds.push_back(n.arg[0].toString());
    EXPECT_EQ(kinds, (std::vector<std::string>{"Normal", "Stun_Resist"}));
}

TEST_F(PrincessHurtTest, PushAndPullMoveHerAlongTheLine) {
    Princess_Cntr& a = place(1, "A");
    Princess_Cntr& b = place(2, "B");
    Princess_Cntr& d = place(3, "D");
    engine().step();
    tcm().CheckPrincessPosition();
    for (Princess_Cntr* p : {&a, &b, &d}) p->Avoid_Percent = 0;
    tcm().Selected_Princess_No = 2;
    a.Hurt(hit(1, "Push"));
    EXPECT_EQ(a.Princess_Position, "Back");
    EXPECT_EQ(tcm().Selected_Princess_No, 2) << "the selection is given back";
    a.Hurt(hit(1, "Pull"));
    EXPECT_EQ(a.Princess_Position, "Front");
}

TEST_F(PrincessHurtTest, TintHitStopAndTheDrainSentToTheAttacker) {
    Princess_Cntr& a = place(1, "A");
    a.Avoid_Percent = 0;
    Enemy_Cntr& e = spawn(1, "Slime");
    (void)e;
    a.Hurt(hit(10, "Normal", {5}));
    EXPECT_FLOAT_EQ(a.gameObject()->Find("Body")->GetComponent<eng::SpriteRenderer>()->color.g, 0);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.01f);
    engine().advance(0.2);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(a.gameObject()->Find("Body")->GetComponent<eng::SpriteRenderer>()->color.g, 1);
    bool blood = false;
    for (const auto& r : requestsOf("CallAni")) blood = blood || r.arg[0].toString() == "Ani_Blood";
    EXPECT_TRUE(blood);
}

TEST_F(PrincessHurtTest, BuffsReceivedLandOnHerself) {
    Princess_Cntr& a = place(1, "A");
    Princess_Cntr& b = place(2, "B");
    tcm().targetPrincessNo = 2;  // the controller has moved on to another ally
    eng::ValueTable buff;
    buff.set("BuffType", eng::Value("BuffTargetPhygicsDamageUp"));
    buff.set("BuffLevel", eng::Value(10));
    a.BuffApply(eng::Value(buff));
    EXPECT_FLOAT_EQ(a.PhygicsDamageUp_Mark->fillAmount, 1);
    EXPECT_EQ(a.PhygicsDamageUp_Mark_Level, 10);
    EXPECT_FLOAT_EQ(b.PhygicsDamageUp_Mark->fillAmount, 0);
    a.SliderUpdate();
    EXPECT_FLOAT_EQ(a.Physics_Damage, a.PrincessClass ? 100 * 1.3f : 0);

    // Recovery ends stun, bleeding and poison at the next tick and heals level + 30 %.
    a.Stun_Reg = 0;
    a.Stun();
    a.Bleeding(5);
    a.Poison(5);
    a.HP = 100;
    buff.set("BuffType", eng::Value("TargetRecovery"));
    buff.set("BuffLevel", eng::Value(5));
    a.BuffApply(eng::Value(buff));
    EXPECT_FLOAT_EQ(a.HP, 100 + 0.35f * a.HP_MAX);
    a.SliderUpdate();
    EXPECT_EQ(a.Status, "Idle");
    EXPECT_FLOAT_EQ(a.Bleeding_Amount, 0);
    EXPECT_FLOAT_EQ(a.Poison_Amount, 0);

    // Without a whole level nothing is done.
    buff.set("BuffType", eng::Value("BuffTargetPhygicsDefenceUp"));
    buff.set("BuffLevel", eng::Value(2.5f));
    a.BuffApply(eng::Value(buff));
    EXPECT_FLOAT_EQ(a.PhygicsDefenceUp_Mark->fillAmount, 0);

    // Enemy debuffs.
    a.Behavior = 5;
    a.RemoveBehavior();
    EXPECT_FLOAT_EQ(a.Behavior, 2);
    a.Behavior = 1;
    a.RemoveBehavior();
    EXPECT_FLOAT_EQ(a.Behavior, 0);
    a.Invincible_Mark->fillAmount = 1;
    a.Gaurd_Count = 4;
    a.RemoveBuff();
    a.SliderUpdate();
    EXPECT_EQ(a.Gaurd_Count, 0);
    a.ATKDown(5);
    EXPECT_EQ(a.ATKDown_Mark_Level, 5);
    EXPECT_FLOAT_EQ(a.ATKDown_Mark->fillAmount, 1);

    // The drain heals her blood damage, capped, and shows the whole amount.
    a.HP = a.HP_MAX - 1;
    received().clear();
    a.SuckBlood();
    EXPECT_FLOAT_EQ(a.HP, a.HP_MAX);
    EXPECT_FLOAT_EQ(numbers().back().arg[1].asFloat(), a.Blood_Damage);
}

}  // namespace
}  // namespace teamtest
