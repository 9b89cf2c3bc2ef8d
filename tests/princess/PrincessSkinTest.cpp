// A skin bought in the shop is the look a princess fights in: her battle figure shows the
// picture of the skin she wears, every motion keeps it, and a cast pose gives it back.
#include <gtest/gtest.h>

#include "battle/BattleTestFixture.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "platform/Animator.h"
#include "platform/HeadlessDriver.h"
#include "platform/Sprite.h"
#include "princess/Princess_Cntr.h"

namespace battletest {
namespace {

class PrincessSkinTest : public BattleFixture {
protected:
    std::string body(int n) {
        return path("Team/Princess_" + std::to_string(n) + "/Body")->GetComponent<eng::SpriteRenderer>()->spritePath();
    }
    // The picture a skin's motion shows.
    static std::string look(const std::string& T, int skin) {
        auto ctl = eng::AnimatorController::load("Sprite/Princess/Motion/Princess_" + T + "/Skin_" +
                                                 std::to_string(skin) + "/Princess_" + T);
        return ctl && !ctl->states.empty() && !ctl->states[0].frames.empty() ? ctl->states[0].frames[0] : "";
    }
};

TEST_F(PrincessSkinTest, ASkinBoughtInTheShopIsWornInBattle) {
    firstRun();
    prefs().SetInt(Keys::Gold, 100);
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    ASSERT_TRUE(driver.run("call Inventory_Manager BuyProduct_Step_1 \"p_101\"")) << err.str();
    engine().step();
    ASSERT_TRUE(driver.run("tap CanvasSystem/Confirm_Common/Button_Yes")) << err.str();
    ASSERT_EQ(prefs().GetInt(Keys::Princess_Skin("A")), 1);
    ASSERT_EQ(prefs().GetInt(Keys::Gold), 61);

    choose("A");
    loadBattle();
    at(0.5);
    // The first-run team: A in front in her bought look, C beside her in her own.
    EXPECT_EQ(script<Princess_Cntr>("Princess_1")->Princess_Type, "A");
    EXPECT_EQ(body(1), look("A", 1));
    EXPECT_NE(look("A", 1), look("A", 0));
    EXPECT_EQ(body(4), look("C", 0));
    for (const char* trigger : {"Attack", "skill_1", "skill_2"}) {
        script<Princess_Cntr>("Princess_1")->AnimatorPrincess->SetTrigger(trigger);
        engine().step();
        EXPECT_EQ(body(1), look("A", 1)) << trigger;
    }
    // A buff's cast pose takes the body's picture while the motion stands still; her look comes
    // back when the cast ends.
    Princess_Cntr& a = *script<Princess_Cntr>("Princess_1");
    a.Behavior = 10;
    a.Buff("ATKUp3");
    EXPECT_EQ(body(1), "Sprite/Princess/Motion/Princess_A/Skin_1/Buff");
    at(since() + 3.0);
    EXPECT_TRUE(a.AnimatorPrincess->enabled());
    EXPECT_EQ(body(1), look("A", 1));
}

}  // namespace
}  // namespace battletest
