// The shop window, the product information window and the skin window in the scene "Main":
// opening and closing by the merchant and the shop button, what a product fills in, the skin
// preview and the chooser's steps through the skins a princess owns, and the lobby figures
// dressed in the skin they wear.
#include "inventory/InventoryFixture.h"
#include "platform/Animator.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

class ShopWindowTest : public InventoryFixture {
protected:
    static constexpr const char* kInfo = "CanvasItemInfo/ItemInfoWindow";
    static constexpr const char* kSkin = "CanvasItemInfo/SkinInfoWindow";
    static constexpr const char* kPreview = "CanvasItemInfo/SkinInfoWindow/Mask_Skin/Preview/Img_Skin";
    bool shown(const std::string& p) { return obj(p)->activeSelf(); }
    std::string textOf(const std::string& p) { return obj(p)->GetComponent<eng::Text>()->text; }
    eng::Color colourOf(const std::string& p) {
        if (auto* t = obj(p)->GetComponent<eng::Text>()) return t->color;
        return obj(p)->GetComponent<eng::Image>()->color;
    }
    std::string previewMotion() { return obj(kPreview)->GetComponent<eng::Animator>()->controllerPath(); }
    eng::Vec3 previewSize() { return obj(kPreview)->GetComponent<eng::RectTransform>()->size(); }
    static std::string motion(const std::string& T, int skin, const std::string& what) {
        return "Sprite/Princess/Motion/Princess_" + T + "/Skin_" + std::to_string(skin) + "/" + what;
    }
    std::string lobbyMotion(const std::string& T) {
        return obj("Team/Princess_" + T)->GetComponent<eng::Animator>()->controllerPath();
    }
    // The chooser of princess T, opened from her status panel.
    void chooser(const std::string& T) {
        im().InvPrincessType = T;
        if (shown(kSkin)) obj(kSkin)->SetActive(false);
        im().OpenSKinInfoWindowByPrincess();
    }
    std::vector<int> steps(bool next, int count) {
        std::vector<int> seen;
        for (int i = 0; i < count; ++i) {
            if (next) im().NextSkin();
            else im().PrevSkin();
            const std::string m = previewMotion();
            seen.push_back(m.empty() ? -1 : m[m.find("/Skin_") + 6] - '0');
        }
        return seen;
    }
};

TEST_F(ShopWindowTest, TheMerchantOpensTheShopAndItsButtonClosesIt) {
    // Back from a battle the lobby opens at once, with the merchant in it.
    prefs().SetString(Keys::TargetScene, "Main");
    start("Main");
    engine().advance(3.0);
    sounds();
    ASSERT_TRUE(driver_->run("tap Menu/MenuObject/Merchant")) << err_.str();
    EXPECT_TRUE(shown("CanvasShop/Shop"));
    EXPECT_TRUE(shown("CanvasShop/Shop/Scroll_View/Viewport/Content/Product"));
    EXPECT_FALSE(shown("CanvasShop/Shop/Scroll_View/Viewport/Content/Skin"));
    EXPECT_THAT(sounds(), testing::ElementsAre("ShopOpen"));
    // The shop button again closes it, without the opening sound.
    im().OpenShop();
    EXPECT_FALSE(shown("CanvasShop/Shop"));
    EXPECT_THAT(sounds(), testing::ElementsAre("ShopClose"));
    im().OpenShop();
    ASSERT_TRUE(driver_->run("tap CanvasShop/Shop/Button_Close")) << err_.str();
    EXPECT_FALSE(shown("CanvasShop/Shop"));
    // Holding the list still and letting it scroll again.
    auto* scroll = obj("CanvasShop/Shop/Scroll_View")->GetComponent<eng::ScrollView>();
    im().ShopDragOn();
    EXPECT_FALSE(scroll->enabled());
    im().ShopDragOnOff();
    EXPECT_TRUE(scroll->enabled());
}

TEST_F(ShopWindowTest, AProductFillsTheInformationWindowAndASkinShowsItsPreview) {
    im().OpenShop();
    // An item shown before leaves options, upgrade lines and buttons behind.
    obj(std::string(kInfo) + "/Txt_Option_2")->GetComponent<eng::Text>()->text = "ATK +5";
    obj(std::string(kInfo) + "/Txt_UpgradeLevel")->GetComponent<eng::Text>()->text = "+3";
    obj(std::string(kInfo) + "/Button_Equip")->SetActive(true);
    obj(std::string(kInfo) + "/Img_Arrow_3")->SetActive(true);

    ASSERT_TRUE(driver_->run("call Inventory_Manager OpenProductInfoWindow 3")) << err_.str();
    EXPECT_TRUE(shown(kInfo));
    EXPECT_FLOAT_EQ(obj(kInfo)->localPosition().x, -40);
    EXPECT_FALSE(shown(kSkin)) << "a potion leaves the skin window as it was";
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemName"), word("PRODUCT_NAME_3"));
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemType_1"), word("POTION"));
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_Desc"), word("PRODUCT_DESC_3"));
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_Option_2"), "");
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_UpgradeLevel"), "");
    EXPECT_FALSE(shown(std::string(kInfo) + "/Button_Equip"));
    EXPECT_FALSE(shown(std::string(kInfo) + "/Img_Arrow_3"));
    const std::string entry = "CanvasShop/Shop/Scroll_View/Viewport/Content/Product/Product_3";
    EXPECT_EQ(colourOf(std::string(kInfo) + "/Txt_ItemName"), colourOf(entry + "/Img_Slot"));
    EXPECT_EQ(colourOf(std::string(kInfo) + "/Img_ItemBox"), colourOf(entry + "/Img_Slot"));
    EXPECT_EQ(obj(std::string(kInfo) + "/Img_Item")->GetComponent<eng::Image>()->sprite,
              obj(entry + "/Img_Item")->GetComponent<eng::Image>()->sprite);

    // A skin: the window moves aside for the preview, which has no buttons.
    im().OpenProductInfoWindow(107);
    EXPECT_FLOAT_EQ(obj(kInfo)->localPosition().x, -250);
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemName"), word("SKIN_DEVIL_KALIKA"));
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemType_1"), word("SKIN"));
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_Desc"), word("SKIN_DESC_COMMON_10"));
    EXPECT_TRUE(shown(kSkin));
    for (const char* b : {"Button_SetSkin", "Button_PrevSkin", "Button_NextSkin"})
        EXPECT_FALSE(shown(std::string(kSkin) + "/" + b)) << b;
    EXPECT_EQ(previewMotion(), motion("G", 1, "Skin"));
    im().OpenProductInfoWindow(101);
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemName"), word("DEMON_SKIN"));
    EXPECT_EQ(previewMotion(), motion("A", 1, "Skin"));
    EXPECT_FLOAT_EQ(previewSize().x, 2610.5f);
    EXPECT_FLOAT_EQ(previewSize().y, 1955);
    EXPECT_FLOAT_EQ(obj(kPreview)->localPosition().x, -413.4f);
    EXPECT_FLOAT_EQ(obj(kPreview)->localPosition().y, 22);
    im().OpenProductInfoWindow(211);
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemName"), word("SCHOOL_SKIN"));
    EXPECT_EQ(previewMotion(), motion("K", 2, "Skin"));
    EXPECT_FLOAT_EQ(obj(kPreview)->localPosition().x, 232.1f);
    // No such skin: the windows open, the texts and the preview stay as they were.
    im().OpenProductInfoWindow(150);
    EXPECT_FLOAT_EQ(obj(kInfo)->localPosition().x, -250);
    EXPECT_EQ(previewMotion(), motion("K", 2, "Skin"));
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemName"), word("SCHOOL_SKIN"));
    im().OpenProductInfoWindow(999);
    EXPECT_FLOAT_EQ(obj(kInfo)->localPosition().x, -40);
    EXPECT_EQ(textOf(std::string(kInfo) + "/Txt_ItemName"), word("SCHOOL_SKIN"));
    // Closing the information window takes the preview with it.
    im().OpenProductInfoWindow(205);
    im().CloseItemInfoWindow();
    EXPECT_FALSE(shown(kInfo));
    EXPECT_FALSE(shown(kSkin));
}

TEST_F(ShopWindowTest, TheChooserStepsThroughTheSkinsSheOwns) {
    // No skin of her own: only the wear button, and wearing keeps her look.
    prefs().SetInt(Keys::Princess_Skin("B"), 0);
    chooser("B");
    EXPECT_TRUE(shown(kSkin));
    EXPECT_TRUE(shown(std::string(kSkin) + "/Button_SetSkin"));
    EXPECT_FALSE(shown(std::string(kSkin) + "/Button_PrevSkin"));
    EXPECT_FALSE(shown(std::string(kSkin) + "/Button_NextSkin"));
    EXPECT_EQ(previewMotion(), motion("B", 0, "Skin"));
    EXPECT_EQ(steps(true, 2), (std::vector<int>{0, 0}));
    sounds();
    settle();
    im().SetSkin();
    EXPECT_TRUE(writtenKeys().empty()) << "the skin she wears already: nothing to write";
    EXPECT_EQ(prefs().GetInt(Keys::Princess_Skin("B")), 0);
    EXPECT_EQ(lobbyMotion("B"), motion("B", 0, "Princess_B"));
    EXPECT_THAT(sounds(), testing::Contains("ui:ItemSet"));
    EXPECT_TRUE(shown(kSkin)) << "the window stays open";

    prefs().SetString(Keys::Princess_Skin_Have_YN("A", 1), "Y");
    chooser("A");
    EXPECT_TRUE(shown(std::string(kSkin) + "/Button_NextSkin"));
    settle();
    EXPECT_EQ(steps(true, 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(steps(false, 3), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(writtenKeys().empty()) << "stepping stores nothing";

    prefs().SetString(Keys::Princess_Skin_Have_YN("A", 2), "Y");
    chooser("A");
    EXPECT_EQ(steps(true, 4), (std::vector<int>{1, 2, 0, 1}));
    chooser("A");
    EXPECT_EQ(steps(false, 4), (std::vector<int>{2, 1, 0, 2}));
    im().SetSkin();
    EXPECT_EQ(prefs().GetInt(Keys::Princess_Skin("A")), 2);
    EXPECT_EQ(lobbyMotion("A"), motion("A", 2, "Princess_A"));

    // Only the second skin of A: both ways go 0, 2, 0.
    prefs().DeleteKey(Keys::Princess_Skin_Have_YN("A", 1));
    prefs().SetInt(Keys::Princess_Skin("A"), 0);
    chooser("A");
    EXPECT_EQ(steps(true, 3), (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(steps(false, 3), (std::vector<int>{0, 2, 0}));

    prefs().SetString(Keys::Princess_Skin_Have_YN("I", 2), "Y");
    chooser("I");
    EXPECT_EQ(steps(true, 3), (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(steps(false, 2), (std::vector<int>{0, 2}));

    // L has no look to step to, and no preview: the picture stays.
    const std::string before = previewMotion();
    chooser("L");
    EXPECT_FALSE(shown(std::string(kSkin) + "/Button_NextSkin"));
    EXPECT_EQ(previewMotion(), before);
    im().NextSkin();
    EXPECT_EQ(previewMotion(), before);
}

TEST_F(ShopWindowTest, TheOutfitButtonTogglesTheWindowWhateverItShows) {
    join("D", "Scythe");
    showPrincess("D");
    im().OpenProductInfoWindow(104);  // a shop preview is up
    sounds();
    im().OpenSKinInfoWindowByPrincess();
    EXPECT_FALSE(shown(kSkin));
    EXPECT_THAT(sounds(), testing::ElementsAre("ui:ButtonClick_2"));
    im().CloseItemInfoWindow();
    ASSERT_TRUE(driver_->run("tap CanvasInv/InvPrincess/Button_Skin")) << err_.str();
    EXPECT_TRUE(shown(kSkin));
    EXPECT_TRUE(shown(std::string(kSkin) + "/Button_SetSkin"));
    EXPECT_EQ(previewMotion(), motion("D", 0, "Skin"));
    EXPECT_THAT(sounds(), testing::ElementsAre("ui:ButtonClick_1"));
    // Closing her status closes it too.
    im().ClosePrincessStatus();
    EXPECT_FALSE(shown(kSkin));
}

TEST_F(ShopWindowTest, LobbyFiguresWearTheirSkinsAndAnUnknownSkinFallsBackToHerOwnLook) {
    prefs().SetInt(Keys::Princess_Skin("C"), 2);
    prefs().SetInt(Keys::Princess_Skin("J"), 1);  // J has no first skin
    start("Main");
    EXPECT_EQ(lobbyMotion("C"), motion("C", 2, "Princess_C"));
    EXPECT_EQ(lobbyMotion("J"), motion("J", 0, "Princess_J"));
    EXPECT_EQ(lobbyMotion("A"), motion("A", 0, "Princess_A"));
    EXPECT_EQ(lobbyMotion("L"), motion("L", 0, "Princess_L"));
    // Each look is its own picture on the figure's body.
    engine().step();
    const auto body = [&](const std::string& T) {
        return obj("Team/Princess_" + T + "/Body")->GetComponent<eng::SpriteRenderer>()->spritePath();
    };
    EXPECT_NE(body("C"), "Sprite/Princess/Princess_C");
    prefs().SetInt(Keys::Princess_Skin("C"), 0);
    im().ChangeLobbySkin("C");
    engine().step();
    EXPECT_EQ(body("C"), "Sprite/Princess/Princess_C");
    // A name that is no princess dresses nobody.
    im().ChangeLobbySkin("../X");
    im().ChangeLobbySkin("");
}

}  // namespace
}  // namespace invtest
