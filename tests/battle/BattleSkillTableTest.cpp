// Every skill button of every princess, pressed in a real battle as a player would (her menu
// opened, the button tapped, an armed skill aimed at the front enemy or at herself), with what
// its description promises checked afterwards; and the heal floor's ten seconds of heals.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "BattleTestFixture.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "core/Common.h"
#include "core/Princess.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Random.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace battletest {
namespace {

class BattleSkillTableTest : public BattleFixture {
protected:
    // A battle of dungeon A with `letter` in front and a second princess behind her; both are
    // made hard to kill and the enemies hard to fell, so nothing ends while the skills are tried.
    Princess_Cntr& start(const std::string& letter) {
        firstRun();
        choose("A");
        team({letter, letter == "A" ? "B" : "A"});
        loadBattle();
        at(1.5);
        Princess_Cntr* p = tcm().FrontPrincess ? tcm().FrontPrincess->GetComponent<Princess_Cntr>() : nullptr;
        if (!p) throw std::runtime_error("no front princess");
        toughen();
        return *p;
    }
    void toughen() {
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Princess"))
            if (auto* p = o->GetComponent<Princess_Cntr>()) {
                p->HP_MAX = p->HP = 1e6f;
                p->Max_Behavior = p->Behavior = 9;
                // Level 0 skills would debuff by nothing.
                if (Princess* r = p->PrincessClass)
                    r->Skill_0_Level = r->Skill_1_Level = r->Skill_2_Level = r->Skill_3_Level = r->Skill_4_Level = 3;
            }
        for (Enemy_Cntr* e : enemies()) e->HP_MAX = e->HP = 1e6f;
        holdEnemies();
    }
    // The enemies' turn is kept taken, so no enemy acts (nor stuns her) while the skills run.
    void holdEnemies() {
        auto* etcm = script<EnemyTeamControl_Manager_Cntr>("EnemyTeamControl_Manager");
        etcm->EnemyTeamAttack_Status = "Attacking";
        etcm->EnemyTeamAttack_No = 99;
    }
    static std::vector<Enemy_Cntr*> enemies() {
        std::vector<Enemy_Cntr*> out;
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy"))
            if (auto* e = o->GetComponent<Enemy_Cntr>(); e && e->Status != "Die") out.push_back(e);
        return out;
    }
    static float enemyHP() {
        float sum = 0;
        for (Enemy_Cntr* e : enemies()) sum += e->HP;
        return sum;
    }
    static std::vector<Princess_Cntr*> princesses() {
        std::vector<Princess_Cntr*> out;
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Princess"))
            if (auto* p = o->GetComponent<Princess_Cntr>()) out.push_back(p);
        return out;
    }
    static bool markOn(Princess_Cntr& p, const char* name) {
        eng::Image* m = p.markImage(fighter::princess_marks::table().slotOf(name));
        return m && m->fillAmount > 0;
    }
    // Runs frames (bounded) until the team lock is free and stays free for a moment.
    bool settle(double limit = 8) {
        const double end = since() + limit;
        double freeSince = -1;
        for (long f = 0; f < 20000 && since() < end; ++f) {
            engine().step();
            if (tcm().TeamAttack_Status == "None") {
                if (freeSince < 0) freeSince = since();
                if (since() - freeSince > 0.3) return true;
            } else {
                freeSince = -1;
            }
        }
        return false;
    }
    // What skill button k of hers costs: a motion skill its price when it has one, an action of
    // the buff routine the price of its cost slot.
    static eng::Button* button(Princess_Cntr& p, int k) {
        eng::GameObject* b = p.gameObject()->Find("CanvasUI/Menu/Button_Skill_" + std::to_string(k));
        return b ? b->GetComponent<eng::Button>() : nullptr;
    }
    static float priceOf(Princess_Cntr& p, int k) {
        const eng::MethodBinding& click = button(p, k)->onClick.at(0);
        const std::string arg = click.arg.toString();
        const int slot = click.method == "Skill" ? Princess_Cntr::SkillCostSlot(p.Princess_Type, arg)
                                                 : Princess_Cntr::BuffCostSlot(arg);
        return slot < 0 ? 0 : Common::getSkillBehaviorCount(p.Princess_Type, slot, "int");
    }
    // Her menu opened and skill button k tapped; an armed skill is aimed at once.
    void press(Princess_Cntr& p, int k) {
        p.OpenPrincessActionMenu();
        eng::Button* b = button(p, k);
        ASSERT_NE(b, nullptr);
        eng::invokeAll(b->onClick, b->gameObject());
        const std::string armed = tcm().Selected_Princess_Action;
        if (TeamControl_Manager_Cntr::IsEnemyTargetAction(armed)) {
            ASSERT_FALSE(enemies().empty());
            enemies().front()->SelectedByTeam();
        } else if (TeamControl_Manager_Cntr::IsAllyTargetAction(armed)) {
            tcm().SelectedByTeam(p.Princess_No);
        }
    }
};

// What a button's description promises, as something the battle shows afterwards.
enum class Does {
    Damage,       // the enemies lose HP
    SelfMark,     // the mark named is on her
    TeamMark,     // the mark named is on every princess
    Heal,         // she has more HP than before
    Floor,        // the floor named is up
    EnemyMark,    // the mark named is on the front enemy
    EnemyPoints,  // the front enemy lost behaviour points
    EnemyClean,   // the front enemy's good marks are gone
    Guard,        // she guards
    Acts,         // the action runs and ends (a stun may be resisted)
};
struct Row {
    const char* letter;
    int button;
    Does does;
    const char* what = "";
};

TEST_F(BattleSkillTableTest, EverySkillButtonOfEveryPrincessDoesWhatItSays) {
    const Row rows[] = {
        {"A", 1, Does::SelfMark, "PhygicsDamageUp"},
        {"A", 2, Does::Damage},
        {"A", 3, Does::Damage},
        {"A", 4, Does::TeamMark, "ATKUp3"},
        {"B", 1, Does::SelfMark, "PhygicsDefenceUp"},
        {"B", 2, Does::Damage},
        {"B", 3, Does::TeamMark, "StaminaRegenUp2"},
        {"B", 4, Does::Damage},
        {"C", 1, Does::Heal},
        {"C", 2, Does::EnemyMark, "Concentration"},
        {"C", 3, Does::Acts},  // her aimed shots need a picked enemy: from the front they hit nobody
        {"C", 4, Does::Damage},
        {"D", 1, Does::Acts},
        {"D", 2, Does::Damage},
        {"D", 3, Does::EnemyClean},
        {"D", 4, Does::Damage},
        {"E", 1, Does::Acts},
        {"E", 2,
         Does::
             Acts},  // a blow at the back place, empty on this floor {"E", 3, Does::TeamMark, "ATKUp2"}, {"E", 4, Does::Damage},
        {"F", 1, Does::Damage},
        {"F", 2, Does::Acts},
        {"F", 3, Does::Damage},
        {"F", 4, Does::Damage},
        {"G", 1, Does::Guard},
        {"G", 2, Does::Damage},
        {"G", 3, Does::TeamMark, "Invincible"},
        {"G", 4, Does::Damage},
        {"H", 1, Does::Damage},
        {"H", 2, Does::Damage},
        {"H", 3, Does::Damage},
        {"H", 4, Does::TeamMark, "CriticalUp2"},
        {"I", 1, Does::Floor, "SmokeFloor"},
        {"I", 2, Does::Floor, "EnergyFloor"},
        {"I", 3, Does::Floor, "YellowSmokeFloor"},
        {"I", 4, Does::Floor, "HealFloor"},
        {"J", 1, Does::Acts},  // a step forward {"J", 2, Does::Damage}, {"J", 3, Does::Floor, "IceFloor"},
        {"J", 4, Does::Floor, "BlackFloor"},
        {"K", 1, Does::Damage},
        {"K", 2, Does::Acts},
        {"K", 3, Does::EnemyPoints},
        {"K", 4, Does::Floor, "TargetFloor"},
        {"L", 1, Does::Guard},
        {"L", 2, Does::Damage},
        {"L", 3, Does::Damage},
        {"L", 4, Does::Floor, "HurtByFloor"},
    };
    std::string letterNow;
    Princess_Cntr* p = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.letter) + " button " + std::to_string(r.button));
        if (letterNow != r.letter) {
            if (!letterNow.empty()) fresh();
            eng::Random::seed(7);
            p = &start(r.letter);
            letterNow = r.letter;
        }
        ASSERT_TRUE(settle()) << "the team lock was never free";
        toughen();
        p->DefensiveEnd();
        Enemy_Cntr* front = enemies().empty() ? nullptr : enemies().front();
        ASSERT_NE(front, nullptr);
        if (r.does == Does::EnemyPoints) front->Behavior = 3;
        if (r.does == Does::EnemyClean) {
            front->ATKUp_Mark->fillAmount = 1;
            front->ATKUp_Mark->gameObject()->SetActive(true);
        }
        if (r.does == Does::Heal) p->HP = 0.5f * p->HP_MAX;
        const float hpBefore = p->HP, enemyBefore = enemyHP(), pointsBefore = front->Behavior;
        const float paid = priceOf(*p, r.button);
        press(*p, r.button);
        if (r.does != Does::Guard) {
            EXPECT_FLOAT_EQ(p->Behavior, 9 - paid);
        }
        // A guard lasts until it is ended, so its check comes before the wait.
        if (r.does == Does::Guard) {
            engine().advance(0.5);
            EXPECT_EQ(p->Status_Guard, "Guard");
            continue;
        }
        // Floors are read while they are up; everything else once the action is over.
        if (r.does == Does::Floor) {
            engine().advance(0.5);
        } else {
            EXPECT_TRUE(settle()) << "the action kept the team lock";
        }
        switch (r.does) {
            case Does::Damage: EXPECT_LT(enemyHP(), enemyBefore); break;
            case Does::SelfMark: EXPECT_TRUE(markOn(*p, r.what)); break;
            case Does::TeamMark:
                for (Princess_Cntr* q : princesses()) EXPECT_TRUE(markOn(*q, r.what)) << q->Princess_Type;
                if (std::string(r.what) == "Invincible") {
                    for (Princess_Cntr* q : princesses()) EXPECT_GT(q->Gaurd_Count, 0) << q->Princess_Type;
                }
                break;
            case Does::Heal: EXPECT_GT(p->HP, hpBefore); break;
            case Does::Floor: {
                const auto& names = Battle_Manager_Cntr::FloorNames();
                for (int i = 0; i < 9; ++i)
                    if (std::string(names[static_cast<size_t>(i)]) == r.what) {
                        EXPECT_EQ(bm().FloorFlag(i), "Y");
                    }
                break;
            }
            case Does::EnemyMark:
                EXPECT_TRUE(front->Concentration_Mark && front->Concentration_Mark->gameObject()->activeSelf());
                break;
            case Does::EnemyPoints: EXPECT_LT(front->Behavior, pointsBefore); break;
            case Does::EnemyClean: EXPECT_LE(front->ATKUp_Mark->fillAmount, 0); break;
            case Does::Guard:
            case Does::Acts: break;
        }
    }
}

TEST_F(BattleSkillTableTest, AHealFloorHealsTheFightersEverySecondForTenSeconds) {
    firstRun();
    choose("A");
    team({"A", "B", "C", "I"});
    loadBattle();
    at(1.5);
    Princess_Cntr* i = tcm().SupportPrincess ? tcm().SupportPrincess->GetComponent<Princess_Cntr>() : nullptr;
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(i->Princess_Type, "I");
    Princess_Cntr& front = *tcm().FrontPrincess->GetComponent<Princess_Cntr>();
    // The enemies stay out of it: only the floor moves her HP.
    holdEnemies();
    i->Behavior = 9;
    front.HP_Regen = 0;
    tcm().SelectSupportPrincessAction(4);
    engine().advance(0.3);
    ASSERT_EQ(bm().HealFloor_YN, "Y");
    std::vector<float> seen;
    for (int s = 0; s < 12; ++s) {
        front.HP = 1;
        engine().advance(1.0);
        seen.push_back(front.HP);
    }
    int healed = 0;
    for (float hp : seen) healed += hp > 1 ? 1 : 0;
    EXPECT_GE(healed, 9);
    EXPECT_LE(healed, 10);
    EXPECT_EQ(bm().HealFloor_YN, "N");
    EXPECT_FLOAT_EQ(seen.back(), 1);  // the floor is down again
}

}  // namespace
}  // namespace battletest
