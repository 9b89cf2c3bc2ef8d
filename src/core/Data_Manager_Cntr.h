#pragma once
// The game's build settings and the start-up step that writes the first-run data.
//
// The constants are fixed for the whole run and need no object: any code reads them as
// Data_Manager_Cntr::InvCommonSize and so on. The script itself sits on the object
// "Data_Manager" of the scene "Main"; when that object loads (every start of the game and every
// return to "Main") SetBasicData fills in whatever the store is missing, before any other
// object of the scene starts.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Script.h"

class Data_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Data_Manager_Cntr)
public:
    // ---- Build constants, in declaration order ------------------------------------------------
    // The store the build is made for; the title lays out its menu for it.
    static constexpr std::string_view Market = "G";
    // Dungeon keys: "N" in this build (no key needed or spent, no key timer, no key shop).
    static constexpr std::string_view KeyOnOff = "N";
    // Seconds between two regenerated keys; also the first-run value of the stored KeyTime.
    static constexpr int32_t KeyTime = 300;
    // Keys regenerate only while the stored Key count is below this.
    static constexpr int32_t KeyMax = 10;
    // Bag slots Inv_1 .. Inv_100.
    static constexpr int32_t InvCommonSize = 100;
    // Bench slots InvBatchPrincess_1 .. InvBatchPrincess_15.
    static constexpr int32_t InvBatchSize = 15;
    // Item sets 1 .. 46.
    static constexpr int32_t SetCount = 46;
    // Damage factor gained per skill level.
    static constexpr float DamageUpBySkillLevel = 0.05f;
    // Skill cap: a skill is raised only while its stored level is below MaxSkillLevel - 1.
    static constexpr int32_t MaxSkillLevel = 30;
    // Level cap: EXP raises the level only below this.
    static constexpr int32_t MaxPrincessLevel = 1000;
    static constexpr int32_t TotalPrincessCount = 12;
    static constexpr int32_t TotalChapterCount = 2;
    // Ranking modes of the endless dungeon run 0 (the climb) .. 4, wrapping both ways.
    static constexpr int32_t Max_Rank_Dungeon_Mode = 4;
    // Reward multiplier runs 1 .. 3, wrapping to 1.
    static constexpr int32_t Max_Multy_Count = 3;
    // Floors of a chapter-1 dungeon; waves of the endless dungeon.
    static constexpr int32_t MaxStage = 50;
    static constexpr int32_t UNLIMITEDStage = 500;

    // The princess letters; every loop over all princesses follows this order.
    static constexpr std::array<std::string_view, 12> PrincessTypes{"A", "B", "C", "D", "E", "F",
                                                                    "G", "H", "I", "J", "K", "L"};
    // The class of each letter of PrincessTypes, at the same index.
    static constexpr std::array<std::string_view, 12> PrincesSClassTypes{
        "BigSword", "Sword", "Sniper",     "Scythe",      "Axe",       "Hammer",
        "Shield",   "Staff", "WhiteMagic", "DoubleSword", "DoubleGun", "Lancer"};
    // The ten equipment slots; entry + "_" + letter is that princess's slot key.
    static constexpr std::array<std::string_view, 10> ItemSlotType{
        "InvPrincessRing_1",   "InvPrincessNecklace_1", "InvPrincessCoat_1",   "InvPrincessSubWeapon_1",
        "InvPrincessWeapon_1", "InvPrincessHelmet_1",   "InvPrincessGloves_1", "InvPrincessArmor_1",
        "InvPrincessBelt_1",   "InvPrincessShoes_1"};
    // The dungeons of chapter 1 in map order, then those of chapter 2.
    static constexpr std::array<std::string_view, 11> BossTypes{"A", "B", "C", "D", "E",        "F",
                                                                "G", "H", "I", "Z", "UNLIMITED"};
    static constexpr std::array<std::string_view, 10> BossTypes_Chapter_2{"J", "K", "L", "M", "N",
                                                                          "O", "P", "Q", "R", "S"};
    // The skill-book kinds a reward pool of each chapter can hold.
    static constexpr std::array<std::string_view, 8> Chapter1SkillBookTypes{"BigSword", "Sword",  "Sniper", "Scythe",
                                                                            "Axe",      "Hammer", "Shield", "Staff"};
    static constexpr std::array<std::string_view, 12> Chapter2SkillBookTypes = PrincesSClassTypes;

    // ---- Start-up -----------------------------------------------------------------------------
    void Awake() override { SetBasicData(); }

    // Writes every missing first-run default and applies the corrections made at every start.
    void SetBasicData();

    // The index of a princess letter in PrincessTypes, or -1 for anything else.
    static int PrincessIndex(std::string_view letter);
    // The class of a princess letter ("" for anything else).
    static std::string_view PrincessClass(std::string_view letter);

    static void Reflect(eng::ClassBuilder<Data_Manager_Cntr>& c) {
        c.method("SetBasicData", &Data_Manager_Cntr::SetBasicData);
    }
};
