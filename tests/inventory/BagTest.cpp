// The bag: opening it shows one icon per stored item with its labels, reopening shows it again,
// closing takes the icons out of it, and one unreadable record costs only its own icon.
#include "inventory/InventoryFixture.h"
#include "core/Common.h"
#include "platform/Camera.h"
#include "platform/Text.h"
#include "platform/Log.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test sets up stored records or scene state, drives the panels through the fixture or the
// manager, and then reads back icons, sounds, the store or the log. Records must be in the store
// before the bag opens, because opening is what turns them into icons. Reading sounds() also
// empties the list, so a later check sees only what was played since the last read. The closing
// tests also cover state the bag shares with the doll: the camera blur and the item information
// window.
class BagTest : public InventoryFixture {
protected:
    // The icon must exist and have a child of this name, so the tests assert the icon before they
    // look inside it.
    eng::Text* text(eng::GameObject* icon, const char* child) {
        return icon->FindChild(child)->GetComponent<eng::Text>();
    }
    eng::Image* image(eng::GameObject* icon, const char* child) {
        return icon->FindChild(child)->GetComponent<eng::Image>();
    }
    bool shows(eng::GameObject* icon, const char* child) { return icon->FindChild(child)->activeSelf(); }
};

TEST_F(BagTest, OpeningShowsAnIconForEveryStoredItemWithItsLabels) {
    // The record is read into an Item and written back as text because the upgrade value and the
    // two flags are set on the Item, not through the itemRecord arguments used here.
    Item ring = ItemRecord::Read(itemRecord("Set03_ring", "Ring", "Magic", 40, 3));
    ring.UpgradeValue = 4;
    ring.New_YN = "Y";
    ring.Lock_YN = "Y";
    prefs().SetString(Keys::Inv(1), ring.GetItemInfoByString());
    prefs().SetString(Keys::Inv(2), "");
    prefs().SetString(Keys::Inv(7), itemRecord("Set01_axe", "Axe", "Normal", 25, 0));
    openBag();

    EXPECT_THAT(sounds(), ElementsAre("InventoryOpen"));
    ASSERT_EQ(iconsUnder(bag()).size(), 2u);
    eng::GameObject* r = iconOn(bag("Inv_1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name(), "Item");
    EXPECT_EQ(r->GetComponent<Item_Cntr>()->SlotName, "Inv_1");
    EXPECT_EQ(r->position(), obj(bag("Inv_1"))->position());
    EXPECT_EQ(image(r, "Img_Item")->sprite, "Sprite/Item/Ring/Set03_ring");
    EXPECT_EQ(image(r, "Img_Type")->sprite, "Sprite/Item/Skill/DEF");
    // The label adds the upgrade value to the base value: 40 + 4 = 44. The level, 3, is a separate
    // field and appears only in the "+3" label.
    EXPECT_EQ(text(r, "Txt_Value")->text, "44");
    EXPECT_EQ(text(r, "Txt_UpgradeLevel")->text, "+3");
    EXPECT_EQ(text(r, "Txt_UpgradeLevel")->color, Common::getItemUpgradeassColorText(3));
    EXPECT_EQ(image(r, "Img_Class")->color, Common::getItemClassColorBackLight("Magic"));
    for (const char* on : {"Img_Class", "Img_Type", "Txt_Value", "Txt_UpgradeLevel", "Txt_New", "Img_Lock"})
        EXPECT_TRUE(shows(r, on)) << on;

    eng::GameObject* a = iconOn(bag("Inv_7"));
    ASSERT_TRUE(a);
    EXPECT_EQ(image(a, "Img_Type")->sprite, "Sprite/Item/Skill/ATK");
    EXPECT_EQ(text(a, "Txt_Value")->text, "25");
    // The axe is Normal, has level 0 and was given no new or lock mark, so these four stay hidden
    // while its type and value still show.
    for (const char* off : {"Img_Class", "Txt_UpgradeLevel", "Txt_New", "Img_Lock"}) EXPECT_FALSE(shows(a, off)) << off;

    // Opening again shows the bag without the sound and without a second set of icons.
    openBag();
    // The first check already took the opening sound, so an empty list here proves the second
    // opening was silent.
    EXPECT_THAT(sounds(), IsEmpty());
    EXPECT_EQ(iconsUnder(bag()).size(), 2u);
}

TEST_F(BagTest, AnUnreadableRecordCostsOnlyItsOwnIcon) {
    prefs().SetString(Keys::Inv(1), itemRecord("Set01_ring", "Ring"));
    // Only the base value is damaged, since "UpgradeValue:0|" does not contain "Value:10|". With
    // "1x" a reader that stops after the leading digit would accept 1, so the whole field has to
    // be checked.
    prefs().SetString(Keys::Inv(2), eng::replaceAll(itemRecord("Set01_belt", "Belt"), "Value:10|", "Value:1x|"));
    prefs().SetString(Keys::Inv(3),
                      eng::replaceAll(itemRecord("Set01_coat", "Coat"), "UpgradeValue:0|", "UpgradeValue:zz|"));
    // A good record after the two bad ones shows that loading carries on past a failure.
    prefs().SetString(Keys::Inv(4), itemRecord("Set01_helmet", "Helmet"));
    // Taken before the first opening, so the later comparison proves that unreadable records are
    // neither deleted nor rewritten.
    const std::string before = dump();
    openBag();
    openBag();
    EXPECT_TRUE(iconOn(bag("Inv_1")));
    EXPECT_FALSE(iconOn(bag("Inv_2")));
    EXPECT_FALSE(iconOn(bag("Inv_3")));
    EXPECT_TRUE(iconOn(bag("Inv_4")));
    EXPECT_EQ(iconsUnder(bag()).size(), 2u);
    EXPECT_EQ(dump(), before);
    // One line per bad key, however often the bag opens.
    int lines = 0;
    for (const std::string& l : eng::Log::lines())
        if (l.find("Inv_2") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << logDump();
}

TEST_F(BagTest, TheBagButtonClosesWithItsSoundAndTheBlurFollowsThePanels) {
    prefs().SetString(Keys::Inv(5), itemRecord("Set01_ring", "Ring"));
    auto* camera = eng::Find("MainCamera")->GetComponent<eng::Camera>();
    obj("Menu/MenuObject")->SetActive(true);  // the bag button is the lobby's
    const char* button = "Menu/MenuObject/CanvasLobby/Button_Bag";
    ASSERT_TRUE(obj(button)->GetComponent<eng::Button>()->press());
    engine().step();
    EXPECT_TRUE(obj("CanvasInv/InvCommon")->activeSelf());
    EXPECT_TRUE(camera->blur);
    // Throws away the sounds of opening, so the check after the second press sees the closing
    // sound alone.
    sounds();
    ASSERT_TRUE(obj(button)->GetComponent<eng::Button>()->press());
    engine().step();
    EXPECT_THAT(sounds(), ElementsAre("InventoryClose"));
    EXPECT_FALSE(obj("CanvasInv/InvCommon")->activeSelf());
    EXPECT_TRUE(iconsUnder(bag()).empty());
    EXPECT_FALSE(camera->blur);

    // With the doll open the blur stays when the bag closes.
    showPrincess("A");
    im().CloseInventory("N");
    EXPECT_TRUE(camera->blur);
    // The doll is now the last open panel, so closing it is what clears the blur.
    im().ClosePrincessStatus();
    EXPECT_FALSE(camera->blur);
    EXPECT_EQ(im().InvPrincessType, "");
}

TEST_F(BagTest, ClosingTheBagClosesTheInformationWindowOnlyForABagItem) {
    prefs().SetString(Keys::Inv(1), itemRecord("Set01_ring", "Ring"));
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), itemRecord("Set02_ring", "Ring"));
    showPrincess("A");
    eng::GameObject* window = obj("CanvasItemInfo/ItemInfoWindow");

    // The window is set up by hand: ItemInfoItem names the item it describes, and closing the bag
    // decides by whether that icon belongs to the bag or the doll.
    im().ItemInfoItem = iconOn(doll("InvPrincessRing_1"));
    window->SetActive(true);
    im().CloseInventory("N");
    EXPECT_TRUE(window->activeSelf());

    // The close above took the icons out, so the bag must be opened again before Inv_1 has an icon
    // to point at.
    openBag();
    im().ItemInfoItem = iconOn(bag("Inv_1"));
    window->SetActive(true);
    im().CloseInventory("N");
    EXPECT_FALSE(window->activeSelf());
}

// The scene's slots stand for their keys: the bag's by name, the doll's armour by type.
TEST_F(BagTest, TheSceneHoldsAHundredBagSlotsAndTheDollsTenKeyedAsTheMovesNeed) {
    for (int n = 1; n <= 100; ++n) {
        auto* s = obj(bag("Inv_" + std::to_string(n)))->GetComponent<Slot_Cntr>();
        ASSERT_TRUE(s) << n;
        EXPECT_EQ(s->SlotName, "Inv_" + std::to_string(n));
        EXPECT_EQ(s->SlotType, "");
    }
    // These eight have fixed types. The two weapon slots make up the ten, but their types change
    // with the princess shown.
    for (const char* armour : {"Ring", "Necklace", "Coat", "Helmet", "Gloves", "Armor", "Belt", "Shoes"}) {
        eng::GameObject* slot = obj(doll(std::string("InvPrincess") + armour + "_1"));
        EXPECT_EQ(slot->GetComponent<Slot_Cntr>()->SlotType, armour);
        EXPECT_EQ(slot->tag(), "Slot");
        // Img_Here is the highlight that lights up on slots able to take an item, so each armour
        // slot needs one.
        EXPECT_TRUE(slot->FindChild("Img_Here"));
    }
    for (char T = 'A'; T <= 'L'; ++T) EXPECT_TRUE(obj(doll(std::string("Mask_Portrait/Princess_") + T)));
}

}  // namespace
}  // namespace invtest
