// An enemy's skills and the hits it sends: the lock, stepping forward, the trigger, the event
// names, the hit it builds, random targets, sorting orders; its action choice by type; and the
// special attacks played to their end.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/Tween.h"
#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

// Keeps what a princess is sent by the enemies.
class HitSpy : public eng::Component {
    ENG_SCRIPT(HitSpy)
public:
    std::vector<eng::ValueList> hits;
    std::vector<std::string> other;
    void Hurt(eng::ValueList v) { hits.push_back(v); }
    void ATKDown(int level) { other.push_back("ATKDown " + std::to_string(level)); }
    void RemoveBuff() { other.push_back("RemoveBuff"); }
    void RemoveBehavior() { other.push_back("RemoveBehavior"); }
    static void Reflect(eng::ClassBuilder<HitSpy>& c) {
        c.method("Hurt", &HitSpy::Hurt);
        c.method("ATKDown", &HitSpy::ATKDown);
        c.method("RemoveBuff", &HitSpy::RemoveBuff);
        c.method("RemoveBehavior", &HitSpy::RemoveBehavior);
    }
};
ENG_REGISTER_SCRIPT(HitSpy)

class EnemySkillTest : public TeamFixture {
protected:
    // A team of three with spies; the controller knows their places.
    std::vector<HitSpy*> team(std::initializer_list<int> numbers = {1, 2, 3}) {
        std::vector<HitSpy*> spies;
        for (int n : numbers) spies.push_back(place(n, "A").gameObject()->AddComponent<HitSpy>());
        engine().step();
        tcm().CheckPrincessPosition();
        return spies;
    }
    Enemy_Cntr& foe(int no, const std::string& code, const std::string& where = "") {
        Enemy_Cntr& e = spawn(no, code, where);
        engine().step();
        etcm().CheckEnemyPosition();
        received().clear();
        return e;
    }
    // The game's own decision table and special attacks, once the fixture's fighters are made.
    static void gameData() {
        eng::Resources::setRoot(std::filesystem::path(PRINCESS_TEST_DATA).parent_path().parent_path() / "assets");
    }
    static std::string typeOf(const eng::ValueList& hit) { return hit[9].asString(); }
};

TEST_F(EnemySkillTest, SkillTakesTheLockStepsWhereItsTypeDoesAndSetsTheTrigger) {
    team();
    Enemy_Cntr& front = foe(1, "D");
    foe(2, "D");
    Enemy_Cntr& back = foe(3, "A");
    // D never steps; A steps to the front on "1".
    front.Skill("2");
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "Attacking");
    EXPECT_EQ(etcm().EnemyTeamAttack_No, 1);
    EXPECT_EQ(front.Enemy_Position, "Front");
    etcm().InitAction();
    back.Skill("1");
    EXPECT_EQ(etcm().EnemyTeamAttack_No, 3);
    EXPECT_EQ(back.Enemy_Position, "Front");

    struct Case {
        const char* code;
        const char* no;
        bool steps;
    };
    for (const Case& c : {Case{"B", "3", true}, Case{"B", "2", false}, Case{"AJ", "4", true}, Case{"O", "1", false},
                          Case{"Boss_F", "2", true}, Case{"AK", "2", false}, Case{"K", "2", true}})
        EXPECT_EQ(Enemy_Cntr::StepsForward(c.code, c.no), c.steps) << c.code << " " << c.no;

    // Boss_Z never steps but turns untouchable; Boss_C steps back on 1 and 2.
    Enemy_Cntr& z = foe(4, "Boss_Z", "Back");
    z.Skill("1");
    EXPECT_FLOAT_EQ(z.Invincible_Mark->fillAmount, 1);
    EXPECT_EQ(z.PhygicsDamageUp_Mark_Level, 999);
}

TEST_F(EnemySkillTest, KsGuardStanceStepsItForwardWithoutTheLock) {
    team();
    foe(1, "A");
    Enemy_Cntr& k = foe(2, "K");
    k.Skill("defensive_start");
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    EXPECT_EQ(etcm().Selected_Enemy_No, 2);
    EXPECT_EQ(k.Enemy_Position, "Front");
}

TEST_F(EnemySkillTest, TheHitItBuildsAndWhereItGoes) {
    auto spies = team();
    Enemy_Cntr& e = foe(1, "A");
    e.Physics_Damage = 40;
    e.Critical_Percent = 0;
    e.AniEvent("AttackFront");
    ASSERT_EQ(spies[0]->hits.size(), 1u);
    const eng::ValueList& h = spies[0]->hits[0];
    ASSERT_EQ(h.size(), 11u);
    EXPECT_FLOAT_EQ(h[0].asFloat(), 40);
    EXPECT_EQ(h[2].asInt(), 1);
    EXPECT_EQ(typeOf(h), "Normal");

    // A poison hit of power 2 carries 0.2 x its damage; a critical adds only Critical_Damage %.
    eng::ValueList aniParam{eng::Value("PoisonMiddle"), eng::Value(2.0f)};
    e.AniEvent_Param(eng::Value(aniParam));
    ASSERT_EQ(spies[1]->hits.size(), 1u);
    EXPECT_FLOAT_EQ(spies[1]->hits[0][10].asFloat(), 8);
    e.Critical_Percent = 100;
    e.Critical_Damage = 50;
    e.AniEvent("AttackBack");
    EXPECT_FLOAT_EQ(spies[2]->hits[0][0].asFloat(), 60);
    EXPECT_EQ(spies[2]->hits[0][3].asString(), "Y");

    // Each princess of a hit on all gets her own list; "In" spares support and tag.
    auto support = place(4, "C", "Support").gameObject()->AddComponent<HitSpy>();
    engine().step();
    e.AniEvent("StunIn");
    EXPECT_TRUE(support->hits.empty());
    e.AniEvent("StunAll");
    EXPECT_EQ(support->hits.size(), 1u);
    EXPECT_EQ(typeOf(support->hits[0]), "Stun");

    // Debuffs go to the princesses by name.
    e.Skill_Level = 4;
    e.AniEvent("ATKDownFront");
    e.AniEvent("RemoveBuffAll");
    EXPECT_EQ(spies[0]->other, (std::vector<std::string>{"ATKDown 4", "RemoveBuff"}));
    EXPECT_EQ(support->other, std::vector<std::string>{"RemoveBuff"});
    // A name outside the vocabulary does nothing.
    const size_t before = spies[0]->hits.size();
    e.AniEvent("Dance");
    EXPECT_EQ(spies[0]->hits.size(), before);
}

TEST_F(EnemySkillTest, RandomTargetsAndTheBackFirst) {
    auto spies = team();
    Enemy_Cntr& e = foe(1, "A");
    princess(2).HP = 0;
    for (int i = 0; i < 60; ++i) e.AniEvent("AttackRandom");
    EXPECT_TRUE(spies[1]->hits.empty()) << "a fallen middle princess is never drawn";
    EXPECT_GT(spies[0]->hits.size(), 10u);
    EXPECT_GT(spies[2]->hits.size(), 10u);

    const size_t before = spies[2]->hits.size();
    e.AniEvent("AttackBackFirst");
    EXPECT_EQ(spies[2]->hits.size(), before + 1);

    // StunRandom never picks the tag princess.
    auto tag = place(5, "B", "Tag").gameObject()->AddComponent<HitSpy>();
    engine().step();
    for (int i = 0; i < 40; ++i) e.AniEvent("StunRandom");
    EXPECT_TRUE(tag->hits.empty());
    EXPECT_NE(e.TargetPrincess.get(), tag->gameObject());
}

TEST_F(EnemySkillTest, AttackStartAndEndKeepTheFirstOrderOfACommonEnemy) {
    team();
    Enemy_Cntr& e = foe(2, "A");
    auto order = [&e] { return e.gameObject()->FindChild("Part_1")->GetComponent<eng::SortingGroup>()->sortingOrder; };
    EXPECT_EQ(order(), 200);
    etcm().EnemyTeamAttack_Status = "Attacking";
    etcm().EnemyTeamAttack_No = 2;
    e.AniEvent("AttackStart");
    EXPECT_EQ(order(), 400);
    e.AniEvent("AttackEnd");
    EXPECT_EQ(order(), 200);
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    // From the front it still comes back to the order it first kept.
    e.Enemy_Position = "Front";
    etcm().CheckEnemyPosition();
    e.AniEvent("AttackStart");
    e.AniEvent("AttackEnd");
    EXPECT_EQ(order(), 200);
}

TEST_F(EnemySkillTest, BuffsForItsSideAndInvincibleAll) {
    team();
    Enemy_Cntr& a = foe(1, "A");
    Enemy_Cntr& b = foe(2, "A");
    a.Skill_Level = 3;
    b.HP = 100;
    a.AniEvent("HealAll");
    EXPECT_FLOAT_EQ(b.HP, 100 + std::ceil((0.3f + 0.05f * 3.0f) * 500));
    a.AniEvent("InvincibleAll");
    for (Enemy_Cntr* e : {&a, &b}) {
        EXPECT_FLOAT_EQ(e->Invincible_Mark->fillAmount, 0.7f);
        EXPECT_FLOAT_EQ(e->Gaurd_Count, 5);
    }
    a.AniEvent("ATKUpSelf");
    EXPECT_FLOAT_EQ(a.PhygicsDamageUp_Mark->fillAmount, 1);
    a.SliderUpdate();
    EXPECT_NEAR(a.Physics_Damage, 40 * 1.33f, 1e-4);
}

TEST_F(EnemySkillTest, ActionChoiceHoldsAnEntryUntilItCanPay) {
    team();
    Enemy_Cntr& e = foe(1, "E");
    Enemy_Cntr& other = foe(2, "A");
    gameData();
    e.Behavior = 1;
    // A seed whose draw falls in 50..74: E holds entry 2 ("4", 3 points).
    uint64_t seed = 1;
    for (;; ++seed) {
        eng::Random::seed(seed);
        const int r = eng::Random::Range(0, 101);
        if (r >= 50 && r <= 74) break;
    }
    eng::Random::seed(seed);
    e.Action();
    EXPECT_EQ(e.Next_Action, 2);
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    for (int i = 0; i < 10; ++i) e.Action();
    EXPECT_EQ(e.Next_Action, 2) << "later draws wait for the held entry";
    e.Behavior = 3;
    e.Action();
    EXPECT_EQ(e.Next_Action, 0);
    EXPECT_FLOAT_EQ(e.Behavior, 0);
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "Attacking");
    EXPECT_EQ(e.AnimatorEnemy->controllerPath(), "Animator/Ani_Enemy_Fixture");

    // While another enemy acts nobody picks; a stunned enemy does not either.
    other.Behavior = 2;
    other.Action();
    EXPECT_EQ(other.Next_Action, 0);
    etcm().InitAction();
    other.Status = "Stun";
    other.Action();
    EXPECT_EQ(other.Next_Action, 0);

    // A condition on the front princess with nobody in front does not hold (and stops nothing).
    other.Status = "Idle";
    other.Enemy_Type = "T";
    tcm().FrontPrincess = eng::ObjectRef();
    for (uint64_t s = 1;; ++s) {
        eng::Random::seed(s);
        if (eng::Random::Range(0, 101) >= 70) {
            eng::Random::seed(s);
            break;
        }
    }
    other.Action();
    EXPECT_EQ(other.Next_Action, 0);
}

TEST_F(EnemySkillTest, TypeKGuardsForFreeAndLeavesTheStanceToStrike) {
    team();
    Enemy_Cntr& k = foe(1, "K");
    gameData();
    auto drawIn = [](int lo, int hi) {
        for (uint64_t s = 1;; ++s) {
            eng::Random::seed(s);
            const int r = eng::Random::Range(0, 101);
            if (r >= lo && r <= hi) {
                eng::Random::seed(s);
                return;
            }
        }
    };
    k.Behavior = 0;
    drawIn(0, 39);
    k.Action();
    EXPECT_EQ(k.Status_Guard, "Guard");
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    EXPECT_EQ(k.Next_Action, 0);
    k.Behavior = 1;
    drawIn(40, 69);
    k.Action();
    EXPECT_EQ(k.Status_Guard, "Idle");
    EXPECT_FLOAT_EQ(k.Behavior, 0);
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "Attacking");
}

TEST_F(EnemySkillTest, EverySpecialAttackPlaysToItsEndAndFreesTheLock) {
    auto spies = team();
    Enemy_Cntr& e = foe(1, "A");
    gameData();
    const char* names[] = {"Meteo",         "3Meteo",      "Blizard",    "3Blizard",    "BloodSpear",  "5BloodSpear",
                           "ParasiteFront", "ParasiteAll", "NeedleRain", "BlackPoison", "Slash",       "Slash_2",
                           "Thunder",       "Cyclone",     "WindAttack", "WindBlade",   "PowerShot",   "Shock",
                           "Shock_Blue",    "EarthQuake",  "Invincible", "BloodShot",   "NoSuchAttack"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        e.Skill("1");
        e.AniEffect(n);
        engine().advance(1.5);
        EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
        EXPECT_EQ(etcm().EnemyTeamEffect_Status, "None");
    }
    for (const auto& l : eng::Log::lines()) EXPECT_EQ(l.find("IE_AniEffect"), std::string::npos) << l;
}

TEST_F(EnemySkillTest, MeteoHitsEveryoneOnceAtTheEnd) {
    auto spies = team();
    Enemy_Cntr& e = foe(1, "A");
    gameData();
    e.Skill("1");
    e.AniEffect("Meteo");
    EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{"Fire"});
    engine().advance(0.85);
    EXPECT_TRUE(spies[0]->hits.empty());
    EXPECT_EQ(etcm().EnemyTeamEffect_Status, "Effecting");
    engine().advance(0.1);
    for (HitSpy* s : spies) {
        ASSERT_EQ(s->hits.size(), 1u);
        EXPECT_FLOAT_EQ(s->hits[0][0].asFloat(),
                        0.5f * e.Physics_Damage * (s->hits[0][3].asString() == "Y" ? 1 + e.Critical_Damage / 100 : 1));
    }
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");

    // A caster stunned in the middle of its attack: the lock is freed at once, the hits still land,
    // and the end leaves another enemy's lock alone.
    e.Skill("1");
    e.AniEffect("NeedleRain");
    e.Stun_Reg = 0;
    eng::Random::seed(3);
    e.Stun();
    ASSERT_EQ(e.Status, "Stun");
    EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None");
    etcm().EnemyTeamAttack_Status = "Attacking";
    etcm().EnemyTeamAttack_No = 2;
    engine().advance(0.5);
    EXPECT_EQ(spies[0]->hits.size(), 1u + 5u);
    EXPECT_EQ(etcm().EnemyTeamAttack_No, 2);
}

}  // namespace
}  // namespace teamtest
