#pragma once
// Shared rule, table and text functions; everything here is static. The functions that return
// texts of the word list find the object "Lang_Manager" at every call (and fail, ending the
// asking operation, when the scene has none).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

class Common {
public:
    Common() = delete;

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
};
