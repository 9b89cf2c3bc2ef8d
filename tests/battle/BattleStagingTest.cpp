// Story staging: the end story's directions replace the figures on either side of the stage.
#include <gmock/gmock.h>

#include <algorithm>

#include "BattleTestFixture.h"

namespace battletest {
namespace {

using ::testing::UnorderedElementsAre;

class BattleStagingTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        choose("A");
        team({"A", "B", "", "C"});
        loadBattle();
        at(1.5);
    }
    void stage(const char* message, eng::ValueTable table) {
        ASSERT_TRUE(eng::SendMessage(eng::Find("Battle_Manager"), message, eng::Value(table)));
    }
    std::vector<std::string> tagged(const char* tag) {
        std::vector<std::string> out;
        for (eng::GameObject* o : eng::FindGameObjectsWithTag(tag)) out.push_back(o->name());
        return out;
    }
    eng::Vec3 point(const std::string& name) { return path("PositionPoint/" + name)->localPosition(); }
};

// A princess on an enemy point stands mirrored facing her companions; the battle team and the
// pad's support and tag panels go; the overhead gauges are hidden; a second staging replaces
// the first.
TEST_F(BattleStagingTest, PrincessesReplaceTheTeam) {
    stage("SetStoryPrincess",
          {{"G", eng::Value("PositionPoint_Enemy_1")}, {"A", eng::Value("PositionPoint_Princess_3")}});
    EXPECT_THAT(tagged("Princess"), UnorderedElementsAre("Princess_G", "Princess_A"));
    EXPECT_EQ(bm().Princesses.size(), 3u) << "the three placed princesses were taken off";
    eng::GameObject* g = path("Team/Princess_G");
    eng::GameObject* a = path("Team/Princess_A");
    ASSERT_TRUE(g && a);
    EXPECT_EQ(g->position(), point("PositionPoint_Enemy_1"));
    EXPECT_EQ(a->position(), point("PositionPoint_Princess_3"));
    EXPECT_LT(g->localScale().x, 0.0f);
    EXPECT_GT(a->localScale().x, 0.0f);
    EXPECT_EQ(g->localScale().y, a->localScale().y);
    EXPECT_FALSE(g->Find("CanvasUI")->activeSelf());
    EXPECT_FALSE(a->Find("CanvasUI")->activeSelf());
    EXPECT_GT(a->GetComponent<Princess_Cntr>()->HP_MAX, 0.0f) << "her stats are set";
    EXPECT_FALSE(shown("CanvasPad/Support"));
    EXPECT_FALSE(shown("CanvasPad/Tager"));

    stage("SetStoryPrincess", {{"C", eng::Value("PositionPoint_Princess_1")}});
    EXPECT_THAT(tagged("Princess"), UnorderedElementsAre("Princess_C"));
    at(since() + 1.0);  // the ticks go on with the figures gone
    EXPECT_EQ(engine().errorCount(), 0u);
}

// Enemies: one figure per entry named "Enemy" + code; an empty table clears the side.
TEST_F(BattleStagingTest, EnemiesReplaceTheWave) {
    ASSERT_FALSE(enemies().empty());
    stage("SetStoryEnemy", {{"Boss_B", eng::Value("PositionPoint_Enemy_3")}});
    EXPECT_THAT(tagged("Enemy"), UnorderedElementsAre("EnemyBoss_B"));
    eng::GameObject* boss = path("EnemyTeam/EnemyBoss_B");
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->position(), point("PositionPoint_Enemy_3"));
    EXPECT_FALSE(boss->Find("CanvasUI")->activeSelf());
    stage("SetStoryEnemy", {});
    EXPECT_TRUE(tagged("Enemy").empty());
    stage("SetStoryPrincess", {});
    EXPECT_TRUE(tagged("Princess").empty());
    at(since() + 1.0);
    EXPECT_EQ(engine().errorCount(), 0u);
}

}  // namespace
}  // namespace battletest
