/*
 * Turns a princess's stored record, worn items, set pieces and skins into combat stats, and writes
 * her points, level and skills back to the settings store. getAllStat drives the computation: it
 * sets Type, from which the store keys are built, reads the record, adds the items and bonuses,
 * then applies the upper limits. Item and set bonuses go straight into the same STR, DEX, INT, CON
 * and skill members that the save methods write, so after getAllStat those members hold more than
 * the stored points. The order of the steps matters, as later ones work on the results of earlier
 * ones.
 */
#include "core/Princess.h"

#include <cmath>
#include <limits>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "core/SetItemEffect.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

ENG_REGISTER_SCRIPT(Princess)

// ---- PrincessRecord ---------------------------------------------------------------------------

void PrincessRecord::Read(std::string_view text, bool levelAndName) {
    // The three parts make 6 + 1 + 6 = 13 characters, so the size test admits exactly one
    // character between prefix and suffix, as in "Skill_3_Level".
    static constexpr std::string_view kSkillPrefix = "Skill_";
    static constexpr std::string_view kSkillSuffix = "_Level";
    // A field that the text lacks keeps the value the record already had, and a repeated field
    // takes the last value.
    for (const RecordField& f : FieldRecord::Split(text)) {
        const std::string& n = f.name;
        if (!levelAndName && (n == "LV" || n == "EXP" || n == "Name")) continue;
        if (n == "Class") Class = FieldRecord::Text(f);
        else if (n == "Name") Name = FieldRecord::Text(f);
        else if (n == "LV") LV = FieldRecord::Int(f);
        else if (n == "EXP") EXP = FieldRecord::Int(f);
        else if (n == "STR") STR = FieldRecord::Int(f);
        else if (n == "DEX") DEX = FieldRecord::Int(f);
        else if (n == "INT") INT = FieldRecord::Int(f);
        else if (n == "CON") CON = FieldRecord::Int(f);
        else if (n.size() == kSkillPrefix.size() + 1 + kSkillSuffix.size() && n.starts_with(kSkillPrefix) &&
                 n.ends_with(kSkillSuffix)) {
            // Sits at index 6, right after "Skill_". The digit test keeps the index inside the ten
            // entries of Skill, and another character is passed over.
            const char digit = n[kSkillPrefix.size()];
            if (digit >= '0' && digit <= '9') Skill[digit - '0'] = FieldRecord::Int(f);
        }
    }
}

std::string PrincessRecord::FullForm() const {
    // Name is not written. Read accepts these fields in any order, but the names must match the
    // ones it compares.
    std::string s = "Class:" + Class + "|LV:" + std::to_string(LV) + "|EXP:" + std::to_string(EXP) +
                    "|STR:" + std::to_string(STR) + "|DEX:" + std::to_string(DEX) + "|INT:" + std::to_string(INT) +
                    "|CON:" + std::to_string(CON);
    for (int i = 0; i < 10; ++i) s += "|Skill_" + std::to_string(i) + "_Level:" + std::to_string(Skill[i]);
    return s;
}

std::string PrincessRecord::NewForm(std::string_view cls, int32_t level) {
    // Carries no skill fields, so Read leaves the skill levels of the record it fills as they
    // were.
    return "Class:" + std::string(cls) + "|LV:" + std::to_string(level) + "|EXP:0|STR:0|DEX:0|INT:0|CON:0|";
}

// ---- PrincessToken ----------------------------------------------------------------------------

std::string PrincessToken::For(std::string_view letter) {
    std::string_view cls = Data_Manager_Cntr::PrincessClass(letter);
    // A letter without a class gives an empty token instead of one with a blank Type3.
    if (cls.empty()) return "";
    return "Type1:Princess|Type2:" + std::string(letter) + "|Type3:" + std::string(cls);
}

std::optional<std::string> PrincessToken::LetterOf(std::string_view slotText) {
    std::string type1, type2;
    // Reverses For, but looks only at Type1 and Type2. Both are collected before the test, so
    // their order in the text does not matter, and an empty Type2 counts as no princess.
    for (const RecordField& f : FieldRecord::Split(slotText)) {
        if (f.name == "Type1") type1 = f.value;
        else if (f.name == "Type2") type2 = f.value;
    }
    if (type1 != "Princess" || type2.empty()) return std::nullopt;
    return type2;
}

// ---- Princess ---------------------------------------------------------------------------------

int32_t* Princess::skillLevel(int n) {
    // Gives access by number to ten separate members. Outside 0 .. 9 the result is null: the loops
    // in this file stay in range and dereference directly, while PlusPrincessSkill passes on a
    // number from its caller and must test.
    switch (n) {
        case 0: return &Skill_0_Level;
        case 1: return &Skill_1_Level;
        case 2: return &Skill_2_Level;
        case 3: return &Skill_3_Level;
        case 4: return &Skill_4_Level;
        case 5: return &Skill_5_Level;
        case 6: return &Skill_6_Level;
        case 7: return &Skill_7_Level;
        case 8: return &Skill_8_Level;
        case 9: return &Skill_9_Level;
        default: return nullptr;
    }
}

// Reuses the switch above, which only takes addresses and writes nothing; the const in the return
// type keeps callers from changing the level.
const int32_t* Princess::skillLevel(int n) const { return const_cast<Princess*>(this)->skillLevel(n); }

PrincessRecord Princess::toRecord() const {
    PrincessRecord r;
    r.Class = Class;
    r.Name = Name;
    r.LV = LV;
    r.EXP = EXP;
    r.STR = STR;
    r.DEX = DEX;
    r.INT = INT;
    r.CON = CON;
    for (int i = 0; i < 10; ++i) r.Skill[i] = *skillLevel(i);
    return r;
}

void Princess::fromRecord(const PrincessRecord& r) {
    Class = r.Class;
    Name = r.Name;
    LV = r.LV;
    EXP = r.EXP;
    STR = r.STR;
    DEX = r.DEX;
    INT = r.INT;
    CON = r.CON;
    for (int i = 0; i < 10; ++i) *skillLevel(i) = r.Skill[i];
}

void Princess::getStat_Princess() {
    // Starts from the present members, not from a blank record, so fields absent from the stored
    // text keep their current values. Type must be set before, because it selects the key.
    PrincessRecord r = toRecord();
    const std::string text = eng::Prefs().GetString(Keys::Princess(Type));
    try {
        r.Read(text);
    } catch (const RecordError&) {
        fromRecord(r);  // what was read before the fault stays taken
        throw;
    }
    fromRecord(r);
}

// Replaces the whole record with the present members. After getAllStat these include points and
// skill levels gained from items and sets, which would then be stored as her own.
void Princess::SavePrincessStat() { eng::Prefs().SetString(Keys::Princess(Type), toRecord().FullForm()); }

void Princess::SavePrincessLevelAndExp() {
    PrincessRecord stored;
    // Takes the points and skills from the store, so bonuses that getAllStat added to the members
    // do not get into the record. LV and EXP are skipped because the next lines replace them.
    stored.Read(eng::Prefs().GetString(Keys::Princess(Type)), /*levelAndName=*/false);
    stored.LV = LV;
    stored.EXP = EXP;
    eng::Prefs().SetString(Keys::Princess(Type), stored.FullForm());
}

int32_t Princess::getPrincessLeftStat() const {
    // Each level grants 7 points and the four stats use them up: level 3 with STR 5, INT 4, DEX 2
    // and CON 1 leaves 21 - 12 = 9. Points added by items count as spent here once getAllStat has
    // run.
    return i32::sub(i32::sub(i32::sub(i32::sub(i32::mul(LV, 7), STR), INT), DEX), CON);
}

void Princess::StatReset() {
    // Nothing has to be refunded, since getPrincessLeftStat derives the free points from these
    // four values. Skill levels stay.
    STR = DEX = INT = CON = 0;
    SavePrincessStat();
}

void Princess::PlusPrincessStat(const std::string& Stat) { PlusPrincessStatCount(Stat, 1); }

void Princess::PlusPrincessStatCount(const std::string& Stat, int32_t Count) {
    if (Stat == "STR") STR = i32::add(STR, Count);
    else if (Stat == "INT") INT = i32::add(INT, Count);
    else if (Stat == "DEX") DEX = i32::add(DEX, Count);
    else if (Stat == "CON") CON = i32::add(CON, Count);
    // Reached for an unknown Stat too, which changes no value but still writes the record. The
    // number of free points is not tested here.
    SavePrincessStat();
}

void Princess::PlusPrincessSkill(int32_t SkillNo) {
    // A SkillNo outside 0 .. 9 yields null and raises nothing; the save below still runs.
    if (int32_t* level = skillLevel(SkillNo)) *level = i32::add(*level, 1);
    SavePrincessStat();
}

// ---- Combat stats -----------------------------------------------------------------------------

namespace {

// Pairs a stat's name, as options and set bonuses spell it, with a pointer to member, so one
// constant table serves every Princess object.
struct DerivedStat {
    std::string_view name;
    float Princess::*field;
};

// The 27 derived stats, in declaration order.
constexpr DerivedStat kDerivedStats[] = {
    {"Total_Damage", &Princess::Total_Damage},
    {"Physics_Damage", &Princess::Physics_Damage},
    {"Magic_Damage", &Princess::Magic_Damage},
    {"Critical_Percent", &Princess::Critical_Percent},
    {"Critical_Damage", &Princess::Critical_Damage},
    {"Boss_Add_Damage", &Princess::Boss_Add_Damage},
    {"ST_Regen", &Princess::ST_Regen},
    {"Max_Behavior", &Princess::Max_Behavior},
    {"Start_Behavior", &Princess::Start_Behavior},
    {"Max_HP", &Princess::Max_HP},
    {"Physics_Defence", &Princess::Physics_Defence},
    {"Magic_Defence", &Princess::Magic_Defence},
    {"Avoid_Percent", &Princess::Avoid_Percent},
    {"HP_Regen", &Princess::HP_Regen},
    {"Stun_Reg", &Princess::Stun_Reg},
    {"Stun_Percent", &Princess::Stun_Percent},
    {"Attack_BehaviorDrain_Percent", &Princess::Attack_BehaviorDrain_Percent},
    {"Attack_BehaviorDrain_Damage", &Princess::Attack_BehaviorDrain_Damage},
    {"Blood_Percent", &Princess::Blood_Percent},
    {"Blood_Damage", &Princess::Blood_Damage},
    {"Bleeding_Percent", &Princess::Bleeding_Percent},
    {"Bleeding_Damage", &Princess::Bleeding_Damage},
    {"Direct_Die_Percent", &Princess::Direct_Die_Percent},
    {"Defence_Break_Percent", &Princess::Defence_Break_Percent},
    {"Defence_Break_Damage", &Princess::Defence_Break_Damage},
    {"Mark_Percent", &Princess::Mark_Percent},
    {"Mark_Damage", &Princess::Mark_Damage},
};

// Item types whose Value and UpgradeValue go to Physics_Damage, and those going to
// Physics_Defence; any other type adds nothing.
constexpr std::string_view kAttackTypes[] = {"Scythe", "SniperGun", "Staff",  "GreatSword", "Spear",
                                             "Dagger", "Axe",       "Hammer", "Claw",       "Sword"};
constexpr std::string_view kDefenceTypes[] = {"Shoes",    "Coat",   "Ring",   "Shield", "Armor",
                                              "Necklace", "Helmet", "Gloves", "Belt"};

template <size_t N>
bool isOneOf(std::string_view s, const std::string_view (&list)[N]) {
    for (std::string_view x : list)
        if (s == x) return true;
    return false;
}

// A float truncated toward zero into 32 bits; beyond the range it stops at the nearest end
// (a plain cast would be undefined there).
int32_t truncToInt(float v) {
    if (!(v > -2147483648.0f)) return std::numeric_limits<int32_t>::min();  // NaN too
    // The largest int32_t, 2147483647, has no exact float. The test uses 2147483648, and the next
    // lower float, 2147483520, still fits the cast.
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// A percentage bonus: the single-precision product rounded up to a whole number.
float percentOf(float value, int32_t percent) { return std::ceil(value * SetItemEffect::Factor(percent)); }

// One field of a record, seen without copying: the text before the first ":" and the text
// between it and the next ":" (the record grammar ignores further parts).
struct FieldView {
    // Both views point into the scanned text and are valid only as long as it lives.
    std::string_view name;
    std::string_view value;
    // Tells "Value:" with an empty value from a bare "Value" without a colon; value is empty in
    // both cases.
    bool hasValue = false;
};

// Calls f(FieldView) for every non-empty "|" segment of `text`, in order, in one pass.
template <typename F>
void forEachField(std::string_view text, F&& f) {
    const size_t size = text.size();
    constexpr size_t none = std::string_view::npos;
    size_t start = 0, colon = none, second = none;
    // Runs one step past the end, where an imagined "|" closes the last segment, so the text needs
    // no trailing one. In "Type1:Coat|Value:12" the real "|" at 10 yields Type1 with "Coat", and
    // the imagined one at 19 yields Value with "12".
    for (size_t i = 0; i <= size; ++i) {
        const char c = i < size ? text[i] : '|';
        if (c == ':') {
            if (colon == none) colon = i;
            else if (second == none) second = i;
        } else if (c == '|') {
            // Two "|" in a row, or one at either end, produce no call.
            if (i > start) {
                FieldView fv;
                if (colon == none) {
                    fv.name = text.substr(start, i - start);
                } else {
                    // The value stops at a second colon: "Option1:STR:5" gives the value "STR".
                    const size_t valueEnd = second == none ? i : second;
                    fv.name = text.substr(start, colon - start);
                    fv.value = text.substr(colon + 1, valueEnd - colon - 1);
                    fv.hasValue = true;
                }
                f(fv);
            }
            start = i + 1;
            // Both positions belong to one segment; a colon left over from the last one would
            // spoil the next split.
            colon = second = none;
        }
    }
}

// The fields of an item record the stat computation reads.
enum class ItemField : uint8_t { Other, Code, Type1, Value, UpgradeValue, Option, OptionValue, NoEffect };

// What a field name is; `n` gets 1 .. 5 for Option<n> and OptionValue<n>. Names are told apart
// by length first, so most fields cost one or two comparisons.
ItemField classify(std::string_view name, int& n) {
    // Relies on the switch having fixed the length, so the last character is the only one after
    // the prefix. "Option3" sets n to 3, while "Option7" fails and ends up as Other. n is written
    // only on a match.
    auto numbered = [&](std::string_view prefix) {
        if (!name.starts_with(prefix)) return false;
        const char d = name.back();
        if (d < '1' || d > '5') return false;
        n = d - '0';
        return true;
    };
    switch (name.size()) {
        case 4:
            if (name == "Code") return ItemField::Code;
            // NoEffect differs from Other in one way: addWornItem rejects the item when such a
            // field has no value, whereas Other is passed over.
            if (name == "Name" || name == "Desc") return ItemField::NoEffect;
            break;
        case 5:
            if (name == "Type1") return ItemField::Type1;
            if (name == "Value") return ItemField::Value;
            if (name == "Type2" || name == "Type3" || name == "Class") return ItemField::NoEffect;
            break;
        case 7:
            if (numbered("Option")) return ItemField::Option;
            if (name == "Lock_YN") return ItemField::NoEffect;
            break;
        case 12:
            if (numbered("OptionValue")) return ItemField::OptionValue;
            if (name == "UpgradeValue") return ItemField::UpgradeValue;
            break;
        default: break;
    }
    return ItemField::Other;
}

}  // namespace

float* Princess::derivedStat(std::string_view name) {
    // Names are compared exactly. An unknown name gives null, which addOption uses to move on to
    // its next test.
    for (const auto& s : kDerivedStats)
        if (s.name == name) return &(this->*s.field);
    return nullptr;
}

int32_t* Princess::statPoint(std::string_view name) {
    // Points at the live member, so a change through it feeds the stats that getAllStat_Princess
    // derives later.
    if (name == "STR") return &STR;
    if (name == "DEX") return &DEX;
    if (name == "INT") return &INT;
    if (name == "CON") return &CON;
    return nullptr;
}

void Princess::getAllStat(const std::string& PrincessType) {
    // Set first because the record, inventory and skin keys are all built from it, as are the
    // bonuses tied to one princess.
    Type = PrincessType;
    getStat_Princess();
    // Adds to the derived stats as they stand; this sequence does not set them back to zero first.
    getAllStat_Item();
    // Comes last so that the limits apply to the totals with all bonuses in them.
    checkMaxStat();
}

void Princess::addWornItem(std::string_view record, const std::string& slotKey, std::array<int, 47>& pieces) {
    // Fields are handled in the order of the text, so Type1 must precede Value and UpgradeValue,
    // and Option<n> its OptionValue<n>. A number met before its type or option name finds an empty
    // string and adds nothing.
    std::string_view type1;
    std::string_view option[6];  // option[1] .. option[5]

    auto fail = [&](const FieldView& f, const char* why) {
        // Throws on every path, which is why callers go on to use the value without a return.
        // Fields handled before the fault have already changed the stats.
        throw RecordError(
            "the item worn in " + slotKey + " cannot be read: field \"" + std::string(f.name) + "\" " +
            (f.hasValue ? "holds \"" + std::string(f.value) + "\", " + why : std::string("has no value")));
    };
    auto number = [&](const FieldView& f) -> float {
        if (!f.hasValue) fail(f, "");
        std::optional<float> v = eng::parseFloat(f.value);
        if (!v) fail(f, "not a number");
        return *v;
    };
    auto addByType = [&](float v) {
        if (isOneOf(type1, kAttackTypes)) Physics_Damage += v;
        else if (isOneOf(type1, kDefenceTypes)) Physics_Defence += v;
    };
    // An option value goes by the option name of the same number read last.
    auto addOption = [&](const FieldView& f, std::string_view opt, float v) {
        // Total_Damage is in the table, but getAllStat_Princess assigns it afterwards from
        // physical and magic damage, so an amount added here would be overwritten. As an option it
        // has no effect.
        if (opt != "Total_Damage") {
            if (float* stat = derivedStat(opt)) {
                *stat += v;
                return;
            }
        }
        if (int32_t* point = statPoint(opt)) {
            *point = i32::add(*point, truncToInt(v));
            return;
        }
        if (eng::contains(opt, "Skill") && eng::contains(opt, Type)) {
            // "Skill_G_3": every action digit 0 .. 4 in the name gains the value.
            if (!(std::trunc(v) == v && v >= -2147483648.0f && v < 2147483648.0f))
                fail(f, "not a whole number for a skill option");
            // The test above makes this cast exact and within range. With "Skill_G_3" and a value
            // of 2, princess G gains 2 on Skill_3_Level, and a princess whose letter is not in the
            // name gains nothing.
            const int32_t levels = static_cast<int32_t>(v);
            for (int d = 0; d <= 4; ++d)
                if (eng::contains(opt, static_cast<char>('0' + d))) *skillLevel(d) = i32::add(*skillLevel(d), levels);
        }
    };

    forEachField(record, [&](const FieldView& f) {
        int k = 0;
        switch (classify(f.name, k)) {
            case ItemField::Code: {
                if (!f.hasValue) fail(f, "");
                // The set number sits between "Set" and the first "_" ("Set18_helmet" is set 18).
                const std::string stripped = eng::replaceAll(f.value, "Set", "");
                // "Set18_helmet" has become "18_helmet" here, so the underscore is at 2 and the
                // part before it is "18".
                const size_t underscore = stripped.find('_');
                if (underscore == std::string::npos) fail(f, "which has no \"_\"");
                // A number of 0 counts for no set. Any other result indexes pieces directly and so
                // has to lie within 1 .. 46.
                if (int set = SetItemEffect::SetNumber(std::string_view(stripped).substr(0, underscore))) ++pieces[set];
                break;
            }
            case ItemField::Type1:
                if (!f.hasValue) fail(f, "");
                type1 = f.value;
                break;
            case ItemField::Value: {
                // Only this base value is halved. For princess K a sniper gun with Value 41 and
                // UpgradeValue 6 adds 20.5 + 6 = 26.5 to Physics_Damage.
                float v = number(f);
                // Princess K fires a sniper gun and princess J swings a sword with half its force.
                if ((Type == "K" && type1 == "SniperGun") || (Type == "J" && type1 == "Sword")) v = v * 0.5f;
                addByType(v);
                break;
            }
            case ItemField::UpgradeValue: addByType(number(f)); break;
            case ItemField::Option:
                if (!f.hasValue) fail(f, "");
                // Just remembered; it takes effect when the OptionValue with the same number
                // arrives.
                option[k] = f.value;
                break;
            case ItemField::OptionValue: addOption(f, option[k], number(f)); break;
            case ItemField::NoEffect:
                if (!f.hasValue) fail(f, "");  // read, without effect
                break;
            case ItemField::Other: break;  // SetNo, New_YN, UpgradeCanCount, UpgradeLevel, unknown names
        }
    });
}

void Princess::applySetBonus(int setNo, int32_t pieces, bool points) {
    // Looks up the one bonus for exactly this piece count. The bonuses of lower counts are
    // separate calls.
    const SetBonus b = SetItemEffect::Bonus(setNo, pieces);
    // Each bonus belongs to one of two passes, stat points or derived stats. The pass it does not
    // belong to returns here, so running both applies it once.
    if (b.stat == SetStat::None || SetItemEffect::IsPoint(b.stat) != points) return;
    if (points) {
        // Point bonuses are percentages of the present points, own and item points together. STR
        // 25 with a factor of 0.1 gives 2.5, rounded up to 3, so STR becomes 28.
        int32_t* p = statPoint(SetItemEffect::Name(b.stat));
        *p = i32::add(*p, truncToInt(percentOf(static_cast<float>(*p), b.amount)));
        return;
    }
    float* stat = derivedStat(SetItemEffect::Name(b.stat));
    // A percentage works on the stat's value at this moment, so the order of bonuses on the same
    // stat can change the result. The other kind adds its amount unchanged.
    if (SetItemEffect::IsPercent(b.stat)) *stat += percentOf(*stat, b.amount);
    else *stat += static_cast<float>(b.amount);
}

void Princess::ApplySetItemEffectBefore(const std::string& SetNo, int32_t PieceCount) {
    // Applies a single step for a set given as text. Belongs before getAllStat_Princess, which
    // turns the raised points into derived stats.
    applySetBonus(SetItemEffect::SetNumber(SetNo), PieceCount, /*points=*/true);
}

void Princess::ApplySetItemEffectAfter(const std::string& SetNo, int32_t PieceCount) {
    // The counterpart for derived stats, meant to follow getAllStat_Princess so that percentages
    // see the base values.
    applySetBonus(SetItemEffect::SetNumber(SetNo), PieceCount, /*points=*/false);
}

void Princess::getAllStat_Item() {
    eng::SettingsStore& prefs = eng::Prefs();

    // Pieces worn of each set 1 .. 46 (index 0 unused), counted from the items' codes.
    std::array<int, 47> pieces{};
    // All worn items are read before any set bonus, since a set's pieces can only be counted once
    // every slot has been seen.
    for (std::string_view slot : Data_Manager_Cntr::ItemSlotType) {
        const std::string key = Keys::InvPrincess(slot, Type);
        const std::string record = prefs.GetString(key);
        // An empty text means nothing is stored for the slot.
        if (!record.empty()) addWornItem(record, key, pieces);
    }

    // Sets in ascending number, each from two pieces up to at most five.
    auto applySets = [&](bool points) {
        // The bonuses of a set build up: four pieces apply the steps for 2, 3 and 4 in turn. Two
        // steps with a factor of 0.1 on the same stat take 100 to 110 and then to 121.
        for (int set = 1; set <= Data_Manager_Cntr::SetCount; ++set)
            for (int k = SetItemEffect::kFirstPieceCount; k <= SetItemEffect::kLastPieceCount && pieces[set] >= k; ++k)
                applySetBonus(set, k, points);
    };

    // The point bonuses must be in before the next call reads STR, DEX, INT and CON; raised later,
    // they would not reach the derived stats.
    applySets(/*points=*/true);
    getAllStat_Princess();
    // Raises what items and points have given so far. The set bonuses of the second pass come on
    // top and are not multiplied by the skin.
    ApplySkinEffect();
    // Together with the amounts from getAllStat_Princess, princess A gets 5 + 1 = 6 here and 3 + 1
    // = 4 for Start_Behavior, besides what items add.
    Max_Behavior += 1;
    Start_Behavior += 1;
    applySets(/*points=*/false);
}

void Princess::getAllStat_Princess() {
    // An unknown letter gets none of the base values below, and Total_Damage is not assigned
    // either.
    if (Data_Manager_Cntr::PrincessIndex(Type) < 0) return;
    const float s = static_cast<float>(STR), d = static_cast<float>(DEX), i = static_cast<float>(INT),
                c = static_cast<float>(CON);
    // A point is worth 0.1, or the raised rate for the one princess named: DEX 40 gives princess B
    // 4.4 Critical_Percent and the others 4.
    auto factor = [&](const char* raisedFor, float raised) { return Type == raisedFor ? raised : 0.1f; };

    // STR 50 gives princess H 50 * 1.1 + 100 = 155 and the others 150, on top of the item damage
    // already added.
    Physics_Damage += Type == "H" ? s * 1.1f + 100.0f : static_cast<float>(i32::add(STR, 100));
    Magic_Damage += i;
    Critical_Percent += d * factor("B", 0.11f);
    Critical_Damage += s * factor("C", 0.11f);
    Boss_Add_Damage += s * factor("E", 0.11f);
    ST_Regen += 13.0f;
    Max_Behavior += Data_Manager_Cntr::PrincessIndex(Type) <= 4 ? 5.0f : 6.0f;  // A .. E hold one point less
    Start_Behavior += 3.0f;
    // CON 20 gives princess A 20 * 3.3 + 450 = 516 and the others 60 + 450 = 510.
    Max_HP += Type == "A" ? c * 3.3f + 450.0f : static_cast<float>(i32::add(i32::mul(CON, 3), 450));
    // CON 20 gives princess G 22 + 50 = 72 and the others 70.
    Physics_Defence += Type == "G" ? c * 1.1f + 50.0f : static_cast<float>(i32::add(CON, 50));
    Magic_Defence += i;
    Avoid_Percent += d * factor("F", 0.11f);
    HP_Regen += c * factor("G", 0.11f);
    Stun_Reg += c * factor("E", 0.11f);
    Blood_Percent += d * factor("D", 0.11f);
    Blood_Damage += d * factor("D", 0.11f) + 10.0f;
    Bleeding_Damage += 10.0f;

    // Assigned, not added. It is the sum at this point, before ApplySkinEffect raises
    // Physics_Damage, so the skin's share is not in it.
    Total_Damage = Physics_Damage + Magic_Damage;
}

void Princess::ApplySkinEffect() {
    // Anything but "Y", including a key without a value, counts as a skin she does not have.
    const bool first = eng::Prefs().GetString(Keys::Princess_Skin_Have_YN(Type, 1)) == "Y";
    const bool second = eng::Prefs().GetString(Keys::Princess_Skin_Have_YN(Type, 2)) == "Y";
    const float one = 0.1f, two = 0.2f;
    float p = 0;
    if (first && second) p = one + two;  // just above 0.3 in single precision
    else if (first) p = one;
    else if (second) p = two;
    if (p > 0) {
        // The increase is rounded up, not the total. With both skins a damage of 155 gains 46.5,
        // rounded up to 47, and becomes 202; with the first alone it gains 16 and becomes 171.
        Physics_Damage += std::ceil(Physics_Damage * p);
        Max_HP += std::ceil(Max_HP * p);
    }
}

void Princess::checkMaxStat() {
    // These are upper limits only; values below them, negative ones included, pass unchanged.
    if (Critical_Percent > 100) Critical_Percent = 100;
    if (ST_Regen > 30) ST_Regen = 30;
    // The limit is another stat, so Max_Behavior must be final by now: a start of 8 with a maximum
    // of 6 becomes 6.
    if (Start_Behavior > Max_Behavior) Start_Behavior = Max_Behavior;
    if (Avoid_Percent > 85) Avoid_Percent = 85;
    if (Stun_Reg > 85) Stun_Reg = 85;
}

void Princess::Reflect(eng::ClassBuilder<Princess>& c) {
    // Registers the methods that compute stats; those that spend points or save the record are not
    // registered here.
    c.method("getAllStat", &Princess::getAllStat);
    c.method("getAllStat_Item", &Princess::getAllStat_Item);
    c.method("getAllStat_Princess", &Princess::getAllStat_Princess);
    c.method("ApplySkinEffect", &Princess::ApplySkinEffect);
    c.method("checkMaxStat", &Princess::checkMaxStat);
    c.field("Type", &Princess::Type);
    c.field("Name", &Princess::Name);
    c.field("Class", &Princess::Class);
    c.field("LV", &Princess::LV);
    c.field("EXP", &Princess::EXP);
    c.field("STR", &Princess::STR);
    c.field("DEX", &Princess::DEX);
    c.field("INT", &Princess::INT);
    c.field("CON", &Princess::CON);
    // The same ten members that skillLevel reaches by number; a further one would also need a case
    // there and wider loops in the record conversions.
    c.field("Skill_0_Level", &Princess::Skill_0_Level);
    c.field("Skill_1_Level", &Princess::Skill_1_Level);
    c.field("Skill_2_Level", &Princess::Skill_2_Level);
    c.field("Skill_3_Level", &Princess::Skill_3_Level);
    c.field("Skill_4_Level", &Princess::Skill_4_Level);
    c.field("Skill_5_Level", &Princess::Skill_5_Level);
    c.field("Skill_6_Level", &Princess::Skill_6_Level);
    c.field("Skill_7_Level", &Princess::Skill_7_Level);
    c.field("Skill_8_Level", &Princess::Skill_8_Level);
    c.field("Skill_9_Level", &Princess::Skill_9_Level);
    // From here on the list matches kDerivedStats entry for entry. A new derived stat needs a line
    // in both: the table lets options and set bonuses find it by name, this list registers it as a
    // field.
    c.field("Total_Damage", &Princess::Total_Damage);
    c.field("Physics_Damage", &Princess::Physics_Damage);
    c.field("Magic_Damage", &Princess::Magic_Damage);
    c.field("Critical_Percent", &Princess::Critical_Percent);
    c.field("Critical_Damage", &Princess::Critical_Damage);
    c.field("Boss_Add_Damage", &Princess::Boss_Add_Damage);
    c.field("ST_Regen", &Princess::ST_Regen);
    c.field("Max_Behavior", &Princess::Max_Behavior);
    c.field("Start_Behavior", &Princess::Start_Behavior);
    c.field("Max_HP", &Princess::Max_HP);
    c.field("Physics_Defence", &Princess::Physics_Defence);
    c.field("Magic_Defence", &Princess::Magic_Defence);
    c.field("Avoid_Percent", &Princess::Avoid_Percent);
    c.field("HP_Regen", &Princess::HP_Regen);
    c.field("Stun_Reg", &Princess::Stun_Reg);
    c.field("Stun_Percent", &Princess::Stun_Percent);
    c.field("Attack_BehaviorDrain_Percent", &Princess::Attack_BehaviorDrain_Percent);
    c.field("Attack_BehaviorDrain_Damage", &Princess::Attack_BehaviorDrain_Damage);
    c.field("Blood_Percent", &Princess::Blood_Percent);
    c.field("Blood_Damage", &Princess::Blood_Damage);
    c.field("Bleeding_Percent", &Princess::Bleeding_Percent);
    c.field("Bleeding_Damage", &Princess::Bleeding_Damage);
    c.field("Direct_Die_Percent", &Princess::Direct_Die_Percent);
    c.field("Defence_Break_Percent", &Princess::Defence_Break_Percent);
    c.field("Defence_Break_Damage", &Princess::Defence_Break_Damage);
    c.field("Mark_Percent", &Princess::Mark_Percent);
    c.field("Mark_Damage", &Princess::Mark_Damage);
}
