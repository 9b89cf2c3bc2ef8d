/*
 * Shows short messages, the exit dialog and one confirm dialog shared by many actions, all of them
 * panels under "CanvasSystem" that are switched on and off. A confirmation takes two calls:
 * OpenConfirmCommon stores the type and shows its question, then ConfirmCommon turns the stored
 * type into a route and, on "Y", sends the route's step to its receiver. The message box and the
 * wave banner share one delayed close, so the timing of one affects the other. The exit dialog
 * stops game time while it is open.
 */
#include "menus/System_Manager_Cntr.h"

#include "core/Lang_Manager_Cntr.h"
#include "menus/Sound_Manager_Cntr.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeptRecord.h"
#include "platform/Log.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(System_Manager_Cntr)

const std::vector<ConfirmRoute>& System_Manager_Cntr::Routes() {
    // Each row holds the type a caller passes, the key of the question text, the object that
    // receives the answer and the method called on it. The first row with a matching type wins, so
    // types must be unique. The three purchase types share BuyProduct_Step_2, and the message sent
    // to it does not say which of them was confirmed. An empty receiver means the developer page
    // is opened instead.
    static const std::vector<ConfirmRoute> routes = {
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
        {"TARQUELLLINK", "TARQUELLLINK", "", ""},
    };
    return routes;
}

const ConfirmRoute* System_Manager_Cntr::RouteOf(const std::string& Type) {
    // The returned pointer stays valid because the table is static and constant. The empty type
    // left by CloseConfirmCommon matches no row and gives null.
    for (const ConfirmRoute& r : Routes())
        if (Type == r.Type) return &r;
    return nullptr;
}

void System_Manager_Cntr::Awake() {
    // A missing object gives an empty reference and the remaining lookups go on, so each feature
    // fails on its own. Without the language manager, for example, dialogs still open but their
    // question is blank.
    auto refOf = [](const char* name) {
        eng::GameObject* o = eng::Find(name);
        return o ? o->ref() : eng::ObjectRef();
    };
    Inventory_Manager = refOf("Inventory_Manager");
    Select_Manager = refOf("Select_Manager");
    UI_Sound_Manager = refOf("UI_Sound_Manager");
    Lang_Manager = refOf("Lang_Manager");
    LC = Lang_Manager ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
    CanvasSystem = refOf("CanvasSystem");
    if (!CanvasSystem)
        eng::Log::warn("System_Manager: no \"CanvasSystem\" in this scene: messages and dialogs stay hidden");
}

// Looks the panel up afresh at each call and gives null when the canvas or the child is missing,
// so callers have to test the result.
eng::GameObject* System_Manager_Cntr::panel(const char* name) const {
    return CanvasSystem ? CanvasSystem->FindChild(name) : nullptr;
}

void System_Manager_Cntr::click(const char* name) { playClip(UI_Sound_Manager, name); }

// ---- Message box and wave banner ----------------------------------------------------------------

namespace {
// Serves both the message box and the wave banner, whose labels have the same name. Accepts a null
// panel, so the result of panel() can be passed straight in.
eng::Text* textOf(eng::GameObject* panel) {
    eng::GameObject* label = panel ? panel->FindChild("Txt_Message") : nullptr;
    return label ? label->GetComponent<eng::Text>() : nullptr;
}
}  // namespace

// Restarts the closing time with each message. One shown at 0 s for 2 s and another at 1 s for 2 s
// close at 3 s, because the close due at 2 s has been cancelled.
void System_Manager_Cntr::BattleMessage(const std::string& Message, float Duration, const std::string& TextColor) {
    eng::keepLatest(Received, "BattleMessage " + Message, kKeptMessages);
    // A newer message replaces the older one, and its close (or a banner's) no longer applies.
    CancelInvoke("CloseMessage");
    eng::GameObject* box = panel("Message");
    if (eng::Text* t = textOf(box)) {
        t->text = Message;
        // A colour name other than these four, or an empty one, leaves the label in the colour it
        // had before.
        if (TextColor == "White") t->color = eng::Color{1, 1, 1, 1};
        else if (TextColor == "Black") t->color = eng::Color{0, 0, 0, 1};
        else if (TextColor == "Yellow") t->color = eng::Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
        else if (TextColor == "Red") t->color = eng::Color{1, 0, 0, 1};
    }
    if (box) box->SetActive(true);
    Invoke("CloseMessage", Duration);
}

// Unlike BattleMessage this cancels nothing, so a message box already on screen still closes on
// time, and that close takes the banner with it.
void System_Manager_Cntr::WaveMessage(const std::string& Message, float Duration) {
    eng::keepLatest(Received, "WaveMessage " + Message, kKeptMessages);
    eng::GameObject* banner = panel("Message_Wave");
    if (eng::Text* t = textOf(banner)) t->text = Message;
    if (banner) banner->SetActive(true);
    // Earlier closes stay pending: the first one due hides the banner.
    Invoke("CloseMessage", Duration);
}

// Hides both panels whichever of them asked for it. If a box of 0.5 s appears during a 2-second
// banner, the banner's own close is cancelled and both disappear after the 0.5 s.
void System_Manager_Cntr::CloseMessage() {
    if (eng::GameObject* box = panel("Message")) box->SetActive(false);
    if (eng::GameObject* banner = panel("Message_Wave")) banner->SetActive(false);
}

namespace {
// Whole numbers are accepted as well as fractions, so a Duration of 3 is read as 3.0. A missing
// key or a value of another type gives the fallback.
float floatArg(const eng::ValueTable& t, const char* key, float fallback) {
    const eng::Value* v = t.find(key);
    return v && (v->isFloat() || v->isInt()) ? v->asFloat() : fallback;
}
std::string stringArg(const eng::ValueTable& t, const char* key) {
    const eng::Value* v = t.find(key);
    return v && v->isString() ? v->asString() : std::string();
}
}  // namespace

// Entry point for callers that pass named values. Without a Duration the message stays 2 seconds,
// and without a TextColor the label keeps its present colour.
void System_Manager_Cntr::BattleMessageTable(eng::ValueTable args) {
    BattleMessage(stringArg(args, "Message"), floatArg(args, "Duration", 2.0f), stringArg(args, "TextColor"));
}

void System_Manager_Cntr::WaveMessageTable(eng::ValueTable args) {
    WaveMessage(stringArg(args, "Message"), floatArg(args, "Duration", 2.0f));
}

// ---- Exit dialog --------------------------------------------------------------------------------

void System_Manager_Cntr::Update() {
    // GetKeyDown reports the press itself and not the key being held, so one press of Escape
    // switches the dialog once.
    if (!eng::Input::GetKeyDown(eng::KeyCode::Escape)) return;
    eng::GameObject* exit = panel("Confirm_Exit");
    if (exit && exit->activeSelf()) CloseExitConfirmWindow();
    else OpenExitConfirmWindow();
}

void System_Manager_Cntr::OpenExitConfirmWindow() {
    eng::Time::setTimeScale(0);
    if (eng::GameObject* exit = panel("Confirm_Exit")) exit->SetActive(true);
}

// Sets the time scale to 1 rather than to a remembered value. Both Escape and the dialog's close
// button end up here, so game time resumes either way.
void System_Manager_Cntr::CloseExitConfirmWindow() {
    eng::Time::setTimeScale(1);
    if (eng::GameObject* exit = panel("Confirm_Exit")) exit->SetActive(false);
}

void System_Manager_Cntr::ButtonClick_ExitGame() {
    click("ButtonClick_1");
    ExitGame();
}

void System_Manager_Cntr::ExitGame() { eng::Application::Quit(); }

void System_Manager_Cntr::ButtonClick_CloseExitConfirmWindow() {
    click("ButtonClick_2");
    CloseExitConfirmWindow();
}

// ---- Shared confirm dialog ----------------------------------------------------------------------

void System_Manager_Cntr::OpenConfirmCommon(const std::string& Type) {
    // Kept because ConfirmCommon receives only the answer, not the question it belongs to.
    ConfirmCommonType = Type;
    click("ButtonClick_1");
    eng::GameObject* dialog = panel("Confirm_Common");
    // A type without a route leaves the label text as it was, and answering it only closes the
    // dialog.
    if (const ConfirmRoute* route = RouteOf(Type)) {
        eng::GameObject* label = dialog ? dialog->FindChild("Txt_Confirm") : nullptr;
        if (auto* t = label ? label->GetComponent<eng::Text>() : nullptr) t->text = LC ? LC->GetText(route->Word) : "";
    }
    if (dialog) dialog->SetActive(true);
}

// Takes the answer for the stored type. After "SaveToServer", a "Y" closes the dialog, plays the
// click, finds "Server_Manager" and sends it SaveGameToMyServer_Step_2. Anything other than
// exactly "Y" counts as a refusal and sends nothing.
void System_Manager_Cntr::ConfirmCommon(const std::string& YN) {
    // Copied first: the second step may open the dialog again with a new type.
    const ConfirmRoute* route = RouteOf(ConfirmCommonType);
    // Closing before the step runs keeps a dialog opened by that step on screen. It also empties
    // the stored type, so a second answer to the same question finds no route and does nothing.
    CloseConfirmCommon();
    if (!route) return;
    if (YN != "Y") {
        click("ButtonClick_2");
        return;
    }
    click("ButtonClick_1");
    if (!*route->Receiver) {
        openDeveloperPage();
        return;
    }
    const std::string receiver = route->Receiver;
    eng::GameObject* target = nullptr;
    // These two receivers were looked up in Awake. The others, such as "GPGS", are searched for by
    // name at the moment of the answer, so they need not have existed when this manager woke.
    if (receiver == "Inventory_Manager") target = Inventory_Manager.get();
    else if (receiver == "Select_Manager") target = Select_Manager.get();
    else target = eng::Find(receiver);  // the online service and the server are looked up now
    if (!target) {
        eng::Log::warn("System_Manager: no \"" + receiver + "\" to receive " + route->Step);
        return;
    }
    eng::SendMessage(target, route->Step);
}

// Clears the type together with the panel, so a late answer cannot run the step of a dialog that
// is already closed.
void System_Manager_Cntr::CloseConfirmCommon() {
    ConfirmCommonType = "";
    if (eng::GameObject* dialog = panel("Confirm_Common")) dialog->SetActive(false);
}

void System_Manager_Cntr::openDeveloperPage() {
    // The address is configuration; only a secure web address is handed to the browser.
    if (DeveloperPageUrl.rfind("https://", 0) != 0) {
        eng::Log::warn("System_Manager: the developer page \"" + DeveloperPageUrl +
                       "\" is not an https address; not opened");
        return;
    }
    // Reached only after a "Y" to a route without a receiver, and only with an address that begins
    // with the lower-case https prefix; an empty setting has already returned above.
    eng::Application::OpenURL(DeveloperPageUrl);
}
