// The options windows as the window draws them: the lobby's options window and its repair window,
// and the battle's options window with its detail window, in English and in Japanese. Each
// picture is saved in the build folder as artefacts/options_<screen>.png for a person to look at.
// Every word of a window is drawn (nothing covers it), no picture lacks its file, a Japanese
// window shows no Latin letter, and in battle the wave banner stays under the window while a
// message line comes over it.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "MenusFixture.h"
#include "core/Localization.h"
#include "platform/HeadlessDriver.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/sdl/GameWindow.h"
#include "support/HiddenWindow.h"
#include "support/MissingPictures.h"
#include "support/ScreenPixels.h"

namespace menustest {
namespace {

class OptionWindowShotTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        open();
    }
    void TearDown() override {
        window_.reset();
        MenusFixture::TearDown();
    }
    void open() {
        std::string error;
        window_ = testsupport::openGameWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
    }
    void tap(const std::string& p) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        EXPECT_TRUE(driver.run("tap " + p)) << err.str();
    }
    void save(const std::string& screen) {
        testsupport::drawFrame(*window_, engine());
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("options_" + screen + ".png")).string()));
        EXPECT_EQ(testsupport::missingPictures(), std::vector<std::string>{})
            << "pictures without a file on " << screen;
    }
    // The texts shown under a window, each of which must put pixels on the screen; with `japanese`
    // none may hold a Latin letter. Returns how many there were.
    int checkTexts(const std::string& window, bool japanese) {
        int texts = 0;
        std::vector<eng::GameObject*> stack{path(window)};
        while (!stack.empty()) {
            eng::GameObject* o = stack.back();
            stack.pop_back();
            if (!o || !o->activeInHierarchy()) continue;
            for (eng::GameObject* c : o->children()) stack.push_back(c);
            auto* t = o->GetComponent<eng::Text>();
            if (!t || t->text.empty()) continue;
            ++texts;
            EXPECT_GT(testsupport::pixelsOf(*window_, engine(), o), 40) << o->path() << " is not seen: " << t->text;
            if (!japanese) continue;
            for (char ch : t->plainText())
                EXPECT_FALSE((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << o->path() << ": " << t->text;
        }
        return texts;
    }
    void lobby() {
        loadMain();
        tap("CanvasMain/Title/Button_Start");
        run(6.6);
        chat().Skip();
        run(1.0);
    }
    void battle() {
        firstRun();
        choose("A");
        team({"A", "B", "C", "D"});
        loadBattle();
        at(2.0);
    }
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(OptionWindowShotTest, TheLobbyOptionsAndRepairWindowsInEnglishAndJapanese) {
    for (const char* lang : {"EN", "JP"}) {
        SCOPED_TRACE(lang);
        const bool japanese = std::string(lang) == "JP";
        if (japanese) fresh();  // a new engine, store and window
        eng::SystemInfo::overrideLanguage(lang);
        Localization::SetCurrentCode("");
        eng::Log::clear();
        lobby();
        const std::string suffix = japanese ? "_jp" : "_en";
        tap("CanvasMain/MenuObject/Button_Option");
        run(0.1);
        ASSERT_TRUE(shown("CanvasOption/Option"));
        save("lobby" + suffix);
        EXPECT_GE(checkTexts("CanvasOption/Option", japanese), 9);
        if (!japanese) {
            EXPECT_EQ(textAt("CanvasOption/Option/Txt_Music"), "Music");
        }
        EXPECT_GT(testsupport::pixelsOf(*window_, engine(), path("CanvasOption/Option/Slider_Music/Fill Area/Fill")),
                  2000);
        // The lobby's first-day hints lie under the window, not through it.
        EXPECT_EQ(testsupport::pixelsOf(*window_, engine(), path("Team/Princess_A/Canvas/Txt_Click")), 0);

        tap("CanvasOption/Option/Button_BugFix");
        run(0.1);
        ASSERT_TRUE(shown("CanvasSystem/Confirm_BugFix"));
        save("repair" + suffix);
        EXPECT_GE(checkTexts("CanvasSystem/Confirm_BugFix", japanese), 3);
    }
}

TEST_F(OptionWindowShotTest, TheBattleOptionsWithTheirDetailWindowInEnglishAndJapanese) {
    for (const char* lang : {"EN", "JP"}) {
        SCOPED_TRACE(lang);
        const bool japanese = std::string(lang) == "JP";
        if (japanese) fresh();  // a new engine, store and window
        eng::SystemInfo::overrideLanguage(lang);
        Localization::SetCurrentCode("");
        eng::Log::clear();
        battle();
        tap("CanvasPad/Button_Option");
        tap("CanvasOption/Option/Button_Detail");
        ASSERT_TRUE(shown("CanvasOption/Option"));
        ASSERT_TRUE(shown("CanvasOptionDetail/OptionDetail"));
        save(std::string("battle_") + (japanese ? "jp" : "en"));
        EXPECT_GE(checkTexts("CanvasOption/Option", japanese), 6);
        EXPECT_GE(checkTexts("CanvasOptionDetail/OptionDetail", japanese), 1);
        EXPECT_GT(
            testsupport::pixelsOf(*window_, engine(), path("CanvasOptionDetail/OptionDetail/Toggle_Floor_Effect")),
            500);
        if (!japanese) {
            EXPECT_EQ(textAt("CanvasOption/Option/Button_Retry"), "Retry floor");
        }
        // A wave banner puts nothing on the window; a message line comes over it.
        system().WaveMessage("BATTLE 1 / 3", 2);
        system().BattleMessage("!", 2, "Red");
        const eng::Rect options = eng::Layout::screenRect(path("CanvasOption/Option"));
        EXPECT_EQ(testsupport::pixelsOf(*window_, engine(), path("CanvasSystem/Message_Wave"), &options), 0);
        EXPECT_GT(testsupport::pixelsOf(*window_, engine(), path("CanvasSystem/Message")), 1000);
    }
}

}  // namespace
}  // namespace menustest
