/*
 * Formats numbers and money, picks grade colours and builds the display names of princesses,
 * skills, items and options. Names that need translation go through wordManager, which looks up
 * the scene's Lang_Manager object on every call and throws when it is absent, so those functions
 * need a loaded scene. Colour choices pass through gradeColour and one shared table. Option names
 * and values are both decided by findOptionStat, so a new stat belongs in its table.
 */
#include "core/Common.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Lang_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Text.h"

namespace {

Lang_Manager_Cntr& words() { return Common::wordManager(); }

std::string word(const std::string& id) { return words().GetText(id); }

// A whole number of hundredths (or tenths) written with exactly `decimals` digits after the
// point, or with no point when it is a whole number: 150 -> "1.50", 3000 -> "30", -12 -> "-1.2".
// Printing from the integer keeps 0.1 from coming out as 0.09 the way 10 x 0.01 would.
std::string fixedPoint(int64_t k, int decimals) {
    const int64_t scale = decimals == 1 ? 10 : 100;
    const bool negative = k < 0;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose positive
    // counterpart does not fit in int64_t.
    const uint64_t u = negative ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
    const uint64_t whole = u / static_cast<uint64_t>(scale);
    const uint64_t frac = u % static_cast<uint64_t>(scale);
    std::string s = negative ? "-" : "";
    s += std::to_string(whole);
    if (frac == 0) return s == "-0" ? "0" : s;
    // The remainder loses its leading zeros as a number: 105 hundredths leave 5, which must be
    // padded to "05" to read "1.05" and not "1.5".
    std::string digits = std::to_string(frac);
    while (static_cast<int>(digits.size()) < decimals) digits.insert(digits.begin(), '0');
    return s + "." + digits;
}

// Rounds Number up to `decimals` decimals in single precision: the ceiling of Number x 10 (or
// x 100), printed from that whole number.
std::string roundUp(float number, int decimals) {
    const float product = number * (decimals == 1 ? 10.0f : 100.0f);
    // The ceiling goes towards positive infinity for both signs: with one decimal, 1.23 becomes
    // "1.3" and -1.25 becomes "-1.2".
    const float k = std::ceil(product);
    // Stats, seconds and amounts stay far inside this range; a value outside it is shown whole.
    if (!std::isfinite(k) || std::fabs(k) >= 9.0e18f) return eng::formatGeneral(number);
    return fixedPoint(static_cast<int64_t>(k), decimals);
}

struct OptionStat {
    const char* name;
    bool percent;
};

// The stat options an item can carry, and whether their value is shown with "%".
constexpr OptionStat kOptionStats[] = {
    {"STR", false},
    {"DEX", false},
    {"CON", false},
    {"Physics_Damage", false},
    {"Critical_Percent", true},
    {"Critical_Damage", true},
    {"Boss_Add_Damage", true},
    {"ST_Regen", false},
    {"Max_Behavior", false},
    {"Start_Behavior", false},
    {"Max_HP", false},
    {"Physics_Defence", false},
    {"Avoid_Percent", true},
    {"HP_Regen", false},
    {"Stun_Reg", true},
    {"Blood_Percent", true},
    {"Blood_Damage", false},
    {"Bleeding_Percent", true},
    {"Bleeding_Damage", false},
    {"Direct_Die_Percent", true},
};

// Returns null for skill options as well as unknown names, so callers must test the pointer before
// reading percent.
const OptionStat* findOptionStat(const std::string& name) {
    for (const auto& s : kOptionStats)
        if (name == s.name) return &s;
    return nullptr;
}

// "Skill_" + a letter A .. L + "_" + an action 0 .. 4: a skill option.
bool isSkillOption(const std::string& name) {
    // The length is tested first so that the fixed positions 6 to 8 exist. "Skill_A_0" fits; a
    // letter past L or a two-digit action does not.
    return name.size() == 9 && name.starts_with("Skill_") && name[6] >= 'A' && name[6] <= 'L' && name[7] == '_' &&
           name[8] >= '0' && name[8] <= '4';
}

struct GradeColour {
    const char* grade;
    float r, g, b;
};

constexpr GradeColour kGradeColours[] = {
    {"Normal", 0.7f, 0.7f, 0.7f}, {"Magic", 0.0f, 1.0f, 0.0f},  {"Rare", 0.0f, 0.5f, 1.0f},
    {"Epic", 0.8f, 0.0f, 1.0f},   {"Legend", 1.0f, 0.5f, 0.0f}, {"Artifact", 1.0f, 0.0f, 0.0f},
};

eng::Color gradeColour(const std::string& grade, float alpha) {
    for (const auto& g : kGradeColours)
        if (grade == g.grade) return eng::Color{g.r, g.g, g.b, alpha};
    // An unknown grade gives a fully transparent colour and ignores the requested alpha, so
    // whatever is drawn with it is invisible.
    return eng::Color{0, 0, 0, 0};
}

}  // namespace

// Callers get a reference that needs no null test, because a missing object or component throws.
// The lookup is repeated on each call, so no pointer is kept across a scene change.
Lang_Manager_Cntr& Common::wordManager() {
    eng::GameObject* o = eng::Find("Lang_Manager");
    if (!o) throw std::runtime_error("no object \"Lang_Manager\" in the scene");
    auto* lc = o->GetComponent<Lang_Manager_Cntr>();
    if (!lc) throw std::runtime_error("the object \"Lang_Manager\" has no Lang_Manager_Cntr");
    return *lc;
}

// ---- Number formats ---------------------------------------------------------------------------

std::string Common::ChangeToStringNumber(int32_t Number, int32_t Length) {
    const std::string t = std::to_string(Number);
    // Length is a minimum width: 7 becomes "07", while 123 stays "123" and is not cut. Widths
    // other than 2 and 3 give an empty text.
    if (Length == 2) return Number <= 9 ? "0" + t : t;
    if (Length == 3) {
        if (Number <= 9) return "00" + t;
        if (Number <= 99) return "0" + t;
        return t;
    }
    return "";
}

std::string Common::ChangeFloatTostring(float Number) { return roundUp(Number, 1); }

std::string Common::ChangeFloatTostring2(float Number) { return roundUp(Number, 2); }

std::string Common::ChangeToMoney(double Money) {
    if (!std::isfinite(Money)) return "";
    // The fraction is dropped towards zero before grouping (999.9 is 999).
    double number = Money;
    const std::string text = eng::formatGeneral(Money);
    if (eng::contains(text, 'e')) {
        number = std::trunc(Money);  // beyond plain decimal: far too large, or a tiny fraction
    } else if (size_t dot = text.find('.'); dot != std::string::npos) {
        // Cuts the printed text at the point, so the whole part is the one the formatter shows;
        // truncating the double is only the fallback when parsing fails.
        number = eng::parseDouble(text.substr(0, dot)).value_or(std::trunc(Money));
    }
    // Negative amounts also leave here ungrouped, so the digits counted below never include a
    // minus sign.
    if (number < 1000) return eng::formatGeneral(number);
    // The limit keeps the number far inside the range of the 64-bit cast below; from 100 billion
    // up the text is empty.
    if (number >= 100000000000.0) return "";
    const std::string digits = std::to_string(static_cast<int64_t>(number));
    // Size of the first group, 1 to 3 digits, so that the rest divides into threes. Seven digits
    // give 6 % 3 + 1 = 1 and "1,234,567"; six give 3 and "123,456".
    const size_t head = (digits.size() - 1) % 3 + 1;
    std::string out = digits.substr(0, head);
    for (size_t i = head; i < digits.size(); i += 3) out += "," + digits.substr(i, 3);
    return out;
}

// ---- Names, colours and option texts ----------------------------------------------------------

std::string Common::getPrincessName(const std::string& PrincessType) { return word("PRINCESS_NAME_" + PrincessType); }

std::string Common::getPrincessClassName(const std::string& PrincessClass) {
    return word("PRINCESS_CLASS_" + PrincessClass);
}

std::string Common::getSkillName(const std::string& PrincessType, int32_t SkillNo) {
    // Fetched before the range check, so a missing word manager throws even for a skill number
    // that would give an empty text.
    Lang_Manager_Cntr& lc = words();
    if (SkillNo < 0 || SkillNo > 4) return "";
    return lc.GetText("SKILL_NAME_" + PrincessType + "_" + std::to_string(SkillNo));
}

std::string Common::getPrincessLevelName(int32_t PrincessLevel) {
    Lang_Manager_Cntr& lc = words();
    const char* id;
    const char* tag;
    if (PrincessLevel < 0) return "";
    // Each bound belongs to the next grade: level 19 is GRADE_0 and level 20 is GRADE_1. The
    // colour tags match the Normal to Legend rows of kGradeColours, so a change of shade has to be
    // made in both places.
    if (PrincessLevel < 20) {
        id = "GRADE_0";
        tag = "<color=#B2B2B2FF>";
    } else if (PrincessLevel < 40) {
        id = "GRADE_1";
        tag = "<color=#00FF00FF>";
    } else if (PrincessLevel < 60) {
        id = "GRADE_2";
        tag = "<color=#0080FFFF>";
    } else if (PrincessLevel < 80) {
        id = "GRADE_3";
        tag = "<color=#CC00FFFF>";
    } else {
        id = "GRADE_4";
        tag = "<color=#FF8000FF>";
    }
    return tag + lc.GetText(id) + "</color>";
}

std::string Common::getSetItemFirstName(const std::string& SetNo) { return word("SET_FIRST_NAME_" + SetNo); }

std::string Common::getSetItemFirstNameForSetApply(const std::string& SetNo) {
    return word("SET_SHORT_FIRST_NAME_" + SetNo);
}

// These names are returned as they stand, without the word table, so they do not change with the
// language. "SniperGun" is the one type shown under another name; an unlisted type gives an empty
// text.
std::string Common::getItemType1Name(const std::string& ItemType) {
    static constexpr const char* kSame[] = {"Scythe", "Staff", "GreatSword", "Spear",  "Shoes",    "Coat", "Dagger",
                                            "Lancer", "Ring",  "Shield",     "Armor",  "Necklace", "Axe",  "Hammer",
                                            "Claw",   "Sword", "Helmet",     "Gloves", "Belt"};
    if (ItemType == "SniperGun") return "Gun";
    for (const char* t : kSame)
        if (ItemType == t) return ItemType;
    return "";
}

// Same shade as the text and border colour, at half opacity.
eng::Color Common::getItemClassColorBackLight(const std::string& ItemClass) { return gradeColour(ItemClass, 0.5f); }

eng::Color Common::getItemClassColorTextAndBorder(const std::string& ItemClass) { return gradeColour(ItemClass, 1.0f); }

// The ranges are not equally wide: the first four grades have 7 sets each, Legend has 6 and
// Artifact 12. A number outside 1 to 46 counts as Normal instead of failing.
std::string Common::getClassBySetNo(int32_t SetNo) {
    if (SetNo >= 1 && SetNo <= 7) return "Normal";
    if (SetNo >= 8 && SetNo <= 14) return "Magic";
    if (SetNo >= 15 && SetNo <= 21) return "Rare";
    if (SetNo >= 22 && SetNo <= 28) return "Epic";
    if (SetNo >= 29 && SetNo <= 34) return "Legend";
    if (SetNo >= 35 && SetNo <= 46) return "Artifact";
    return "Normal";
}

eng::Color Common::getItemUpgradeassColorText(int32_t UpgradeLevel) {
    if (UpgradeLevel >= 1 && UpgradeLevel <= 4) return gradeColour("Normal", 1);
    if (UpgradeLevel >= 5 && UpgradeLevel <= 8) return gradeColour("Magic", 1);
    if (UpgradeLevel >= 9 && UpgradeLevel <= 12) return gradeColour("Rare", 1);
    if (UpgradeLevel >= 13 && UpgradeLevel <= 16) return gradeColour("Epic", 1);
    if (UpgradeLevel >= 17 && UpgradeLevel <= 19) return gradeColour("Legend", 1);
    if (UpgradeLevel == 20) return gradeColour("Artifact", 1);
    // Reached for level 0, negative levels and levels above 20; text in this colour cannot be
    // seen.
    return eng::Color{0, 0, 0, 0};
}

// Level 10 needs 25 x 10 x 10 + 25 = 2525. CombatRules::AddExp takes the new maximum from here
// after raising the level, so changing this curve changes levelling in battle.
int32_t Common::getExpMaxValue(int32_t LV) { return i32::add(i32::mul(i32::mul(25, LV), LV), 25); }

std::vector<std::string> Common::getInvPrincessList() {
    // Builds a new vector, so a caller may sort or edit the result without touching the shared
    // slot table.
    return std::vector<std::string>(Data_Manager_Cntr::ItemSlotType.begin(), Data_Manager_Cntr::ItemSlotType.end());
}

std::string Common::getOptionName(const std::string& OptionName) {
    if (findOptionStat(OptionName)) return word("OPTION_NAME_" + OptionName);
    // "Skill_B_2" becomes the name of princess B, the name of her skill 2 and the common skill
    // word, joined by spaces. A name that is neither a stat nor a skill is returned unchanged,
    // which keeps it visible on screen.
    if (isSkillOption(OptionName)) {
        const std::string letter(1, OptionName[6]);
        const int action = OptionName[8] - '0';
        return getPrincessName(letter) + " " + getSkillName(letter, action) + " " + word("OPTION_NAME_SKILL");
    }
    return OptionName;
}

std::string Common::getOptionValue(const std::string& OptionName, const std::string& OptionValue) {
    // The value is text and is not checked or rounded: "5" becomes "5%" for Critical_Percent and
    // stays "5" for STR. Skill options are not in the stat table, so they get no percent sign.
    if (const OptionStat* s = findOptionStat(OptionName); s && s->percent) return OptionValue + "%";
    return OptionValue;
}
