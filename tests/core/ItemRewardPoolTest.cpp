// The reward pools rolled when the item manager starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Random.h"

namespace coretest {
namespace {

using ::testing::HasSubstr;

// Returns the dungeon names of a chapter in table order. Any number other than 1 gets the chapter
// 2 list, so callers have to pass 1 or 2.
std::vector<std::string> chapterDungeons(int chapter) {
    std::vector<std::string> out;
    if (chapter == 1)
        for (auto d : Data_Manager_Cntr::BossTypes) out.emplace_back(d);
    else
        for (auto d : Data_Manager_Cntr::BossTypes_Chapter_2) out.emplace_back(d);
    return out;
}

// Every pool key of a chapter.
std::set<std::string> poolKeys(int chapter) {
    // Each dungeon adds 36 keys: six difficulties, each with two item keys and four material keys.
    // The set keeps them sorted, which rolledOnly and the seed test rely on.
    std::set<std::string> keys;
    for (const std::string& D : chapterDungeons(chapter)) {
        for (int k = 1; k <= 2; ++k)
            for (int d = 0; d <= 5; ++d) keys.insert(Keys::InvRewardItem(k, D, d));
        for (int k = 1; k <= 4; ++k)
            for (int d = 0; d <= 5; ++d) keys.insert(Keys::InvRewardMeterial(k, D, d));
    }
    return keys;
}

// Runs the item manager on a seeded generator and judges a roll by two things: the records left in
// the preferences, and the log of keys written. Tests that need a damaged catalogue build one with
// catalogueWithout before they start the scene.
class ItemRewardPoolTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        eng::Random::seed(61130);
    }
    void TearDown() override {
        CoreFixture::TearDown();
        // dir_ stays empty in tests that never build a catalogue, and then there is no folder to
        // remove.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::string get(const std::string& key) { return prefs().GetString(key); }
    // The pool keys written since the last settle.
    std::set<std::string> writtenPoolKeys() {
        std::set<std::string> out;
        for (const std::string& w : writtenKeys()) {
            // A log entry is an action, a space and the key: "set DayReward" gives "DayReward",
            // which the prefix test below then leaves out.
            const std::string key = w.substr(w.find(' ') + 1);
            if (key.rfind("InvReward", 0) == 0) out.insert(key);
        }
        return out;
    }
    // True when the pool keys written since the last settle are `chapter`'s, and only its: a
    // roll that gives a key the record it held already writes nothing for that key.
    bool rolledOnly(int chapter) {
        // Three conditions must hold: something was written, nothing lies outside the chapter's
        // pool, and more than half of the pool was written. For a pool of 360 keys that means at
        // least 181. std::includes needs sorted ranges, which std::set provides.
        const std::set<std::string> written = writtenPoolKeys(), pool = poolKeys(chapter);
        return !written.empty() && std::includes(pool.begin(), pool.end(), written.begin(), written.end()) &&
               written.size() * 2 > pool.size();
    }
    Item_Manager_Cntr& manager() { return *eng::Find("Item_Manager")->GetComponent<Item_Manager_Cntr>(); }

    // An English catalogue of our own next to the game's scenes: `drop` names the rows to leave out.
    void catalogueWithout(const std::string& drop) {
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/princess_pool_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::copy(kGameAssets / "Scene", dir_ / "Scene");
        std::filesystem::create_directories(dir_ / "XML");
        std::filesystem::copy(kGameAssets / "XML" / "Lang.xml", dir_ / "XML" / "Lang.xml");
        std::ifstream in(kGameAssets / "XML" / "Item_EN.xml");
        std::ofstream out(dir_ / "XML" / "Item_EN.xml");
        // Works on whole lines: a line containing the drop text is left out and the others are
        // copied unchanged. An empty drop text keeps every line.
        for (std::string line; std::getline(in, line);)
            if (drop.empty() || line.find(drop) == std::string::npos) out << line << "\n";
        // Flushes the rows to disk before the resource root is switched to this folder.
        out.close();
        eng::Resources::setRoot(dir_);
        // Drops anything loaded under the previous root, which could otherwise be served in place
        // of the filtered catalogue.
        eng::Resources::clearCache();
        // The English item list is the only one in this folder, so the stored language has to
        // select it.
        prefs().SetString(Keys::Lang, "EN");
    }

    std::filesystem::path dir_;
};

TEST_F(ItemRewardPoolTest, AFreshStartRollsBothChaptersAndASecondStartNothing) {
    start("Main");
    const std::set<std::string> written = writtenPoolKeys();
    std::set<std::string> expected = poolKeys(2);
    // merge moves over only keys that are not there yet. A key shared by both chapters would
    // therefore lower the total of 756, which is 21 dungeons times 36 keys.
    expected.merge(poolKeys(1));
    ASSERT_EQ(expected.size(), 756u);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(prefs().GetInt(Keys::DayReward), 1);
    EXPECT_EQ(engine().errorCount(), 0u) << logDump();

    for (int chapter : {1, 2}) {
        std::set<std::string> books;
        // Both tables are copied into vectors because the two branches of the conditional need one
        // common type.
        for (auto b : chapter == 1 ? std::vector<std::string_view>(Data_Manager_Cntr::Chapter1SkillBookTypes.begin(),
                                                                   Data_Manager_Cntr::Chapter1SkillBookTypes.end())
                                   : std::vector<std::string_view>(Data_Manager_Cntr::Chapter2SkillBookTypes.begin(),
                                                                   Data_Manager_Cntr::Chapter2SkillBookTypes.end()))
            books.insert("SkillBook_" + std::string(b));
        std::set<std::string> booksSeen;
        for (const std::string& D : chapterDungeons(chapter)) {
            SCOPED_TRACE(D);
            for (int d = 0; d <= 5; ++d) {
                // The grade depends on dungeon and difficulty. Items and materials are both held
                // to it, while the books are checked only by code.
                const std::string grade(Item_Manager_Cntr::RewardGrade(D, d));
                for (int k = 1; k <= 2; ++k) {
                    const std::string record = get(Keys::InvRewardItem(k, D, d));
                    const Item it = ItemRecord::Read(record);
                    EXPECT_EQ(it.Class, grade) << record;
                    EXPECT_TRUE(manager().HS_ItemList.contains(it.Code)) << record;
                    EXPECT_EQ(record.rfind("Code:", 0), 0u);
                }
                // Material keys 1 and 2 hold skill books, 3 and 4 hold materials; the two kinds
                // come from different lists.
                for (int k = 1; k <= 2; ++k) {
                    const Item book = ItemRecord::Read(get(Keys::InvRewardMeterial(k, D, d)));
                    EXPECT_TRUE(books.count(book.Code)) << book.Code;
                    booksSeen.insert(book.Code);
                }
                for (int k = 3; k <= 4; ++k) {
                    const Item material = ItemRecord::Read(get(Keys::InvRewardMeterial(k, D, d)));
                    EXPECT_EQ(material.Class, grade);
                    EXPECT_TRUE(manager().HS_MaterialList.contains(material.Code)) << material.Code;
                }
            }
        }
        // Equality works both ways: no book of the other chapter was rolled, and each book of this
        // one came up at least once. The second half depends on the seed set in SetUp.
        EXPECT_EQ(booksSeen, books);
    }
    // The endless dungeon shares its items and materials among its difficulties, not its books.
    int booksShared = 0;
    // Difficulty 0 is the reference for the other five. Five difficulties with two books each make
    // ten comparisons, so a count below 10 proves that at least one book was rolled separately,
    // while chance matches are allowed.
    for (int d = 1; d <= 5; ++d) {
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(get(Keys::InvRewardItem(k, "UNLIMITED", d)), get(Keys::InvRewardItem(k, "UNLIMITED", 0)));
            if (get(Keys::InvRewardMeterial(k, "UNLIMITED", d)) == get(Keys::InvRewardMeterial(k, "UNLIMITED", 0)))
                ++booksShared;
        }
        for (int k = 3; k <= 4; ++k)
            EXPECT_EQ(get(Keys::InvRewardMeterial(k, "UNLIMITED", d)), get(Keys::InvRewardMeterial(k, "UNLIMITED", 0)));
    }
    EXPECT_LT(booksShared, 10);
    EXPECT_NE(get(Keys::InvRewardItem(1, "A", 1)), get(Keys::InvRewardItem(1, "A", 0)));

    settle();
    start("Main");
    EXPECT_TRUE(writtenPoolKeys().empty());
    start("Main");
    const std::vector<std::string> again = writtenKeys();
    // DayReward lies outside the pool prefix, so writtenPoolKeys would not show it; the raw log is
    // searched instead.
    EXPECT_EQ(std::count(again.begin(), again.end(), "set DayReward"), 0);
}

TEST_F(ItemRewardPoolTest, ANewDayRollsOnlyTheChapterOfTheChosenDungeon) {
    struct Case {
        int chapter;  // DungeonChapter
        int rolled;   // the chapter rolled again, 0 for none
    };
    // The stored chapter counts from 0: 0 rolls chapter 1 and 1 rolls chapter 2. 2 and -1 match
    // neither chapter, so nothing may be rolled.
    for (const Case& c : {Case{1, 2}, Case{0, 1}, Case{2, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.chapter);
        freshEngine();
        start("Main");
        // The first start left DayReward at 1, so Day 2 makes the pools out of date.
        prefs().SetInt(Keys::Day, 2);
        prefs().SetInt(Keys::DungeonChapter, c.chapter);
        settle();
        start("Main");
        if (c.rolled) EXPECT_TRUE(rolledOnly(c.rolled));
        else EXPECT_TRUE(writtenPoolKeys().empty());
        // DayReward moves up to 2 only when a roll took place. Otherwise it stays at 1, and the
        // day remains due for a later start.
        EXPECT_EQ(prefs().GetInt(Keys::DayReward), c.rolled ? 2 : 1);
    }
    // The finale sets both counters back to 0: current again.
    freshEngine();
    start("Main");
    // Zero must not be read as "never rolled": what counts is that the two counters are equal.
    prefs().SetInt(Keys::Day, 0);
    prefs().SetInt(Keys::DayReward, 0);
    settle();
    start("Main");
    EXPECT_TRUE(writtenPoolKeys().empty());
}

TEST_F(ItemRewardPoolTest, AMissingSkillBookStopsTheRollAndTheNextStartTriesAgain) {
    catalogueWithout("SkillBook_");
    start("Main");
    // Chapter 2 comes first: its first dungeon gets its two items, and its first skill-book key
    // stops the whole check before chapter 1.
    std::set<std::string> jItems;
    // Twelve keys are expected, two items at six difficulties. Both items of a dungeon are thus
    // written for all difficulties before its first book is tried.
    for (int k = 1; k <= 2; ++k)
        for (int d = 0; d <= 5; ++d) jItems.insert(Keys::InvRewardItem(k, "J", d));
    EXPECT_EQ(writtenPoolKeys(), jItems);
    // The day is recorded only after a complete check, and its absence is what lets the next start
    // try again.
    EXPECT_FALSE(prefs().HasKey(Keys::DayReward));
    EXPECT_THAT(logDump(), HasSubstr("InvRewardMeterial_1_J_0"));

    // With the rows back, the next start rolls the day's chapter. Chapter 2 counts as rolled
    // (its first item key is there) and waits for a day on which one of its dungeons is chosen.
    eng::Resources::setRoot(kGameAssets);
    // Without this the filtered catalogue could still come from the cache, and the roll would stop
    // once more.
    eng::Resources::clearCache();
    settle();
    start("Main");
    EXPECT_TRUE(rolledOnly(1));
    EXPECT_EQ(prefs().GetInt(Keys::DayReward), 1);
}

TEST_F(ItemRewardPoolTest, ACatalogueWithoutUsableRowsStopsAtOnceInsteadOfHanging) {
    // The three texts remove, in turn, all item rows, the rows of one grade, and the rows with an
    // attribute value ending in "material". Each leaves some draw without a candidate, where
    // drawing until one fits would never end.
    for (const char* drop : {"<Item ", "Class=\"Artifact\"", "material\""}) {
        SCOPED_TRACE(drop);
        freshEngine();
        // Comes after freshEngine because it stores the language in the preferences, which have to
        // be those of the new engine.
        catalogueWithout(drop);
        start("Main");
        // Only an upper bound, because some pools may be filled before the roll reaches a draw
        // with no candidates.
        EXPECT_TRUE(writtenPoolKeys().size() < 756u);
        EXPECT_FALSE(prefs().HasKey(Keys::DayReward));
        EXPECT_EQ(prefs().GetInt(Keys::Gold), 60);  // the rest of the start went on
    }
}

TEST_F(ItemRewardPoolTest, OnlyChaptersOneAndTwoCanBeRolled) {
    start("Main");
    settle();
    // A refused chapter returns false and, as the next check shows, writes no key of any kind, not
    // just no pool key.
    for (int chapter : {0, 3, -1}) EXPECT_FALSE(manager().MakeRewardItem_Step_2(chapter));
    EXPECT_TRUE(writtenKeys().empty());
    // The direct call rolls even though the day's pools are current; the comparison of days is not
    // part of this step.
    EXPECT_TRUE(manager().MakeRewardItem_Step_2(1));
    EXPECT_TRUE(rolledOnly(1));
}

TEST_F(ItemRewardPoolTest, TheSameSeedRollsTheSamePools) {
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        freshEngine();
        // Has to come before start, since the rolls happen while the scene starts. It replaces the
        // seed from SetUp, so both runs begin at the same point.
        eng::Random::seed(99);
        start("Main");
        std::vector<std::string> values;
        // Chapter 1 is rolled after chapter 2 on a fresh start, so its records also depend on the
        // draws made before it. The sorted keys put the values of both runs in the same order.
        for (const std::string& k : poolKeys(1)) values.push_back(get(k));
        if (run == 0) first = values;
        else EXPECT_EQ(values, first);
    }
}

}  // namespace
}  // namespace coretest
