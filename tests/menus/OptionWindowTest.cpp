// The options window: each slider and the floor switch are stored and reach the sound players,
// the camera and the effect pool at once, and survive a restart; the battle stands still while
// the window is open; the thanks window's links open only secure addresses.
#include <unistd.h>

#include <filesystem>

#include "MenusFixture.h"
#include "core/Keys.h"
#include "menus/Option_Manager_Cntr.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/SettingsStore.h"
#include "platform/Input.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "presentation/Camera_Cntr.h"

namespace menustest {
namespace {

// Changes options inside the running game, by button presses, slider and toggle changes or direct
// calls to the options manager, and reads each effect back where it must arrive: the stored
// settings, the audio sources, the camera, the time scale or the list of opened addresses. Tests
// start either from the title through loadMain() or from a fight through battle(). Where a value
// must outlast a scene or an engine, the test loads again and looks its objects up anew, so that
// the value can only have come from the store.
class OptionWindowTest : public MenusFixture {
protected:
    Option_Manager_Cntr& options() { return *script<Option_Manager_Cntr>("Option_Manager"); }
    // Calls press() on the Button component itself and gives no screen point, so a passing tap
    // does not show that a finger could reach the button; the cover test asks Input::pick for
    // that. A failed ASSERT leaves only this helper, and the calling test runs on.
    void tap(const std::string& p) {
        eng::GameObject* o = path(p);
        ASSERT_TRUE(o) << p;
        auto* b = o->GetComponent<eng::Button>();
        ASSERT_TRUE(b && b->press()) << p;
    }
    // Nothing is checked before the dereference: the name must be a direct child of the option
    // window that carries a Slider, in a scene that is already loaded.
    eng::Slider& slider(const std::string& name) {
        return *path("CanvasOption/Option/" + name)->GetComponent<eng::Slider>();
    }
    float volumeOf(const char* child) {
        return path(std::string("Sound/") + child)->GetComponent<eng::AudioSource>()->volume;
    }
    // The live list, not a copy. loadMain() empties it, so after that call it holds just the clips
    // the test itself caused.
    std::vector<std::string>& clicks() { return interface().Clips; }
    // The zoom test runs this twice and expects its zoom to be kept, so firstRun() must not
    // overwrite a setting that is already stored.
    void battle() {
        firstRun();
        choose("A");
        team({"A", "C"});
        loadBattle();
        at(0.5);
    }
};

TEST_F(OptionWindowTest, LobbyButtonOpensAndClosesWithFreshValuesAndLeavesTimeRunning) {
    loadMain();
    EXPECT_FALSE(shown("CanvasOption/Option"));
    // The test stays on the title instead of walking into the lobby, so the lobby's button is
    // switched on by hand.
    path("CanvasMain/MenuObject/Button_Option")->SetActive(true);
    tap("CanvasMain/MenuObject/Button_Option");
    EXPECT_TRUE(shown("CanvasOption/Option"));
    EXPECT_FLOAT_EQ(slider("Slider_Music").value(), 0.5f);
    EXPECT_FLOAT_EQ(slider("Slider_Effect").value(), 0.8f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    // Pressed again while open, the same button closes with the closing click.
    tap("CanvasMain/MenuObject/Button_Option");
    EXPECT_FALSE(shown("CanvasOption/Option"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    // Comparing the whole list also fails on a doubled or an extra click, not just on a missing
    // one.
    EXPECT_EQ(clicks(), (std::vector<std::string>{"ButtonClick_1", "ButtonClick_2"}));
    // "Main" has no detail window: the detail handlers do nothing.
    options().ButtonClick_OpenOptionDetailWindow();
    // Still two clips: the handler must give up before it plays its click.
    EXPECT_EQ(clicks().size(), 2u);
}

// The help and thanks panels lie over the whole option window: a finger on the option window's
// close button meets the panel's own close button, and nothing of the window behind.
TEST_F(OptionWindowTest, HelpAndThanksCoverTheOptionWindowAndItsCloseButton) {
    loadMain();
    path("CanvasMain/MenuObject/Button_Option")->SetActive(true);
    tap("CanvasMain/MenuObject/Button_Option");
    for (const char* panel : {"Help", "Thankyou"}) {
        SCOPED_TRACE(panel);
        const std::string p = std::string("CanvasOption/") + panel;
        // The button's name does not follow from the panel's: "Thankyou" is opened by
        // Button_Thanks.
        tap(std::string("CanvasOption/Option/") + (std::string(panel) == "Help" ? "Button_Help" : "Button_Thanks"));
        ASSERT_TRUE(shown(p));
        const eng::Rect window = eng::Layout::screenRect(path("CanvasOption/Option"));
        const eng::Rect cover = eng::Layout::screenRect(path(p));
        // All four edges count. A panel that is short on one side would leave a strip of the
        // window behind open to touches.
        EXPECT_TRUE(cover.x <= window.x && cover.y <= window.y && cover.xMax() >= window.xMax() &&
                    cover.yMax() >= window.yMax());
        eng::Vec3 at;
        ASSERT_TRUE(eng::Input::screenPointOf(path("CanvasOption/Option/Button_Close"), at));
        // Asks what a touch at the covered button's own position would hit, which pressing the
        // component directly cannot tell.
        eng::GameObject* reached = eng::Input::pick(at);
        ASSERT_TRUE(reached);
        EXPECT_EQ(reached->path(), p + "/Button_Close");
        tap(p + "/Button_Close");
        EXPECT_FALSE(shown(p));
        EXPECT_TRUE(shown("CanvasOption/Option"));
    }
}

TEST_F(OptionWindowTest, VolumesAreStoredAndReachTheSoundPlayersAtOnce) {
    loadMain();
    options().OpenOptionWindow();
    // No frame runs between the change and the checks, so the slider's own handler must do both
    // the storing and the passing on. 0.25 differs from the starting 0.5, so an untouched player
    // would fail.
    slider("Slider_Music").setValue(0.25f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::MusicVolume), 0.25f);
    EXPECT_FLOAT_EQ(volumeOf("Main_Bgm"), 0.25f);
    slider("Slider_Effect").setValue(0.3f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::EffectVolume), 0.3f);
    EXPECT_FLOAT_EQ(volumeOf("Chat_Sound"), 0.3f);
    // The next effect sound starts at the new volume.
    clearAudio();
    send("UI_Sound_Manager", "ButtonClick_1");
    run(0.1);
    ASSERT_FALSE(plays().empty());
    EXPECT_FLOAT_EQ(plays().back().volume, 0.3f);
}

TEST_F(OptionWindowTest, OptionsSurviveARestart) {
    // The process id keeps test runs at the same time from sharing one database, and the removal
    // below clears what an earlier process with the same id may have left.
    const auto file =
        std::filesystem::temp_directory_path() / ("options_restart_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    engine().setStore(eng::SettingsStore::Open(file.string()));
    loadMain();
    options().OpenOptionWindow();
    slider("Slider_Music").setValue(0.1f);
    slider("Slider_Effect").setValue(0.2f);
    // The values must be written to the file before fresh() replaces the engine and its store.
    ASSERT_TRUE(eng::Prefs().Commit());
    fresh();
    // The reopened store has to be in place before loadMain(), because the sound players take
    // their volumes while the scene loads.
    engine().setStore(eng::SettingsStore::Open(file.string()));
    loadMain();
    EXPECT_FLOAT_EQ(volumeOf("Main_Bgm"), 0.1f);
    EXPECT_FLOAT_EQ(volumeOf("Chat_Sound"), 0.2f);
    options().OpenOptionWindow();
    EXPECT_FLOAT_EQ(slider("Slider_Music").value(), 0.1f);
    EXPECT_FLOAT_EQ(slider("Slider_Effect").value(), 0.2f);
    // Replaces the engine that uses the store first, so that the file is deleted only after that.
    fresh();
    std::filesystem::remove(file);
}

TEST_F(OptionWindowTest, BattleZoomIsTheBaseSizePlusTheSliderOnTheCameraAndItsReturns) {
    battle();
    auto* cam = path("MainCamera")->GetComponent<eng::Camera>();
    auto* cc = path("MainCamera")->GetComponent<Camera_Cntr>();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.68f);
    options().OpenOptionWindow();
    EXPECT_FLOAT_EQ(slider("Slider_Zoom").value(), 0.0f);
    slider("Slider_Zoom").setValue(1.5f);
    // 5.68 from the scene plus 1.5 from the slider gives 7.18. Camera_Origin_Size must move along,
    // or the camera would return to the old size after an effect.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 7.18f);
    EXPECT_FLOAT_EQ(cc->Camera_Origin_Size, 7.18f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::ZoomVolume), 1.5f);
    options().CloseOptionWindow();
    // The next battle's camera loads at its scene size plus the stored zoom.
    battle();
    // The camera is looked up again because the scene was loaded anew. The sum starts from the
    // scene's 5.68; adding the zoom to the already zoomed 7.18 would give 8.68.
    EXPECT_FLOAT_EQ(path("MainCamera")->GetComponent<Camera_Cntr>()->Camera_Origin_Size, 7.18f);
}

TEST_F(OptionWindowTest, TheBattleStandsStillWhileTheWindowIsOpen) {
    battle();
    tap("CanvasPad/Button_Option");
    EXPECT_TRUE(shown("CanvasOption/Option"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    // Taken after the window opened. With a time scale of 0 the sixty steps below must add exactly
    // nothing, hence the exact comparison of doubles.
    const double before = engine().time();
    for (int i = 0; i < 60; ++i) engine().step();
    // A hit-stop started before the window would set time running again; it was cancelled.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_DOUBLE_EQ(engine().time(), before) << "no game time passes";
    tap("CanvasOption/Option/Button_Close");
    EXPECT_FALSE(shown("CanvasOption/Option"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(OptionWindowTest, FloorSwitchShowsTheStoredFlagAndStoresEachChange) {
    battle();
    options().OpenOptionWindow();
    tap("CanvasOption/Option/Button_Detail");
    ASSERT_TRUE(shown("CanvasOptionDetail/OptionDetail"));
    // The pointer is used again after the detail window was closed and reopened, which works
    // because closing hides the window and leaves its objects in place.
    auto* toggle = path("CanvasOptionDetail/OptionDetail/Toggle_Floor_Effect")->GetComponent<eng::Toggle>();
    EXPECT_TRUE(toggle->isOn()) << "a fresh game shows floor effects";
    toggle->setIsOn(false);
    EXPECT_EQ(prefs().GetString(Keys::OptionDetail_Floor_Effect_YN), "N");
    // The same button closes the open detail window and, pressed once more, reopens it; the switch
    // must then still show the stored "N".
    tap("CanvasOption/Option/Button_Detail");
    EXPECT_FALSE(shown("CanvasOptionDetail/OptionDetail"));
    tap("CanvasOption/Option/Button_Detail");
    EXPECT_FALSE(toggle->isOn());
    toggle->setIsOn(true);
    EXPECT_EQ(prefs().GetString(Keys::OptionDetail_Floor_Effect_YN), "Y");
}

TEST_F(OptionWindowTest, LinksOpenOnlySecureAddresses) {
    loadMain();
    options().OpenThanksWindow();
    EXPECT_TRUE(shown("CanvasOption/Thankyou"));
    // The list keeps growing, so the test counts from its present length: three links make before
    // + 3.
    const size_t before = eng::Application::openedUrls().size();
    tap("CanvasOption/Thankyou/Button_ServiceLink");
    tap("CanvasOption/Thankyou/Button_InfoLink");
    tap("CanvasOption/Thankyou/Button_Vm2Link");
    ASSERT_EQ(eng::Application::openedUrls().size(), before + 3);
    for (size_t i = before; i < before + 3; ++i) EXPECT_EQ(eng::Application::openedUrls()[i].rfind("https://", 0), 0u);
    // Each address replaces ServiceUrl directly and goes through the same handler as the button.
    // The count after the loop must still be before + 3, so none of the four was opened.
    for (const char* bad : {"http://plain.example/x", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        options().ServiceUrl = bad;
        options().ServiceLink();
    }
    EXPECT_EQ(eng::Application::openedUrls().size(), before + 3);
    options().CloseThanksWindow();
    EXPECT_FALSE(shown("CanvasOption/Thankyou"));
}

}  // namespace
}  // namespace menustest
