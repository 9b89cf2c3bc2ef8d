// Discarding into set materials (one item through its popup and the confirm dialog, or every
// unlocked item of the chosen grades), the lock and seen marks, item upgrades and the skill
// window with its raises, driven through the scene "Main" as a player taps it.
#include "core/Common.h"
#include "inventory/InventoryFixture.h"
#include "platform/Input.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A bag record with the fields these screens read.
std::string record(const std::string& code, const std::string& grade, int setNo, int upgradeLevel,
                   const std::string& lock = "N", const std::string& isNew = "N", int canCount = 5, int value = 50,
                   int upgradeValue = 0) {
    // The same helper seeds a slot and builds the record expected afterwards, so comparing the two
    // texts checks each field at once: a field changed by mistake shows up even when the case is
    // about another one.
    Item it;
    it.Code = code;
    it.Name = code;
    it.Type1 = "Sword";
    it.Type2 = "Equipment";
    it.Class = grade;
    it.SetNo = setNo;
    it.Value = static_cast<float>(value);
    it.UpgradeValue = static_cast<float>(upgradeValue);
    it.Lock_YN = lock;
    it.New_YN = isNew;
    it.UpgradeCanCount = canCount;
    it.UpgradeLevel = upgradeLevel;
    return it.GetItemInfoByString();
}

// The helpers below look widgets up by path and dereference the result directly, so a wrong path
// ends the run in a crash and not in a failed expectation.
class ItemScreensTest : public InventoryFixture {
protected:
    std::string text(const std::string& path) { return obj(path)->GetComponent<eng::Text>()->text; }
    // Visibility includes the parents: a button that is active itself still counts as hidden while
    // its window is closed.
    bool shown(const std::string& path) { return obj(path)->activeInHierarchy(); }
    bool interactable(const std::string& path) { return obj(path)->GetComponent<eng::Button>()->interactable; }
    // A set whose count was never stored reads as 0, which the cases rely on for sets that must
    // gain nothing.
    int materials(int set) { return prefs().GetInt(Keys::Material_Count(set)); }
    // Builds a spoken line in the form said() returns it, with the speaker's letter and the
    // translated text, so it follows changes to the word table.
    std::string white(const std::string& speaker, const std::string& id) {
        return "Character:Princess_" + speaker + "|Face:Basic|Color:White|Text:" + word(id);
    }
    // The popup of the icon on a bag slot, opened by a touch.
    void inspectBag(int n) {
        // ASSERT_TRUE leaves only this helper when it fails; the calling case runs on with the
        // popup closed.
        touch(iconOn(bag("Inv_" + std::to_string(n))));
        ASSERT_TRUE(shown("CanvasItemInfo/ItemInfoWindow"));
    }
    static constexpr const char* kYes = "CanvasSystem/Confirm_Common/Button_Yes";
};

// ---- Discard ------------------------------------------------------------------------------------

TEST_F(ItemScreensTest, ADiscardThroughThePopupTurnsTheItemIntoMaterialsOfItsSet) {
    // An item yields its level plus one: level 0 gives 1, level 4 gives 5 and level 19 gives 20.
    struct Case {
        int level, set, gained;
    } const cases[] = {{0, 7, 1}, {4, 7, 5}, {19, 46, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Starting from 3 shows that the gain is added to the count and does not replace it: for
        // level 4 the result is 3 + 5 = 8.
        prefs().SetInt(Keys::Material_Count(c.set), 3);
        // The code stays Set07_sword even in the row for set 46, so the materials must be booked
        // by the record's SetNo and not by the set in the code.
        prefs().SetString(Keys::Inv(2), record("Set07_sword", "Rare", c.set, c.level));
        openBag();
        inspectBag(2);
        // Reading the sounds also empties the list, so what is checked below was played from here
        // on.
        sounds();
        tap("CanvasItemInfo/ItemInfoWindow/Button_ThrowItem");
        EXPECT_EQ(text("CanvasSystem/Confirm_Common/Txt_Confirm"), word("CONFIRM_THROW"));
        tap(kYes);
        EXPECT_EQ(materials(c.set), 3 + c.gained);
        // The key is removed, not left with an empty text, and the icon, the popup and its slot
        // reference go with it. A reference left behind would let a later second step act on the
        // old slot.
        EXPECT_FALSE(prefs().HasKey(Keys::Inv(2)));
        EXPECT_EQ(iconOn(bag("Inv_2")), nullptr);
        EXPECT_FALSE(im().ItemInfoSlot);
        EXPECT_FALSE(shown("CanvasItemInfo/ItemInfoWindow"));
        EXPECT_THAT(sounds(), testing::Contains("ui:Trash"));
        prefs().DeleteKey(Keys::Material_Count(c.set));
    }
}

// The popup's first step only asks; ThrowItem_Step_2 does the discard. Since the stored record can
// change between the two, the second step has to judge the slot by what is stored at that moment.
TEST_F(ItemScreensTest, TheSecondStepReadsTheSlotAgainAndLeavesALockedEmptyOrGoneSlotAlone) {
    prefs().SetString(Keys::Inv(1), record("Set07_sword", "Rare", 7, 2));
    openBag();
    inspectBag(1);
    tap("CanvasItemInfo/ItemInfoWindow/Button_ThrowItem");
    // While the dialog is open the item is locked by other means: the yes discards nothing.
    const std::string locked = record("Set07_sword", "Rare", 7, 2, "Y");
    // Written straight to the store, so the open popup and dialog still come from the unlocked
    // record.
    prefs().SetString(Keys::Inv(1), locked);
    // The dump covers the stored keys as a whole, so one comparison shows that the item is kept
    // and that no material is credited.
    std::string before = dump();
    sounds();
    tap(kYes);
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(sounds(), ElementsAre("ui:ButtonClick_1"));  // the dialog's own click only

    // The slot emptied under the dialog, then no slot at all.
    prefs().DeleteKey(Keys::Inv(1));
    before = dump();
    // Called directly because the yes has already been used; the slot is still referenced but has
    // no record behind it.
    im().ThrowItem_Step_2();
    EXPECT_EQ(dump(), before);
    // An empty reference must be tolerated by both second steps, the bag's and the worn item's,
    // without a change or a sound.
    im().ItemInfoSlot = eng::ObjectRef();
    im().ThrowItem_Step_2();
    im().ThrowItem_Princess_Step_2();
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(sounds(), IsEmpty());
}

// Bag and worn item are discarded by separate methods with separate references. The two rings have
// different sets, so a discard of the wrong one would show in the material counts as well as in
// the keys.
TEST_F(ItemScreensTest, TheComparisonWindowDiscardsTheWornItemOnly) {
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), record("Set03_ring", "Normal", 3, 1));
    prefs().SetString(Keys::Inv(1), record("Set05_ring", "Normal", 5, 0));
    showPrincess("A");
    // The references the comparison window would hold are set by hand, which lets the second step
    // run without opening that window.
    im().ItemInfoSlot_Princess = obj(doll("InvPrincessRing_1"))->ref();
    im().ItemInfoItem_Princess = iconOn(doll("InvPrincessRing_1"))->ref();
    im().ThrowItem_Princess_Step_2();
    // The worn ring is level 1, so set 3 gains 1 + 1 = 2.
    EXPECT_EQ(materials(3), 2);
    EXPECT_FALSE(prefs().HasKey(Keys::InvPrincessSlot("Ring", "A")));
    EXPECT_TRUE(prefs().HasKey(Keys::Inv(1)));
    EXPECT_EQ(iconOn(doll("InvPrincessRing_1")), nullptr);
    EXPECT_FALSE(im().ItemInfoSlot_Princess);
}

// An item goes only if its grade is chosen and its lock is not "Y". Slot 9 is unlocked but Epic,
// slots 2 and 77 have a chosen grade but are locked, and slot 40 has an empty lock field, which
// counts as unlocked. The new mark of slot 5 does not protect it.
TEST_F(ItemScreensTest, DiscardAllByGradeKeepsLockedItemsAndOtherGradesAndTouchesOnlyBagKeys) {
    // The bag fixture: slot, grade, set, level, lock, new.
    struct Row {
        int slot;
        const char* grade;
        int set, level;
        const char* lock;
        const char* isNew;
        bool goes;
    } const rows[] = {
        {1, "Normal", 2, 0, "N", "N", true},   {2, "Normal", 2, 3, "Y", "N", false},
        {5, "Rare", 16, 1, "N", "Y", true},    {9, "Epic", 23, 0, "N", "N", false},
        {40, "Rare", 16, 0, "", "N", true},    {77, "Rare", 17, 2, "Y", "Y", false},
        {100, "Normal", 4, 5, "N", "N", true},
    };
    for (const Row& r : rows)
        prefs().SetString(Keys::Inv(r.slot),
                          record("Set_" + std::to_string(r.slot), r.grade, r.set, r.level, r.lock, r.isNew));
    // The worn ring and the reward are unlocked Normal items of set 2, just what the discard looks
    // for. If it reached beyond the bag keys, set 2 would end at 3 instead of 1.
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), record("Set02_ring", "Normal", 2, 0));
    prefs().SetString("RewardItem_1_A_0", record("Set02_ring", "Normal", 2, 0));
    openBag();
    // The toggles as the player sets them; their choice is stored a tenth of a second later.
    tap("CanvasInv/InvCommon/TrashAll/Toggle_Normal");
    tap("CanvasInv/InvCommon/TrashAll/Toggle_Rare");
    // Right after the taps the choice is not stored yet, so the clock has to pass the delay before
    // the stored values are read.
    EXPECT_FALSE(prefs().HasKey(Keys::Trash_YN("Normal")));
    engine().advance(0.15);
    EXPECT_EQ(prefs().GetString(Keys::Trash_YN("Normal")), "Y");
    EXPECT_EQ(prefs().GetString(Keys::Trash_YN("Rare")), "Y");
    // Epic was not tapped and reads "N", which is what keeps slot 9.
    EXPECT_EQ(prefs().GetString(Keys::Trash_YN("Epic")), "N");

    const std::string equipped = prefs().GetString(Keys::InvPrincessSlot("Ring", "A"));
    // Drops the clicks of the toggles, so the exact list below starts with the discard button.
    sounds();
    tap("CanvasInv/InvCommon/Button_ThrowAll");
    EXPECT_EQ(text("CanvasSystem/Confirm_Common/Txt_Confirm"), word("CONFIRM_THROW_ALL"));
    tap(kYes);
    for (const Row& r : rows) {
        // The key and the icon are checked apart: a key removed without redrawing the bag would
        // leave an icon that has no item.
        EXPECT_EQ(prefs().HasKey(Keys::Inv(r.slot)), !r.goes) << r.slot;
        EXPECT_EQ(iconOn(bag("Inv_" + std::to_string(r.slot))) != nullptr, !r.goes) << r.slot;
    }
    EXPECT_EQ(materials(2), 1);       // slot 1; slot 2 is locked
    EXPECT_EQ(materials(16), 2 + 1);  // slots 5 (level 1) and 40
    // Slot 100 is level 5, so it gives 5 + 1 = 6.
    EXPECT_EQ(materials(4), 6);
    // The only item of set 17 is locked, so its count was not even created.
    EXPECT_EQ(materials(17), 0);
    EXPECT_EQ(prefs().GetString(Keys::InvPrincessSlot("Ring", "A")), equipped);
    EXPECT_TRUE(prefs().HasKey("RewardItem_1_A_0"));
    // The button's click, the dialog's and its yes; "Trash" before and after the discards.
    EXPECT_THAT(sounds(),
                ElementsAre("ui:ButtonClick_1", "ui:ButtonClick_1", "ui:ButtonClick_1", "ui:Trash", "ui:Trash"));

    // With every grade off nothing changes, and "Trash" sounds once.
    for (const char* g : {"Normal", "Rare"}) tap(std::string("CanvasInv/InvCommon/TrashAll/Toggle_") + g);
    // The second tap on each toggle switches it off. The delayed store must finish before the
    // snapshot, so that the snapshot holds the new choice.
    engine().advance(0.15);
    const std::string before = dump();
    sounds();
    // The direct call skips the button and the dialog, which leaves their clicks out of the sound
    // list. The second "Trash" belongs to a run that discards something.
    im().ThrowAll_Step_2();
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(sounds(), ElementsAre("ui:Trash"));
}

// ---- Lock and seen ----------------------------------------------------------------------------------

TEST_F(ItemScreensTest, TheLockSwitchRewritesOnlyTheLockFieldAndHidesTheDiscardButton) {
    const std::string empty = record("Set07_sword", "Rare", 7, 0, "");
    prefs().SetString(Keys::Inv(1), empty);
    openBag();
    inspectBag(1);
    tap("CanvasItemInfo/ItemInfoWindow/Button_Lock_Off");
    const std::string locked = record("Set07_sword", "Rare", 7, 0, "Y");
    EXPECT_EQ(key(1), locked);
    EXPECT_TRUE(shown("CanvasItemInfo/ItemInfoWindow/Button_Lock_On"));
    EXPECT_FALSE(shown("CanvasItemInfo/ItemInfoWindow/Button_Lock_Off"));
    EXPECT_FALSE(shown("CanvasItemInfo/ItemInfoWindow/Button_ThrowItem"));
    // The icon in the bag follows at once, without opening the bag again.
    EXPECT_TRUE(iconOn(bag("Inv_1"))->FindChild("Img_Lock")->activeSelf());
    im().LockOnItem();  // locking again stores the same record
    EXPECT_EQ(key(1), locked);
    tap("CanvasItemInfo/ItemInfoWindow/Button_Lock_On");
    EXPECT_EQ(key(1), record("Set07_sword", "Rare", 7, 0, "N"));
    EXPECT_TRUE(shown("CanvasItemInfo/ItemInfoWindow/Button_ThrowItem"));
    EXPECT_FALSE(iconOn(bag("Inv_1"))->FindChild("Img_Lock")->activeSelf());
    // Unlocking an item whose lock field is empty writes "N".
    prefs().SetString(Keys::Inv(1), empty);
    im().LockOffItem();
    EXPECT_EQ(key(1), record("Set07_sword", "Rare", 7, 0, "N"));
    // A record without the field keeps its text.
    prefs().SetString(Keys::Inv(1), "Code:Set07_sword|Type1:Sword|Class:Rare|");
    // The switch replaces the value of a field that is there and does not append a missing one, so
    // such a record cannot be locked this way.
    im().LockOnItem();
    EXPECT_EQ(key(1), "Code:Set07_sword|Type1:Sword|Class:Rare|");
}

TEST_F(ItemScreensTest, TheFirstLookClearsTheNewMark) {
    prefs().SetString(Keys::Inv(3), record("Set07_sword", "Rare", 7, 0, "N", "Y"));
    openBag();
    EXPECT_TRUE(iconOn(bag("Inv_3"))->FindChild("Txt_New")->activeSelf());
    // Opening the popup is what counts as the look: it writes the record back with New_YN "N" and
    // hides the label on the icon. Merely opening the bag leaves the mark, as the expectation
    // before shows.
    inspectBag(3);
    EXPECT_EQ(key(3), record("Set07_sword", "Rare", 7, 0, "N", "N"));
    EXPECT_FALSE(iconOn(bag("Inv_3"))->FindChild("Txt_New")->activeSelf());
    EXPECT_TRUE(shown("CanvasItemInfo/ItemInfoWindow/Button_ThrowItem"));
}

// ---- Upgrade ----------------------------------------------------------------------------------------

TEST_F(ItemScreensTest, AnUpgradeSpendsItsPriceAndTheConfirmWindowStaysWithTheNext) {
    // Epic (grade 4) at level 3: price 3 + 8 = 11; Value 120 adds 12 a level.
    prefs().SetString(Keys::Inv(1), record("Set23_sword", "Epic", 23, 3, "Y", "N", 2, 120, 36));
    // Exactly the price, so the upgrade must be allowed at equality and must leave 0.
    prefs().SetInt(Keys::Material_Count(23), 11);
    openBag();
    inspectBag(1);
    tap("CanvasItemInfo/ItemInfoWindow/Button_Upgrade");
    EXPECT_TRUE(shown("CanvasItemInfo/Confirm_Upgrade"));
    // The object's name ends with a space, which belongs to the path; without it the lookup finds
    // no such child.
    EXPECT_EQ(text("CanvasItemInfo/Confirm_Upgrade/MaterialInfo/Txt_Count "), "11");
    EXPECT_EQ(text("CanvasItemInfo/InvHave_Material/Info/Txt_Count "), "11");
    // The window shows the level the item has now, not the one it would reach.
    EXPECT_EQ(text("CanvasItemInfo/Confirm_Upgrade/Txt_UpgradeLevel"), "+3");
    EXPECT_EQ(obj("CanvasItemInfo/Confirm_Upgrade/MaterialInfo/Img_Material")->GetComponent<eng::Image>()->sprite,
              "Sprite/Item/Material/Set23_material");
    EXPECT_EQ(text("CanvasItemInfo/Confirm_Upgrade/Txt_Confirm"),
              word("SET_FIRST_NAME_23") + " " + word("CONFIRM_UPGRADE"));
    ASSERT_TRUE(interactable("CanvasItemInfo/Confirm_Upgrade/Button_Yes"));
    sounds();
    tap("CanvasItemInfo/Confirm_Upgrade/Button_Yes");
    // One upgrade moves three fields: the level goes from 3 to 4, the upgrades left from 2 to 1
    // and the added value from 36 to 48. Value itself stays 120, and the lock does not prevent an
    // upgrade.
    EXPECT_EQ(key(1), record("Set23_sword", "Epic", 23, 4, "Y", "N", 1, 120, 48));
    EXPECT_EQ(materials(23), 0);
    EXPECT_THAT(sounds(), testing::Contains("ui:Upgrade"));
    // The window stays open and shows the price from level 4, 4 + 8 = 12. With 0 held the yes
    // button is off, although one upgrade is left.
    EXPECT_EQ(text("CanvasItemInfo/Confirm_Upgrade/MaterialInfo/Txt_Count "), "12");
    EXPECT_EQ(text("CanvasItemInfo/InvHave_Material/Info/Txt_Count "), "0");
    EXPECT_FALSE(interactable("CanvasItemInfo/Confirm_Upgrade/Button_Yes"));
    // The icon shows the sum of base and added value, 120 + 48.
    EXPECT_EQ(iconOn(bag("Inv_1"))->FindChild("Txt_Value")->GetComponent<eng::Text>()->text, "168");

    // Short of stones: princess A says so and nothing changes.
    const std::string before = dump();
    // The button is off, so the method is called directly: it has to refuse by itself and not rely
    // on the button.
    im().Upgrade();
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(said(), ElementsAre(white("A", "NEED_MORE_STON")));
    tap("CanvasItemInfo/Confirm_Upgrade/Button_No");
    EXPECT_FALSE(shown("CanvasItemInfo/Confirm_Upgrade"));
    EXPECT_FALSE(shown("CanvasItemInfo/InvHave_Material"));
    EXPECT_EQ(im().UpgradeType, "Common");
}

// Stones and remaining upgrades are two separate conditions, each with its own spoken line. Here
// stones are plentiful and the count runs out.
TEST_F(ItemScreensTest, UpgradesStopAtTheItemsCountWhateverIsHeld) {
    // Normal, level 0, one upgrade left: price 2, then 3 but none left.
    prefs().SetString(Keys::Inv(1), record("Set07_sword", "Normal", 7, 0, "N", "N", 1, 45));
    prefs().SetInt(Keys::Material_Count(7), 100);
    openBag();
    inspectBag(1);
    im().OpenConfirmUpgrade();
    im().Upgrade();
    // The added value is a tenth of Value in whole numbers: 45 gives 4.5, which is stored as 5.
    EXPECT_EQ(key(1), record("Set07_sword", "Normal", 7, 1, "N", "N", 0, 45, 5));
    EXPECT_EQ(materials(7), 98);
    EXPECT_EQ(obj("CanvasItemInfo/Confirm_Upgrade/MaterialInfo/Img_Material")->GetComponent<eng::Image>()->sprite,
              "Sprite/Item/Material/Set07_material");
    // 98 stones would pay the next price of 3, so only the spent count can have switched the
    // button off.
    EXPECT_FALSE(interactable("CanvasItemInfo/Confirm_Upgrade/Button_Yes"));
    EXPECT_FALSE(shown("CanvasItemInfo/ItemInfoWindow/Button_Upgrade"));
    const std::string before = dump();
    // Empties the spoken lines, so the next check sees only this refusal.
    said();
    im().Upgrade();
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(said(), ElementsAre(white("A", "MASTER_UPGRADE")));
    // Neither stones nor upgrades: both lines, each in a list of its own.
    prefs().SetInt(Keys::Material_Count(7), 0);
    im().Upgrade();
    EXPECT_THAT(said(), ElementsAre(white("A", "NEED_MORE_STON"), white("A", "MASTER_UPGRADE")));
}

TEST_F(ItemScreensTest, TheWornItemOfTheComparisonWindowIsUpgradedInPlace) {
    prefs().SetString(Keys::InvPrincessSlot("Ring", "A"), record("Set08_ring", "Magic", 8, 0, "N", "N", 3, 20));
    prefs().SetInt(Keys::Material_Count(8), 4);
    showPrincess("A");
    // Both references point to the worn ring, as there is no bag item in this case.
    im().ItemInfoSlot = obj(doll("InvPrincessRing_1"))->ref();
    im().ItemInfoSlot_Princess = obj(doll("InvPrincessRing_1"))->ref();
    im().ItemInfoItem_Princess = iconOn(doll("InvPrincessRing_1"))->ref();
    // Opening from the worn side sets UpgradeType to "Princess". It must survive each upgrade,
    // because the window stays open for the next one, and closing puts "Common" back.
    im().ButtonClick_OpenConfirmUpgrade_Princess();
    EXPECT_EQ(im().UpgradeType, "Princess");
    im().Upgrade();
    // Magic at level 0 costs 4, so all stones go; a tenth of 20 adds 2, and the record is
    // rewritten under the key of the worn slot.
    EXPECT_EQ(prefs().GetString(Keys::InvPrincessSlot("Ring", "A")),
              record("Set08_ring", "Magic", 8, 1, "N", "N", 2, 20, 2));
    EXPECT_EQ(materials(8), 0);
    EXPECT_EQ(im().UpgradeType, "Princess");
    im().ButtonClick_CloseConfirmUpgrade();
    EXPECT_EQ(im().UpgradeType, "Common");
}

// ---- Skills -------------------------------------------------------------------------------------------

class SkillUpTest : public ItemScreensTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since joining needs the scene and the store it prepares.
        ItemScreensTest::SetUp();
        join("C", "Sniper");
    }
    // Saving writes the princess's stats as a whole, so they are loaded first; otherwise the other
    // stats would be overwritten with the defaults of a new object.
    void setSkill(const std::string& T, int n, int level) {
        Princess p;
        p.Type = T;
        p.getStat_Princess();
        *p.skillLevel(n) = level;
        p.SavePrincessStat();
    }
    // Reads through a new object, so the result comes from the store and not from the screen.
    // Stored levels count from 0 while the screen counts from 1: a stored 27 is shown as "LV 28".
    int storedSkill(const std::string& T, int n) {
        Princess p;
        p.Type = T;
        p.getStat_Princess();
        return *p.skillLevel(n);
    }
    std::string row(int n, const std::string& child) {
        return "CanvasInv/InvSkill/Skill_" + std::to_string(n) + "/" + child;
    }
    static constexpr const char* kConfirm = "CanvasInv/Confirm_SkillUp";
};

TEST_F(SkillUpTest, TheWindowShowsFiveSkillsWithCostIconLevelNameAndDescription) {
    showPrincess("C");
    // Taken before the window opens, so the comparison holds whatever speed the scene runs at.
    const float scale = eng::Time::timeScale();
    tap("CanvasInv/InvPrincess/Button_Skill");
    ASSERT_TRUE(shown("CanvasInv/InvSkill"));
    EXPECT_EQ(eng::Time::timeScale(), scale);  // the lobby does not stop
    const char* icons[] = {"Skill_154", "Skill_020", "Skill_153", "Skill_161", "Skill_029"};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        // The cost comes back as a float, while the label shows it as a whole number.
        const float cost = Common::getSkillBehaviorCount("C", n, "int");
        EXPECT_EQ(text(row(n, "NeedBehavior/Txt")), std::to_string(static_cast<int>(cost)));
        EXPECT_EQ(obj(row(n, "Img_Skill"))->GetComponent<eng::Image>()->sprite,
                  std::string("Sprite/Item/Skill/") + icons[n]);
        EXPECT_EQ(text(row(n, "Txt_SkillLevel")), "LV 1");
        EXPECT_EQ(text(row(n, "Txt_SkillName")), Common::getSkillName("C", n));
        EXPECT_EQ(text(row(n, "Txt_SkillDesc")), Common::getSkillDesc("C", n, 0));
        // Guards the comparison above, which would also pass if the name table and the label were
        // both empty.
        EXPECT_FALSE(text(row(n, "Txt_SkillName")).empty());
    }
    EXPECT_FALSE(obj("CanvasInv/InvSkill")->hasChild("Skill_5"));
    tap("CanvasInv/InvPrincess/Button_Skill");  // the same button closes it
    EXPECT_FALSE(shown("CanvasInv/InvSkill"));
}

TEST_F(SkillUpTest, BooksRaiseASkillUpToTheCapAndChargeItsPrice) {
    // The price is read from the table, so the case keeps working when prices change.
    const int price = Common::getSkillBookCount("C", 2);
    setSkill("C", 2, 27);
    // Enough for two raises with one book over: 2 * price + 1, then price + 1, then 1.
    prefs().SetInt(Keys::SkillBook_Count("Sniper"), 2 * price + 1);
    showPrincess("C");
    tap("CanvasInv/InvPrincess/Button_Skill");
    tap(row(2, "Button_SkillUp"));
    ASSERT_TRUE(shown(kConfirm));
    // The confirm window previews the level after the raise: stored 27 is "LV 28" now and "LV 29"
    // next. Its description likewise takes 1 as the last argument where the rows take 0.
    EXPECT_EQ(text(std::string(kConfirm) + "/SkillInfo/Txt_SkillLevel"), "LV 29");
    EXPECT_EQ(text(std::string(kConfirm) + "/SkillBookInfo/Txt_Count "), std::to_string(price));
    EXPECT_EQ(text("CanvasInv/InvHave/Info/Txt_Count "), std::to_string(2 * price + 1));
    EXPECT_EQ(text(std::string(kConfirm) + "/Txt_Confirm"),
              Common::getPrincessClassName("Sniper") + " " + word("CONFIRM_SKILL_UP"));
    EXPECT_EQ(text(std::string(kConfirm) + "/SkillInfo/Txt_SkillDesc"), Common::getSkillDesc("C", 2, 1));
    sounds();
    tap(std::string(kConfirm) + "/Button_Yes");
    EXPECT_EQ(storedSkill("C", 2), 28);
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Sniper")), price + 1);
    EXPECT_THAT(sounds(), testing::Contains("ui:SkillBook"));
    // Both places move on together: the row shows the level reached and the open window already
    // previews the one after it.
    EXPECT_EQ(text(row(2, "Txt_SkillLevel")), "LV 29");
    EXPECT_EQ(text(std::string(kConfirm) + "/SkillInfo/Txt_SkillLevel"), "LV 30");
    // Level 28 to 29, the last a book can buy; then the yes button is off and the raise refused.
    tap(std::string(kConfirm) + "/Button_Yes");
    EXPECT_EQ(storedSkill("C", 2), 29);
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Sniper")), 1);
    EXPECT_EQ(text(row(2, "Txt_SkillLevel")), "LV 30");
    EXPECT_FALSE(interactable(std::string(kConfirm) + "/Button_Yes"));
    // With plenty of books, only the cap can keep the button off. Before this, the single book
    // left could have been the cause too.
    prefs().SetInt(Keys::SkillBook_Count("Sniper"), 1000);
    im().OpenConfirmSkillUp(2);
    EXPECT_FALSE(interactable(std::string(kConfirm) + "/Button_Yes"));
    const std::string before = dump();
    said();
    // The direct call bypasses the disabled button and shows that the method checks the cap
    // itself; the line is spoken by the princess whose skill it is.
    im().SkillUp();
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(said(), ElementsAre(white("C", "MASTER_SKILL")));
    tap(std::string(kConfirm) + "/Button_No");
    EXPECT_FALSE(shown(kConfirm));
    EXPECT_FALSE(shown("CanvasInv/InvHave"));
}

TEST_F(SkillUpTest, WithoutEnoughBooksTheRaiseIsRefusedAndExactlyThePriceLeavesNone) {
    const int price = Common::getSkillBookCount("C", 1);
    // One book short of the price is the nearest value that must be refused.
    prefs().SetInt(Keys::SkillBook_Count("Sniper"), price - 1);
    showPrincess("C");
    im().OpenSkillWindow("C");
    im().OpenConfirmSkillUp(1);
    EXPECT_FALSE(interactable(std::string(kConfirm) + "/Button_Yes"));
    const std::string before = dump();
    im().SkillUp();
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(said(), ElementsAre(white("C", "NEED_MORE_SKILL_BOOK")));
    prefs().SetInt(Keys::SkillBook_Count("Sniper"), price);
    // The window is opened again because the books were changed straight in the store; opening
    // judges the yes button anew.
    im().OpenConfirmSkillUp(1);
    ASSERT_TRUE(interactable(std::string(kConfirm) + "/Button_Yes"));
    im().SkillUp();
    EXPECT_EQ(storedSkill("C", 1), 1);
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Sniper")), 0);
}

// The shown level adds the worn bonus, while the cap looks at the stored level alone. If the bonus
// counted, 28 + 3 would lie past the last level of 29 and the raise would be blocked.
TEST_F(SkillUpTest, AWornSkillBonusRaisesTheLevelShownButNotTheCapTest) {
    Item ring;
    ring.Code = "Set01_ring";
    ring.Type1 = "Ring";
    ring.Class = "Normal";
    ring.SetNo = 1;
    ring.Value = 5;
    // The option names the princess and the skill index, so it must match the skill 2 of C that is
    // raised below.
    ring.Option1 = "Skill_C_2";
    ring.OptionValue1 = 3;
    prefs().SetString(Keys::InvPrincessSlot("Ring", "C"), ring.GetItemInfoByString());
    setSkill("C", 2, 28);
    prefs().SetInt(Keys::SkillBook_Count("Sniper"), 1000);
    showPrincess("C");
    im().OpenSkillWindow("C");
    // Stored 28 plus 1 for the display plus 3 from the ring gives 32; the preview is one higher.
    EXPECT_EQ(text(row(2, "Txt_SkillLevel")), "LV 32");
    im().OpenConfirmSkillUp(2);
    EXPECT_EQ(text(std::string(kConfirm) + "/SkillInfo/Txt_SkillLevel"), "LV 33");
    EXPECT_TRUE(interactable(std::string(kConfirm) + "/Button_Yes"));
    im().SkillUp();
    // The raise stores 29, not 32: the bonus must not be saved into the skill, or it would be
    // counted again while the ring is worn.
    EXPECT_EQ(storedSkill("C", 2), 29);
}

}  // namespace
}  // namespace invtest
