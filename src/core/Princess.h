#pragma once
// One princess as the game keeps her: the stored princess record under Princess_<T>, the token
// that stands for her on the formation screen, and the Princess data object that holds a record
// in memory (and, once computed, her combat stats).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Script.h"

// The fields of a stored princess record: class, level, EXP, the four spent stat points and
// the ten skill levels. Absent fields keep whatever the reader started with.
struct PrincessRecord {
    std::string Class;
    std::string Name;  // read when present; no writer produces it
    int32_t LV = 0, EXP = 0, STR = 0, DEX = 0, INT = 0, CON = 0;
    std::array<int32_t, 10> Skill{};  // Skill_0_Level .. Skill_9_Level

    // Takes every known field of `text`, in order. Throws RecordError at the first field that
    // cannot be read; the fields before it are already taken. Without `levelAndName`, the
    // fields LV, EXP and Name are passed over like unknown ones.
    void Read(std::string_view text, bool levelAndName = true);
    // The full 17-field form, without a trailing "|":
    // "Class:..|LV:..|EXP:..|STR:..|DEX:..|INT:..|CON:..|Skill_0_Level:..|..|Skill_9_Level:.."
    std::string FullForm() const;
    // The short form written on the first run and when a princess joins:
    // "Class:<cls>|LV:<level>|EXP:0|STR:0|DEX:0|INT:0|CON:0|" (no skill fields).
    static std::string NewForm(std::string_view cls, int32_t level);
};

// A princess on the formation screen: "Type1:Princess|Type2:<T>|Type3:<Class>".
struct PrincessToken {
    // The token of a princess letter; "" for anything else.
    static std::string For(std::string_view letter);
    // The letter a slot's text stands for when it is a princess token; nullopt otherwise.
    static std::optional<std::string> LetterOf(std::string_view slotText);
};

// The data object of one princess. Screens make a fresh one for each look at a princess; a
// princess in battle carries one for her whole life. `Type` must be set before any operation.
//
// After getStat_Princess alone, points and skills are exactly the stored ones. Once the combat
// stats are computed, STR, DEX, INT, CON and the first five skill levels also hold what items
// add, and such an object must never be saved whole: the battle saves with
// SavePrincessLevelAndExp, which keeps the stored points and skills.
class Princess : public eng::Component {
    ENG_SCRIPT(Princess)
public:
    std::string Type;
    std::string Name;
    std::string Class;
    int32_t LV = 0, EXP = 0, STR = 0, DEX = 0, INT = 0, CON = 0;
    int32_t Skill_0_Level = 0, Skill_1_Level = 0, Skill_2_Level = 0, Skill_3_Level = 0, Skill_4_Level = 0;
    int32_t Skill_5_Level = 0, Skill_6_Level = 0, Skill_7_Level = 0, Skill_8_Level = 0, Skill_9_Level = 0;

    // Combat stats, derived from the record, the worn items, the item sets and the skins.
    float Total_Damage = 0, Physics_Damage = 0, Magic_Damage = 0, Critical_Percent = 0, Critical_Damage = 0;
    float Boss_Add_Damage = 0, ST_Regen = 0, Max_Behavior = 0, Start_Behavior = 0, Max_HP = 0;
    float Physics_Defence = 0, Magic_Defence = 0, Avoid_Percent = 0, HP_Regen = 0, Stun_Reg = 0;
    float Stun_Percent = 0, Attack_BehaviorDrain_Percent = 0, Attack_BehaviorDrain_Damage = 0;
    float Blood_Percent = 0, Blood_Damage = 0, Bleeding_Percent = 0, Bleeding_Damage = 0;
    float Direct_Die_Percent = 0, Defence_Break_Percent = 0, Defence_Break_Damage = 0;
    float Mark_Percent = 0, Mark_Damage = 0;

    // Reads the stored record of Type into the object; absent fields keep their values. Throws
    // RecordError on a record that cannot be read (the fields before the fault are taken).
    void getStat_Princess();
    // Writes the object's record in the full form.
    void SavePrincessStat();
    // Writes the full form with the object's LV and EXP and everything else from the stored
    // record. Throws RecordError (writing nothing) when the stored record cannot be read.
    void SavePrincessLevelAndExp();
    // Free stat points: LV x 7 minus the four spent values.
    int32_t getPrincessLeftStat() const;
    // Sets the four points to 0 and saves.
    void StatReset();
    // Adds 1 (or Count) to "STR", "INT", "DEX" or "CON"; any other name changes nothing. Saves
    // in every case.
    void PlusPrincessStat(const std::string& Stat);
    void PlusPrincessStatCount(const std::string& Stat, int32_t Count);
    // Adds 1 to Skill_<SkillNo>_Level for 0 .. 9; any other number changes nothing. Saves in
    // every case.
    void PlusPrincessSkill(int32_t SkillNo);

    // Skill_<n>_Level for n 0 .. 9; null otherwise.
    int32_t* skillLevel(int n);
    const int32_t* skillLevel(int n) const;

    // ---- Combat stats ---------------------------------------------------------------------------
    // The whole computation, on a fresh object and only once (every step adds to what is already
    // there): sets Type, reads the record (getStat_Princess), runs getAllStat_Item and
    // checkMaxStat. Reads the record, the ten equipment slots and the two skin flags; writes
    // nothing. Throws RecordError when the record or a worn item cannot be read (an unreadable
    // number, a skill option that is not a whole number, a Code without "_"); the object is then
    // half computed and must be dropped. The store is never touched either way.
    void getAllStat(const std::string& PrincessType);
    // The worn items and their sets, the base formulas, the skins and the behaviour bonus, in
    // that order (see Princess.cpp).
    void getAllStat_Item();
    // The base formulas of Type on the effective STR, DEX, INT and CON; adds to every stat it
    // touches and then sets Total_Damage. A Type other than "A" .. "L" gets nothing.
    void getAllStat_Princess();
    // Physics_Damage and Max_HP rise by 10 % for an owned skin 1, 20 % for an owned skin 2,
    // 10 % + 20 % for both (each product rounded up). Owned, not worn, is what counts.
    void ApplySkinEffect();
    // Critical_Percent at most 100, ST_Regen 30, Start_Behavior Max_Behavior, Avoid_Percent and
    // Stun_Reg 85, in that order. Nothing has a lower bound.
    void checkMaxStat();
    // The set bonus of set SetNo ("01" .. "46") at exactly PieceCount pieces (2 .. 5): Before
    // applies it when it raises STR, DEX or CON, After when it raises a derived stat. Anything
    // else does nothing.
    void ApplySetItemEffectBefore(const std::string& SetNo, int32_t PieceCount);
    void ApplySetItemEffectAfter(const std::string& SetNo, int32_t PieceCount);

    // The derived stat of that name (one of the 27, Total_Damage included); null otherwise.
    float* derivedStat(std::string_view name);
    // STR, DEX, INT or CON by name; null otherwise.
    int32_t* statPoint(std::string_view name);

    static void Reflect(eng::ClassBuilder<Princess>& c);

private:
    PrincessRecord toRecord() const;
    void fromRecord(const PrincessRecord& r);
    // One worn item's record, field by field; adds its values and counts its set piece.
    void addWornItem(std::string_view record, const std::string& slotKey, std::array<int, 47>& pieces);
    void applySetBonus(int setNo, int32_t pieces, bool points);
};
