// The system panels of "Main": the message box and wave banner with their timed close, the exit
// dialog on Escape, and the shared confirm dialog routing each "yes" to its second step.
#include <gmock/gmock.h>

#include "MenusFixture.h"
#include "core/Lang_Manager_Cntr.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Widgets.h"

// Stands in for every receiver of a second step and writes down what it was sent.
class StepSpy : public eng::Component {
    ENG_SCRIPT(StepSpy)
public:
    std::vector<std::string> Steps;
    void StatReset_Step_2() { Steps.push_back("StatReset_Step_2"); }
    void ThrowItem_Step_2() { Steps.push_back("ThrowItem_Step_2"); }
    void ThrowItem_Princess_Step_2() { Steps.push_back("ThrowItem_Princess_Step_2"); }
    void ThrowAll_Step_2() { Steps.push_back("ThrowAll_Step_2"); }
    void BuyProduct_Step_2() { Steps.push_back("BuyProduct_Step_2"); }
    void ResetDungeon_Step_2() { Steps.push_back("ResetDungeon_Step_2"); }
    void SaveToCloud_Step_2() { Steps.push_back("SaveToCloud_Step_2"); }
    void LoadFromCloud_Step_2() { Steps.push_back("LoadFromCloud_Step_2"); }
    void SaveGameToMyServer_Step_2() { Steps.push_back("SaveGameToMyServer_Step_2"); }
    void LoadGameFromMyServer_Step_2() { Steps.push_back("LoadGameFromMyServer_Step_2"); }
    static void Reflect(eng::ClassBuilder<StepSpy>& c) {
        c.method("StatReset_Step_2", &StepSpy::StatReset_Step_2);
        c.method("ThrowItem_Step_2", &StepSpy::ThrowItem_Step_2);
        c.method("ThrowItem_Princess_Step_2", &StepSpy::ThrowItem_Princess_Step_2);
        c.method("ThrowAll_Step_2", &StepSpy::ThrowAll_Step_2);
        c.method("BuyProduct_Step_2", &StepSpy::BuyProduct_Step_2);
        c.method("ResetDungeon_Step_2", &StepSpy::ResetDungeon_Step_2);
        c.method("SaveToCloud_Step_2", &StepSpy::SaveToCloud_Step_2);
        c.method("LoadFromCloud_Step_2", &StepSpy::LoadFromCloud_Step_2);
        c.method("SaveGameToMyServer_Step_2", &StepSpy::SaveGameToMyServer_Step_2);
        c.method("LoadGameFromMyServer_Step_2", &StepSpy::LoadGameFromMyServer_Step_2);
    }
};
ENG_REGISTER_SCRIPT(StepSpy)

namespace menustest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SystemManagerTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        loadMain();
    }
    std::string message() { return textAt("CanvasSystem/Message/Txt_Message"); }
    eng::Color messageColor() { return path("CanvasSystem/Message/Txt_Message")->GetComponent<eng::Text>()->color; }
    std::vector<std::string>& clicks() { return interface().Clips; }
    void tap(const std::string& p) {
        auto* b = path(p)->GetComponent<eng::Button>();
        ASSERT_TRUE(b && b->press()) << p;
    }
    // A spy on each receiver of a second step, made where the scene has none.
    StepSpy& spyOn(const char* name) {
        eng::GameObject* o = eng::Find(name);
        if (!o) o = engine().CreateObject(name);
        return *o->AddComponent<StepSpy>();
    }
};

TEST_F(SystemManagerTest, MessagesReplaceEachOtherAndShareOneClose) {
    System_Manager_Cntr& sm = system();
    sm.BattleMessage("first", 3, "Red");
    EXPECT_TRUE(shown("CanvasSystem/Message"));
    EXPECT_EQ(messageColor(), (eng::Color{1, 0, 0, 1}));
    run(1);
    // A newer message replaces the text and colour and restarts the close with its own time.
    sm.BattleMessage("second", 1.5f, "Yellow");
    EXPECT_EQ(message(), "second");
    EXPECT_EQ(messageColor(), (eng::Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
    run(1.2);
    EXPECT_TRUE(shown("CanvasSystem/Message")) << "the first close never runs";
    run(0.4);
    EXPECT_FALSE(shown("CanvasSystem/Message"));

    // A colour outside the table keeps the last one.
    sm.BattleMessage("third", 1, "Purple");
    EXPECT_EQ(messageColor(), (eng::Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
    sm.BattleMessage("fourth", 1, "Black");
    EXPECT_EQ(messageColor(), (eng::Color{0, 0, 0, 1}));
    run(1.1);
}

TEST_F(SystemManagerTest, WaveBannerAndMessageCloseTogether) {
    // The banner lives in the battle's canvas only; "Main" has one too, so both show here.
    System_Manager_Cntr& sm = system();
    sm.WaveMessage("BATTLE 1 / 3", 2);
    EXPECT_EQ(textAt("CanvasSystem/Message_Wave/Txt_Message"), "BATTLE 1 / 3");
    // A message cancels the banner's close: both go when the message's time is up.
    run(0.5);
    sm.BattleMessage("hello", 3, "White");
    run(2);
    EXPECT_TRUE(shown("CanvasSystem/Message_Wave"));
    run(1.1);
    EXPECT_FALSE(shown("CanvasSystem/Message_Wave"));
    EXPECT_FALSE(shown("CanvasSystem/Message"));

    // Two banners in a row: the first one's close hides the second.
    sm.WaveMessage("BATTLE 1 / 3", 1);
    run(0.5);
    sm.WaveMessage("BATTLE 2 / 3", 2);
    run(0.6);
    EXPECT_FALSE(shown("CanvasSystem/Message_Wave"));
    EXPECT_THAT(sm.Received, ElementsAre("WaveMessage BATTLE 1 / 3", "BattleMessage hello", "WaveMessage BATTLE 1 / 3",
                                         "WaveMessage BATTLE 2 / 3"));
}

TEST_F(SystemManagerTest, EscapeOpensAndClosesTheExitDialogAndItsButtons) {
    engine().setTimeScale(0.5f);  // another window had slowed the game
    eng::Input::queueKeyDown(eng::KeyCode::Escape);
    engine().step();
    eng::Input::queueKeyUp(eng::KeyCode::Escape);
    engine().step();
    EXPECT_TRUE(shown("CanvasSystem/Confirm_Exit"));
    EXPECT_EQ(engine().timeScale(), 0.0f);
    eng::Input::queueKeyDown(eng::KeyCode::Escape);
    engine().step();
    eng::Input::queueKeyUp(eng::KeyCode::Escape);
    engine().step();
    EXPECT_FALSE(shown("CanvasSystem/Confirm_Exit"));
    EXPECT_EQ(engine().timeScale(), 1.0f);

    system().OpenExitConfirmWindow();
    EXPECT_EQ(textAt("CanvasSystem/Confirm_Exit/Window/Txt_Exit"), "Quit the game?");
    tap("CanvasSystem/Confirm_Exit/Window/Button_No");
    EXPECT_FALSE(shown("CanvasSystem/Confirm_Exit"));
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_FALSE(eng::Application::isQuitting());
    system().OpenExitConfirmWindow();
    tap("CanvasSystem/Confirm_Exit/Window/Button_Yes");
    EXPECT_TRUE(eng::Application::isQuitting());
    EXPECT_THAT(clicks(), ElementsAre("ButtonClick_2", "ButtonClick_1"));
}

// Each type shows its question and, on "yes", sends its own second step to its own receiver;
// "no" (and anything but "Y") only clicks and closes.
TEST_F(SystemManagerTest, EveryConfirmTypeRoutesItsYesToItsSecondStep) {
    struct Case {
        const char *type, *question, *receiver, *step;
    };
    const Case cases[] = {
        {"StatReset", "CONFIRM_STAT_RESET", "Inventory_Manager", "StatReset_Step_2"},
        {"ThrowItem", "CONFIRM_THROW", "Inventory_Manager", "ThrowItem_Step_2"},
        {"ThrowItem_Princess", "CONFIRM_THROW", "Inventory_Manager", "ThrowItem_Princess_Step_2"},
        {"ThrowAll", "CONFIRM_THROW_ALL", "Inventory_Manager", "ThrowAll_Step_2"},
        {"ExpPotion", "CONFIRM_BUY", "Inventory_Manager", "BuyProduct_Step_2"},
        {"BehaviorPotion", "CONFIRM_BUY", "Inventory_Manager", "BuyProduct_Step_2"},
        {"Skin", "CONFIRM_BUY_SHORT", "Inventory_Manager", "BuyProduct_Step_2"},
        {"ResetDungeon", "CONFIRM_DUNGEON_RESET", "Select_Manager", "ResetDungeon_Step_2"},
        {"SaveToCloud", "CONFIRM_DATA_SAVE", "GPGS", "SaveToCloud_Step_2"},
        {"LoadFromCloud", "CONFIRM_DATA_LOAD", "GPGS", "LoadFromCloud_Step_2"},
        {"SaveToServer", "SAVINGTOSERVER", "Server_Manager", "SaveGameToMyServer_Step_2"},
        {"LoadFromServer", "LOADINGFROMSERVER", "Server_Manager", "LoadGameFromMyServer_Step_2"},
    };
    ASSERT_EQ(System_Manager_Cntr::Routes().size(), std::size(cases) + 1);
    StepSpy& inventory = spyOn("Inventory_Manager");
    StepSpy& select = spyOn("Select_Manager");
    StepSpy& gpgs = spyOn("GPGS");
    StepSpy& server = spyOn("Server_Manager");
    // The two receivers found when the dialog loads.
    system().Inventory_Manager = eng::Find("Inventory_Manager")->ref();
    system().Select_Manager = eng::Find("Select_Manager")->ref();
    auto spyFor = [&](const std::string& r) -> StepSpy& {
        return r == "Inventory_Manager" ? inventory : r == "Select_Manager" ? select : r == "GPGS" ? gpgs : server;
    };
    Lang_Manager_Cntr& words = *script<Lang_Manager_Cntr>("Lang_Manager");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (const char* answer : {"N", "y", "Y"}) {
            clicks().clear();
            spyFor(c.receiver).Steps.clear();
            eng::SendMessage(eng::Find("System_Manager"), "OpenConfirmCommon", eng::Value(c.type));
            EXPECT_TRUE(shown("CanvasSystem/Confirm_Common"));
            EXPECT_EQ(textAt("CanvasSystem/Confirm_Common/Txt_Confirm"), words.GetText(c.question));
            EXPECT_NE(words.GetText(c.question), "");
            if (std::string(answer) == "y") system().ConfirmCommon("y");
            else tap(std::string("CanvasSystem/Confirm_Common/") + (answer[0] == 'Y' ? "Button_Yes" : "Button_No"));
            EXPECT_FALSE(shown("CanvasSystem/Confirm_Common"));
            EXPECT_EQ(system().ConfirmCommonType, "");
            if (std::string(answer) == "Y") {
                // The opening and the "yes" click; a receiver may click on its own afterwards.
                ASSERT_GE(clicks().size(), 2u);
                EXPECT_THAT(std::vector<std::string>(clicks().begin(), clicks().begin() + 2),
                            ElementsAre("ButtonClick_1", "ButtonClick_1"));
                EXPECT_THAT(spyFor(c.receiver).Steps, ElementsAre(c.step));
            } else {
                EXPECT_THAT(spyFor(c.receiver).Steps, IsEmpty());
                EXPECT_THAT(clicks(), ElementsAre("ButtonClick_1", "ButtonClick_2"));
            }
        }
    }
    EXPECT_THAT(eng::Application::openedUrls(), IsEmpty());

    // An answer with no dialog open, or with a type the dialog does not know, does nothing.
    clicks().clear();
    for (StepSpy* s : {&inventory, &select, &gpgs, &server}) s->Steps.clear();
    system().ConfirmCommon("Y");
    system().OpenConfirmCommon("Nonsense");
    EXPECT_EQ(textAt("CanvasSystem/Confirm_Common/Txt_Confirm"), words.GetText("LOADINGFROMSERVER"));
    system().ConfirmCommon("Y");
    EXPECT_THAT(clicks(), ElementsAre("ButtonClick_1"));
    EXPECT_FALSE(shown("CanvasSystem/Confirm_Common"));
    for (StepSpy* s : {&inventory, &select, &gpgs, &server}) EXPECT_THAT(s->Steps, IsEmpty());
}

// The developer page is a setting; only an https address reaches the browser.
TEST_F(SystemManagerTest, DeveloperPageOpensOnlyAnHttpsAddressFromTheSettings) {
    struct Case {
        const char* url;
        bool opened;
    };
    EXPECT_EQ(system().DeveloperPageUrl.rfind("https://", 0), 0u) << "the scene's setting";
    for (const Case c :
         {Case{"https://princess-rpg.example/developer", true}, Case{"http://princess-rpg.example/", false},
          Case{"javascript:alert(1)", false}, Case{"", false}, Case{"file:///etc/passwd", false}}) {
        SCOPED_TRACE(c.url);
        const size_t before = eng::Application::openedUrls().size();
        system().DeveloperPageUrl = c.url;
        system().OpenConfirmCommon("TARQUELLLINK");
        system().ConfirmCommon("Y");
        ASSERT_EQ(eng::Application::openedUrls().size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(eng::Application::openedUrls().back(), c.url);
        }
    }
}

}  // namespace
}  // namespace menustest
