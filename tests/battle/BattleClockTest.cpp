// The battle clock, to the tick: the two fighter ticks, the floor marks, the potion and key
// timers, the ranking clock and the damage total.
#include <gmock/gmock.h>

#include "BattleTestFixture.h"
#include "core/Common.h"

namespace battletest {
namespace {

using ::testing::ElementsAre;

class BattleClockTest : public BattleFixture {
protected:
    // A first-chapter battle of one princess on dungeon A's first floor.
    void plainBattle() {
        choose("A");
        team({"A"});
        loadBattle();
    }
    eng::Image* mark(const char* floor) {
        return path(std::string("CanvasPad/Buff/FloorBuff/") + floor)->GetComponent<eng::Image>();
    }
    // A floor raised the way the effect pool does it: the mark full.
    void raise(const char* floor) { mark(floor)->fillAmount = 1.0f; }
    // The fill after n ticks, by the same single-precision steps as the director.
    static float afterTicks(int n) {
        float f = 1.0f;
        for (int i = 0; i < n; ++i) f = std::max(0.0f, f - 0.01f);
        return f;
    }
    // A ranking battle of the endless dungeon.
    void rankingBattle(int mode) {
        choose("UNLIMITED");
        team({"A"});
        prefs().SetInt(Keys::Rank_Dungeon_Mode, mode);
        loadBattle();
    }
};

// The princess tick makes its first call 0.1 s after the story's end and then one every 0.1 s,
// across wave changes; the floor pass rides on it.
TEST_F(BattleClockTest, PrincessTickKeepsItsRhythmAcrossWaves) {
    plainBattle();
    raise("BloodFloor");
    at(0.095, 0.005);
    EXPECT_FLOAT_EQ(mark("BloodFloor")->fillAmount, 1.0f);
    at(0.105, 0.005);
    EXPECT_FLOAT_EQ(mark("BloodFloor")->fillAmount, afterTicks(1));
    at(2.0);
    clearWave();  // the wave change does not touch the princess tick
    at(3.005, 0.005);
    EXPECT_FLOAT_EQ(mark("BloodFloor")->fillAmount, afterTicks(30));
    at(3.095, 0.005);
    EXPECT_FLOAT_EQ(mark("BloodFloor")->fillAmount, afterTicks(30));
    at(3.105, 0.005);
    EXPECT_FLOAT_EQ(mark("BloodFloor")->fillAmount, afterTicks(31));
    EXPECT_TRUE(shown("CanvasPad/Buff/FloorBuff/BloodFloor"));
    // A full mark runs down with its ten-second floor; single-precision steps leave a trace
    // after the 100th tick, so it hides on the 101st.
    at(10.05);
    EXPECT_GT(static_cast<float>(mark("BloodFloor")->fillAmount), 0.0f);
    EXPECT_TRUE(shown("CanvasPad/Buff/FloorBuff/BloodFloor"));
    at(10.15);
    EXPECT_FLOAT_EQ(mark("BloodFloor")->fillAmount, 0.0f);
    EXPECT_FALSE(shown("CanvasPad/Buff/FloorBuff/BloodFloor"));
}

// The enemy tick of every wave makes its first call one second after that wave's start.
TEST_F(BattleClockTest, EnemyTickStartsOneSecondAfterEachWaveStart) {
    plainBattle();
    auto firstEnemy = [&] { return path("EnemyTeam/Enemy_1")->GetComponent<Enemy_Cntr>(); };
    auto ready = [&](Enemy_Cntr* e) {
        e->ST = 0;
        e->Behavior = 0;
        e->Max_Behavior = 5;
        e->ST_Regen = 10;
    };
    // Wave 1 starts at 1.0 s (slow start), its enemy tick at 2.0 s.
    at(1.02);
    ready(firstEnemy());
    at(1.995, 0.005);
    EXPECT_FLOAT_EQ(firstEnemy()->ST, 0.0f);
    at(2.02, 0.005);
    EXPECT_GT(firstEnemy()->ST, 0.0f);

    // Wave 2 is created at +0.6 s and starts at +0.7 s: its first tick comes at +1.7 s.
    at(4.0);
    const double cleared = since();
    clearWave();
    at(cleared + 0.705, 0.005);
    ASSERT_FALSE(enemies().empty());
    ready(firstEnemy());
    at(cleared + 1.695, 0.005);
    EXPECT_FLOAT_EQ(firstEnemy()->ST, 0.0f);
    at(cleared + 1.71, 0.005);
    EXPECT_GT(firstEnemy()->ST, 0.0f);
}

// A fighter whose object is gone is skipped; the rest keep ticking.
TEST_F(BattleClockTest, TicksSkipRemovedFighters) {
    choose("A");
    team({"A", "B"});
    loadBattle();
    at(0.5);
    eng::Destroy(path("Team/Princess_1"));
    raise("HealFloor");
    at(1.005, 0.005);
    EXPECT_FLOAT_EQ(mark("HealFloor")->fillAmount, afterTicks(5));
    EXPECT_EQ(engine().errorCount(), 0u);
}

// Running marks are packed in the fixed order into the first places and close up.
TEST_F(BattleClockTest, FloorMarksPackIntoTheFirstPlaces) {
    plainBattle();
    const auto& places = bm().arrFloorBuffMarkPosition;
    raise("HealFloor");
    mark("BloodFloor")->fillAmount = 0.015f;  // runs out on the second tick
    at(0.105, 0.005);
    EXPECT_EQ(mark("BloodFloor")->gameObject()->localPosition(), places[0]);
    EXPECT_EQ(mark("HealFloor")->gameObject()->localPosition(), places[1]);
    EXPECT_EQ(bm().FloorBuffMarkPositionNo, 2);
    at(0.205, 0.005);
    EXPECT_FALSE(shown("CanvasPad/Buff/FloorBuff/BloodFloor"));
    EXPECT_EQ(mark("HealFloor")->gameObject()->localPosition(), places[0]);
    EXPECT_EQ(bm().FloorBuffMarkPositionNo, 1);
}

// Potion icons: the EXP icon takes the first place when both run; a single one stands first;
// the time reads minutes : seconds without leading zeros; a finished potion clears its type.
TEST_F(BattleClockTest, PotionIconsAndTheirCountdown) {
    prefs().SetInt(Keys::ExpBuffTime, 61);
    prefs().SetString(Keys::ExpBuffType, "p_5");
    prefs().SetInt(Keys::BehaviorBuffTime, 125);
    prefs().SetString(Keys::BehaviorBuffType, "p_10");
    plainBattle();
    const auto& places = bm().arrPotionBuffPosition;
    EXPECT_EQ(textAt("CanvasPad/Buff/ExpBuff/Txt_Time"), "1 : 1");
    EXPECT_EQ(textAt("CanvasPad/Buff/BehaviorBuff/Txt_Time"), "2 : 5");
    EXPECT_EQ(path("CanvasPad/Buff/ExpBuff/Img_BuffType")->GetComponent<eng::Image>()->sprite,
              "Sprite/Item/Potion/p_5");
    EXPECT_EQ(path("CanvasPad/Buff/ExpBuff")->localPosition(), places[0]);
    EXPECT_EQ(path("CanvasPad/Buff/BehaviorBuff")->localPosition(), places[1]);

    // The timer starts with the wave (1.0 s) and counts from 2.0 s on.
    at(1.98);
    EXPECT_EQ(prefs().GetInt(Keys::ExpBuffTime), 61);
    at(2.02);
    EXPECT_EQ(prefs().GetInt(Keys::ExpBuffTime), 60);
    EXPECT_EQ(textAt("CanvasPad/Buff/ExpBuff/Txt_Time"), "1 : 0");

    prefs().SetInt(Keys::ExpBuffTime, 1);
    at(3.02);
    EXPECT_EQ(prefs().GetInt(Keys::ExpBuffTime), 0);
    EXPECT_EQ(prefs().GetString(Keys::ExpBuffType), "");
    EXPECT_FALSE(shown("CanvasPad/Buff/ExpBuff"));
    EXPECT_EQ(path("CanvasPad/Buff/BehaviorBuff")->localPosition(), places[0]);
    EXPECT_EQ(bm().BuffCount, 1);
}

// With no potion running, the countdown's second-by-second check writes nothing: the empty
// kinds it sets hold "" already, so a long battle commits nothing for them.
TEST_F(BattleClockTest, NoPotionRunningWritesNothingEachSecond) {
    prefs().SetString(Keys::ExpBuffType, "");
    prefs().SetString(Keys::BehaviorBuffType, "");
    plainBattle();
    at(2.5);
    prefs().clearWriteLog();
    at(32.5);
    ASSERT_TRUE(bm().IsInvoking("PotionBuffTimeMinus")) << "the countdown ran all along";
    int buffWrites = 0;
    for (const auto& w : prefs().writeLog())
        if (w.key == Keys::ExpBuffType || w.key == Keys::BehaviorBuffType) ++buffWrites;
    EXPECT_EQ(buffWrites, 0);
}

// The key timer, call by call; with this build's keys off nothing is spent and nothing runs.
TEST_F(BattleClockTest, KeyTimer) {
    plainBattle();
    EXPECT_EQ(prefs().GetInt(Keys::Key), 0) << "no key spent at the slow start";
    at(1.5);
    EXPECT_FALSE(bm().IsInvoking("KeyTimeMinus"));
    struct Case {
        int key, time, keyAfter, timeAfter;
    };
    const Case cases[] = {{10, 5, 10, 5}, {12, 0, 12, 0}, {9, 0, 10, 300}, {5, 3, 5, 2}, {5, 1, 5, 0}};
    for (const Case& c : cases) {
        prefs().SetInt(Keys::Key, c.key);
        prefs().SetInt(Keys::KeyTime, c.time);
        bm().KeyTimeMinus();
        EXPECT_EQ(prefs().GetInt(Keys::Key), c.keyAfter) << c.key << "/" << c.time;
        EXPECT_EQ(prefs().GetInt(Keys::KeyTime), c.timeAfter) << c.key << "/" << c.time;
    }
}

// The ranking clock counts its calls in single-precision steps of 0.01: mode 1 (30 s) ends on
// its 3000th call, mode 2 (60 s) on its 6001st.
TEST_F(BattleClockTest, RankingClockEndsOnItsCountedCall) {
    struct Case {
        int mode;
        int endingCall;
    };
    for (const Case c : {Case{1, 3000}, Case{2, 6001}, Case{3, 3000}, Case{4, 6001}}) {
        SCOPED_TRACE(c.mode);
        fresh();
        rankingBattle(c.mode);
        at(1.005, 0.005);  // the wave has started: the clock runs
        ASSERT_TRUE(bm().IsInvoking("TimeLimitMinus"));
        EXPECT_EQ(textAt("CanvasPad/TimeLimit/Txt_Value"), c.mode % 2 ? "30" : "60");
        EXPECT_TRUE(shown("CanvasPad/TimeLimit"));
        EXPECT_TRUE(shown("CanvasPad/TotalDamage"));
        bm().CancelInvoke("TimeLimitMinus");  // count the calls by hand
        int calls = 0;
        while (bm().BattleEnd_YN == "N" && calls < 10000) {
            bm().TimeLimitMinus();
            ++calls;
            if (calls == c.endingCall - 1) {
                EXPECT_EQ(bm().BattleEnd_YN, "N");
                EXPECT_EQ(textAt("CanvasPad/TimeLimit/Txt_Value"), Common::ChangeFloatTostring2(bm().LimitTime));
            }
        }
        EXPECT_EQ(calls, c.endingCall);
        EXPECT_EQ(textAt("CanvasPad/TimeLimit/Txt_Value"), "0");
    }
}

// The same on the virtual clock: the 3000th call of mode 1 falls 30 s after the wave start; the
// won result starts once and the clock stops; the damage total goes on.
TEST_F(BattleClockTest, RankingTimeOutOnTheVirtualClock) {
    rankingBattle(1);
    bm().Princess_1_DealAmount = 120.5f;
    bm().Princess_4_DealAmount = 10.0f;
    at(30.993, 0.004);  // the wave started at 1.0 s: 2999 calls at most
    EXPECT_EQ(bm().BattleEnd_YN, "N");
    EXPECT_EQ(textAt("CanvasPad/TimeLimit/Txt_Value"), Common::ChangeFloatTostring2(bm().LimitTime));
    EXPECT_LT(bm().LimitTime, 0.025f);
    EXPECT_EQ(textAt("CanvasPad/TotalDamage/Txt_Value"), "131");
    at(31.009, 0.004);
    EXPECT_EQ(bm().BattleEnd_YN, "Y");
    EXPECT_EQ(textAt("CanvasPad/TimeLimit/Txt_Value"), "0");
    EXPECT_FALSE(bm().IsInvoking("TimeLimitMinus"));
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(bm().BattleWinOrLoss, "Win");
    EXPECT_EQ(bm().BattleEndTime, eng::Clock::now());
    EXPECT_EQ(prefs().GetInt(Keys::Max_Damage_Mode(1)), 131);
    EXPECT_THAT(gpgs().Received, ElementsAre(std::string(GPGS::Board_RankMode_1) + " 131"));
    // The ranking time-out stops only the clock.
    EXPECT_TRUE(bm().IsInvoking("PotionBuffTimeMinus"));
    bm().Princess_2_DealAmount = 9.0f;
    at(31.2);
    EXPECT_EQ(textAt("CanvasPad/TotalDamage/Txt_Value"), "140");
    at(40);
    EXPECT_EQ(results(), 1u);
}

// The score is stored and reported only when it beats the stored best.
TEST_F(BattleClockTest, RankingScoreOnlyWhenBetter) {
    struct Case {
        float dealt;
        int stored;
        bool reported;
    };
    const Case cases[] = {{499.4f, 500, false}, {500.0f, 500, false}, {500.2f, 501, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dealt);
        fresh();
        prefs().SetInt(Keys::Max_Damage_Mode(2), 500);
        rankingBattle(2);
        bm().Princess_3_DealAmount = c.dealt;
        at(61.1);
        EXPECT_EQ(bm().BattleEnd_YN, "Y");
        EXPECT_EQ(prefs().GetInt(Keys::Max_Damage_Mode(2)), c.stored);
        EXPECT_EQ(gpgs().Received.size(), c.reported ? 1u : 0u);
    }
}

// Mode 0 hides both ranking panels at every wave start; an unknown mode leaves them as they are.
TEST_F(BattleClockTest, RankingPanelsByMode) {
    for (int mode : {0, 5, -1}) {
        SCOPED_TRACE(mode);
        fresh();
        choose("A");
        team({"A"});
        loadBattle();
        prefs().SetInt(Keys::Rank_Dungeon_Mode, mode);
        path("CanvasPad/TimeLimit")->SetActive(true);
        path("CanvasPad/TotalDamage")->SetActive(true);
        at(1.02);
        EXPECT_EQ(shown("CanvasPad/TimeLimit"), mode != 0);
        EXPECT_EQ(shown("CanvasPad/TotalDamage"), mode != 0);
        EXPECT_FALSE(bm().IsInvoking("TimeLimitMinus"));
    }
}

// The damage total rounds the sum up and never overflows its whole number.
TEST_F(BattleClockTest, DamageTotal) {
    plainBattle();
    bm().Princess_1_DealAmount = 0.25f;
    bm().Princess_5_DealAmount = 1.5f;
    EXPECT_EQ(bm().DamageTotal(), 2);
    bm().Princess_2_DealAmount = 3.0e10f;
    EXPECT_EQ(bm().DamageTotal(), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace battletest
