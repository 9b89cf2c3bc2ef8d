// A princess's combat stats, computed from her record, her ten worn items, the sets they
// complete and the skins she owns: one table of cases, then the rules that a table shows badly
// (every item type, the stats nobody raises, the fault cases that end the computation).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "StatItemFixture.h"
#include "core/FieldRecord.h"
#include "core/Item.h"
#include "core/SetItemEffect.h"
#include "platform/Engine.h"

namespace coretest {
namespace {

using ::testing::HasSubstr;

// One stat by name and the value it must have exactly. Values that come from fractions are
// therefore written as the same float expression, such as 10 * 0.11f, and not as a rounded
// decimal.
struct Expect {
    const char* stat;
    float value;
};

// Everything a computation reads, plus the stats to check. A case lists only the stats that matter
// to it, and the ones it leaves out are not compared.
struct StatCase {
    const char* what;
    const char* type;
    std::array<int, 4> points;  // spent STR, DEX, INT, CON
    std::vector<TestItem> items;
    // Ownership is enough, nothing has to be worn. Skin 1 adds 10 % and skin 2 adds 20 % to attack
    // and HP, so 450 HP become 495 or 540.
    bool skin1, skin2;
    std::vector<Expect> expect;
};

// An item that contributes only through its type, value and upgrade: Set47 names no set, so two of
// them complete nothing. With value 100 and upgrade 10 it adds 110 to the stat its type raises.
TestItem weapon(const std::string& type1, float value, float upgrade) {
    TestItem i;
    i.code = "Set47_gun";
    i.type1 = type1;
    i.value = value;
    i.upgrade = upgrade;
    return i;
}
// The first count pieces of one set, each with a different word in its code. count may be at most
// 10, the number of words and also of item slots.
std::vector<TestItem> pieces(int set, int count) {
    static const char* kWords[] = {"ring",   "necklace", "coat",  "sword", "axe",
                                   "helmet", "gloves",   "armor", "belt",  "boots"};
    std::vector<TestItem> v;
    for (int i = 0; i < count; ++i) v.push_back(setPiece(set, kWords[i]));
    return v;
}
// Takes the left list by value and appends to that copy, so a row can join the pieces of two sets
// or add a single item to a set.
std::vector<TestItem> operator+(std::vector<TestItem> a, const std::vector<TestItem>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds nothing of its own. StatFixture stores records, items and skins, and compute() then runs
// getAllStat() on them.
class StatDerivedTest : public StatFixture {};

// The rows together fix the order of the computation. Item values and options come first, then set
// bonuses on the four point stats, then the base formulas that use those points. Total_Damage is
// taken next, so skins and percentage sets that raise Physics_Damage leave it at 100. Skins come
// before the remaining set bonuses and the caps come last. Moving a step changes the result of
// some row.
TEST_F(StatDerivedTest, TableOfDerivedStats) {
    // Percentages round the gain up. Set 03 gives 450 HP 5 %, which is 22.5 and counts as 23,
    // making 473. Set 46 works twice: 450 + 225 = 675, then 337.5 counts as 338, making 1013. A
    // weapon in the wrong hands loses half its value but none of its upgrade: 100 + 50 + 10 = 160.
    // Start_Behavior is capped by the computed Max_Behavior, so 4 + 5 = 9 is cut to 7 + 1 = 8.
    const std::vector<StatCase> cases = {
        // ---- no items ------------------------------------------------------------------------
        {"F bare", "F", {0, 0, 0, 0}, {}, false, false,
         {{"Physics_Damage", 100}, {"Total_Damage", 100}, {"Max_HP", 450}, {"Physics_Defence", 50},
          {"ST_Regen", 13}, {"Max_Behavior", 7}, {"Start_Behavior", 4}, {"Blood_Damage", 10},
          {"Bleeding_Damage", 10}, {"Critical_Percent", 0}, {"Magic_Damage", 0}}},
        {"A to E hold one behaviour point less", "A", {0, 0, 0, 0}, {}, false, false,
         {{"Max_Behavior", 6}, {"Start_Behavior", 4}}},
        {"E", "E", {0, 0, 0, 0}, {}, false, false, {{"Max_Behavior", 6}}},
        {"L", "L", {0, 0, 0, 0}, {}, false, false, {{"Max_Behavior", 7}}},
        {"A's raised HP factor", "A", {0, 0, 0, 10}, {}, false, false,
         {{"Max_HP", 483}, {"Physics_Defence", 60}, {"HP_Regen", 1}, {"Stun_Reg", 1}}},
        {"B's plain HP factor", "B", {0, 0, 0, 10}, {}, false, false, {{"Max_HP", 480}}},
        {"every point counts", "I", {20, 30, 40, 50}, {}, false, false,
         {{"Physics_Damage", 120}, {"Magic_Damage", 40}, {"Total_Damage", 160}, {"Critical_Percent", 3},
          {"Critical_Damage", 2}, {"Boss_Add_Damage", 2}, {"Max_HP", 600}, {"Physics_Defence", 100},
          {"Magic_Defence", 40}, {"Avoid_Percent", 3}, {"HP_Regen", 5}, {"Stun_Reg", 5},
          {"Blood_Percent", 3}, {"Blood_Damage", 13}}},
        {"H's raised attack", "H", {10, 0, 0, 0}, {}, false, false, {{"Physics_Damage", 111}, {"Total_Damage", 111}}},
        {"G's raised defence and regeneration", "G", {0, 0, 0, 10}, {}, false, false,
         {{"Physics_Defence", 61}, {"HP_Regen", 10 * 0.11f}}},
        {"B, C, D, E and F raise one factor each", "B", {10, 10, 0, 10}, {}, false, false,
         {{"Critical_Percent", 10 * 0.11f}, {"Critical_Damage", 1}, {"Avoid_Percent", 1}}},
        {"D's blood", "D", {0, 10, 0, 0}, {}, false, false,
         {{"Blood_Percent", 10 * 0.11f}, {"Blood_Damage", 10 * 0.11f + 10}, {"Avoid_Percent", 1}}},
        {"a letter outside A .. L gets no base values", "M", {10, 10, 10, 10}, {}, false, false,
         {{"Physics_Damage", 0}, {"Total_Damage", 0}, {"Max_HP", 0}, {"ST_Regen", 0}, {"Max_Behavior", 1},
          {"Start_Behavior", 1}}},

        // ---- skins (owned, not worn) ------------------------------------------------------------
        {"skin 1", "F", {0, 0, 0, 0}, {}, true, false, {{"Physics_Damage", 110}, {"Max_HP", 495}, {"Total_Damage", 100}}},
        {"skin 2", "F", {0, 0, 0, 0}, {}, false, true, {{"Physics_Damage", 120}, {"Max_HP", 540}}},
        {"both skins: 100 x (0.1 + 0.2) lies just above 30", "F", {0, 0, 0, 0}, {}, true, true,
         {{"Physics_Damage", 131}, {"Max_HP", 585}, {"Total_Damage", 100}}},

        // ---- item values and options ------------------------------------------------------------
        {"a sniper gun in K's hands gives half its value", "K", {0, 0, 0, 0}, {weapon("SniperGun", 100, 10)}, false,
         false, {{"Physics_Damage", 160}, {"Total_Damage", 160}}},
        {"the same gun for C", "C", {0, 0, 0, 0}, {weapon("SniperGun", 100, 10)}, false, false,
         {{"Physics_Damage", 210}}},
        {"a sword in J's hands gives half its value", "J", {0, 0, 0, 0}, {weapon("Sword", 100, 10)}, false, false,
         {{"Physics_Damage", 160}}},
        {"J with a gun and K with a sword: full value", "J", {0, 0, 0, 0}, {weapon("SniperGun", 100, 10)}, false,
         false, {{"Physics_Damage", 210}}},
        {"K with a sword", "K", {0, 0, 0, 0}, {weapon("Sword", 100, 10)}, false, false, {{"Physics_Damage", 210}}},
        {"armour goes to defence", "A", {0, 0, 0, 0}, {weapon("Helmet", 30, 5), weapon("Shoes", 7, 0)}, false, false,
         {{"Physics_Defence", 92}, {"Physics_Damage", 100}}},
        {"a box and a princess letter add nothing", "A", {0, 0, 0, 0}, {weapon("Box", 99, 9), weapon("Lancer", 9, 9)},
         false, false, {{"Physics_Damage", 100}, {"Physics_Defence", 50}}},
        {"options add to their stat", "A", {0, 0, 0, 0},
         {opt({{"Physics_Damage", 12}, {"Max_HP", 30}, {"Critical_Damage", 15}, {"Direct_Die_Percent", 2},
               {"Bleeding_Percent", 4}}),
          opt({{"Magic_Damage", 7}, {"Mark_Damage", 4}, {"Stun_Percent", 3}, {"Defence_Break_Percent", 6},
               {"Attack_BehaviorDrain_Damage", 1.5f}})},
         false, false,
         {{"Physics_Damage", 112}, {"Max_HP", 480}, {"Critical_Damage", 15}, {"Direct_Die_Percent", 2},
          {"Bleeding_Percent", 4}, {"Magic_Damage", 7}, {"Total_Damage", 119}, {"Mark_Damage", 4},
          {"Stun_Percent", 3}, {"Defence_Break_Percent", 6}, {"Attack_BehaviorDrain_Damage", 1.5f}}},
        {"Total_Damage, an unknown name and no name add nothing", "A", {0, 0, 0, 0},
         {opt({{"Total_Damage", 50}, {"Power", 9}, {"", 9}, {"physics_damage", 9}})}, false, false,
         {{"Total_Damage", 100}, {"Physics_Damage", 100}}},
        {"STR 2.9 adds two points, which the base formulas use", "F", {0, 0, 0, 0}, {opt({{"STR", 2.9f}})}, false,
         false, {{"STR", 2}, {"Physics_Damage", 102}, {"Critical_Damage", 2 * 0.1f}, {"Boss_Add_Damage", 2 * 0.1f}}},
        {"a negative point option truncates toward zero", "F", {5, 0, 0, 0}, {opt({{"STR", -2.9f}})}, false, false,
         {{"STR", 3}, {"Physics_Damage", 103}}},
        {"INT from an item", "F", {0, 0, 0, 0}, {opt({{"INT", 5}, {"DEX", 10}, {"CON", 1}})}, false, false,
         {{"Magic_Damage", 5}, {"Magic_Defence", 5}, {"Total_Damage", 105}, {"Avoid_Percent", 10 * 0.11f},
          {"Max_HP", 453}}},
        {"a skill option of the wearer", "G", {0, 0, 0, 0}, {opt({{"Skill_G_3", 2}, {"Skill_G_0", 1}})}, false, false,
         {{"Skill_3_Level", 3}, {"Skill_0_Level", 1}, {"Skill_1_Level", 0}}},
        {"a skill option of another princess", "H", {0, 0, 0, 0}, {opt({{"Skill_G_3", 2}})}, false, false,
         {{"Skill_3_Level", 1}}},

        // ---- caps --------------------------------------------------------------------------------
        {"caps", "F", {0, 0, 0, 0},
         {opt({{"ST_Regen", 20}, {"Critical_Percent", 120}, {"Start_Behavior", 5}, {"Max_Behavior", 1},
               {"Avoid_Percent", 90}}),
          opt({{"Stun_Reg", 86}, {"Max_HP", 100000}, {"Blood_Percent", 250}})},
         false, false,
         {{"ST_Regen", 30}, {"Critical_Percent", 100}, {"Max_Behavior", 8}, {"Start_Behavior", 8},
          {"Avoid_Percent", 85}, {"Stun_Reg", 85}, {"Max_HP", 100450}, {"Blood_Percent", 250}}},
        {"exactly at the caps nothing changes", "F", {0, 0, 0, 0},
         {opt({{"ST_Regen", 17}, {"Critical_Percent", 100}, {"Avoid_Percent", 85}, {"Stun_Reg", 85},
               {"Start_Behavior", 3}})},
         false, false,
         {{"ST_Regen", 30}, {"Critical_Percent", 100}, {"Avoid_Percent", 85}, {"Stun_Reg", 85},
          {"Start_Behavior", 7}}},
        {"no lower bounds", "F", {0, 0, 0, 0}, {opt({{"Critical_Percent", -5}, {"ST_Regen", -20}})}, false, false,
         {{"Critical_Percent", -5}, {"ST_Regen", -7}}},
        {"the caps come after the set bonuses", "F", {0, 0, 0, 0},
         {setPiece(15, "ring"), setPiece(15, "coat"), setPiece(15, "belt"),
          [] { TestItem i = setPiece(15, "gloves"); i.options = {{"Critical_Percent", 90}}; return i; }()},
         false, false, {{"Critical_Percent", 100}, {"Boss_Add_Damage", 25}}},

        // ---- sets --------------------------------------------------------------------------------
        {"set 18 at two pieces, one of them with another SetNo", "F", {0, 0, 0, 0},
         {setPiece(18, "helmet"), [] { TestItem i = setPiece(18, "ring"); i.setNo = 5; return i; }()}, false, false,
         {{"Critical_Damage", 20}, {"Critical_Percent", 0}}},
        {"one piece is no set", "F", {0, 0, 0, 0}, pieces(30, 1), false, false, {{"Physics_Damage", 100}}},
        {"set 30 at two pieces: 100 gains 31", "F", {0, 0, 0, 0}, pieces(30, 2), false, false,
         {{"Physics_Damage", 131}, {"Total_Damage", 100}}},
        {"set 01 at two pieces", "F", {0, 0, 0, 0}, pieces(1, 2), false, false, {{"Physics_Damage", 105}}},
        {"set 03 at three pieces", "F", {0, 0, 0, 0}, pieces(3, 3), false, false,
         {{"Max_HP", 473}, {"Physics_Defence", 55}, {"Start_Behavior", 4}}},
        {"set 03 at four pieces", "F", {0, 0, 0, 0}, pieces(3, 4), false, false,
         {{"Max_HP", 473}, {"Physics_Defence", 55}, {"Start_Behavior", 5}, {"Bleeding_Percent", 0}}},
        {"set 08 at five pieces compounds STR and feeds the base formulas", "F", {100, 0, 0, 0}, pieces(8, 5), false,
         false,
         {{"STR", 175}, {"Physics_Damage", 275}, {"Total_Damage", 275}, {"Critical_Damage", 17.5f},
          {"Avoid_Percent", 5}}},
        {"a sixth piece adds nothing more", "F", {100, 0, 0, 0}, pieces(8, 6), false, false, {{"STR", 175}}},
        {"set 05 at five pieces", "F", {100, 100, 100, 100}, pieces(5, 5), false, false,
         {{"STR", 126}, {"DEX", 110}, {"INT", 100}, {"CON", 116}, {"Physics_Damage", 226}, {"Max_HP", 798},
          {"Total_Damage", 326}}},
        {"set 02 at five pieces: Max_Behavior twice, no cap", "F", {0, 0, 0, 0}, pieces(2, 5), false, false,
         {{"Boss_Add_Damage", 5}, {"Bleeding_Damage", 11}, {"Max_Behavior", 9}, {"Start_Behavior", 4}}},
        {"set 46 at five pieces: +50 % twice", "F", {0, 0, 0, 0}, pieces(46, 5), false, false, {{"Max_HP", 1013}}},
        {"set 44 at four pieces: bonuses of 2 and 3 only", "F", {0, 0, 0, 0}, pieces(44, 4), false, false,
         {{"Physics_Damage", 150}, {"Start_Behavior", 7}}},
        {"a percentage of 0 adds nothing, a flat amount its whole", "F", {0, 0, 0, 0}, pieces(4, 3), false, false,
         {{"HP_Regen", 0}, {"Avoid_Percent", 3}}},
        {"set 19 at three pieces: blood damage 10 gains 3", "F", {0, 0, 0, 0}, pieces(19, 3), false, false,
         {{"Blood_Damage", 13}, {"STR", 0}}},
        {"two sets raising one stat compound in set order", "F", {0, 0, 0, 0}, pieces(1, 2) + pieces(7, 2), false,
         false, {{"Physics_Damage", 111}}},
        {"the set bonus comes after the skin: 120 at 30 % gains exactly 36", "F", {0, 0, 0, 0}, pieces(30, 2), false,
         true, {{"Physics_Damage", 156}, {"Max_HP", 540}}},
        {"codes that name no set", "F", {0, 0, 0, 0},
         [] {
             std::vector<TestItem> v;
             // Each spelling comes twice, because a single piece would give no bonus even if its
             // number were accepted. The number needs two digits: 5, 001 and x1 are passed over
             // without an error, and so is 47.
             for (const char* code : {"Set47_ring", "Set47_coat", "Set5_ring", "Set5_coat", "Set001_a", "Set001_b",
                                      "Setx1_a", "Setx1_b"}) {
                 TestItem i;
                 i.code = code;
                 v.push_back(i);
             }
             return v;
         }(),
         false, false, {{"Physics_Damage", 100}, {"Max_HP", 450}, {"Avoid_Percent", 0}}},
        {"\"Set\" is removed wherever it stands", "F", {0, 0, 0, 0},
         [] {
             // Both codes become "30" once "Set" is taken out and the text is cut at the
             // underscore. They count as two pieces of set 30, and 100 becomes 131.
             TestItem a, b;
             a.code = "SetSet30_ring";
             b.code = "30Set_coat";
             return std::vector<TestItem>{a, b};
         }(),
         false, false, {{"Physics_Damage", 131}}},
    };

    for (const StatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Most rows use princess F. Without a fresh engine the items and skins of one row would
        // still be there for the next.
        freshEngine();
        // Skill 3 is stored at level 1 in every row. That is why the option of +2 gives G level 3,
        // while H, who can't use G's option, stays at 1.
        record(c.type, c.points[0], c.points[1], c.points[2], c.points[3], /*skill3=*/1);
        wearAll(c.type, c.items);
        ownSkins(c.type, c.skin1, c.skin2);
        // Must follow the record, the items and the skins and come before compute(), so that the
        // check for written keys speaks of the computation alone.
        settle();
        auto p = compute(c.type);
        // Exact equality on floats is intended: a different order of multiplying and rounding
        // shows up here as a difference of one.
        for (const Expect& e : c.expect) EXPECT_EQ(read(*p, e.stat), e.value) << e.stat;
        // The results live only in the Princess object. Storing them would add the item bonuses to
        // her own points at the next computation.
        EXPECT_TRUE(writtenKeys().empty());
    }
}

TEST_F(StatDerivedTest, AStatNobodyRaisesStaysZero) {
    record("F");
    auto p = compute("F");
    // The values that the base formulas give F without points or items. Every stat named below but
    // missing here is expected to be 0.
    const std::map<std::string, float> raised = {
        {"Total_Damage", 100}, {"Physics_Damage", 100}, {"Max_HP", 450},      {"Physics_Defence", 50}, {"ST_Regen", 13},
        {"Max_Behavior", 7},   {"Start_Behavior", 4},   {"Blood_Damage", 10}, {"Bleeding_Damage", 10}};
    for (const char* name : {"Total_Damage",
                             "Physics_Damage",
                             "Magic_Damage",
                             "Critical_Percent",
                             "Critical_Damage",
                             "Boss_Add_Damage",
                             "ST_Regen",
                             "Max_Behavior",
                             "Start_Behavior",
                             "Max_HP",
                             "Physics_Defence",
                             "Magic_Defence",
                             "Avoid_Percent",
                             "HP_Regen",
                             "Stun_Reg",
                             "Stun_Percent",
                             "Attack_BehaviorDrain_Percent",
                             "Attack_BehaviorDrain_Damage",
                             "Blood_Percent",
                             "Blood_Damage",
                             "Bleeding_Percent",
                             "Bleeding_Damage",
                             "Direct_Die_Percent",
                             "Defence_Break_Percent",
                             "Defence_Break_Damage",
                             "Mark_Percent",
                             "Mark_Damage"}) {
        // A missing entry means zero, so a new stat with a starting value has to be added to both
        // the map and the list.
        auto it = raised.find(name);
        EXPECT_EQ(read(*p, name), it == raised.end() ? 0.0f : it->second) << name;
    }
}

TEST_F(StatDerivedTest, EveryItemTypeRaisesItsStat) {
    // Types that add to Physics_Damage. The second list holds those that add to Physics_Defence. A
    // is used because none of these types is halved for her, unlike a sword for J or a sniper gun
    // for K.
    const char* attack[] = {"Scythe", "SniperGun", "Staff",  "GreatSword", "Spear",
                            "Dagger", "Axe",       "Hammer", "Claw",       "Sword"};
    const char* defence[] = {"Shoes", "Coat", "Ring", "Shield", "Armor", "Necklace", "Helmet", "Gloves", "Belt"};
    for (bool isAttack : {true, false}) {
        // Both arms have to be of one type, and the arrays differ in length, hence the vectors.
        // The chosen one lives until the loop ends.
        for (const char* type : isAttack ? std::vector<const char*>(std::begin(attack), std::end(attack))
                                         : std::vector<const char*>(std::begin(defence), std::end(defence))) {
            SCOPED_TRACE(type);
            freshEngine();
            record("A");
            // Always slot 4, whatever the type. The type in the record decides which stat rises,
            // not the slot the item is worn in.
            wear("A", 4, weapon(type, 40, 2).record());
            auto p = compute("A");
            // Value and upgrade add up, 40 + 2. An attack item gives 142 and leaves defence at 50,
            // while a defence item gives 92 and leaves attack at 100.
            EXPECT_EQ(p->Physics_Damage, isAttack ? 142.0f : 100.0f);
            EXPECT_EQ(p->Physics_Defence, isAttack ? 50.0f : 92.0f);
        }
    }
}

TEST_F(StatDerivedTest, AllTenSlotsAreRead) {
    record("B");
    // Slot n adds 2 to the power n, so every choice of slots has its own sum. All ten give 1023;
    // if slot 3 were skipped the sum would be 1015, and if it were read twice, 1031.
    for (int slot = 0; slot < 10; ++slot) wear("B", slot, weapon("Axe", static_cast<float>(1 << slot), 0).record());
    EXPECT_EQ(compute("B")->Physics_Damage, 100.0f + 1023.0f);
    // Another princess's slots are not hers.
    record("C");
    // B's ten axes are still in the store, so the plain 100 shows that the slots are looked up by
    // princess.
    EXPECT_EQ(compute("C")->Physics_Damage, 100.0f);
}

TEST_F(StatDerivedTest, FieldsActInRecordOrder) {
    record("A");
    // Type1 is remembered when met: a Value before any Type1 adds nothing, a second Type1 redirects
    // what follows; an option value goes by the option name read last; fields that come twice count
    // twice. Empty segments and unknown names are passed over.
    wear("A", 0,
         "Code:Set47_x|Value:500||Type1:Sword|Value:10|Type1:Helmet|UpgradeValue:3|Value:1|"
         "Option1:Max_HP|OptionValue1:5|Option1:Max_HP|OptionValue1:5|Option2:Magic_Damage|Option2:STR|OptionValue2:4|"
         "Junk|SetNo:not a number|UpgradeLevel:x|New_YN|");
    auto p = compute("A");
    // Only the value 10 that follows Type1:Sword counts as attack. The 500 stands before any type
    // and is dropped. The further 4 come from the STR option, through the base formula.
    EXPECT_EQ(p->Physics_Damage, 110.0f + 4);
    // After Type1:Helmet the upgrade of 3 and the value of 1 go to defence: 50 + 3 + 1.
    EXPECT_EQ(p->Physics_Defence, 54.0f);
    // The same option stands there twice and each one adds 5 to the 450.
    EXPECT_EQ(p->Max_HP, 460.0f);
    EXPECT_EQ(p->STR, 4);
    // The name Magic_Damage was replaced by STR before any option value came, so it never receives
    // one.
    EXPECT_EQ(p->Magic_Damage, 0.0f);
}

TEST_F(StatDerivedTest, StoredPointsAndSkillsComeFirstAndAreNotWrittenBack) {
    record("G", 3, 4, 5, 6, /*skill3=*/2);
    // Skill_G_14 contains two digits that are skill numbers, so its one level goes to skill 1 and
    // to skill 4.
    wear("G", 0, opt({{"STR", 10}, {"Skill_G_3", 2}, {"Skill_G_14", 1}}).record());
    settle();
    auto p = compute("G");
    // The stored 3 plus 10 from the item. Skill 3 goes the same way, from 2 to 4.
    EXPECT_EQ(p->STR, 13);
    EXPECT_EQ(p->Skill_3_Level, 4);
    EXPECT_EQ(p->Skill_1_Level, 1);  // every digit 0 .. 4 in the name
    EXPECT_EQ(p->Skill_4_Level, 1);
    EXPECT_EQ(p->Class, "X");
    EXPECT_EQ(p->LV, 50);
    // STR is 13 in the object while the record keeps 3.
    EXPECT_TRUE(writtenKeys().empty());
}

TEST_F(StatDerivedTest, ASecondRunAddsEverythingAgain) {
    record("F", 0, 0, 0, 0);
    wearAll("F", pieces(30, 2) + std::vector<TestItem>{opt({{"Max_HP", 50}})});
    auto p = compute("F");
    EXPECT_EQ(p->Physics_Damage, 131.0f);
    // getAllStat() adds to what the object already holds and doesn't clear it first. Code that
    // wants fresh numbers has to start from a new Princess.
    p->getAllStat("F");
    // 131 + 100 base = 231, then 30 % of it (69.3) rounds up to 70
    EXPECT_EQ(p->Physics_Damage, 301.0f);
    // 450 base and 50 from the option, twice. Behaviour points double in the same way, from 7 to
    // 14 and from 4 to 8.
    EXPECT_EQ(p->Max_HP, 1000.0f);
    EXPECT_EQ(p->Max_Behavior, 14.0f);
    EXPECT_EQ(p->Start_Behavior, 8.0f);
}

// The other tests build their records with a helper. This one passes a record from the game's own
// writer to the reader, so the two can't drift apart in field names or number format.
TEST_F(StatDerivedTest, ARecordTheItemWriterProducesReadsTheSame) {
    record("A");
    Item item;
    item.Code = "Set30_sword";
    item.SetNo = 30;
    item.Type1 = "Sword";
    item.Class = "Legend";
    item.Value = 50;
    item.UpgradeValue = 7;
    item.Option1 = "Critical_Percent";
    item.OptionValue1 = 0.2f;
    item.Option2 = "Skill_A_4";
    item.OptionValue2 = 3;
    item.Lock_YN = "N";
    item.New_YN = "Y";
    wear("A", 4, item.GetItemInfoByString());
    // The second piece of set 30. The sword alone would give no bonus.
    wear("A", 3, setPiece(30, "ring").record());
    auto p = compute("A");
    // 100 base, 50 value and 7 upgrade make 157. A gain of 30 % is about 47.1, which rounds up to
    // 48, so the result is 205.
    EXPECT_EQ(p->Physics_Damage, 157.0f + std::ceil(157.0f * 0.3f));
    // The fraction has to survive being written as text and read back without the smallest change.
    EXPECT_EQ(p->Critical_Percent, 0.2f);
    EXPECT_EQ(p->Skill_4_Level, 3);
}

// ---- Records the computation cannot read ------------------------------------------------------

struct BadCase {
    const char* what;
    std::string record;
    const char* message;  // part of the error text
};

TEST_F(StatDerivedTest, AnUnreadableWornItemEndsTheComputationAndWritesNothing) {
    // Puts a single field into a record that is readable otherwise, so the error can only come
    // from that field.
    auto with = [](const std::string& field) { return "Code:Set01_ring|Type1:Ring|" + field + "|"; };
    const std::vector<BadCase> cases = {
        {"a value that is not a number", with("Value:abc"), "\"Value\" holds \"abc\", not a number"},
        {"an empty value", with("Value:"), "\"Value\" holds \"\""},
        {"a number with a comma", with("UpgradeValue:1,5"), "UpgradeValue"},
        {"a value beyond single precision", with("Value:1e40"), "Value"},
        {"nan", with("OptionValue3:nan"), "OptionValue3"},
        {"a number field without \":\"", with("Value"), "\"Value\" has no value"},
        {"an option name without \":\"", with("Option2"), "Option2"},
        {"a text field without \":\"", with("Desc"), "Desc"},
        {"a skill option that is not a whole number", with("Option1:Skill_A_2|OptionValue1:2.5"),
         "not a whole number for a skill option"},
        {"a skill option beyond 32 bits", with("Option1:Skill_A_2|OptionValue1:1e10"), "OptionValue1"},
        {"a code without \"_\"", "Code:Set01ring|Type1:Ring|Value:5|", "\"Code\" holds \"Set01ring\""},
        {"an empty code", "Code:|Value:5|", "Code"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        record("A");
        // A readable item in an earlier slot, so the computation has something to add before it
        // meets the bad record in slot 6.
        wear("A", 0, weapon("Axe", 10, 0).record());
        wear("A", 6, c.record);
        settle();
        // Built directly instead of through compute(), so that only getAllStat() stands inside the
        // try block.
        Princess p;
        try {
            p.getAllStat("A");
            // Reached only if nothing was thrown. An exception of another type isn't caught here
            // and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const RecordError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
            // The message must name the key of the slot as well as the field, because a princess
            // wears up to ten items and the field name alone wouldn't show which one is bad.
            EXPECT_THAT(e.what(), HasSubstr("InvPrincessGloves_1_A"));
        }
        EXPECT_TRUE(writtenKeys().empty());
        // The unreadable record stays exactly as it was. It is neither repaired nor removed from
        // the slot.
        EXPECT_EQ(prefs().GetString(Keys::InvPrincess(Data_Manager_Cntr::ItemSlotType[6], "A")), c.record);
    }
}

TEST_F(StatDerivedTest, ASkillOptionOfAnotherPrincessIsNotCheckedForWholeness) {
    record("A");
    // For Skill_A_2 the same 2.5 is an error, as the table above shows. Here A wears the item and
    // the option belongs to B, so it is passed over before its value is tested for wholeness.
    wear("A", 0, "Code:Set01_ring|Option1:Skill_B_2|OptionValue1:2.5|");
    EXPECT_NO_THROW(compute("A"));
}

TEST_F(StatDerivedTest, AnUnreadablePrincessRecordEndsTheComputation) {
    // The fault is in her own record and no item is worn. A level that is not a number is refused
    // there with the same kind of error.
    prefs().SetString(Keys::Princess("A"), "Class:BigSword|LV:x");
    Princess p;
    EXPECT_THROW(p.getAllStat("A"), RecordError);
}

// Bad data inside a running game: the operation that asked is logged and ends, the game goes on.
TEST_F(StatDerivedTest, TheGameGoesOnWhenAnOperationMeetsAnUnreadableItem) {
    record("A");
    wear("A", 2, "Code:Set01_coat|Type1:Coat|Value:twelve|");
    settle();
    eng::GameObject* holder = engine().CreateObject("Stats");
    holder->AddComponent<Princess>();
    // Called by name through the engine and not directly, as the game does it. The RecordError
    // must not reach this line, or the test would end here.
    eng::SendMessage(holder, "getAllStat", eng::Value(std::string("A")));
    // The log has to keep the details of the error, since the caller learns nothing of it.
    EXPECT_THAT(logDump(), HasSubstr("\"Value\" holds \"twelve\", not a number"));
    // The engine must still be able to run a frame after the failed operation.
    engine().step();
    EXPECT_TRUE(writtenKeys().empty());
}

}  // namespace
}  // namespace coretest
