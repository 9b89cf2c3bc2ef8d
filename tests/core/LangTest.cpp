// The word manager: reading the word list, looking words up in the stored language, the two
// language panels and the language change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Keys.h"
#include "platform/Widgets.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A word manager on its own, reading the word list of a test folder.
class WordListTest : public CoreFixture {
protected:
    Lang_Manager_Cntr& loadFrom(const std::string& folder) {
        eng::Resources::setRoot(kTestData / folder);
        return *engine().CreateObject("Lang_Manager")->AddComponent<Lang_Manager_Cntr>();
    }
};

TEST_F(WordListTest, LooksWordsUpInTheStoredLanguageWithLineBreaks) {
    Lang_Manager_Cntr& lc = loadFrom("assets_lang");
    struct Case {
        std::optional<std::string> lang;  // nullopt: no Lang stored
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {std::nullopt, "HELLO", "Hello"},
        {"EN", "HELLO", "Hello"},
        {"KO", "HELLO", "안녕"},
        {"JP", "HELLO", "こんにちは"},
        {"CH1", "HELLO", "你好"},
        {"CH2", "HELLO", "妳好"},
        // any other code counts as English
        {"ko", "HELLO", "Hello"},
        {"XX", "HELLO", "Hello"},
        {"", "HELLO", "Hello"},
        // markers become line breaks, each of them
        {"EN", "TWO_LINES", "first\nsecond"},
        {"CH2", "TWO_LINES", "壹\n貳"},
        {"EN", "MANY_LINES", "a\nb\n\nc"},
        {"KO", "MANY_LINES", "a\nb\nc"},
        // no row, or no text in that language: empty
        {"EN", "MISSING", ""},
        {"EN", "CHAT_", ""},
        {"JP", "NO_JP", ""},
        {"EN", "NO_JP", "No Japanese"},
        // rows after a comment and stray text are there; the element's name is not read
        {"EN", "LAST", "Last"},
        {"EN", "OTHER_ELEMENT", "Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " in " + c.lang.value_or("(none)"));
        if (c.lang) prefs().SetString(Keys::Lang, *c.lang);
        else prefs().DeleteKey(Keys::Lang);
        EXPECT_EQ(lc.GetText(c.id), c.text);
    }
}

TEST_F(WordListTest, ARepeatedIdKeepsItsFirstRow) {
    Lang_Manager_Cntr& lc = loadFrom("assets_lang");
    EXPECT_EQ(lc.GetText("HELLO"), "Hello");
    EXPECT_EQ(lc.HS_Word.size(), 6u);
    EXPECT_THAT(logDump(), HasSubstr("repeats the id \"HELLO\""));
}

TEST_F(WordListTest, AMissingOrMisshapenWordListLeavesEveryTextEmpty) {
    for (const char* folder : {"assets_lang_broken", "assets_engine"}) {
        SCOPED_TRACE(folder);
        freshEngine();
        eng::Log::clear();
        Lang_Manager_Cntr& lc = loadFrom(folder);
        EXPECT_TRUE(lc.HS_Word.empty());
        EXPECT_EQ(lc.GetText("HELLO"), "");
        EXPECT_THAT(logDump(), HasSubstr("XML/Lang"));
    }
}

// The word manager of the real "Main" scene, with its panels.
class LanguagePanelTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        start("Main");
        spy_ = eng::Find("UI_Sound_Manager")->AddComponent<ClipSpy>();
    }
    eng::GameObject* path(const char* p) { return engine().FindPath(p); }
    ClipSpy* spy_ = nullptr;
};

TEST_F(LanguagePanelTest, EachPanelOpensAndClosesWithItsClickSound) {
    struct Panel {
        void (Lang_Manager_Cntr::*open)();
        const char* path;
    };
    for (const Panel& p : {Panel{&Lang_Manager_Cntr::OpenLangMenu, "CanvasMain/Global/Buttons_Lang"},
                           Panel{&Lang_Manager_Cntr::OpenLangMenu_2, "CanvasOption/Option/Buttons_Lang_2"}}) {
        SCOPED_TRACE(p.path);
        spy_->clips.clear();
        EXPECT_FALSE(path(p.path)->activeSelf());
        (words().*p.open)();
        EXPECT_TRUE(path(p.path)->activeSelf());
        (words().*p.open)();
        EXPECT_FALSE(path(p.path)->activeSelf());
        EXPECT_THAT(spy_->clips, ElementsAre("ButtonClick_1", "ButtonClick_2"));
    }
}

TEST_F(LanguagePanelTest, ChangeLangTakesEffectAtTheNextLookupWithoutReloading) {
    Lang_Manager_Cntr& lc = words();
    const std::string english = lc.GetText("PRINCESS_NAME_A");
    lc.ChangeLang("JP");
    EXPECT_EQ(prefs().GetString(Keys::Lang), "JP");
    EXPECT_EQ(lc.GetText("PRINCESS_NAME_A"), lc.HS_Word.at("PRINCESS_NAME_A").JP);
    EXPECT_NE(lc.GetText("PRINCESS_NAME_A"), english);
    EXPECT_FALSE(engine().sceneLoadPending());
    EXPECT_THAT(spy_->clips, ElementsAre("ButtonClick_1"));
}

TEST_F(LanguagePanelTest, ThePanelButtonsChangeTheLanguageAndReloadMain) {
    struct Case {
        const char* button;
        const char* lang;
        const char* packageCode;
    };
    const Case cases[] = {{"Button_KO", "KO", "ko"},
                          {"Button_EN", "EN", "en_US"},
                          {"Button_JP", "JP", "ja"},
                          {"Button_CH1", "CH1", "zh-CN"},
                          {"Button_CH2", "CH2", "zh-TW"}};
    for (const char* panel : {"CanvasMain/Global/Buttons_Lang", "CanvasOption/Option/Buttons_Lang_2"}) {
        for (const auto& c : cases) {
            const std::string button = std::string(panel) + "/" + c.button;
            SCOPED_TRACE(button);
            spy_ = eng::Find("UI_Sound_Manager")->AddComponent<ClipSpy>();
            path(panel)->parent()->SetActive(true);  // the option window and the panels open
            path(panel)->SetActive(true);
            eng::ObjectRef before(eng::Find("Lang_Manager"));
            ASSERT_TRUE(path(button.c_str())->GetComponent<eng::Button>()->press());
            EXPECT_EQ(prefs().GetString(Keys::Lang), c.lang);
            EXPECT_EQ(Localization::CurrentCode(), c.packageCode);
            EXPECT_THAT(spy_->clips, ElementsAre("ButtonClick_1"));
            engine().step();  // "Main" loads again at the end of the frame
            EXPECT_EQ(engine().sceneName(), "Main");
            EXPECT_FALSE(before.alive());  // a fresh word manager came with the scene
            EXPECT_NE(eng::Find("Lang_Manager"), nullptr);
            EXPECT_FALSE(path("CanvasMain/Global/Buttons_Lang")->activeSelf());
        }
    }

    // A code outside the five is stored (and reads as English) but leaves the package alone.
    Localization::SetCurrentCode("ja");
    words().ChangeLang2("XX");
    EXPECT_EQ(prefs().GetString(Keys::Lang), "XX");
    EXPECT_EQ(Localization::CurrentCode(), "ja");
    EXPECT_TRUE(engine().sceneLoadPending());
}

TEST_F(LanguagePanelTest, ASceneWithoutThePanelRefusesToToggleIt) {
    // Before its first frame: the loading screen then moves on to the next scene.
    ASSERT_TRUE(engine().LoadSceneNow("Loading"));
    EXPECT_THROW(words().OpenLangMenu(), std::runtime_error);
}

}  // namespace
}  // namespace coretest
