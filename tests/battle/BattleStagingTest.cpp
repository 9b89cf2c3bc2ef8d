// Story staging: the end story's directions replace the figures on either side of the stage.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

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

// The figures of a coming staging are built ahead, one at a time, hidden and asleep outside the
// team; the staging then wakes them where a new copy would stand. A letter nobody built ahead
// is made on the spot, and one built but not staged waits for a later staging.
TEST_F(BattleStagingTest, FiguresBuiltAheadAreTheOnesStaged) {
    const std::vector<std::string> fighters = tagged("Princess");
    const size_t teamSize = path("Team")->childCount();
    stage("PrepareStoryPrincess", {{"G", eng::Value("PositionPoint_Enemy_1")},
                                   {"A", eng::Value("PositionPoint_Princess_3")},
                                   {"D", eng::Value("PositionPoint_Princess_2")}});
    auto built = [&] {
        std::map<std::string, eng::GameObject*> out;
        for (eng::GameObject* r : engine().roots())
            if (r->name().rfind("Princess_", 0) == 0) out[r->name()] = r;
        return out;
    };
    EXPECT_TRUE(built().empty()) << "nothing is built in the frame that asks";
    engine().runFrames(2);
    EXPECT_EQ(built().size(), 1u) << "one figure at a time: a frame to read her file, one to build her";
    engine().runFrames(4);
    std::map<std::string, eng::GameObject*> ahead = built();
    ASSERT_EQ(ahead.size(), 3u);
    eng::GameObject* g = ahead["Princess_G(Clone)"];
    eng::GameObject* d = ahead["Princess_D(Clone)"];
    ASSERT_TRUE(g && d);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FALSE(g->GetComponent<Princess_Cntr>()->awoken());
    EXPECT_EQ(tagged("Princess"), fighters) << "the battle goes on with its own team";
    EXPECT_EQ(path("Team")->childCount(), teamSize);
    const eng::ObjectRef gRef = g->ref(), dRef = d->ref();

    stage("SetStoryPrincess",
          {{"G", eng::Value("PositionPoint_Enemy_1")}, {"C", eng::Value("PositionPoint_Princess_1")}});
    EXPECT_THAT(tagged("Princess"), UnorderedElementsAre("Princess_G", "Princess_C"));
    ASSERT_EQ(path("Team/Princess_G"), gRef.get()) << "the figure built ahead is the one staged";
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_TRUE(g->GetComponent<Princess_Cntr>()->awoken());
    EXPECT_EQ(g->position(), point("PositionPoint_Enemy_1"));
    EXPECT_LT(g->localScale().x, 0.0f);
    EXPECT_FALSE(g->Find("CanvasUI")->activeSelf());
    EXPECT_GT(g->GetComponent<Princess_Cntr>()->HP_MAX, 0.0f);
    // Built on the spot, C stands as G does: same scale, same hidden gauges.
    eng::GameObject* c = path("Team/Princess_C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->localScale().y, g->localScale().y);
    EXPECT_EQ(c->localRotation().w, g->localRotation().w);
    EXPECT_FALSE(c->Find("CanvasUI")->activeSelf());

    stage("SetStoryPrincess", {{"D", eng::Value("PositionPoint_Princess_2")}});
    EXPECT_EQ(path("Team/Princess_D"), dRef.get());
    EXPECT_EQ(built().count("Princess_A(Clone)"), 1u) << "A waits, hidden, for a staging that names her";
    engine().advance(1.0);
    EXPECT_EQ(dRef->GetComponent<Princess_Cntr>()->Status, "Idle") << "started like a new copy";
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
