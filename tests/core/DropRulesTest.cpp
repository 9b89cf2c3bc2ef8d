// The drop rules over plain values: what a drop on another kind's slot does for each kind and
// class, who may wear each weapon, and which places a princess token may take.
#include <gtest/gtest.h>

#include <string>

#include "core/DropRules.h"

namespace {

using DropRules::Equip;

TEST(DropRulesTest, ADropOnAnotherKindsSlot) {
    struct Case {
        const char* type;
        const char* cls;
        Equip does;
    };
    // The kind is decided before the class. Armour goes on instead whatever the class, as Ring and
    // Shoes show. A weapon is compared with the classes of its rule, and a mismatch or an empty
    // class is refused. Spear stays silent even for Lancer, the class its rule names, so having a
    // weapon rule is not enough to be equipped by a drop.
    const Case cases[] = {
        {"Princess", "BigSword", Equip::TokenRefused},
        {"Ring", "BigSword", Equip::Instead},
        {"Shoes", "Sniper", Equip::Instead},
        {"GreatSword", "BigSword", Equip::Instead},
        {"GreatSword", "Sniper", Equip::ClassRefused},
        {"Sword", "Sword", Equip::Instead},
        {"Sword", "Shield", Equip::Instead},  // the second class a sword names
        {"Sword", "Axe", Equip::ClassRefused},
        {"Shield", "Sword", Equip::ClassRefused},
        {"Shield", "Shield", Equip::Instead},
        {"SniperGun", "Sniper", Equip::Instead},
        {"Spear", "Lancer", Equip::Silent},  // spears never go on by a drop
        {"Spear", "Axe", Equip::Silent},
        {"Claw", "Axe", Equip::Silent},  // kinds no weapon rule names
        {"Dagger", "Axe", Equip::Silent},
        {"Material", "Axe", Equip::Silent},
        {"", "Axe", Equip::Silent},
        {"Sword", "", Equip::ClassRefused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropRules::EquipOrRefuse(c.type, c.cls), c.does) << c.type << " on a " << c.cls;
}

TEST(DropRulesTest, WhoMayWearEachWeapon) {
    struct Case {
        const char* type;
        const char* word;
        const char* cls1;
        const char* cls2;
    };
    // An empty cls2 means that one class may wear the weapon; Sword alone has two. Class names
    // often differ from the weapon's type, as with GreatSword and BigSword or Spear and Lancer, so
    // one can't stand in for the other.
    const Case cases[] = {
        {"Scythe", "SCYTHE_IS", "Scythe", ""},
        {"SniperGun", "SNIPERGUN_IS", "Sniper", ""},
        {"Staff", "STAFF_IS", "Staff", ""},
        {"GreatSword", "GREATSWORD_IS", "BigSword", ""},
        {"Spear", "SPEAR_IS", "Lancer", ""},
        {"Shield", "SHIELD_IS", "Shield", ""},
        {"Axe", "AXE_IS", "Axe", ""},
        {"Hammer", "HAMMER_IS", "Hammer", ""},
        {"Sword", "SWORD_IS", "Sword", "Shield"},
    };
    for (const Case& c : cases) {
        const DropRules::WeaponRule* r = DropRules::WeaponRuleOf(c.type);
        // The pointer is null for a kind without a rule, so this must stop the test before the
        // fields are read.
        ASSERT_NE(r, nullptr) << c.type;
        EXPECT_EQ(r->word, c.word);
        EXPECT_EQ(r->cls1, c.cls1);
        EXPECT_EQ(r->cls2, c.cls2);
    }
    // Armour, the token and unknown names have no rule, and neither do Claw and Dagger. The lookup
    // is case-sensitive.
    for (const char* none : {"Ring", "Claw", "Dagger", "Princess", "", "sword"})
        EXPECT_EQ(DropRules::WeaponRuleOf(none), nullptr) << none;

    // Every kind the rules check is armour, a weapon kind or the token, and armour is eight kinds.
    int armour = 0;
    // IsArmour adds 1 for each kind it accepts, so the sum counts the armour kinds in the list. A
    // new armour kind changes the number expected below.
    for (std::string_view k : DropRules::kKinds) armour += DropRules::IsArmour(k);
    EXPECT_EQ(armour, 8);
    EXPECT_EQ(DropRules::kKinds.back(), "Princess");
}

TEST(DropRulesTest, PlacesOfAPrincessToken) {
    struct Case {
        const char* type1;
        const char* type3;
        bool longRange, melee;
    };
    // A token is long range for Sniper and WhiteMagic and melee for any other class listed here,
    // including Staff and an empty one, so it never fits both. Anything that isn't a token fits
    // neither, even with a long-range class.
    const Case cases[] = {
        {"Princess", "Sniper", true, false},
        {"Princess", "WhiteMagic", true, false},
        {"Princess", "BigSword", false, true},
        {"Princess", "Staff", false, true},
        {"Princess", "", false, true},
        {"Ring", "Sniper", false, false},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DropRules::IsLongRange(c.type1, c.type3), c.longRange) << c.type1 << " " << c.type3;
        EXPECT_EQ(DropRules::IsMelee(c.type1, c.type3), c.melee) << c.type1 << " " << c.type3;
    }
    // Places 5 and 10 have their own word. The number must match as a whole: 50 begins with 5, and
    // 1 begins 10, yet both get the melee word.
    EXPECT_EQ(DropRules::MeleePlaceWord("InvBatchPrincess_Battle_5"), "ONLY_TAG");
    EXPECT_EQ(DropRules::MeleePlaceWord("InvBatchPrincess_Battle_10"), "ONLY_TAG");
    EXPECT_EQ(DropRules::MeleePlaceWord("InvBatchPrincess_Battle_1"), "ONLY_MELEE");
    EXPECT_EQ(DropRules::MeleePlaceWord("InvBatchPrincess_Battle_50"), "ONLY_MELEE");
}

}  // namespace
