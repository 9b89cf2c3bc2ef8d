// Rewards of a paid win: the two items into the first free bag slots, skill books and set
// materials by the multiplier, the six reward frames, and the bonus gold.
#include <gmock/gmock.h>

#include <limits>
#include <map>
#include <sstream>

#include "BattleTestFixture.h"
#include "core/BattleRules.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item.h"
#include "inventory/Slot_Cntr.h"
#include "platform/HeadlessDriver.h"
#include "platform/Random.h"
#include "platform/Widgets.h"

namespace battletest {
namespace {

class BattleRewardTest : public BattleFixture {
protected:
    // Hand-made pool of dungeon D at difficulty d: a ring and a spear, two books, two materials.
    void pool(const std::string& D, int d, const std::string& book1 = "SkillBook_Staff",
              const std::string& book2 = "SkillBook_Lancer", int set1 = 3, int set2 = 12) {
        auto record = [](const std::string& code, const std::string& type, const std::string& grade, int setNo,
                         float value) {
            Item i;
            i.Code = code;
            i.Type1 = type;
            i.Class = grade;
            i.SetNo = setNo;
            i.Value = value;
            return ItemRecord::Write(i);
        };
        prefs().SetString(Keys::InvRewardItem(1, D, d), record("Ring_05", "Ring", "Rare", 15, 35));
        prefs().SetString(Keys::InvRewardItem(2, D, d), record("Spear_02", "Spear", "Epic", 22, 120));
        prefs().SetString(Keys::InvRewardMeterial(1, D, d), record(book1, "SkillBook", "Normal", 0, 0));
        prefs().SetString(Keys::InvRewardMeterial(2, D, d), record(book2, "SkillBook", "Normal", 0, 0));
        prefs().SetString(Keys::InvRewardMeterial(3, D, d), record("Material_03", "Material", "Normal", set1, 0));
        prefs().SetString(Keys::InvRewardMeterial(4, D, d), record("Material_12", "Material", "Magic", set2, 0));
    }
    static constexpr const char* kGetItem = "CanvasResult/DungeonResultWindow/GetItem/";
    // The reward widgets under "GetItem", shown or not.
    std::vector<eng::GameObject*> rewards() {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* o : path("CanvasResult/DungeonResultWindow/GetItem")->children())
            if (o->compareTag("Reward")) out.push_back(o);
        return out;
    }
    // The reward widget on frame `frame`.
    eng::GameObject* widget(const std::string& frame) {
        for (eng::GameObject* o : rewards())
            if (o->position() == path(kGetItem + frame)->position()) return o;
        return nullptr;
    }
};

// The whole way of a new game: a won floor 0 of dungeon A pays the rolled pool's two items into
// the first free bag slots and counts its books and materials by the multiplier; the day and the
// clear count rise; "Button_Back" leads through "Loading" to "Main".
TEST_F(BattleRewardTest, WonFirstFloorPaysAndTheBackButtonLeadsToTheLobby) {
    firstRun();
    choose("A");
    prefs().SetInt(Keys::Multy_Count, 2);
    prefs().SetString(Keys::Inv(1), "Code:Box_1|Name:Normal_Box|Type1:Box|Class:Normal|");
    prefs().SetString(Keys::Inv(3), "Code:Box_2|Name:Magic_Box|Type1:Box|Class:Magic|");
    const std::string item1 = prefs().GetString(Keys::InvRewardItem(1, "A", 0));
    const std::string item2 = prefs().GetString(Keys::InvRewardItem(2, "A", 0));
    ASSERT_FALSE(item1.empty());
    ASSERT_FALSE(item2.empty());
    // What the rolled books and materials should add: 2 a book, 2 x (0 + 1) a material.
    std::map<std::string, int> expected;
    for (int k = 1; k <= 2; ++k) {
        const std::string code = ItemRecord::Read(prefs().GetString(Keys::InvRewardMeterial(k, "A", 0))).Code;
        ASSERT_EQ(code.rfind("SkillBook_", 0), 0u) << code;
        expected[Keys::SkillBook_Count(code.substr(10))] += 2;
    }
    for (int k = 3; k <= 4; ++k)
        expected[Keys::Material_Count(ItemRecord::Read(prefs().GetString(Keys::InvRewardMeterial(k, "A", 0))).SetNo)] +=
            2;
    for (auto& [key, add] : expected) add += prefs().GetInt(key);

    loadBattle();
    winBattle();
    EXPECT_EQ(prefs().GetString(Keys::Inv(2)), item1);
    EXPECT_EQ(prefs().GetString(Keys::Inv(4)), item2);
    EXPECT_EQ(prefs().GetString(Keys::Inv(5)), "");
    for (const auto& [key, value] : expected) EXPECT_EQ(prefs().GetInt(key), value) << key;
    EXPECT_EQ(prefs().GetInt(Keys::Day), 2);
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount("A")), 1);
    EXPECT_EQ(prefs().GetInt(Keys::DungeonClearCount_Max("A")), 1);
    EXPECT_EQ(eng::FindGameObjectsWithTag("Reward").size(), 6u);

    eng::GameObject* back = path("CanvasResult/DungeonResultWindow/Menu/Button_Back");
    ASSERT_TRUE(back->GetComponent<eng::Button>()->press());
    EXPECT_THAT(script<UI_Sound_Manager_Cntr>("UI_Sound_Manager")->Clips, ::testing::ElementsAre("ButtonClick_1"));
    EXPECT_FALSE(shown("CanvasResult/DungeonResultWindow"));
    std::vector<std::string> scenes{engine().sceneName()};
    for (int i = 0; i < 120; ++i) {
        engine().step();
        if (engine().sceneName() != scenes.back()) {
            scenes.push_back(engine().sceneName());
            if (scenes.back() == "Loading") {
                EXPECT_EQ(prefs().GetString(Keys::TargetScene), "Main");
            }
        }
    }
    EXPECT_THAT(scenes, ::testing::ElementsAre("Battle", "Loading", "Main"));
}

// A touch on a reward of the result window shows that reward's information over the window:
// the items and the books alike, as rewards won (values shown, the popup in its own place).
TEST_F(BattleRewardTest, TouchingARewardOfTheResultWindowShowsItsInformation) {
    firstRun();
    choose("A");
    loadBattle();
    winBattle();
    ASSERT_TRUE(shown("CanvasResult/DungeonResultWindow"));
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    const std::string popup = "CanvasItemInfo/ItemInfoWindow";
    struct Case {
        const char *widget, *frame;
    };
    // The first widget of each template lies on the first frame it fills.
    for (const Case c : {Case{"ResultItem", "InvRewardItem_1"}, Case{"RewardItem", "InvRewardMeterial_1"}}) {
        SCOPED_TRACE(c.widget);
        ASSERT_TRUE(driver.run(std::string("tap ") + kGetItem + c.widget)) << err.str();
        ASSERT_TRUE(shown(popup)) << "a touch on the reward opens its information";
        EXPECT_EQ(path(kGetItem + std::string(c.frame))->GetComponent<Slot_Cntr>()->SlotName,
                  std::string(c.frame) + "_A_0");
        const Item won = ItemRecord::Read(prefs().GetString(std::string(c.frame) + "_A_0"));
        ASSERT_FALSE(won.Name.empty());
        EXPECT_EQ(textAt(popup + "/Txt_ItemName"), won.Name);
        EXPECT_EQ(path(popup)->position().x, -40.0f) << "a reward won keeps the popup's place";
        ASSERT_TRUE(driver.run("tap " + popup + "/Button_Close")) << err.str() << " (the popup lies over the result)";
        EXPECT_FALSE(shown(popup));
    }
}

// Books count once per multiplier each; materials M x (d + 1) in the first chapter and M x (d + 2)
// in the second; the frames show exactly what is added.
TEST_F(BattleRewardTest, BooksAndMaterialsByMultiplierDifficultyAndChapter) {
    struct Case {
        const char* name;
        std::string dungeon;
        int chapter, d, M;
        std::string book1, book2;
        int set1, set2;
        std::map<std::string, int> added;
        const char* bookFrame;
        const char* materialFrame;
    };
    const Case cases[] = {
        {"chapter 1, difficulty 2, multiplier 3",
         "A",
         0,
         2,
         3,
         "SkillBook_Staff",
         "SkillBook_Lancer",
         3,
         12,
         {{"SkillBook_Count_Staff", 3},
          {"SkillBook_Count_Lancer", 3},
          {"Material_Count_3", 9},
          {"Material_Count_12", 9}},
         "3",
         "9"},
        {"chapter 2, difficulty 5, multiplier 3",
         "J",
         1,
         5,
         3,
         "SkillBook_Axe",
         "SkillBook_Sword",
         40,
         41,
         {{"SkillBook_Count_Axe", 3},
          {"SkillBook_Count_Sword", 3},
          {"Material_Count_40", 21},
          {"Material_Count_41", 21}},
         "3",
         "21"},
        {"two books of one class, two materials of one set",
         "B",
         0,
         0,
         2,
         "SkillBook_Staff",
         "SkillBook_Staff",
         7,
         7,
         {{"SkillBook_Count_Staff", 4}, {"Material_Count_7", 4}},
         "2",
         "2"},
        {"an unknown book code counts nothing",
         "C",
         0,
         1,
         1,
         "SkillBook_Nothing",
         "SkillBook_Sniper",
         5,
         6,
         {{"SkillBook_Count_Sniper", 1}, {"Material_Count_5", 2}, {"Material_Count_6", 2}},
         "1",
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        choose(c.dungeon, c.chapter);
        prefs().SetInt(Keys::DungeonDifficulty(c.dungeon), c.d);
        prefs().SetInt(Keys::Multy_Count, c.M);
        team({"A"});
        team({"A"}, true);
        loadBattle();
        pool(c.dungeon, c.d, c.book1, c.book2, c.set1, c.set2);
        prefs().Commit();
        prefs().clearWriteLog();
        bm().GiveReward();
        for (const auto& [key, add] : c.added) EXPECT_EQ(prefs().GetInt(key), add) << key;
        // Nothing else is counted.
        for (const auto& w : prefs().writeLog()) {
            if (w.key.rfind("SkillBook_Count_", 0) == 0 || w.key.rfind("Material_Count_", 0) == 0) {
                EXPECT_TRUE(c.added.count(w.key)) << w.key;
            }
        }
        EXPECT_EQ(textAt(std::string(kGetItem) + "RewardItem/Txt_Count"), c.bookFrame);
        ASSERT_TRUE(widget("InvRewardMeterial_4"));
        EXPECT_EQ(widget("InvRewardMeterial_4")->Find("Txt_Count")->GetComponent<eng::Text>()->text, c.materialFrame);
        EXPECT_EQ(widget("InvRewardMeterial_1")->Find("Txt_Count")->GetComponent<eng::Text>()->text, c.bookFrame);
        EXPECT_EQ(prefs().GetString(Keys::Inv(1)), prefs().GetString(Keys::InvRewardItem(1, c.dungeon, c.d)));
        EXPECT_EQ(prefs().GetString(Keys::Inv(2)), prefs().GetString(Keys::InvRewardItem(2, c.dungeon, c.d)));
        bm().GiveReward();
        EXPECT_EQ(prefs().GetInt(c.added.begin()->first), c.added.begin()->second) << "paid once";
    }
}

// The frames: one widget each, named without "(Clone)", tagged "Reward", at its frame; the frame
// takes the grade's colour; a ring shows the defence icon with its value, a spear the attack
// icon; books and materials hide the value and show the count.
TEST_F(BattleRewardTest, FramesShowWhatIsGiven) {
    choose("A");
    prefs().SetInt(Keys::Multy_Count, 1);
    team({"A"});
    loadBattle();
    pool("A", 0);
    bm().GiveReward();
    ASSERT_EQ(rewards().size(), 6u);
    eng::GameObject* ring = widget("InvRewardItem_1");
    eng::GameObject* spear = widget("InvRewardItem_2");
    eng::GameObject* book = widget("InvRewardMeterial_1");
    ASSERT_TRUE(ring && spear && book);
    EXPECT_EQ(ring->name(), "ResultItem");
    EXPECT_EQ(book->name(), "RewardItem");
    EXPECT_EQ(ring->parent(), path(std::string(kGetItem).substr(0, std::string(kGetItem).size() - 1)));
    EXPECT_EQ(ring->localScale(), (eng::Vec3{0.9f, 0.9f, 0.9f}));
    auto img = [](eng::GameObject* w, const char* c) { return w->Find(c)->GetComponent<eng::Image>(); };
    auto txt = [](eng::GameObject* w, const char* c) { return w->Find(c)->GetComponent<eng::Text>()->text; };
    EXPECT_EQ(img(ring, "Img_Item")->sprite, "Sprite/Item/Ring/Ring_05");
    EXPECT_EQ(img(ring, "Img_Type")->sprite, "Sprite/Item/Skill/DEF");
    EXPECT_EQ(txt(ring, "Txt_Value"), "35");
    EXPECT_TRUE(ring->Find("Txt_Value")->activeSelf());
    EXPECT_EQ(img(spear, "Img_Type")->sprite, "Sprite/Item/Skill/ATK");
    EXPECT_EQ(txt(spear, "Txt_Value"), "120");
    EXPECT_EQ(img(book, "Img_Item")->sprite, "Sprite/Item/SkillBook/SkillBook_Staff");
    EXPECT_FALSE(book->Find("Txt_Value")->activeSelf());
    EXPECT_FALSE(book->Find("Img_Type")->activeSelf());
    EXPECT_TRUE(book->Find("Txt_x")->activeSelf());
    EXPECT_TRUE(book->Find("Txt_Count")->activeSelf());
    eng::Color rare = Common::getItemClassColorTextAndBorder("Rare");
    rare.a = 1;
    EXPECT_EQ(path(std::string(kGetItem) + "InvRewardItem_1")->GetComponent<eng::Image>()->color, rare);
}

// Fixes: with a single free slot the first item takes it and the second is left out and logged;
// a full bag takes neither and nothing stored is overwritten.
TEST_F(BattleRewardTest, FullBagSkipsTheItemAndLogsIt) {
    for (int freeSlots : {1, 0}) {
        SCOPED_TRACE(freeSlots);
        fresh();
        choose("A");
        prefs().SetInt(Keys::Multy_Count, 1);
        team({"A"});
        for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize - freeSlots; ++n)
            prefs().SetString(Keys::Inv(n), "Code:Box_1|Name:Normal_Box|Type1:Box|Class:Normal|");
        loadBattle();
        pool("A", 0);
        bm().GiveReward();
        const std::string last = prefs().GetString(Keys::Inv(Data_Manager_Cntr::InvCommonSize));
        if (freeSlots == 1) EXPECT_EQ(last, prefs().GetString(Keys::InvRewardItem(1, "A", 0)));
        else EXPECT_EQ(last.rfind("Code:Box_1", 0), 0u);
        EXPECT_EQ(logCount("the bag is full"), freeSlots == 1 ? 1u : 2u);
        EXPECT_EQ(prefs().GetInt("SkillBook_Count_Staff"), 1) << "the books are counted all the same";
    }
}

// An empty pool slot shows no widget and pays nothing; a missing multiplier pays as the battle
// was played with it: once.
TEST_F(BattleRewardTest, EmptyPoolAndMissingMultiplier) {
    choose("A");
    team({"A"});
    loadBattle();
    pool("A", 0);
    prefs().SetString(Keys::InvRewardItem(2, "A", 0), "");
    prefs().SetString(Keys::InvRewardMeterial(3, "A", 0), "Code:|SetNo:|");
    prefs().DeleteKey(Keys::Multy_Count);
    bm().GiveReward();
    EXPECT_EQ(rewards().size(), 4u);
    EXPECT_FALSE(widget("InvRewardItem_2"));
    EXPECT_FALSE(widget("InvRewardMeterial_3"));
    EXPECT_EQ(prefs().GetString(Keys::Inv(1)), prefs().GetString(Keys::InvRewardItem(1, "A", 0)));
    EXPECT_EQ(prefs().GetString(Keys::Inv(2)), "");
    EXPECT_EQ(prefs().GetInt("SkillBook_Count_Staff"), 1);
    EXPECT_EQ(prefs().GetInt(Keys::Material_Count(12)), 1);
    EXPECT_EQ(widget("InvRewardMeterial_4")->Find("Txt_Count")->GetComponent<eng::Text>()->text, "1");
}

// An edited store: the multiplier is held to what the battle plays (1 to 3), so a huge one
// neither hangs the win nor pays for battles never fought, and counters already at their
// maximum stay there instead of wrapping (the sanitizer build fails on any signed overflow).
TEST_F(BattleRewardTest, StoredExtremesAreHeld) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t stored;
        int paid;
    };
    for (const Case c : {Case{kMax, 3}, Case{99, 3}, Case{-5, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.stored);
        fresh();
        choose("A");
        prefs().SetInt(Keys::DungeonDifficulty("A"), 2);
        prefs().SetInt(Keys::Multy_Count, c.stored);
        team({"A"});
        loadBattle();
        pool("A", 2);
        bm().GiveReward();
        EXPECT_EQ(prefs().GetInt("SkillBook_Count_Staff"), c.paid);
        EXPECT_EQ(prefs().GetInt(Keys::Material_Count(3)), c.paid * 3);
        EXPECT_EQ(widget("InvRewardMeterial_1")->Find("Txt_Count")->GetComponent<eng::Text>()->text,
                  std::to_string(c.paid));
    }

    // Every counter a win raises, at its maximum.
    fresh();
    choose("A");
    prefs().SetInt(Keys::DungeonDifficulty("A"), kMax);
    prefs().SetInt(Keys::Multy_Count, kMax);
    for (const char* key :
         {"Gold", "Day", "SkillBook_Count_Staff", "SkillBook_Count_Lancer", "Material_Count_3", "Material_Count_12"})
        prefs().SetInt(key, kMax);
    team({"A"});
    loadBattle();
    pool("A", kMax);
    EXPECT_EQ(BattleRules::RewardGoldChance("S", kMax, kMax), kMax);
    bm().GoldReward_YN = "Y";
    winBattle();
    for (const char* key :
         {"Gold", "Day", "SkillBook_Count_Staff", "SkillBook_Count_Lancer", "Material_Count_3", "Material_Count_12"})
        EXPECT_EQ(prefs().GetInt(key), kMax) << key;
}

// The roll at set-up: a draw below the chance shows the badge with the window, and a paid win
// grants exactly one gold however often it is asked; the endless dungeon never hits.
TEST_F(BattleRewardTest, BonusGoldRollAndGrant) {
    // Dungeon J at difficulty 5, multiplier 3: chance 50 of 101; a few seeds give both outcomes.
    int hits = 0, misses = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        fresh();
        eng::Random::seed(seed);
        choose("J", 1);
        prefs().SetInt(Keys::DungeonDifficulty("J"), 5);
        prefs().SetInt(Keys::Multy_Count, 3);
        prefs().SetString(Keys::TeamType, "B");
        team({"A"}, true);
        loadBattle();
        const bool hit = bm().GoldReward_YN == "Y";
        (hit ? hits : misses)++;
        EXPECT_EQ(path(std::string(kGetItem) + "Reward_Gold")->activeSelf(), hit);
        EXPECT_FALSE(shown(std::string(kGetItem) + "Reward_Gold")) << "seen only with the window";
        const int gold = prefs().GetInt(Keys::Gold);
        bm().ClickRewardGold();
        bm().ClickRewardGold();
        EXPECT_EQ(prefs().GetInt(Keys::Gold), gold + (hit ? 1 : 0));
    }
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);

    fresh();
    choose("UNLIMITED");
    team({"A"});
    loadBattle();
    EXPECT_EQ(bm().GoldReward_YN, "N");
    bm().ClickRewardGold();
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 0);
}

}  // namespace
}  // namespace battletest
