// Moves between the bag and the equipment doll, driven through the touch path: a finger presses
// an icon, drags it over the slots and lets go. Every refused move leaves the store exactly as
// it was; an accepted one moves records between exactly the right keys.
#include "inventory/InventoryFixture.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DragDropTest : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        join("B", "Sword");
        join("D", "Scythe");
        join("G", "Shield");
        join("J", "DoubleSword");
    }
    std::string worn(const char* slot, const std::string& T) {
        return prefs().GetString(Keys::InvPrincessSlot(slot, T));
    }
};

TEST_F(DragDropTest, AnArmourPieceDroppedOnAWrongSlotGoesOnItsOwnSlot) {
    const std::string ring = itemRecord("Set01_ring", "Ring"), old = itemRecord("Set09_ring", "Ring", "Magic");
    prefs().SetString(Keys::Inv(4), ring);
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), old);
    showPrincess("A");
    sounds();
    ASSERT_TRUE(drag(iconOn(bag("Inv_4")), doll("InvPrincessHelmet_1")));
    // The worn ring went to the bag slot the new one came from.
    EXPECT_EQ(worn("Ring", "A"), ring);
    EXPECT_EQ(key(4), old);
    EXPECT_FALSE(prefs().HasKey(Keys::InvPrincessSlot("Helmet", "A")));
    EXPECT_THAT(said(), IsEmpty());
    EXPECT_THAT(sounds(), ElementsAre("ui:ItemSet"));
    // The icons lie where their records are.
    EXPECT_EQ(iconOn(doll("InvPrincessRing_1"))->GetComponent<Item_Cntr>()->SlotName, "InvPrincessRing_1_A");
    EXPECT_EQ(iconOn(bag("Inv_4"))->GetComponent<Item_Cntr>()->SlotName, "Inv_4");
    EXPECT_EQ(iconOn(bag("Inv_4"))->parent(), obj(bag()));
    EXPECT_FALSE(im().Draging_Item || im().Bottom_Item || im().Item_Current_Slot || im().Selected_Slot);
}

// Weapons on a wrong slot: put on the princess's own weapon slot when her class wields it,
// refused with her line when it does not, and spears, daggers and claws go back in silence.
TEST_F(DragDropTest, WeaponsOnAWrongSlotByThePrincessShown) {
    struct Case {
        const char* princess;
        const char* code;
        const char* type;
        const char* onto;        // the doll slot the weapon is dropped on
        const char* landsIn;     // the slot it ends in, null when refused
        const char* wordOrNull;  // the refusal's first word id
        const char* classes;     // the class part of the line
    };
    const Case cases[] = {
        {"B", "Set01_scythe", "Scythe", "InvPrincessRing_1", nullptr, "SCYTHE_IS", "Scythe"},
        {"D", "Set01_scythe", "Scythe", "InvPrincessRing_1", "Weapon", nullptr, nullptr},
        {"J", "Set01_sword", "Sword", "InvPrincessRing_1", nullptr, "SWORD_IS", "Sword/Shield"},
        {"J", "Set01_sword", "Sword", "InvPrincessSubWeapon_1", "SubWeapon", nullptr, nullptr},
        {"G", "Set01_sword", "Sword", "InvPrincessBelt_1", "Weapon", nullptr, nullptr},
        {"A", "Set01_spear", "Spear", "InvPrincessRing_1", nullptr, nullptr, nullptr},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.princess) + " " + c.type + " on " + c.onto);
        if (!first) {  // each case on a fresh game
            TearDown();
            SetUp();
        }
        first = false;
        const std::string record = itemRecord(c.code, c.type);
        prefs().SetString(Keys::Inv(2), record);
        showPrincess(c.princess);
        said();
        sounds();
        const std::string before = dump();
        ASSERT_TRUE(drag(iconOn(bag("Inv_2")), doll(c.onto)));
        if (c.landsIn) {
            EXPECT_EQ(worn(c.landsIn, c.princess), record);
            EXPECT_FALSE(prefs().HasKey(Keys::Inv(2)));
            EXPECT_THAT(said(), IsEmpty());
        } else {
            EXPECT_EQ(dump(), before);
            EXPECT_EQ(iconOn(bag("Inv_2"))->position(), obj(bag("Inv_2"))->position());
            if (c.wordOrNull) {
                std::string classes;
                for (const std::string& cls : eng::split(c.classes, '/'))
                    classes += (classes.empty() ? "" : "/") + word("PRINCESS_CLASS_" + cls);
                EXPECT_THAT(said(),
                            ElementsAre(line(c.princess, word(c.wordOrNull) + " " + classes + word("ONLY_USE"))));
            } else {
                EXPECT_THAT(said(), IsEmpty());
            }
            EXPECT_THAT(sounds(), IsEmpty());
        }
    }
}

TEST_F(DragDropTest, BagMovesExchangesAndDropsThatGoBack) {
    const std::string ring = itemRecord("Set01_ring", "Ring"), belt = itemRecord("Set01_belt", "Belt");
    prefs().SetString(Keys::Inv(1), ring);
    prefs().SetString(Keys::Inv(2), belt);
    openBag();
    sounds();

    // Onto an empty bag slot: the key moves.
    ASSERT_TRUE(drag(iconOn(bag("Inv_1")), bag("Inv_9")));
    EXPECT_FALSE(prefs().HasKey(Keys::Inv(1)));
    EXPECT_EQ(key(9), ring);
    EXPECT_THAT(sounds(), ElementsAre("ui:ItemDrop"));

    // Onto another item: the two trade keys and places.
    ASSERT_TRUE(drag(iconOn(bag("Inv_9")), iconOn(bag("Inv_2"))));
    EXPECT_EQ(key(9), belt);
    EXPECT_EQ(key(2), ring);
    EXPECT_THAT(sounds(), ElementsAre("ui:ItemDrop"));
    EXPECT_EQ(iconOn(bag("Inv_9"))->position(), obj(bag("Inv_9"))->position());

    // Back onto its own slot (a finger that never leaves the icon is a tap, which opens its
    // popup), and beside every slot: nothing is written, no move sounds.
    const std::string before = dump();
    settle();
    ASSERT_TRUE(drag(iconOn(bag("Inv_2")), bag("Inv_2")));
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));
    im().CloseItemInfoWindow();
    ASSERT_TRUE(drag(iconOn(bag("Inv_2")), "CanvasInv/InvCommon/TrashAll"));
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(writtenKeys(), IsEmpty());
    EXPECT_THAT(sounds(), IsEmpty());
    EXPECT_EQ(iconOn(bag("Inv_2"))->position(), obj(bag("Inv_2"))->position());

    // The icon still catches the finger after all that: it can be dragged once more.
    ASSERT_TRUE(drag(iconOn(bag("Inv_2")), bag("Inv_3")));
    EXPECT_EQ(key(3), ring);
}

// A drop on a filled slot beside its icon trades with that icon instead of writing over it.
TEST_F(DragDropTest, ADropOnAFilledSlotBesideItsIconKeepsBothRecords) {
    const std::string ring = itemRecord("Set01_ring", "Ring"), belt = itemRecord("Set01_belt", "Belt");
    prefs().SetString(Keys::Inv(1), ring);
    prefs().SetString(Keys::Inv(2), belt);
    openBag();
    im().Draging_Item = iconOn(bag("Inv_1"));
    im().Item_Current_Slot = obj(bag("Inv_1"));
    obj(bag("Inv_2"))->GetComponent<Slot_Cntr>()->SetSelectedSlot();  // the slot, not its icon
    im().ItemToSlot();
    EXPECT_EQ(key(1), belt);
    EXPECT_EQ(key(2), ring);
    EXPECT_EQ(iconOn(bag("Inv_1"))->GetComponent<Item_Cntr>()->SlotName, "Inv_1");
}

TEST_F(DragDropTest, AnEquippedRingNeverTradesWithABagSword) {
    const std::string ring = itemRecord("Set01_ring", "Ring"), sword = itemRecord("Set01_sword", "Sword");
    prefs().SetString(Keys::InvPrincessSlot("Ring", "B"), ring);
    prefs().SetString(Keys::Inv(6), sword);
    showPrincess("B");
    said();
    const std::string before = dump();
    ASSERT_TRUE(drag(iconOn(doll("InvPrincessRing_1")), iconOn(bag("Inv_6"))));
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(said(), IsEmpty());
    EXPECT_EQ(iconOn(doll("InvPrincessRing_1"))->parent(), obj(doll()));
}

TEST_F(DragDropTest, UnequippingByDragAndSlotHighlights) {
    const std::string scythe = itemRecord("Set01_scythe", "Scythe"), ring = itemRecord("Set01_ring", "Ring");
    prefs().SetString(Keys::InvPrincessSlot("Weapon", "D"), scythe);
    prefs().SetString(Keys::Inv(1), ring);
    showPrincess("D");
    auto lit = [&](const char* slot) { return obj(doll(slot) + "/Img_Here")->GetComponent<eng::Image>()->enabled(); };
    // Dragging lights the slots that take the item; the drop puts the lights out again.
    im().ItemInfoItem = iconOn(doll("InvPrincessWeapon_1"));
    im().ShowEquipSlot();
    EXPECT_TRUE(lit("InvPrincessWeapon_1"));
    EXPECT_FALSE(lit("InvPrincessRing_1"));
    im().ItemInfoItem = iconOn(bag("Inv_1"));
    im().ShowEquipSlot();
    EXPECT_FALSE(lit("InvPrincessWeapon_1"));
    EXPECT_TRUE(lit("InvPrincessRing_1"));

    sounds();
    ASSERT_TRUE(drag(iconOn(doll("InvPrincessWeapon_1")), bag("Inv_14")));
    EXPECT_EQ(key(14), scythe);
    EXPECT_FALSE(prefs().HasKey(Keys::InvPrincessSlot("Weapon", "D")));
    EXPECT_THAT(sounds(), ElementsAre("ui:ItemDrop"));
    EXPECT_FALSE(lit("InvPrincessRing_1"));
    EXPECT_EQ(iconOn(bag("Inv_14"))->parent(), obj(bag()));
}

}  // namespace
}  // namespace invtest
