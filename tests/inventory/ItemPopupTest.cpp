// The item popup: what a tap on an icon opens, which buttons the popup shows for a bag, a worn
// and a reward item, the comparison with the worn item of the same type, and the icon redrawn.
#include "core/Item_Manager_Cntr.h"
#include "inventory/Batch_Cntr.h"
#include "inventory/InventoryFixture.h"
#include "platform/Text.h"
#include "platform/Ui.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* const kButtons[] = {"Button_Lock_On", "Button_Lock_Off", "Button_ThrowItem", "Button_Upgrade",
                                "Button_SetInfo", "Button_Equip",    "Button_UnEquip"};

// A piece of an Epic set 04 with upgrades left, named apart from its code.
Item gear(const std::string& code, const std::string& type1, int value) {
    Item it = gearItem(code, type1, "Epic", value);
    it.Name = "Name of " + code;
    it.SetNo = 4;
    it.UpgradeCanCount = 2;
    return it;
}

class ItemPopupTest : public InventoryFixture {
protected:
    eng::GameObject* popup() { return obj("CanvasItemInfo/ItemInfoWindow"); }
    eng::GameObject* comparison() { return obj("CanvasItemInfo/ItemInfoWindow_Princess"); }
    std::string textOf(eng::GameObject* w, const std::string& child) {
        return w->FindChild(child)->GetComponent<eng::Text>()->text;
    }
    bool shown(eng::GameObject* w, const std::string& child) { return w->FindChild(child)->activeSelf(); }
    // The buttons of the popup on show.
    std::vector<std::string> buttons(eng::GameObject* w) {
        std::vector<std::string> out;
        for (const char* b : kButtons)
            if (eng::GameObject* c = w->FindChild(b); c && c->activeSelf()) out.push_back(b);
        return out;
    }
    bool tap(const std::string& path) {
        const bool ok = driver_->run("tap " + path);
        engine().step();
        return ok;
    }
    void tapIcon(eng::GameObject* icon) {
        ASSERT_TRUE(icon);
        icon->GetComponent<Item_Cntr>()->OpenItemInfoWindow("Item");
        engine().step();
    }
};

TEST_F(ItemPopupTest, TheButtonsFitTheItemAndWhereItLies) {
    Item bagItem = gear("Set04_ring", "Ring", 30);
    Item locked = gear("Set04_belt", "Belt", 12);
    locked.Lock_YN = "Y";
    Item spent = gear("Set04_coat", "Coat", 9);
    spent.UpgradeCanCount = 0;
    spent.SetNo = 0;
    prefs().SetString(Keys::Inv(1), bagItem.GetItemInfoByString());
    prefs().SetString(Keys::Inv(2), locked.GetItemInfoByString());
    prefs().SetString(Keys::Inv(3), spent.GetItemInfoByString());
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), gear("Set05_ring", "Ring", 20).GetItemInfoByString());

    // The bag alone: nobody to put it on.
    openBag();
    ASSERT_TRUE(tap(bag("Item")));
    EXPECT_TRUE(popup()->activeSelf());
    EXPECT_THAT(buttons(popup()),
                ElementsAre("Button_Lock_Off", "Button_ThrowItem", "Button_Upgrade", "Button_SetInfo"));
    EXPECT_EQ(popup()->localPosition().x, 300.0f);
    EXPECT_EQ(textOf(popup(), "Txt_ItemName"), "Name of Set04_ring");
    EXPECT_EQ(popup()->FindChild("Img_Item")->GetComponent<eng::Image>()->sprite, "Sprite/Item/Ring/Set04_ring");

    // With a princess shown: her bag items can be put on, locked ones not thrown away, an item
    // without upgrades left shows what is left but no button.
    showPrincess("A");
    tapIcon(iconOn(bag("Inv_1")));
    EXPECT_THAT(buttons(popup()),
                ElementsAre("Button_Lock_Off", "Button_ThrowItem", "Button_Upgrade", "Button_SetInfo", "Button_Equip"));
    tapIcon(iconOn(bag("Inv_2")));
    EXPECT_THAT(buttons(popup()), ElementsAre("Button_Lock_On", "Button_Upgrade", "Button_SetInfo", "Button_Equip"));
    tapIcon(iconOn(bag("Inv_3")));
    EXPECT_THAT(buttons(popup()), ElementsAre("Button_Lock_Off", "Button_ThrowItem", "Button_Equip"));
    EXPECT_TRUE(shown(popup(), "Txt_Upgrade"));

    // A worn item: taken off, not put on; the popup stands over the doll.
    tapIcon(iconOn(doll("InvPrincessRing_1")));
    EXPECT_THAT(buttons(popup()), ElementsAre("Button_Lock_Off", "Button_ThrowItem", "Button_Upgrade", "Button_SetInfo",
                                              "Button_UnEquip"));
    EXPECT_EQ(popup()->localPosition().x, -300.0f);
    EXPECT_EQ(im().ItemInfoSlot, obj(doll("InvPrincessRing_1")));
}

TEST_F(ItemPopupTest, RewardsShowWhatTheyAreButNoButtonThatActsOnThem) {
    Item it = gear("Set04_ring", "Ring", 30);
    it.UpgradeValue = 5;
    it.Option1 = "Critical_Percent";
    it.OptionValue1 = 12;
    it.Desc = "First linenextlineSecond line";
    prefs().SetString(Keys::Lang, "KO");
    prefs().SetString("InvRewardItem_1_A_0", it.GetItemInfoByString());
    prefs().SetString(Keys::DungeonType, "A");
    prefs().SetInt(Keys::DungeonDifficulty("A"), 0);
    // A reward frame as the map and the result window hold them.
    eng::GameObject* frame = engine().CreateObject("InvRewardItem_1");
    frame->SetParent(obj("CanvasInv"), false);
    auto* slot = frame->AddComponent<Slot_Cntr>();
    eng::GameObject* icon = engine().CreateObject("RewardItem");
    icon->SetParent(obj("CanvasInv"), false);
    auto* ic = icon->AddComponent<Item_Cntr>();
    ic->Slot = frame->ref();
    ic->SlotName = "InvRewardItem_1";
    engine().step();

    struct Case {
        const char* kind;
        std::vector<std::string> buttons;
        const char* damage;
        bool options, upgradeText;
    };
    const Case cases[] = {
        {"Reward", {"Button_SetInfo"}, "", false, false},
        {"Result", {"Button_SetInfo"}, "30<color=#1D9200FF>(+5)</color>", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        im().CloseItemInfoWindow();
        ic->OpenItemInfoWindow(c.kind);
        EXPECT_EQ(slot->SlotName, "InvRewardItem_1_A_0");
        EXPECT_EQ(ic->SlotName, "InvRewardItem_1") << "the icon keeps its own key";
        ASSERT_TRUE(popup()->activeSelf());
        EXPECT_EQ(buttons(popup()), c.buttons);
        EXPECT_EQ(textOf(popup(), "Txt_Damage"), c.damage);
        EXPECT_EQ(shown(popup(), "Txt_Option_1"), c.options);
        EXPECT_EQ(shown(popup(), "Txt_DamageType"), c.options);
        EXPECT_EQ(shown(popup(), "Txt_Upgrade"), c.upgradeText);
        EXPECT_FALSE(shown(popup(), "Img_Arrow_Upgrade"));
        EXPECT_EQ(textOf(popup(), "Txt_Desc"), "First line\nSecond line");
        EXPECT_EQ(textOf(popup(), "Txt_ItemType_1"), word("RING")) << "the type in the player's language";
        if (c.options) {
            EXPECT_EQ(textOf(popup(), "Txt_Option_1"), word("OPTION_NAME_Critical_Percent") + " + 12%");
        }
    }
}

// An item with all five options and a description: every line the popup and the comparison
// show has a place of its own (the fifth option once ran into the description).
TEST_F(ItemPopupTest, FiveOptionsAndTheDescriptionEachHaveTheirOwnPlace) {
    Item it = gear("Set04_belt", "Belt", 35);
    it.Option1 = "Blood_Damage";
    it.OptionValue1 = 4;
    it.Option2 = "DEX";
    it.OptionValue2 = 4;
    it.Option3 = "Max_HP";
    it.OptionValue3 = 4;
    it.Option4 = "Stun_Reg";
    it.OptionValue4 = 1;
    it.Option5 = "Max_Behavior";
    it.OptionValue5 = 1;
    it.Desc = "A sturdy belt that keeps the stance steady. Part of a set of twelve pieces.";
    prefs().SetString(Keys::Inv(1), it.GetItemInfoByString());
    prefs().SetString(Keys::InvPrincessSlot("Belt", "A"), it.GetItemInfoByString());
    showPrincess("A");
    tapIcon(iconOn(bag("Inv_1")));
    for (eng::GameObject* w : {popup(), comparison()}) {
        SCOPED_TRACE(w->name());
        ASSERT_TRUE(w->activeSelf());
        ASSERT_TRUE(shown(w, "Txt_Option_5"));
        ASSERT_TRUE(shown(w, "Txt_Desc"));
        std::vector<eng::GameObject*> texts;
        for (eng::GameObject* c : w->children())
            if (auto* t = c->GetComponent<eng::Text>();
                t && c->activeSelf() && !t->text.empty() && !c->GetComponent<eng::Button>())
                texts.push_back(c);
        EXPECT_GE(texts.size(), 8u);
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const eng::Rect a = eng::Layout::screenRect(texts[i]), b = eng::Layout::screenRect(texts[j]);
                const bool overlap = a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
                EXPECT_FALSE(overlap) << texts[i]->name() << " and " << texts[j]->name();
            }
    }
}

TEST_F(ItemPopupTest, TokensOpenTheirPrincessBoxesOpenAndEmptyPlacesDoNothing) {
    // A token on the formation opens her status; no popup and no click.
    eng::Find("Inventory_Manager")->GetComponent<Batch_Cntr>()->OpenBatch();
    engine().step();
    sounds();
    eng::GameObject* token = iconOn("CanvasInv/InvBatch/InvBatchPrincess_Battle_1");
    ASSERT_TRUE(token);
    tapIcon(token);
    EXPECT_EQ(im().InvPrincessType, "A");
    EXPECT_TRUE(obj(doll())->activeSelf());
    EXPECT_FALSE(popup()->activeSelf());
    EXPECT_THAT(sounds(), ::testing::Not(::testing::Contains("ui:ButtonClick_1")));

    // A box of grade 4 becomes an Epic item under its key.
    prefs().SetString(Keys::Inv(5), Item_Manager_Cntr::BoxRecord("Epic"));
    openBag();
    tapIcon(iconOn(bag("Inv_5")));
    EXPECT_EQ(ItemRecord::Read(prefs().GetString(Keys::Inv(5))).Class, "Epic");
    EXPECT_FALSE(popup()->activeSelf());

    // An empty place: nothing shows, nothing sounds.
    sounds();
    obj(bag("Inv_9"))->GetComponent<Slot_Cntr>()->OpenItemInfoWindow("Item");
    EXPECT_FALSE(popup()->activeSelf());
    EXPECT_THAT(sounds(), IsEmpty());
}

TEST_F(ItemPopupTest, TheComparisonShowsTheWornItemOfThatPlaceAndNothingOfTheOneBefore) {
    join("J", "DoubleSword");
    Item weapon = gear("Set10_sword", "Sword", 50), sub = gear("Set11_sword", "Sword", 40);
    weapon.Desc = "The weapon place's sword";
    prefs().SetString(Keys::InvPrincessSlot("Weapon", "J"), weapon.GetItemInfoByString());
    prefs().SetString(Keys::InvPrincessSlot("SubWeapon", "J"), sub.GetItemInfoByString());
    Item wornRing = gear("Set12_ring", "Ring", 5);  // no description
    prefs().SetString(Keys::InvPrincessSlot("Ring", "J"), wornRing.GetItemInfoByString());
    prefs().SetString(Keys::Inv(1), gear("Set20_sword", "Sword", 70).GetItemInfoByString());
    prefs().SetString(Keys::Inv(2), gear("Set21_ring", "Ring", 8).GetItemInfoByString());
    prefs().SetString(Keys::Inv(3), gear("Set22_necklace", "Necklace", 8).GetItemInfoByString());
    showPrincess("J");
    // After moves the sub-weapon's icon can be the last child of the doll.
    iconOn(doll("InvPrincessSubWeapon_1"))->SetAsLastSibling();

    tapIcon(iconOn(bag("Inv_1")));
    ASSERT_TRUE(comparison()->activeSelf());
    EXPECT_EQ(textOf(comparison(), "Txt_ItemName"), "Name of Set10_sword");
    EXPECT_EQ(im().ItemInfoSlot_Princess, obj(doll("InvPrincessWeapon_1")));
    // The icon of that very place, though both places hold a sword.
    EXPECT_EQ(im().ItemInfoItem_Princess, iconOn(doll("InvPrincessWeapon_1")));
    EXPECT_TRUE(shown(comparison(), "Txt_Desc"));
    EXPECT_TRUE(shown(comparison(), "Button_UnEquip"));

    // A ring: the worn ring without a description shows none, not the sword's.
    tapIcon(iconOn(bag("Inv_2")));
    EXPECT_EQ(textOf(comparison(), "Txt_ItemName"), "Name of Set12_ring");
    EXPECT_FALSE(shown(comparison(), "Txt_Desc"));
    EXPECT_EQ(im().ItemInfoItem_Princess, iconOn(doll("InvPrincessRing_1")));

    // Nothing worn of that type: the comparison is left as it was.
    tapIcon(iconOn(bag("Inv_3")));
    EXPECT_EQ(textOf(comparison(), "Txt_ItemName"), "Name of Set12_ring");
    EXPECT_EQ(im().ItemInfoSlot_Princess, obj(doll("InvPrincessRing_1")));
}

TEST_F(ItemPopupTest, AnItemWithoutALockFieldIsAnUnlockedOne) {
    Item locked = gear("Set04_belt", "Belt", 12);
    locked.Lock_YN = "Y";
    prefs().SetString(Keys::Inv(1), locked.GetItemInfoByString());
    Item blank = gear("Set04_ring", "Ring", 30);
    blank.Lock_YN = "";
    prefs().SetString(Keys::Inv(2), blank.GetItemInfoByString());
    prefs().SetString(Keys::Inv(3), "Code:Set04_coat|Name:Old coat|Type1:Coat|Class:Normal|Value:4|");
    openBag();
    tapIcon(iconOn(bag("Inv_1")));
    EXPECT_TRUE(shown(popup(), "Button_Lock_On"));
    for (int n : {2, 3}) {
        tapIcon(iconOn(bag("Inv_" + std::to_string(n))));
        EXPECT_FALSE(shown(popup(), "Button_Lock_On")) << n;
        EXPECT_TRUE(shown(popup(), "Button_Lock_Off")) << n;
        EXPECT_TRUE(shown(popup(), "Button_ThrowItem")) << n;
    }
    // Options without a name are no lines: a record writes all five values. A short record
    // shows no upgrades of the item before it.
    EXPECT_FALSE(shown(popup(), "Txt_Option_1"));
    EXPECT_FALSE(shown(popup(), "Button_Upgrade"));
    EXPECT_FALSE(shown(popup(), "Txt_Upgrade"));
}

TEST_F(ItemPopupTest, AStoneShownBeforeLendsItsSetToNoItem) {
    prefs().SetString(Keys::Inv(1), gear("Set04_ring", "Ring", 30).GetItemInfoByString());
    openBag();
    im().SelectedMaterialNo = 9;
    tapIcon(iconOn(bag("Inv_1")));
    EXPECT_EQ(im().SelectedMaterialNo, 0) << "opening forgets the stone";
    ASSERT_TRUE(tap("CanvasItemInfo/ItemInfoWindow/Button_SetInfo"));
    eng::GameObject* sets = obj("CanvasItemInfo/SetInfoWindow");
    ASSERT_TRUE(sets->activeSelf());
    EXPECT_EQ(sets->Find("SetInfo/Txt_ItemSet_Title")->GetComponent<eng::Text>()->text,
              word("SET_SHORT_FIRST_NAME_04") + " " + word("SET"));
    im().SelectedMaterialNo = 9;
    im().CloseItemInfoWindow();
    EXPECT_EQ(im().SelectedMaterialNo, 0) << "closing forgets it too";

    // A new popup never stands under the set window of the item before.
    tapIcon(iconOn(bag("Inv_1")));
    EXPECT_FALSE(sets->activeSelf());
}

TEST_F(ItemPopupTest, UpdateInfoRedrawsTheLabelsFromTheRecord) {
    Item it = gear("Set04_ring", "Ring", 30);
    it.UpgradeLevel = 5;
    it.UpgradeValue = 6;
    it.New_YN = "Y";
    prefs().SetString(Keys::Inv(1), it.GetItemInfoByString());
    openBag();
    eng::GameObject* icon = iconOn(bag("Inv_1"));
    it.UpgradeLevel = 0;
    it.Lock_YN = "Y";
    it.New_YN = "N";
    prefs().SetString(Keys::Inv(1), it.GetItemInfoByString());
    icon->GetComponent<Item_Cntr>()->UpdateInfo();
    EXPECT_FALSE(icon->FindChild("Txt_UpgradeLevel")->activeSelf()) << "no level label at level 0";
    EXPECT_TRUE(icon->FindChild("Img_Lock")->activeSelf());
    EXPECT_FALSE(icon->FindChild("Txt_New")->activeSelf());
    EXPECT_EQ(icon->FindChild("Txt_Value")->GetComponent<eng::Text>()->text, "36");
}

}  // namespace
}  // namespace invtest

namespace invtest {
namespace {

TEST_F(ItemPopupTest, ClosingTheStatusClosesThePopupOfAWornItemAndOfABagItem) {
    prefs().SetString(Keys::Inv(1), gear("Set04_ring", "Ring", 30).GetItemInfoByString());
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), gear("Set05_ring", "Ring", 20).GetItemInfoByString());
    showPrincess("A");
    tapIcon(iconOn(doll("InvPrincessRing_1")));
    ASSERT_TRUE(tap(doll("Button_Close")));
    EXPECT_FALSE(popup()->activeSelf());
    EXPECT_EQ(im().InvPrincessType, "");

    // The bag closes with the status, and its icons with it: the popup goes too.
    showPrincess("A");
    tapIcon(iconOn(bag("Inv_1")));
    ASSERT_TRUE(shown(popup(), "Button_Equip"));
    ASSERT_TRUE(tap(doll("Button_Close")));
    EXPECT_FALSE(popup()->activeSelf());
    EXPECT_FALSE(obj("CanvasInv/InvCommon")->activeSelf());
}

}  // namespace
}  // namespace invtest

namespace invtest {
namespace {

TEST_F(ItemPopupTest, ABagItemMarkedNewIsSeenBeforeThePopupShows) {
    Item it = gear("Set04_ring", "Ring", 30);
    it.New_YN = "Y";
    prefs().SetString(Keys::Inv(1), it.GetItemInfoByString());
    openBag();
    eng::GameObject* icon = iconOn(bag("Inv_1"));
    ASSERT_TRUE(icon->FindChild("Txt_New")->activeSelf());
    tapIcon(icon);
    EXPECT_EQ(ItemRecord::Read(prefs().GetString(Keys::Inv(1))).New_YN, "N");
    EXPECT_FALSE(icon->FindChild("Txt_New")->activeSelf());
    EXPECT_TRUE(shown(popup(), "Button_ThrowItem")) << "an unlocked item can be thrown away";
}

}  // namespace
}  // namespace invtest
