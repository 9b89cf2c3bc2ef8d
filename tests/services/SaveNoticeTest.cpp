// The message a player sees when progress could not be saved: a failed write of the store (a
// size cap stands in for a full disk) shows it in the player's language at every failure, it
// never catches a touch, and it goes once the writes are kept again.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace battletest
