// The set-bonus texts and the two item-set windows over the item popup and its comparison.
#include <regex>

#include "core/Common.h"
#include "core/Item_Manager_Cntr.h"
#include "core/SetItemEffect.h"
#include "inventory/InventoryFixture.h"
#include "platform/Text.h"
#include "platform/Ui.h"

namespace invtest {
namespace {

using ::testing::ElementsAreArray;

// Reads what a set window shows as plain lists of strings, and builds the expected lists from the
// word list and GetSetApplyText. Expected rows use the language stored at the time of the call, so
// a test has to set the language first.
class ItemSetWindowTest : public InventoryFixture {
protected:
    Item_Manager_Cntr& items() { return *eng::Find("Item_Manager")->GetComponent<Item_Manager_Cntr>(); }
    std::string text(eng::GameObject* o) { return o->GetComponent<eng::Text>()->text; }
    // The shown piece rows and bonus rows of a set window, in row order.
    std::vector<std::string> pieces(eng::GameObject* w) {
        std::vector<std::string> out;
        // A window may have fewer than 13 rows, so a missing row is skipped like a hidden one. A
        // row that is shown must also show its arrow.
        for (int r = 1; r <= 13; ++r)
            if (eng::GameObject* t = w->Find("SetInfo/Txt_Set_" + std::to_string(r)); t && t->activeSelf()) {
                EXPECT_TRUE(w->Find("SetInfo/Img_Set_Arrow_" + std::to_string(r))->activeSelf());
                out.push_back(text(t));
            }
        return out;
    }
    std::vector<std::string> bonuses(eng::GameObject* w) {
        std::vector<std::string> out;
        // All five label and value pairs must exist in the window, and the two halves of a pair
        // are shown or hidden together. The bar joins them, so an empty value still leaves a
        // visible row such as "label|".
        for (int j = 1; j <= 5; ++j) {
            eng::GameObject* label = w->Find("SetEffectInfo/Txt_SetEffect_" + std::to_string(j));
            eng::GameObject* value = w->Find("SetEffectInfo/Txt_SetEffect_Value_" + std::to_string(j));
            EXPECT_EQ(label->activeSelf(), value->activeSelf());
            if (label->activeSelf()) out.push_back(text(label) + "|" + text(value));
        }
        return out;
    }
    std::vector<std::string> rowsOf(const std::string& NN, std::initializer_list<const char*> kinds) {
        std::vector<std::string> out;
        for (const char* k : kinds) out.push_back(word("SET_FIRST_NAME_" + NN) + " " + word(k));
        return out;
    }
    std::vector<std::string> bonusRows(const std::string& NN, const std::string& separator) {
        std::vector<std::string> out;
        // Bonuses start at two pieces and end at five, which gives four rows. With the separator
        // "- " the first one reads "2", the word for SET, "- ", a bar and the bonus text. The
        // window's fifth row is therefore expected to be hidden.
        for (int p = 2; p <= 5; ++p)
            out.push_back(std::to_string(p) + word("SET") + separator + "|" + items().GetSetApplyText(NN, p));
        return out;
    }
};

TEST_F(ItemSetWindowTest, TheTextsAreTheStatNameAndItsAmount) {
    struct Case {
        const char* set;
        int pieces;
        const char* stat;  // "" for the empty text
        const char* amount;
    };
    // The empty texts cover each way to have no bonus: a set number without its leading zero,
    // piece counts 1 and 6, set 47 past the last one, and sets 44 and 45 at counts for which they
    // have none. The amounts differ in form too: Max_Behavior has no percent sign, and
    // Boss_Add_Damage has no plus but a space before the percent.
    const Case cases[] = {
        {"01", 2, "Physics_Damage", " + 5%"},
        {"1", 2, "", ""},
        {"01", 6, "", ""},
        {"01", 1, "", ""},
        {"47", 2, "", ""},
        {"02", 4, "Max_Behavior", " + 1"},
        {"02", 5, "Max_Behavior", " + 1"},
        {"46", 3, "Max_HP", " + 50%"},
        {"44", 4, "", ""},
        {"45", 5, "", ""},
        {"15", 3, "Boss_Add_Damage", " 25 %"},
        {"18", 5, "DEX", " + 35%"},
        {"45", 3, "Critical_Damage", " + 45%"},
    };
    // Only the stat name comes from the word list; the amount is expected to be the same in both
    // languages.
    for (const char* lang : {"EN", "KO"}) {
        prefs().SetString(Keys::Lang, lang);
        for (const Case& c : cases)
            EXPECT_EQ(items().GetSetApplyText(c.set, c.pieces),
                      *c.stat ? word(std::string("OPTION_NAME_") + c.stat) + c.amount : std::string())
                << lang << " " << c.set << " at " << c.pieces;
    }
}

// Every text tells the bonus the stat computation applies: the same stat, the same number.
TEST_F(ItemSetWindowTest, EveryTextAgreesWithTheBonusApplied) {
    prefs().SetString(Keys::Lang, "EN");
    const std::regex number("([0-9]+)");
    for (int set = 1; set <= 46; ++set) {
        // The texts are looked up by two-digit number, so 7 has to become "07"; an unpadded number
        // would give an empty text.
        const std::string NN = Common::ChangeToStringNumber(set, 2);
        for (int p = 2; p <= 5; ++p) {
            const SetBonus b = SetItemEffect::Bonus(set, p);
            const std::string t = items().GetSetApplyText(NN, p);
            // No bonus has to mean no text. The rest of the loop is skipped because there is
            // neither a stat name nor a number to compare.
            if (b.stat == SetStat::None) {
                EXPECT_EQ(t, "") << NN << " at " << p;
                continue;
            }
            const std::string name = word("OPTION_NAME_" + std::string(SetItemEffect::Name(b.stat)));
            ASSERT_EQ(t.rfind(name, 0), 0u) << NN << " at " << p << ": " << t;
            std::smatch m;
            // The stat name is cut off first, so that the search sees only the amount. For set 18
            // at five pieces " + 35%" remains, and its first run of digits gives 35.
            const std::string amount = t.substr(name.size());
            ASSERT_TRUE(std::regex_search(amount, m, number)) << t;
            EXPECT_EQ(std::stoi(m[1]), b.amount) << NN << " at " << p << ": " << t;
        }
    }
}

TEST_F(ItemSetWindowTest, TheWindowsListThePiecesAndBonusesOfTheSetInTwoLanguages) {
    Item ring;
    ring.Code = "Set07_ring";
    ring.Name = "ring";
    ring.Type1 = "Ring";
    ring.Class = "Normal";
    ring.SetNo = 7;
    ring.Lock_YN = "N";
    prefs().SetString(Keys::Inv(1), ring.GetItemInfoByString());
    // The worn ring differs from the one in the bag in set and grade, so a window that takes its
    // data from the wrong ring shows wrong pieces and a wrong colour.
    Item worn = ring;
    worn.Code = "Set12_ring";
    worn.Class = "Magic";
    worn.SetNo = 12;
    // Both records are stored before showPrincess, so the rings are in place when the screen is
    // shown and the bag icon is looked up.
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), worn.GetItemInfoByString());
    showPrincess("A");
    // With a ring already worn in the same slot, the popup opens together with the comparison, and
    // each of the two has its own set button.
    iconOn(bag("Inv_1"))->GetComponent<Item_Cntr>()->OpenItemInfoWindow("Item");
    eng::GameObject* popupSets = obj("CanvasItemInfo/SetInfoWindow");
    eng::GameObject* wornSets = obj("CanvasItemInfo/SetInfoWindow_Princess");

    // The popup stays open across both passes, so the second one shows that the words are looked
    // up at the tap and not when the popup was opened.
    for (const char* lang : {"EN", "KO"}) {
        SCOPED_TRACE(lang);
        prefs().SetString(Keys::Lang, lang);
        // The result is dropped on purpose: the call clears sounds played earlier, so the check
        // below sees only the tap's.
        sounds();
        ASSERT_TRUE(driver_->run("tap CanvasItemInfo/ItemInfoWindow/Button_SetInfo")) << err_.str();
        EXPECT_THAT(sounds(), ::testing::ElementsAre("ui:ButtonClick_1"));
        ASSERT_TRUE(popupSets->activeSelf());
        EXPECT_EQ(text(popupSets->Find("SetInfo/Txt_ItemSet_Title")),
                  word("SET_SHORT_FIRST_NAME_07") + " " + word("SET"));
        EXPECT_EQ(popupSets->Find("SetInfo/Txt_ItemSet_Title")->GetComponent<eng::Text>()->color,
                  Common::getItemClassColorTextAndBorder("Normal"));
        // Armour first, then the weapons in their order; the spear too.
        EXPECT_THAT(pieces(popupSets),
                    ElementsAreArray(rowsOf("07", {"HELMET", "ARMOR", "BELT", "COAT", "GLOVES", "NECKLACE", "RING",
                                                   "BOOTS", "GREAT_SWORD", "GUN", "STAFF", "SPEAR"})));
        // Opened from the popup, the labels end in "- ". The set stone further down uses " - " in
        // the same window.
        EXPECT_THAT(bonuses(popupSets), ElementsAreArray(bonusRows("07", "- ")));
        // The set window is laid exactly over the item popup.
        EXPECT_EQ(popupSets->localPosition(), obj("CanvasItemInfo/ItemInfoWindow")->localPosition());

        // The worn ring's set in the comparison's window: no scythe there.
        ASSERT_TRUE(driver_->run("tap CanvasItemInfo/ItemInfoWindow_Princess/Button_SetInfo")) << err_.str();
        ASSERT_TRUE(wornSets->activeSelf());
        // Set 12 has eleven pieces and set 7 has twelve: there is a shield here, but no staff and
        // no spear. The list thus follows the set and is not a fixed one.
        EXPECT_THAT(pieces(wornSets),
                    ElementsAreArray(rowsOf("12", {"HELMET", "ARMOR", "BELT", "COAT", "GLOVES", "NECKLACE", "RING",
                                                   "BOOTS", "SHIELD", "GREAT_SWORD", "GUN"})));
        EXPECT_THAT(bonuses(wornSets), ElementsAreArray(bonusRows("12", "- ")));
        EXPECT_EQ(wornSets->Find("SetInfo/Txt_Set_1")->GetComponent<eng::Text>()->color,
                  Common::getItemClassColorTextAndBorder("Magic"));

        // Each window is closed by its own button. Both have to be hidden again before the next
        // language, or the checks that a tap opens them would pass without the tap doing anything.
        ASSERT_TRUE(driver_->run("tap CanvasItemInfo/SetInfoWindow_Princess/Button_Close")) << err_.str();
        EXPECT_FALSE(wornSets->activeSelf());
        ASSERT_TRUE(driver_->run("tap CanvasItemInfo/SetInfoWindow/Button_Close")) << err_.str();
        EXPECT_FALSE(popupSets->activeSelf());
    }

    // A set stone of set 44 on show: its set, in its grade's colour, labels with " - "; the
    // bonuses beyond three pieces have no text but their rows show.
    im().SelectedMaterialNo = 44;
    items().ShowSetItemInfo();
    ASSERT_TRUE(popupSets->activeSelf());
    EXPECT_EQ(text(popupSets->Find("SetInfo/Txt_ItemSet_Title")), word("SET_SHORT_FIRST_NAME_44") + " " + word("SET"));
    EXPECT_EQ(popupSets->Find("SetInfo/Txt_ItemSet_Title")->GetComponent<eng::Text>()->color,
              Common::getItemClassColorTextAndBorder("Artifact"));
    const std::vector<std::string> rows = bonuses(popupSets);
    EXPECT_THAT(rows, ElementsAreArray(bonusRows("44", " - ")));
    // Index 2 is the row for four pieces, since the rows start at two. Nothing follows the bar
    // because set 44 has no text at that count.
    EXPECT_EQ(rows[2], "4" + word("SET") + " - |");
}

}  // namespace
}  // namespace invtest
