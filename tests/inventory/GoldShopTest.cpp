// Buying with gold in the scene "Main": each potion and each skin through the real confirm
// dialog, the exact keys a purchase writes, the refusals the start princess speaks, and a skin
// that is never sold twice.
#include <algorithm>

#include "inventory/InventoryFixture.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

class GoldShopTest : public InventoryFixture {
protected:
    bool asking() { return obj("CanvasSystem/Confirm_Common")->activeSelf(); }
    std::string question() { return obj("CanvasSystem/Confirm_Common/Txt_Confirm")->GetComponent<eng::Text>()->text; }
    void answer(bool yes) {
        ASSERT_TRUE(driver_->run(std::string("tap CanvasSystem/Confirm_Common/") + (yes ? "Button_Yes" : "Button_No")))
            << err_.str();
        engine().step();
    }
    std::string refusal(const std::string& wordId, const std::string& speaker = "A") {
        return "Character:Princess_" + speaker + "|Face:Basic|Color:White|Text:" + word(wordId);
    }
    std::string goldLabel() { return obj("CanvasInv/Gold/Txt_Gold")->GetComponent<eng::Text>()->text; }
    eng::GameObject* buyButton(int no) {
        const std::string list = no < 200 ? "Skin" : "Skin_2";
        return obj("CanvasShop/Shop/Scroll_View/Viewport/Content/" + list + "/Product_" + std::to_string(no) +
                   "/Button");
    }
    std::string lobbyMotion(const std::string& T) {
        return obj("Team/Princess_" + T)->GetComponent<eng::Animator>()->controllerPath();
    }
    // Buys through the shop's own button and the dialog's "yes"; the keys written on the way.
    std::vector<std::string> buy(int no) {
        settle();
        im().BuyProduct_Step_1("p_" + std::to_string(no));
        engine().step();
        if (asking()) answer(true);
        std::vector<std::string> keys = writtenKeys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

struct PotionCase {
    int no;
    int gold, timeBefore;
    bool asks;  // the first step opens the confirmation
    int goldAfter, timeAfter;
    const char* said;  // the refusal, "" when the purchase goes through
};

TEST_F(GoldShopTest, EachPotionTakesItsPriceAndAddsItsTime) {
    const PotionCase cases[] = {
        {1, 10, 100, true, 7, 700, ""},
        {2, 10, 0, true, 4, 1200, ""},
        {3, 9, 0, true, 0, 1800, ""},
        {4, 15, 50, true, 0, 3650, ""},
        {5, 100, 7200, true, 70, 14400, ""},
        {6, 3, 0, true, 0, 600, ""},
        {7, 6, 0, true, 0, 1200, ""},
        {8, 40, 1, true, 31, 1801, ""},
        {9, 15, 0, true, 0, 3600, ""},
        {10, 30, 0, true, 0, 7200, ""},
        // Enough to be asked but not to pay: the confirmation opens, the purchase is refused.
        {1, 2, 0, true, 2, 0, "NEED_MORE_GOLD"},
        {5, 29, 0, true, 29, 0, "NEED_MORE_GOLD"},
        {9, 14, 5, true, 14, 5, "NEED_MORE_GOLD"},
        // Not even enough to be asked.
        {1, 1, 0, false, 1, 0, "NEED_MORE_GOLD"},
        {10, 9, 0, false, 9, 0, "NEED_MORE_GOLD"},
    };
    for (const PotionCase& c : cases) {
        SCOPED_TRACE("p_" + std::to_string(c.no) + " with " + std::to_string(c.gold) + " gold");
        const bool exp = c.no <= 5;
        const char* timeKey = exp ? Keys::ExpBuffTime : Keys::BehaviorBuffTime;
        const char* typeKey = exp ? Keys::ExpBuffType : Keys::BehaviorBuffType;
        prefs().SetInt(Keys::Gold, c.gold);
        prefs().SetInt(timeKey, c.timeBefore);
        prefs().DeleteKey(typeKey);
        said();
        settle();
        im().BuyProduct_Step_1("p_" + std::to_string(c.no));
        engine().step();
        EXPECT_EQ(asking(), c.asks);
        EXPECT_TRUE(writtenKeys().empty()) << "the first step writes nothing";
        if (c.asks) {
            EXPECT_EQ(question(), word("CONFIRM_BUY"));
            EXPECT_EQ(im().BuyingProductType, "p_" + std::to_string(c.no));
            answer(true);
        }
        std::vector<std::string> keys = writtenKeys();
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(prefs().GetInt(Keys::Gold), c.goldAfter);
        EXPECT_EQ(prefs().GetInt(timeKey), c.timeAfter);
        if (c.asks) {
            EXPECT_EQ(goldLabel(), std::to_string(c.goldAfter));
        }
        if (*c.said) {
            EXPECT_THAT(said(), testing::ElementsAre(refusal(c.said)));
            EXPECT_TRUE(keys.empty()) << testing::PrintToString(keys);
            EXPECT_FALSE(prefs().HasKey(typeKey));
        } else {
            EXPECT_TRUE(said().empty());
            std::vector<std::string> want{"set Gold", std::string("set ") + timeKey, std::string("set ") + typeKey};
            std::sort(want.begin(), want.end());
            EXPECT_EQ(keys, want);
            EXPECT_EQ(prefs().GetString(typeKey), exp ? "p_5" : "p_10") << "every potion of a kind shows one picture";
        }
        if (c.asks) {
            EXPECT_EQ(im().BuyingProductType, "");
        }
    }
    // The lobby's indicator shows the buff at once.
    prefs().SetInt(Keys::Gold, 3);
    buy(1);
    EXPECT_TRUE(obj("CanvasInv/Buff/ExpBuff")->activeSelf());
    EXPECT_EQ(obj("CanvasInv/Buff/ExpBuff/Txt_Time")->GetComponent<eng::Text>()->text, "10 : 0");
}

TEST_F(GoldShopTest, EachSkinIsBoughtOnceAndPutOnAtOnce) {
    for (char t = 'A'; t <= 'K'; ++t) join(std::string(1, t), "Sword");
    im().OpenShop();
    for (int no : {101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}) {
        const int skin = no / 100;
        const std::string T(1, static_cast<char>('A' + no % 100 - 1));
        const int price = skin == 1 ? 39 : 59;
        SCOPED_TRACE(std::to_string(no) + ": skin " + std::to_string(skin) + " of " + T);
        prefs().SetInt(Keys::Gold, price + 5);
        said();
        EXPECT_TRUE(buyButton(no)->activeSelf());
        const std::vector<std::string> keys = buy(no);
        EXPECT_EQ(keys, (std::vector<std::string>{"set Gold", "set " + Keys::Princess_Skin(T),
                                                  "set " + Keys::Princess_Skin_Have_YN(T, skin)}));
        EXPECT_EQ(prefs().GetInt(Keys::Gold), 5);
        EXPECT_EQ(prefs().GetString(Keys::Princess_Skin_Have_YN(T, skin)), "Y");
        EXPECT_EQ(prefs().GetInt(Keys::Princess_Skin(T)), skin);
        EXPECT_EQ(lobbyMotion(T),
                  "Sprite/Princess/Motion/Princess_" + T + "/Skin_" + std::to_string(skin) + "/Princess_" + T);
        EXPECT_FALSE(buyButton(no)->activeSelf()) << "an owned skin has no buy button";
        EXPECT_TRUE(said().empty());
        EXPECT_EQ(goldLabel(), "5");

        // Never sold twice: refused in the first step, and a second step that arrives anyway
        // (the button of an old screen) takes nothing.
        prefs().SetInt(Keys::Gold, 500);
        settle();
        im().BuyProduct_Step_1("p_" + std::to_string(no));
        engine().step();
        EXPECT_FALSE(asking());
        EXPECT_THAT(said(), testing::ElementsAre(refusal("SKIN_ALREADY_OWNED")));
        im().BuyingProductType = "p_" + std::to_string(no);
        im().BuyProduct_Step_2();
        EXPECT_THAT(said(), testing::ElementsAre(refusal("SKIN_ALREADY_OWNED")));
        EXPECT_TRUE(writtenKeys().empty());
        EXPECT_EQ(prefs().GetInt(Keys::Gold), 500);
    }
}

TEST_F(GoldShopTest, SkinsOfPrincessesNotJoinedOrBeyondTheGoldAreRefused) {
    prefs().SetString(Keys::Start_Princess, "C");
    // E has not joined: refused whatever the gold, before any question.
    prefs().SetInt(Keys::Gold, 1000);
    EXPECT_TRUE(buy(205).empty());
    EXPECT_FALSE(asking());
    EXPECT_THAT(said(), testing::ElementsAre(refusal("NO_CHARACTER", "C")));
    // A has joined but one gold is missing, in the first step ...
    prefs().SetInt(Keys::Gold, 38);
    EXPECT_TRUE(buy(101).empty());
    EXPECT_THAT(said(), testing::ElementsAre(refusal("NEED_MORE_GOLD", "C")));
    // ... and in the second, when the gold went between the two.
    prefs().SetInt(Keys::Gold, 59);
    settle();
    im().BuyProduct_Step_1("p_201");
    engine().step();
    ASSERT_TRUE(asking());
    EXPECT_EQ(question(), word("CONFIRM_BUY_SHORT"));
    prefs().SetInt(Keys::Gold, 58);
    settle();
    answer(true);
    EXPECT_TRUE(writtenKeys().empty());
    EXPECT_THAT(said(), testing::ElementsAre(refusal("NEED_MORE_GOLD", "C")));
    EXPECT_NE(prefs().GetString(Keys::Princess_Skin_Have_YN("A", 2)), "Y");
    // A "no" buys nothing and keeps the product for the next question.
    prefs().SetInt(Keys::Gold, 59);
    im().BuyProduct_Step_1("p_201");
    engine().step();
    settle();
    answer(false);
    EXPECT_TRUE(writtenKeys().empty());
    EXPECT_EQ(im().BuyingProductType, "p_201");
    // Products the shop does not sell do nothing at all.
    for (const char* p : {"p_0", "p_11", "p_100", "p_109", "p_212", "p_01", "p_1x", "x_1", ""}) {
        settle();
        im().BuyProduct_Step_1(p);
        engine().step();
        EXPECT_FALSE(asking()) << p;
        EXPECT_TRUE(writtenKeys().empty()) << p;
    }
    EXPECT_TRUE(said().empty());
}

TEST_F(GoldShopTest, ASecondStepWithNothingWaitingOnlyRedrawsTheGoldAndTheBuffs) {
    prefs().SetInt(Keys::Gold, 77);
    prefs().SetInt(Keys::BehaviorBuffTime, 125);
    prefs().SetString(Keys::BehaviorBuffType, "p_10");
    settle();
    im().BuyingProductType = "";
    im().BuyProduct_Step_2();
    EXPECT_TRUE(writtenKeys().empty());
    EXPECT_EQ(goldLabel(), "77");
    EXPECT_TRUE(obj("CanvasInv/Buff/BehaviorBuff")->activeSelf());
    EXPECT_EQ(obj("CanvasInv/Buff/BehaviorBuff/Txt_Time")->GetComponent<eng::Text>()->text, "2 : 5");
    EXPECT_TRUE(said().empty());
}

TEST_F(GoldShopTest, ABuffTimeNearTheLimitStaysWithinIt) {
    prefs().SetInt(Keys::Gold, 30);
    prefs().SetInt(Keys::ExpBuffTime, 2147483000);
    buy(5);
    EXPECT_EQ(prefs().GetInt(Keys::ExpBuffTime), 2147483647);
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 0);
}

TEST_F(GoldShopTest, OwnedSkinsHaveNoBuyButtonAfterARestore) {
    // A restored save brings skins in and the scene starts again, every button shown.
    prefs().SetString(Keys::Princess_Skin_Have_YN("H", 1), "Y");
    prefs().SetString(Keys::Princess_Skin_Have_YN("K", 2), "Y");
    prefs().SetString(Keys::Princess_Skin_Have_YN("L", 1), "Y");  // a flag for a skin never sold
    start("Main");
    eng::Log::clear();
    im().OpenShop();
    EXPECT_FALSE(buyButton(108)->activeSelf());
    EXPECT_FALSE(buyButton(211)->activeSelf());
    for (int no : {101, 107, 201, 210}) EXPECT_TRUE(buyButton(no)->activeSelf()) << no;
    // Every tab change visits only the products there are, without a complaint about the rest.
    for (const char* tab : {"Skin", "Skin_2", "Product", "Key"}) {
        im().ChangeShopTab(tab);
        for (const char* list : {"Product", "Skin", "Skin_2", "Key"})
            EXPECT_EQ(obj(std::string("CanvasShop/Shop/Scroll_View/Viewport/Content/") + list)->activeSelf(),
                      std::string(tab) == list)
                << tab << " " << list;
    }
    EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();
    EXPECT_THAT(sounds(), testing::Contains("ui:ButtonClick_1"));
}

}  // namespace
}  // namespace invtest
