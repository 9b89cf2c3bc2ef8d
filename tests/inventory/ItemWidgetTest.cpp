// The item and slot widgets: reading a stored record into an Item, opening a box where it lies,
// the labels of a dragged icon, the marks of a touched equipment slot, and the widgets on the
// battle's reward icons.
#include "core/FieldRecord.h"
#include "core/Item_Manager_Cntr.h"
#include "inventory/InventoryFixture.h"
#include "platform/Engine.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;

// Adds nothing to the shared fixture; it only gives these cases a suite name of their own.
class ItemWidgetTest : public InventoryFixture {};

TEST_F(ItemWidgetTest, ReadingARecordTakesTheLastNonEmptyPieceOfEachName) {
    Slot_Cntr* slot = obj(bag("Inv_8"))->GetComponent<Slot_Cntr>();
    // Value appears twice and the later 9 wins over 7. The empty Desc leaves the field empty, and
    // the piece named Color, which is no part of what is checked, does not disturb the reading.
    prefs().SetString(Keys::Inv(8), "Code:Set02_belt|Value:7|Desc:|Color:red|Value:9|Type1:Belt|UpgradeLevel:2|");
    const Item a = slot->GetItemInfo();
    EXPECT_EQ(a.Code, "Set02_belt");
    EXPECT_EQ(a.Value, 9.0f);
    EXPECT_EQ(a.Desc, "");
    EXPECT_EQ(a.UpgradeLevel, 2);

    // A princess lies in the bag as a token, not as an ordinary item record. Reading it yields
    // Type1 "Princess", her letter in Type2 and her weapon in Type3.
    prefs().SetString(Keys::Inv(8), PrincessToken::For("K"));
    const Item t = slot->GetItemInfo();
    EXPECT_EQ(t.Type1, "Princess");
    EXPECT_EQ(t.Type2, "K");
    EXPECT_EQ(t.Type3, "DoubleGun");

    // A slot without a key gives a blank item and no error, so callers can read empty slots
    // freely.
    prefs().DeleteKey(Keys::Inv(8));
    const Item none = slot->GetItemInfo();
    EXPECT_EQ(none.Code, "");
    EXPECT_EQ(none.Value, 0.0f);

    prefs().SetString(Keys::Inv(8), "Code:Set02_belt|Value:seven|");
    // A number that cannot be read is reported and not taken as 0, which would pass damaged data
    // on as a valid item.
    EXPECT_THROW(slot->GetItemInfo(), RecordError);
}

TEST_F(ItemWidgetTest, ABoxOpensIntoAnItemOfItsGradeUnderItsOwnKeyEvenInAFullBag) {
    // All 100 slots are filled and slot 7 is then overwritten with the box. With no free slot, the
    // new item can only go where the box was.
    for (int n = 1; n <= 100; ++n) prefs().SetString(Keys::Inv(n), itemRecord("Set01_belt", "Belt"));
    prefs().SetString(Keys::Inv(7), Item_Manager_Cntr::BoxRecord("Epic"));
    openBag();
    sounds();
    std::string before = dump();
    obj(bag("Inv_7"))->GetComponent<Slot_Cntr>()->OpenItemBox("Epic");
    // One frame runs before the result is looked at, both in the store and on the screen.
    engine().step();
    const Item made = ItemRecord::Read(prefs().GetString(Keys::Inv(7)));
    EXPECT_EQ(made.Class, "Epic");
    EXPECT_NE(made.Type1, "Box");
    EXPECT_FALSE(made.Code.empty());
    EXPECT_THAT(sounds(), ElementsAre("ItemBoxOpen"));
    // Only the box's key changed, and the bag shows the new item where the box was.
    const std::string after = dump();
    // Putting the box's old line back into the later dump must give the earlier dump exactly,
    // which proves that no other key changed. The tab after the key in the searches keeps Inv_7
    // from matching Inv_70 to Inv_79.
    std::string boxLine, newLine;
    for (const std::string& l : eng::split(before, '\n'))
        if (l.rfind("Inv_7\t", 0) == 0) boxLine = l;
    for (const std::string& l : eng::split(after, '\n'))
        if (l.rfind("Inv_7\t", 0) == 0) newLine = l;
    EXPECT_EQ(eng::replaceAll(after, newLine, boxLine), before);
    ASSERT_TRUE(iconOn(bag("Inv_7")));
    EXPECT_EQ(iconOn(bag("Inv_7"))->FindChild("Img_Item")->GetComponent<eng::Image>()->sprite,
              "Sprite/Item/" + made.Type1 + "/" + made.Code);
    // Still one icon for each slot: the box's icon was replaced, not covered by a second one.
    EXPECT_EQ(iconsUnder(bag()).size(), 100u);
}

TEST_F(ItemWidgetTest, ADraggedIconHidesItsLabelsAndShowsThoseItsItemHasAfterTheDrop) {
    prefs().SetString(Keys::Inv(1), itemRecord("Set01_ring", "Ring", "Rare", 12, 0));
    openBag();
    eng::GameObject* icon = iconOn(bag("Inv_1"));
    Item_Cntr* ic = icon->GetComponent<Item_Cntr>();
    // The drag takes two calls, first the start and then the step that lifts the icon out of the
    // bag, hides its labels and records it as Draging_Item.
    ic->StartDrag();
    ic->SetDragingItem();
    for (const char* label : {"Txt_Value", "Txt_UpgradeLevel", "Img_Type", "Img_Lock"})
        EXPECT_FALSE(icon->FindChild(label)->activeSelf()) << label;
    EXPECT_EQ(icon->parent(), obj("CanvasInv"));
    // While it is dragged the icon must not catch the pointer, or it would hide the slot beneath
    // it from the drop.
    EXPECT_FALSE(icon->GetComponent<eng::Image>()->raycastTarget);
    // A second drag cannot start while this one is under way.
    prefs().SetString(Keys::Inv(2), itemRecord("Set01_belt", "Belt"));
    openBag();
    iconOn(bag("Inv_2"))->GetComponent<Item_Cntr>()->SetDragingItem();
    // The refused drag leaves both sides alone: the first icon stays the dragged one and the
    // second keeps its place under the bag.
    EXPECT_EQ(im().Draging_Item, icon);
    EXPECT_EQ(iconOn(bag("Inv_2"))->parent(), obj(bag()));

    // The target has to be selected before the drop, since ItemToSlot takes no slot and uses the
    // selected one.
    obj(bag("Inv_3"))->GetComponent<Slot_Cntr>()->SetSelectedSlot();
    ic->ItemToSlot();
    EXPECT_TRUE(icon->FindChild("Txt_Value")->activeSelf());
    EXPECT_TRUE(icon->FindChild("Img_Type")->activeSelf());
    // Not all four labels come back: the drop decides each one from the item instead of switching
    // on what the drag had hidden.
    EXPECT_FALSE(icon->FindChild("Txt_UpgradeLevel")->activeSelf());
    EXPECT_FALSE(icon->FindChild("Img_Lock")->activeSelf());
    EXPECT_TRUE(icon->GetComponent<eng::Image>()->raycastTarget);
    EXPECT_EQ(ic->SlotName, "Inv_3");
    // Icons hang under the bag and not under their slot, so SlotName is what ties an icon to its
    // slot.
    EXPECT_EQ(icon->parent(), obj(bag()));
}

TEST_F(ItemWidgetTest, TouchingAnEquipmentSlotOpensTheBagAndMarksItsType) {
    prefs().SetString(Keys::Inv(1), itemRecord("Set01_gloves", "Gloves"));
    prefs().SetString(Keys::Inv(2), itemRecord("Set01_belt", "Belt"));
    prefs().SetString(Keys::InvPrincessSlot("Gloves", "A"), itemRecord("Set02_gloves", "Gloves"));
    showPrincess("A");
    // showPrincess is followed by closing the inventory, so that an open bag afterwards is the
    // work of the touch.
    im().CloseInventory("N");
    // The belt slot is empty, so the touch reaches the slot itself.
    ASSERT_TRUE(driver_->run("tap CanvasInv/InvPrincess/InvPrincessBelt_1")) << err_.str();
    EXPECT_TRUE(obj("CanvasInv/InvCommon")->activeSelf());
    EXPECT_EQ(im().ClickedSlotType, "Belt");
    auto marked = [&](eng::GameObject* icon) { return icon->FindChild("Img_Here")->activeSelf(); };
    EXPECT_FALSE(marked(iconOn(bag("Inv_1"))));
    EXPECT_TRUE(marked(iconOn(bag("Inv_2"))));
    // The worn gloves are compared with the touched type as well, and "Belt" does not match them.
    EXPECT_FALSE(marked(iconOn(doll("InvPrincessGloves_1"))));
    // The gloves: the worn pair is marked as well.
    im().ClickedSlotType = "Gloves";
    // A new call also clears marks that no longer fit: the belt marked before is off again once
    // the type is "Gloves".
    im().ShowSameTypeItem();
    EXPECT_TRUE(marked(iconOn(bag("Inv_1"))));
    EXPECT_FALSE(marked(iconOn(bag("Inv_2"))));
    EXPECT_TRUE(marked(iconOn(doll("InvPrincessGloves_1"))));
    im().UnShowSameTypeItem();
    EXPECT_FALSE(marked(iconOn(bag("Inv_1"))));
}

TEST_F(ItemWidgetTest, RewardIconsCarryAnItemWidgetTheDirectorFillsByName) {
    for (const char* path : {"Prefab/Item/ResultItem", "Prefab/Item/RewardItem", "Prefab/Item/Princess"}) {
        eng::GameObject* icon = eng::Instantiate(path, obj("CanvasInv"));
        ASSERT_TRUE(icon) << path;
        auto* ic = icon->GetComponent<Item_Cntr>();
        ASSERT_TRUE(ic) << path;
        // The field is set by its name as text, and the check reads the C++ member, so the name
        // has to stay registered for the widget on all three prefabs.
        ic->setField("SlotName", eng::Value(std::string("InvRewardItem_1")));
        EXPECT_EQ(ic->SlotName, "InvRewardItem_1");
        EXPECT_TRUE(icon->hasChild("Img_Item")) << path;
    }
}

}  // namespace
}  // namespace invtest
