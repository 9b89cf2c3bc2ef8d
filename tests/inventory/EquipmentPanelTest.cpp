// The doll: the weapon slots each princess gets, her worn items as icons, and a refresh that
// never doubles them.
#include "inventory/InventoryFixture.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;

// The doll has one set of slots that all princesses share. Showing a princess puts her letter at
// the end of each checked SlotName, which matches the per-princess keys her worn items are stored
// under, and sets the weapon slot types. The first test calls SetPrincessInv directly to look at
// the slots alone, while the others go through opening and loading to check icons, portrait and
// refusal.
class EquipmentPanelTest : public InventoryFixture {
protected:
    Slot_Cntr* slot(const char* name) { return obj(doll(name))->GetComponent<Slot_Cntr>(); }
    std::string symbol(const char* name) {
        return obj(doll(name) + "/Img_SlotType")->GetComponent<eng::Image>()->sprite;
    }
};

TEST_F(EquipmentPanelTest, WeaponSlotsFollowThePrincessShown) {
    struct Case {
        const char* letter;
        const char* weapon;
        const char* sub;  // null: hidden, taking nothing
    } const cases[] = {
        {"G", "Sword", "Shield"},        {"A", "GreatSword", nullptr}, {"J", "Sword", "Sword"},
        {"K", "SniperGun", "SniperGun"}, {"L", "Spear", "Shield"},     {"D", "Scythe", nullptr},
    };
    // Order matters: A after G must hide the sub slot, J must bring it back, and D comes last
    // because the unknown letter below is expected to keep her Scythe.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        im().SetPrincessInv(c.letter);
        EXPECT_EQ(slot("InvPrincessWeapon_1")->SlotType, c.weapon);
        EXPECT_EQ(symbol("InvPrincessWeapon_1"), std::string("Sprite/UI/SlotType/") + c.weapon);
        // A hidden sub slot falls back to the type "SubWeapon", so A does not inherit the Shield
        // left by G.
        EXPECT_EQ(slot("InvPrincessSubWeapon_1")->SlotType, c.sub ? c.sub : "SubWeapon");
        EXPECT_EQ(obj(doll("InvPrincessSubWeapon_1"))->activeSelf(), c.sub != nullptr);
        if (c.sub) {
            EXPECT_EQ(symbol("InvPrincessSubWeapon_1"), std::string("Sprite/UI/SlotType/") + c.sub);
        }
        EXPECT_EQ(slot("InvPrincessRing_1")->SlotName, std::string("InvPrincessRing_1_") + c.letter);
        EXPECT_EQ(slot("InvPrincessShoes_1")->SlotName, std::string("InvPrincessShoes_1_") + c.letter);
    }
    // An unknown letter keeps the weapon types of the princess before.
    im().SetPrincessInv("M");
    EXPECT_EQ(slot("InvPrincessWeapon_1")->SlotType, "Scythe");
    // The slot names still take the unknown letter, although the weapon types do not change.
    EXPECT_EQ(slot("InvPrincessRing_1")->SlotName, "InvPrincessRing_1_M");
}

TEST_F(EquipmentPanelTest, OpeningShowsHerWornItemsOnceAndRefreshesKeepThem) {
    prefs().SetString(Keys::InvPrincessSlot("Weapon", "A"), itemRecord("Set01_great_sword", "GreatSword", "Epic", 50));
    prefs().SetString(Keys::InvPrincessSlot("Shoes", "A"), itemRecord("Set01_boots", "Shoes"));
    // This ring belongs to C and must not appear on A's doll, which is why two icons are expected
    // there and not three.
    prefs().SetString(Keys::InvPrincessSlot("Ring", "C"), itemRecord("Set01_ring", "Ring"));
    showPrincess("A");
    EXPECT_EQ(im().InvPrincessType, "A");
    EXPECT_TRUE(obj(doll())->activeSelf());
    EXPECT_TRUE(obj(doll("Mask_Portrait/Princess_A"))->activeSelf());
    EXPECT_FALSE(obj(doll("Mask_Portrait/Princess_C"))->activeSelf());
    EXPECT_EQ(obj(doll("Mask_Portrait/Princess_A"))->GetComponent<eng::Image>()->sprite,
              "Sprite/Princess/Portrait/Princess_A_Idle");
    ASSERT_EQ(iconsUnder(doll()).size(), 2u);
    eng::GameObject* weapon = iconOn(doll("InvPrincessWeapon_1"));
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->GetComponent<Item_Cntr>()->SlotName, "InvPrincessWeapon_1_A");
    EXPECT_EQ(weapon->FindChild("Txt_Value")->GetComponent<eng::Text>()->text, "50");

    // Loading twice over a filled doll would give six icons if each load only added its own two.
    im().LoadPrincessStatus("A");
    im().LoadPrincessStatus("A");
    EXPECT_EQ(iconsUnder(doll()).size(), 2u);

    // Another princess: her own items only.
    showPrincess("C");
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(iconsUnder(doll()).size(), 1u);
    EXPECT_EQ(iconsUnder(doll())[0]->GetComponent<Item_Cntr>()->SlotName, "InvPrincessRing_1_C");
}

TEST_F(EquipmentPanelTest, APrincessWhoHasNotJoinedIsNotShown) {
    showPrincess("A");
    // Clears whatever was said while A was opened, so the refusal, spoken by A as the princess
    // still shown, is the only line left to check.
    said();
    im().OpenPrincessStatus("H");
    EXPECT_THAT(said(), ElementsAre(line("A", word("ONLINE_ONLY_CHECK"))));
    EXPECT_EQ(im().InvPrincessType, "A");
}

}  // namespace
}  // namespace invtest
