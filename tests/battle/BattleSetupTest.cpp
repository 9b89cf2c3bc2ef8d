// The battle set-up: team, formation, waves, background, panels and captions, and a formation
// that cannot be fought.
#include <gmock/gmock.h>

#include <set>

#include "BattleTestFixture.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "platform/Animator.h"
#include "platform/Sprite.h"

namespace battletest {
namespace {

using ::testing::ElementsAre;

class BattleSetupTest : public BattleFixture {
protected:
    // Runs frames (at most a minute of game time) until the scene is no longer "Battle" and
    // tells which scene came instead.
    std::string leaveBattle() {
        for (int i = 0; i < 3600 && engine().sceneName() == "Battle"; ++i) engine().step();
        return engine().sceneName();
    }
};

// A new game that chooses dungeon A: princess A fights in front, C supports, floor 0's three
// waves are laid out, the ticks start one second after the story hands back and the banner
// reads BATTLE 1 / 3; a cleared wave brings the next one 0.6 s later.
TEST_F(BattleSetupTest, FirstRunDungeonAStartsTheFirstFloor) {
    firstRun();
    choose("A");
    loadBattle();

    eng::GameObject* front = path("Team/Princess_1");
    eng::GameObject* support = path("Team/Princess_4");
    ASSERT_TRUE(front && support);
    EXPECT_EQ(front->GetComponent<Princess_Cntr>()->Princess_Type, "A");
    EXPECT_EQ(front->GetComponent<Princess_Cntr>()->Princess_Position, "Front");
    EXPECT_EQ(support->GetComponent<Princess_Cntr>()->Princess_Type, "C");
    EXPECT_EQ(support->GetComponent<Princess_Cntr>()->Princess_Position, "Support");
    EXPECT_EQ(eng::FindGameObjectsWithTag("Princess").size(), 2u);
    EXPECT_EQ(tcm().FrontPrincess.get(), front);
    EXPECT_EQ(tcm().SupportPrincess.get(), support);
    EXPECT_TRUE(shown("CanvasPad/Support"));
    EXPECT_FALSE(shown("CanvasPad/Tager"));
    EXPECT_EQ(bm().Princess_1_Type, "A");
    EXPECT_EQ(bm().Princess_4_Type, "C");
    EXPECT_EQ(bm().Princess_1_Level, 1);

    // Floor 0 of dungeon A, drawn once and kept.
    const std::string floor0 = script<Enemy_Manager_Cntr>("Enemy_Manager")->FloorEnemyList_A[0];
    EXPECT_EQ(bm().FloorFormation, floor0);
    EXPECT_EQ(bm().TotalWaveCount, 3);
    EXPECT_EQ(bm().Wave, 0);
    EXPECT_THAT(enemies(), ElementsAre("Enemy_1:" + eng::split(eng::split(floor0, '*')[0], ':')[0]));
    EXPECT_EQ(textAt("CanvasPad/Stage/Txt_Stage"), "STAGE A - 1");
    EXPECT_THAT(chat().Received, ElementsAre("Story 1 Battle"));
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "");

    // The princess tick runs from the story's end; the battle proper one second later.
    EXPECT_TRUE(bm().IsInvoking("StaminaRegen_Princess"));
    at(0.98);
    EXPECT_FALSE(bm().IsInvoking("StaminaRegen_Enemy"));
    EXPECT_TRUE(systemManager().Received.empty());
    at(1.02);
    EXPECT_TRUE(bm().IsInvoking("StaminaRegen_Enemy"));
    EXPECT_TRUE(bm().IsInvoking("PotionBuffTimeMinus"));
    EXPECT_THAT(systemManager().Received, ElementsAre("WaveMessage BATTLE 1 / 3"));
    EXPECT_EQ(textAt("CanvasSystem/Message_Wave/Txt_Message"), "BATTLE 1 / 3");
    EXPECT_TRUE(shown("CanvasSystem/Message_Wave"));
    EXPECT_FALSE(shown("CanvasPad/TimeLimit"));
    EXPECT_THAT(sound().Music, ElementsAre("Dungeon_A"));
    at(3.1);
    EXPECT_FALSE(shown("CanvasSystem/Message_Wave"));  // the banner shows for two seconds

    // The first wave falls: the second stands 0.6 s later and starts at 0.7 s.
    at(5.0);
    clearWave();
    EXPECT_TRUE(enemies().empty());
    at(5.55);
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(bm().Wave, 1);
    at(5.62);
    const std::vector<std::string> wave1 = eng::split(eng::split(floor0, '*')[1], ':');
    ASSERT_EQ(enemies().size(), wave1.size());
    EXPECT_EQ(enemies()[0], "Enemy_1:" + wave1[0]);
    EXPECT_EQ(bm().NextWave_YN, "N");
    EXPECT_EQ(systemManager().Received.size(), 1u);
    at(5.72);
    EXPECT_EQ(systemManager().Received.back(), "WaveMessage BATTLE 2 / 3");
    EXPECT_EQ(bm().FloorFormation, floor0);
}

// The team of TeamType: slots 6 to 10 for team B; gaps close up towards the front.
TEST_F(BattleSetupTest, TeamPlacementByTeamTypeAndCloseUp) {
    struct Case {
        const char* name;
        std::vector<std::string> slots;
        bool teamB;
        // object name -> expected place
        std::vector<std::pair<std::string, std::string>> places;
    };
    const Case cases[] = {
        {"team B reads slots 6 to 10",
         {"B", "", "", "C", "D"},
         true,
         {{"Princess_1", "Front"}, {"Princess_4", "Support"}, {"Princess_5", "Tag"}}},
        {"a lone back princess ends in front", {"", "", "E"}, false, {{"Princess_3", "Front"}}},
        {"slots 1 and 3: the back princess closes up to the middle",
         {"A", "", "E"},
         false,
         {{"Princess_1", "Front"}, {"Princess_3", "Middle"}}},
        {"a full line keeps its places",
         {"A", "B", "E", "C", "D"},
         false,
         {{"Princess_1", "Front"},
          {"Princess_2", "Middle"},
          {"Princess_3", "Back"},
          {"Princess_4", "Support"},
          {"Princess_5", "Tag"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        choose("A");
        prefs().SetString(Keys::TeamType, c.teamB ? "B" : "A");
        team(c.slots, c.teamB);
        loadBattle();
        EXPECT_EQ(eng::FindGameObjectsWithTag("Princess").size(), c.places.size());
        for (const auto& [name, place] : c.places) {
            eng::GameObject* o = path("Team/" + name);
            ASSERT_TRUE(o) << name;
            auto* pc = o->GetComponent<Princess_Cntr>();
            EXPECT_EQ(pc->Princess_Position, place) << name;
            EXPECT_EQ(pc->Princess_No, std::stoi(name.substr(9))) << name;
        }
        // Result slots follow the formation slot, whatever the team.
        EXPECT_EQ(bm().Princess_1_Type, c.slots[0]);
        EXPECT_EQ(bm().Princess_2_Type, c.slots.size() > 1 ? c.slots[1] : "");
        EXPECT_EQ(shown("CanvasPad/Tager"), c.slots.size() > 4 && !c.slots[4].empty());
    }
}

// A lone back princess walks to the front over the close-up's two half-second moves.
TEST_F(BattleSetupTest, LoneBackPrincessWalksToTheFrontPoint) {
    choose("A");
    team({"", "", "E"});
    loadBattle();
    at(1.2);
    eng::GameObject* p = path("Team/Princess_3");
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->position().x, path("PositionPoint/PositionPoint_Princess_1")->position().x);
    EXPECT_EQ(tcm().FrontPrincess.get(), p);
}

// The support and tag panels show the princess's worn skin, and a letter's skill levels and
// object are kept for the fighters.
TEST_F(BattleSetupTest, PadPanelsFollowTheWornSkinAndLettersAreKept) {
    choose("A");
    team({"A", "", "", "C", "I"});
    prefs().SetInt(Keys::Princess_Skin("C"), 2);
    prefs().SetString(Keys::Princess("C"),
                      "Class:Sniper|LV:7|EXP:0|STR:0|DEX:0|INT:0|CON:0|Skill_0_Level:3|"
                      "Skill_1_Level:1|Skill_2_Level:0|Skill_3_Level:2|Skill_4_Level:4");
    loadBattle();
    auto portrait = [&](const std::string& panel) {
        return path("CanvasPad/" + panel + "/Img_Princess_Portrait")->GetComponent<eng::Image>()->sprite;
    };
    EXPECT_EQ(portrait("Support"), "Sprite/Item/Princess/Princess_C_Skin_2");
    EXPECT_EQ(portrait("Tager"), "Sprite/Item/Princess/Princess_I");
    EXPECT_EQ(bm().Princess_4_Level, 7);
    EXPECT_EQ(bm().getField("Princess_C_Skill_0_Level").asInt(), 3);
    EXPECT_EQ(bm().getField("Princess_C_Skill_4_Level").asInt(), 4);
    EXPECT_EQ(bm().getField("Princess_C").asObject().get(), path("Team/Princess_4"));
    EXPECT_FALSE(bm().getField("Princess_B").asObject());
    // The support menu carries princess C's icons.
    EXPECT_EQ(path("CanvasPad/Support/Menu/Button_Attack")->GetComponent<eng::Image>()->sprite,
              "Sprite/Item/Skill/Skill_154");
}

// Where the endless climb resumes, and how many waves a floor gives.
TEST_F(BattleSetupTest, WaveIndexAndWaveCount) {
    struct Case {
        const char* name;
        std::string dungeon;
        int mode, best, multy;
        int wave, total;
    };
    const Case cases[] = {
        {"climb with best 37 resumes at 30", "UNLIMITED", 0, 37, 1, 30, 500},
        {"climb with best 9 starts at 0", "UNLIMITED", 0, 9, 1, 0, 500},
        {"climb with best 499 resumes at 490", "UNLIMITED", 0, 499, 1, 490, 500},
        {"all 500 cleared: still within the waves", "UNLIMITED", 0, 500, 1, 490, 500},
        {"ranking mode 2 always starts at 0", "UNLIMITED", 2, 37, 1, 0, 1},
        {"a floor of three waves taken three times", "A", 0, 0, 3, 0, 9},
        {"a multiplier of 2", "A", 0, 0, 2, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        choose(c.dungeon);
        team({"A"});
        prefs().SetInt(Keys::Rank_Dungeon_Mode, c.mode);
        prefs().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), c.best);
        prefs().SetInt(Keys::Multy_Count, c.multy);
        loadBattle();
        EXPECT_EQ(bm().Wave, c.wave);
        EXPECT_EQ(bm().TotalWaveCount, c.total);
        EXPECT_FALSE(enemies().empty());
        EXPECT_EQ(textAt("CanvasPad/Stage/Txt_Stage"), c.dungeon == "UNLIMITED" ? "RANKING DUNGEON" : "STAGE A - 1");
    }
}

// Waves are laid out by position, dragons at the dragon point, empty codes skipped.
TEST_F(BattleSetupTest, WaveLayoutByPosition) {
    choose("A");
    team({"A"});
    loadBattle();
    auto point = [&](const std::string& n) { return path("PositionPoint/" + n)->position(); };
    struct Case {
        std::string formation;
        std::vector<std::string> expected;
        std::vector<std::string> points;
    };
    const Case cases[] = {
        {"A:B", {"Enemy_1:A", "Enemy_2:B"}, {"PositionPoint_Enemy_1", "PositionPoint_Enemy_2"}},
        {"Boss_Z", {"Enemy_1:Boss_Z"}, {"PositionPoint_Dragon"}},
        {"A::C", {"Enemy_1:A", "Enemy_3:C"}, {"PositionPoint_Enemy_1", "PositionPoint_Enemy_3"}},
        {"D:E:F:G",
         {"Enemy_1:D", "Enemy_2:E", "Enemy_3:F", "Enemy_4:G"},
         {"PositionPoint_Enemy_1", "PositionPoint_Enemy_2", "PositionPoint_Enemy_3", "PositionPoint_Enemy_4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formation);
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
        bm().FloorFormation = c.formation;
        bm().Wave = 0;
        bm().SetBattleEnemy();
        ASSERT_EQ(enemies(), c.expected);
        const auto all = eng::FindGameObjectsWithTag("Enemy");
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_FLOAT_EQ(all[i]->position().x, point(c.points[i]).x);
            EXPECT_FLOAT_EQ(all[i]->position().y, point(c.points[i]).y);
            auto* ec = all[i]->GetComponent<Enemy_Cntr>();
            EXPECT_EQ(ec->Enemy_No, std::stoi(all[i]->name().substr(6)));
            EXPECT_GT(ec->HP_MAX, 0.0f) << "scaled stats reach the fighter";
        }
    }
    EXPECT_EQ(path("EnemyTeam/Enemy_1")->GetComponent<Enemy_Cntr>()->Enemy_Position, "Front");
}

// The background by dungeon type or scene name.
TEST_F(BattleSetupTest, BackgroundByTypeOrSceneName) {
    choose("A");
    team({"A"});
    loadBattle();
    struct Case {
        const char* type;
        const char* shownSet;
        const char* sprite;
    };
    const Case cases[] = {{"Z", "Dungeon_A", "Sprite/BG/BG_Lobby"},
                          {"UNLIMITED", "Dungeon_A", "Sprite/BG/BG_Lobby"},
                          {"J", "Dungeon_B", "Sprite/BG/BG_J"},
                          {"Arena", "Dungeon_B", "Sprite/BG/BG_Arena"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        eng::SendMessage(eng::Find("Battle_Manager"), "SetBattleBackGround", eng::Value(c.type));
        const std::string other = std::string(c.shownSet) == "Dungeon_A" ? "Dungeon_B" : "Dungeon_A";
        EXPECT_TRUE(shown(std::string("BG/") + c.shownSet));
        EXPECT_FALSE(shown("BG/" + other));
        for (int layer = 1; layer <= 4; ++layer)
            EXPECT_EQ(path(std::string("BG/") + c.shownSet + "/BackGround_" + std::to_string(layer))
                          ->GetComponent<eng::SpriteRenderer>()
                          ->spritePath(),
                      c.sprite);
    }
}

// Stage caption of a later floor, and the first-day hints.
TEST_F(BattleSetupTest, StageCaptionAndFirstDayHints) {
    for (int day : {1, 2}) {
        SCOPED_TRACE(day);
        fresh();
        choose("J", 1);
        team({"A", "", "", "C"});
        prefs().SetInt(Keys::DungeonClearCount("J"), 2);
        prefs().SetInt(Keys::Day, day);
        loadBattle();
        EXPECT_EQ(textAt("CanvasPad/Stage/Txt_Stage"), "STAGE J - 3");
        EXPECT_EQ(shown("Team/Princess_1/CanvasUI/Txt_Click"), day == 1);
        EXPECT_EQ(shown("CanvasPad/Support/Txt_Click"), day == 1);
        at(1.02);
        EXPECT_EQ(systemManager().Received.back(), "WaveMessage TEAM A 1 / " + std::to_string(bm().TotalWaveCount));
    }
}

// The warm-up: one hidden, untagged copy of each enemy of the floor, far off screen.
TEST_F(BattleSetupTest, WarmUpMakesOneHiddenCopyOfEachEnemy) {
    choose("A");
    team({"A"});
    prefs().SetInt(Keys::DungeonClearCount("A"), 2);
    loadBattle();
    std::set<std::string> codes;
    for (const std::string& w : eng::split(bm().FloorFormation, '*'))
        for (const std::string& c : eng::split(w, ':')) codes.insert(c);
    eng::GameObject* holder = path("FarAway/WarmUp");
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->activeInHierarchy());
    std::set<std::string> copies;
    for (eng::GameObject* o : holder->children()) {
        EXPECT_EQ(o->tag(), "Untagged");
        EXPECT_FALSE(o->activeSelf());
        copies.insert(o->GetComponent<Enemy_Cntr>()->Enemy_Type);
    }
    EXPECT_EQ(copies, codes);
    EXPECT_EQ(holder->childCount(), codes.size());
    EXPECT_EQ(sound().Clips, std::vector<std::string>{"First_Load"});
}

// A floor that gives no formation, or a wave without a single enemy that can be made, would
// hang the battle: it is logged, a message says so and the game goes back to the lobby.
TEST_F(BattleSetupTest, UnplayableFormationReturnsToTheLobby) {
    struct Case {
        const char* name;
        std::string dungeon;
        std::string team;
        const char* logged;
    };
    const Case cases[] = {
        {"an unknown dungeon gives no formation", "NOPE", "A", "gives no formation"},
        {"a second-chapter team other than A or B", "J", "C", "gives no formation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        choose(c.dungeon);
        prefs().SetString(Keys::TeamType, c.team);
        team({"A"});
        loadBattle();
        EXPECT_TRUE(eng::Log::contains(c.logged));
        EXPECT_TRUE(enemies().empty());
        EXPECT_TRUE(chat().Received.empty()) << "no battle story";
        ASSERT_EQ(systemManager().Received.size(), 1u);
        EXPECT_EQ(systemManager().Received[0],
                  "BattleMessage The enemies of this floor could not be set up. Returning to the lobby.");
        EXPECT_EQ(bm().BattleEnd_YN, "Y");
        at(1.9);
        EXPECT_EQ(engine().sceneName(), "Battle");
        EXPECT_EQ(leaveBattle(), "Loading");
        EXPECT_EQ(prefs().GetString(Keys::TargetScene), "Main");
        engine().step();
        EXPECT_EQ(engine().sceneName(), "Main") << "the loading screen forwards one frame later";
    }
}

TEST_F(BattleSetupTest, WaveWithoutAMakeableEnemyReturnsToTheLobby) {
    choose("A");
    team({"A"});
    loadBattle();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) eng::Destroy(o);
    bm().FloorFormation = "NoSuchEnemy::";
    bm().SetBattleEnemy();
    EXPECT_TRUE(enemies().empty());
    EXPECT_TRUE(eng::Log::contains("yields no enemy"));
    EXPECT_TRUE(eng::Log::contains("\"NoSuchEnemy\" has no template"));
    EXPECT_EQ(leaveBattle(), "Loading");
}

// A token without a letter, an unknown letter and an unreadable record leave their place empty.
TEST_F(BattleSetupTest, BadTeamSlotsLeaveTheirPlaceEmpty) {
    choose("A");
    team({"A"});
    prefs().SetString(Keys::InvBatchPrincess_Battle(2), "Type1:Princess|Type2:|Type3:Sword");
    prefs().SetString(Keys::InvBatchPrincess_Battle(3), "Type1:Princess|Type2:Q|Type3:Sword");
    prefs().SetString(Keys::InvBatchPrincess_Battle(4), "Type1:Princess|Type2:C|Type3:Sniper");
    prefs().SetString(Keys::Princess("C"), "Class:Sniper|LV:abc|EXP:0");
    loadBattle();
    EXPECT_EQ(eng::FindGameObjectsWithTag("Princess").size(), 1u);
    EXPECT_EQ(bm().Princess_2_Type, "");
    EXPECT_EQ(bm().Princess_3_Type, "");
    EXPECT_EQ(bm().Princess_4_Type, "");
    EXPECT_FALSE(shown("CanvasPad/Support"));
    EXPECT_TRUE(eng::Log::contains("princess \"C\" cannot be placed"));
    EXPECT_FALSE(chat().Received.empty()) << "the battle still starts";
}

}  // namespace
}  // namespace battletest
