// The bag keeps its icons between openings and makes again only those whose records changed:
// whatever changed the bag (the store, a popup's buttons, a drag, a sort, an equipment slot's
// tap), every icon on screen shows what an icon made now from its key would show, and the icons
// of unchanged keys are not made again.
#include <set>
#include <sstream>

#include "inventory/InventoryFixture.h"
#include "inventory/ItemIcon.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

// A bag record with the fields the icon shows.
std::string gear(const std::string& code, const std::string& type1, const std::string& grade, int value, int level,
                 const std::string& lock = "N", const std::string& isNew = "N", int setNo = 3) {
    Item it = gearItem(code, type1, grade, value);
    it.UpgradeLevel = level;
    it.UpgradeValue = static_cast<float>(level * 2);
    it.UpgradeCanCount = 5;
    it.SetNo = setNo;
    it.Lock_YN = lock;
    it.New_YN = isNew;
    return it.GetItemInfoByString();
}

const char* const kTypes[] = {"Sword", "Ring", "Coat", "Helmet", "Shoes", "Necklace", "GreatSword", "Belt"};
const char* const kGrades[] = {"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};

class BagRedrawTest : public InventoryFixture {
protected:
    void fill(int count) {
        for (int n = 1; n <= count; ++n)
            prefs().SetString(Keys::Inv(n),
                              gear("Set0" + std::to_string(n % 9 + 1) + "_item", kTypes[n % 8], kGrades[n % 6], 10 + n,
                                   n % 4, n % 5 == 0 ? "Y" : "N", n % 3 == 0 ? "Y" : "N"));
    }
    uint64_t builds() const { return ItemIcon::buildCount(); }

    // What an icon shows: its pictures, marks and labels. (The "new" mark's word is filled in
    // when the icon starts, so only whether it shows counts.)
    static std::string looks(eng::GameObject* icon) {
        std::ostringstream s;
        for (const char* part : {"Img_Class", "Img_Item", "Img_Type", "Txt_Value", "Txt_UpgradeLevel", "Txt_New",
                                 "Img_Lock", "Img_Here"}) {
            eng::GameObject* c = icon->FindChild(part);
            if (!c) {
                s << part << " missing\n";
                continue;
            }
            s << part << (c->activeSelf() ? " on" : " off");
            auto colour = [&](const eng::Color& k) {
                s << " (" << k.r << "," << k.g << "," << k.b << "," << k.a << ")";
            };
            if (auto* img = c->GetComponent<eng::Image>()) {
                s << " " << img->sprite;
                colour(img->color);
            }
            if (auto* t = c->GetComponent<eng::Text>(); t && std::string(part) != "Txt_New") {
                s << " \"" << t->text << "\"";
                colour(t->color);
            }
            s << "\n";
        }
        return s.str();
    }

    // Every bag key against the icons under the bag: one icon on each filled key's slot, looking
    // as one made now from that key looks; none for an empty key.
    void expectBagShowsStore() {
        eng::GameObject* content = obj(bag());
        eng::GameObject* scratch = engine().CreateObject("Scratch");
        for (int n = 1; n <= 100; ++n) {
            const std::string key = Keys::Inv(n);
            std::vector<eng::GameObject*> icons;
            for (eng::GameObject* c : content->children())
                if (auto* ic = c->GetComponent<Item_Cntr>(); ic && !c->destroyed() && ic->SlotName == key)
                    icons.push_back(c);
            if (prefs().GetString(key).empty()) {
                EXPECT_TRUE(icons.empty()) << key;
                continue;
            }
            ASSERT_EQ(icons.size(), 1u) << key;
            eng::GameObject* slot = obj(bag(key));
            EXPECT_EQ(icons[0]->GetComponent<Item_Cntr>()->Slot, slot) << key;
            EXPECT_EQ(icons[0]->position(), slot->position()) << key;
            ItemIcon::build(key, scratch, slot, ItemIcon::Place::Bag);
            ASSERT_EQ(scratch->children().size(), 1u);
            EXPECT_EQ(looks(icons[0]), looks(scratch->children()[0])) << key;
            eng::Destroy(scratch->children()[0]);
            engine().step();
        }
        eng::Destroy(scratch);
    }
    // The icons of the bag's first `count` keys, by key.
    std::vector<eng::GameObject*> iconsOfKeys(int count) {
        std::vector<eng::GameObject*> out;
        for (int n = 1; n <= count; ++n) out.push_back(iconOn(bag(Keys::Inv(n))));
        return out;
    }
};

TEST_F(BagRedrawTest, ReopeningMakesOnlyTheIconsOfChangedKeys) {
    fill(30);
    uint64_t before = builds();
    openBag();
    EXPECT_EQ(builds() - before, 30u);
    expectBagShowsStore();

    // Closed, the icons leave the bag; opened again with nothing changed, none is made.
    im().CloseInventory("Y");
    engine().step();
    EXPECT_TRUE(iconsUnder(bag()).empty());
    before = builds();
    openBag();
    EXPECT_EQ(builds() - before, 0u);
    EXPECT_EQ(iconsUnder(bag()).size(), 30u);
    expectBagShowsStore();

    struct Change {
        const char* what;
        int key;
        std::string record;  // "" deletes the key
        uint64_t made;
    } const changes[] = {
        {"upgrade level", 3, gear("Set04_item", "Helmet", "Epic", 13, 3), 1},
        {"locked", 4, gear("Set05_item", "Shoes", "Legend", 14, 0, "Y"), 1},
        {"new mark cleared", 6, gear("Set07_item", "GreatSword", "Normal", 16, 2, "N", "N"), 1},
        {"value", 7, gear("Set08_item", "Belt", "Magic", 99, 3), 1},
        {"grade and type", 8, gear("Set09_item", "Ring", "Artifact", 18, 0), 1},
        {"discarded", 9, "", 0},
        {"a new item", 40, gear("Set01_item", "Coat", "Rare", 55, 1, "N", "Y"), 1},
    };
    for (const bool whileOpen : {false, true}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.what) + (whileOpen ? " (bag open)" : " (bag closed)"));
            if (!whileOpen) im().CloseInventory("N");
            std::string record = c.record;
            // The second round changes the keys again, so each is a change.
            if (whileOpen && !record.empty()) record = eng::replaceAll(record, "Desc:", "Desc:again");
            if (record.empty()) prefs().DeleteKey(Keys::Inv(c.key + (whileOpen ? 1 : 0)));
            else prefs().SetString(Keys::Inv(c.key), record);
            before = builds();
            openBag();
            EXPECT_EQ(builds() - before, c.made);
            expectBagShowsStore();
        }
    }
}

TEST_F(BagRedrawTest, ASortMovesTheIconsWithTheirRecords) {
    fill(24);
    prefs().SetString(Keys::Inv(60), gear("Set02_item", "Ring", "Rare", 70, 1));
    openBag();
    const std::vector<eng::GameObject*> before = iconsOfKeys(24);
    const uint64_t made = builds();
    im().AlignItem("Value");
    engine().step();
    EXPECT_EQ(builds() - made, 0u) << "every record is still in the bag";
    EXPECT_EQ(prefs().GetString(Keys::Inv(1)), gear("Set02_item", "Ring", "Rare", 70, 1));
    EXPECT_TRUE(prefs().GetString(Keys::Inv(60)).empty());
    expectBagShowsStore();
    // The same icons, on other slots.
    const std::vector<eng::GameObject*> after = iconsOfKeys(25);
    std::set<eng::GameObject*> kept(after.begin(), after.end());
    for (eng::GameObject* icon : before) EXPECT_TRUE(kept.count(icon));
    // The first icon of the bag, as a path finds it, is the first key's.
    EXPECT_EQ(obj(bag("Item")), iconOn(bag("Inv_1")));
}

TEST_F(BagRedrawTest, AnIconChangedByTheGameIsMadeAgainAndTheOthersStay) {
    join("A", "GreatSword");
    fill(12);
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), gear("Set06_item", "Ring", "Epic", 33, 2));
    prefs().SetInt(Keys::Material_Count(3), 50);
    showPrincess("A");
    auto popup = [&](int n) {
        touch(iconOn(bag(Keys::Inv(n))));
        ASSERT_TRUE(obj("CanvasItemInfo/ItemInfoWindow")->activeSelf()) << n;
    };
    auto reopenMakes = [&](uint64_t since) {
        openBag();
        const uint64_t made = builds() - since;
        expectBagShowsStore();
        return made;
    };

    // An upgrade through the popup: that icon only.
    uint64_t made = builds();
    popup(2);
    tap("CanvasItemInfo/ItemInfoWindow/Button_Upgrade");
    tap("CanvasItemInfo/Confirm_Upgrade/Button_Yes");
    tap("CanvasItemInfo/Confirm_Upgrade/Button_No");
    EXPECT_NE(prefs().GetString(Keys::Inv(2)), "");
    EXPECT_EQ(reopenMakes(made), 1u);

    // The ring put on her: its icon leaves the bag and her ring comes into its place, made again
    // for the bag.
    made = builds();
    popup(1);
    tap("CanvasItemInfo/ItemInfoWindow/Button_Equip");
    EXPECT_EQ(prefs().GetString(Keys::Inv(1)), gear("Set06_item", "Ring", "Epic", 33, 2));
    EXPECT_EQ(reopenMakes(made), 1u);

    // Taken off again into the first free bag slot.
    made = builds();
    touch(iconOn(doll("InvPrincessRing_1")));
    tap("CanvasItemInfo/ItemInfoWindow/Button_UnEquip");
    EXPECT_NE(prefs().GetString(Keys::Inv(13)), "");
    EXPECT_EQ(reopenMakes(made), 1u);

    // Dragged to another bag slot: the dragged icon alone.
    made = builds();
    ASSERT_TRUE(drag(iconOn(bag("Inv_5")), bag("Inv_20")));
    EXPECT_NE(prefs().GetString(Keys::Inv(20)), "");
    EXPECT_EQ(reopenMakes(made), 1u);

    // Discarded through the popup: nothing made, the icon gone.
    made = builds();
    popup(4);
    tap("CanvasItemInfo/ItemInfoWindow/Button_ThrowItem");
    tap("CanvasSystem/Confirm_Common/Button_Yes");
    EXPECT_EQ(prefs().GetString(Keys::Inv(4)), "");
    EXPECT_EQ(reopenMakes(made), 0u);
}

TEST_F(BagRedrawTest, AnEquipmentSlotTapMarksTheFittingItemsWithoutMakingIcons) {
    join("A", "GreatSword");
    fill(16);
    showPrincess("A");
    auto marked = [&]() {
        std::set<std::string> keys;
        for (eng::GameObject* icon : iconsUnder(bag()))
            if (icon->FindChild("Img_Here")->activeSelf()) keys.insert(icon->GetComponent<Item_Cntr>()->SlotName);
        return keys;
    };
    auto ringKeys = [&]() {
        std::set<std::string> keys;
        for (int n = 1; n <= 100; ++n)
            if (prefs().GetString(Keys::Inv(n)).find("Type1:Ring|") != std::string::npos) keys.insert(Keys::Inv(n));
        return keys;
    };
    uint64_t made = builds();
    tap(doll("InvPrincessRing_1"));
    EXPECT_EQ(builds() - made, 0u);
    EXPECT_EQ(marked(), ringKeys());
    EXPECT_EQ(marked().size(), 2u);

    // A key that became a ring is made again and marked at the next tap; the coat slot's tap
    // moves the marks.
    prefs().SetString(Keys::Inv(3), gear("Set01_item", "Ring", "Rare", 20, 0));
    made = builds();
    tap(doll("InvPrincessRing_1"));
    EXPECT_EQ(builds() - made, 1u);
    EXPECT_EQ(marked(), ringKeys());
    tap(doll("InvPrincessCoat_1"));
    EXPECT_EQ(marked().size(), 2u);
    EXPECT_EQ(marked().count("Inv_3"), 0u);

    // Any other opening of the bag clears the marks, as a bag made anew had none.
    openBag();
    EXPECT_TRUE(marked().empty());
    expectBagShowsStore();
}

}  // namespace
}  // namespace invtest
