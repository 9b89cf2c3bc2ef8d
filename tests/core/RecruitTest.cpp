// Recruiting princesses (GetPrincess) and rebuilding one (BugFixPrincess) on the item manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Princess.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Checks how princesses are recruited with GetPrincess and rebuilt with BugFixPrincess on an
// Item_Manager_Cntr component. The fixture seeds the store with twelve level-1 records. Each test
// then arranges team slots, bench slots and records, calls the manager, and reads the outcome back
// from the store. Two more things are judged: the keys written since the last settle() and the log
// text. Because the results live in the store, preparation has to be settled before a test counts
// writes, or its own keys would appear among the manager's.
class RecruitTest : public CoreFixture {
protected:
    // The base set-up comes first because the following lines already use the engine and the store
    // it provides.
    void SetUp() override {
        CoreFixture::SetUp();
        managerObject_ = engine().CreateObject("Item_Manager");
        manager_ = managerObject_->AddComponent<Item_Manager_Cntr>();
        // The twelve level-1 records of a first run.
        for (size_t i = 0; i < 12; ++i)
            prefs().SetString(Keys::Princess(Data_Manager_Cntr::PrincessTypes[i]),
                              PrincessRecord::NewForm(Data_Manager_Cntr::PrincesSClassTypes[i], 1));
        // Closes the preparation, so that the twelve seeded records do not count as writes of the
        // test that follows.
        settle();
    }

    Item_Manager_Cntr& manager() { return *manager_; }
    std::string get(const std::string& key) { return prefs().GetString(key); }
    // Joined means both flags hold exactly "Y". A princess with only one of them set counts as not
    // joined, so a half-finished join fails the check.
    bool joined(const std::string& t) {
        return get(Keys::Princess_Have_YN(t)) == "Y" && get(Keys::Princess_Online_YN(t)) == "Y";
    }
    // Occupies every bench slot with a token whose letter is none of the twelve, so no slot is
    // free and no princess under test seems to stand there already. It settles at the end, so a
    // test may expect an empty list of writes straight away.
    void fillBench() {
        // Bench slots count from 1 up to and including InvBatchSize; there is no slot 0.
        for (int n = 1; n <= Data_Manager_Cntr::InvBatchSize; ++n)
            prefs().SetString(Keys::InvBatchPrincess(n), "Type1:Princess|Type2:Z|Type3:Nobody");
        settle();
    }
    static std::string token(const std::string& t) { return PrincessToken::For(t); }

    // Kept beside the component because messages are sent to the object, not to the component. The
    // fixture deletes neither pointer.
    eng::GameObject* managerObject_ = nullptr;
    Item_Manager_Cntr* manager_ = nullptr;
};

struct JoinCase {
    const char* letter;
    // The store key is spelled out here rather than built through Keys, so a change in the key's
    // spelling fails the test too.
    const char* tokenSlot;
    // False for A and C, who keep the record they have; the others get the join record at the
    // highest stored level.
    bool newRecord;
    const char* books;  // the class whose skill books rise by 100, or nullptr
};

// Runs every letter against an empty team and bench with all records at level 4. A to E land in
// their own team slots, and F to L in the first bench slot. One manager serves all the cases, so
// only the store is reset between them.
TEST_F(RecruitTest, EachPrincessJoinsIntoHerSlotWithHerRecordAndBooks) {
    const JoinCase cases[] = {
        {"A", "InvBatchPrincess_Battle_1", false, nullptr}, {"B", "InvBatchPrincess_Battle_2", true, nullptr},
        {"C", "InvBatchPrincess_Battle_4", false, nullptr}, {"D", "InvBatchPrincess_Battle_3", true, nullptr},
        {"E", "InvBatchPrincess_Battle_5", true, nullptr},  {"F", "InvBatchPrincess_1", true, nullptr},
        {"G", "InvBatchPrincess_1", true, nullptr},         {"H", "InvBatchPrincess_1", true, nullptr},
        {"I", "InvBatchPrincess_1", true, "WhiteMagic"},    {"J", "InvBatchPrincess_1", true, "DoubleSword"},
        {"K", "InvBatchPrincess_1", true, "DoubleGun"},     {"L", "InvBatchPrincess_1", true, "Lancer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const std::string t = c.letter;
        const std::string cls(Data_Manager_Cntr::PrincessClass(t));
        // Every princess so far is at level 4, and some books are already there.
        for (auto other : Data_Manager_Cntr::PrincessTypes)
            prefs().SetString(Keys::Princess(other),
                              PrincessRecord::NewForm(Data_Manager_Cntr::PrincessClass(other), 4));
        const std::string before = get(Keys::Princess(t));
        // Starting from 5 rather than from nothing shows that the books are added to the count: 5
        // + 100 = 105. Setting the count to 100 would fail.
        if (c.books) prefs().SetInt(Keys::SkillBook_Count(c.books), 5);
        settle();

        manager().GetPrincess(t);

        EXPECT_TRUE(joined(t));
        EXPECT_EQ(get(c.tokenSlot), token(t));
        const std::string joinRecord = "Class:" + cls + "|LV:4|EXP:0|STR:0|DEX:0|INT:0|CON:0|";
        EXPECT_EQ(get(Keys::Princess(t)), c.newRecord ? joinRecord : before);
        if (c.books) {
            EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count(c.books)), 105);
        }
        // Three writes belong to every join: the two flags and the token. For L, whose books rise
        // as well, that makes 4 if her level-4 record already equals the join record, and 5 if it
        // had to be replaced.
        std::vector<std::string> keys = writtenKeys();
        // A record that reads as the join record already is not written again.
        const size_t expectedWrites = 3 + (c.newRecord && before != joinRecord ? 1 : 0) + (c.books ? 1 : 0);
        EXPECT_EQ(keys.size(), expectedWrites) << ::testing::PrintToString(keys);

        // Joining twice changes nothing.
        manager().GetPrincess(t);
        // Without this guard, a repeated join would add another 100 books or take a second bench
        // slot.
        EXPECT_THAT(writtenKeys(), IsEmpty());

        // Leave the next case a clean roster.
        prefs().DeleteAll();
        settle();
    }
}

// What counts is whether the team slot's key exists, not whether the slot is empty. Slots 2 and 3
// are stored as "", so B and D go to the bench, where A holds slot 1 and they take 2 and 3. Slot 5
// has no key, so E still joins the team.
TEST_F(RecruitTest, BDAndEJoinTheTeamOnlyWhileTheirSlotWasNeverStored) {
    prefs().SetString(Keys::InvBatchPrincess_Battle(2), "");
    prefs().SetString(Keys::InvBatchPrincess_Battle(3), "");
    prefs().SetString(Keys::InvBatchPrincess(1), token("A"));
    manager().GetPrincess("B");
    manager().GetPrincess("D");
    manager().GetPrincess("E");
    EXPECT_EQ(get(Keys::InvBatchPrincess(2)), token("B"));
    EXPECT_EQ(get(Keys::InvBatchPrincess(3)), token("D"));
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(5)), token("E"));
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(2)), "");
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(3)), "");
}

// The level is the maximum over the stored records, here 30 from B against 12 from A and 1 from
// the rest. None of them is marked as joined, so membership plays no part. Only the level carries
// over; EXP and points start at 0.
TEST_F(RecruitTest, ANewPrincessStartsAtTheHighestStoredLevel) {
    prefs().SetString(Keys::Princess("A"), "Class:BigSword|LV:12|EXP:40|STR:3|DEX:0|INT:0|CON:0|");
    prefs().SetString(Keys::Princess("B"), "Class:Sword|LV:30|EXP:0|STR:0|DEX:0|INT:0|CON:0|");
    prefs().DeleteKey(Keys::Princess("H"));  // an absent record counts 0
    manager().GetPrincess("F");
    EXPECT_EQ(get(Keys::Princess("F")), "Class:Hammer|LV:30|EXP:0|STR:0|DEX:0|INT:0|CON:0|");
}

// One broken record must not stop another princess from joining. E has no readable level, and F's
// 99 is dropped because a later field fails, so B's 30 is the highest left. Had the 99 been kept
// from the partial read, G would start at 99.
TEST_F(RecruitTest, AnUnreadableRecordCountsLevelZeroAndTheJoinStillCompletes) {
    prefs().SetString(Keys::Princess("B"), "Class:Sword|LV:30|");
    prefs().SetString(Keys::Princess("E"), "Class:Axe|LV:abc|");       // unreadable
    prefs().SetString(Keys::Princess("F"), "Class:Hammer|LV:99|EXP");  // level read, then a fault
    manager().GetPrincess("G");
    EXPECT_TRUE(joined("G"));
    EXPECT_EQ(get(Keys::InvBatchPrincess(1)), token("G"));
    EXPECT_EQ(get(Keys::Princess("G")), "Class:Shield|LV:30|EXP:0|STR:0|DEX:0|INT:0|CON:0|");
    EXPECT_THAT(logDump(), HasSubstr("the record of princess E cannot be read"));
    // A and C keep their own record and need no level at all.
    manager().GetPrincess("A");
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(1)), token("A"));
}

// The bench slot must be found before the flags are written. Otherwise a failed join would leave F
// marked as joined without a place, and a later call would have no reason to seat her.
TEST_F(RecruitTest, WithNoFreeBenchSlotNothingIsWrittenUntilOneIsFree) {
    fillBench();
    manager().GetPrincess("F");
    EXPECT_THAT(writtenKeys(), IsEmpty());
    EXPECT_FALSE(prefs().HasKey(Keys::Princess_Have_YN("F")));
    // Guards against a "nothing found" result being used as a slot number and creating a key for
    // slot 0.
    EXPECT_FALSE(prefs().HasKey(Keys::InvBatchPrincess(0)));
    EXPECT_THAT(logDump(), HasSubstr("no free bench slot for princess F"));

    // B needs no bench while her team slot was never stored.
    manager().GetPrincess("B");
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(2)), token("B"));

    // A bench slot stored as "" counts as free, just like one never stored. B's team slot differs
    // here, since there a stored empty value sends her to the bench.
    prefs().SetString(Keys::InvBatchPrincess(7), "");
    manager().GetPrincess("F");
    EXPECT_TRUE(joined("F"));
    EXPECT_EQ(get(Keys::InvBatchPrincess(7)), token("F"));
}

// A finds B in team slot 1, so B moves to bench slot 2, the first free one after H. C finds her
// own token in slot 4 and displaces nobody.
TEST_F(RecruitTest, AAndCMoveWhoeverStandsInTheirTeamSlotToTheBench) {
    prefs().SetString(Keys::InvBatchPrincess(1), token("H"));
    prefs().SetString(Keys::InvBatchPrincess_Battle(1), token("B"));
    prefs().SetString(Keys::InvBatchPrincess_Battle(4), token("C"));  // her own token stays put
    manager().GetPrincess("A");
    manager().GetPrincess("C");
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(1)), token("A"));
    EXPECT_EQ(get(Keys::InvBatchPrincess(2)), token("B"));
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(4)), token("C"));
    // Still empty, which shows that C was not moved to the bench by her own arrival.
    EXPECT_EQ(get(Keys::InvBatchPrincess(3)), "");

    // With the bench full the displaced princess has nowhere to go: C does not join yet.
    prefs().DeleteKey(Keys::Princess_Have_YN("C"));
    prefs().SetString(Keys::InvBatchPrincess_Battle(4), token("I"));
    fillBench();
    manager().GetPrincess("C");
    EXPECT_THAT(writtenKeys(), IsEmpty());
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(4)), token("I"));
}

// Letters must match exactly: lower case, two letters together, an empty text and letters beyond L
// are refused by both operations before anything is written.
TEST_F(RecruitTest, OnlyTheTwelveLettersJoinAndTheMessageReachesTheManager) {
    for (const char* bad : {"M", "", "a", "AB", "Z"}) {
        SCOPED_TRACE(bad);
        manager().GetPrincess(bad);
        manager().BugFixPrincess(bad);
        EXPECT_THAT(writtenKeys(), IsEmpty());
    }
    EXPECT_THAT(logDump(), HasSubstr("\"M\" is not a princess letter"));

    // The manager can also be reached by method name, with the letter as the message text. The
    // flags are checked as well, since a delivered message alone does not show that the join ran.
    EXPECT_TRUE(eng::SendMessage(managerObject_, "GetPrincess", "J"));
    EXPECT_TRUE(joined("J"));
    EXPECT_TRUE(eng::SendMessage(managerObject_, "BugFixPrincess", "K"));
    EXPECT_TRUE(joined("K"));
}

// Repair fills the gaps in a readable record and keeps the rest: the class comes from her letter,
// absent numbers become 0, and all ten skill fields are written. Her "N" flag does not hold it
// back. Unlike GetPrincess, it seats D on the bench although her team slot was never stored.
TEST_F(RecruitTest, RepairKeepsProgressInTheFullFormAndPutsHerOnTheBench) {
    prefs().SetString(Keys::InvBatchPrincess(1), token("A"));
    prefs().SetString(Keys::Princess("D"), "LV:7|EXP:20|STR:3|CON:4|Skill_0_Level:2");
    prefs().SetString(Keys::Princess_Have_YN("D"), "N");
    settle();
    manager().BugFixPrincess("D");
    EXPECT_TRUE(joined("D"));
    EXPECT_EQ(get(Keys::InvBatchPrincess(2)), token("D"));
    EXPECT_EQ(get(Keys::Princess("D")),
              "Class:Scythe|LV:7|EXP:20|STR:3|DEX:0|INT:0|CON:4|Skill_0_Level:2|Skill_1_Level:0|Skill_2_Level:0|"
              "Skill_3_Level:0|Skill_4_Level:0|Skill_5_Level:0|Skill_6_Level:0|Skill_7_Level:0|Skill_8_Level:0|"
              "Skill_9_Level:0");
    // Exactly these four keys, in any order; the books and the team slots stay untouched.
    EXPECT_THAT(writtenKeys(), UnorderedElementsAre("set Princess_D_Have_YN", "set Princess_D_Online_YN",
                                                    "set InvBatchPrincess_2", "set Princess_D"));
}

// An unreadable record is dropped as a whole, not salvaged field by field: EXP 5 and STR 9 are
// lost in the first case and level 40 in the second. A missing or empty record ends in the same
// level-one form.
TEST_F(RecruitTest, RepairOfAnUnreadableOrMissingRecordStartsAtLevelOne) {
    const std::string levelOne =
        "Class:Staff|LV:1|EXP:0|STR:0|DEX:0|INT:0|CON:0|Skill_0_Level:0|Skill_1_Level:0|Skill_2_Level:0|"
        "Skill_3_Level:0|Skill_4_Level:0|Skill_5_Level:0|Skill_6_Level:0|Skill_7_Level:0|Skill_8_Level:0|"
        "Skill_9_Level:0";
    struct Case {
        const char* what;
        std::optional<std::string> record;
    };
    const Case cases[] = {{"level not a number", "Class:Staff|LV:ten|EXP:5|STR:9"},
                          {"field without a value", "Class|LV:40"},
                          {"no record", std::nullopt},
                          {"empty record", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.record) prefs().SetString(Keys::Princess("H"), *c.record);
        else prefs().DeleteKey(Keys::Princess("H"));
        // Emptied in each round, so that the check below sees a token placed by this repair and
        // not one left by the round before.
        prefs().SetString(Keys::InvBatchPrincess(1), "");
        manager().BugFixPrincess("H");
        EXPECT_EQ(get(Keys::Princess("H")), levelOne);
        EXPECT_EQ(get(Keys::InvBatchPrincess(1)), token("H"));
    }
}

// The record stays in its short form too, so the search for a slot comes before the rewriting of
// the record.
TEST_F(RecruitTest, RepairWithNoFreeBenchSlotChangesNothing) {
    fillBench();
    prefs().SetString(Keys::Princess("E"), "Class:Axe|LV:9");
    settle();
    manager().BugFixPrincess("E");
    EXPECT_THAT(writtenKeys(), IsEmpty());
    EXPECT_EQ(get(Keys::Princess("E")), "Class:Axe|LV:9");
    EXPECT_THAT(logDump(), HasSubstr("no free bench slot for princess E"));
}

TEST_F(RecruitTest, RebuildingTheWholeRosterFillsTheBenchInOrder) {
    // What the options window's roster repair does: empty every team and bench slot, then
    // repair each princess the progress entitles to.
    prefs().SetString(Keys::InvBatchPrincess_Battle(1), token("A"));
    prefs().SetString(Keys::InvBatchPrincess_Battle(4), token("C"));
    prefs().SetString(Keys::InvBatchPrincess_Battle(2), token("A"));  // a duplicate from a damaged store
    prefs().SetString(Keys::InvBatchPrincess(3), token("B"));
    // All slots are cleared before the first repair, because a token left behind would keep its
    // bench slot occupied and shift those who follow.
    for (int n = 1; n <= 10; ++n) prefs().SetString(Keys::InvBatchPrincess_Battle(n), "");
    for (int n = 1; n <= Data_Manager_Cntr::InvBatchSize; ++n) prefs().SetString(Keys::InvBatchPrincess(n), "");
    // C stands before B on purpose: the bench follows the order of the calls, not the alphabet, so
    // C takes slot 2 and B slot 3.
    const std::vector<std::string> roster = {"A", "C", "B", "D", "E", "F", "G", "H"};
    for (const auto& t : roster) manager().BugFixPrincess(t);
    for (size_t i = 0; i < roster.size(); ++i) {
        EXPECT_EQ(get(Keys::InvBatchPrincess(static_cast<int>(i) + 1)), token(roster[i]));
        EXPECT_TRUE(joined(roster[i]));
    }
    // Eight repairs use exactly eight slots; neither the duplicate of A nor the old token of B
    // leaves an extra one.
    EXPECT_EQ(get(Keys::InvBatchPrincess(9)), "");
}

}  // namespace
}  // namespace coretest
