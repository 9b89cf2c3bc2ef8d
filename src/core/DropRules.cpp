/*
 * Decides from plain type and class texts what a dropped item or princess token may do. The weapon
 * rules sit in one table behind WeaponRuleOf, which EquipOrRefuse consults only after it has ruled
 * out tokens and armour. No function here keeps or changes state, so the order of calls is free.
 */
#include "core/DropRules.h"

namespace DropRules {

bool IsArmour(std::string_view type) {
    for (std::string_view a : {"Ring", "Necklace", "Coat", "Helmet", "Gloves", "Armor", "Belt", "Shoes"})
        if (type == a) return true;
    return false;
}

namespace {

constexpr WeaponRule kWeaponRules[] = {
    {"Scythe", "SCYTHE_IS", "Scythe", "", true},
    {"SniperGun", "SNIPERGUN_IS", "Sniper", "", true},
    {"Staff", "STAFF_IS", "Staff", "", true},
    {"GreatSword", "GREATSWORD_IS", "BigSword", "", true},
    {"Spear", "SPEAR_IS", "Lancer", "", false},
    {"Shield", "SHIELD_IS", "Shield", "", true},
    {"Axe", "AXE_IS", "Axe", "", true},
    {"Hammer", "HAMMER_IS", "Hammer", "", true},
    {"Sword", "SWORD_IS", "Sword", "Shield", true},
};

}  // namespace

const WeaponRule* WeaponRuleOf(std::string_view type) {
    for (const WeaponRule& r : kWeaponRules)
        if (type == r.type) return &r;
    return nullptr;
}

Equip EquipOrRefuse(std::string_view type, std::string_view cls) {
    if (type == "Princess") return Equip::TokenRefused;
    if (IsArmour(type)) return Equip::Instead;
    const WeaponRule* r = WeaponRuleOf(type);
    // A kind without a row, such as "Claw", and a row with dropsEquip false both end here before
    // the class is looked at: a "Spear" is Silent even for a "Lancer".
    if (!r || !r->dropsEquip) return Equip::Silent;
    // cls2 is compared only when filled, otherwise an empty cls would match the empty cls2 of most
    // rows.
    if (cls == r->cls1 || (!r->cls2.empty() && cls == r->cls2)) return Equip::Instead;
    return Equip::ClassRefused;
}

bool IsLongRange(std::string_view type1, std::string_view type3) {
    return type1 == "Princess" && (type3 == "Sniper" || type3 == "WhiteMagic");
}

// Not the plain opposite of IsLongRange: for anything but a princess token both are false.
bool IsMelee(std::string_view type1, std::string_view type3) {
    return type1 == "Princess" && type3 != "Sniper" && type3 != "WhiteMagic";
}

std::string_view MeleePlaceWord(std::string_view slotName) {
    return slotName == "InvBatchPrincess_Battle_5" || slotName == "InvBatchPrincess_Battle_10" ? "ONLY_TAG"
                                                                                               : "ONLY_MELEE";
}

}  // namespace DropRules
