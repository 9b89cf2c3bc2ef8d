// The message a player sees when progress could not be saved: a failed write of the store (a
// size cap stands in for a full disk) shows it in the player's language at every failure, it
// never catches a touch, and it goes once the writes are kept again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "battle/BattleTestFixture.h"
#include "platform/Widgets.h"
#include "support/GameProcess.h"

namespace battletest {
namespace {

constexpr const char* kNotice = "CanvasSaveNotice/SaveNotice";
constexpr const char* kNoticeText = "CanvasSaveNotice/SaveNotice/Txt_SaveNotice";

class SaveNoticeTest : public BattleFixture {
protected:
    // The game on a store file, as it runs for a player.
    void onFile() {
        auto st = eng::SettingsStore::Open(dir_.file("settings.db").string());
        store_ = st.get();
        engine().setStore(std::move(st));
    }
    // The next commit fails for room: one value larger than the file may grow.
    void fillTheDisk() {
        prefs().limitFileSize(64 * 1024);
        prefs().SetString("Too_Big", std::string(200 * 1024, 'x'));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().step();
    }
    void seconds(double s) {
        const double end = engine().unscaledTime() + s;
        for (int i = 0; i < 100000 && engine().unscaledTime() < end; ++i) engine().step();
    }
    // No graphic of the message takes a touch meant for the game under it.
    bool catchesNoTouch() {
        bool none = true;
        auto walk = [&](auto&& self, eng::GameObject* o) -> void {
            for (const auto& c : o->components())
                if (auto* g = dynamic_cast<eng::Graphic*>(c.get()); g && g->catchesTouches()) none = false;
            for (eng::GameObject* child : o->children()) self(self, child);
        };
        walk(walk, path(kNotice));
        return none;
    }

    testsupport::TempDir dir_;
};

TEST_F(SaveNoticeTest, EveryFailedWriteShowsTheMessageUntilWritesAreKept) {
    onFile();
    prefs().SetString(Keys::Lang, "EN");
    firstRun();
    frames(2);
    ASSERT_NE(path(kNotice), nullptr);
    EXPECT_FALSE(shown(kNotice)) << "nothing failed yet";

    fillTheDisk();
    frames(2);
    ASSERT_TRUE(shown(kNotice)) << "a failed write is shown";
    EXPECT_EQ(textAt(kNoticeText), "Progress could not be saved. The game goes on; it will try again.");
    EXPECT_TRUE(catchesNoTouch());
    // The write keeps failing at every frame, and the message stays up for as long.
    seconds(10);
    EXPECT_TRUE(shown(kNotice));

    // Room again: the writes are kept, and the message goes a few seconds later.
    prefs().DeleteKey("Too_Big");
    frames(2);
    EXPECT_TRUE(prefs().commitProblem().empty()) << prefs().commitProblem();
    seconds(5);
    EXPECT_FALSE(shown(kNotice));

    // A later failure is shown again, not only the first one of the session.
    prefs().SetString("Too_Big", std::string(200 * 1024, 'y'));
    frames(2);
    EXPECT_TRUE(shown(kNotice)) << "a second failure is shown too";
    prefs().DeleteKey("Too_Big");
}

// The message is in the player's language, and a failure while the scenes change is shown by
// the scene that comes.
TEST_F(SaveNoticeTest, TheMessageIsInThePlayersLanguageInEveryScene) {
    onFile();
    prefs().SetString(Keys::Lang, "KO");
    firstRun();
    frames(2);
    fillTheDisk();
    frames(2);
    ASSERT_TRUE(shown(kNotice));
    EXPECT_EQ(textAt(kNoticeText), "진행 상황을 저장하지 못했습니다. 게임은 계속되며 다시 시도합니다.");
    prefs().DeleteKey("Too_Big");

    choose("A");
    team({"A"});
    prefs().SetString(Keys::Lang, "EN");
    frames(2);
    fillTheDisk();
    ASSERT_TRUE(engine().LoadSceneNow("Battle"));
    frames(2);
    EXPECT_TRUE(shown(kNotice)) << "the battle shows it too";
    EXPECT_EQ(textAt(kNoticeText), "Progress could not be saved. The game goes on; it will try again.");
    prefs().DeleteKey("Too_Big");
}

// A session that keeps nothing (another copy of the game holds the file, or another program
// changed the file's schema while the game ran) says so in every scene, in the player's language.
TEST_F(SaveNoticeTest, ASessionOnMemorySaysSoInEveryScene) {
    struct Case {
        const char* what;
        bool secondCopy;  // else: a trigger planted mid-run
    };
    for (const Case c : {Case{"a second copy of the game", true}, Case{"a trigger planted mid-run", false}}) {
        SCOPED_TRACE(c.what);
        const std::string file = dir_.file(std::string(c.secondCopy ? "held" : "planted") + ".db").string();
        auto holder = c.secondCopy ? eng::SettingsStore::Open(file) : nullptr;
        auto st = eng::SettingsStore::Open(file);
        store_ = st.get();
        engine().setStore(std::move(st));
        prefs().SetString(Keys::Lang, "EN");
        firstRun();
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        frames(2);
        if (!c.secondCopy) {
            EXPECT_FALSE(shown(kNotice)) << "the file is still ours";
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings; END",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            prefs().SetInt(Keys::Gold, 1234);
            frames(2);
        }
        EXPECT_TRUE(prefs().fellBack());
        ASSERT_TRUE(shown(kNotice));
        EXPECT_EQ(textAt(kNoticeText),
                  "Progress will not be saved this session. The save file is in use or cannot be "
                  "written.");
        EXPECT_TRUE(catchesNoTouch());
        seconds(5);
        EXPECT_FALSE(shown(kNotice)) << "said, then out of the way";

        // The next scene says it again, in the language of the moment.
        prefs().SetString(Keys::Lang, "KO");
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        frames(2);
        EXPECT_TRUE(shown(kNotice));
        EXPECT_EQ(textAt(kNoticeText),
                  "이번에는 진행 상황이 저장되지 않습니다. 저장 파일이 사용 중이거나 쓸 수 없습니다.");
    }
}

}  // namespace
}  // namespace battletest
