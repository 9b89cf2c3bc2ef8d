// New items from the catalogue (equipment, set materials, skill books, boxes) and the daily
// reward pools; methods of the item manager.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

namespace {

constexpr std::array<std::string_view, 6> kGrades{"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};

// A float as a 32-bit whole number, truncated, saturating at the ends of the range (NaN is 0).
int32_t toInt(float v) {
    // The tests must come before the cast, because converting a NaN or an out-of-range float to an
    // integer is undefined in C++. The upper test uses >= with 2147483648.0f because 2147483647
    // has no exact float form. The lower bound itself fits in an int32_t, so it passes on to the
    // cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// ---- Quality range ---------------------------------------------------------------------------

struct DungeonScale {
    int32_t base = 0;
    int group = 1;
};

// Base and formula group of the dungeon chosen on the map.
DungeonScale scaleOf(std::string_view dungeon) {
    // The position in the list is the scale: "A" gives base 0, "C" gives 4, "I" gives 16 and "Z"
    // gives 18. Reordering or inserting a name shifts the strength of the dungeons after it.
    static constexpr std::array<std::string_view, 10> first{"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"};
    for (size_t i = 0; i < first.size(); ++i)
        if (dungeon == first[i]) return {static_cast<int32_t>(2 * i), 1};
    // Chapter-2 names use a steeper ladder: the first one has base 25, the second 30, the third
    // 35. Group 2 also selects the larger steps in QualityRange.
    const auto& second = Data_Manager_Cntr::BossTypes_Chapter_2;
    for (size_t i = 0; i < second.size(); ++i)
        if (dungeon == second[i]) return {static_cast<int32_t>(25 + 5 * i), 2};
    return {0, 1};  // "UNLIMITED" and anything else
}

}  // namespace

// Builds the limits for the quality draws in MakeItemByClass and optionValue. An example for the
// second branch: chosen dungeon "C" (base 4), 25 clears, difficulty 2, multiplier 1. The clears
// give tenth 2.5 and tenthUp 3, dTerm is 6 and mTerm 0, so max = 4 + 3 + 50 + 6 + 0 = 63. Then t =
// (2.5 + 4 + 6 + 0) * 0.5 = 6.25, which rounds up to 7, so min = 57.
ItemQuality Item_Manager_Cntr::QualityRange(const std::string& dungeonArg) {
    ItemQuality r;
    // No dungeon means the full spread. The integer draw leaves out its upper end, so 0 and 101
    // give qualities 0 .. 100.
    if (dungeonArg.empty()) {
        r.min = 0;
        r.max = 101;
    } else {
        const eng::SettingsStore& prefs = eng::Prefs();
        const std::string chosen = prefs.GetString(Keys::DungeonType);
        const DungeonScale s = scaleOf(chosen);
        // The clear count belongs to the dungeon passed in, while base, group and difficulty come
        // from the dungeon stored as chosen. The two can differ, for instance while
        // MakeRewardItem_Step_2 walks through a whole chapter.
        const int32_t c = prefs.GetInt(Keys::DungeonClearCount(dungeonArg));
        const int32_t d = prefs.GetInt(Keys::DungeonDifficulty(chosen));
        const int32_t m = prefs.GetInt(Keys::Multy_Count);
        const float tenth = static_cast<float>(c) * 0.1f;
        const int32_t tenthUp = toInt(std::ceil(tenth));
        const int32_t perDifficulty = s.group == 1 ? 3 : 10;
        const int32_t perMultiplier = s.group == 1 ? 10 : 25;
        const int32_t floorValue = s.group == 1 ? 50 : 100;
        const int32_t dTerm = i32::mul(perDifficulty, d);
        // One multiplier step is taken off again, so a multiplier of 1 adds nothing. In group 1 a
        // multiplier of 3 adds 20, in group 2 it adds 50.
        const int32_t mTerm = i32::sub(i32::mul(perMultiplier, m), perMultiplier);
        r.max = i32::add(i32::add(i32::add(i32::add(s.base, tenthUp), floorValue), dTerm), mTerm);
        // The sum uses the unrounded tenth, and rounding up happens once, after the halving.
        // Putting tenthUp here instead could raise min by one.
        float t = tenth + static_cast<float>(s.base);
        t = t + static_cast<float>(dTerm);
        t = t + static_cast<float>(mTerm);
        t = t * 0.5f;
        r.min = i32::add(toInt(std::ceil(t)), floorValue);
    }
    // The cap holds back only the options drawn through p in optionValue. In the first chapter-2
    // dungeon with no clears, difficulty 0 and multiplier 1, min is 113 and max 125 while cap
    // stays 100.
    r.cap = std::min(r.max, 100);
    return r;
}

namespace {

// ---- Options ---------------------------------------------------------------------------------

enum class Opt {
    Physics_Damage,
    Critical_Percent,
    Critical_Damage,
    Boss_Add_Damage,
    ST_Regen,
    Max_Behavior,
    Start_Behavior,
    Max_HP,
    Physics_Defence,
    Avoid_Percent,
    HP_Regen,
    Stun_Reg,
    Blood_Percent,
    Blood_Damage,
    Direct_Die_Percent,
    STR,
    DEX,
    CON,
    Skill,
    Bleeding_Percent,
    Bleeding_Damage,
};

// Gives the text stored in Option<n>. Skill has no fixed text because its name depends on the item
// type and on two further choices, so MakeItemByClass builds it there and does not call this
// function for it.
const char* optName(Opt o) {
    switch (o) {
        case Opt::Physics_Damage: return "Physics_Damage";
        case Opt::Critical_Percent: return "Critical_Percent";
        case Opt::Critical_Damage: return "Critical_Damage";
        case Opt::Boss_Add_Damage: return "Boss_Add_Damage";
        case Opt::ST_Regen: return "ST_Regen";
        case Opt::Max_Behavior: return "Max_Behavior";
        case Opt::Start_Behavior: return "Start_Behavior";
        case Opt::Max_HP: return "Max_HP";
        case Opt::Physics_Defence: return "Physics_Defence";
        case Opt::Avoid_Percent: return "Avoid_Percent";
        case Opt::HP_Regen: return "HP_Regen";
        case Opt::Stun_Reg: return "Stun_Reg";
        case Opt::Blood_Percent: return "Blood_Percent";
        case Opt::Blood_Damage: return "Blood_Damage";
        case Opt::Direct_Die_Percent: return "Direct_Die_Percent";
        case Opt::STR: return "STR";
        case Opt::DEX: return "DEX";
        case Opt::CON: return "CON";
        case Opt::Skill: return "";
        case Opt::Bleeding_Percent: return "Bleeding_Percent";
        case Opt::Bleeding_Damage: return "Bleeding_Damage";
    }
    return "";
}

// MakeItemByClass draws an index into the list, so with one entry per option the kinds are equally
// likely. Listing an option twice would double its chance.
constexpr std::array<Opt, 20> kWeaponOptions{Opt::Physics_Damage,
                                             Opt::Critical_Percent,
                                             Opt::Critical_Damage,
                                             Opt::Boss_Add_Damage,
                                             Opt::ST_Regen,
                                             Opt::Max_Behavior,
                                             Opt::Start_Behavior,
                                             Opt::Max_HP,
                                             Opt::Physics_Defence,
                                             Opt::Avoid_Percent,
                                             Opt::HP_Regen,
                                             Opt::Stun_Reg,
                                             Opt::Blood_Percent,
                                             Opt::Blood_Damage,
                                             Opt::STR,
                                             Opt::DEX,
                                             Opt::CON,
                                             Opt::Skill,
                                             Opt::Bleeding_Percent,
                                             Opt::Bleeding_Damage};
// The weapon list plus Direct_Die_Percent, which no other list offers.
constexpr std::array<Opt, 21> kScytheOptions{Opt::Physics_Damage,
                                             Opt::Critical_Percent,
                                             Opt::Critical_Damage,
                                             Opt::Boss_Add_Damage,
                                             Opt::ST_Regen,
                                             Opt::Max_Behavior,
                                             Opt::Start_Behavior,
                                             Opt::Max_HP,
                                             Opt::Physics_Defence,
                                             Opt::Avoid_Percent,
                                             Opt::HP_Regen,
                                             Opt::Stun_Reg,
                                             Opt::Blood_Percent,
                                             Opt::Blood_Damage,
                                             Opt::Direct_Die_Percent,
                                             Opt::STR,
                                             Opt::DEX,
                                             Opt::CON,
                                             Opt::Skill,
                                             Opt::Bleeding_Percent,
                                             Opt::Bleeding_Damage};
// The weapon list without Physics_Damage and Critical_Percent, so those two do not appear on
// armour or shields.
constexpr std::array<Opt, 18> kArmourOptions{Opt::Critical_Damage,
                                             Opt::Boss_Add_Damage,
                                             Opt::ST_Regen,
                                             Opt::Max_Behavior,
                                             Opt::Start_Behavior,
                                             Opt::Max_HP,
                                             Opt::Physics_Defence,
                                             Opt::Avoid_Percent,
                                             Opt::HP_Regen,
                                             Opt::Stun_Reg,
                                             Opt::Blood_Percent,
                                             Opt::Blood_Damage,
                                             Opt::STR,
                                             Opt::DEX,
                                             Opt::CON,
                                             Opt::Skill,
                                             Opt::Bleeding_Percent,
                                             Opt::Bleeding_Damage};

// The returned span refers to arrays that live as long as the program, so callers may keep it. A
// type missing from the weapon names silently gets the armour list, which matters when a new
// weapon type is added.
std::span<const Opt> optionsFor(std::string_view type1) {
    static constexpr std::array<std::string_view, 9> weapons{"SniperGun", "Spear",      "Sword",  "Axe", "Dagger",
                                                             "Staff",     "GreatSword", "Hammer", "Claw"};
    if (type1 == "Scythe") return kScytheOptions;
    for (std::string_view w : weapons)
        if (type1 == w) return kWeaponOptions;
    return kArmourOptions;  // "Shield" and every armour type
}

// The princess letter of a skill option on an item of this type (one draw where there is a
// choice).
std::string_view skillLetter(std::string_view type1) {
    // Takes exactly one draw. The list must not be empty, since the result is dereferenced without
    // a check.
    auto pick = [](std::initializer_list<std::string_view> letters) {
        return *(letters.begin() + eng::Random::Range(0, static_cast<int>(letters.size())));
    };
    // Types with a single letter return without a draw. The letters need not belong to princesses
    // who have joined: a "Sword" row can be accepted by usable through B and still get a skill of
    // G or J.
    if (type1 == "GreatSword") return "A";
    if (type1 == "Sword") return pick({"B", "G", "J"});
    if (type1 == "SniperGun") return pick({"C", "K"});
    if (type1 == "Scythe") return "D";
    if (type1 == "Axe") return "E";
    if (type1 == "Hammer") return "F";
    if (type1 == "Shield") return pick({"G", "L"});
    if (type1 == "Staff") return pick({"H", "I"});
    if (type1 == "Spear") return "L";
    // Reached by "Dagger", "Claw" and the armour types, which may carry a skill of any princess.
    // The draw gives 1 .. TotalPrincessCount, and n - 1 turns it into an index, so PrincessTypes
    // must hold at least that many letters.
    const int n = eng::Random::Range(1, Data_Manager_Cntr::TotalPrincessCount + 1);
    return Data_Manager_Cntr::PrincessTypes[static_cast<size_t>(n - 1)];
}

// The value of one option; draws q or p where its rule takes one. Products in single precision,
// in the order written.
float optionValue(Opt o, const Item& row, const ItemQuality& range) {
    // Two set factors are in play: the plain set number, and one that stops growing at 40. With
    // SetNo 46 and a draw of 73, Max_HP is 73 * 0.025 * 46 = 83.95, rounded up to 84, while
    // Critical_Percent is 40 * 73 * 0.005 = 14.6, rounded up to 15.
    const float set = static_cast<float>(row.SetNo);
    const float ae = static_cast<float>(std::min(row.SetNo, 40));
    auto q = [&] { return static_cast<float>(eng::Random::Range(range.min, range.max)); };
    // Once min is above cap (far into a dungeon, and in every chapter-2 dungeon) the engine's
    // range draw lies in (cap, min]: such an option is as strong as the progress, past the cap.
    auto p = [&] { return static_cast<float>(eng::Random::Range(range.min, range.cap)); };
    // The result is rounded up, so a tiny float error above a whole number adds a full point. That
    // is why regrouping the factors can change stored values.
    auto bySet = [&](float factor) { return std::ceil((q() * factor) * set); };
    auto byAe = [&](float factor) { return std::ceil(ae * (p() * factor)); };
    switch (o) {
        case Opt::Physics_Damage: return bySet(0.025f);
        case Opt::Critical_Percent: return byAe(0.005f);
        case Opt::Critical_Damage: return bySet(0.005f);
        case Opt::Boss_Add_Damage: return bySet(0.005f);
        // The next three kinds are constants: they take no draw and depend on neither set nor
        // dungeon.
        case Opt::ST_Regen: return 0.2f;
        case Opt::Max_Behavior: return 1.0f;
        case Opt::Start_Behavior: return 1.0f;
        case Opt::Max_HP: return bySet(0.025f);
        case Opt::Physics_Defence: return bySet(0.025f);
        case Opt::Avoid_Percent: return byAe(0.001f);
        case Opt::HP_Regen: return bySet(0.005f);
        case Opt::Stun_Reg: return byAe(0.001f);
        // On a "Hammer" this percentage follows the uncapped draw and the full set number; on
        // other types it is held by cap and by the set limit of 40.
        case Opt::Blood_Percent: return row.Type1 == "Hammer" ? bySet(0.001f) : byAe(0.001f);
        case Opt::Blood_Damage: return bySet(0.01f);
        case Opt::Direct_Die_Percent: return byAe(0.003f);
        case Opt::STR:
        case Opt::DEX:
        case Opt::CON: return bySet(0.01f);
        case Opt::Skill:
            // A "Staff" skill grows with the uncapped draw and the full set number. With SetNo 46
            // and a draw of 73 it is 0.073 * 46 = 3.358, rounded up to 4; on another type the set
            // factor would be 40 and the draw would come from p.
            if (row.Type1 == "Staff") return std::ceil(((q() * 0.01f) * 0.1f) * set);
            return std::ceil(ae * ((p() * 0.01f) * 0.1f));
        case Opt::Bleeding_Percent: return byAe(0.001f);
        case Opt::Bleeding_Damage: return bySet(0.03f);
    }
    return 0.0f;
}

// ---- Rows the joined princesses can use -----------------------------------------------------

struct Joined {
    // Holds just the letters that usable asks about.
    bool B, D, E, F, G, H, L;
};

Joined joinedPrincesses() {
    const eng::SettingsStore& prefs = eng::Prefs();
    auto has = [&](const char* t) { return prefs.GetString(Keys::Princess_Have_YN(t)) == "Y"; };
    // The values fill the struct by position, so their order must match the declaration order of
    // its fields. Anything but an exact "Y" counts as not joined.
    return {has("B"), has("D"), has("E"), has("F"), has("G"), has("H"), has("L")};
}

// Types not named here pass for everyone, among them "SniperGun", "GreatSword", "Dagger", "Claw"
// and the armour types. A new type tied to a princess needs a line here as well as in skillLetter.
bool usable(std::string_view type1, const Joined& j) {
    if (type1 == "Sword") return j.B || j.G;
    if (type1 == "Scythe") return j.D;
    if (type1 == "Axe") return j.E;
    if (type1 == "Hammer") return j.F;
    if (type1 == "Shield") return j.G;
    if (type1 == "Staff") return j.H;
    if (type1 == "Spear") return j.L;
    return true;
}

}  // namespace

// ---- New items -------------------------------------------------------------------------------------

Item* Item_Manager_Cntr::MakeItemByClass(const std::string& ItemClass, const std::string& DungeonType) {
    const ItemQuality range = QualityRange(DungeonType);

    // Every acceptable row equally likely: count them, then take the one the draw names.
    const Joined joined = joinedPrincesses();
    // An unknown grade, including "", takes the same path as a grade without usable rows: the
    // count stays 0 and the caller gets null.
    auto byGrade = itemsByGrade_.find(ItemClass);
    int acceptable = 0;
    if (byGrade != itemsByGrade_.end())
        for (const Item* r : byGrade->second)
            if (usable(r->Type1, joined)) ++acceptable;
    if (acceptable == 0) {
        eng::Log::warn("MakeItemByClass: the item catalogue has no \"" + ItemClass +
                       "\" item that the princesses who have joined can use; no item is made");
        return nullptr;
    }
    // With three acceptable rows the draw is 0, 1 or 2, and the loop counts it down over
    // acceptable rows only. Both passes must use the same test and the same snapshot of joined
    // princesses; otherwise the second pass could end early and leave row null, which the code
    // below dereferences.
    int pick = eng::Random::Range(0, acceptable);
    Item* row = nullptr;
    for (Item* r : byGrade->second) {
        if (!usable(r->Type1, joined)) continue;
        if (pick-- == 0) {
            row = r;
            break;
        }
    }

    // Main value.
    const int32_t start = i32::add(i32::mul(row->SetNo, 10), row->SetNo >= 35 ? 100 : 0);
    const float q = static_cast<float>(eng::Random::Range(range.min, range.max));
    row->Value = std::ceil(static_cast<float>(start) * (q * 0.01f));

    // Five options, each drawn afresh from the list of the row's type.
    const std::span<const Opt> kinds = optionsFor(row->Type1);
    for (int n = 1; n <= 5; ++n) {
        // The draws are independent, so one item can carry the same option several times.
        const Opt kind = kinds[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(kinds.size())))];
        if (kind == Opt::Skill) {
            const std::string_view letter = skillLetter(row->Type1);
            // The action is 0 .. 4, which gives names such as "Skill_C_3".
            const int action = eng::Random::Range(0, 5);
            row->SetOption(n, "Skill_" + std::string(letter) + "_" + std::to_string(action));
        } else {
            row->SetOption(n, optName(kind));
        }
        row->SetOptionValue(n, optionValue(kind, *row, range));
    }

    // This overwrites the count from an earlier roll of the same row, so nothing rolled before is
    // left in the fields set here.
    row->SetUpgradeCanCount();
    // The result is the catalogue's own row, changed in place, and not a fresh object. The caller
    // must not delete it and must copy it or write its record before the next call, which may pick
    // and overwrite the same row.
    return row;
}

Item* Item_Manager_Cntr::MakeMaterialByClass(const std::string& ItemClass) {
    // Materials are not filtered by joined princesses and nothing is rolled for them. The empty
    // test keeps the draw from running over zero rows.
    auto it = materialsByGrade_.find(ItemClass);
    if (it == materialsByGrade_.end() || it->second.empty()) {
        eng::Log::warn("MakeMaterialByClass: the item catalogue has no \"" + ItemClass +
                       "\" set material; none is made");
        return nullptr;
    }
    const auto& rows = it->second;
    // This pointer, too, leads to a row the catalogue owns, so changing it would change later
    // materials of that kind.
    return rows[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(rows.size())))];
}

std::string Item_Manager_Cntr::BoxRecord(std::string_view BoxClass) {
    for (size_t i = 0; i < kGrades.size(); ++i) {
        // The match is exact, including capitals. "Rare" sits at index 2 and gives
        // "Code:Box_3|Name:Rare_Box|Type1:Box|Class:Normal", so the order of kGrades fixes the box
        // codes.
        if (BoxClass != kGrades[i]) continue;
        // Every box is graded "Normal"; the grade inside is read from its code when it opens.
        return "Code:Box_" + std::to_string(i + 1) + "|Name:" + std::string(kGrades[i]) + "_Box|Type1:Box|Class:Normal";
    }
    // The empty text tells GetItemBox that the grade is unknown.
    return "";
}

bool Item_Manager_Cntr::GetItemBox(const std::string& BoxClass) {
    // Both checks come before the write, so a refused box leaves the bag as it was. With a full
    // bag and an unknown grade, the log names the grade.
    const int slot = FirstFreeBagSlot();
    const std::string record = BoxRecord(BoxClass);
    if (record.empty()) {
        eng::Log::warn("GetItemBox: \"" + BoxClass + "\" is not an item grade; no box is granted");
        return false;
    }
    if (slot == 0) {
        eng::Log::warn("GetItemBox: the bag is full; the " + BoxClass + " box is not granted");
        return false;
    }
    // The slot was found empty just above, so no stored item is overwritten.
    eng::Prefs().SetString(Keys::Inv(slot), record);
    return true;
}

// ---- Reward pools ---------------------------------------------------------------------------------

std::string_view Item_Manager_Cntr::RewardGrade(std::string_view D, int d) {
    // Guards the table lookups below, which index six entries without a check of their own.
    if (d < 0 || d > 5) return "";
    using Grades = std::array<std::string_view, 6>;
    // In the tables the index is the difficulty: dungeon "B" gives "Normal" at 0, "Magic" at 3 and
    // "Rare" at 5.
    static constexpr Grades A{"Normal", "Normal", "Normal", "Magic", "Magic", "Magic"};
    static constexpr Grades B{"Normal", "Normal", "Normal", "Magic", "Magic", "Rare"};
    static constexpr Grades C{"Magic", "Magic", "Magic", "Rare", "Rare", "Rare"};
    static constexpr Grades Dg{"Magic", "Magic", "Magic", "Rare", "Rare", "Epic"};
    static constexpr Grades EF{"Rare", "Rare", "Rare", "Epic", "Epic", "Epic"};
    static constexpr Grades Gg{"Epic", "Epic", "Epic", "Epic", "Epic", "Legend"};
    static constexpr Grades H{"Epic", "Epic", "Epic", "Legend", "Legend", "Legend"};
    const auto i = static_cast<size_t>(d);
    if (D == "A") return A[i];
    if (D == "B") return B[i];
    if (D == "C") return C[i];
    if (D == "D") return Dg[i];
    if (D == "E" || D == "F") return EF[i];
    if (D == "G") return Gg[i];
    if (D == "H") return H[i];
    // From here on the grade depends on the dungeon alone, not on the difficulty.
    if (D == "I" || D == "Z" || D == "UNLIMITED") return "Legend";
    for (std::string_view second : Data_Manager_Cntr::BossTypes_Chapter_2)
        if (D == second) return "Artifact";
    // For an unknown dungeon the empty grade finds no catalogue rows, so MakeRewardItem_Step_2
    // stops there.
    return "";
}

bool Item_Manager_Cntr::MakeRewardItem_Step_2(int32_t Chapter) {
    std::span<const std::string_view> dungeons;
    std::span<const std::string_view> books;
    if (Chapter == 1) {
        dungeons = Data_Manager_Cntr::BossTypes;
        books = Data_Manager_Cntr::Chapter1SkillBookTypes;
    } else if (Chapter == 2) {
        dungeons = Data_Manager_Cntr::BossTypes_Chapter_2;
        books = Data_Manager_Cntr::Chapter2SkillBookTypes;
    } else {
        // Any other chapter is refused before anything is written.
        return false;
    }
    eng::SettingsStore& prefs = eng::Prefs();
    // Logs the key that could not be filled and hands back false, so the loops can leave with one
    // return. Keys filled before it keep their new records, so a stopped run leaves a mix of new
    // and old pools.
    auto stop = [&](const std::string& key, const std::string& why) {
        eng::Log::error("the reward pools of chapter " + std::to_string(Chapter) + " stop at " + key + ": " + why +
                        "; the keys after it keep their old records");
        return false;
    };

    // One dungeon fills 36 keys: 2 item slots and 4 material slots, six difficulties in each.
    // Material slots 1 and 2 hold skill books, 3 and 4 set materials.
    for (std::string_view dv : dungeons) {
        const std::string D(dv);
        // The endless dungeon shares one item and one material per slot among its difficulties.
        const bool shared = D == "UNLIMITED";

        for (int k = 1; k <= 2; ++k) {
            std::string first;
            for (int d = 0; d <= 5; ++d) {
                const std::string key = Keys::InvRewardItem(k, D, d);
                // For the endless dungeon only difficulty 0 makes an item, and the other five keys
                // receive the same record. Elsewhere the condition holds on each pass, so first is
                // renewed every time.
                if (!(shared && d > 0)) {
                    const std::string grade(RewardGrade(D, d));
                    Item* item = MakeItemByClass(grade, D);
                    if (!item) return stop(key, "no " + grade + " item can be made");
                    // The record is written out at once because item points at a catalogue row
                    // that the next MakeItemByClass call may roll again.
                    first = item->GetItemInfoByString();
                }
                prefs.SetString(key, first);
            }
        }
        for (int k = 1; k <= 2; ++k) {
            for (int d = 0; d <= 5; ++d) {
                const std::string key = Keys::InvRewardMeterial(k, D, d);
                // Books are drawn separately for each difficulty, in the endless dungeon too. They
                // depend on the chapter and not on the reward grade.
                const std::string cls(
                    books[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(books.size())))]);
                Item* book = MakeSkillBoockByCode(cls);
                if (!book) return stop(key, "the item catalogue has no skill book SkillBook_" + cls);
                prefs.SetString(key, book->GetItemInfoByString());
            }
        }
        for (int k = 3; k <= 4; ++k) {
            std::string first;
            for (int d = 0; d <= 5; ++d) {
                const std::string key = Keys::InvRewardMeterial(k, D, d);
                if (!(shared && d > 0)) {
                    const std::string grade(RewardGrade(D, d));
                    Item* material = MakeMaterialByClass(grade);
                    if (!material) return stop(key, "no " + grade + " set material can be made");
                    first = material->GetItemInfoByString();
                }
                prefs.SetString(key, first);
            }
        }
    }
    return true;
}

void Item_Manager_Cntr::MakeRewardItem_Step_1() {
    eng::SettingsStore& prefs = eng::Prefs();
    // An empty record here has chapter 2 filled first, whatever the day. If that fails, the daily
    // part below is skipped as well.
    if (prefs.GetString(Keys::InvRewardItem(1, "J", 0)).empty() && !MakeRewardItem_Step_2(2)) return;
    // Any difference between the two days, not just a later day, leads to new pools.
    if (prefs.GetInt(Keys::DayReward) == prefs.GetInt(Keys::Day)) return;
    // The stored chapter counts from 0, while MakeRewardItem_Step_2 counts from 1. Other values
    // leave the pools and the reward day untouched.
    const int32_t chapter = prefs.GetInt(Keys::DungeonChapter);
    if (chapter != 0 && chapter != 1) return;
    if (!MakeRewardItem_Step_2(chapter + 1)) return;
    // The day is recorded only after the whole chapter was filled, so a run that stopped midway is
    // tried again on the next call.
    prefs.SetInt(Keys::DayReward, prefs.GetInt(Keys::Day));
}
