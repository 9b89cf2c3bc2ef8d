// The repair window: each service code runs exactly its one repair on a fixture store and
// touches no other key; a wrong code, a near miss or a used gift changes nothing.
#include <algorithm>
#include <map>
#include <sstream>

#include "MenusFixture.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "menus/Option_Manager_Cntr.h"
#include "platform/SettingsStore.h"
#include "platform/HeadlessDriver.h"
#include "platform/Ui.h"

namespace menustest {
namespace {

using Snapshot = std::map<std::string, std::string>;

// Enters service codes in the repair window and judges them by the whole store: snapshot() before,
// enter(), then changed() against a second snapshot, so a stray write to an unrelated key fails
// too. SetUp() loads "Main" and fills the store through fixture(), which gives the repairs
// something to delete and leaves neighbours that must survive. A repair that restarts the game
// shows as a pending scene load, and run(0.2) lets that load finish before the next code is
// entered. A refusal is read from the last message the system manager received.
class RepairCodeTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        loadMain();
        fixture();
    }
    // A saved game with something in every family the repairs touch, and some they must not.
    void fixture() {
        // Fetched on each call, since fresh() brings a new store that has to be filled again.
        eng::SettingsStore& p = prefs();
        for (const char* t : {"A", "B", "C", "D", "K", "L"})
            for (const char* slot : {"Ring", "SubWeapon", "Shoes", "Weapon"})
                p.SetString(Keys::InvPrincessSlot(slot, t), std::string("Item:") + slot + t);
        // Both ends of the bag's range, 1 and 100, are filled. Slot 101 below lies one past it and
        // catches a loop that runs too far.
        for (int n : {1, 2, 50, 100}) p.SetString(Keys::Inv(n), "Item:bag" + std::to_string(n));
        p.SetString(Keys::Inv(101), "Item:beyond");
        p.SetString(Keys::InvBatchPrincess_Battle(1), "Type1:Princess|Type2:A|Type3:X");
        p.SetString(Keys::InvBatchPrincess(3), "Type1:Princess|Type2:C|Type3:X");
        // BigSword and Staff are among the classes a book gift raises, the other four are not.
        // Starting at 5 rather than 0 tells adding from overwriting: a gift of 100 must give 105.
        for (const char* cls : {"BigSword", "Staff", "WhiteMagic", "DoubleSword", "DoubleGun", "Lancer"})
            p.SetInt(Keys::SkillBook_Count(cls), 5);
        p.SetInt(Keys::Gold, 777);
    }
    Snapshot snapshot() {
        // The type's number goes in front of the text, so a whole number 5 that turned into the
        // text "5" still counts as a change.
        Snapshot out;
        for (const auto& e : prefs().entries()) out[e.key] = std::to_string(static_cast<int>(e.type)) + e.text;
        return out;
    }
    // The keys whose value differs (or that appeared or went) between two snapshots.
    static std::vector<std::string> changed(const Snapshot& a, const Snapshot& b) {
        std::vector<std::string> out;
        for (const auto& [k, v] : a)
            if (!b.count(k) || b.at(k) != v) out.push_back(k);
        // The loop above finds changed and vanished keys, this one only those that are new, so no
        // key is listed twice. New keys land at the end, hence the sort; callers must compare with
        // a sorted list.
        for (const auto& [k, v] : b)
            if (!a.count(k)) out.push_back(k);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The order matters: step 1 opens the window, the text goes into its field, and step 2 reads
    // the field and runs the code. The text is set directly, without focus or typing.
    void enter(const std::string& code) {
        options().BugFix_Step_1();
        path("CanvasSystem/Confirm_BugFix/Input_BugFix")->GetComponent<eng::InputField>()->setText(code);
        options().BugFix_Step_2();
    }
    Option_Manager_Cntr& options() { return *script<Option_Manager_Cntr>("Option_Manager"); }
    // An entry is the name of the called function, a space and its text, as in "BattleMessage "
    // followed by the sentence. Gives an empty string when nothing has arrived.
    std::string lastMessage() { return system().Received.empty() ? "" : system().Received.back(); }
    // What a refused code says, in plain words of the player's language (English here).
    const std::string kWrongCode = "That code is not valid. Please check it and try again.";
};

TEST_F(RepairCodeTest, ClearingOnePrincessesGearDeletesHerTenSlotsAndNothingElse) {
    const struct {
        const char* code;
        const char* letter;
    } cases[] = {{"cleargearaz815", "A"}, {"cleargearcz148", "C"}, {"cleargearkz836", "K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Repeats what SetUp() did, because the case before has deleted gear and left a scene load
        // pending.
        fresh();
        loadMain();
        fixture();
        const Snapshot before = snapshot();
        enter(c.code);
        EXPECT_TRUE(engine().sceneLoadPending()) << "the game starts again at the title";
        // Only keys that existed can show up as deleted, so the list holds the four slots that
        // fixture() filled for this princess. Gear of the other five must not appear in it.
        std::vector<std::string> expected;
        for (const char* slot : {"Ring", "Shoes", "SubWeapon", "Weapon"})
            expected.push_back(Keys::InvPrincessSlot(slot, c.letter));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(changed(before, snapshot()), expected);
    }
}

TEST_F(RepairCodeTest, ClearingTheBagDeletesItsHundredSlotsOnly) {
    const Snapshot before = snapshot();
    enter("cleargearsharedz614");
    // Keys sort as text, character by character, so "Inv_100" comes before "Inv_2".
    EXPECT_EQ(changed(before, snapshot()), (std::vector<std::string>{"Inv_1", "Inv_100", "Inv_2", "Inv_50"}));
    EXPECT_EQ(prefs().GetString(Keys::Inv(101)), "Item:beyond");
    EXPECT_TRUE(engine().sceneLoadPending());
}

TEST_F(RepairCodeTest, WipeDeletesEveryKeyAndTheReloadWritesANewGame) {
    enter("wipeslate");
    // Checked before a frame runs: the reload that follows writes the first-run data, and the
    // store would no longer be empty.
    EXPECT_EQ(prefs().size(), 0u);
    run(0.2);
    EXPECT_EQ(eng::SceneName(), "Main");
    // 60 and not the fixture's 777, so the old gold did not survive the wipe.
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 60) << "the first-run data again";
    EXPECT_FALSE(prefs().HasKey(Keys::InvPrincessSlot("Ring", "A")));
}

TEST_F(RepairCodeTest, SkillBookGiftsAddToTheEightClassesOnceEach) {
    const Snapshot before = snapshot();
    enter("replenishmanuals100z648");
    EXPECT_TRUE(engine().sceneLoadPending());
    // The gift also writes a key of its own beside the book counts, so nine keys change in all:
    // this one and the eight classes.
    std::vector<std::string> expected = {"restoreskillbook100"};
    for (const char* cls : {"Axe", "BigSword", "Hammer", "Scythe", "Shield", "Sniper", "Staff", "Sword"})
        expected.push_back(Keys::SkillBook_Count(cls));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(changed(before, snapshot()), expected);
    // 5 + 100 = 105 where the fixture had books; Axe had no key and counts from 0, which gives
    // 100.
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("BigSword")), 105);
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Axe")), 100);
    for (const char* cls : {"WhiteMagic", "DoubleSword", "DoubleGun", "Lancer"})
        EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count(cls)), 5) << cls;
    // Lets the first gift's reload finish; otherwise the last check of this test would see that
    // load instead of one caused by the second entry.
    run(0.2);
    // Used once: the same code again is refused like a wrong one.
    const Snapshot after = snapshot();
    enter("replenishmanuals100z648");
    EXPECT_EQ(lastMessage(), "BattleMessage " + kWrongCode);
    EXPECT_EQ(changed(after, snapshot()), std::vector<std::string>{});
    EXPECT_FALSE(engine().sceneLoadPending());
}

TEST_F(RepairCodeTest, TheMiddleGiftStaysInTheWindowWithoutAMessage) {
    enter("replenishmanuals200z375");
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Staff")), 205);
    EXPECT_FALSE(engine().sceneLoadPending());
    EXPECT_TRUE(shown("CanvasSystem/Confirm_BugFix"));
    EXPECT_TRUE(system().Received.empty());
    // Confirms again without reopening the window, with the same code as before. The refusal must
    // leave Staff at 205 (5 + 200) and not raise it to 405.
    options().BugFix_Step_2();
    EXPECT_EQ(lastMessage(), "BattleMessage " + kWrongCode);
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Staff")), 205);
}

TEST_F(RepairCodeTest, NearMissesChangeNothing) {
    // The comparison must be exact: no trimming of spaces or line ends, no folding of case, and no
    // match on a code that lacks its last character. An empty field is refused in the same way.
    for (const char* typed : {"", "wipeslate ", " wipeslate", "WIPESLATE", "Wipeslate", "wipeslat", "cleargearlz000",
                              "replenishmanuals100z648\n", "rebuildheroinesz48"}) {
        SCOPED_TRACE(typed);
        // Emptied on every pass, or the refusal of the previous entry would satisfy the message
        // check.
        system().Received.clear();
        const Snapshot before = snapshot();
        enter(typed);
        EXPECT_EQ(changed(before, snapshot()), std::vector<std::string>{});
        EXPECT_EQ(lastMessage(), "BattleMessage " + kWrongCode);
        EXPECT_FALSE(engine().sceneLoadPending());
        EXPECT_TRUE(shown("CanvasSystem/Confirm_BugFix"));
    }
}

// The refusal is a sentence of the player's language, like every other message.
TEST_F(RepairCodeTest, ARefusalIsSaidInThePlayersLanguage) {
    // The language is stored before "Main" is loaded again, so the scene comes up with it.
    prefs().SetString(Keys::Lang, "JP");
    Localization::SetCurrentCode("");
    loadMain();
    enter("wipeslat");
    EXPECT_EQ(lastMessage(), "BattleMessage このコードは使えません。もう一度確かめてください。");
}

TEST_F(RepairCodeTest, RebuildRegrantsByChapterAndDayIntoTheBenchAndEmptiesTheTeams) {
    // Reads the letter after "Type2:", which is six characters long:
    // "Type1:Princess|Type2:C|Type3:X" gives "C". Slots without that mark give an empty string.
    // Empty slots at the end are dropped so that short lists compare, while a gap between two
    // princesses would stay visible.
    auto bench = [&] {
        std::vector<std::string> out;
        for (int n = 1; n <= 15; ++n) {
            const std::string tok = prefs().GetString(Keys::InvBatchPrincess(n));
            const size_t at = tok.find("Type2:");
            out.push_back(at == std::string::npos ? "" : tok.substr(at + 6, 1));
        }
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    };
    // The fixture put A into team slot 1, so this can only hold once the rebuild has cleared her
    // out.
    auto teamsEmpty = [&] {
        for (int n = 1; n <= 10; ++n)
            if (!prefs().GetString(Keys::InvBatchPrincess_Battle(n)).empty()) return false;
        return true;
    };
    prefs().SetInt(Keys::Chapter, 0);
    prefs().SetInt(Keys::Day, 6);
    // The fixture's C in bench slot 3 must not survive beside the new ones: the bench is refilled
    // from slot 1, in the order A, C, B, D.
    enter("rebuildheroinesz482");
    EXPECT_EQ(bench(), (std::vector<std::string>{"A", "C", "B", "D"}));
    EXPECT_TRUE(teamsEmpty());
    EXPECT_TRUE(engine().sceneLoadPending());
    run(0.2);

    prefs().SetInt(Keys::Chapter, 0);
    // Day 0 grants nobody. The four from the rebuild above must be gone, so the bench is emptied
    // even when nothing is put back.
    prefs().SetInt(Keys::Day, 0);
    enter("rebuildheroinesz482");
    EXPECT_EQ(bench(), std::vector<std::string>{});
    run(0.2);

    // In chapter 1 the eight princesses A to H come back first, then J. The best clear counts of J
    // to M are all written here, zeros included, so that the result does not depend on what the
    // store held before.
    prefs().SetInt(Keys::Chapter, 1);
    prefs().SetInt(Keys::DungeonClearCount_Max("J"), 4);
    prefs().SetInt(Keys::DungeonClearCount_Max("K"), 10);
    prefs().SetInt(Keys::DungeonClearCount_Max("L"), 0);
    prefs().SetInt(Keys::DungeonClearCount_Max("M"), 0);
    enter("rebuildheroinesz482");
    EXPECT_EQ(bench(), (std::vector<std::string>{"A", "C", "B", "D", "E", "F", "G", "H", "J"}));
    EXPECT_TRUE(teamsEmpty());
}

TEST_F(RepairCodeTest, EveryCodeOfTheShippedTableNamesItsRepair) {
    // Looks codes up without a window or a store. Which field matters depends on the repair:
    // princess for clearing gear, books for a gift. An unknown code gives None.
    EXPECT_EQ(repairFor("wipeslate").action, RepairAction::Wipe);
    EXPECT_EQ(repairFor("cleargeargz394").princess, "G");
    EXPECT_EQ(repairFor("cleargearsharedz614").action, RepairAction::ClearBag);
    EXPECT_EQ(repairFor("replenishmanuals300z812").books, 300);
    EXPECT_EQ(repairFor("nothing").action, RepairAction::None);
}

}  // namespace
}  // namespace menustest

namespace menustest {
namespace {

// Typing a code as a player does: the driver's `type` into the field, then the confirm button.
TEST_F(RepairCodeTest, TypedThroughTheDriverTheCodeRunsAndIsNeverEchoed) {
    // Both streams are kept, so that the end of the test can search everything the driver wrote
    // for the code.
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    ASSERT_TRUE(driver.run("call Option_Manager BugFix_Step_1"));
    ASSERT_TRUE(driver.run("type CanvasSystem/Confirm_BugFix/Input_BugFix replenishmanuals200z375"));
    EXPECT_EQ(path("CanvasSystem/Confirm_BugFix/Input_BugFix")->GetComponent<eng::InputField>()->text(),
              "replenishmanuals200z375");
    ASSERT_TRUE(driver.run("tap CanvasSystem/Confirm_BugFix/Button_Confirm")) << err.str();
    // The fixture has no Sword books, so the gift of 200 counts from 0.
    EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Sword")), 200);
    // Searches for the beginning of the code only, so a shortened echo is found as well.
    EXPECT_EQ(out.str().find("replenish"), std::string::npos);
    EXPECT_EQ(err.str().find("replenish"), std::string::npos);
    // A field that is not there, or an object that is no field, is refused.
    EXPECT_FALSE(driver.run("type CanvasSystem/Confirm_BugFix/Nothing abc"));
    EXPECT_FALSE(driver.run("type CanvasSystem/Confirm_BugFix/Button_Confirm abc"));
}

TEST_F(RepairCodeTest, TheFieldTakesTypedTextBackspaceAndNoControlCharacters) {
    options().BugFix_Step_1();
    auto* field = path("CanvasSystem/Confirm_BugFix/Input_BugFix")->GetComponent<eng::InputField>();
    // Opening the window does not focus the field; typing needs focus() first.
    EXPECT_EQ(eng::InputField::focusedField(), nullptr);
    field->focus();
    ASSERT_EQ(eng::InputField::focusedField(), field);
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01a"
    // would be the single character 0x1a and the "a" would be lost. The tab and the 0x01 are
    // dropped, which leaves "wipeslaté".
    field->typeText(
        "wipe\tsl\x01"
        "até");
    EXPECT_EQ(field->text(), "wipeslaté");
    // The first call must remove the whole "é", which is two bytes in UTF-8, and the second the
    // "t". Removing single bytes would leave "wipeslat" here.
    field->backspace();
    field->backspace();
    EXPECT_EQ(field->text(), "wipesla");
    options().CloseBugFix();
    EXPECT_EQ(eng::InputField::focusedField(), nullptr) << "a hidden field takes no typing";
}

}  // namespace
}  // namespace menustest
