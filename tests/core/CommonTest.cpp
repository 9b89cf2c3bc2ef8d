// Common's number formats and its names, colours and option texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "CoreFixture.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Text.h"

namespace coretest {
namespace {

// ---- Number formats ---------------------------------------------------------------------------

TEST(NumberFormatTest, LeadingZeros) {
    struct Case {
        int number, length;
        const char* text;
    };
    // Padding happens at lengths 2 and 3 and never cuts: 7 at length 3 becomes "007", while 123 at
    // length 2 keeps its three digits. Lengths 4, 1 and 0 give an empty text, even for 46 at
    // length 1, where the digits could have been printed whole.
    const Case cases[] = {{7, 2, "07"},  {9, 2, "09"},   {10, 2, "10"},  {46, 2, "46"},   {123, 2, "123"},
                          {7, 3, "007"}, {46, 3, "046"}, {99, 3, "099"}, {100, 3, "100"}, {0, 2, "00"},
                          {7, 4, ""},    {46, 1, ""},    {5, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Common::ChangeToStringNumber(c.number, c.length), c.text) << c.number << " length " << c.length;
}

TEST(NumberFormatTest, RoundsUpToOneDecimal) {
    struct Case {
        float number;
        const char* text;
    };
    // Rounding goes toward positive infinity, so 12.31 gives 12.4 but -1.25 gives -1.2. A whole
    // result loses its decimal (99.99 is 999.9 tenths, goes up to 1000 and prints "100"), and
    // -0.04 ends as "0" without a minus sign. The 0.1f row guards the scaling: as a double that
    // float lies slightly above 0.1, so a ceiling taken on its exact value would print "0.2".
    const Case cases[] = {{12.34f, "12.4"}, {12.31f, "12.4"}, {12.0f, "12"},      {0.01f, "0.1"}, {-1.25f, "-1.2"},
                          {0.1f, "0.1"},    {0.3f, "0.3"},    {0.7f, "0.7"},      {0.0f, "0"},    {-0.04f, "0"},
                          {-0.5f, "-0.5"},  {99.99f, "100"},  {1234.5f, "1234.5"}};
    for (const auto& c : cases) EXPECT_EQ(Common::ChangeFloatTostring(c.number), c.text) << c.number;
}

TEST(NumberFormatTest, RoundsUpToTwoDecimals) {
    struct Case {
        float number;
        const char* text;
    };
    // Same direction with hundredths: 1.234 is 123.4 hundredths, goes up to 124 and prints "1.24".
    // A trailing zero stays when there is a fraction ("7.10"), but a result that lands on a whole
    // number drops both decimals, as 29.994 does by reaching 3000 hundredths.
    const Case cases[] = {{1.5f, "1.50"},
                          {1.234f, "1.24"},
                          {29.994f, "30"},
                          {0.001f, "0.01"},
                          {7.1f, "7.10"},
                          {30.0f, "30"},
                          {30.5f, "30.50"},
                          {30.004f, "30.01"},
                          // k x 0.01 in single precision would have printed these one hundredth low
                          {0.1f, "0.10"},
                          {0.29f, "0.29"},
                          {0.57f, "0.57"},
                          {2.01f, "2.01"},
                          {0.0f, "0"},
                          {-0.001f, "0"},
                          {-1.5f, "-1.50"},
                          {-0.05f, "-0.05"}};
    for (const auto& c : cases) EXPECT_EQ(Common::ChangeFloatTostring2(c.number), c.text) << c.number;
}

// Every hundredth (and tenth) from 0 to 200: the text is never below the value, at most one
// step above it (a float just above a hundredth rounds up to the next), and has exactly the
// decimals it promises.
TEST(NumberFormatTest, RoundedTextsNeverFallBelowTheValue) {
    for (int decimals : {1, 2}) {
        const int steps = decimals == 1 ? 10 : 100;
        // Counting in whole steps keeps rounding errors from adding up over the range. The loop
        // covers 2001 values for one decimal and 20001 for two.
        for (int k = 0; k <= 200 * steps; ++k) {
            // Dividing gives the float nearest to the decimal value. Multiplying by a rounded 0.1f
            // or 0.01f could land on a neighbouring float and test a slightly different number.
            const float x = static_cast<float>(k) / static_cast<float>(steps);
            const std::string s = decimals == 1 ? Common::ChangeFloatTostring(x) : Common::ChangeFloatTostring2(x);
            // A text that cannot be parsed becomes -1, which fails the lower bound below because x
            // is never negative here.
            const double v = eng::parseDouble(s).value_or(-1);
            // The slack of 1e-4 covers the float's own error: near 200 neighbouring floats are
            // about 0.000015 apart, so x can sit slightly off the decimal it stands for. ASSERT
            // stops at the first bad value instead of reporting thousands.
            ASSERT_GE(v, x - 1e-4) << x << " gave " << s;
            ASSERT_LE(v, x + 1.0 / steps + 1e-4) << x << " gave " << s;
            // A text without a point is a whole number and has no decimals to count.
            const size_t dot = s.find('.');
            if (dot != std::string::npos) {
                // For "1.50" the size is 4 and the point is at 1, which leaves 4 - 1 - 1 = 2
                // decimals.
                ASSERT_EQ(s.size() - dot - 1, static_cast<size_t>(decimals)) << s;
                // Decimals that are all zero must have been dropped, so "30.00" would fail where
                // "30" passes.
                ASSERT_NE(s.substr(dot + 1), std::string(static_cast<size_t>(decimals), '0')) << s;
            }
        }
    }
}

TEST(NumberFormatTest, GroupsThousands) {
    struct Case {
        double money;
        const char* text;
    };
    // The fraction is cut off, not rounded: 999.9 stays "999" and 1234567.89 loses its .89. The
    // largest amount with a text here has eleven digits; 100000000000 and above give an empty
    // text. Negative amounts are cut toward zero and get no commas, so -5000.7 is "-5000". The
    // 1.5e-7 row makes sure a tiny amount doesn't print an exponent.
    const Case cases[] = {{999, "999"},
                          {1000, "1,000"},
                          {1234, "1,234"},
                          {12345, "12,345"},
                          {123456, "123,456"},
                          {1234567.89, "1,234,567"},
                          {12345678, "12,345,678"},
                          {123456789, "123,456,789"},
                          {1234567890, "1,234,567,890"},
                          {12345678901, "12,345,678,901"},
                          {99999999999, "99,999,999,999"},
                          {100000000000, ""},
                          {1e20, ""},
                          {999.9, "999"},
                          {0, "0"},
                          {0.5, "0"},
                          {1.5e-7, "0"},
                          {-5000.7, "-5000"}};
    for (const auto& c : cases) EXPECT_EQ(Common::ChangeToMoney(c.money), c.text) << c.money;
}

// ---- Rules without words ----------------------------------------------------------------------

TEST(NamesAndColoursTest, SetGradesAndUpgradeColours) {
    struct Grade {
        int set;
        const char* grade;
    };
    // Both ends of each band are listed, because the bands differ in width: seven sets each up to
    // Epic, six for Legend (29 to 34) and twelve for Artifact (35 to 46). A number outside 1 to 46
    // falls back to "Normal", not to an empty grade.
    for (const Grade& g :
         {Grade{1, "Normal"}, Grade{7, "Normal"}, Grade{8, "Magic"}, Grade{14, "Magic"}, Grade{15, "Rare"},
          Grade{21, "Rare"}, Grade{22, "Epic"}, Grade{28, "Epic"}, Grade{29, "Legend"}, Grade{34, "Legend"},
          Grade{35, "Artifact"}, Grade{46, "Artifact"}, Grade{47, "Normal"}, Grade{0, "Normal"}, Grade{-3, "Normal"}})
        EXPECT_EQ(Common::getClassBySetNo(g.set), g.grade) << g.set;

    // These colours are shared by the upgrade and grade checks below, so a grade and its matching
    // upgrade band must agree exactly. The last one, with zero alpha, is the answer for input that
    // has no colour.
    const eng::Color normal{0.7f, 0.7f, 0.7f, 1}, magic{0, 1, 0, 1}, rare{0, 0.5f, 1, 1}, epic{0.8f, 0, 1, 1},
        legend{1, 0.5f, 0, 1}, artifact{1, 0, 0, 1}, clear{0, 0, 0, 0};
    struct Upgrade {
        int level;
        eng::Color colour;
    };
    // Bands are four levels wide up to 16, then 17 to 19, and level 20 stands alone. Levels
    // outside 1 to 20 are clear, unlike set numbers, which fall back to Normal.
    for (const Upgrade& u :
         {Upgrade{1, normal}, Upgrade{4, normal}, Upgrade{5, magic}, Upgrade{8, magic}, Upgrade{9, rare},
          Upgrade{12, rare}, Upgrade{13, epic}, Upgrade{16, epic}, Upgrade{17, legend}, Upgrade{19, legend},
          Upgrade{20, artifact}, Upgrade{21, clear}, Upgrade{0, clear}, Upgrade{-1, clear}})
        EXPECT_EQ(Common::getItemUpgradeassColorText(u.level), u.colour) << u.level;

    struct GradeColour {
        const char* grade;
        eng::Color colour;
    };
    for (const GradeColour& g :
         {GradeColour{"Normal", normal}, GradeColour{"Magic", magic}, GradeColour{"Rare", rare},
          GradeColour{"Epic", epic}, GradeColour{"Legend", legend}, GradeColour{"Artifact", artifact}}) {
        eng::Color glow = g.colour;
        // The back light must keep the grade's red, green and blue and change just the alpha, to
        // one half.
        glow.a = 0.5f;
        EXPECT_EQ(Common::getItemClassColorTextAndBorder(g.grade), g.colour) << g.grade;
        EXPECT_EQ(Common::getItemClassColorBackLight(g.grade), glow) << g.grade;
    }
    // Grade names are case-sensitive. An unknown grade gets the fully clear colour, and its back
    // light has alpha 0 rather than the 0.5 used for known grades.
    EXPECT_EQ(Common::getItemClassColorTextAndBorder("normal"), clear);
    EXPECT_EQ(Common::getItemClassColorBackLight(""), clear);
}

TEST(NamesAndColoursTest, ItemTypeLabelsExpAndSlots) {
    EXPECT_EQ(Common::getItemType1Name("SniperGun"), "Gun");
    // These types are their own labels; SniperGun above is the one whose label differs.
    for (const char* same :
         {"Scythe", "Staff", "GreatSword", "Spear", "Shoes", "Coat", "Dagger", "Lancer", "Ring", "Shield", "Armor",
          "Necklace", "Axe", "Hammer", "Claw", "Sword", "Helmet", "Gloves", "Belt"})
        EXPECT_EQ(Common::getItemType1Name(same), same);
    // "Gun" is a label and not a type, so passing a result back in gives an empty text.
    for (const char* none : {"Gun", "SubWeapon", "sword", "", "Box"})
        EXPECT_EQ(Common::getItemType1Name(none), "") << none;

    struct Exp {
        int level, exp;
    };
    // The rows follow 25 x (level x level + 1): level 10 gives 25 x 101 = 2525. The last value is
    // odd and above 2^24, where a float can hold only even numbers, so a result kept in single
    // precision would miss it.
    for (const Exp& e : {Exp{0, 25}, Exp{1, 50}, Exp{2, 125}, Exp{10, 2525}, Exp{999, 24950050}, Exp{1000, 25000025}})
        EXPECT_EQ(Common::getExpMaxValue(e.level), e.exp) << e.level;

    std::vector<std::string> a = Common::getInvPrincessList();
    std::vector<std::string> b = Common::getInvPrincessList();
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.front(), "InvPrincessRing_1");
    EXPECT_EQ(a.back(), "InvPrincessShoes_1");
    // Each caller must own its list: changing one copy may not reach the other copy or a later
    // call.
    a[0] = "changed";
    EXPECT_EQ(b[0], "InvPrincessRing_1");
    EXPECT_EQ(Common::getInvPrincessList()[0], "InvPrincessRing_1");
    // The ten slots must come in the same order as the start of ItemSlotType. This form of
    // std::equal takes its length from b, so ItemSlotType needs at least ten entries. It uses b
    // because a was changed above.
    EXPECT_TRUE(std::equal(b.begin(), b.end(), Data_Manager_Cntr::ItemSlotType.begin()));
}

// ---- Texts from the word list -----------------------------------------------------------------

class WordTextTest : public CoreFixture {
protected:
    // The base SetUp must run first, since start() needs the engine it creates. The scene supplies
    // the Lang_Manager that words() looks up; without one, text() would throw.
    void SetUp() override {
        CoreFixture::SetUp();
        start("Loading");
    }
    // Expected texts come from the same word list as the results, so the tests pin down which id
    // is used and stay valid when a wording changes.
    std::string text(const std::string& id) { return words().GetText(id); }
};

TEST_F(WordTextTest, LevelTitlesAreColouredByBand) {
    struct Band {
        int level;
        const char* id;
        const char* tag;
    };
    // Each band is twenty levels wide and the last has no upper end, so 1000 still reads GRADE_4.
    // The tags repeat the grade colours in hexadecimal: B2 is 178, about 0.7 of 255.
    const Band bands[] = {{0, "GRADE_0", "<color=#B2B2B2FF>"},  {19, "GRADE_0", "<color=#B2B2B2FF>"},
                          {20, "GRADE_1", "<color=#00FF00FF>"}, {39, "GRADE_1", "<color=#00FF00FF>"},
                          {40, "GRADE_2", "<color=#0080FFFF>"}, {59, "GRADE_2", "<color=#0080FFFF>"},
                          {60, "GRADE_3", "<color=#CC00FFFF>"}, {79, "GRADE_3", "<color=#CC00FFFF>"},
                          {80, "GRADE_4", "<color=#FF8000FF>"}, {1000, "GRADE_4", "<color=#FF8000FF>"}};
    for (const char* lang : {"EN", "KO"}) {
        // The language is switched in the settings without reloading the scene, and the title has
        // to follow at once while its colour tag stays the same.
        prefs().SetString(Keys::Lang, lang);
        for (const auto& b : bands)
            EXPECT_EQ(Common::getPrincessLevelName(b.level), b.tag + text(b.id) + "</color>") << b.level << " " << lang;
    }
    // A negative level gives nothing at all, not even an empty pair of tags.
    EXPECT_EQ(Common::getPrincessLevelName(-1), "");
}

TEST_F(WordTextTest, NamesComeFromTheirWordIds) {
    prefs().SetString(Keys::Lang, "CH2");
    EXPECT_EQ(Common::getPrincessName("C"), text("PRINCESS_NAME_C"));
    EXPECT_EQ(Common::getPrincessClassName("Shield"), text("PRINCESS_CLASS_Shield"));
    // The set number is joined to the id as text, so it must already have its leading zero: "07"
    // finds a row, and "7" at the end of this test finds none.
    EXPECT_EQ(Common::getSetItemFirstName("07"), text("SET_FIRST_NAME_07"));
    EXPECT_EQ(Common::getSetItemFirstNameForSetApply("46"), text("SET_SHORT_FIRST_NAME_46"));
    EXPECT_EQ(Common::getSkillName("A", 4), text("SKILL_NAME_A_4"));
    EXPECT_EQ(Common::getSkillName("L", 0), text("SKILL_NAME_L_0"));
    // Skill indexes run from 0 to 4, and one step past either end gives an empty name.
    EXPECT_EQ(Common::getSkillName("A", 5), "");
    EXPECT_EQ(Common::getSkillName("A", -1), "");
    EXPECT_EQ(Common::getSkillName("Z", 1), "");  // any letter is accepted; this one has no row
    EXPECT_EQ(Common::getSetItemFirstName("7"), "");
}

TEST_F(WordTextTest, OptionNamesAndValues) {
    struct Option {
        const char* name;
        bool percent;
    };
    // The percent flag can't be derived from the name: Critical_Damage, Boss_Add_Damage and
    // Stun_Reg take a percent sign, while Blood_Damage and Bleeding_Damage don't. A new option
    // needs its own decision here.
    const Option stats[] = {{"STR", false},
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
                            {"Direct_Die_Percent", true}};
    prefs().SetString(Keys::Lang, "JP");
    for (const auto& o : stats) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(Common::getOptionName(o.name), text(std::string("OPTION_NAME_") + o.name));
        EXPECT_EQ(Common::getOptionValue(o.name, "12"), o.percent ? "12%" : "12");
    }

    // A skill option is built from three words joined by single spaces: the princess, her skill,
    // and a closing word shared by the skill options. Its value stays a plain number.
    EXPECT_EQ(Common::getOptionName("Skill_A_0"),
              text("PRINCESS_NAME_A") + " " + text("SKILL_NAME_A_0") + " " + text("OPTION_NAME_SKILL"));
    EXPECT_EQ(Common::getOptionName("Skill_L_4"),
              text("PRINCESS_NAME_L") + " " + text("SKILL_NAME_L_4") + " " + text("OPTION_NAME_SKILL"));
    EXPECT_EQ(Common::getOptionValue("Skill_A_0", "2"), "2");
    // Names outside both tables come back as they are.
    for (const char* other : {"INT", "Skill_M_0", "Skill_A_5", "Skill_a_0", "Skill_A_01", "Magic_Damage", ""}) {
        // The near misses show that the whole name must match: a letter past L, an index past 4, a
        // lower-case letter and a padded index are not skills. Their values pass through without a
        // percent sign.
        EXPECT_EQ(Common::getOptionName(other), other);
        EXPECT_EQ(Common::getOptionValue(other, "3.5"), "3.5");
    }
}

TEST(WordTextWithoutManagerTest, FailsWhenTheSceneHasNoWordManager) {
    // No scene is loaded, so there is no word manager to find. The lookup must throw rather than
    // return an empty text, which would look like a missing row.
    eng::Engine engine;
    EXPECT_THROW(Common::getPrincessName("A"), std::runtime_error);
    EXPECT_THROW(Common::getOptionName("STR"), std::runtime_error);
    // Texts that need no word still work.
    EXPECT_EQ(Common::getOptionName("INT"), "INT");
}

}  // namespace
}  // namespace coretest
