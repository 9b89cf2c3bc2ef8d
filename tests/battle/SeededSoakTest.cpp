// The seeded soak: 500 battles over every first-chapter dungeon (45 floors of each, boss floors
// among them) and every mode of the endless dungeon, played headless on the virtual clock by the
// automatic player (skills, buffs and the support menu included). After each battle: it ended,
// won or lost, within its bound of game time; neither the team lock nor the enemy lock is left
// taken or was held for long; nothing was logged as an error; and, seen from the loading screen, no
// object, routine or timed call is left over from it.
//
// The battles are cut into ten shards that ctest runs side by side; one shard plays its battles
// one after another in one engine, as a player goes from battle to battle. The sanitizer build,
// where a battle runs about 18 times slower, plays every tenth battle of each shard (50 in all);
// PRINCESS_SOAK_SHARE=N plays every Nth (1 = all 500 in any build), and
// PRINCESS_SOAK_CASE=<battle number> plays that one battle alone, with its log echoed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Princess.h"
#include "platform/Random.h"

namespace battletest {
namespace {

constexpr int kBattles = 500;
constexpr int kShards = 10;
constexpr const char* kDungeons[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"};

struct SoakCase {
    std::string dungeon;  // a first-chapter dungeon or "UNLIMITED"
    int floor = 0;        // the clear count of the dungeon (0 = its first floor)
    int mode = 0;         // the endless dungeon's mode
    int resumeBest = 0;   // the endless climb's best wave so far (where mode 0 resumes)
    uint64_t seed = 0;
    std::string name() const {
        return dungeon == "UNLIMITED" ? "endless mode " + std::to_string(mode)
                                      : dungeon + " floor " + std::to_string(floor + 1);
    }
};

// Battle i of the 500. One in ten is endless (ten of each mode); the other 450 give every
// dungeon 45 distinct floors out of 50 (7 and 50 share no factor), every dungeon's boss floors
// (each fifth) among them.
SoakCase soakCase(int i) {
    SoakCase c;
    c.seed = 5000 + static_cast<uint64_t>(i);
    const int ten = i / 10;
    if (i % 10 == ten % 10) {
        c.dungeon = "UNLIMITED";
        c.mode = ten / 10 % 5;
        c.resumeBest = 400 + ten % 10 * 10;
        return c;
    }
    const int j = ten * 9 + (i % 10 < ten % 10 ? i % 10 : i % 10 - 1);  // 0 .. 449
    const int d = j % 10;
    c.dungeon = kDungeons[d];
    c.floor = (j / 10 * 7 + d * 3) % 50;
    return c;
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

class SeededSoakTest : public BattleFixture, public ::testing::WithParamInterface<int> {
protected:
    EnemyTeamControl_Manager_Cntr& etcm() { return *script<EnemyTeamControl_Manager_Cntr>("EnemyTeamControl_Manager"); }

    struct Outcome {
        bool ended = false;
        double seconds = 0;
        double longestTeamLock = 0, longestEnemyLock = 0;
    };

    // How far a player who stands at this floor has come: the floors of the dungeons before
    // it (A to I, then Z) and of this one; the endless dungeon opens after the whole chapter.
    static int progress(const SoakCase& c) {
        if (c.dungeon == "UNLIMITED") return 500;
        int d = 0;
        while (kDungeons[d] != c.dungeon) ++d;
        return d * 50 + c.floor;
    }
    // A full team of five (three fighting, a support princess who casts from her own menu, a tag
    // princess), drawn by the seed, each at the level a player has at that point of the chapter
    // with her points spent on strength and constitution, her skills raised with her level, and
    // wearing a weapon, armour and helmet of the item set the dungeons at that point give.
    void teamFor(const SoakCase& c) {
        std::vector<std::string> others;
        for (std::string_view t : Data_Manager_Cntr::PrincessTypes)
            if (t != "C" && t != "I") others.emplace_back(t);
        for (size_t k = others.size() - 1; k > 0; --k)
            std::swap(others[k], others[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(k) + 1))]);
        const std::string support = eng::Random::Range(0, 2) == 0 ? "C" : "I";
        const std::vector<std::string> five{others[0], others[1], others[2], support, others[3]};
        team(five);
        const int level = std::min(99, 1 + progress(c) / 5);
        for (const std::string& t : five) {
            PrincessRecord r;
            r.Read(prefs().GetString(Keys::Princess(t)));
            r.LV = level;
            r.EXP = 0;
            r.STR = level * 4;
            r.CON = level * 3;
            r.DEX = r.INT = 0;
            for (int& skill : r.Skill) skill = std::min(Data_Manager_Cntr::MaxSkillLevel - 1, level / 4);
            prefs().SetString(Keys::Princess(t), r.FullForm());
            const int set = std::min(Data_Manager_Cntr::SetCount, 1 + progress(c) / 11);
            const std::string code = (set < 10 ? "Set0" : "Set") + std::to_string(set);
            const std::string value = std::to_string(set * 10);
            const std::string upgrade = "|UpgradeValue:" + std::to_string(set * 5);
            prefs().SetString(Keys::InvPrincess("InvPrincessWeapon_1", t),
                              "Code:" + code + "_weapon|Type1:GreatSword|Value:" + value + upgrade);
            prefs().SetString(Keys::InvPrincess("InvPrincessArmor_1", t),
                              "Code:" + code + "_armor|Type1:Armor|Value:" + value + upgrade);
            prefs().SetString(Keys::InvPrincess("InvPrincessHelmet_1", t),
                              "Code:" + code + "_helmet|Type1:Helmet|Value:" + value + upgrade);
        }
    }
    void setUp(const SoakCase& c) {
        eng::Random::seed(c.seed);
        // Every battle on the first day, whose battle talk is skipped: the story's own battles
        // of later days are not what the soak plays.
        prefs().SetInt(Keys::Day, 1);
        choose(c.dungeon);
        if (c.dungeon == "UNLIMITED") {
            prefs().SetInt(Keys::Rank_Dungeon_Mode, c.mode);
            prefs().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), c.resumeBest);
        } else {
            prefs().SetInt(Keys::DungeonClearCount(c.dungeon), c.floor);
        }
        teamFor(c);
    }

    Outcome fight(AutoPlayer& player, double limit) {
        Outcome out;
        double teamSince = -1, enemySince = -1;
        for (long frames = 0; since() < limit && frames < static_cast<long>(limit * 60 * 30); ++frames) {
            player.step();
            engine().step();
            const double now = since();
            if (tcm().TeamAttack_Status != "None") {
                if (teamSince < 0) teamSince = now;
                out.longestTeamLock = std::max(out.longestTeamLock, now - teamSince);
            } else {
                teamSince = -1;
            }
            if (etcm().EnemyTeamAttack_Status != "None") {
                if (enemySince < 0) enemySince = now;
                out.longestEnemyLock = std::max(out.longestEnemyLock, now - enemySince);
            } else {
                enemySince = -1;
            }
            if (results() > 0 && !out.ended) {
                out.ended = true;
                out.seconds = now;
                // The last blow and the fall play out while the result window comes up.
                limit = std::min(limit, now + 2.0);
            }
        }
        if (!out.ended) out.seconds = since();
        return out;
    }

    // The fighters and both locks, for a battle that did not end.
    std::string describe() {
        const auto num = [](float v) { return std::to_string(static_cast<long long>(v)); };
        std::string s;
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
            if (auto* pc = p->GetComponent<Princess_Cntr>())
                s += " princess " + pc->Princess_Type + " " + pc->Princess_Position + " " + pc->Status + " HP " +
                     num(pc->HP) + " points " + num(pc->Behavior) + ";";
        for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
            if (auto* ec = e->GetComponent<Enemy_Cntr>())
                s += " enemy " + ec->Enemy_Type + " " + ec->Status + " HP " + num(ec->HP) + "/" + num(ec->HP_MAX) +
                     " points " + num(ec->Behavior) + ";";
        s += " team lock " + tcm().TeamAttack_Status + " (" + std::to_string(tcm().TeamAttack_No) + " " +
             tcm().Selected_Princess_Action + "), enemy lock " + etcm().EnemyTeamAttack_Status + " (" +
             std::to_string(etcm().EnemyTeamAttack_No) + "), wave " + std::to_string(bm().Wave) + "/" +
             std::to_string(bm().TotalWaveCount);
        return s;
    }

    struct Leftovers {
        size_t objects = 0, routines = 0, timedCalls = 0;
    };
    Leftovers leftovers() {
        Leftovers l;
        std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* o) {
            ++l.objects;
            for (eng::GameObject* c : o->children()) walk(c);
        };
        for (eng::GameObject* r : engine().roots()) walk(r);
        l.routines = engine().routineCount();
        l.timedCalls = engine().pendingCallCount();
        return l;
    }

    static std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : eng::Log::lines())
            if (l.rfind("[error]", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_P(SeededSoakTest, Shard) {
    const int only = envInt("PRINCESS_SOAK_CASE", -1);
#if defined(__SANITIZE_ADDRESS__)
    const int share = envInt("PRINCESS_SOAK_SHARE", 10);
#else
    const int share = envInt("PRINCESS_SOAK_SHARE", 1);
#endif
    std::vector<int> battles;
    if (only >= 0) {
        if (GetParam() != 0) GTEST_SKIP() << "one battle asked for";
        battles.push_back(only);
        eng::Log::setEcho(true);
    } else {
        int k = 0;
        for (int i = GetParam(); i < kBattles; i += kShards)
            if (k++ % share == 0) battles.push_back(i);
    }
    firstRun();
    std::optional<Leftovers> first;
    double gameSeconds = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i : battles) {
        const SoakCase c = soakCase(i);
        SCOPED_TRACE("battle " + std::to_string(i) + ": " + c.name());
        setUp(c);
        loadBattle();
        AutoPlayer player;
        const Outcome o = fight(player, 900);
        gameSeconds += o.seconds;
        ASSERT_TRUE(o.ended) << "no end after " << o.seconds << " s:" << describe()
                             << (errors().empty() ? "" : "; the first error: " + errors().front());
        const std::string result = bm().BattleWinOrLoss;
        EXPECT_TRUE(result == "Win" || result == "Lose") << result;
        EXPECT_EQ(tcm().TeamAttack_Status, "None") << describe();
        EXPECT_EQ(etcm().EnemyTeamAttack_Status, "None") << describe();
        EXPECT_LE(o.longestTeamLock, 30);
        EXPECT_LE(o.longestEnemyLock, 30);
        const auto errs = errors();
        EXPECT_TRUE(errs.empty()) << errs.size() << " errors, the first: " << errs.front();
        // On the loading screen between battles, nothing of the battle is left.
        ASSERT_TRUE(engine().LoadSceneNow("Loading"));
        engine().step();
        const Leftovers now = leftovers();
        if (!first) first = now;
        EXPECT_EQ(now.objects, first->objects);
        EXPECT_EQ(now.routines, first->routines);
        EXPECT_EQ(now.timedCalls, first->timedCalls);
        if (only >= 0 || std::getenv("SOAK_VERBOSE"))
            std::printf("battle %d %s: %s in %.0f s\n", i, c.name().c_str(), result.c_str(), o.seconds);
        eng::Log::clear();
        if (HasFailure()) break;
    }
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak shard %d: %zu battles, %.0f s of game time in %.1f s\n", GetParam(), battles.size(), gameSeconds,
                real);
}

INSTANTIATE_TEST_SUITE_P(Soak, SeededSoakTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace battletest
