// The item object and its stored text form.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/FieldRecord.h"
#include "core/Item.h"
#include "platform/Random.h"

namespace {

// Gives all 24 fields a value that differs from the blank item's, so a field that the writer or
// reader drops shows up in the round trip. OptionValue2 is a fraction and OptionValue5 is
// negative, which puts both number forms through the text as well.
Item filledItem() {
    Item it;
    it.Code = "Set43_gun";
    it.Name = "Dragon King's Regalia Rifle";
    it.SetNo = 43;
    it.Type1 = "SniperGun";
    it.Type2 = "Weapon";
    it.Type3 = "x";
    it.Class = "Artifact";
    it.Value = 265;
    it.UpgradeValue = 12;
    it.Option1 = "Physics_Damage";
    it.OptionValue1 = 54;
    it.Option2 = "ST_Regen";
    it.OptionValue2 = 0.2f;
    it.Option3 = "Skill_K_3";
    it.OptionValue3 = 2;
    it.Option4 = "Max_Behavior";
    it.OptionValue4 = 1;
    it.Option5 = "Critical_Percent";
    it.OptionValue5 = -3.5f;
    it.Desc = "A long rifle that strikes true from afar.";
    it.Lock_YN = "Y";
    it.New_YN = "Y";
    it.UpgradeCanCount = 20;
    it.UpgradeLevel = 7;
    return it;
}

TEST(ItemRecordTest, ANewItemWritesAll24FieldsInTheirFixedOrder) {
    const std::string expected =
        "Code:|SetNo:0|Name:|Type1:|Type2:|Type3:|Class:|Value:0|UpgradeValue:0|Option1:|OptionValue1:0|"
        "Option2:|OptionValue2:0|Option3:|OptionValue3:0|Option4:|OptionValue4:0|Option5:|OptionValue5:0|"
        "Desc:|Lock_YN:|New_YN:|UpgradeCanCount:0|UpgradeLevel:0|";
    const Item blank;
    EXPECT_EQ(blank.GetItemInfoByString(), expected);
    // Guards the literal above: a slip in editing it changes its length and fails here, even if
    // the writer were changed to match.
    EXPECT_EQ(expected.size(), 247u);
}

TEST(ItemRecordTest, AFilledItemWritesItsValuesAndReadsBackTheSame) {
    const Item it = filledItem();
    const std::string record = ItemRecord::Write(it);
    EXPECT_EQ(record,
              "Code:Set43_gun|SetNo:43|Name:Dragon King's Regalia Rifle|Type1:SniperGun|Type2:Weapon|Type3:x|"
              "Class:Artifact|Value:265|UpgradeValue:12|Option1:Physics_Damage|OptionValue1:54|"
              "Option2:ST_Regen|OptionValue2:0.2|Option3:Skill_K_3|OptionValue3:2|Option4:Max_Behavior|"
              "OptionValue4:1|Option5:Critical_Percent|OptionValue5:-3.5|"
              "Desc:A long rifle that strikes true from afar.|Lock_YN:Y|New_YN:Y|UpgradeCanCount:20|"
              "UpgradeLevel:7|");
    const Item back = ItemRecord::Read(record);
    // Writing the copy again compares all 24 fields in one step. The three checks after it look at
    // the parsed numbers themselves, since equal text alone would not show what the fields hold.
    EXPECT_EQ(ItemRecord::Write(back), record);
    EXPECT_EQ(back.OptionValue2, 0.2f);
    EXPECT_EQ(back.SetNo, 43);
    EXPECT_EQ(back.UpgradeLevel, 7);
}

TEST(ItemRecordTest, NumbersAreWrittenInTheShortestFormThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // 16777216 is 2 to the power 24, the end of the range in which a float holds every whole
    // number. 0.333333343f needs eight digits: "0.3333333" would read back as a neighbouring
    // float, "0.33333334" gives the same one.
    for (const Case& c : {Case{50, "50"}, Case{0.2f, "0.2"}, Case{0.1f, "0.1"}, Case{1234567, "1234567"},
                          Case{16777216, "16777216"}, Case{-1.25f, "-1.25"}, Case{0.333333343f, "0.33333334"}}) {
        SCOPED_TRACE(c.text);
        Item it;
        it.Value = c.value;
        it.OptionValue4 = c.value;
        const std::string record = it.GetItemInfoByString();
        // The leading bar keeps "Value:" from matching inside "UpgradeValue:". The closing bar
        // makes the match cover the whole number, so "0.2" does not pass for "0.20000000298".
        EXPECT_NE(record.find(std::string("|Value:") + c.text + "|"), std::string::npos) << record;
        EXPECT_NE(record.find(std::string("|OptionValue4:") + c.text + "|"), std::string::npos) << record;
        EXPECT_EQ(ItemRecord::Read(record).Value, c.value);
    }
}

// The item windows toggle the two marks by replacing these exact texts in the stored record.
TEST(ItemRecordTest, TheLockAndNewMarksAreWrittenAsTheTogglesExpectThem) {
    struct Case {
        const char* lock;
        const char* isNew;
        const char* lockText;
        const char* newText;
    };
    // An empty mark still writes its name and colon, so the text to be replaced exists in each of
    // the three states: empty, "N" and "Y".
    for (const Case& c : {Case{"", "", "|Lock_YN:|", "|New_YN:|"}, Case{"N", "Y", "|Lock_YN:N|", "|New_YN:Y|"},
                          Case{"Y", "", "|Lock_YN:Y|", "|New_YN:|"}}) {
        Item it = filledItem();
        it.Lock_YN = c.lock;
        it.New_YN = c.isNew;
        const std::string record = it.GetItemInfoByString();
        EXPECT_NE(record.find(c.lockText), std::string::npos) << record;
        EXPECT_NE(record.find(c.newText), std::string::npos) << record;
    }
    // Code comes first, Type1 before Value, Class before Lock_YN, each option before its value.
    const std::string r = filledItem().GetItemInfoByString();
    // rfind with start position 0 can match only at the very beginning, so this asks whether the
    // record starts with "Code:".
    EXPECT_EQ(r.rfind("Code:", 0), 0u);
    EXPECT_LT(r.find("Type1:"), r.find("Value:"));
    EXPECT_LT(r.find("Class:"), r.find("Lock_YN:"));
    // The colon matters in the search: "Option1:" cannot match inside "OptionValue1:", so the two
    // positions belong to different fields.
    for (int n = 1; n <= 5; ++n)
        EXPECT_LT(r.find("Option" + std::to_string(n) + ":"), r.find("OptionValue" + std::to_string(n) + ":"));
}

TEST(ItemRecordTest, TheReaderSkipsUnknownAndEmptyFieldsAndReadsTokensAndBoxes) {
    Item it;
    it.Name = "kept";
    // This form of Read fills an item that exists already, so fields the record does not set keep
    // their values. "Colour" is an unknown name, "Desc" has no colon, and "Value:7:9" yields 7.
    // The last field needs no closing bar.
    ItemRecord::Read("Code:Box_3|Name:|Colour:red|Type1:Box|Class:Normal|Desc|Value:7:9", it);
    EXPECT_EQ(it.Code, "Box_3");
    EXPECT_EQ(it.Name, "kept");  // an empty value leaves the field as it was
    EXPECT_EQ(it.Type1, "Box");
    EXPECT_EQ(it.Class, "Normal");
    EXPECT_EQ(it.Desc, "");
    EXPECT_EQ(it.Value, 7.0f);  // further parts of a field are ignored

    const Item token = ItemRecord::Read("Type1:Princess|Type2:A|Type3:BigSword");
    EXPECT_EQ(token.Type1, "Princess");
    EXPECT_EQ(token.Type2, "A");
    EXPECT_EQ(token.Type3, "BigSword");
    // An empty record is no error: it reads as a blank item, and the comparison goes through the
    // text to cover every field.
    EXPECT_EQ(ItemRecord::Write(ItemRecord::Read("")), Item().GetItemInfoByString());
}

TEST(ItemRecordTest, AnUnreadableNumberEndsTheReadWithTheFieldsBeforeItTaken) {
    // Whole-number fields refuse a fraction, an exponent and a value beyond int, such as
    // 99999999999 against a limit of 2147483647. Float fields refuse a decimal comma, "nan" and
    // "inf", although common parsers accept those two words.
    for (const char* bad : {"SetNo:1.5", "SetNo:x", "Value:abc", "UpgradeValue:1,5", "OptionValue3:nan",
                            "OptionValue5:inf", "UpgradeCanCount:2e1", "UpgradeLevel:99999999999"}) {
        SCOPED_TRACE(bad);
        Item it;
        // The item is passed in so that it can be inspected after the throw. Fields are taken from
        // left to right with no rollback: Code is already set, and Name, behind the bad field, is
        // never reached.
        EXPECT_THROW(ItemRecord::Read(std::string("Code:Set01_ring|") + bad + "|Name:late", it), RecordError);
        EXPECT_EQ(it.Code, "Set01_ring");
        EXPECT_EQ(it.Name, "");
    }
}

TEST(ItemRecordTest, OptionsOutsideOneToFiveChangeNothing) {
    Item it = filledItem();
    const std::string before = it.GetItemInfoByString();
    // 0 and 6 are the nearest numbers outside the range. Both setters must ignore them quietly, so
    // the whole record is compared afterwards and not just the options.
    for (int n : {0, 6, -1, 100}) {
        it.SetOption(n, "STR");
        it.SetOptionValue(n, 99);
    }
    EXPECT_EQ(it.GetItemInfoByString(), before);
    // Each number gets its own name and amount, for instance "Opt3" and 30, so a setter that
    // writes to the neighbouring option is caught.
    for (int n = 1; n <= 5; ++n) {
        it.SetOption(n, "Opt" + std::to_string(n));
        it.SetOptionValue(n, static_cast<float>(n * 10));
    }
    EXPECT_EQ(it.Option1, "Opt1");
    EXPECT_EQ(it.Option5, "Opt5");
    EXPECT_EQ(it.OptionValue3, 30.0f);
    EXPECT_EQ(it.OptionValue5, 50.0f);
}

TEST(ItemRecordTest, TheUpgradeAllowanceIsAnyWholeNumberFromOneToTwenty) {
    // The fixed seed makes the 2000 draws the same in each run, so the check for all twenty values
    // below cannot fail now and then by chance.
    eng::Random::seed(6107);
    std::set<int> seen;
    Item it;
    for (int i = 0; i < 2000; ++i) {
        it.SetUpgradeCanCount();
        ASSERT_GE(it.UpgradeCanCount, 1);
        ASSERT_LE(it.UpgradeCanCount, 20);
        seen.insert(it.UpgradeCanCount);
    }
    // The loop has already held each draw between 1 and 20, so twenty different values mean that
    // both ends and everything between them occurred.
    EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
