#pragma once
// Shared rule, table and text functions; everything here is static. The functions that return
// texts of the word list find the object "Lang_Manager" at every call (and fail, ending the
// asking operation, when the scene has none).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

class Lang_Manager_Cntr;

class Common {
public:
    Common() = delete;

    // The word manager of the object "Lang_Manager" in the current scene, looked up at every
    // call; throws std::runtime_error when the scene has none.
    static Lang_Manager_Cntr& wordManager();

    // ---- Number formats -----------------------------------------------------------------------
    // Number padded with zeros to Length digits (2 or 3; any other length gives "").
    static std::string ChangeToStringNumber(int32_t Number, int32_t Length);
    // Number rounded up to one decimal ("12.4", "12", "-1.2").
    static std::string ChangeFloatTostring(float Number);
    // Number rounded up to two decimals, always both written ("1.50", "30", "0.10").
    static std::string ChangeFloatTostring2(float Number);
    // The whole number in Money with "," between groups of three digits; "" from twelve digits on.
    static std::string ChangeToMoney(double Money);

    // ---- Names, colours and option texts ------------------------------------------------------
    static std::string getPrincessName(const std::string& PrincessType);
    static std::string getPrincessClassName(const std::string& PrincessClass);
    // The name of action SkillNo (0 the plain attack, 1 .. 4 the skills); "" outside 0 .. 4.
    static std::string getSkillName(const std::string& PrincessType, int32_t SkillNo);
    // The coloured grade title of a level (rich-text colour tag around the title); "" below 0.
    static std::string getPrincessLevelName(int32_t PrincessLevel);
    static std::string getSetItemFirstName(const std::string& SetNo);
    static std::string getSetItemFirstNameForSetApply(const std::string& SetNo);
    // The untranslated label of an item's first type ("SniperGun" is "Gun"); "" when unknown.
    static std::string getItemType1Name(const std::string& ItemType);
    // The grade colour with alpha 0.5 (glow) or 1 (names and frames); transparent when unknown.
    static eng::Color getItemClassColorBackLight(const std::string& ItemClass);
    static eng::Color getItemClassColorTextAndBorder(const std::string& ItemClass);
    // The grade of an item set; "Normal" outside 1 .. 46.
    static std::string getClassBySetNo(int32_t SetNo);
    // The colour of an upgrade level 1 .. 20; transparent otherwise.
    static eng::Color getItemUpgradeassColorText(int32_t UpgradeLevel);
    // The EXP that fills level LV: 25 x LV x LV + 25.
    static int32_t getExpMaxValue(int32_t LV);
    // The ten equipment slot names, a new list at every call.
    static std::vector<std::string> getInvPrincessList();
    // The display name of an item option, and its value as shown ("%" where it belongs).
    static std::string getOptionName(const std::string& OptionName);
    static std::string getOptionValue(const std::string& OptionName, const std::string& OptionValue);

    // ---- Dungeon rules (nothing here writes; each call reads what it needs) --------------------
    // Floors of a dungeon (waves for "UNLIMITED"); 0 for any other text.
    static int32_t getMaxStage(const std::string& DungeonType);
    // "A", "J" and "UNLIMITED" always; B .. I and Z once the predecessor's best clear count
    // reaches half its floors (25); K .. S once it reaches the predecessor's last floor (its
    // floor count - 1); nothing else.
    static bool getDungeonOpenYN(const std::string& Type);
    // What opens a dungeon, in the current language; "" for A, J and unknown texts. Needs the
    // object "Lang_Manager" (throws without it).
    static std::string getOpenDungeonCondition(const std::string& DungeonType);
    // Behaviour points an enemy starts with in DungeonType, by the difficulty chosen for the
    // stored current dungeon (DungeonType key).
    static int32_t getEnemyBehaviorCountByDungeonType(const std::string& DungeonType);
    // 0.5 for the potion kinds "p_1" .. "p_10", 0 for anything else ("" is no potion).
    static float getPotionBuffNo(const std::string& BuffType);
    // "Normal" 1 .. "Artifact" 6; any other text 1.
    static int32_t getUpgradeNo(const std::string& ItemGrade);

    // ---- Skill costs and descriptions ---------------------------------------------------------
    // Behaviour points action SkillType (0 the plain attack, 1 .. 4 the skills) of a princess
    // type costs with Type "int"; with any other Type its gauge factor (1, 0.5, 0.33, 0.25, 0.2,
    // 0 for a free action). 0 for a type outside "A" .. "L" or an action outside 0 .. 4.
    static float getSkillBehaviorCount(const std::string& PrincessType, int32_t SkillType, const std::string& Type);
    // Skill books one level of an action costs; 100 outside the table.
    static int32_t getSkillBookCount(const std::string& PrincessType, int32_t SkillNo);
    // The description of an action with its numbers at the princess's effective level (stored
    // plus what her worn items grant) + PlusSkillLevel; "" outside "A" .. "L" and 0 .. 4. Needs
    // the object "Lang_Manager"; runs the full stat computation, so it throws what getAllStat
    // throws.
    static std::string getSkillDesc(const std::string& PrincessType, int32_t SkillNo, int32_t PlusSkillLevel);
};
