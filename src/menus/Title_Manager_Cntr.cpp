/*
 * Moves "Main" from its title to its lobby and redraws the lobby's displays from the settings
 * store. GameStart leads through IE_TitleToLobby, a return from battle through IE_ChangeScene, and
 * both meet in lobbySetUp and startLobbyStory. lobbySetUp starts the one-second tick KeyTimeMinus,
 * draws the potions and places the princesses. Awake has to come first, since it finds the partner
 * objects the other methods send to, and Start has to record the two potion places before
 * CheckPotionBuff can move a display.
 */
#include "menus/Title_Manager_Cntr.h"

#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "menus/MemoryManager.h"
#include "menus/Select_Manager_Cntr.h"
#include "menus/Sound_Manager_Cntr.h"
#include "menus/SceneBits.h"
#include "presentation/Camera_Cntr.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"
#include "story/Chat_Manager_Cntr.h"

ENG_REGISTER_SCRIPT(Title_Manager_Cntr)

using menus::image;
using menus::objectAt;
using menus::setText;
using menus::show;

namespace {
eng::Color panel(float alpha) {
    return eng::Color{Title_Manager_Cntr::kPanelR, Title_Manager_Cntr::kPanelG, Title_Manager_Cntr::kPanelB, alpha};
}
void trigger(const char* path, const char* name) {
    eng::GameObject* o = objectAt(path);
    if (auto* a = o ? o->GetComponent<eng::Animator>() : nullptr) a->SetTrigger(name);
}
}  // namespace

// Whole minutes and the seconds left over: 125 gives "2 : 5" and 3600 gives "60 : 0", since
// minutes are not carried into hours.
std::string Title_Manager_Cntr::RemainingTime(int seconds) {
    return std::to_string(seconds / 60) + " : " + std::to_string(seconds % 60);
}

void Title_Manager_Cntr::clip(const eng::ObjectRef& manager, const std::string& name) {
    menus::callClip(arr, manager, name);
}

void Title_Manager_Cntr::Awake() {
    Sound_Manager = menus::partner("Sound_Manager");
    UI_Sound_Manager = menus::partner("UI_Sound_Manager");
    Inventory_Manager = menus::partner("Inventory_Manager");
    Chat_Manager = menus::partner("Chat_Manager");
    Select_Manager = menus::partner("Select_Manager");
    MainCamera = menus::partner("MainCamera");
    Team = menus::partner("Team");
    PositionPoint = menus::partner("PositionPoint");
    eng::Application::setTargetFrameRate(60);
    eng::Application::setSleepTimeout(eng::kNeverSleep);
    eng::Application::setMultiTouchEnabled(false);
    eng::Application::setRunInBackground(true);
}

void Title_Manager_Cntr::Start() {
    eng::SettingsStore& store = eng::Prefs();
    store.SetString(Keys::TeamType, "A");
    clip(UI_Sound_Manager, "First_Load");
    if (eng::GameObject* black = objectAt("CanvasSystem/Black")) {
        black->SetActive(true);
        if (eng::Image* img = black->GetComponent<eng::Image>())
            eng::Tweens::fade(img, 0.0f, 1.0).setEase(eng::Ease::OutExpo);
    }
    show("CanvasBack/CameraMove", false);
    show("CanvasMain/Global", true);
    show("CanvasInv/Gold", false);
    show("CanvasInv/Key", false);
    show("CanvasInv/Day", false);
    // The places must be read before anything moves the displays. Entry 0 is the place of ExpBuff
    // and entry 1 that of BehaviorBuff; a missing object still adds a zero position, so the
    // indexes hold.
    arrPotionBuffPosition.clear();
    for (const char* p : {"CanvasInv/Buff/ExpBuff", "CanvasInv/Buff/BehaviorBuff"}) {
        eng::GameObject* o = objectAt(p);
        arrPotionBuffPosition.emplace_back(o ? o->localPosition() : eng::Vec3{});
    }
    show("CanvasInv/Buff/ExpBuff", false);
    show("CanvasInv/Buff/BehaviorBuff", false);
    for (std::string_view letter : Data_Manager_Cntr::PrincessTypes)
        if (Inventory_Manager) eng::SendMessage(Inventory_Manager.get(), "ChangeLobbySkin", eng::Value(letter));
    MarketSetting(std::string(Data_Manager_Cntr::Market));
    if (store.GetString(Keys::TargetScene) == "Main") {
        // Cleared before the lobby opens: a value left behind would skip the title on the next
        // start of the scene too.
        store.SetString(Keys::TargetScene, "");
        StartCoroutine(IE_ChangeScene("Lobby"), "IE_ChangeScene");
    }
}

void Title_Manager_Cntr::MarketSetting(const std::string& MarketType) {
    show("CanvasMain/MenuObject/Button_LearderBoard", true);
    show("CanvasMain/MenuObject/Button_Achievement", true);
}

void Title_Manager_Cntr::GameStart() {
    trigger("BG/Title/Gate/InDoor", "Open");
    clip(Sound_Manager, "Door_Open");
    show("CanvasMain/Title", false);
    ht.clear();
    ht.set("Position", eng::Value(eng::Vec3{0, 0, -1000}));
    ht.set("InSize", eng::Value(0.5f));
    // InTime and OutTime match the two waits of IE_TitleToLobby, 5 and 1 seconds; change them
    // together, or the lobby swap drifts away from the zoom.
    ht.set("InTime", eng::Value(5.0f));
    ht.set("OutTime", eng::Value(1.0f));
    if (MainCamera) eng::SendMessage(MainCamera.get(), "LongZoom", eng::Value(ht));
    StartCoroutine(IE_TitleToLobby(), "IE_TitleToLobby");
}

eng::Routine Title_Manager_Cntr::IE_TitleToLobby() {
    // The panel is still clear: the gate and the zoom show while touches are swallowed.
    if (eng::Image* black = image("CanvasMain/Black")) black->raycastTarget = true;
    co_await eng::WaitForSeconds(5.0);

    Singleton<MemoryManager>::Instance().OnMemoryClear();
    // From this swap to the opaque panel there is no wait, so no frame is drawn in which the lobby
    // shows uncovered.
    show("BG/Title", false);
    show("BG/Lobby", true);
    show("Menu/MenuObject", true);
    if (eng::Image* black = image("CanvasMain/Black")) black->color = panel(1);
    co_await eng::WaitForSeconds(1.0);
    // The gate zoom hands the camera back at this very moment: the lobby sets its own camera size
    // only once the zoom has let go, or the zoom's last frame would undo it.
    co_await eng::WaitUntil([] { return !Camera_Cntr::Zooming(); });

    if (eng::Image* black = image("CanvasMain/Black")) black->raycastTarget = false;
    lobbySetUp("Day ");
    // The click hints are for day 1 of chapter 0; day 1 with chapter 1 already hides them.
    const bool firstDay = eng::Prefs().GetInt(Keys::Day) == 1 && eng::Prefs().GetInt(Keys::Chapter) == 0;
    show("Menu/MenuObject/DungeonDoor/Canvas/Txt_Click", firstDay);
    show("Team/Princess_A/Canvas/Txt_Click", firstDay);
    startLobbyStory();
    if (eng::Image* black = image("CanvasMain/Black")) eng::Tweens::fade(black, 0.0f, 0.5).setEase(eng::Ease::InExpo);
    eng::GameObject* gpgs = eng::Find("GPGS");
    if (!gpgs) co_return;
    eng::SendMessage(gpgs, "LogIn");
}

void Title_Manager_Cntr::startLobbyStory() {
    auto* chat = Chat_Manager ? Chat_Manager->GetComponent<Chat_Manager_Cntr>() : nullptr;
    if (chat) chat->Story(std::to_string(eng::Prefs().GetInt(Keys::Day)), "Lobby");
}

void Title_Manager_Cntr::lobbySetUp(const std::string& dayPrefix) {
    eng::SettingsStore& store = eng::Prefs();
    show("CanvasMain/MenuObject/Button_Option", true);
    show("CanvasInv/Gold", true);
    setText("CanvasInv/Gold/Txt_Gold", std::to_string(store.GetInt(Keys::Gold)));
    show("CanvasInv/Day", true);
    setText("CanvasInv/Day/Txt_Day", dayPrefix + std::to_string(store.GetInt(Keys::Day)));
    if (Data_Manager_Cntr::KeyOnOff == "Y") {
        // Cancelled first, so that a second set-up does not leave two ticks running, which would
        // count the key time down twice as fast. The zero delay makes the first tick come at once,
        // and that tick also shows the key display that Start hid.
        CancelInvoke("KeyTimeMinus");
        InvokeRepeating("KeyTimeMinus", 0, 1);
    }
    CheckPotionBuff();
    show("CanvasBack/CameraMove", true);
    show("CanvasMain/MenuObject/Button_LearderBoard", false);
    show("CanvasMain/MenuObject/Button_Achievement", false);
    show("CanvasMain/Global", false);
    LobbyPositionSetting();
}

// Type is taken by value because a coroutine outlives the call: a reference to the caller's
// temporary would dangle after the first suspension. A type other than "Lobby" changes nothing and
// ends after one frame.
eng::Routine Title_Manager_Cntr::IE_ChangeScene(std::string Type) {
    if (Type == "Lobby") {
        lobbySetUp("DAY ");
        show("BG/Title", false);
        show("CanvasMain/Title", false);
        show("BG/Lobby", true);
        show("Menu/MenuObject", true);
        if (eng::Image* black = image("CanvasMain/Black")) {
            black->color = panel(1);
            eng::Tweens::fade(black, 0.0f, 0.5).setEase(eng::Ease::InExpo);
        }
        startLobbyStory();
    }
    co_await eng::NextFrame();
}

// The first call plays the door and opens the map 1.5 seconds later; once InDoor_Opened_YN has
// left "N", a call sends OpenDungeon straight away.
void Title_Manager_Cntr::OpenBattleDoor() {
    if (InDoor_Opened_YN != "N") {
        if (Select_Manager) eng::SendMessage(Select_Manager.get(), "OpenDungeon");
        return;
    }
    InDoor_Opened_YN = "Y";
    trigger("Menu/MenuObject/DungeonDoor/InDoor", "Open");
    clip(Sound_Manager, "InDoor_Open");
    // The string names the method to call, so a rename of Invoke_OpenMapSlow must reach this line
    // and Reflect.
    Invoke("Invoke_OpenMapSlow", 1.5);
}

void Title_Manager_Cntr::Invoke_OpenMapSlow() {
    if (Select_Manager) eng::SendMessage(Select_Manager.get(), "OpenDungeon");
}

void Title_Manager_Cntr::Invoke_OpenBatchSlow() {
    if (Inventory_Manager) eng::SendMessage(Inventory_Manager.get(), "OpenBatch");
}

// ---- Lobby princesses, key and potions ----------------------------------------------------------

void Title_Manager_Cntr::LobbyPositionSetting() {
    auto* select = Select_Manager ? Select_Manager->GetComponent<Select_Manager_Cntr>() : nullptr;
    if (!select) return;
    select->UnConnectSetting();
    auto* camera = MainCamera ? MainCamera->GetComponent<eng::Camera>() : nullptr;
    if (!camera) return;
    camera->orthographicSize = 6.5f;
    if (!Team || !PositionPoint) return;
    eng::SettingsStore& store = eng::Prefs();
    // Counts the princesses shown, not the letters passed: if the first and third are owned and
    // online and the second is not, they take places 1 and 2 and leave no gap.
    int place = 1;
    for (std::string_view T : Data_Manager_Cntr::PrincessTypes) {
        eng::GameObject* princess = Team->FindChild("Princess_" + std::string(T));
        if (!princess) return;  // the ones before her keep their places
        if (store.GetString(Keys::Princess_Have_YN(T)) == "Y" && store.GetString(Keys::Princess_Online_YN(T)) == "Y") {
            eng::GameObject* point = PositionPoint->FindChild("PrincessPosition_" + std::to_string(place));
            if (!point) return;
            princess->setPosition(point->position());
            princess->setLocalScale(eng::Vec3{1, 1, 1});
            // Places count from 1 and the table from 0, so place 1 gets 50 and place 3 gets 60.
            // From place 13 on a princess keeps the sorting order she had, as the table has 12
            // entries.
            if (auto* group = princess->GetComponent<eng::SortingGroup>())
                if (place <= 12) group->sortingOrder = kPlaceOrder[place - 1];
            ++place;
            princess->SetActive(true);
        } else {
            princess->SetActive(false);
        }
    }
}

// Looks at ownership alone, without the online flag, and moves nobody; a letter without an object
// is skipped and does not end the loop, unlike in LobbyPositionSetting.
void Title_Manager_Cntr::CheckHavePrincess() {
    if (!Team) return;
    for (std::string_view T : Data_Manager_Cntr::PrincessTypes)
        if (eng::GameObject* princess = Team->FindChild("Princess_" + std::string(T)))
            princess->SetActive(eng::Prefs().GetString(Keys::Princess_Have_YN(T)) == "Y");
}

// A stored time of 2 goes to 1, then to 0, and the tick that finds 0 adds the key and refills the
// time. At KeyMax the time stands still, and it goes on from the stored value once a key is spent.
void Title_Manager_Cntr::KeyTimeMinus() {
    eng::SettingsStore& store = eng::Prefs();
    const int key = store.GetInt(Keys::Key);
    if (key < Data_Manager_Cntr::KeyMax) {
        const int left = store.GetInt(Keys::KeyTime);
        if (left <= 0) {
            store.SetInt(Keys::KeyTime, Data_Manager_Cntr::KeyTime);
            store.SetInt(Keys::Key, key + 1);
        } else {
            store.SetInt(Keys::KeyTime, left - 1);
        }
    }
    CheckKeyTime();
}

void Title_Manager_Cntr::CheckKeyTime() {
    if (Data_Manager_Cntr::KeyOnOff != "Y") {
        show("CanvasInv/Key", false);
        return;
    }
    eng::SettingsStore& store = eng::Prefs();
    const int key = store.GetInt(Keys::Key);
    if (key < Data_Manager_Cntr::KeyMax) setText("CanvasInv/Key/Txt_Time", RemainingTime(store.GetInt(Keys::KeyTime)));
    else show("CanvasInv/Key/Txt_Time", false);
    setText("CanvasInv/Key/Txt_Key", std::to_string(key));
    show("CanvasInv/Key", true);
}

void Title_Manager_Cntr::CancelInvokeKeyTimeMinus() { CancelInvoke("KeyTimeMinus"); }

void Title_Manager_Cntr::CheckPotionBuff() {
    eng::SettingsStore& store = eng::Prefs();
    // Draws one buff and reports whether it is shown. A time of zero or less hides it; the
    // remaining time is read here, not counted down.
    auto showBuff = [&](const char* path, const char* timeKey, const char* typeKey) {
        const int left = store.GetInt(timeKey);
        if (left <= 0) {
            show(path, false);
            return false;
        }
        if (eng::Image* img = image(std::string(path) + "/Img_BuffType"))
            img->sprite = "Sprite/Item/Potion/" + store.GetString(typeKey);
        setText(std::string(path) + "/Txt_Time", RemainingTime(left));
        show(path, true);
        return true;
    };
    const bool exp = showBuff("CanvasInv/Buff/ExpBuff", Keys::ExpBuffTime, Keys::ExpBuffType);
    if (showBuff("CanvasInv/Buff/BehaviorBuff", Keys::BehaviorBuffTime, Keys::BehaviorBuffType)) {
        // Shown alone, the behaviour buff takes the first place.
        const size_t at = exp ? 1 : 0;
        // With ExpBuff shown the index is 1, the display's own place; without it 0, the place of
        // ExpBuff. The position is set again whenever the buff is drawn, so the display moves back
        // when ExpBuff returns. Until Start has filled the list, the size test leaves it where it
        // is.
        if (eng::GameObject* o = objectAt("CanvasInv/Buff/BehaviorBuff"); o && at < arrPotionBuffPosition.size())
            o->setLocalPosition(arrPotionBuffPosition[at].asVec3());
    }
}

void Title_Manager_Cntr::ShowBlack(float ShowTime) { StartCoroutine(IE_ShowBlack(ShowTime), "IE_ShowBlack"); }

eng::Routine Title_Manager_Cntr::IE_ShowBlack(float ShowTime) {
    eng::Image* black = image("CanvasMain/Black");
    if (!black) co_return;
    // The object may be destroyed during the wait; this reference tells, and the raw panel pointer
    // is used again only if it still holds.
    eng::ObjectRef holder = black->gameObject()->ref();
    // Starts from clear whatever alpha an earlier fade left. A ShowTime of 2 then gives one second
    // to black and one second back.
    black->color = panel(0);
    eng::Tweens::fade(black, 1.0f, ShowTime * 0.5).setEase(eng::Ease::OutExpo);
    co_await eng::WaitForSeconds(ShowTime * 0.5);
    if (!holder) co_return;
    eng::Tweens::fade(black, 0.0f, ShowTime * 0.5).setEase(eng::Ease::OutExpo);
    co_await eng::WaitForSeconds(ShowTime * 0.5);
}
