/*
 * Turns fixed tables of effects and number kinds into messages for the two managers named in a
 * Target. A warm call picks its table, and sendEffect or sendNumber refills the one scratch list
 * for each entry and sends it. Target::loaded keeps the effects of princess and enemy lists from
 * being requested twice, while the common set and all numbers go past it. The scratch list must be
 * set for every send, and loaded for every list that has entries.
 */
#include "presentation/WarmUp.h"

#include <map>

#include "platform/Engine.h"

namespace WarmUp {

namespace {

// Fills the follows member in the rows below. A row without it keeps the default false and is sent
// with four elements instead of five.
constexpr bool F = true;

const std::map<std::string, std::vector<Effect>>& princessLists() {
    // Built at the first call and constant from then on, so pointers into it stay valid between
    // calls. Scales may be negative, which mirrors the effect on that axis, as y does for
    // Ani_Slash_2.
    static const std::map<std::string, std::vector<Effect>> lists{
        {"A",
         {{"Ani_Laser", eng::Vec3{2, 2, 0}, eng::Vec3{}},
          {"Ani_Mine", eng::Vec3{2, 2, 0}, eng::Vec3{}},
          {"Ani_Attack_Up", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
          {"Ani_CriticalUp_Blue", eng::Vec3{0.8f, 0.8f, 0}, eng::Vec3{}, F}}},
        {"B",
         {{"Ani_Attack_Up_Red", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
          {"Ani_Slash", eng::Vec3{3, 3, 0}, eng::Vec3{}},
          {"Ani_Damage_Bounce", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
          {"Ani_RedFlame", eng::Vec3{3, 3, 3}, eng::Vec3{0, 20, 0}}}},
        {"C",
         {{"Ani_PowerShot", eng::Vec3{1, 1, 0}, eng::Vec3{}},
          {"Ani_Treatment", eng::Vec3{1.5f, 1.5f, 0}, eng::Vec3{}, F},
          {"Ani_Weakness_Analysis", eng::Vec3{2, 2, 0}, eng::Vec3{}, F}}},
        {"D",
         {{"Ani_Speed_Up", eng::Vec3{4, 4, 0}, eng::Vec3{}, F},
          {"Ani_Speed_Up_Pink", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
          {"Ani_Slash_2", eng::Vec3{3, -6, 0}, eng::Vec3{0, 0, 100}}}},
        {"E",
         {{"Ani_EarthQuake", eng::Vec3{3, 3, 0}, eng::Vec3{}},
          {"Ani_FlameBall", eng::Vec3{4, 4, 4}, eng::Vec3{}},
          {"Ani_Damage_Bounce_Pink", eng::Vec3{2, 2, 0}, eng::Vec3{}, F}}},
        {"F",
         {{"Ani_Attack_Up_White", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
          {"Ani_Cyclone", eng::Vec3{3, 3, 0}, eng::Vec3{}},
          {"Ani_Recovery", eng::Vec3{1, 1, 0}, eng::Vec3{}, F},
          {"Ani_Shock_Blue", eng::Vec3{1, 1, 1}, eng::Vec3{}}}},
        {"G",
         {{"Ani_WindAttack", eng::Vec3{-3, 3, 1}, eng::Vec3{}},
          {"Ani_DefenceByShield", eng::Vec3{1, 1, 1}, eng::Vec3{}, F},
          {"Ani_Orbital_No_Sound", eng::Vec3{1, 1, 1}, eng::Vec3{}},
          {"Ani_Invincible", eng::Vec3{5, 5, 1}, eng::Vec3{}}}},
        {"H",
         {{"Ani_Attack_Up_Black", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
          {"Ani_CriticalUp_Black", eng::Vec3{0.8f, 0.8f, 0}, eng::Vec3{}, F},
          {"Ani_ShockWave", eng::Vec3{3, 0.1f, 3}, eng::Vec3{-90, 0, 0}},
          {"Ani_Shock", eng::Vec3{1, 1, 1}, eng::Vec3{}},
          {"Ani_PoisonSnake", eng::Vec3{1, 1, 1}, eng::Vec3{}}}},
        {"I",
         {{"Ani_BloodFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-82.6f, 0, 0}, F},
          {"Ani_SmokeFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-82.6f, 0, 0}, F},
          {"Ani_EnergyFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-78.3f, 0, 0}, F},
          {"Ani_YellowSmokeFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-104.42f, 0, 0}, F},
          {"Ani_HealFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-90, 0, 0}, F},
          {"Ani_DefenceBySand", eng::Vec3{1, 1, 1}, eng::Vec3{}, F}}},
        {"J",
         {{"Ani_IceFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-265.1f, 0, 0}, F},
          {"Ani_BlackFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-101.75f, 0, 0}, F},
          {"Ani_RemoveBuff", eng::Vec3{1, 1, 1}, eng::Vec3{}},
          {"Ani_WindBlade", eng::Vec3{1, 1, 1}, eng::Vec3{180, 0, 0}, F}}},
        {"K",
         {{"Ani_RemoveBehavior", eng::Vec3{1, 1, 1}, eng::Vec3{}},
          {"Ani_BloodShot", eng::Vec3{1, 1, 1}, eng::Vec3{}},
          {"Ani_TargetFloor", eng::Vec3{1, 1, 1}, eng::Vec3{-96.3f, 0, 0}, F}}},
        {"L",
         {{"Ani_HurtByFloor", eng::Vec3{1, 1, 1}, eng::Vec3{}, F},
          {"Ani_ColdWind", eng::Vec3{1, 1, 1}, eng::Vec3{}, F},
          {"Ani_IceSpear", eng::Vec3{1, 1, 1}, eng::Vec3{-96.3f, 0, 0}}}},
    };
    return lists;
}

// In the enemy lists every effect always carries the same request.
Effect enemyEffect(const char* name) {
    static const std::vector<Effect> all{
        {"Ani_Attack_Up", eng::Vec3{4, 4, 0}, eng::Vec3{}, F},
        {"Ani_Attack_Down", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
        {"Ani_Speed_Up", eng::Vec3{4, 4, 0}, eng::Vec3{}, F},
        {"Ani_Damage_Bounce", eng::Vec3{4, 4, 0}, eng::Vec3{}, F},
        {"Ani_Treatment", eng::Vec3{1.5f, 1.5f, 0}, eng::Vec3{}, F},
        {"Ani_Poison", eng::Vec3{1, 1, 0}, eng::Vec3{}, F},
        {"Ani_RemoveBuff", eng::Vec3{3.5f, 3.5f, 0}, eng::Vec3{}, F},
        {"Ani_RemoveBehavior", eng::Vec3{5, 5, 1}, eng::Vec3{}, F},
        {"Ani_Invincible_Red", eng::Vec3{5, 5, 1}, eng::Vec3{}},
        {"Ani_Meteo", eng::Vec3{1.5f, 1.5f, 0}, eng::Vec3{}},
        {"Ani_Blizard", eng::Vec3{1, 1, 0}, eng::Vec3{}},
        {"Ani_Parasite", eng::Vec3{1, 1, 0}, eng::Vec3{}},
        {"Ani_BloodSpear", eng::Vec3{1, 1, 0}, eng::Vec3{}},
        {"Ani_NeedleRain", eng::Vec3{2, 2, 0}, eng::Vec3{}},
        {"Ani_BlackPoison", eng::Vec3{3.5f, 3.5f, 0}, eng::Vec3{}},
    };
    // The names are compared as text; comparing the two char pointers would only compare
    // addresses.
    for (const Effect& e : all)
        if (std::string(e.name) == name) return e;
    // A name without a row above still gets a request, at scale 1, 1, 0 and following nothing. The
    // Effect keeps the pointer it was given, so the name has to outlive it, as a string literal
    // does.
    return {name, eng::Vec3{1, 1, 0}, eng::Vec3{}};
}

const std::map<std::string, std::vector<Effect>>& enemyLists() {
    static const std::map<std::string, std::vector<Effect>> lists = [] {
        // Each row pairs a group of codes with the effects that all of them get, in sending order.
        // A code in no row, such as "A" or "D", has no list, and enemyEffects returns null for it.
        const std::vector<std::pair<std::vector<const char*>, std::vector<const char*>>> rows{
            {{"B", "AJ"}, {"Ani_Attack_Down"}},
            {{"C", "E", "G", "L", "N", "X", "Z", "AA", "AG", "AI"}, {"Ani_Attack_Up"}},
            {{"H", "P", "Q", "Y", "AH", "Boss_F"}, {"Ani_Speed_Up"}},
            {{"F", "M", "R", "Boss_G"}, {"Ani_Damage_Bounce"}},
            {{"Boss_B", "Boss_C", "Boss_E"}, {"Ani_Treatment"}},
            {{"J"}, {"Ani_Poison"}},
            {{"I"}, {"Ani_Treatment", "Ani_Poison"}},
            {{"Boss_H"}, {"Ani_Attack_Up", "Ani_Poison"}},
            {{"O"}, {"Ani_Meteo"}},
            {{"S"}, {"Ani_Blizard", "Ani_Damage_Bounce"}},
            {{"T"}, {"Ani_Parasite"}},
            {{"U"}, {"Ani_BloodSpear"}},
            {{"V"}, {"Ani_NeedleRain"}},
            {{"W"}, {"Ani_Speed_Up", "Ani_Treatment", "Ani_Attack_Up"}},
            {{"AB"}, {"Ani_BlackPoison", "Ani_Treatment"}},
            {{"AD"}, {"Ani_RemoveBuff", "Ani_Meteo", "Ani_Invincible_Red"}},
            {{"AE"}, {"Ani_Invincible_Red", "Ani_Treatment", "Ani_NeedleRain"}},
            {{"AM"}, {"Ani_Invincible_Red", "Ani_RemoveBehavior", "Ani_Blizard"}},
        };
        std::map<std::string, std::vector<Effect>> out;
        // Spreads the rows out to one list per code. Effects are appended, so a code named in two
        // rows would get the effects of both, in row order.
        for (const auto& [codes, names] : rows)
            for (const char* code : codes)
                for (const char* name : names) out[code].push_back(enemyEffect(name));
        return out;
    }();
    return lists;
}

// Without a far-away object the point falls back to the origin of the world.
eng::Vec3 farPoint(const Target& t) { return t.farAway ? t.farAway->position() : eng::Vec3{}; }

// The request is positional: name, position, scale, angles and, only for a following effect, the
// object to follow as element 4. A new element must not be put between these, or the later ones
// shift.
void sendEffect(const Target& t, const Effect& e) {
    eng::ValueList& arr = *t.arr;
    // The list is shared by all requests, so what the last one left has to go before the new
    // elements are appended.
    arr.clear();
    arr.emplace_back(e.name);
    arr.emplace_back(farPoint(t));
    arr.emplace_back(e.scale);
    arr.emplace_back(e.angles);
    if (e.follows) arr.emplace_back(eng::ObjectRef(t.farAway));
    if (t.aniManager) eng::SendMessage(t.aniManager, "CallAni", eng::Value(arr));
}

// Builds its request in the same scratch list as sendEffect, in the order kind, 1.0, far point, 3.
// The parent is a fifth element, left out altogether when null rather than sent as an empty
// reference.
void sendNumber(const Target& t, const char* kind, eng::GameObject* parent) {
    eng::ValueList& arr = *t.arr;
    arr.clear();
    arr.emplace_back(kind);
    arr.emplace_back(1.0f);
    arr.emplace_back(farPoint(t));
    arr.emplace_back(3);
    if (parent) arr.emplace_back(eng::ObjectRef(parent));
    if (t.damageValueManager) eng::SendMessage(t.damageValueManager, "CallDamageValue", eng::Value(arr));
}

}  // namespace

// The result points into the static table, so callers may keep it but not free it. An unknown
// letter gives null, not an empty list.
const std::vector<Effect>* princessEffects(const std::string& letter) {
    auto it = princessLists().find(letter);
    return it == princessLists().end() ? nullptr : &it->second;
}

const std::vector<Effect>* enemyEffects(const std::string& code) {
    auto it = enemyLists().find(code);
    return it == enemyLists().end() ? nullptr : &it->second;
}

const std::vector<Effect>& commonEffects() {
    // Ani_Poison has scale 2 here but 1 in the enemy lists; the two requests are independent, and
    // warming one does not hold back the other.
    static const std::vector<Effect> common{
        {"Ani_Blood_1", eng::Vec3{-0.5f, 0.5f, 0}, eng::Vec3{0, 0, -20}},
        {"Ani_Blood", eng::Vec3{2, -2, 0}, eng::Vec3{0, 0, 90}, F},
        {"Ani_Stun", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
        {"Ani_Bleeding", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
        {"Ani_Poison", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
        {"Ani_Level_Up", eng::Vec3{2, 2, 0}, eng::Vec3{}, F},
    };
    return common;
}

const std::vector<const char*>& commonNumbers() {
    static const std::vector<const char*> kinds{"Normal", "Heal",       "Avoid",    "Stun_Resist",
                                                "Stun",   "Invincible", "Bleeding", "Poison"};
    return kinds;
}

const std::vector<const char*>& supportNumbers() {
    // These are the common kinds with "_Support" added, except Invincible, which has no such
    // counterpart.
    static const std::vector<const char*> kinds{"Normal_Support",      "Heal_Support", "Avoid_Support",
                                                "Stun_Resist_Support", "Stun_Support", "Bleeding_Support",
                                                "Poison_Support"};
    return kinds;
}

void warmList(const Target& t, const std::vector<Effect>& list) {
    for (const Effect& e : list) {
        // Only the name counts, not the scale or angles. After princess B has sent
        // Ani_Damage_Bounce at scale 2, enemy "F", whose row asks for 4, sends nothing.
        if (t.loaded->has(e.name)) continue;
        sendEffect(t, e);
        // Only the presence of the key is tested here, so the "Y" itself does not matter to this
        // check.
        t.loaded->set(e.name, eng::Value("Y"));
    }
}

void warmPrincess(const Target& t, const std::string& letter) {
    const std::vector<Effect>* list = princessEffects(letter);
    // A letter without a list ends here, before the support numbers are considered.
    if (!list) return;
    warmList(t, *list);
    // The numbers are not checked against loaded. A first call for "C" with nothing loaded sends 3
    // effects and 7 numbers; a second one sends the 7 numbers alone.
    if (letter == "C")
        for (const char* kind : supportNumbers()) sendNumber(t, kind, t.canvasPad);
}

// Shares loaded with the princess lists, so the order of calls decides whose scale is used. After
// "AE", enemy "AM" sends only Ani_RemoveBehavior and Ani_Blizard, as Ani_Invincible_Red is already
// noted.
void warmEnemy(const Target& t, const std::string& code) {
    if (const std::vector<Effect>* list = enemyEffects(code)) warmList(t, *list);
}

void warmCommon(const Target& t) {
    // Sent directly rather than through warmList, so nothing is noted in loaded: a later enemy "J"
    // still sends its own Ani_Poison. Each call makes 14 requests, 6 effects and 8 numbers, the
    // numbers without a parent.
    for (const Effect& e : commonEffects()) sendEffect(t, e);
    for (const char* kind : commonNumbers()) sendNumber(t, kind, nullptr);
}

}  // namespace WarmUp
