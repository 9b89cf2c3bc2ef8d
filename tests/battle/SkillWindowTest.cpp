// The support princess's skill window in battle: it stops the game while it is open (the tag
// wait and the timed calls stand still) and lets it run again when it closes.
#include <gtest/gtest.h>

#include "battle/TagPrincessFixture.h"
#include "support/EngineStateGuard.h"

namespace tagtest {
namespace {

class SkillWindowTest : public TagFixture {
protected:
    eng::GameObject* window() { return eng::Find("CanvasInv")->FindChild("InvSkill"); }
    Inventory_Manager_Cntr& im() { return *eng::Find("Inventory_Manager")->GetComponent<Inventory_Manager_Cntr>(); }
};

TEST_F(SkillWindowTest, OpenStopsTheBattleAndCloseLetsItRunAgain) {
    place(1, "A");
    place(4, "I");
    place(5, "G");
    runUntil(2.05);
    const float before = tcm().TagTime;
    ASSERT_LT(before, 5.0f);

    teamtest::received().clear();
    eng::SendMessage(tcm().gameObject(), "OpenSkillWindow");
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_1"});
    EXPECT_TRUE(window()->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);

    // Frames go on, game time and the tag wait do not.
    const double t = eng::Time::time();
    engine().runFrames(300);
    EXPECT_EQ(eng::Time::time(), t);
    EXPECT_EQ(tcm().TagTime, before);

    teamtest::received().clear();
    eng::SendMessage(tcm().gameObject(), "CloseSkillWindow");
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_2"});
    EXPECT_FALSE(window()->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    engine().advance(0.5);
    EXPECT_LT(tcm().TagTime, before);
}

TEST_F(SkillWindowTest, WithoutASupportPrincessOnlyTheClickSounds) {
    place(1, "A");
    teamtest::received().clear();
    tcm().OpenSkillWindow();
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_1"});
    EXPECT_FALSE(window()->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    // Closing works as usual.
    tcm().CloseSkillWindow();
    EXPECT_EQ(clips(), (std::vector<std::string>{"ButtonClick_1", "ButtonClick_2"}));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST(SkillWindowOutsideBattleTest, TheTimeScaleIsLeftOutsideTheBattleScene) {
    testsupport::EngineStateGuard state;
    eng::Engine engine;
    engine.setStore(eng::SettingsStore::OpenInMemory());
    eng::GameObject* obj = engine.CreateObject("Inventory_Manager");
    auto* im = obj->AddComponent<Inventory_Manager_Cntr>();
    ASSERT_NE(eng::SceneName(), "Battle");
    im->OpenSkillWindow("C");
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    eng::Time::setTimeScale(0.5f);
    im->CloseSkillWindow();
    EXPECT_EQ(eng::Time::timeScale(), 0.5f);
}

}  // namespace
}  // namespace tagtest
