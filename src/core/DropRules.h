#pragma once
// The drop rules of a move between the bag, the equipment doll and the team slots, over plain
// values: which kinds a slot checks, who may wear a weapon, what a drop on another kind's slot does
// while a princess is shown, and which places a princess token may take. The inventory manager
// runs them in its move and says and sounds what follows.
#include <array>
#include <string_view>

namespace DropRules {

// The kinds the drop rules go through, in the order they are checked.
inline constexpr std::array<std::string_view, 20> kKinds{
    "Ring",   "Necklace",   "Coat",   "Helmet", "Gloves", "Armor", "Belt",  "Shoes", "Axe",       "Claw",
    "Dagger", "GreatSword", "Hammer", "Scythe", "Shield", "Spear", "Staff", "Sword", "SniperGun", "Princess"};

// The eight kinds of armour (a drop of one on another kind's slot puts it on instead).
bool IsArmour(std::string_view type);

// Who may wear a weapon, and how a princess who may not says so.
struct WeaponRule {
    std::string_view type;
    std::string_view word;  // "<WORD>" <classes> ...: the princess names the kind first
    std::string_view cls1;
    std::string_view cls2;  // a second class that may wear it, or empty
    bool dropsEquip;        // a drop on a wrong slot can put it on (spears have no such rule)
};
// The rule of a weapon kind, or null for a kind that has none (armour, tokens, unknown kinds).
const WeaponRule* WeaponRuleOf(std::string_view type);

// What a drop of an item of kind `type` on another kind's slot does while a princess of class
// `cls` is shown in the doll.
enum class Equip {
    Instead,       // it goes on her own slot of its kind instead
    TokenRefused,  // a princess token: she says she cannot wear it
    Silent,        // it goes back and nothing is said
    ClassRefused,  // a weapon her class may not wear: she says who may (WeaponRuleOf(type))
};
Equip EquipOrRefuse(std::string_view type, std::string_view cls);

// A princess token (type1 "Princess", type3 her class) for the long-range place: the sniper and
// the white mage; any other princess is a melee fighter.
bool IsLongRange(std::string_view type1, std::string_view type3);
bool IsMelee(std::string_view type1, std::string_view type3);
// The word a princess says who is refused a melee place: the tag places (5 and 10) have their own.
std::string_view MeleePlaceWord(std::string_view slotName);

}  // namespace DropRules
