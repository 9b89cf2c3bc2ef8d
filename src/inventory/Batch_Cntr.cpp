/*
 * Turns the slot records in the store into princess tokens on screen, and carries the player from
 * the lobby to the battle. OpenBatch clears old tokens through CloseBatch, shows the window and
 * lets LoadInvBatch build new ones, which can also rewrite the slot records. EnterDungeon checks
 * the stored dungeon and teams, then either hands a line to refuse or starts the fades and
 * schedules Invoke_EnterDungeon. Awake must run first, since it finds the window, the managers and
 * LC that the other methods use.
 */
#include "inventory/Batch_Cntr.h"

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "menus/MemoryManager.h"
#include "menus/SceneBits.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(Batch_Cntr)

namespace {
eng::SettingsStore& store() { return eng::Prefs(); }
// Only the exact text "Y" counts. Any other value gives her the "_Off" picture and lets
// LoadInvBatch move her off a team slot.
bool online(const std::string& letter) { return store().GetString(Keys::Princess_Online_YN(letter)) == "Y"; }
}  // namespace

void Batch_Cntr::Awake() {
    if (eng::GameObject* canvas = eng::Find("CanvasInv"))
        if (eng::GameObject* w = canvas->FindChild("InvBatch")) InvBatch = w->ref();
    UI_Sound_Manager = menus::partner("UI_Sound_Manager");
    Sound_Manager = menus::partner("Sound_Manager");
    Chat_Manager = menus::partner("Chat_Manager");
    MainCamera = menus::partner("MainCamera");
    if (eng::GameObject* l = eng::Find("Lang_Manager")) LC = l->GetComponent<Lang_Manager_Cntr>();
}

void Batch_Cntr::clip(const eng::ObjectRef& manager, const char* name) { menus::callClip(arr, manager, name); }

// Reads the windows' active flags as they are now, so call it after SetActive, as OpenBatch and
// CloseBatch do.
void Batch_Cntr::checkBlur() {
    // The camera is blurred while any inventory window stands over the lobby.
    eng::GameObject* canvas = eng::Find("CanvasInv");
    bool any = InvBatch && InvBatch->activeSelf();
    for (const char* w : {"InvCommon", "InvPrincess"})
        if (eng::GameObject* o = canvas ? canvas->FindChild(w) : nullptr) any = any || o->activeSelf();
    if (auto* cam = MainCamera ? MainCamera->GetComponent<eng::Camera>() : nullptr) cam->blur = any;
}

// The "_Off" picture ignores the skin. For letter "C" who can be fielded, skin 2 gives
// "Princess_C_Skin_2" and skin 0 gives plain "Princess_C".
std::string Batch_Cntr::TokenSprite(const std::string& letter, bool onlineNow) {
    if (!onlineNow) return "Sprite/Item/Princess/Princess_" + letter + "_Off";
    const int skin = store().GetInt(Keys::Princess_Skin(letter));
    if (skin < 1) return "Sprite/Item/Princess/Princess_" + letter;
    return "Sprite/Item/Princess/Princess_" + letter + "_Skin_" + std::to_string(skin);
}

void Batch_Cntr::OpenBatch() {
    // Destroys the tokens of the last opening before new ones are built. It also plays the click
    // sound, so opening needs no sound of its own.
    CloseBatch();
    if (!InvBatch) return;
    // The close button is offered only while the stored chapter is 0.
    if (eng::GameObject* close = InvBatch->FindChild("BatchClose"))
        close->SetActive(store().GetInt(Keys::Chapter) == 0);
    InvBatch->SetActive(true);
    checkBlur();
    LoadInvBatch();
}

void Batch_Cntr::CloseBatch() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    if (!InvBatch) return;
    InvBatch->SetActive(false);
    checkBlur();
    const std::vector<eng::GameObject*> children = InvBatch->children();  // destroying edits the list
    // Tokens are children of the window, not of their slots, so this one pass reaches them.
    // Children without the "Item" tag stay.
    for (eng::GameObject* child : children)
        if (child->compareTag("Item")) eng::Destroy(child);
}

// Returns false when the slot object or the token cannot be had, and LoadInvBatch then gives up
// the rest of the load. InvBatch must be set, which LoadInvBatch checks before calling.
bool Batch_Cntr::makeToken(const std::string& slotKey, const std::string& letter, bool onlineNow) {
    eng::GameObject* slot = eng::Find(slotKey);
    if (!slot) return false;
    eng::GameObject* token = eng::Instantiate(kTokenTemplate, InvBatch.get());
    if (!token) return false;
    if (eng::GameObject* pic = token->FindChild("Img_Item"))
        if (auto* img = pic->GetComponent<eng::Image>()) img->sprite = TokenSprite(letter, onlineNow);
    // The token hangs under the window, so it has to be moved onto its slot by position.
    token->setPosition(slot->position());
    token->setLocalScale(eng::Vec3{1, 1, 1});
    menus::setWidgetSlot(token, slot->ref(), slotKey);
    token->setName("Princess");
    return true;
}

// Removes no tokens itself: a call without CloseBatch before it would put a second set over the
// first.
void Batch_Cntr::LoadInvBatch() {
    if (!InvBatch) return;
    // Team slots first: a princess who cannot be fielded leaves her team for the first free
    // bench slot, and the bench pass below shows her there.
    for (int n = 1; n <= 10; ++n) {
        const std::string key = Keys::InvBatchPrincess_Battle(n);
        for (const RecordField& f : FieldRecord::Split(store().GetString(key))) {
            if (f.name != "Type2" || f.value.empty()) continue;
            const std::string T = f.value;
            if (online(T)) {
                if (!makeToken(key, T, true)) return;
                continue;
            }
            const std::string token = PrincessToken::For(T);
            if (token.empty()) {  // not a princess letter: dropped with the key
                store().DeleteKey(key);
                continue;
            }
            int free = 0;
            // Stops at the first empty bench slot: with 1 and 2 taken and 3 empty, free becomes 3.
            // It stays 0 when the bench is full.
            for (int m = 1; m <= Data_Manager_Cntr::InvBatchSize && free == 0; ++m)
                if (store().GetString(Keys::InvBatchPrincess(m)).empty()) free = m;
            if (free == 0) {
                // A full bench: she stays on her team slot rather than vanish.
                if (!makeToken(key, T, false)) return;
                continue;
            }
            // The move is written to the store at once, so the bench pass draws her in this same
            // load and the next opening finds her there.
            store().DeleteKey(key);
            store().SetString(Keys::InvBatchPrincess(free), token);
        }
    }
    for (int m = 1; m <= Data_Manager_Cntr::InvBatchSize; ++m) {
        const std::string key = Keys::InvBatchPrincess(m);
        for (const RecordField& f : FieldRecord::Split(store().GetString(key)))
            if (f.name == "Type2" && !f.value.empty())
                if (!makeToken(key, f.value, online(f.value))) return;
    }
}

// Only the first three slots of a team count: 1 to 3 for A, 6 to 8 for B. With slot 4 alone filled
// the answer is "A - ". Chapter 0 needs team A only, chapter 1 needs both, and other chapters are
// not checked.
std::string Batch_Cntr::TeamRefusal(int dungeonChapter) {
    auto fights = [](int base) {
        for (int n = base + 1; n <= base + 3; ++n)
            if (!store().GetString(Keys::InvBatchPrincess_Battle(n)).empty()) return true;
        return false;
    };
    if (dungeonChapter != 0 && dungeonChapter != 1) return "";
    if (!fights(0)) return "A - ";
    if (dungeonChapter == 1 && !fights(5)) return "B - ";
    return "";
}

void Batch_Cntr::blockInput(bool on) {
    if (eng::Image* black = menus::image("CanvasMain/Black")) black->raycastTarget = on;
}

// Gives the input back at the end, so EnterDungeon can simply return after calling it.
void Batch_Cntr::refuse(const std::string& text) {
    arrSay.clear();
    arrSay.emplace_back("Character:Princess_" + store().GetString(Keys::Start_Princess) +
                        "|Face:Basic|Color:White|Text:" + text);
    if (Chat_Manager) eng::SendMessage(Chat_Manager.get(), "Say", eng::Value(arrSay));
    blockInput(false);
}

void Batch_Cntr::EnterDungeon() {
    // Input is held from the first check on. A refusal releases it; a successful start keeps it
    // held while the screen fades.
    blockInput(true);
    if (store().GetString(Keys::DungeonType).empty()) {
        refuse(LC ? LC->GetText("SELECT_TARGET_DUNGEON") : "");
        return;
    }
    const std::string team = TeamRefusal(store().GetInt(Keys::DungeonChapter));
    if (!team.empty()) {
        refuse(team + (LC ? LC->GetText("JUST_ONE_MELEE_NEED") : ""));
        return;
    }
    if (Data_Manager_Cntr::KeyOnOff == "Y")
        if (eng::GameObject* title = eng::Find("Title_Manager")) eng::SendMessage(title, "CancelInvokeKeyTimeMinus");
    for (const char* p : {"CanvasInv", "CanvasItemInfo", "CanvasInv/InvCommon", "CanvasInv/InvPrincess"})
        menus::show(p, false);
    // Hidden directly rather than through CloseBatch, which would play the click sound and destroy
    // the tokens.
    if (InvBatch) InvBatch->SetActive(false);
    if (eng::GameObject* bgm = menus::objectAt("Sound/Main_Bgm"))
        if (auto* source = bgm->GetComponent<eng::AudioSource>()) eng::Tweens::volume(source, 0.0f, 2.0);
    if (eng::Image* black = menus::image("CanvasChat/Black")) {
        black->gameObject()->SetActive(true);
        // The fade to the dark colour runs for 3.0, the same as the delay before
        // Invoke_EnterDungeon below; change the two together.
        eng::Tweens::color(black, eng::Color{25 / 255.0f, 20 / 255.0f, 23 / 255.0f, 1}, 3.0);
        black->raycastTarget = true;
    }
    ht.clear();
    ht.set("Position", eng::Value(eng::Vec3{5, 0, -1000}));
    ht.set("InSize", eng::Value(2.0f));
    ht.set("InTime", eng::Value(1.0f));
    if (MainCamera) eng::SendMessage(MainCamera.get(), "LongOnlyZoom", eng::Value(ht));
    clip(Sound_Manager, "FootStep");
    // The name is passed as text and has to match the one registered in Reflect.
    Invoke("Invoke_EnterDungeon", 3.0);
}

void Batch_Cntr::Invoke_EnterDungeon() {
    // The target is stored before the loading scene opens, because that scene is only a stop on
    // the way to it.
    store().SetString(Keys::TargetScene, "Battle");
    Singleton<MemoryManager>::Instance().OnMemoryClear();
    eng::LoadScene("Loading");
    Singleton<MemoryManager>::Instance().OnMemoryClear();
}
