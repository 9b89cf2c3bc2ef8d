// Waves, the endless climb's best, the boss entrance, the count of ordinary enemies and the
// three ends of a battle.
#include <gmock/gmock.h>

#include "BattleTestFixture.h"
#include "platform/Audio.h"
#include "platform/Widgets.h"

namespace battletest {
namespace {

using ::testing::ElementsAre;

class BattleWaveTest : public BattleFixture {
protected:
    // Clears every wave left, each once the previous one has started.
    void clearWaves(int n) {
        for (int i = 0; i < n; ++i) {
            at(since() + 1.0);
            clearWave();
        }
    }
    std::vector<std::string> banners() {
        std::vector<std::string> out;
        for (const auto& r : systemManager().Received)
            if (r.rfind("WaveMessage ", 0) == 0) out.push_back(r.substr(12));
        return out;
    }
    float blackAlpha() { return path("CanvasMain/Black")->GetComponent<eng::Image>()->color.a; }
};

// Three waves: each cleared wave brings the next behind the black fade; after the third the end
// story plays and the won result follows it.
TEST_F(BattleWaveTest, ThreeWavesThenTheEndStoryAndTheWin) {
    choose("A");
    team({"A"});
    loadBattle();
    at(0.6);
    EXPECT_FLOAT_EQ(blackAlpha(), 0.0f) << "the set-up fades the panel out over 0.5 s";
    at(1.5);
    const double c = since();
    clearWave();
    at(c + 0.55);
    EXPECT_FLOAT_EQ(blackAlpha(), 1.0f);
    at(c + 1.15);
    EXPECT_FLOAT_EQ(blackAlpha(), 0.0f);
    EXPECT_THAT(banners(), ElementsAre("BATTLE 1 / 3", "BATTLE 2 / 3"));
    clearWaves(1);
    at(since() + 1.0);
    EXPECT_THAT(banners(), ElementsAre("BATTLE 1 / 3", "BATTLE 2 / 3", "BATTLE 3 / 3"));
    EXPECT_EQ(bm().BattleEnd_YN, "N");
    EXPECT_TRUE(bm().IsInvoking("PotionBuffTimeMinus"));

    clearWave();
    EXPECT_EQ(bm().Wave, 3);
    EXPECT_EQ(bm().BattleEnd_YN, "Y");
    EXPECT_EQ(bm().BattleEndTime, eng::Clock::now());
    EXPECT_FALSE(bm().IsInvoking("PotionBuffTimeMinus"));
    EXPECT_THAT(chat().Received, ElementsAre("Story 1 Battle", "Story 1 BattleEnd"));
    at(since() + 2.0);
    EXPECT_EQ(banners().size(), 3u) << "no banner after the last wave";
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(bm().BattleWinOrLoss, "Win");
}

// With a multiplier of 2 the end story comes only after the sixth wave.
TEST_F(BattleWaveTest, MultiplierRepeatsTheFloorBeforeTheEnd) {
    choose("A");
    team({"A"});
    prefs().SetInt(Keys::Multy_Count, 2);
    loadBattle();
    clearWaves(5);
    at(since() + 1.0);
    EXPECT_EQ(banners().back(), "BATTLE 6 / 6");
    EXPECT_EQ(chat().Received.size(), 1u);
    clearWave();
    EXPECT_EQ(chat().Received.back(), "Story 1 BattleEnd");
}

// The endless climb's best rises only above the stored best, and is reported each time.
TEST_F(BattleWaveTest, EndlessClimbRaisesItsBestWave) {
    choose("UNLIMITED");
    team({"A"});
    prefs().SetInt(Keys::Rank_Dungeon_Mode, 0);
    prefs().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), 37);
    loadBattle();
    ASSERT_EQ(bm().Wave, 30);
    clearWaves(7);  // clears the waves of index 30 .. 36
    EXPECT_EQ(bm().Wave, 37);
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("UNLIMITED")), 37);
    EXPECT_TRUE(gpgs().Received.empty());
    clearWaves(1);  // index 37
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("UNLIMITED")), 38);
    EXPECT_THAT(gpgs().Received, ElementsAre(std::string(GPGS::Board_UnlimitedWave) + " 38"));
    at(since() + 1.0);
    EXPECT_EQ(banners().back(), "BATTLE 39 / 500");
}

// A ranking battle cleared before its time is up: the climb's best stays untouched, the clock
// stops and the damage total is recorded and reported once; the end story follows.
TEST_F(BattleWaveTest, RankingBattleClearedEarlyRecordsItsDamageOnce) {
    choose("UNLIMITED");
    team({"A"});
    prefs().SetInt(Keys::Rank_Dungeon_Mode, 3);
    loadBattle();
    at(5.0);
    ASSERT_TRUE(bm().IsInvoking("TimeLimitMinus"));
    bm().Princess_1_DealAmount = 812.2f;
    clearWave();
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("UNLIMITED")), 0);
    EXPECT_FALSE(bm().IsInvoking("TimeLimitMinus"));
    EXPECT_EQ(prefs().GetInt(Keys::Max_Damage_Mode(3)), 813);
    EXPECT_THAT(gpgs().Received, ElementsAre(std::string(GPGS::Board_RankMode_3) + " 813"));
    EXPECT_EQ(chat().Received.back(), "Story 1 BattleEnd");
    at(40.0);  // long past the time limit
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(bm().BattleWinOrLoss, "Win");
    EXPECT_EQ(gpgs().Received.size(), 1u);
}

// A ranking battle lost before its time is up: the same recording, the lost result, and the
// clock never starts a second result.
TEST_F(BattleWaveTest, RankingBattleLostStopsItsClock) {
    choose("UNLIMITED");
    team({"A"});
    prefs().SetInt(Keys::Rank_Dungeon_Mode, 2);
    prefs().SetInt(Keys::Max_Damage_Mode(2), 10);
    loadBattle();
    at(12.0);
    bm().Princess_2_DealAmount = 44.0f;
    teamFalls();
    EXPECT_FALSE(bm().IsInvoking("TimeLimitMinus"));
    EXPECT_FALSE(bm().IsInvoking("PotionBuffTimeMinus"));
    EXPECT_EQ(prefs().GetInt(Keys::Max_Damage_Mode(2)), 44);
    at(80.0);
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(bm().BattleWinOrLoss, "Lose");
    EXPECT_EQ(gpgs().Received.size(), 1u);
    // A clock that somehow still runs after the end only stops itself.
    bm().TimeLimitMinus();
    EXPECT_EQ(results(), 1u);
    EXPECT_EQ(bm().BattleWinOrLoss, "Lose");
}

// After a defeat no further wave is laid out, no best raised and no end story played.
TEST_F(BattleWaveTest, NothingFollowsADefeat) {
    struct Case {
        const char* name;
        int wavesCleared;  // before the team falls
    };
    for (const Case c : {Case{"during the first wave", 0}, Case{"during the last wave", 2}}) {
        SCOPED_TRACE(c.name);
        fresh();
        choose("A");
        team({"A"});
        loadBattle();
        clearWaves(c.wavesCleared);
        at(since() + 1.0);
        teamFalls();
        EXPECT_EQ(results(), 1u);
        EXPECT_EQ(bm().BattleWinOrLoss, "Lose");
        EXPECT_EQ(bm().BattleEndTime, eng::Clock::now());
        const int wave = bm().Wave;
        clearWave();  // the last enemy falls afterwards
        at(since() + 2.0);
        EXPECT_EQ(bm().Wave, wave);
        EXPECT_TRUE(enemies().empty());
        EXPECT_EQ(chat().Received.size(), 1u) << "no end story";
        EXPECT_EQ(results(), 1u);
    }
}

// The climb after a defeat keeps its stored best.
TEST_F(BattleWaveTest, EndlessBestIsNotRaisedAfterADefeat) {
    choose("UNLIMITED");
    team({"A"});
    prefs().SetInt(Keys::Rank_Dungeon_Mode, 0);
    loadBattle();
    at(1.5);
    teamFalls();
    clearWave();
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("UNLIMITED")), 0);
    EXPECT_TRUE(gpgs().Received.empty());
}

// A boss in the last wave: the music fades out, the entrance clip plays 0.5 s after the wave
// start and the boss music 3 s after it; a boss in an earlier wave gets no entrance.
TEST_F(BattleWaveTest, BossEntranceOnlyOnTheLastWave) {
    choose("A");
    team({"A"});
    prefs().SetInt(Keys::DungeonClearCount("A"), 4);  // floor 5 ends with its boss
    loadBattle();
    const std::vector<std::string> waves = eng::split(bm().FloorFormation, '*');
    ASSERT_NE(waves.back().find("Boss"), std::string::npos) << bm().FloorFormation;
    auto* bgm = path("Sound/Main_Bgm")->GetComponent<eng::AudioSource>();
    bgm->setVolume(0.5f);
    clearWaves(static_cast<int>(waves.size()) - 1);
    const double start = since() + 0.7;
    at(start + 0.02);
    at(start + 0.49);
    EXPECT_LT(bgm->volume, 0.5f);
    EXPECT_THAT(sound().Clips, ElementsAre("First_Load"));
    at(start + 0.55);
    EXPECT_THAT(sound().Clips, ElementsAre("First_Load", "BossAppear"));
    EXPECT_FLOAT_EQ(bgm->volume, 0.0f);
    at(start + 2.98);
    EXPECT_EQ(sound().Music.back(), "Dungeon_A");
    at(start + 3.05);
    EXPECT_EQ(sound().Music.back(), "Blader_Loop");
    // A second request while it plays is refused.
    bm().BossAppear();
    bm().BossAppear();
    at(start + 6.2);
    EXPECT_EQ(std::count(sound().Clips.begin(), sound().Clips.end(), "BossAppear"), 2);
}

TEST_F(BattleWaveTest, BossInAnEarlierWaveGetsNoEntrance) {
    choose("A");
    team({"A"});
    loadBattle();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
    bm().FloorFormation = "Boss_A*A";
    bm().SetBattleEnemy();
    at(1.5);
    at(5.0);
    EXPECT_THAT(sound().Clips, ElementsAre("First_Load"));
    EXPECT_THAT(sound().Music, ElementsAre("Dungeon_A"));
}

// The count of ordinary enemies standing: bosses and fallen enemies do not count.
TEST_F(BattleWaveTest, OrdinaryEnemiesStanding) {
    choose("A");
    team({"A"});
    loadBattle();
    struct Case {
        std::string wave;
        int count;
        const char* last;
    };
    const Case cases[] = {{"A:B", 2, "Enemy_2"}, {"Boss_A:B", 1, "Enemy_2"}, {"A:Boss_B", 1, "Enemy_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
        bm().FloorFormation = c.wave;
        bm().SetBattleEnemy();
        bm().CheckEnemyBabyCount();
        EXPECT_EQ(bm().EnemyBabyCount, c.count);
        EXPECT_EQ(bm().EnemyLastBaby->name(), c.last);
    }
    // One of two ordinary enemies begins to die: one is left, the last one counted.
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
    bm().FloorFormation = "A:B";
    bm().SetBattleEnemy();
    path("EnemyTeam/Enemy_2")->GetComponent<Enemy_Cntr>()->HP = 0;
    bm().CheckEnemyBabyCount();
    EXPECT_EQ(bm().EnemyBabyCount, 1);
    EXPECT_EQ(bm().EnemyLastBaby->name(), "Enemy_1");
    // None left: the last one found is kept.
    path("EnemyTeam/Enemy_1")->GetComponent<Enemy_Cntr>()->HP = -3;
    bm().CheckEnemyBabyCount();
    EXPECT_EQ(bm().EnemyBabyCount, 0);
    EXPECT_EQ(bm().EnemyLastBaby->name(), "Enemy_1");
}

}  // namespace
}  // namespace battletest
