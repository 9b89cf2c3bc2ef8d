#include "presentation/WarmUp.h"

#include <map>

#include "platform/Engine.h"

namespace WarmUp {

namespace {

using V = eng::Vec3;
constexpr bool F = true;

const std::map<std::string, std::vector<Effect>>& princessLists() {
    static const std::map<std::string, std::vector<Effect>> lists{
        {"A",
         {{"Ani_Laser", V{2, 2, 0}, V{}},
          {"Ani_Mine", V{2, 2, 0}, V{}},
          {"Ani_Attack_Up", V{2, 2, 0}, V{}, F},
          {"Ani_CriticalUp_Blue", V{0.8f, 0.8f, 0}, V{}, F}}},
        {"B",
         {{"Ani_Attack_Up_Red", V{2, 2, 0}, V{}, F},
          {"Ani_Slash", V{3, 3, 0}, V{}},
          {"Ani_Damage_Bounce", V{2, 2, 0}, V{}, F},
          {"Ani_RedFlame", V{3, 3, 3}, V{0, 20, 0}}}},
        {"C",
         {{"Ani_PowerShot", V{1, 1, 0}, V{}},
          {"Ani_Treatment", V{1.5f, 1.5f, 0}, V{}, F},
          {"Ani_Weakness_Analysis", V{2, 2, 0}, V{}, F}}},
        {"D",
         {{"Ani_Speed_Up", V{4, 4, 0}, V{}, F},
          {"Ani_Speed_Up_Pink", V{2, 2, 0}, V{}, F},
          {"Ani_Slash_2", V{3, -6, 0}, V{0, 0, 100}}}},
        {"E",
         {{"Ani_EarthQuake", V{3, 3, 0}, V{}},
          {"Ani_FlameBall", V{4, 4, 4}, V{}},
          {"Ani_Damage_Bounce_Pink", V{2, 2, 0}, V{}, F}}},
        {"F",
         {{"Ani_Attack_Up_White", V{2, 2, 0}, V{}, F},
          {"Ani_Cyclone", V{3, 3, 0}, V{}},
          {"Ani_Recovery", V{1, 1, 0}, V{}, F},
          {"Ani_Shock_Blue", V{1, 1, 1}, V{}}}},
        {"G",
         {{"Ani_WindAttack", V{-3, 3, 1}, V{}},
          {"Ani_DefenceByShield", V{1, 1, 1}, V{}, F},
          {"Ani_Orbital_No_Sound", V{1, 1, 1}, V{}},
          {"Ani_Invincible", V{5, 5, 1}, V{}}}},
        {"H",
         {{"Ani_Attack_Up_Black", V{2, 2, 0}, V{}, F},
          {"Ani_CriticalUp_Black", V{0.8f, 0.8f, 0}, V{}, F},
          {"Ani_ShockWave", V{3, 0.1f, 3}, V{-90, 0, 0}},
          {"Ani_Shock", V{1, 1, 1}, V{}},
          {"Ani_PoisonSnake", V{1, 1, 1}, V{}}}},
        {"I",
         {{"Ani_BloodFloor", V{1, 1, 1}, V{-82.6f, 0, 0}, F},
          {"Ani_SmokeFloor", V{1, 1, 1}, V{-82.6f, 0, 0}, F},
          {"Ani_EnergyFloor", V{1, 1, 1}, V{-78.3f, 0, 0}, F},
          {"Ani_YellowSmokeFloor", V{1, 1, 1}, V{-104.42f, 0, 0}, F},
          {"Ani_HealFloor", V{1, 1, 1}, V{-90, 0, 0}, F},
          {"Ani_DefenceBySand", V{1, 1, 1}, V{}, F}}},
        {"J",
         {{"Ani_IceFloor", V{1, 1, 1}, V{-265.1f, 0, 0}, F},
          {"Ani_BlackFloor", V{1, 1, 1}, V{-101.75f, 0, 0}, F},
          {"Ani_RemoveBuff", V{1, 1, 1}, V{}},
          {"Ani_WindBlade", V{1, 1, 1}, V{180, 0, 0}, F}}},
        {"K",
         {{"Ani_RemoveBehavior", V{1, 1, 1}, V{}},
          {"Ani_BloodShot", V{1, 1, 1}, V{}},
          {"Ani_TargetFloor", V{1, 1, 1}, V{-96.3f, 0, 0}, F}}},
        {"L",
         {{"Ani_HurtByFloor", V{1, 1, 1}, V{}, F},
          {"Ani_ColdWind", V{1, 1, 1}, V{}, F},
          {"Ani_IceSpear", V{1, 1, 1}, V{-96.3f, 0, 0}}}},
    };
    return lists;
}

// In the enemy lists every effect always carries the same request.
Effect enemyEffect(const char* name) {
    static const std::vector<Effect> all{
        {"Ani_Attack_Up", V{4, 4, 0}, V{}, F},
        {"Ani_Attack_Down", V{2, 2, 0}, V{}, F},
        {"Ani_Speed_Up", V{4, 4, 0}, V{}, F},
        {"Ani_Damage_Bounce", V{4, 4, 0}, V{}, F},
        {"Ani_Treatment", V{1.5f, 1.5f, 0}, V{}, F},
        {"Ani_Poison", V{1, 1, 0}, V{}, F},
        {"Ani_RemoveBuff", V{3.5f, 3.5f, 0}, V{}, F},
        {"Ani_RemoveBehavior", V{5, 5, 1}, V{}, F},
        {"Ani_Invincible_Red", V{5, 5, 1}, V{}},
        {"Ani_Meteo", V{1.5f, 1.5f, 0}, V{}},
        {"Ani_Blizard", V{1, 1, 0}, V{}},
        {"Ani_Parasite", V{1, 1, 0}, V{}},
        {"Ani_BloodSpear", V{1, 1, 0}, V{}},
        {"Ani_NeedleRain", V{2, 2, 0}, V{}},
        {"Ani_BlackPoison", V{3.5f, 3.5f, 0}, V{}},
    };
    for (const Effect& e : all)
        if (std::string(e.name) == name) return e;
    return {name, V{1, 1, 0}, V{}};
}

const std::map<std::string, std::vector<Effect>>& enemyLists() {
    static const std::map<std::string, std::vector<Effect>> lists = [] {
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
        for (const auto& [codes, names] : rows)
            for (const char* code : codes)
                for (const char* name : names) out[code].push_back(enemyEffect(name));
        return out;
    }();
    return lists;
}

eng::Vec3 farPoint(const Target& t) { return t.farAway ? t.farAway->position() : eng::Vec3{}; }

void sendEffect(const Target& t, const Effect& e) {
    eng::ValueList& arr = *t.arr;
    arr.clear();
    arr.emplace_back(e.name);
    arr.emplace_back(farPoint(t));
    arr.emplace_back(e.scale);
    arr.emplace_back(e.angles);
    if (e.follows) arr.emplace_back(eng::ObjectRef(t.farAway));
    if (t.aniManager) eng::SendMessage(t.aniManager, "CallAni", eng::Value(arr));
}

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

const std::vector<Effect>* princessEffects(const std::string& letter) {
    auto it = princessLists().find(letter);
    return it == princessLists().end() ? nullptr : &it->second;
}

const std::vector<Effect>* enemyEffects(const std::string& code) {
    auto it = enemyLists().find(code);
    return it == enemyLists().end() ? nullptr : &it->second;
}

const std::vector<Effect>& commonEffects() {
    static const std::vector<Effect> common{
        {"Ani_Blood_1", V{-0.5f, 0.5f, 0}, V{0, 0, -20}},
        {"Ani_Blood", V{2, -2, 0}, V{0, 0, 90}, F},
        {"Ani_Stun", V{2, 2, 0}, V{}, F},
        {"Ani_Bleeding", V{2, 2, 0}, V{}, F},
        {"Ani_Poison", V{2, 2, 0}, V{}, F},
        {"Ani_Level_Up", V{2, 2, 0}, V{}, F},
    };
    return common;
}

const std::vector<const char*>& commonNumbers() {
    static const std::vector<const char*> kinds{"Normal", "Heal",       "Avoid",    "Stun_Resist",
                                                "Stun",   "Invincible", "Bleeding", "Poison"};
    return kinds;
}

const std::vector<const char*>& supportNumbers() {
    static const std::vector<const char*> kinds{"Normal_Support",      "Heal_Support", "Avoid_Support",
                                                "Stun_Resist_Support", "Stun_Support", "Bleeding_Support",
                                                "Poison_Support"};
    return kinds;
}

void warmList(const Target& t, const std::vector<Effect>& list) {
    for (const Effect& e : list) {
        if (t.loaded->has(e.name)) continue;
        sendEffect(t, e);
        t.loaded->set(e.name, eng::Value("Y"));
    }
}

void warmPrincess(const Target& t, const std::string& letter) {
    const std::vector<Effect>* list = princessEffects(letter);
    if (!list) return;
    warmList(t, *list);
    if (letter == "C")
        for (const char* kind : supportNumbers()) sendNumber(t, kind, t.canvasPad);
}

void warmEnemy(const Target& t, const std::string& code) {
    if (const std::vector<Effect>* list = enemyEffects(code)) warmList(t, *list);
}

void warmCommon(const Target& t) {
    for (const Effect& e : commonEffects()) sendEffect(t, e);
    for (const char* kind : commonNumbers()) sendNumber(t, kind, nullptr);
}

}  // namespace WarmUp
