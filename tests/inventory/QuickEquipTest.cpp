// The equip and unequip buttons of the information windows: the item goes on the slot of the
// shown princess that takes it (trading with what she wears there), or off into the first free
// bag slot; a princess who cannot wield it, or a full bag, says so and nothing moves.
#include "core/Item_Manager_Cntr.h"
#include "inventory/InventoryFixture.h"
#include "platform/Text.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QuickEquipTest : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        join("B", "Sword");
        join("G", "Shield");
        join("J", "DoubleSword");
    }
    // The information window shows this icon on its slot.
    void inspect(eng::GameObject* icon) {
        ASSERT_TRUE(icon);
        im().ItemInfoItem = icon;
        im().ItemInfoSlot = icon->GetComponent<Item_Cntr>()->Slot;
        obj("CanvasItemInfo/ItemInfoWindow")->SetActive(true);
    }
    std::string worn(const char* slot, const std::string& T) {
        return prefs().GetString(Keys::InvPrincessSlot(slot, T));
    }
    bool windowOpen() { return obj("CanvasItemInfo/ItemInfoWindow")->activeSelf(); }
    bool idle() { return !(im().Draging_Item || im().Bottom_Item || im().Item_Current_Slot || im().Selected_Slot); }
};

TEST_F(QuickEquipTest, TheEquipButtonTradesWithTheWornRingAndShowsTheOneThatCameOff) {
    const std::string ring = itemRecord("Set01_ring", "Ring"), old = itemRecord("Set09_ring", "Ring", "Magic");
    prefs().SetString(Keys::Inv(3), ring);
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), old);
    showPrincess("A");
    inspect(iconOn(bag("Inv_3")));
    eng::GameObject* oldIcon = iconOn(doll("InvPrincessRing_1"));
    sounds();
    im().QuickEquip("Y");
    EXPECT_EQ(worn("Ring", "A"), ring);
    EXPECT_EQ(prefs().GetString(Keys::Inv(3)), old);
    // The popup opens again on the ring that came off, now a bag item.
    EXPECT_THAT(sounds(), ElementsAre("ui:ItemSet", "ui:ButtonClick_1"));
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(engine().FindPath("CanvasItemInfo/ItemInfoWindow/Txt_ItemName")->GetComponent<eng::Text>()->text,
              "Set09_ring");
    EXPECT_EQ(im().ItemInfoItem, oldIcon);
    EXPECT_EQ(oldIcon->GetComponent<Item_Cntr>()->SlotName, "Inv_3");
    EXPECT_EQ(oldIcon->parent(), obj(bag()));
    EXPECT_TRUE(idle());
}

TEST_F(QuickEquipTest, OntoAnEmptySlotTheBagKeyGoesAndTheWindowCloses) {
    const std::string ring = itemRecord("Set01_ring", "Ring");
    prefs().SetString(Keys::Inv(3), ring);
    showPrincess("A");
    inspect(iconOn(bag("Inv_3")));
    im().QuickEquip("Y");
    EXPECT_EQ(worn("Ring", "A"), ring);
    EXPECT_FALSE(prefs().HasKey(Keys::Inv(3)));
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(idle());
}

// Which weapon slot a button press fills, by the princess shown.
TEST_F(QuickEquipTest, WeaponsGoOnTheSlotOfTheirTypeAndASecondSwordStays) {
    struct Case {
        const char* princess;
        const char* code;
        const char* type;
        const char* slot;
    } const cases[] = {
        {"J", "Set05_sword", "Sword", "Weapon"},
        {"G", "Set05_shield", "Shield", "SubWeapon"},
        {"G", "Set05_sword", "Sword", "Weapon"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.princess) + " " + c.type);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        const std::string item = itemRecord(c.code, c.type), weapon = itemRecord("Set01_sword", "Sword"),
                          sub = itemRecord("Set02_sword", "Sword");
        prefs().SetString(Keys::Inv(1), item);
        if (std::string(c.princess) == "J") {
            prefs().SetString(Keys::InvPrincessSlot("Weapon", "J"), weapon);
            prefs().SetString(Keys::InvPrincessSlot("SubWeapon", "J"), sub);
        }
        showPrincess(c.princess);
        inspect(iconOn(bag("Inv_1")));
        im().QuickEquip("Y");
        EXPECT_EQ(worn(c.slot, c.princess), item);
        if (std::string(c.princess) == "J") {
            EXPECT_EQ(prefs().GetString(Keys::Inv(1)), weapon);  // only the weapon-slot sword came off
            EXPECT_EQ(worn("SubWeapon", "J"), sub);
        } else {
            EXPECT_FALSE(prefs().HasKey(Keys::Inv(1)));
        }
    }
}

TEST_F(QuickEquipTest, APrincessWhoCannotWieldItSaysSoAndNothingMoves) {
    prefs().SetString(Keys::Inv(1), itemRecord("Set01_scythe", "Scythe"));
    prefs().SetString(Keys::Inv(2), itemRecord("Set01_dagger", "Dagger"));
    showPrincess("B");
    said();
    const std::string before = dump();
    inspect(iconOn(bag("Inv_1")));
    im().QuickEquip("Y");
    EXPECT_THAT(said(),
                ElementsAre(line("B", word("SCYTHE_IS") + " " + word("PRINCESS_CLASS_Scythe") + word("ONLY_USE"))));
    inspect(iconOn(bag("Inv_2")));
    im().QuickEquip("Y");
    EXPECT_THAT(said(), IsEmpty());
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(idle());
}

TEST_F(QuickEquipTest, UnequipGoesToTheFirstFreeBagSlotAndAFullBagRefuses) {
    const std::string ring = itemRecord("Set01_ring", "Ring"), helmet = itemRecord("Set01_helmet", "Helmet");
    for (int n = 1; n <= 4; ++n) prefs().SetString(Keys::Inv(n), itemRecord("Set01_belt", "Belt"));
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), ring);
    prefs().SetString(Keys::InvPrincessSlot("Helmet", "A"), helmet);
    showPrincess("A");
    im().CloseInventory("N");  // the icon goes to the bag slot even while the bag is hidden
    sounds();
    eng::GameObject* ringIcon = iconOn(doll("InvPrincessRing_1"));
    inspect(ringIcon);
    im().QuickUnEquip();
    EXPECT_EQ(prefs().GetString(Keys::Inv(5)), ring);
    EXPECT_FALSE(prefs().HasKey(Keys::InvPrincessSlot("Ring", "A")));
    EXPECT_THAT(sounds(), ElementsAre("ui:ItemDrop"));
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(ringIcon->parent(), obj(bag()));
    EXPECT_EQ(ringIcon->position(), obj(bag("Inv_5"))->position());

    // The comparison window's button, with the bag full.
    for (int n = 1; n <= 100; ++n)
        if (prefs().GetString(Keys::Inv(n)).empty()) prefs().SetString(Keys::Inv(n), itemRecord("Set01_belt", "Belt"));
    said();
    const std::string before = dump();
    eng::GameObject* helm = iconOn(doll("InvPrincessHelmet_1"));
    im().ItemInfoItem_Princess = helm;
    im().ItemInfoSlot_Princess = obj(doll("InvPrincessHelmet_1"));
    im().QuickUnEquip_Princess();
    EXPECT_THAT(said(), ElementsAre(line("A", word("BOX_NO_ENEMY"))));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(helm->parent(), obj(doll()));
    EXPECT_TRUE(idle());
}

// The bag is searched to its last slot: with only slot 100 free (or only slot 1), the worn ring
// goes there; with none free it stays on her.
TEST_F(QuickEquipTest, UnequipFindsTheOnlyFreeSlotAtEitherEndOfTheBag) {
    const std::string ring = itemRecord("Set01_ring", "Ring");
    for (const int freeSlot : {100, 1, 0}) {
        SCOPED_TRACE("free slot " + std::to_string(freeSlot));
        for (int n = 1; n <= 100; ++n)
            prefs().SetString(Keys::Inv(n), n == freeSlot ? "" : itemRecord("Set01_belt", "Belt"));
        prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), ring);
        EXPECT_EQ(Item_Manager_Cntr::FirstFreeBagSlot(), freeSlot);
        showPrincess("A");
        im().CloseInventory("N");
        eng::GameObject* ringIcon = iconOn(doll("InvPrincessRing_1"));
        ASSERT_NE(ringIcon, nullptr);
        inspect(ringIcon);
        im().QuickUnEquip();
        if (freeSlot) {
            EXPECT_EQ(prefs().GetString(Keys::Inv(freeSlot)), ring);
            EXPECT_FALSE(prefs().HasKey(Keys::InvPrincessSlot("Ring", "A")));
        } else {
            EXPECT_EQ(prefs().GetString(Keys::InvPrincessSlot("Ring", "A")), ring);
        }
        im().ClosePrincessStatus();
        engine().step();
    }
}

}  // namespace
}  // namespace invtest
