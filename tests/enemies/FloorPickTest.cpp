// The floor pick: which formation GetFloorEnemyList gives for the stored selection, the draw
// past the last floor, the selections that name no table, and every floor of every dungeon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EnemyFixture.h"
#include "core/Common.h"
#include "platform/Random.h"

namespace enemytest {
namespace {

using FloorPickTest = EnemyFixture;

std::string pick(FloorPickTest& t, const Selection& s) {
    t.select(s);
    return t.manager().GetFloorEnemyList();
}

TEST_F(FloorPickTest, TheStoredSelectionPicksItsRow) {
    struct Case {
        Selection sel;
        std::string want;
    };
    const Case cases[] = {
        {{"UNLIMITED", 0, 0, 0, 1}, "Boss_A"},
        {{"UNLIMITED", 0, 0, 0, 2}, "Boss_H"},
        {{"UNLIMITED", 0, 0, 0, 3}, "A:B:C"},
        {{"UNLIMITED", 0, 0, 0, 4}, "D:E:F"},
        {{"UNLIMITED", 0, 0, 0, 0}, table("UNLIMITED")[0]},
        {{"UNLIMITED", 0, 37, 0, 0, "B"}, table("UNLIMITED")[0]},  // clear count and team play no part
        {{"A", 0, 0, 0}, "A*B*C"},
        {{"A", 0, 49, 0}, "B:F*C:C:B*D:D:C*A:F:E*E:A:Boss_A"},
        {{"A", 0, 3, 0, 0, "B"}, "A*A:C*A:C"},  // the team plays no part in the first chapter
        {{"Z", 0, 4, 0}, "T:T:S*U:P:X*R:P:Q*Boss_A"},
        {{"I", 0, 17, 0, 0, ""}, table("I")[17]},
        {{"J", 0, 99, 1, 0, "A"}, table("J")[99]},
        {{"J", 0, 99, 1, 0, "B"}, "E:I:AJ*U:C:AH*N:K:AC*U:Q:Q*I:AJ:AI*Boss_PA"},
        {{"Q", 0, 293, 1, 0, "A"}, "I:AM:AG*L:D:Z*AH:U:Y*U:E:AG*H:N:H"},
        {{"S", 0, 999, 1, 0, "A"}, table("S")[999]},
        {{"S", 0, 999, 1, 0, "B"}, "AJ:R:AE*I:L:Z*AD:AK:AC*J:M:V*AI:M:D*Boss_PJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sel.dungeon + " " + std::to_string(c.sel.clear) + " team " + c.sel.team);
        EXPECT_EQ(pick(*this, c.sel), c.want);
    }
    EXPECT_TRUE(table("J")[99].find("Boss") == std::string::npos);
    EXPECT_TRUE(table("S")[999].find("Boss") == std::string::npos);
}

TEST_F(FloorPickTest, SelectionsThatNameNoTableGiveTheEmptyFormation) {
    // The callers treat "" as an error; it never means a battle without enemies.
    const Selection none[] = {
        {"X", 0, 0, 0},
        {"", 0, 0, 0},
        {"a", 0, 0, 0},
        {"unlimited", 0, 0, 0},
        {"UNLIMITED", 0, 0, 0, 5},
        {"UNLIMITED", 0, 0, 0, -1},
        {"J", 0, 0, 1, 0, ""},
        {"J", 0, 0, 1, 0, "C"},
        {"S", 0, 10, 1, 0, "b"},
        {"J_B", 0, 0, 1, 0, "A"},
    };
    for (const auto& s : none) {
        SCOPED_TRACE("\"" + s.dungeon + "\" team \"" + s.team + "\" mode " + std::to_string(s.rankMode));
        EXPECT_EQ(pick(*this, s), "");
    }
    EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();
}

TEST_F(FloorPickTest, ANegativeClearCountPlaysTheFirstFloor) {
    EXPECT_EQ(pick(*this, {"A", 0, -1, 0}), "A*B*C");
    EXPECT_EQ(pick(*this, {"A", 0, -2147483647 - 1, 0}), "A*B*C");
    EXPECT_EQ(pick(*this, {"J", 0, -5, 1, 0, "B"}), "AC:H:G*N:G:AK*U:AB:E*N:T:AK*T:A:M");
}

TEST_F(FloorPickTest, PastTheLastFloorOneOfTheLastFiveIsDrawnAtEachCall) {
    struct Case {
        Selection sel;
        std::string table;
        int floors;
    };
    const Case cases[] = {
        {{"A", 0, 50, 0}, "A", 50},
        {{"H", 0, 2000000000, 0}, "H", 50},
        {{"K", 0, 200, 1, 0, "A"}, "K", 200},
        {{"S", 0, 1000, 1, 0, "A"}, "S", 1000},
        {{"S", 0, 5000, 1, 0, "B"}, "S_B", 1000},  // row 1000 of S_B is never drawn
    };
    eng::Random::seed(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto& rows = table(c.table);
        std::set<size_t> drawn;
        for (int i = 0; i < 200; ++i) {
            const std::string f = pick(*this, c.sel);
            auto it = std::find(rows.begin() + (c.floors - 5), rows.begin() + c.floors, f);
            ASSERT_NE(it, rows.begin() + c.floors) << f;
            drawn.insert(static_cast<size_t>(it - rows.begin()));
        }
        EXPECT_EQ(drawn.size(), 5u) << "every one of the last five floors comes up";
    }
}

TEST_F(FloorPickTest, OnlyThePickPastTheLastFloorDrawsARandomNumber) {
    // A battle that asks once at set-up and keeps the answer keeps one row for all its waves
    // and its warm-up; asking again past the last floor would draw again. Below the floor count
    // nothing is drawn at all; past it exactly one number per call, also when the team then
    // turns out to name no table.
    const auto next = [] { return eng::Random::generator().nextU32(); };
    eng::Random::seed(99);
    const uint32_t untouched = next();
    eng::Random::seed(99);
    pick(*this, {"A", 0, 49, 0});
    pick(*this, {"S", 0, 999, 1, 0, "B"});
    pick(*this, {"X", 0, 60, 0});
    EXPECT_EQ(next(), untouched);

    eng::Random::seed(99);
    eng::Rng mirror(99);
    const std::string first = pick(*this, {"A", 0, 60, 0});
    EXPECT_EQ(first, table("A")[mirror.Range(45, 50)]);
    EXPECT_EQ(pick(*this, {"J", 0, 100, 1, 0, "C"}), "");
    mirror.Range(95, 100);
    EXPECT_EQ(pick(*this, {"J", 0, 130, 1, 0, "B"}), table("J_B")[mirror.Range(95, 100)]);
    EXPECT_EQ(next(), mirror.nextU32());
}

TEST_F(FloorPickTest, TwoCallsForTheSameFloorGiveTheSameRow) {
    for (const Selection& s : {Selection{"C", 0, 12, 0}, Selection{"M", 0, 250, 1, 0, "B"}}) {
        const std::string a = pick(*this, s), b = pick(*this, s);
        EXPECT_EQ(a, b);
        EXPECT_FALSE(a.empty());
    }
}

TEST_F(FloorPickTest, DamagedTableFilesLeaveOnlyTheirBadFloorsEmpty) {
    // A: CR LF line ends, three rows that are no formation, six rows instead of 50; Z: 51 rows;
    // every other table is missing. Each is said in the log and the good rows still play.
    eng::Resources::setRoot(kTestData / "assets_enemy_tables");
    eng::Log::clear();
    Enemy_Manager_Cntr damaged;
    const auto& a = *damaged.FloorTable("A");
    ASSERT_EQ(a.size(), 50u);
    EXPECT_EQ(a[0], "A*B*C");
    EXPECT_EQ(a[1], "B*C*A");
    EXPECT_EQ(a[2], "");     // "A::B"
    EXPECT_EQ(a[3], "");     // five codes in a wave
    EXPECT_EQ(a[4], "");     // "*A"
    EXPECT_EQ(a[5], "A*B");  // the last line without its line end
    EXPECT_EQ(a[6], "");
    EXPECT_EQ(damaged.FloorTable("Z")->size(), 50u);
    EXPECT_EQ(damaged.FloorTable("Z")->back(), "A:B*C");
    EXPECT_EQ(damaged.FloorTable("S_B")->size(), 1001u);
    const std::string log = logDump();
    EXPECT_THAT(log, ::testing::HasSubstr("FloorEnemyList_A line 3 is not a formation (\"A::B\")"));
    EXPECT_THAT(log, ::testing::HasSubstr("FloorEnemyList_A: 3 rows are not formations"));
    EXPECT_THAT(log, ::testing::HasSubstr("FloorEnemyList_A holds 6 rows instead of 50"));
    EXPECT_THAT(log, ::testing::HasSubstr("FloorEnemyList_Z holds 51 rows instead of 50; the extra rows are ignored"));
    EXPECT_THAT(log, ::testing::HasSubstr("FloorEnemyList_J_B cannot be read"));

    select({"A", 0, 1, 0});
    EXPECT_EQ(damaged.GetFloorEnemyList(), "B*C*A");
    select({"A", 0, 2, 0});
    EXPECT_EQ(damaged.GetFloorEnemyList(), "");
    select({"J", 0, 0, 1, 0, "B"});
    EXPECT_EQ(damaged.GetFloorEnemyList(), "");
}

// Every floor of every dungeon, for both teams in the second chapter, and the five rows of the
// endless dungeon: a formation of one to three defined codes per wave, with the waves the floor
// should have, whose every enemy scales to a living, finite fighter.
TEST_F(FloorPickTest, EveryFloorOfEveryDungeonYieldsItsWaves) {
    size_t floors = 0, enemies = 0;
    const auto check = [&](const Selection& s, size_t wantWaves) {
        select(s);
        const std::string f = manager().GetFloorEnemyList();
        const auto ws = waves(f);
        ASSERT_EQ(ws.size(), wantWaves) << s.dungeon << " " << s.clear << " " << s.team << ": " << f;
        ++floors;
        for (const auto& w : ws) {
            ASSERT_GE(w.size(), 1u);
            ASSERT_LE(w.size(), 3u);
            for (const auto& code : w) {
                ASSERT_NE(manager().MakeEnemyClass(code), nullptr) << code;
                auto e = scaled(code);
                ++enemies;
                ASSERT_TRUE(e->Max_HP > 0 && std::isfinite(e->Max_HP)) << code << " on " << s.dungeon << " " << s.clear;
                ASSERT_TRUE(e->Physics_Damage > 0 && std::isfinite(e->Physics_Damage)) << code;
                ASSERT_GE(e->Max_Behavior, 1) << code;
            }
        }
    };
    const auto wavesOf1 = [](const std::string& d, int r) -> size_t {
        if (d == "Z") return r == 4 ? 4 : 5;
        std::vector<std::pair<int, int>> bands = {{9, 3}, {24, 4}, {29, 5}, {44, 4}, {49, 5}};
        if (d == "B") bands = {{4, 3}, {24, 4}, {29, 5}, {44, 4}, {49, 5}};
        if (d == "C") bands = {{4, 3}, {9, 4}, {13, 5}, {24, 4}, {33, 5}, {44, 4}, {49, 5}};
        for (auto [last, n] : bands)
            if (r <= last) return static_cast<size_t>(n);
        return 0;
    };
    for (const std::string d : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"})
        for (int r = 0; r < 50; ++r) check({d, 0, r, 0}, wavesOf1(d, r));
    for (const std::string d : {"J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"}) {
        const int f = Common::getMaxStage(d);
        for (int r = 0; r < f; ++r) {
            check({d, 0, r, 1, 0, "A"}, 5);
            // S_B: its boss rows are 999 and 1000, so only floor 999 of S ends with the boss.
            check({d, 0, r, 1, 0, "B"}, r >= (d == "S" ? f - 1 : f - 2) ? 6 : 5);
        }
    }
    director(0);
    check({"UNLIMITED", 0, 0, 0, 0}, 500);
    for (int m = 1; m <= 4; ++m) check({"UNLIMITED", 0, 0, 0, m}, 1);
    EXPECT_EQ(floors, 500u + 2u * 5500u + 5u);
    EXPECT_GT(enemies, 160000u);
}

}  // namespace
}  // namespace enemytest
