// Start-up: loading "Main" writes the first-run data once and applies the corrections made at
// every start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdlib.h>

#include "CoreFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "support/GameProcess.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each test prepares the store, loads a scene through start() and compares what the store holds
// afterwards. Calling start() again without freshEngine() keeps the store, which is how a later
// start of the same game is played.
class StartupTest : public CoreFixture {
protected:
    // Every stored key as "type key value", sorted by key.
    // Every stored key but the reward pools (their own tests check those).
    std::vector<std::string> state() {
        std::vector<std::string> out;
        // rfind() with position 0 can match only at the very beginning, so this is a prefix test
        // that doesn't search the rest of the key.
        for (const auto& e : prefs().entries())
            if (e.key.rfind("InvReward", 0) != 0)
                out.push_back(std::string(eng::storeTypeName(e.type)) + " " + e.key + " " + e.text);
        return out;
    }
    size_t rewardPoolKeys() {
        size_t n = 0;
        for (const auto& e : prefs().entries()) n += e.key.rfind("InvReward", 0) == 0;
        return n;
    }
    // A key that was never written reads as an empty string, which the tests below use to show
    // that a princess has not joined.
    std::string get(const std::string& key) { return prefs().GetString(key); }
};

TEST_F(StartupTest, AFreshStoreGetsExactlyTheFirstRunState) {
    start("Main");
    // Ordered by key, like the store's entries. Sorting the finished lines would not do, because
    // they begin with the type and all floats would come first.
    std::map<std::string, std::string> byKey;  // key -> "type key value", in store order
    auto expect = [&](const char* type, const std::string& key, const std::string& value) {
        byKey[key] = std::string(type) + " " + key + " " + value;
    };
    expect("int", "Day", "1");
    expect("int", "DayReward", "1");
    expect("string", "DungeonType", "A");
    expect("float", "EffectVolume", "0.8");
    expect("string", "FreeReward", "Y");
    // The amount at the end of the start, with FreeReward already at "Y". The grant tied to that
    // flag is 50, as the next test shows with 7 becoming 57.
    expect("int", "Gold", "60");
    expect("string", "InvBatchPrincess_Battle_1", "Type1:Princess|Type2:A|Type3:BigSword");
    expect("string", "InvBatchPrincess_Battle_4", "Type1:Princess|Type2:C|Type3:Sniper");
    expect("int", "Key", "10");
    expect("int", "KeyTime", "300");
    expect("string", "Lang", "EN");
    expect("float", "MusicVolume", "0.5");
    expect("int", "Multy_Count", "1");
    expect("string", "OptionDetail_Floor_Effect_YN", "Y");
    expect("int", "Princess_L_Skin", "0");
    expect("string", "Start_Princess", "A");
    expect("string", "TeamType", "A");  // the title's, at every start
    for (size_t i = 0; i < 12; ++i) {
        const std::string t(Data_Manager_Cntr::PrincessTypes[i]);
        // The two arrays run in parallel: index i gives a princess's letter in one and her class
        // in the other, so they must be reordered together.
        const std::string cls(Data_Manager_Cntr::PrincesSClassTypes[i]);
        expect("string", "Princess_" + t, "Class:" + cls + "|LV:1|EXP:0|STR:0|DEX:0|INT:0|CON:0|");
    }
    // Every princess gets a record, but only A and C have joined. They are also the two who stand
    // in battle places 1 and 4 above.
    for (const char* t : {"A", "C"}) {
        expect("string", std::string("Princess_") + t + "_Have_YN", "Y");
        expect("string", std::string("Princess_") + t + "_Online_YN", "Y");
    }
    std::vector<std::string> expected;
    for (const auto& [key, line] : byKey) expected.push_back(line);
    // 17 single keys, 12 princess records and 4 join and online flags make 33. The check fails if
    // a key is listed twice above, since the map would keep only one of the two.
    ASSERT_EQ(expected.size(), 33u);
    EXPECT_EQ(state(), expected);
    // state() leaves these keys out, so they are counted here.
    EXPECT_EQ(rewardPoolKeys(), 756u);
    EXPECT_EQ(Localization::CurrentCode(), "en-US");
    EXPECT_EQ(engine().errorCount(), 0u) << logDump();

    // A second start changes nothing, so it writes nothing (L's skin and the team it sets again
    // hold those values already).
    settle();
    // The same store and no freshEngine(), so every first-run value is already present.
    start("Main");
    EXPECT_TRUE(writtenKeys().empty()) << ::testing::PrintToString(writtenKeys());
    EXPECT_EQ(state(), expected);
}

TEST_F(StartupTest, EveryStartTakesOffLsSkinAndKeepsTheRest) {
    prefs().SetInt(Keys::Princess_Skin("L"), 2);
    prefs().SetInt(Keys::Princess_Skin("A"), 1);
    prefs().SetInt(Keys::Gold, 5);
    prefs().SetString(Keys::FreeReward, "Y");
    // A stored 0 must not be taken for a missing key. The day and the music volume both stay at 0
    // and don't become the first-run 1 and 0.5.
    prefs().SetInt(Keys::Day, 0);
    prefs().SetFloat(Keys::MusicVolume, 0);
    start("Main");
    EXPECT_EQ(prefs().GetInt(Keys::Princess_Skin("L")), 0);
    EXPECT_EQ(prefs().GetInt(Keys::Princess_Skin("A")), 1);
    // FreeReward was "Y", so nothing is added to the stored 5.
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 5);
    EXPECT_EQ(prefs().GetInt(Keys::Day), 0);
    EXPECT_EQ(prefs().GetFloat(Keys::MusicVolume), 0.0f);

    // A grant not yet made is made once, on top of what the store holds.
    freshEngine();
    prefs().SetInt(Keys::Gold, 7);
    // "N" marks the grant as still due. The first start adds 50 to the 7, and the second must
    // leave 57 and not make it 107.
    prefs().SetString(Keys::FreeReward, "N");
    start("Main");
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 57);
    start("Main");
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 57);
}

TEST_F(StartupTest, APrincessWhoseJoinFlagWasLostJoinsAgainIntoHerSlot) {
    start("Main");
    // The player put B in front and A on the bench; then A's flag was lost.
    prefs().SetString(Keys::InvBatchPrincess_Battle(1), PrincessToken::For("B"));
    // The first bench place is left empty, so there is room for whoever A pushes out of the battle
    // place.
    prefs().SetString(Keys::InvBatchPrincess(1), "");
    // Only the flag goes; A's record stays in the store. The start has to decide from the flag
    // alone that she must join again.
    prefs().DeleteKey(Keys::Princess_Have_YN("A"));
    start("Main");
    EXPECT_EQ(get(Keys::Princess_Have_YN("A")), "Y");
    EXPECT_EQ(get(Keys::InvBatchPrincess_Battle(1)), PrincessToken::For("A"));
    // B is moved to the bench and not lost when A takes her battle place back.
    EXPECT_EQ(get(Keys::InvBatchPrincess(1)), PrincessToken::For("B"));
}

TEST_F(StartupTest, LJoinsOnceDungeonMIsClearedPastItsNinthFloor) {
    // The limit lies between 9 and 10: a count of 9 is not enough, 10 is, and 11 shows that it
    // need not be hit exactly.
    for (int cleared : {9, 10, 11}) {
        SCOPED_TRACE(cleared);
        freshEngine();
        prefs().SetInt(Keys::DungeonClearCount_Max("M"), cleared);
        // Gives one princess a level far from the first-run 1, so that L's level after joining,
        // 60, can be told from the 1 she has when she doesn't join.
        prefs().SetString(Keys::Princess("B"), "Class:Sword|LV:60|EXP:0|STR:0|DEX:0|INT:0|CON:0|");
        start("Main");
        const bool joins = cleared > 9;
        EXPECT_EQ(get(Keys::Princess_Have_YN("L")), joins ? "Y" : "");
        EXPECT_EQ(get(Keys::InvBatchPrincess(1)), joins ? PrincessToken::For("L") : "");
        // Joining brings 100 books for her class. The check after the second start would read 200
        // if the gift were made again.
        EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Lancer")), joins ? 100 : 0);
        EXPECT_EQ(get(Keys::Princess("L")),
                  std::string("Class:Lancer|LV:") + (joins ? "60" : "1") + "|EXP:0|STR:0|DEX:0|INT:0|CON:0|");
        // Later starts leave her be.
        start("Main");
        EXPECT_EQ(prefs().GetInt(Keys::SkillBook_Count("Lancer")), joins ? 100 : 0);
    }
}

TEST_F(StartupTest, TheLanguageFollowsTheSystemLanguageOnlyOnTheFirstStart) {
    struct Case {
        const char* system;  // as the --lang option takes it
        const char* lang;
        const char* packageCode;
    };
    // The script or region decides for Chinese: zh-CN gives CH1 and zh_Hant gives CH2, while a
    // bare zh falls back to English like the unlisted fr. The package code may differ from the
    // system's own spelling, as zh_Hant becomes zh-TW.
    const Case cases[] = {
        {"en-US", "EN", "en-US"},    {"ko", "KO", "ko"},    {"ja_JP.UTF-8", "JP", "ja"}, {"zh-CN", "CH1", "zh-CN"},
        {"zh_Hant", "CH2", "zh-TW"}, {"zh", "EN", "en-US"}, {"fr", "EN", "en-US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        // Empties the store, so each case is a first start. Without it the language stored by the
        // case before would win.
        freshEngine();
        eng::SystemInfo::overrideLanguage(c.system);
        // A marker that is no language code. It shows whether the start set the code at all, even
        // where the result would be the usual one.
        Localization::SetCurrentCode("untouched");
        start("Main");
        EXPECT_EQ(get(Keys::Lang), c.lang);
        EXPECT_EQ(Localization::CurrentCode(), c.packageCode);
    }

    // Once stored, a change of the system language has no effect.
    eng::SystemInfo::overrideLanguage("ko");
    Localization::SetCurrentCode("untouched");
    // JP is neither the new system language nor the EN left by the last case, so finding it
    // afterwards means that the stored value was kept.
    prefs().SetString(Keys::Lang, "JP");
    start("Main");
    EXPECT_EQ(get(Keys::Lang), "JP");
    EXPECT_EQ(Localization::CurrentCode(), "untouched");
}

TEST_F(StartupTest, ARunThatFindsNoItemManagerIsCompletedByTheNextStart) {
    eng::GameObject* data = engine().CreateObject("Data_Manager");
    // There is no Item_Manager object in this engine, so the run breaks off halfway and leaves a
    // partly filled store behind.
    data->AddComponent<Data_Manager_Cntr>();  // loads at once: stops where it needs the item manager
    EXPECT_THAT(logDump(), HasSubstr("no object \"Item_Manager\""));
    // The twelve princess records come before the point where the run stops; the join flags and
    // the day come after it. L is the last letter, so her record shows that the whole row was
    // written.
    EXPECT_TRUE(prefs().HasKey(Keys::Princess("L")));
    EXPECT_FALSE(prefs().HasKey(Keys::Princess_Have_YN("A")));
    EXPECT_FALSE(prefs().HasKey(Keys::Day));

    // Runs on the half-filled store. Records that already exist must not make the start believe
    // that the rest was done too.
    start("Main");
    EXPECT_EQ(get(Keys::Princess_Have_YN("A")), "Y");
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 60);
}

TEST_F(StartupTest, TheLoadingAndBattleScenesHaveTheirWordManager) {
    for (const char* scene : {"Loading", "Battle"}) {
        SCOPED_TRACE(scene);
        start(scene);
        // Compares the lookup with the row's own English text. The next check is needed because
        // two empty texts would also be equal.
        EXPECT_EQ(words().GetText("PRINCESS_NAME_A"), words().HS_Word.at("PRINCESS_NAME_A").EN);
        EXPECT_FALSE(words().GetText("PRINCESS_NAME_A").empty());
    }
}

// ---- The game binary ------------------------------------------------------------------------

using testsupport::GameRun;

// Runs the game once on the given store and returns its exit code and output. The store lies
// outside the scratch directory, so a second call with the same path continues from what the first
// one saved.
GameRun play(const std::string& storePath, const std::string& script, const std::string& lang) {
    const std::string scriptPath = storePath + ".script";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(scriptPath) << script;
    const testsupport::TempDir scratch;
    return testsupport::runGame(scratch, {"--headless", "--lang", lang, "--store", storePath, "--script", scriptPath});
}

TEST(GameBinaryTest, StartsInMainWithTheFirstRunStateAndChangesLanguageFromThePanel) {
    // A writable array and not a pointer to a literal, because mkdtemp() replaces the X characters
    // in place. From then on dirTemplate holds the real directory name.
    char dirTemplate[] = "/tmp/princess_core_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string store = std::string(dirTemplate) + "/settings.db";

    GameRun first = play(store, "get Gold\nget Lang\nget InvBatchPrincess_Battle_4\n", "KO");
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, "60\nKO\nType1:Princess|Type2:C|Type3:Sniper\n");

    // Opens the store of the first run, where the language is KO, though EN is passed here. The
    // taps and the frame print nothing; the other five commands print one line each: panel closed,
    // panel open, the new language, panel closed again and one word in that language.
    GameRun second = play(store,
                          "active CanvasMain/Global/Buttons_Lang\n"
                          "tap CanvasMain/Global/Button_Lang\n"
                          "active CanvasMain/Global/Buttons_Lang\n"
                          "tap CanvasMain/Global/Buttons_Lang/Button_JP\n"
                          "frames 1\n"
                          "get Lang\n"
                          "active CanvasMain/Global/Buttons_Lang\n"
                          "call Lang_Manager GetText \"GRADE_4\"\n",
                          "EN");
    EXPECT_EQ(second.exitCode, 0);
    pugi::xml_document list;
    ASSERT_TRUE(list.load_file((kGameAssets / "XML" / "Lang.xml").c_str()));
    // The expected word is read from the game's own list, so rewording it there doesn't break this
    // test.
    const std::string japanese =
        list.child("WordList").find_child_by_attribute("ID", "GRADE_4").attribute("JP").as_string();
    EXPECT_EQ(second.out, "false\ntrue\nJP\nfalse\n" + japanese + "\n");

    std::remove((store + ".script").c_str());
    std::filesystem::remove_all(dirTemplate);
}

}  // namespace
}  // namespace coretest
