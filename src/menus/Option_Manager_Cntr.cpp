/*
 * Connects the option widgets with the settings store and with the objects that the settings act
 * on. Awake looks up the windows and the camera, and Start applies the stored volumes and hides
 * the window. Opening the window copies stored values into the sliders; moving a slider runs a
 * change method that applies the value and stores it. In "Battle" opening also sets the time scale
 * to 0, so every way of closing has to go through CloseOptionWindow, which sets it back to 1.
 */
#include "menus/Option_Manager_Cntr.h"

#include "core/Keys.h"
#include "menus/Sound_Manager_Cntr.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "presentation/Camera_Cntr.h"

ENG_REGISTER_SCRIPT(Option_Manager_Cntr)

namespace {
eng::ObjectRef refOf(eng::GameObject* o) { return o ? o->ref() : eng::ObjectRef(); }

bool inBattle() { return eng::SceneName() == "Battle"; }

// Looks the player up afresh on each call and gives null when "Sound", the child or its audio
// source is absent; callers then skip the volume change.
eng::AudioSource* soundSource(const char* child) {
    eng::GameObject* sound = eng::Find("Sound");
    eng::GameObject* o = sound ? sound->FindChild(child) : nullptr;
    return o ? o->GetComponent<eng::AudioSource>() : nullptr;
}
}  // namespace

void Option_Manager_Cntr::Awake() {
    UI_Sound_Manager = refOf(eng::Find("UI_Sound_Manager"));
    MainCamera = refOf(eng::Find("MainCamera"));
    CanvasOption = refOf(eng::Find("CanvasOption"));
    Option = refOf(CanvasOption ? CanvasOption->FindChild("Option") : nullptr);
    CanvasOptionDetail = refOf(eng::Find("CanvasOptionDetail"));
    // Outside "Battle" this lookup is skipped and OptionDetail stays empty, which makes the detail
    // window's open and save methods return early.
    if (inBattle()) OptionDetail = refOf(CanvasOptionDetail ? CanvasOptionDetail->FindChild("OptionDetail") : nullptr);
    if (!Option) eng::Log::warn("Option_Manager: no \"CanvasOption/Option\" in this scene: the options stay closed");
}

void Option_Manager_Cntr::Start() {
    // The volumes go straight to the players here, because the sliders are not filled until the
    // window is opened.
    if (eng::AudioSource* bgm = soundSource("Main_Bgm")) bgm->setVolume(eng::Prefs().GetFloat(Keys::MusicVolume));
    if (eng::AudioSource* chat = soundSource("Chat_Sound")) chat->setVolume(eng::Prefs().GetFloat(Keys::EffectVolume));
    if (Option) Option->SetActive(false);
}

void Option_Manager_Cntr::click(const char* name) { playClip(UI_Sound_Manager, name); }

eng::GameObject* Option_Manager_Cntr::optionChild(const char* path) const {
    return Option ? Option->Find(path) : nullptr;
}

namespace {
eng::Slider* sliderOf(eng::GameObject* o) { return o ? o->GetComponent<eng::Slider>() : nullptr; }
}  // namespace

// ---- The window ---------------------------------------------------------------------------------

void Option_Manager_Cntr::ButtonClick_OpenOptionWindow() {
    // One button serves both ways: the window's own active flag decides, so no separate open state
    // has to be kept in step.
    if (Option && Option->activeSelf()) {
        click("ButtonClick_2");
        CloseOptionWindow();
    } else {
        click("ButtonClick_1");
        OpenOptionWindow();
    }
}

void Option_Manager_Cntr::ButtonClick_CloseOptionWindow() {
    click("ButtonClick_2");
    CloseOptionWindow();
}

void Option_Manager_Cntr::OpenOptionWindow() {
    // Leaving here also skips the time stop below. Without a window there would be nothing on
    // screen to close, and the battle would stay frozen.
    if (!Option) return;
    // Setting a slider raises its change handler, which stores the same value again.
    if (eng::Slider* s = sliderOf(optionChild("Slider_Music"))) s->setValue(eng::Prefs().GetFloat(Keys::MusicVolume));
    if (eng::Slider* s = sliderOf(optionChild("Slider_Effect"))) s->setValue(eng::Prefs().GetFloat(Keys::EffectVolume));
    Option->SetActive(true);
    if (!inBattle()) return;
    if (eng::Slider* s = sliderOf(optionChild("Slider_Zoom"))) s->setValue(eng::Prefs().GetFloat(Keys::ZoomVolume));
    // A pending hit-stop would set the time scale back while the window is open.
    for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) eng::SendMessage(p, "DeleteStopSecond");
    for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy")) eng::SendMessage(e, "DeleteStopSecond");
    eng::Time::setTimeScale(0);
}

// The time scale becomes 1 in both scenes, whatever it was before, and also when no window was
// found.
void Option_Manager_Cntr::CloseOptionWindow() {
    if (Option) Option->SetActive(false);
    eng::Time::setTimeScale(1);
}

// ---- Volumes and zoom ---------------------------------------------------------------------------

void Option_Manager_Cntr::MusicVolumeChange() {
    eng::Slider* s = sliderOf(optionChild("Slider_Music"));
    if (!s) return;
    // The player is optional: the value is stored below even when the scene has no "Main_Bgm".
    if (eng::AudioSource* bgm = soundSource("Main_Bgm")) bgm->setVolume(s->value());
    eng::Prefs().SetFloat(Keys::MusicVolume, s->value());
}

void Option_Manager_Cntr::EffectVolumeChange() {
    eng::Slider* s = sliderOf(optionChild("Slider_Effect"));
    if (!s) return;
    if (eng::AudioSource* chat = soundSource("Chat_Sound")) chat->setVolume(s->value());
    eng::Prefs().SetFloat(Keys::EffectVolume, s->value());
}

void Option_Manager_Cntr::ZoomVolumeChange() {
    eng::Slider* s = sliderOf(optionChild("Slider_Zoom"));
    if (!s || !MainCamera) return;
    const float v = s->value();
    eng::Camera* cam = MainCamera->GetComponent<eng::Camera>();
    Camera_Cntr* cc = MainCamera->GetComponent<Camera_Cntr>();
    // Both components are required before anything changes, so the camera's size, its origin size
    // and the stored zoom move together or not at all.
    if (!cam || !cc) return;
    cam->orthographicSize = v + Camera_Cntr::kBattleBaseSize;
    cc->Camera_Origin_Size = v + Camera_Cntr::kBattleBaseSize;
    // Stores the bare slider value, not the camera size. With the slider at 2 the camera gets
    // kBattleBaseSize + 2 while 2 is stored, so OpenOptionWindow can put it back into the slider
    // unchanged; storing the sum would add the base again on each opening.
    eng::Prefs().SetFloat(Keys::ZoomVolume, v);
}

// ---- Detail window ------------------------------------------------------------------------------

void Option_Manager_Cntr::ButtonClick_OpenOptionDetailWindow() {
    if (!OptionDetail) return;
    if (OptionDetail->activeSelf()) {
        click("ButtonClick_2");
        OptionDetail->SetActive(false);
    } else {
        click("ButtonClick_1");
        OpenOptionDetailWindow();
    }
}

namespace {
eng::Toggle* floorToggle(const eng::ObjectRef& detail) {
    eng::GameObject* o = detail ? detail->FindChild("Toggle_Floor_Effect") : nullptr;
    return o ? o->GetComponent<eng::Toggle>() : nullptr;
}
}  // namespace

void Option_Manager_Cntr::OpenOptionDetailWindow() {
    eng::Toggle* t = floorToggle(OptionDetail);
    if (!t) return;
    // Only the exact text "Y" switches the toggle on; any other stored value shows it off. The
    // toggle is set before the window is shown, so the player sees the stored state from the
    // start, and without a toggle the window does not open.
    t->setIsOn(eng::Prefs().GetString(Keys::OptionDetail_Floor_Effect_YN) == "Y");
    OptionDetail->SetActive(true);
}

void Option_Manager_Cntr::OptionDetailToggle() {
    click("ButtonClick_1");
    SaveOptionDetailToggle();
}

// Stores the toggle's state without a click sound; OptionDetailToggle is the variant that plays
// one first. Writes just "Y" or "N", the form OpenOptionDetailWindow compares against.
void Option_Manager_Cntr::SaveOptionDetailToggle() {
    eng::Toggle* t = floorToggle(OptionDetail);
    if (!t) return;
    eng::Prefs().SetString(Keys::OptionDetail_Floor_Effect_YN, t->isOn() ? "Y" : "N");
}

// ---- Thanks window and links --------------------------------------------------------------------

void Option_Manager_Cntr::OpenThanksWindow() {
    // The thanks window is looked up on each call and its absence is tolerated; the click is
    // played either way. Neither this method nor CloseThanksWindow touches the time scale.
    click("ButtonClick_1");
    if (eng::GameObject* w = CanvasOption ? CanvasOption->FindChild("Thankyou") : nullptr) w->SetActive(true);
}

void Option_Manager_Cntr::CloseThanksWindow() {
    click("ButtonClick_2");
    if (eng::GameObject* w = CanvasOption ? CanvasOption->FindChild("Thankyou") : nullptr) w->SetActive(false);
}

void Option_Manager_Cntr::openPage(const std::string& url, const char* what) {
    // The addresses are configuration; only a secure web address goes to the browser, as one
    // argument and never through a shell.
    if (url.rfind("https://", 0) != 0) {
        eng::Log::warn(std::string("Option_Manager: the ") + what + " \"" + url +
                       "\" is not an https address; not opened");
        return;
    }
    eng::Application::OpenURL(url);
}

void Option_Manager_Cntr::ServiceLink() { openPage(ServiceUrl, "service page"); }
void Option_Manager_Cntr::InfoLink() { openPage(InfoUrl, "information page"); }
void Option_Manager_Cntr::Vm2Link() { openPage(Vm2Url, "store page"); }
