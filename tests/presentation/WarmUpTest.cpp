// The battle warm-up: the director's requests, recorded by stand-ins in place of the effect
// pool, the number pool and the sound manager, and what the real pools hold afterwards.
#include <gmock/gmock.h>

#include "battle/BattleTestFixture.h"
#include "presentation/Ani_Manager_Cntr.h"
#include "presentation/DamageValue_Manager_Cntr.h"
#include "presentation/WarmUp.h"

namespace battletest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Keeps every request as "<message> <argument in printed form>".
class WarmUpSpy : public eng::Component {
    ENG_SCRIPT(WarmUpSpy)
public:
    static std::vector<std::string>& log() {
        static std::vector<std::string> l;
        return l;
    }
    void CallAni(eng::Value v) { log().push_back("CallAni " + v.toString()); }
    void CallDamageValue(eng::Value v) { log().push_back("CallDamageValue " + v.toString()); }
    void CallClip(eng::Value v) { log().push_back("CallClip " + v.toString()); }
    static void Reflect(eng::ClassBuilder<WarmUpSpy>& c) {
        c.method("CallAni", &WarmUpSpy::CallAni);
        c.method("CallDamageValue", &WarmUpSpy::CallDamageValue);
        c.method("CallClip", &WarmUpSpy::CallClip);
    }
};
ENG_REGISTER_SCRIPT(WarmUpSpy)

class WarmUpTest : public BattleFixture {
protected:
    // The battle of a new game in dungeon A, then the director's partners swapped for stand-ins
    // and its table of warmed names emptied, as a fresh battle has it.
    void spyOnDirector() {
        firstRun();
        choose("A");
        loadBattle();
        eng::GameObject* spy = engine().CreateObject("Spy");
        spy->AddComponent<WarmUpSpy>();
        bm().Ani_Manager = spy;
        bm().Damage_Value_Manager = spy;
        bm().Sound_Manager = spy;
        bm().HT_LoadedEffect.clear();
        WarmUpSpy::log().clear();
    }
    static std::vector<std::string> names(const char* message) {
        std::vector<std::string> out;
        for (const std::string& l : WarmUpSpy::log())
            if (l.rfind(message, 0) == 0) {
                const size_t q = l.find('"');
                out.push_back(l.substr(q + 1, l.find('"', q + 1) - q - 1));
            }
        return out;
    }
    std::string far() { return eng::Find("FarAway")->position() == eng::Vec3{1000, 1000, 0} ? "(1000, 1000, 0)" : "?"; }
};

// Princess C: her three effects, then her seven support numbers under the pad, every time; a
// second call requests no effect again.
TEST_F(WarmUpTest, PrincessListsAreRequestedOncePerName) {
    spyOnDirector();
    bm().ResourcePreLoad_Princess("C");
    EXPECT_THAT(WarmUpSpy::log(),
                ElementsAre("CallAni [\"Ani_PowerShot\", " + far() + ", (1, 1, 0), (0, 0, 0)]",
                            "CallAni [\"Ani_Treatment\", " + far() + ", (1.5, 1.5, 0), (0, 0, 0), \"FarAway\"]",
                            "CallAni [\"Ani_Weakness_Analysis\", " + far() + ", (2, 2, 0), (0, 0, 0), \"FarAway\"]",
                            "CallDamageValue [\"Normal_Support\", 1, " + far() + ", 3, \"CanvasPad\"]",
                            "CallDamageValue [\"Heal_Support\", 1, " + far() + ", 3, \"CanvasPad\"]",
                            "CallDamageValue [\"Avoid_Support\", 1, " + far() + ", 3, \"CanvasPad\"]",
                            "CallDamageValue [\"Stun_Resist_Support\", 1, " + far() + ", 3, \"CanvasPad\"]",
                            "CallDamageValue [\"Stun_Support\", 1, " + far() + ", 3, \"CanvasPad\"]",
                            "CallDamageValue [\"Bleeding_Support\", 1, " + far() + ", 3, \"CanvasPad\"]",
                            "CallDamageValue [\"Poison_Support\", 1, " + far() + ", 3, \"CanvasPad\"]"));
    EXPECT_EQ(bm().HT_LoadedEffect.size(), 3u);
    WarmUpSpy::log().clear();
    bm().ResourcePreLoad_Princess("C");
    EXPECT_TRUE(names("CallAni").empty());
    EXPECT_EQ(names("CallDamageValue").size(), 7u);

    WarmUpSpy::log().clear();
    bm().ResourcePreLoad_Princess("J");
    EXPECT_THAT(names("CallAni"), ElementsAre("Ani_IceFloor", "Ani_BlackFloor", "Ani_RemoveBuff", "Ani_WindBlade"));
    EXPECT_EQ(WarmUpSpy::log()[0], "CallAni [\"Ani_IceFloor\", " + far() + ", (1, 1, 1), (-265.1, 0, 0), \"FarAway\"]");
    WarmUpSpy::log().clear();
    bm().ResourcePreLoad_Princess("X");
    bm().ResourcePreLoad_Princess("");
    EXPECT_TRUE(WarmUpSpy::log().empty());
}

// The common warm-up: one copy and one enemy list per distinct code in order of first appearance,
// the first-load clip, the six common effects (whatever was warmed before) and the eight numbers.
TEST_F(WarmUpTest, TheCommonSetFollowsTheFloorsEnemies) {
    spyOnDirector();
    bm().ResourcePreLoad_Princess("A");
    WarmUpSpy::log().clear();
    bm().FloorFormation = "A:A:B*A:C*I";
    eng::GameObject* holder = eng::Find("FarAway")->FindChild("WarmUp");
    const size_t copiesBefore = holder->childCount();
    bm().ResourcePreLoad_Common();

    std::vector<std::string> copies;
    for (size_t i = copiesBefore; i < holder->childCount(); ++i)
        copies.push_back(holder->child(i)->GetComponent<Enemy_Cntr>()->Enemy_Type);
    EXPECT_THAT(copies, ElementsAre("A", "B", "C", "I"));
    for (size_t i = copiesBefore; i < holder->childCount(); ++i) {
        EXPECT_FALSE(holder->child(i)->activeSelf());
        EXPECT_EQ(holder->child(i)->tag(), "Untagged");
    }
    // B's list, C's "Ani_Attack_Up" already warmed by princess A, I's two; then the common set.
    EXPECT_THAT(names("CallAni"), ElementsAre("Ani_Attack_Down", "Ani_Treatment", "Ani_Poison", "Ani_Blood_1",
                                              "Ani_Blood", "Ani_Stun", "Ani_Bleeding", "Ani_Poison", "Ani_Level_Up"));
    EXPECT_EQ(WarmUpSpy::log()[0], "CallAni [\"Ani_Attack_Down\", " + far() + ", (2, 2, 0), (0, 0, 0), \"FarAway\"]");
    EXPECT_THAT(names("CallClip"), ElementsAre("First_Load"));
    EXPECT_THAT(names("CallDamageValue"),
                ElementsAre("Normal", "Heal", "Avoid", "Stun_Resist", "Stun", "Invincible", "Bleeding", "Poison"));
    // Order across kinds: the lists, the clip, the common effects, the numbers.
    std::vector<std::string> kinds;
    for (const std::string& l : WarmUpSpy::log()) kinds.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(kinds[3], "CallClip");
    EXPECT_EQ(kinds[4], "CallAni");
    EXPECT_EQ(kinds[10], "CallDamageValue");
    EXPECT_EQ(WarmUpSpy::log()[4], "CallAni [\"Ani_Blood_1\", " + far() + ", (-0.5, 0.5, 0), (0, 0, -20)]");
    EXPECT_EQ(WarmUpSpy::log()[10], "CallDamageValue [\"Normal\", 1, " + far() + ", 3]");

    // A floor with an empty code or a code without a template makes no copy and goes on.
    WarmUpSpy::log().clear();
    bm().FloorFormation = "::Nobody*B";
    const size_t before = holder->childCount();
    bm().ResourcePreLoad_Common();
    EXPECT_EQ(holder->childCount(), before + 1);
    EXPECT_EQ(names("CallClip").size(), 1u);
    EXPECT_EQ(logCount("warm-up: the floor's formation holds an empty enemy code"), 1u);
}

// A real battle: after the warm-up the pools hold what it made, the held marks stay shown off
// screen, no floor is up, and no warm-up copy counts as an enemy.
TEST_F(WarmUpTest, ABattleStartsWithWarmPools) {
    firstRun();
    choose("A");
    team({"I", "", "", "C"});
    loadBattle();
    at(0.7);  // every warmed effect but the floors and the held marks is back; the fight has not begun
    auto& pool = *eng::Find("Ani_Manager")->GetComponent<Ani_Manager_Cntr>();
    auto& numbers = *eng::Find("Damage_Value_Manager")->GetComponent<DamageValue_Manager_Cntr>();
    for (const char* p : {"StackAni_PowerShot", "StackAni_Treatment", "StackAniBlood1", "StackAni_DefenceBySand"})
        EXPECT_GE(pool.PoolSize(p), 1) << p;
    for (const char* k : {"Normal", "Heal", "Poison", "Normal_Support", "Poison_Support"})
        EXPECT_EQ(numbers.PoolSize(k), 1) << k;
    EXPECT_EQ(pool.PoolSize("StackAni_Poison"), 0);
    int marks = 0;
    for (eng::GameObject* c : eng::Find("FarAway")->children())
        if ((c->name() == "Ani_Poison" || c->name() == "Ani_Bleeding") && c->activeSelf()) ++marks;
    EXPECT_EQ(marks, 2);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bm().FloorFlag(i), "N") << i;
    EXPECT_TRUE(bm().HT_LoadedEffect.has("Ani_BloodFloor"));
    for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy")) EXPECT_EQ(e->parent(), eng::Find("EnemyTeam"));
}

}  // namespace
}  // namespace battletest
