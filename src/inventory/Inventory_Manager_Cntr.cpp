/*
 * Runs the bag, the equipment panel and the closing of the item popups. Awake and Start look up
 * the scene's objects and keep them as references, which the other methods resolve when they need
 * them. OpenPrincessStatus shows the main path: the old panel is closed, the princess's record,
 * slots and icons are loaded, the panel is shown and the bag opens with it. Icons are built from
 * records found by key, and SlotName ties a slot or icon to its key. ItemInfoItem and
 * InvPrincessType tell the closing code what is on show, and CheckBlur has to follow a change of
 * panel visibility.
 */
#include "inventory/Inventory_Manager_Cntr.h"

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "inventory/ItemIcon.h"
#include "inventory/Item_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using ItemIcon::live;

// Defaulted here and not inline, because this is where core/Princess.h is included and the
// Princess held by InvPrincessClass can be destroyed as a complete type.
Inventory_Manager_Cntr::Inventory_Manager_Cntr() = default;
Inventory_Manager_Cntr::~Inventory_Manager_Cntr() = default;

namespace {

// A missing object gives an empty reference and no message. The methods that use the reference
// decide whether to log it or to carry on.
eng::ObjectRef found(const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o ? o->ref() : eng::ObjectRef();
}
eng::ObjectRef childOf(const eng::ObjectRef& parent, const char* path) {
    eng::GameObject* p = live(parent);
    eng::GameObject* o = p ? p->Find(path) : nullptr;
    return o ? o->ref() : eng::ObjectRef();
}
// Looks at the object's own flag only, so a panel switched on under a hidden parent still counts
// as shown.
bool shown(const eng::ObjectRef& o) { return live(o) && o->activeSelf(); }

// These words complete both the toggle names under "TrashAll" and the settings keys, so the two
// must keep the same spelling.
const char* const kGrades[] = {"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};

}  // namespace

Item_Cntr* iconOf(const eng::ObjectRef& obj) {
    eng::GameObject* o = live(obj);
    return o ? o->GetComponent<Item_Cntr>() : nullptr;
}

Slot_Cntr* slotOf(const eng::ObjectRef& obj) {
    eng::GameObject* o = live(obj);
    return o ? o->GetComponent<Slot_Cntr>() : nullptr;
}

// An icon is preferred to a slot. An empty result means the object has neither component, while an
// empty slot still returns an Item, one with an empty Code. Reading the record can throw, so
// callers need a catch.
std::optional<Item> itemOfObject(const eng::ObjectRef& obj) {
    if (Item_Cntr* ic = iconOf(obj)) return ic->GetItemInfo();
    if (Slot_Cntr* sc = slotOf(obj)) return sc->GetItemInfo();
    return std::nullopt;
}

// ---- Loading ------------------------------------------------------------------------------------

void Inventory_Manager_Cntr::Awake() {
    // "Main" gets the full set of references, "Battle" just the skill panel and its canvas, and
    // another scene gets none. The canvases are found before their panels because childOf searches
    // under them.
    const std::string& scene = eng::SceneName();
    if (scene == "Main") {
        Chat_Manager = found("Chat_Manager");
        Item_Manager = found("Item_Manager");
        Sound_Manager = found("Sound_Manager");
        System_Manager = found("System_Manager");
        UI_Sound_Manager = found("UI_Sound_Manager");
        Lang_Manager = found("Lang_Manager");
        LC = live(Lang_Manager) ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
        MainCamera = found("MainCamera");
        CanvasInv = found("CanvasInv");
        CanvasItemInfo = found("CanvasItemInfo");
        CanvasShop = found("CanvasShop");
        InvCommon = childOf(CanvasInv, "InvCommon");
        InvPrincess = childOf(CanvasInv, "InvPrincess");
        InvBatch = childOf(CanvasInv, "InvBatch");
        InvSkill = childOf(CanvasInv, "InvSkill");
        InvItem = childOf(CanvasInv, "InvItem");
        InvHave = childOf(CanvasInv, "InvHave");
        InvHave_Material = childOf(CanvasItemInfo, "InvHave_Material");
        Team = found("Team");
    } else if (scene == "Battle") {
        CanvasInv = found("CanvasInv");
        InvSkill = childOf(CanvasInv, "InvSkill");
    }
}

void Inventory_Manager_Cntr::Start() {
    // Awake has already found both of these in "Main", so only "Battle" is served here.
    if (eng::SceneName() != "Battle") return;
    UI_Sound_Manager = found("UI_Sound_Manager");
    CanvasItemInfo = found("CanvasItemInfo");
}

// ---- Messages out -------------------------------------------------------------------------------

std::string Inventory_Manager_Cntr::text(const std::string& wordId) const {
    // Without a language manager the words come out empty, and the windows still open.
    return LC ? LC->GetText(wordId) : std::string();
}

void Inventory_Manager_Cntr::clip(eng::ObjectRef& manager, const std::string& name) {
    // A missing sound manager costs the sound, never the move that asked for it.
    eng::GameObject* m = live(manager);
    if (!m) {
        // The name is part of the once-key, so each missing sound is reported one time and not at
        // every click.
        eng::Log::once(eng::LogLevel::Warning, "Inventory_Manager nosound " + name,
                       "Inventory_Manager: no sound manager for \"" + name + "\"");
        return;
    }
    // arr is a member reused by each call, so it is emptied first. Otherwise the names of earlier
    // sounds would be sent along with this one.
    arr.clear();
    arr.emplace_back(name);
    eng::SendMessage(m, "CallClip", eng::Value(arr));
}

// Packs speaker, face and words into one string of fields parted by bars. For speaker A and the
// line "Hi", say sends "Character:Princess_A|Face:Basic|Text:Hi", and sayWhite puts "Color:White|"
// before the text.
void Inventory_Manager_Cntr::sayLine(const std::string& head, const std::string& line) {
    eng::GameObject* chat = live(Chat_Manager);
    if (!chat) {
        eng::Log::warn("Inventory_Manager: no \"Chat_Manager\" to say: " + line);
        return;
    }
    // A line of its own: the dialogue reads it while it plays, and the sounds refill arr.
    eng::ValueList lines{eng::Value(head + "Text:" + line)};
    eng::SendMessage(chat, "Say", eng::Value(std::move(lines)));
}

void Inventory_Manager_Cntr::say(const std::string& speaker, const std::string& line) {
    sayLine("Character:Princess_" + speaker + "|Face:Basic|", line);
}

void Inventory_Manager_Cntr::sayWhite(const std::string& speaker, const std::string& line) {
    sayLine("Character:Princess_" + speaker + "|Face:Basic|Color:White|", line);
}

// Gives the item of the slot a window shows, or nothing when there is no slot, the slot is empty
// or its record cannot be read. Each case is logged with the word in doing, so callers can simply
// return. The key is filled in as soon as a slot is found, so it may be set even when no item
// comes back.
std::optional<Item> Inventory_Manager_Cntr::shownItem(const eng::ObjectRef& slotRef, const char* doing,
                                                      std::string* key) {
    Slot_Cntr* slot = slotOf(slotRef);
    if (!slot) {
        eng::Log::warn(std::string("Inventory_Manager: nothing to ") + doing + ", the window shows no slot");
        return std::nullopt;
    }
    if (key) *key = slot->SlotName;
    try {
        Item item = slot->GetItemInfo();
        // An empty Code is the mark of an empty slot: the record could be read, but there is no
        // item in it.
        if (!item.Code.empty()) return item;
        eng::Log::warn(std::string("Inventory_Manager: nothing to ") + doing + " under " + slot->SlotName +
                       ", the slot is empty");
    } catch (const RecordError& e) {
        eng::Log::error("Inventory_Manager: the item under " + slot->SlotName + " cannot be read (" + e.what() +
                        "); nothing to " + doing);
    }
    return std::nullopt;
}

// ---- The bag ------------------------------------------------------------------------------------

void Inventory_Manager_Cntr::Init() {
    // Forgets the four references of a move in progress. It leaves ItemInfoItem and the open
    // windows alone, so it does not close a popup.
    Draging_Item = Bottom_Item = Item_Current_Slot = Selected_Slot = eng::ObjectRef();
}
void Inventory_Manager_Cntr::clearDrag() { Init(); }

// Fills the bag in one of two ways. With kept icons, syncBag brings the content in line using the
// shelf, which is null until bagShelf has first made it. Otherwise each slot key is built anew,
// which relies on CloseInventory having destroyed the old icons.
void Inventory_Manager_Cntr::LoadInvItem() {
    eng::GameObject* content = bagContent();
    if (!content) {
        eng::Log::error("Inventory_Manager: the bag has no \"Scroll_View/Viewport/Content\"");
        return;
    }
    if (ItemIcon::keepIcons()) {
        ItemIcon::syncBag(content, live(BagShelf), Data_Manager_Cntr::InvCommonSize);
        return;
    }
    // Bag keys count from 1 up to and including InvCommonSize, and the slot object in the content
    // carries the key as its name.
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize; ++n) {
        const std::string key = Keys::Inv(n);
        ItemIcon::buildOrSkip(key, content, content->FindChild(key), ItemIcon::Place::Bag);
    }
}

eng::GameObject* Inventory_Manager_Cntr::bagContent() const {
    return live(InvCommon) ? InvCommon->Find("Scroll_View/Viewport/Content") : nullptr;
}

void Inventory_Manager_Cntr::OpenInventory() {
    eng::GameObject* bag = live(InvCommon);
    if (!bag) {
        eng::Log::error("Inventory_Manager: no bag panel \"CanvasInv/InvCommon\"");
        return;
    }
    // The toggles are set from the stored choices without notifying, so that restoring them does
    // not count as the player changing them. Anything other than "Y", a missing value included,
    // leaves a toggle off.
    for (const char* g : kGrades)
        if (eng::GameObject* t = bag->Find(std::string("TrashAll/Toggle_") + g))
            if (auto* toggle = t->GetComponent<eng::Toggle>())
                toggle->setIsOnWithoutNotify(eng::Prefs().GetString(Keys::Trash_YN(g)) == "Y");
    // Asked before the bag is switched on below, so reopening a bag already on show makes no
    // sound.
    if (!bag->activeSelf()) clip(Sound_Manager, "InventoryOpen");
    if (ItemIcon::keepIcons() && bag->activeSelf()) {
        // Shown already (an equipment slot tapped, a sort, a box opened): the icons stay where
        // they are and only the changed keys are drawn again, but a popup of a bag item closes
        // as it does whenever the bag opens.
        closeBagItemInfo();
    } else {
        // Clears away what an earlier opening left, icons and bag popup alike, before LoadInvItem
        // fills the bag. The "N" keeps the closing sound from playing during an opening.
        CloseInventory("N");
        bag->SetActive(true);
    }
    CheckBlur();
    LoadInvItem();
}
void Inventory_Manager_Cntr::ButtonClick_OpenInventory() {
    if (shown(InvCommon)) CloseInventory("Y");
    else OpenInventory();
}

// Hides the bag and then destroys its icons or moves them to the shelf, depending on keepIcons.
// SoundYN plays the closing sound only for "Y"; callers that close the bag as a step of something
// else pass "N".
void Inventory_Manager_Cntr::CloseInventory(const std::string& SoundYN) {
    if (SoundYN == "Y") clip(Sound_Manager, "InventoryClose");
    // Asked before the icons go: the window may show one of them.
    Item_Cntr* shownIcon = iconOf(ItemInfoItem);
    // The underscore tells the bag from the equipment panel: a key such as "InvPrincessWeapon_1_A"
    // has "InvP" and so does not contain "Inv_".
    const bool bagItemShown = shownIcon && shownIcon->SlotName.find("Inv_") != std::string::npos;
    if (eng::GameObject* bag = live(InvCommon)) {
        bag->SetActive(false);
        CheckBlur();
        eng::GameObject* content = bagContent();
        if (!ItemIcon::keepIcons()) {
            ItemIcon::destroyIcons(content);
        } else if (eng::GameObject* shelf = bagShelf(); shelf && content) {
            // The icons leave the bag but are kept, hidden, for its next opening.
            const std::vector<eng::GameObject*> kids = content->children();
            // Goes through a copy of the list, since SetParent takes children out of the content
            // during the loop. The slots have another tag and stay where they are.
            for (eng::GameObject* c : kids)
                if (c->compareTag("Item")) c->SetParent(shelf, false);
        }
    }
    if (bagItemShown) CloseItemInfoWindow();
}

void Inventory_Manager_Cntr::closeBagItemInfo() {
    Item_Cntr* shownIcon = iconOf(ItemInfoItem);
    if (shownIcon && shownIcon->SlotName.find("Inv_") != std::string::npos) CloseItemInfoWindow();
}

// Makes the shelf the first time it is needed, under this manager's own object. It is inactive,
// which is what hides the icons parked on it while their own active flags stay as they were.
eng::GameObject* Inventory_Manager_Cntr::bagShelf() {
    if (eng::GameObject* shelf = live(BagShelf)) return shelf;
    eng::GameObject* shelf = eng::Engine::current().CreateObject("BagIconShelf", gameObject());
    shelf->SetActive(false);
    BagShelf = shelf->ref();
    return shelf;
}

// Works the blur out from the three panels as they stand instead of switching it on and off, so an
// extra call does no harm. It has to run after SetActive: called before, it would still see the
// old state.
void Inventory_Manager_Cntr::CheckBlur() {
    eng::GameObject* cam = live(MainCamera);
    auto* camera = cam ? cam->GetComponent<eng::Camera>() : nullptr;
    if (!camera) return;
    camera->blur = shown(InvPrincess) || shown(InvCommon) || shown(InvBatch);
}

// Closes the main popup with everything that hangs on it: the marks on the equipment slots, the
// comparison window and the skin window. ItemInfoItem is not cleared, so a valid reference there
// does not prove that the window is open.
void Inventory_Manager_Cntr::CloseItemInfoWindow() {
    if (eng::GameObject* w = live(childOf(CanvasItemInfo, "ItemInfoWindow"))) w->SetActive(false);
    // A set stone shown before must not lend its set to the next item's set button.
    SelectedMaterialNo = 0;
    UnShowEquipSlot();
    CloseItemInfoWindow_Princess();
    if (eng::GameObject* skin = live(childOf(CanvasItemInfo, "SkinInfoWindow")); skin && skin->activeSelf())
        skin->SetActive(false);
}

void Inventory_Manager_Cntr::CloseItemInfoWindow_Princess() {
    if (eng::GameObject* w = live(childOf(CanvasItemInfo, "ItemInfoWindow_Princess"))) w->SetActive(false);
}

// Switches off the bag's scrolling until InvCommoDragOff switches it on again. The two must be
// paired, or the bag stays fixed.
void Inventory_Manager_Cntr::InvCommoDragOn() {
    eng::GameObject* sv = live(InvCommon) ? InvCommon->Find("Scroll_View") : nullptr;
    if (auto* s = sv ? sv->GetComponent<eng::ScrollView>() : nullptr) s->setEnabled(false);
}

void Inventory_Manager_Cntr::InvCommoDragOff() {
    eng::GameObject* sv = live(InvCommon) ? InvCommon->Find("Scroll_View") : nullptr;
    if (auto* s = sv ? sv->GetComponent<eng::ScrollView>() : nullptr) s->setEnabled(true);
}

// ---- The equipment panel ------------------------------------------------------------------------

namespace {

// What the two weapon slots accept for one princess, compared with an item's Type1 when fitting
// slots are marked.
struct WeaponSlots {
    const char* letter;
    const char* weapon;
    const char* sub;  // null: the sub-weapon slot is hidden and takes nothing
};
// G, for example, takes a Sword and a Shield, J takes a Sword in both slots, and A has a
// GreatSword and no second slot. A letter without a row keeps the slot types and symbols of the
// princess shown before.
const WeaponSlots kWeaponSlots[] = {
    {"A", "GreatSword", nullptr}, {"B", "Sword", nullptr},  {"C", "SniperGun", nullptr},     {"D", "Scythe", nullptr},
    {"E", "Axe", nullptr},        {"F", "Hammer", nullptr}, {"G", "Sword", "Shield"},        {"H", "Staff", nullptr},
    {"I", "Staff", nullptr},      {"J", "Sword", "Sword"},  {"K", "SniperGun", "SniperGun"}, {"L", "Spear", "Shield"},
};

void setSlotSymbol(eng::GameObject* slot, const std::string& type) {
    eng::GameObject* sym = slot ? slot->FindChild("Img_SlotType") : nullptr;
    if (auto* img = sym ? sym->GetComponent<eng::Image>() : nullptr) img->sprite = "Sprite/UI/SlotType/" + type;
}

}  // namespace

// Makes T the current princess and fills the panel for her, but does not show it; that is left to
// the caller. A record that cannot be read is logged and loading goes on, so InvPrincessClass then
// holds whatever had been read by that point.
void Inventory_Manager_Cntr::LoadPrincessStatus(const std::string& T) {
    InvPrincessType = T;
    auto p = std::make_unique<Princess>();
    p->Type = T;
    try {
        p->getStat_Princess();
    } catch (const std::exception& e) {
        eng::Log::error("Inventory_Manager: the record of princess " + T + " cannot be read: " + e.what());
    }
    InvPrincessClass = std::move(p);
    // Done before the panel is filled, so the slots already carry this princess's keys and weapon
    // types.
    SetPrincessInv(T);
    eng::GameObject* panel = live(InvPrincess);
    if (!panel) {
        eng::Log::error("Inventory_Manager: no equipment panel \"CanvasInv/InvPrincess\"");
        return;
    }
    eng::GameObject* portraits = panel->FindChild("Mask_Portrait");
    eng::GameObject* portrait = portraits ? portraits->FindChild("Princess_" + T) : nullptr;
    if (!portrait) {
        eng::Log::error("Inventory_Manager: the equipment panel has no portrait \"Princess_" + T + "\"");
        return;
    }
    // The portrait was checked for above, so a missing one leaves the previous picture up instead
    // of an empty mask.
    for (eng::GameObject* c : portraits->children()) c->SetActive(false);
    portrait->SetActive(true);
    // The picture is set the first time a portrait is needed and kept after that.
    if (auto* img = portrait->GetComponent<eng::Image>(); img && !img->hasSprite())
        img->sprite = "Sprite/Princess/Portrait/Princess_" + T + "_Idle";
    ShowPrincessInfo(T);
    // A refresh of a panel already open keeps the icons on screen.
    if (panel->activeSelf()) return;
    // The same slots serve all princesses, and the letter picks the record: slot
    // "InvPrincessWeapon_1" for princess A is filled from "InvPrincessWeapon_1_A".
    for (std::string_view slotName : Data_Manager_Cntr::ItemSlotType) {
        eng::GameObject* slot = panel->FindChild(slotName);
        ItemIcon::buildOrSkip(std::string(slotName) + "_" + T, panel, slot, ItemIcon::Place::Equipment);
    }
}

// Switches the panel to princess T and opens the bag with it. The skin button is set before the
// online test, so it changes even when the princess is then refused; the panel and the bag are
// left as they were in that case.
void Inventory_Manager_Cntr::OpenPrincessStatus(const std::string& T) {
    // L has no skin to change.
    const bool hasSkins = T.size() == 1 && T[0] >= 'A' && T[0] <= 'K';
    if (eng::GameObject* skin = live(childOf(InvPrincess, "Button_Skin"))) skin->SetActive(hasSkins);
    // An empty T is caught first, so no settings key is made from it.
    if (T.empty() || eng::Prefs().GetString(Keys::Princess_Online_YN(T)) != "Y") {
        say("A", text("ONLINE_ONLY_CHECK"));
        return;
    }
    InitBeforeStat();
    clip(UI_Sound_Manager, "PrincessClick_" + T);
    // Destroys the last princess's icons and hides the panel. LoadPrincessStatus returns early on
    // a visible panel, so without this the new princess's icons would not be built.
    ClosePrincessStatus();
    LoadPrincessStatus(T);
    // Shown only after loading, for the same reason: an active panel is taken for a refresh.
    if (eng::GameObject* panel = live(InvPrincess)) panel->SetActive(true);
    OpenInventory();
    // OpenInventory returns before its own CheckBlur when there is no bag panel, and this call
    // covers the equipment panel then.
    CheckBlur();
    // A bag item's popup left open offers the buttons for the princess now shown.
    eng::GameObject* info = live(childOf(CanvasItemInfo, "ItemInfoWindow"));
    if (Item_Cntr* ic = iconOf(ItemInfoItem);
        ic && info && info->activeSelf() && ic->SlotName.find("Inv_") != std::string::npos)
        ic->OpenItemInfoWindow("Item");
}

// Hides the panel, the bag and the set, skill and skin windows, then destroys the equipment icons.
// InvPrincessType is emptied first, so the calls that follow no longer find a current princess.
void Inventory_Manager_Cntr::ClosePrincessStatus() {
    InvPrincessType.clear();
    if (eng::GameObject* panel = live(InvPrincess)) panel->SetActive(false);
    CheckBlur();
    CloseInventory("N");
    CloseSetApplyInfoWindow();
    CloseSkillWindow();
    clip(UI_Sound_Manager, "ButtonClick_2");
    // Asked before the icons go: the popup may show one of them.
    Item_Cntr* shownIcon = iconOf(ItemInfoItem);
    // A copy of the key is kept and not the pointer, because destroyIcons on the next line may
    // take shownIcon with it.
    const std::string shownKey = shownIcon ? shownIcon->SlotName : std::string();
    ItemIcon::destroyIcons(live(InvPrincess));
    if (!shownKey.empty()) {
        if (shownKey.find("InvPrincess") != std::string::npos) {
            CloseItemInfoWindow();
        } else if (shownKey.find("Inv_") != std::string::npos) {
            // A bag item stays on show, but there is no princess to put it on.
            eng::GameObject* info = live(childOf(CanvasItemInfo, "ItemInfoWindow"));
            ItemIcon::showChild(info, "Button_Equip", false);
            ItemIcon::showChild(info, "Button_UnEquip", false);
        }
    }
    InvPrincessType.clear();
    UnShowSameTypeItem();
    CloseSkinInfoWIndow();
}

// Points the shared slots at the records of princess T and sets what her two weapon slots accept.
// The objects keep their names; only SlotName and SlotType on the components change.
void Inventory_Manager_Cntr::SetPrincessInv(const std::string& T) {
    eng::GameObject* panel = live(InvPrincess);
    if (!panel) return;
    for (std::string_view slotName : Data_Manager_Cntr::ItemSlotType)
        if (Slot_Cntr* s = slotOf(panel->FindChild(slotName))) s->SlotName = std::string(slotName) + "_" + T;
    for (const WeaponSlots& w : kWeaponSlots) {
        if (T != w.letter) continue;
        eng::GameObject* weapon = panel->FindChild("InvPrincessWeapon_1");
        eng::GameObject* sub = panel->FindChild("InvPrincessSubWeapon_1");
        if (Slot_Cntr* s = slotOf(weapon)) s->SlotType = w.weapon;
        setSlotSymbol(weapon, w.weapon);
        // A hidden slot must not keep the type of the princess before. Going from G to A turns
        // "Shield" into "SubWeapon", so shields no longer match it.
        if (Slot_Cntr* s = slotOf(sub)) s->SlotType = w.sub ? w.sub : "SubWeapon";
        if (w.sub) setSlotSymbol(sub, w.sub);
        if (sub) sub->SetActive(w.sub != nullptr);
    }
}

// Marks the equipment slots whose type equals the Type1 of the item in the popup. With princess J
// a Sword marks both weapon slots. If the item is missing or cannot be read, the type stays empty
// and the loop just clears the old marks.
void Inventory_Manager_Cntr::ShowEquipSlot() {
    eng::GameObject* panel = live(InvPrincess);
    if (!panel) return;
    std::string type;
    try {
        if (const std::optional<Item> item = itemOfObject(ItemInfoItem)) type = item->Type1;
    } catch (const std::exception& e) {
        eng::Log::error(std::string("Inventory_Manager: the item to fit cannot be read: ") + e.what());
    }
    for (eng::GameObject* c : panel->children()) {
        if (!c->compareTag("Slot")) continue;
        // Off first for each slot, so marks left by the item shown before do not remain beside the
        // new ones.
        ItemIcon::enableHereImage(c, false);
        Slot_Cntr* s = c->GetComponent<Slot_Cntr>();
        if (s && !type.empty() && s->SlotType == type) ItemIcon::enableHereImage(c, true);
    }
}

void Inventory_Manager_Cntr::UnShowEquipSlot() {
    // The equipment panel is looked up only in "Main", so there is nothing to clear elsewhere.
    if (eng::SceneName() != "Main") return;
    eng::GameObject* panel = live(InvPrincess);
    if (!panel) return;
    for (eng::GameObject* c : panel->children())
        if (c->compareTag("Slot")) ItemIcon::enableHereImage(c, false);
}

// Marks the icons whose type is ClickedSlotType and unmarks the others in the same pass, so a
// second click on another slot needs no clearing in between. It searches by tag and not within one
// panel, so worn items can be marked as well as those in the bag.
void Inventory_Manager_Cntr::ShowSameTypeItem() {
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item")) {
        Item_Cntr* ic = o->GetComponent<Item_Cntr>();
        if (!ic) continue;
        // An unreadable record is simply not marked.
        const std::optional<std::string>& type = ic->ItemType();
        ItemIcon::showChild(o, "Img_Here", type && *type == ClickedSlotType);
    }
}

// Clears only the icons that match ClickedSlotType as it is now. It must therefore run before that
// field changes, or the marks of the former type stay on.
void Inventory_Manager_Cntr::UnShowSameTypeItem() {
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item")) {
        Item_Cntr* ic = o->GetComponent<Item_Cntr>();
        if (!ic) continue;
        if (const std::optional<std::string>& type = ic->ItemType(); type && *type == ClickedSlotType)
            ItemIcon::showChild(o, "Img_Here", false);
    }
}

// Ties names to members for the engine. The names are plain strings, so renaming a method in the
// class does not rename it here, and a message sent by the old name would not be caught by the
// compiler.
void Inventory_Manager_Cntr::Reflect(eng::ClassBuilder<Inventory_Manager_Cntr>& c) {
    c.method("Init", &Inventory_Manager_Cntr::Init);
    c.method("LoadInvItem", &Inventory_Manager_Cntr::LoadInvItem);
    c.method("OpenInventory", &Inventory_Manager_Cntr::OpenInventory);
    c.method("ButtonClick_OpenInventory", &Inventory_Manager_Cntr::ButtonClick_OpenInventory);
    c.method("CloseInventory", &Inventory_Manager_Cntr::CloseInventory);
    c.method("CheckBlur", &Inventory_Manager_Cntr::CheckBlur);
    c.method("CloseItemInfoWindow", &Inventory_Manager_Cntr::CloseItemInfoWindow);
    c.method("CloseItemInfoWindow_Princess", &Inventory_Manager_Cntr::CloseItemInfoWindow_Princess);
    c.method("InvCommoDragOn", &Inventory_Manager_Cntr::InvCommoDragOn);
    c.method("InvCommoDragOff", &Inventory_Manager_Cntr::InvCommoDragOff);
    c.method("LoadPrincessStatus", &Inventory_Manager_Cntr::LoadPrincessStatus);
    c.method("SetPrincessInv", &Inventory_Manager_Cntr::SetPrincessInv);
    c.method("OpenPrincessStatus", &Inventory_Manager_Cntr::OpenPrincessStatus);
    c.method("ClosePrincessStatus", &Inventory_Manager_Cntr::ClosePrincessStatus);
    c.method("ButtonClick_ClosePrincessStatus", &Inventory_Manager_Cntr::ButtonClick_ClosePrincessStatus);
    c.method("ShowPrincessInfo", &Inventory_Manager_Cntr::ShowPrincessInfo);
    c.method("InitBeforeStat", &Inventory_Manager_Cntr::InitBeforeStat);
    c.method("OpenPrincessStatusPrev", &Inventory_Manager_Cntr::OpenPrincessStatusPrev);
    c.method("OpenPrincessStatusNext", &Inventory_Manager_Cntr::OpenPrincessStatusNext);
    c.method("CheckLeftStat", &Inventory_Manager_Cntr::CheckLeftStat);
    c.method("PlusStat", &Inventory_Manager_Cntr::PlusStat);
    c.method("PlusStat_Count", &Inventory_Manager_Cntr::PlusStat_Count);
    c.method("StatReset_Step_1", &Inventory_Manager_Cntr::StatReset_Step_1);
    c.method("StatReset_Step_2", &Inventory_Manager_Cntr::StatReset_Step_2);
    c.method("Button_Click_OpenSetApplyInfoWindow", &Inventory_Manager_Cntr::Button_Click_OpenSetApplyInfoWindow);
    c.method("OpenSetApplyInfoWindow", &Inventory_Manager_Cntr::OpenSetApplyInfoWindow);
    c.method("ButtonClick_CloseSetApplyInfoWindow", &Inventory_Manager_Cntr::ButtonClick_CloseSetApplyInfoWindow);
    c.method("CloseSetApplyInfoWindow", &Inventory_Manager_Cntr::CloseSetApplyInfoWindow);
    c.method("SetApplyInfoWindow", &Inventory_Manager_Cntr::SetApplyInfoWindow);
    c.method("ShowSetItemInfoForItemInven", &Inventory_Manager_Cntr::ShowSetItemInfoForItemInven);
    c.method("ShowEquipSlot", &Inventory_Manager_Cntr::ShowEquipSlot);
    c.method("UnShowEquipSlot", &Inventory_Manager_Cntr::UnShowEquipSlot);
    c.method("ShowSameTypeItem", &Inventory_Manager_Cntr::ShowSameTypeItem);
    c.method("UnShowSameTypeItem", &Inventory_Manager_Cntr::UnShowSameTypeItem);
    c.method("ItemToSlot", &Inventory_Manager_Cntr::ItemToSlot);
    c.method("SlotCheck", &Inventory_Manager_Cntr::SlotCheck);
    c.method("QuickEquip", &Inventory_Manager_Cntr::QuickEquip);
    c.method("QuickUnEquip", &Inventory_Manager_Cntr::QuickUnEquip);
    c.method("QuickUnEquip_Princess", &Inventory_Manager_Cntr::QuickUnEquip_Princess);
    // State that can be reached by name as well: the current princess, the move in progress, what
    // the popups show and the choices that methods such as Upgrade read back later.
    c.field("InvPrincessType", &Inventory_Manager_Cntr::InvPrincessType);
    c.field("Draging_Item", &Inventory_Manager_Cntr::Draging_Item);
    c.field("Bottom_Item", &Inventory_Manager_Cntr::Bottom_Item);
    c.field("Item_Current_Slot", &Inventory_Manager_Cntr::Item_Current_Slot);
    c.field("Selected_Slot", &Inventory_Manager_Cntr::Selected_Slot);
    c.field("ItemInfoSlot", &Inventory_Manager_Cntr::ItemInfoSlot);
    c.field("ItemInfoSlot_Princess", &Inventory_Manager_Cntr::ItemInfoSlot_Princess);
    c.field("ItemInfoItem", &Inventory_Manager_Cntr::ItemInfoItem);
    c.field("ItemInfoItem_Princess", &Inventory_Manager_Cntr::ItemInfoItem_Princess);
    c.field("ClickedSlotType", &Inventory_Manager_Cntr::ClickedSlotType);
    c.field("SelectedMaterialNo", &Inventory_Manager_Cntr::SelectedMaterialNo);
    c.field("UpgradeType", &Inventory_Manager_Cntr::UpgradeType);
    c.field("Selected_Stat", &Inventory_Manager_Cntr::Selected_Stat);
    c.field("Stat_Plus_Count", &Inventory_Manager_Cntr::Stat_Plus_Count);
    // Both get the same builder, so what they add belongs to this same class.
    ReflectItems(c);
    ReflectShop(c);
}
ENG_REGISTER_SCRIPT(Inventory_Manager_Cntr)
