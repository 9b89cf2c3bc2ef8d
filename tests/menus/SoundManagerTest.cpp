// The two sound managers: the clip tables as data, every name playing its file at the stored
// effect volume from the right manager, the player pools, and the music change.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "MenusFixture.h"
#include "core/Keys.h"
#include "platform/Resources.h"

namespace menustest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Row {
    std::string name, file;
};

std::vector<Row> tableRows(const char* path) {
    std::vector<Row> rows;
    auto doc = eng::Resources::loadXml(path);
    if (!doc) return rows;
    for (const pugi::xml_node& r : doc->document_element().children("Clip"))
        rows.push_back({r.attribute("name").value(), r.attribute("file").value()});
    return rows;
}

class SoundTableTest : public MenusFixture {};

TEST_F(SoundTableTest, TablesHaveTheirRowsAndEveryFileExists) {
    struct Table {
        const char* path;
        size_t rows, silent, files;
    };
    for (const Table t :
         {Table{Sound_Manager_Cntr::kTable, 416, 4, 332}, Table{UI_Sound_Manager_Cntr::kTable, 23, 1, 21}}) {
        SCOPED_TRACE(t.path);
        const std::vector<Row> rows = tableRows(t.path);
        EXPECT_EQ(rows.size(), t.rows);
        std::set<std::string> names, files;
        size_t silent = 0;
        for (const Row& r : rows) {
            EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
            if (r.file.empty()) {
                ++silent;
                continue;
            }
            files.insert(r.file);
            EXPECT_TRUE(eng::Resources::resolve(ClipPool::kEffectFolder + r.file, eng::kAudioExtensions))
                << r.name << " -> " << r.file;
        }
        EXPECT_EQ(silent, t.silent);
        EXPECT_EQ(files.size(), t.files);
    }
    for (const char* music : {"Dungeon_A", "Dungeon_B", "Dungeon_C", "Dungeon_D", "Dungeon_E", "Dungeon_F", "Dungeon_G",
                              "Dungeon_H", "Dungeon_I", "Dungeon_Z", "Dungeon_UNLIMITED", "Blader_Loop"})
        EXPECT_TRUE(eng::Resources::resolve(std::string("Sound/BGM/") + music, eng::kAudioExtensions)) << music;
}

class SoundManagerTest : public MenusFixture {};

// Every row of both tables, sent to its own manager, plays its file at the stored volume; sent to
// the other manager it plays nothing. Rows without a file play nothing anywhere.
TEST_F(SoundManagerTest, EveryNamePlaysItsFileAtTheEffectVolumeFromItsOwnManagerOnly) {
    loadMain();
    prefs().SetFloat(Keys::EffectVolume, 0.35f);
    struct Table {
        const char* path;
        const char* own;
        const char* other;
    };
    for (const Table t : {Table{Sound_Manager_Cntr::kTable, "Sound_Manager", "UI_Sound_Manager"},
                          Table{UI_Sound_Manager_Cntr::kTable, "UI_Sound_Manager", "Sound_Manager"}}) {
        for (const Row& r : tableRows(t.path)) {
            clearAudio();
            send(t.own, r.name);
            const auto p = plays();
            if (r.file.empty()) {
                EXPECT_THAT(played(), IsEmpty()) << r.name;
                continue;
            }
            ASSERT_EQ(p.size(), 1u) << r.name;
            EXPECT_EQ(p[0].clip, ClipPool::kEffectFolder + r.file) << r.name;
            EXPECT_FLOAT_EQ(p[0].volume, 0.35f) << r.name;
            clearAudio();
            send(t.other, r.name);
            EXPECT_THAT(played(), IsEmpty()) << r.name << " to " << t.other;
        }
    }
}

TEST_F(SoundManagerTest, NamesThatPlayNothing) {
    loadMain();
    const int made = effects().Pool.PlayersMade + interface().Pool.PlayersMade;
    for (const char* name : {"Enemy_Attack_Cry_Boss_Z_2", "Enemy_Hurt_Boss_Z", "Princess_Attack_Cry_K",
                             "Princess_Smile_L", "victory", "Enemy_Die_Boss_PA", "ButtonClick_1", ""})
        send("Sound_Manager", name);
    send("UI_Sound_Manager", "ButtonClick_3");
    send("UI_Sound_Manager", "InventoryOpen");
    // Requests that are not a list of a name are dropped and hurt nobody.
    for (const eng::Value& bad :
         {eng::Value(), eng::Value("Victory"), eng::Value(eng::ValueList{}), eng::Value(eng::ValueList{eng::Value(3)})})
        eng::SendMessage(eng::Find("Sound_Manager"), "CallClip", bad);
    EXPECT_THAT(played(), IsEmpty());
    EXPECT_EQ(effects().Pool.PlayersMade + interface().Pool.PlayersMade, made) << "no player taken";
    // The scratch list of a sender may be refilled at once: the name was copied.
    eng::ValueList scratch{eng::Value("Victory")};
    eng::SendMessage(eng::Find("Sound_Manager"), "CallClip", eng::Value(scratch));
    scratch[0] = eng::Value("Lose");
    EXPECT_THAT(played(), ElementsAre("Sound/Effect/Victory"));
}

TEST_F(SoundManagerTest, PlayersArePooledAndHandedBackAfterTheirClip) {
    loadMain();
    const double length = eng::AudioClip::load("Sound/Effect/Victory")->length;
    ASSERT_GT(length, 0.1);
    ClipPool& pool = effects().Pool;

    // Two of one name overlap on two players, each handed back after its own length.
    send("Sound_Manager", "Victory");
    run(0.05);
    send("Sound_Manager", "Victory");
    EXPECT_EQ(pool.PlayersMade, 2);
    EXPECT_TRUE(pool.StackAudioObject.empty());
    run(length - 0.02);
    ASSERT_EQ(pool.StackAudioObject.size(), 1u);
    eng::ObjectRef first = pool.StackAudioObject.back();
    EXPECT_FALSE(first->activeSelf());
    run(0.1);
    ASSERT_EQ(pool.StackAudioObject.size(), 2u);
    eng::ObjectRef second = pool.StackAudioObject.back();

    // The next sound takes the one handed back last; the pool does not grow.
    send("Sound_Manager", "Heal");
    EXPECT_EQ(pool.PlayersMade, 2);
    ASSERT_EQ(pool.StackAudioObject.size(), 1u);
    EXPECT_EQ(pool.StackAudioObject.back(), first);
    EXPECT_TRUE(second->activeSelf());
    // The interface manager keeps a pool of its own.
    send("UI_Sound_Manager", "ButtonClick_1");
    send("UI_Sound_Manager", "First_Load");
    EXPECT_EQ(interface().Pool.PlayersMade, 2);
    EXPECT_EQ(pool.PlayersMade, 2);
}

// A long scene plays sounds without end: the pool keeps the latest names, in order, and lets the
// older ones go, so its list stays the same size however long the scene runs.
TEST_F(SoundManagerTest, TheListOfNamesStaysBoundedInALongScene) {
    loadMain();
    ClipPool& pool = effects().Pool;
    pool.Clips.clear();
    size_t longest = 0;
    for (int i = 0; i < 20 * static_cast<int>(ClipPool::kKeptNames); ++i) {
        send("Sound_Manager", i % 2 ? "Heal" : "Victory");
        longest = std::max(longest, pool.Clips.size());
        if (i % 50 == 0) run(5.0);  // players handed back, as between hits
    }
    EXPECT_LE(longest, 2 * ClipPool::kKeptNames);
    ASSERT_GE(pool.Clips.size(), ClipPool::kKeptNames);
    EXPECT_EQ(pool.Clips.back(), "Heal");
    EXPECT_EQ(pool.Clips[pool.Clips.size() - 2], "Victory");
}

// Waits count game time: a stopped clock keeps every player taken (the pool grows), a slow one
// keeps it ten times as long.
TEST_F(SoundManagerTest, PlayersFollowGameTime) {
    loadMain();
    const double length = eng::AudioClip::load("Sound/Effect/UI_Click_Cut_mono")->length;
    ClipPool& pool = interface().Pool;
    send("UI_Sound_Manager", "ButtonClick_1");
    run(length + 0.05);
    ASSERT_EQ(pool.StackAudioObject.size(), 1u);

    engine().setTimeScale(0);
    for (int i = 0; i < 3; ++i) {
        send("UI_Sound_Manager", "ButtonClick_1");
        engine().runFrames(30);
    }
    EXPECT_EQ(pool.PlayersMade, 3);
    EXPECT_TRUE(pool.StackAudioObject.empty());
    engine().setTimeScale(1);
    run(length + 0.05);
    EXPECT_EQ(pool.StackAudioObject.size(), 3u);

    engine().setTimeScale(0.1f);
    send("UI_Sound_Manager", "ButtonClick_1");
    engine().runFrames(static_cast<int>(length * 60 * 5));
    EXPECT_EQ(pool.StackAudioObject.size(), 2u) << "still taken at half of ten times its length";
    engine().runFrames(static_cast<int>(length * 60 * 6) + 2);
    EXPECT_EQ(pool.StackAudioObject.size(), 3u);
}

TEST_F(SoundManagerTest, ANewEffectVolumeAppliesToTheNextSound) {
    loadMain();
    prefs().SetFloat(Keys::EffectVolume, 0.6f);
    clearAudio();
    send("Sound_Manager", "Victory");
    prefs().SetFloat(Keys::EffectVolume, 0.2f);
    send("Sound_Manager", "Lose");
    const auto p = plays();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_FLOAT_EQ(p[0].volume, 0.6f);
    EXPECT_FLOAT_EQ(p[1].volume, 0.2f);
    auto sources = eng::AudioLog::playing(engine());
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.6f);
}

TEST(MusicTest, ChapterTwoReusesChapterOneTracks) {
    struct Case {
        const char *asked, *played;
    };
    for (const Case c : {Case{"Dungeon_J", "Dungeon_A"}, Case{"Dungeon_M", "Dungeon_D"}, Case{"Dungeon_R", "Dungeon_I"},
                         Case{"Dungeon_S", "Dungeon_Z"}, Case{"Dungeon_A", "Dungeon_A"},
                         Case{"Dungeon_UNLIMITED", "Dungeon_UNLIMITED"}, Case{"Blader_Loop", "Blader_Loop"},
                         Case{"dungeon_m", "dungeon_m"}})
        EXPECT_EQ(Sound_Manager_Cntr::MusicFor(c.asked), c.played) << c.asked;
}

class MusicChangeTest : public MenusFixture {
protected:
    eng::AudioSource& bgm() { return *path("Sound/Main_Bgm")->GetComponent<eng::AudioSource>(); }
    void battle() {
        firstRun();
        choose("A");
        team({"A"});
        loadBattle();
    }
};

// In battle: out over half a second, the new track from its start, in to the stored volume.
TEST_F(MusicChangeTest, FadesOutPlaysTheTrackAndFadesInToTheMusicVolume) {
    battle();
    prefs().SetFloat(Keys::MusicVolume, 0.7f);
    bgm().setClip("Sound/BGM/Dungeon_A");
    bgm().volume = 0.7f;
    bgm().Play();
    effects().MainBgmChange("Dungeon_M");
    run(0.25);
    EXPECT_EQ(bgm().clipPath(), "Sound/BGM/Dungeon_A");
    EXPECT_LT(bgm().volume, 0.7f);
    run(0.3);
    EXPECT_EQ(bgm().clipPath(), "Sound/BGM/Dungeon_D");
    EXPECT_TRUE(bgm().isPlaying());
    EXPECT_TRUE(bgm().loop);
    run(0.6);
    EXPECT_FLOAT_EQ(bgm().volume, 0.7f);

    // The same track again starts it over after the fade.
    const double before = bgm().time();
    ASSERT_GT(before, 0.5);
    effects().MainBgmChange("Dungeon_D");
    run(0.55);
    EXPECT_LT(bgm().time(), 0.1);

    // A decided battle keeps the new music silent; a volume of 0 too.
    bm().BattleEnd_YN = "Y";
    effects().MainBgmChange("Blader_Loop");
    run(1.2);
    EXPECT_EQ(bgm().clipPath(), "Sound/BGM/Blader_Loop");
    EXPECT_FLOAT_EQ(bgm().volume, 0.0f);

    // A track that does not exist leaves the player silent.
    bm().BattleEnd_YN = "N";
    effects().MainBgmChange("Dungeon_Nowhere");
    run(1.2);
    EXPECT_FALSE(bgm().hasClip());
    EXPECT_FALSE(bgm().isPlaying());
}

}  // namespace
}  // namespace menustest
