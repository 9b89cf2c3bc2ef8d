// The status window on the doll: the figures it shows against the stat computation, the colours
// a change leaves, stepping between princesses, spending and taking back points.
#include <cmath>

#include "core/Common.h"
#include "core/Item_Manager_Cntr.h"
#include "inventory/InventoryFixture.h"
#include "platform/Text.h"
#include "platform/Ui.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;

// A piece of gear with up to two options.
std::string gear(const std::string& code, const std::string& type1, int value, const std::string& opt1 = "",
                 float val1 = 0, const std::string& opt2 = "", float val2 = 0) {
    Item it = gearItem(code, type1, "Rare", value);
    // An option is a name with its value. The defaults leave both pairs blank, which gives a piece
    // without options.
    it.Option1 = opt1;
    it.OptionValue1 = val1;
    it.Option2 = opt2;
    it.OptionValue2 = val2;
    it.UpgradeCanCount = 3;
    return it.GetItemInfoByString();
}

// Ties the name of a text in the Info block to the Princess member it displays, so one loop can
// compare them all through the member pointer.
struct Shown {
    const char* stat;
    float Princess::*value;
    // percent adds a "%" sign, whole rounds up to an integer. No row sets both, and the expected
    // text of a whole figure has no place for the sign.
    bool percent, whole;
};
// The order counts: coloured() reports in this order, and tests compare its result with
// ElementsAre, which is strict about sequence.
const Shown kShown[] = {
    {"Physics_Damage", &Princess::Physics_Damage, false, true},
    {"Critical_Percent", &Princess::Critical_Percent, true, false},
    {"Critical_Damage", &Princess::Critical_Damage, true, false},
    {"Boss_Add_Damage", &Princess::Boss_Add_Damage, true, false},
    {"Blood_Percent", &Princess::Blood_Percent, true, false},
    {"Blood_Damage", &Princess::Blood_Damage, false, false},
    {"Bleeding_Percent", &Princess::Bleeding_Percent, true, false},
    {"Bleeding_Damage", &Princess::Bleeding_Damage, false, false},
    {"ST_Regen", &Princess::ST_Regen, false, false},
    {"Max_HP", &Princess::Max_HP, false, true},
    {"HP_Regen", &Princess::HP_Regen, false, true},
    {"Physics_Defence", &Princess::Physics_Defence, false, true},
    {"Avoid_Percent", &Princess::Avoid_Percent, true, false},
    {"Stun_Reg", &Princess::Stun_Reg, true, false},
    {"Start_Behavior", &Princess::Start_Behavior, false, true},
    {"Max_Behavior", &Princess::Max_Behavior, false, true},
};

// Reads the status window as a player sees it, by text and colour, and compares that with the
// store and with a Princess computed separately.
class PrincessStatusTest : public InventoryFixture {
protected:
    eng::Text* text(const std::string& path) { return obj(path)->GetComponent<eng::Text>(); }
    std::string info(const std::string& stat) { return text(doll("Info/Txt_" + stat + "_Value"))->text; }
    std::string stat(const std::string& s) { return text(doll("Stat/Txt_" + s + "_Value"))->text; }
    // The four base stats sit in the Stat block and all other figures in Info, so the name decides
    // the path.
    eng::Color colour(const std::string& s) {
        const std::string p = s == "STR" || s == "INT" || s == "DEX" || s == "CON" ? "Stat/" : "Info/";
        return text(doll(p + "Txt_" + s + "_Value"))->color;
    }
    // The stats whose text is not white, with "+" for green and "-" for red.
    std::vector<std::string> coloured() {
        std::vector<std::string> out;
        // Green and red are matched exactly. A colour that is neither of them nor white fails the
        // test here instead of passing as unchanged.
        auto add = [&](const std::string& s) {
            const eng::Color c = colour(s);
            if (c == eng::Color{0, 1, 0, 1}) out.push_back("+" + s);
            else if (c == eng::Color{1, 0, 0, 1}) out.push_back("-" + s);
            else EXPECT_EQ(c, (eng::Color{1, 1, 1, 1})) << s;
        };
        for (const Shown& s : kShown) add(s.stat);
        // INT is left out, as the window does not compare it; the reset test checks its colour on
        // its own.
        for (const char* s : {"STR", "DEX", "CON"}) add(s);
        return out;
    }
    std::string record(const std::string& T) { return prefs().GetString(Keys::Princess(T)); }
    // Returns whether the driver could carry out the tap. The frame is stepped in either case, so
    // the result is on the window when the caller looks.
    bool tap(const std::string& path) {
        const bool ok = driver_->run("tap " + path);
        engine().step();
        return ok;
    }
};

// One princess with her level, spent points and gear. It has no INT, so the test expects 0 spent
// points there.
struct Fixture {
    const char* name;
    const char* letter;
    const char* cls;
    int level, str, dex, con;
    std::vector<std::pair<const char*, std::string>> worn;  // slot, record
};

TEST_F(PrincessStatusTest, TheFiguresAreThoseOfTheStatComputation) {
    const Fixture fixtures[] = {
        {"nothing worn", "A", "BigSword", 1, 0, 0, 0, {}},
        {"two pieces of set 07 and a weapon with options",
         "A",
         "BigSword",
         12,
         30,
         20,
         10,
         {{"Helmet", gear("Set07_helmet", "Helmet", 15)},
          {"Armor", gear("Set07_armor", "Armor", 25, "Max_HP", 40)},
          {"Weapon", gear("Set03_great_sword", "GreatSword", 60, "Critical_Percent", 12.5f, "STR", 5)}}},
        {"two swords and five pieces of set 18",
         "J",
         "DoubleSword",
         30,
         50,
         60,
         40,
         {{"Weapon", gear("Set18_sword", "Sword", 90, "Critical_Damage", 20)},
          {"SubWeapon", gear("Set18_sword", "Sword", 80)},
          {"Helmet", gear("Set18_helmet", "Helmet", 30)},
          {"Armor", gear("Set18_armor", "Armor", 40)},
          {"Gloves", gear("Set18_gloves", "Gloves", 20, "Avoid_Percent", 90)},
          {"Ring", gear("Set02_ring", "Ring", 10, "Blood_Percent", 7.25f)}}},
        {"a shield and a bleeding staff of options",
         "G",
         "Shield",
         8,
         0,
         0,
         56,
         {{"SubWeapon", gear("Set09_shield", "Shield", 70, "Stun_Reg", 30, "Bleeding_Damage", 3.33f)},
          {"Belt", gear("Set09_belt", "Belt", 12, "HP_Regen", 2.5f, "Start_Behavior", 9)}}},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        PrincessRecord r;
        r.Class = f.cls;
        r.LV = f.level;
        r.STR = f.str;
        r.DEX = f.dex;
        r.CON = f.con;
        // The record is written after join(), so the one with the level and points of this case is
        // what stands in the store.
        join(f.letter, f.cls);
        prefs().SetString(Keys::Princess(f.letter), r.FullForm());
        // Letter A serves two cases, so all ten slots are emptied first and each case wears
        // exactly what it lists.
        for (const char* slot :
             {"Ring", "Necklace", "Coat", "SubWeapon", "Weapon", "Helmet", "Gloves", "Armor", "Belt", "Shoes"})
            prefs().DeleteKey(Keys::InvPrincessSlot(slot, f.letter));
        for (const auto& [slot, rec] : f.worn) prefs().SetString(Keys::InvPrincessSlot(slot, f.letter), rec);
        showPrincess(f.letter);

        // Computed from the same stored record and gear as the window, but in an object of the
        // test's own, so a figure put on the wrong label shows up.
        Princess P;
        P.getAllStat(f.letter);
        for (const Shown& s : kShown) {
            const float v = P.*s.value;
            // Whole figures are rounded up, not to the nearest: 41.2 is expected as "42". The cast
            // drops the decimals that to_string would print for a float.
            const std::string want = s.whole ? std::to_string(static_cast<long long>(std::ceil(v)))
                                             : Common::ChangeFloatTostring(v) + (s.percent ? "%" : "");
            EXPECT_EQ(info(s.stat), want) << s.stat << " = " << v;
        }
        EXPECT_EQ(text(doll("Info/Txt_LV_Value"))->text, std::to_string(f.level));
        EXPECT_EQ(text(doll("Info/Txt_Name"))->text, Common::getPrincessName(f.letter));
        auto* exp = obj(doll("Info/Slider_EXP"))->GetComponent<eng::Slider>();
        // The experience bar ends at 25 * level squared + 25: 50 at level 1, 3625 at level 12.
        EXPECT_EQ(exp->maxValue(), 25.0f * f.level * f.level + 25);
        // These three arrays run in parallel, in the order STR, INT, DEX, CON. The text is the
        // total, then in brackets the spent points and what gear and sets add.
        const int spent[] = {f.str, 0, f.dex, f.con};
        const int32_t total[] = {P.STR, P.INT, P.DEX, P.CON};
        const char* names[] = {"STR", "INT", "DEX", "CON"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(stat(names[i]), std::to_string(total[i]) + "(" + std::to_string(spent[i]) + "+" +
                                          std::to_string(total[i] - spent[i]) + ")")
                << names[i];
        // Each level gives 7 points. Level 12 has 84, of which 30 + 20 + 10 are spent, so 24 are
        // left; the level 8 case spends all 56 and shows 0.
        EXPECT_EQ(text(doll("Stat/Txt_Left_Stat_Value"))->text, std::to_string(f.level * 7 - f.str - f.dex - f.con));
        EXPECT_THAT(coloured(), ::testing::IsEmpty()) << "the first display after opening colours nothing";
    }
    // Set 18 at five pieces raises DEX by 35 %: 60 spent points show 81 in all.
    showPrincess("J");
    // J's record and gear are still in the store from the third case, since the fourth one changes
    // G alone.
    EXPECT_EQ(stat("DEX"), "81(60+21)");
}

TEST_F(PrincessStatusTest, EquippingThroughThePopupColoursWhatRoseAndWhatFell) {
    // The worn sword is weak but carries Max_HP, the one in the bag is stronger without it, so a
    // single trade makes one figure rise and another fall.
    prefs().SetString(Keys::InvPrincessSlot("Weapon", "A"), gear("Set01_great_sword", "GreatSword", 20, "Max_HP", 50));
    prefs().SetString(Keys::Inv(1), gear("Set02_great_sword", "GreatSword", 60));
    showPrincess("A");
    // Both texts have to be kept before the trade, because the window overwrites them.
    const std::string damageBefore = info("Physics_Damage"), hpBefore = info("Max_HP");

    ASSERT_TRUE(tap(bag("Item")));
    ASSERT_TRUE(obj("CanvasItemInfo/ItemInfoWindow")->activeSelf());
    ASSERT_TRUE(tap("CanvasItemInfo/ItemInfoWindow/Button_Equip"));

    // The whole record moves as it is; the slot must hold the same string the bag had.
    EXPECT_EQ(prefs().GetString(Keys::InvPrincessSlot("Weapon", "A")), gear("Set02_great_sword", "GreatSword", 60));
    Princess P;
    P.getAllStat("A");
    EXPECT_EQ(info("Physics_Damage"), std::to_string(static_cast<long long>(std::ceil(P.Physics_Damage))));
    EXPECT_NE(info("Physics_Damage"), damageBefore);
    EXPECT_NE(info("Max_HP"), hpBefore);
    EXPECT_THAT(coloured(), ElementsAre("+Physics_Damage", "-Max_HP"));

    // The next display without a change is white again.
    im().ShowPrincessInfo("A");
    EXPECT_THAT(coloured(), ::testing::IsEmpty());
}

TEST_F(PrincessStatusTest, PrevAndNextStepOverPrincessesWhoHaveNotJoined) {
    // A and C join on a new game; L and E as well here.
    join("E", "Axe");
    join("L", "Lancer");
    // The joined ones in order are A, C, E, L. The search skips the gaps (A forward gives C, E
    // back gives C) and wraps at both ends (A back gives L, L forward gives A). An empty letter
    // gives an empty answer.
    EXPECT_EQ(Inventory_Manager_Cntr::NextOnlinePrincess("A", 1), "C");
    EXPECT_EQ(Inventory_Manager_Cntr::NextOnlinePrincess("A", -1), "L");
    EXPECT_EQ(Inventory_Manager_Cntr::NextOnlinePrincess("L", 1), "A");
    EXPECT_EQ(Inventory_Manager_Cntr::NextOnlinePrincess("E", -1), "C");
    EXPECT_EQ(Inventory_Manager_Cntr::NextOnlinePrincess("", 1), "");

    showPrincess("A");
    ASSERT_TRUE(tap(doll("Button_Next")));
    EXPECT_EQ(im().InvPrincessType, "C");
    // The first press goes from C back to A, the second wraps round from A to L.
    ASSERT_TRUE(tap(doll("Button_Prev")));
    ASSERT_TRUE(tap(doll("Button_Prev")));
    EXPECT_EQ(im().InvPrincessType, "L");
    EXPECT_FALSE(obj(doll("Button_Skin"))->activeSelf()) << "L has no skins";
    EXPECT_EQ(text(doll("Info/Txt_Name"))->text, Common::getPrincessName("L"));
}

TEST_F(PrincessStatusTest, TheOnlyPrincessOnlineStaysShownAndTheRefusalIsSaid) {
    // A new game has A and C; with C offline, A has nobody to step to.
    prefs().SetString(Keys::Princess_Online_YN("C"), "N");
    showPrincess("A");
    // Empties the list of spoken lines, so the check below sees just what the press on Next
    // caused.
    said();
    ASSERT_TRUE(tap(doll("Button_Next")));
    EXPECT_EQ(im().InvPrincessType, "A");
    EXPECT_TRUE(obj(doll())->activeSelf());
    EXPECT_THAT(said(), ElementsAre(line("A", word("ONLINE_ONLY_CHECK"))));
    EXPECT_FALSE(obj(doll("Button_Skin"))->activeSelf());
}

TEST_F(PrincessStatusTest, PointsAreSpentInStepsNeverBeyondWhatIsFreeAndEachWriteIsTheWholeRecord) {
    showPrincess("A");  // level 1: seven free points
    // Builds the complete record expected after a press. Comparing whole strings also catches a
    // write that drops or alters another field.
    auto full = [&](int str, int intel, int dex, int con, int lv = 1) {
        PrincessRecord r;
        r.Class = "BigSword";
        r.LV = lv;
        r.STR = str;
        r.INT = intel;
        r.DEX = dex;
        r.CON = con;
        return r.FullForm();
    };
    ASSERT_TRUE(tap(doll("Stat/Button_DEX")));
    EXPECT_EQ(record("A"), full(0, 0, 1, 0));
    // Listed in the order of kShown, with the base stat last.
    EXPECT_THAT(coloured(),
                ElementsAre("+Critical_Percent", "+Blood_Percent", "+Blood_Damage", "+Avoid_Percent", "+DEX"))
        << "the figures DEX feeds light up, even those it did not move";

    // The button changes the step: one press goes from 1 to 10, and two more further down lead
    // back to 1.
    ASSERT_TRUE(tap(doll("Stat/Button_Count")));
    EXPECT_EQ(text(doll("Stat/Button_Count/Txt_Count"))->text, "10");
    ASSERT_TRUE(tap(doll("Stat/Button_STR")));
    // Of 7 points one went to DEX, so a step of 10 is cut to the 6 that are left.
    EXPECT_EQ(record("A"), full(6, 0, 1, 0)) << "ten asked, six free";
    EXPECT_EQ(text(doll("Stat/Txt_Left_Stat_Value"))->text, "0");
    // With nothing left to spend, all four plus buttons disappear.
    for (const char* s : {"STR", "INT", "DEX", "CON"})
        EXPECT_FALSE(obj(doll(std::string("Stat/Button_") + s))->activeSelf()) << s;
    ASSERT_TRUE(tap(doll("Stat/Button_Count")));
    ASSERT_TRUE(tap(doll("Stat/Button_Count")));
    EXPECT_EQ(text(doll("Stat/Button_Count/Txt_Count"))->text, "1");
    EXPECT_EQ(im().Stat_Plus_Count, 1);

    // 250 free at step 100: one press spends 100.
    prefs().SetString(Keys::Princess("A"), full(30, 0, 0, 0, 40));
    // The window is opened again so that it works on the record just written. The free points are
    // 40 * 7 - 30 = 250.
    showPrincess("A");
    // Set after opening and directly in the field, without going through the step button.
    im().Stat_Plus_Count = 100;
    ASSERT_TRUE(tap(doll("Stat/Button_CON")));
    EXPECT_EQ(record("A"), full(30, 0, 0, 100, 40));
    EXPECT_EQ(text(doll("Stat/Txt_Left_Stat_Value"))->text, "150");

    // A record with more spent than its level gives: nothing is spent, nothing taken back.
    prefs().SetString(Keys::Princess("A"), full(20, 0, 0, 0, 1));
    // Level 1 gives 7 points and 20 are spent, so the free amount is -13. Cutting the step to that
    // would add -13 and take points away; the record must stay untouched, at step 10 as at step 1.
    im().Stat_Plus_Count = 10;
    im().PlusStat("STR");
    EXPECT_EQ(record("A"), full(20, 0, 0, 0, 1));
    im().Stat_Plus_Count = 1;
    im().PlusStat("STR");
    EXPECT_EQ(record("A"), full(20, 0, 0, 0, 1));

    // A record that cannot be read is left as it is.
    prefs().SetString(Keys::Princess("A"), "Class:BigSword|LV:x|");
    // The level is not a number. Writing the record back with default values would wipe what the
    // player had, so the string must remain the same to the last character.
    im().PlusStat("STR");
    EXPECT_EQ(record("A"), "Class:BigSword|LV:x|");
}

TEST_F(PrincessStatusTest, TheResetAfterConsentTakesEveryPointBackAndShowsWhatFell) {
    PrincessRecord r;
    r.Class = "BigSword";
    r.LV = 10;
    r.STR = 20;
    r.INT = 10;
    r.DEX = 15;
    r.CON = 5;
    // The skills are filled in to prove that the reset clears the four stats and nothing else in
    // the record.
    r.Skill = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
    prefs().SetString(Keys::Princess("A"), r.FullForm());
    showPrincess("A");
    // Clears the sounds made so far, so that the click found below comes from the reset button.
    sounds();
    ASSERT_TRUE(tap(doll("Stat/Button_Reset")));
    EXPECT_THAT(sounds(), ::testing::Contains("ui:ButtonClick_1"));
    ASSERT_TRUE(obj("CanvasSystem/Confirm_Common")->activeSelf());
    EXPECT_EQ(record("A"), r.FullForm()) << "nothing before the answer";
    ASSERT_TRUE(tap("CanvasSystem/Confirm_Common/Button_Yes"));
    // The same record with the four stats at zero is the expected result, so class, level and
    // skills have to survive.
    r.STR = r.INT = r.DEX = r.CON = 0;
    EXPECT_EQ(record("A"), r.FullForm()) << "the skills stay";
    // Level 10 gives 70 points. 50 were spent, and all of them are free again.
    EXPECT_EQ(text(doll("Stat/Txt_Left_Stat_Value"))->text, "70");
    const std::vector<std::string> c = coloured();
    // Looked for one by one, because the reset lowers several figures and the exact list is not
    // the point here.
    EXPECT_THAT(c, ::testing::Contains("-STR"));
    EXPECT_THAT(c, ::testing::Contains("-Physics_Damage"));
    EXPECT_THAT(c, ::testing::Not(::testing::Contains("+Physics_Damage")));
    // INT fell from 10 to 0 and still stays white.
    EXPECT_EQ(colour("INT"), (eng::Color{1, 1, 1, 1})) << "INT is never compared";

    // A reset of a princess with nothing spent rewrites the same record and changes no colour.
    im().StatReset_Step_2();
    // The second reset is called directly, without the confirmation. Nothing differs from the
    // display before, so the red of the first reset must be gone as well.
    EXPECT_EQ(record("A"), r.FullForm());
    EXPECT_THAT(coloured(), ::testing::IsEmpty());
}

TEST_F(PrincessStatusTest, TheSetPanelListsTheStepsTheWornPiecesReach) {
    for (const char* slot : {"Helmet", "Armor"})
        prefs().SetString(Keys::InvPrincessSlot(slot, "A"), gear(std::string("Set07_") + slot, slot, 10));
    // Two pieces of set 07 and three of set 12: one set that reaches a single step and one that
    // reaches two.
    for (const char* slot : {"Gloves", "Belt", "Shoes"})
        prefs().SetString(Keys::InvPrincessSlot(slot, "A"), gear(std::string("Set12_") + slot, slot, 10));
    // A code without a set number must neither add a line nor upset the counting of the others.
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), gear("Ring_without_set", "Ring", 10));
    showPrincess("A");
    sounds();
    ASSERT_TRUE(tap(doll("Button_SetApply")));
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));
    eng::GameObject* panel = obj("CanvasInv/InvSetInfo");
    ASSERT_TRUE(panel->activeSelf());
    // The expected effect texts come from the manager itself, so this test is about which steps
    // are listed and in what order, not about their wording.
    auto& items = *eng::Find("Item_Manager")->GetComponent<Item_Manager_Cntr>();
    std::vector<std::string> lines;
    // The panel has eight fixed rows and hides those it does not need. Title and value of a row
    // must be shown or hidden together.
    for (int i = 1; i <= 8; ++i) {
        eng::GameObject* t = panel->FindChild("Txt_SetInfo_Title_" + std::to_string(i));
        eng::GameObject* v = panel->FindChild("Txt_SetInfo_Value_" + std::to_string(i));
        EXPECT_EQ(t->activeSelf(), v->activeSelf());
        if (t->activeSelf())
            lines.push_back(t->GetComponent<eng::Text>()->text + " | " + v->GetComponent<eng::Text>()->text);
    }
    const std::string set = word("SET");
    // A set lists each step it has reached, not just the highest: set 12 with three pieces has a
    // line for 2 and another for 3.
    EXPECT_THAT(lines,
                ElementsAre(word("SET_SHORT_FIRST_NAME_07") + " 2" + set + " | " + items.GetSetApplyText("07", 2),
                            word("SET_SHORT_FIRST_NAME_12") + " 2" + set + " | " + items.GetSetApplyText("12", 2),
                            word("SET_SHORT_FIRST_NAME_12") + " 3" + set + " | " + items.GetSetApplyText("12", 3)));

    // A move refreshes it: the helmet off, set 07 reaches nothing.
    im().ItemInfoSlot = obj(doll("InvPrincessHelmet_1"))->ref();
    // QuickUnEquip works on the item and slot held in these two fields, so both are set by hand
    // here in place of opening the information window.
    im().ItemInfoItem = iconOn(doll("InvPrincessHelmet_1"))->ref();
    im().QuickUnEquip();
    int shown = 0;
    for (int i = 1; i <= 8; ++i) shown += panel->FindChild("Txt_SetInfo_Title_" + std::to_string(i))->activeSelf();
    // Set 07 is down to the armour alone and loses its line; the two of set 12 remain. The panel
    // was open all the time and no button was pressed to update it.
    EXPECT_EQ(shown, 2);

    ASSERT_TRUE(tap(doll("Button_SetApply")));
    EXPECT_FALSE(panel->activeSelf()) << "the second press closes it";
    EXPECT_THAT(sounds(), ::testing::Contains("ui:ButtonClick_1"));
}

}  // namespace
}  // namespace invtest
