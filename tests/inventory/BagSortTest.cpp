// Sorting the bag by set, value or type into its first slots, scrolling its list with the two
// buttons, and the window of upgrade stones and skill books with the stat guide.
#include <algorithm>
#include <map>

#include "core/Common.h"
#include "inventory/InventoryFixture.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a bag record as text by filling an Item and letting GetItemInfoByString write it, so the
// tests hold records in the full form the sort writes back. The name repeats the code and the
// class follows from the set number. Each record is unlocked, not new and has three upgrades left,
// so records differ only in the arguments.
std::string item(const std::string& code, int setNo, float value, float upgradeValue, const std::string& type1) {
    Item it;
    it.Code = code;
    it.Name = code;
    it.SetNo = setNo;
    it.Value = value;
    it.UpgradeValue = upgradeValue;
    it.Type1 = type1;
    it.Class = Common::getClassBySetNo(setNo);
    it.Lock_YN = "N";
    it.New_YN = "N";
    it.UpgradeCanCount = 3;
    return it.GetItemInfoByString();
}

class BagSortTest : public InventoryFixture {
protected:
    // Collects the filled bag keys by slot number. It asks HasKey rather than testing for empty
    // text, so a key left behind with an empty record would still be counted. The map is ordered,
    // so walking it gives the records in slot order and its last entry is the highest filled slot.
    std::map<int, std::string> bagKeys() {
        std::map<int, std::string> out;
        for (int n = 1; n <= 100; ++n)
            if (prefs().HasKey(Keys::Inv(n))) out[n] = prefs().GetString(Keys::Inv(n));
        return out;
    }
    // The scroll offset is the y position of the bag's content object; it grows as the list moves
    // towards its last row.
    float scroll() { return obj(bag())->localPosition().y; }
    // Places the list directly, without a button press, so a case can start from positions beyond
    // either end, such as -10 or 3700. Only y changes; x and z are read back and kept.
    void setScroll(float y) {
        eng::Vec3 p = obj(bag())->localPosition();
        p.y = y;
        obj(bag())->setLocalPosition(p);
    }
};

// ---- Sorting --------------------------------------------------------------------------------------

TEST_F(BagSortTest, EachOrderPacksTheBagWithoutGapsAndLosesNoRecord) {
    // An empty slots map does not mean an empty bag here: the loop below swaps in the generated
    // 100 records for it.
    struct Fixture {
        const char* name;
        std::map<int, std::string> slots;
    };
    const Fixture fixtures[] = {
        {"three apart",
         {{3, item("Set46_ring", 46, 10, 0, "Ring")},
          {7, item("Set03_sword", 3, 30, 2, "Sword")},
          {50, item("Set20_axe", 20, 20, 0, "Axe")}}},
        {"mixed",
         {{1, item("Set10_belt", 10, 100, 30, "Belt")},
          {2, item("Set11_staff", 11, 120, 0, "Staff")},
          {9, item("Set10_shield", 10, 50, 0, "Shield")},
          {10, "Code:Set05_coat|SetNo:5|Type1:Coat|Value:7|"},  // an old short record
          {33, item("Box_1", 0, 0, 0, "Box")},
          {64, item("Set40_spear", 40, 300, 12, "Spear")},
          {99, item("Set40_gloves", 40, 60, 0, "Gloves")},
          {100, item("Set22_sword", 22, 130, 0, "Sword")}}},
        {"full", {}},
    };
    // Fills every slot with keys that repeat, so each order has ties to deal with. Slots 1 and 47
    // both get set 2, the value plus upgrade is a whole number from 0 to 55 shared among 100
    // records, and there are only two types.
    std::map<int, std::string> full;
    for (int n = 1; n <= 100; ++n)
        full[n] = item("Set" + std::to_string(n % 46 + 1) + "_ring", n % 46 + 1, static_cast<float>(n * 7 % 53),
                       static_cast<float>(n % 4), n % 3 ? "Ring" : "Sword");
    for (const Fixture& f : fixtures) {
        const std::map<int, std::string>& slots = f.slots.empty() ? full : f.slots;
        // "Colour" is an order the sort does not know. It must still pack the bag and play both
        // sounds, but leave the records in their slot order.
        for (const char* order : {"SetNo", "Value", "Type", "Colour"}) {
            SCOPED_TRACE(std::string(f.name) + " by " + order);
            // The round before left its records packed in the first slots, so all 100 keys are
            // cleared before the fixture is laid out again.
            for (int n = 1; n <= 100; ++n) prefs().DeleteKey(Keys::Inv(n));
            for (const auto& [n, text] : slots) prefs().SetString(Keys::Inv(n), text);
            std::vector<Item> before;
            // The records are kept as parsed items, not as their stored text. The short Set05_coat
            // record comes back from the sort in full form, so comparing with the text that went
            // in would fail although nothing was lost.
            for (const auto& [n, text] : slots) before.push_back(ItemRecord::Read(text));
            openBag();
            // Reading the sounds also empties the list, so this call drops those of opening the
            // bag and the check below hears the sort alone.
            sounds();
            im().AlignItem(order);
            EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1", "ui:ItemDrop"));

            // Packed: the first keys hold the items, none after them.
            const std::map<int, std::string> after = bagKeys();
            ASSERT_EQ(after.size(), slots.size());
            // With the count already equal, this rules out gaps: slot numbers start at 1, so three
            // records whose highest key is 3 can only lie on 1, 2 and 3. The fixture that began on
            // 3, 7 and 50 must end there.
            EXPECT_EQ(after.rbegin()->first, static_cast<int>(slots.size()));
            // Nothing lost or changed: the same records in their full form, key by key once sorted.
            std::vector<std::string> want, got;
            for (const Item& it : before) want.push_back(it.GetItemInfoByString());
            for (const auto& [n, text] : after) got.push_back(text);
            // Sorted copies are compared so that order plays no part in the check for lost
            // records. The unsorted lists are still needed: got for the order check and want for
            // the unknown order.
            std::vector<std::string> wantSorted = want, gotSorted = got;
            std::sort(wantSorted.begin(), wantSorted.end());
            std::sort(gotSorted.begin(), gotSorted.end());
            EXPECT_EQ(gotSorted, wantSorted);
            // In order, highest first; an unknown order keeps the slot order.
            for (size_t i = 1; i < got.size(); ++i) {
                const Item a = ItemRecord::Read(got[i - 1]), b = ItemRecord::Read(got[i]);
                const std::string by = order;
                if (by == "SetNo") {
                    EXPECT_GE(a.SetNo, b.SetNo) << i;
                } else if (by == "Value") {
                    // The key is the value with its upgrade added. In the mixed bag the belt's 100
                    // + 30 ties with the sword's 130, which is why equal neighbours are allowed.
                    EXPECT_GE(a.Value + a.UpgradeValue, b.Value + b.UpgradeValue) << i;
                } else if (by == "Type") {
                    EXPECT_GE(a.Type1, b.Type1) << i;
                }
            }
            if (std::string(order) == "Colour") {
                // want was filled by walking the slots from low to high, so equality means the
                // records only closed up their gaps.
                EXPECT_EQ(got, want);
            }
            // The panel shows one icon per item, on the slots now holding them.
            EXPECT_EQ(iconsUnder(bag()).size(), slots.size());
            EXPECT_TRUE(iconOn(bag("Inv_1")));
        }
    }
}

TEST_F(BagSortTest, TheOrdersOfTheFewCasesThatMatter) {
    // Lays the records out in the given order on slots 8, 11, 14 and so on, sorts, and returns the
    // codes in slot order. The gaps and the unused first slots mean that even the first record has
    // to move.
    const auto sorted = [&](std::vector<std::string> records, const char* order) {
        for (int n = 1; n <= 100; ++n) prefs().DeleteKey(Keys::Inv(n));
        int n = 5;
        for (const std::string& r : records) prefs().SetString(Keys::Inv(n += 3), r);
        im().AlignItem(order);
        std::vector<std::string> codes;
        for (const auto& [k, text] : bagKeys()) codes.push_back(ItemRecord::Read(text).Code);
        return codes;
    };
    // Set numbers compare as numbers: as text, "3" would come before "20" in a descending order.
    // The box with set 0 goes last.
    EXPECT_THAT(sorted({item("s46", 46, 1, 0, "Ring"), item("s3", 3, 1, 0, "Ring"), item("s0", 0, 1, 0, "Box"),
                        item("s20", 20, 1, 0, "Ring")},
                       "SetNo"),
                ElementsAre("s46", "s20", "s3", "s0"));
    // v100 counts as 100 + 30 = 130 and so beats 120; by the bare value the two would be the other
    // way round.
    EXPECT_THAT(sorted({item("v120", 1, 120, 0, "Ring"), item("v100", 1, 100, 30, "Ring")}, "Value"),
                ElementsAre("v100", "v120"));
    // Types compare as text, highest first: "Sword" is above "Shield" because w follows h, and
    // "Axe" comes last.
    EXPECT_THAT(
        sorted({item("axe", 1, 1, 0, "Axe"), item("sword", 1, 1, 0, "Sword"), item("shield", 1, 1, 0, "Shield")},
               "Type"),
        ElementsAre("sword", "shield", "axe"));
    // Byte by byte: a small letter sorts after every capital, on every machine.
    EXPECT_THAT(sorted({item("big", 1, 1, 0, "Sword"), item("small", 1, 1, 0, "shield")}, "Type"),
                ElementsAre("small", "big"));
    // Equal keys keep their slot order.
    EXPECT_THAT(sorted({item("first", 4, 1, 0, "Ring"), item("second", 4, 1, 0, "Ring")}, "SetNo"),
                ElementsAre("first", "second"));
}

// Covers both ways a code can be absent: no Code field at all, and a Code field with nothing in
// it. Both records stand between or before the real items, so they have to move behind them.
TEST_F(BagSortTest, ARecordWithoutACodeIsKeptAfterTheItemsAndLogged) {
    const std::string nameless = "Type1:Sword|Class:Rare|Value:40|";
    prefs().SetString(Keys::Inv(2), nameless);
    prefs().SetString(Keys::Inv(4), item("Set01_ring", 1, 10, 0, "Ring"));
    prefs().SetString(Keys::Inv(6), "Code:|Name:x|");
    prefs().SetString(Keys::Inv(8), item("Set30_ring", 30, 10, 0, "Ring"));
    // The log is emptied first so that the count below holds only what this sort wrote, one line
    // for each of the two records.
    eng::Log::clear();
    im().AlignItem("SetNo");
    EXPECT_EQ(ItemRecord::Read(key(1)).Code, "Set30_ring");
    EXPECT_EQ(ItemRecord::Read(key(2)).Code, "Set01_ring");
    // The two records keep their order from slots 2 and 6, and their text is carried over exactly
    // instead of being rewritten in full form.
    EXPECT_EQ(key(3), nameless);
    EXPECT_EQ(key(4), "Code:|Name:x|");
    EXPECT_FALSE(prefs().HasKey(Keys::Inv(5)));
    // Slot 6 held a record before the sort, so its key must be deleted once that record has moved
    // to slot 4; otherwise the bag would hold it twice.
    EXPECT_FALSE(prefs().HasKey(Keys::Inv(6)));
    int logged = 0;
    for (const std::string& line : eng::Log::lines())
        if (line.find("names no item") != std::string::npos) ++logged;
    EXPECT_EQ(logged, 2);
}

// "SetNo:two" is not a number, so the record cannot be read. Comparing the whole store shows that
// the good record in slot 3 was not moved to slot 1 either, and the missing drop sound tells a
// stopped sort from a finished one.
TEST_F(BagSortTest, AnUnreadableRecordStopsTheSortBeforeAnythingIsWritten) {
    prefs().SetString(Keys::Inv(3), item("Set01_ring", 1, 10, 0, "Ring"));
    prefs().SetString(Keys::Inv(9), "Code:Set02_ring|SetNo:two|");
    openBag();
    const std::string before = dump();
    sounds();
    im().AlignItem("SetNo");
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));
    // An empty bag deletes nothing and plays only the click.
    for (int n = 1; n <= 100; ++n) prefs().DeleteKey(Keys::Inv(n));
    const std::string empty = dump();
    im().AlignItem("Value");
    EXPECT_EQ(dump(), empty);
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));
}

// The two items are chosen so that each button's effect can be told apart: by set the axe leads
// with 30 against 1, by type the ring leads because "Ring" is above "Axe". Their values are equal,
// so after the value button only the number of records is checked.
TEST_F(BagSortTest, TheSortButtonsOfTheBag) {
    prefs().SetString(Keys::Inv(5), item("Set01_ring", 1, 10, 0, "Ring"));
    prefs().SetString(Keys::Inv(9), item("Set30_axe", 30, 10, 0, "Axe"));
    openBag();
    tap("CanvasInv/InvCommon/Button_Align_SetNo");
    EXPECT_EQ(ItemRecord::Read(key(1)).Code, "Set30_axe");
    tap("CanvasInv/InvCommon/Button_Align_Type");
    EXPECT_EQ(ItemRecord::Read(key(1)).Code, "Set01_ring");
    tap("CanvasInv/InvCommon/Button_Align_Value");
    EXPECT_EQ(bagKeys().size(), 2u);
}

// ---- Scrolling ------------------------------------------------------------------------------------

TEST_F(BagSortTest, TheButtonsScrollByStepsAndTheListBouncesBackAtEitherEnd) {
    openBag();
    ASSERT_EQ(scroll(), 0);
    sounds();
    tap("CanvasInv/InvCommon/Button_Up");
    engine().advance(0.2);
    EXPECT_FLOAT_EQ(scroll(), 200);
    EXPECT_THAT(sounds(), IsEmpty());
    // The drag range of the list is the buttons' range.
    EXPECT_FLOAT_EQ(obj("CanvasInv/InvCommon/Scroll_View")->GetComponent<eng::ScrollView>()->maxScroll(),
                    Inventory_Manager_Cntr::kBagScrollMax);

    // Each case gives the start, the resting place and whether the end is hit. Up from 3600 would
    // reach 3800, so it bounces and rests at 3660. Down from 200 lands exactly on 0 and still
    // counts as hitting the end. From beyond an end, as at 3700 or -10, a press further out
    // neither moves the list nor makes a sound.
    struct Case {
        const char* button;
        float from, rest;
        bool bounce;
    } const cases[] = {
        {"Up", 3600, 3660, true}, {"Up", 3660, 3660, true},  {"Up", 3700, 3700, false},   {"Down", 0, 0, true},
        {"Down", 200, 0, true},   {"Down", -10, -10, false}, {"Down", 3660, 3460, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        setScroll(c.from);
        sounds();
        tap(std::string("CanvasInv/InvCommon/Button_") + c.button);
        // The movement runs over time, so the clock is advanced until the list is at rest before
        // position and sound are read.
        engine().advance(0.3);
        EXPECT_FLOAT_EQ(scroll(), c.rest);
        const std::vector<std::string> heard = sounds();
        if (c.bounce) {
            EXPECT_THAT(heard, ElementsAre("ui:ItemDrop"));
        } else {
            EXPECT_THAT(heard, IsEmpty());
        }
    }
    // Only "Up" and "Down" move it.
    setScroll(400);
    // The direction is matched by exact case. At 400 there is room for a full step either way, so
    // standing still can only mean the word was ignored.
    im().CommonInvScroll("up");
    engine().advance(0.3);
    EXPECT_FLOAT_EQ(scroll(), 400);
}

TEST_F(BagSortTest, FromTheTopUpRestsAtEachStepAndSettlesAtTheEnd) {
    openBag();
    std::vector<float> rests;
    // Eighteen steps of 200 lead to 3600. The nineteenth would pass the end and settles at 3660,
    // and the twentieth stays there.
    for (int i = 0; i < 20; ++i) {
        im().CommonInvScroll("Up");
        engine().advance(0.2);
        rests.push_back(scroll());
    }
    EXPECT_FLOAT_EQ(rests[0], 200);
    EXPECT_FLOAT_EQ(rests[17], 3600);
    EXPECT_FLOAT_EQ(rests[18], 3660);
    EXPECT_FLOAT_EQ(rests[19], 3660);
    // The last row comes into view at the end.
    const eng::Rect view = eng::Layout::screenRect(obj("CanvasInv/InvCommon/Scroll_View/Viewport"));
    // This relies on the list still resting at 3660 from the presses above; the last slot must
    // then lie wholly within the viewport's height.
    const eng::Rect last = eng::Layout::screenRect(obj(bag("Inv_100")));
    EXPECT_GE(last.y, view.y);
    EXPECT_LE(last.yMax(), view.yMax());
}

// ---- Stones and skill books ---------------------------------------------------------------------

class MaterialsWindowTest : public BagSortTest {
protected:
    std::string text(const std::string& path) { return obj(path)->GetComponent<eng::Text>()->text; }
    // Asks for visibility through all parents, so a part that is itself switched on still counts
    // as hidden when its window is closed.
    bool shown(const std::string& path) { return obj(path)->activeInHierarchy(); }
    // An empty child gives the scrolled content object itself, without a trailing slash; the tests
    // use that to read and set the scroll position.
    static std::string list(const std::string& child) {
        return "CanvasInv/InvItem/Scroll_View/Viewport/Content" + (child.empty() ? "" : "/" + child);
    }
    static std::string info(const std::string& child) {
        return "CanvasItemInfo/ItemInfoWindow" + (child.empty() ? "" : "/" + child);
    }
    eng::ScrollView* view() { return obj("CanvasInv/InvItem/Scroll_View")->GetComponent<eng::ScrollView>(); }
};

TEST_F(MaterialsWindowTest, TheTabsOpenSwitchAndCloseTheListsWithTheirCounts) {
    // Only one stone and one book get a count. The other products have no key in the store and
    // must show "0" rather than a blank.
    prefs().SetInt(Keys::Material_Count(7), 1234);
    prefs().SetInt(Keys::SkillBook_Count("WhiteMagic"), 12);
    openBag();
    sounds();
    tap("CanvasInv/InvCommon/Button_Material");
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));
    ASSERT_TRUE(shown(list("Material")));
    EXPECT_FALSE(shown(list("SkillBook")));
    EXPECT_EQ(text(list("Material/Product_7/Txt_Count")), "1234");
    EXPECT_EQ(text(list("Material/Product_46/Txt_Count")), "0");
    EXPECT_TRUE(view()->enabled());
    EXPECT_TRUE(shown("CanvasInv/InvItem/Scroll_View/Scrollbar Vertical"));

    // The other tab switches without closing; the skill books open at the top, fixed.
    obj(list(""))->setLocalPosition(eng::Vec3{0, 500, 0});
    tap("CanvasInv/InvItem/Button_Tab_SkillBook");
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));
    EXPECT_TRUE(shown(list("SkillBook")));
    EXPECT_FALSE(shown(list("Material")));
    EXPECT_EQ(text(list("SkillBook/Product_9/Txt_Count")), "12");  // the ninth class
    EXPECT_EQ(text(list("SkillBook/Product_1/Txt_Count")), "0");
    EXPECT_EQ(obj(list(""))->localPosition().y, 0);
    EXPECT_FALSE(view()->enabled());
    EXPECT_FALSE(shown("CanvasInv/InvItem/Scroll_View/Scrollbar Vertical"));

    // The tab of the list on show closes the window.
    tap("CanvasInv/InvCommon/Button_SkillBook");
    // The button in the bag's own panel acts like the tab inside the window: since the books are
    // on show, it closes the window, with the second click sound instead of the first.
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_2"));
    EXPECT_FALSE(shown("CanvasInv/InvItem"));
    // The stones keep where they were scrolled to.
    tap("CanvasInv/InvCommon/Button_Material");
    obj(list(""))->setLocalPosition(eng::Vec3{0, 300, 0});
    tap("CanvasInv/InvItem/Button_Tab_Material");
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1", "ui:ButtonClick_2"));
    tap("CanvasInv/InvCommon/Button_Material");
    EXPECT_EQ(obj(list(""))->localPosition().y, 300);
}

TEST_F(MaterialsWindowTest, AStoneOrABookOpensItsInformationWithoutTheItemParts) {
    // Something else shown first: its option lines and buttons must not show through.
    prefs().SetString(Keys::Inv(1), item("Set07_sword", 7, 40, 0, "Sword"));
    openBag();
    eng::GameObject* icon = iconOn(bag("Inv_1"));
    // Fills the information window with a real item first, so that the checks below prove its
    // parts are cleared or hidden and not merely untouched since the start.
    icon->GetComponent<Item_Cntr>()->OpenItemInfoWindow("Item");
    ASSERT_TRUE(shown(info("")));
    tap("CanvasInv/InvCommon/Button_Material");

    // The grade is written out by hand to check the name's colour against the set number. Sets 7
    // and 8 lie on either side of the change from Normal to Magic.
    struct Case {
        int set;
        const char* grade;
    } const cases[] = {{7, "Normal"}, {8, "Magic"}, {35, "Artifact"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string nn = Common::ChangeToStringNumber(c.set, 2);
        sounds();
        // The first by a tap; the others lie further down the list.
        if (c.set == 7) tap(list("Material/Product_7"));
        else im().ShowMaterialInfo(c.set);
        EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));
        EXPECT_EQ(im().SelectedMaterialNo, c.set);
        EXPECT_EQ(obj(info("Img_Item"))->GetComponent<eng::Image>()->sprite,
                  "Sprite/Item/Material/Set" + nn + "_material");
        EXPECT_EQ(text(info("Txt_ItemName")), word("SET_SHORT_FIRST_NAME_" + nn) + word("FOR_STONE"));
        EXPECT_EQ(text(info("Txt_Desc")), word("SET_SHORT_FIRST_NAME_" + nn) + word("USE_STONE_FOR"));
        EXPECT_EQ(obj(info("Txt_ItemName"))->GetComponent<eng::Text>()->color,
                  Common::getItemClassColorTextAndBorder(c.grade));
        EXPECT_TRUE(shown(info("Button_SetInfo")));
        for (const char* b : {"Button_Lock_On", "Button_Lock_Off", "Button_ThrowItem", "Button_Upgrade",
                              "Txt_UpgradeLevel", "Button_Equip", "Button_UnEquip", "Img_Arrow_1"})
            EXPECT_FALSE(shown(info(b))) << b;
        // The option and damage texts are checked for being emptied, unlike the buttons above,
        // which are checked for being hidden.
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(text(info("Txt_Option_" + std::to_string(k))), "");
        EXPECT_EQ(text(info("Txt_Damage")), "");
        EXPECT_EQ(obj(info(""))->localPosition().x, 0);
    }

    tap("CanvasInv/InvItem/Button_Tab_SkillBook");
    tap(list("SkillBook/Product_9"));
    EXPECT_EQ(obj(info("Img_Item"))->GetComponent<eng::Image>()->sprite, "Sprite/Item/SkillBook/SkillBook_WhiteMagic");
    EXPECT_EQ(text(info("Txt_ItemName")), Common::getPrincessClassName("WhiteMagic") + " " + word("SKILL_BOOK"));
    EXPECT_EQ(obj(info("Txt_ItemName"))->GetComponent<eng::Text>()->color,
              Common::getItemClassColorTextAndBorder("Normal"));
    EXPECT_FALSE(shown(info("Button_SetInfo")));
    // 35 is the last stone of the loop above. Opening a book must not overwrite it, so a non-zero
    // number does not mean that a stone's information is on show.
    EXPECT_EQ(im().SelectedMaterialNo, 35);  // a book leaves the stone's number

    // Closing the list forgets the stone while its information stays.
    tap("CanvasInv/InvItem/Button_Close");
    EXPECT_EQ(im().SelectedMaterialNo, 0);
    EXPECT_TRUE(shown(info("")));
}

// The guide's own button works as a toggle and plays the first click sound both ways, while the
// close button inside the guide plays the second.
TEST_F(MaterialsWindowTest, TheStatGuideButtonOpensAndClosesTheGuide) {
    join("C", "Sniper");
    showPrincess("C");
    sounds();
    tap("CanvasInv/InvPrincess/Button_StatGuide");
    EXPECT_TRUE(shown("CanvasInv/StatGuide"));
    EXPECT_FALSE(text("CanvasInv/StatGuide/Txt_Guide").empty());
    tap("CanvasInv/InvPrincess/Button_StatGuide");
    EXPECT_FALSE(shown("CanvasInv/StatGuide"));
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1", "ui:ButtonClick_1"));
    tap("CanvasInv/InvPrincess/Button_StatGuide");
    tap("CanvasInv/StatGuide/Button_Close");
    EXPECT_FALSE(shown("CanvasInv/StatGuide"));
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1", "ui:ButtonClick_2"));
}

}  // namespace
}  // namespace invtest
