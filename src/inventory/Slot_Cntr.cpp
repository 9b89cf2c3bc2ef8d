/*
 * Ties one slot to the managers and popup windows of its scene and passes what the player does
 * with it on to them. In "Main" Awake binds everything; in "Battle" it binds only the item and
 * language managers, and Start adds the inventory manager, the UI sounds and the popup. Actions on
 * the bag go through ITMC, the component found on Inventory_Manager, while item records are read
 * from and written to the settings store under SlotName. The managers are separate objects held by
 * reference, so the actions test a reference with live() before using it.
 */
#include "inventory/Slot_Cntr.h"

#include "core/Item_Manager_Cntr.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Log.h"

using ItemIcon::live;

namespace {
eng::ObjectRef found(const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o ? o->ref() : eng::ObjectRef();
}
}  // namespace

// Sets the reference and the raw pointer together. ITMC belongs to the object behind
// Inventory_Manager, so it may be used only while live(Inventory_Manager) holds; a non-null ITMC
// alone does not show that the object still exists.
void Slot_Cntr::findManager() {
    Inventory_Manager = found("Inventory_Manager");
    ITMC = live(Inventory_Manager) ? Inventory_Manager->GetComponent<Inventory_Manager_Cntr>() : nullptr;
}

void Slot_Cntr::Awake() {
    const std::string& scene = eng::SceneName();
    if (scene == "Main") {
        findManager();
        Item_Manager = found("Item_Manager");
        Sound_Manager = found("Sound_Manager");
        UI_Sound_Manager = found("UI_Sound_Manager");
        Lang_Manager = found("Lang_Manager");
        CanvasItemInfo = found("CanvasItemInfo");
        if (eng::GameObject* c = live(CanvasItemInfo)) {
            if (eng::GameObject* w = c->Find("ItemInfoWindow")) ItemInfoWindow = w->ref();
            // Looks for the popup nested in ItemInfoWindow first and then by its own name from the
            // canvas, so either scene layout works.
            if (eng::GameObject* w = c->Find("ItemInfoWindow/ItemInfoWindow_Princess"))
                ItemInfoWindow_Princess = w->ref();
            else if (eng::GameObject* w2 = c->Find("ItemInfoWindow_Princess")) ItemInfoWindow_Princess = w2->ref();
        }
    } else if (scene == "Battle") {
        Item_Manager = found("Item_Manager");
        Lang_Manager = found("Lang_Manager");
    }
}

void Slot_Cntr::Start() {
    if (eng::SceneName() != "Battle") return;
    // Until this has run in "Battle", ITMC is null and SetSelectedSlot and ClickPrincessSlot
    // return without effect.
    findManager();
    UI_Sound_Manager = found("UI_Sound_Manager");
    CanvasItemInfo = found("CanvasItemInfo");
    if (eng::GameObject* c = live(CanvasItemInfo))
        if (eng::GameObject* w = c->Find("ItemInfoWindow")) ItemInfoWindow = w->ref();
}

Item Slot_Cntr::GetItemInfo() const { return ItemRecord::Read(eng::Prefs().GetString(SlotName)); }

void Slot_Cntr::SetSelectedSlot() {
    if (!ITMC || !live(Inventory_Manager)) return;
    ITMC->Bottom_Item = eng::ObjectRef();
    ITMC->Selected_Slot = gameObject()->ref();
}

void Slot_Cntr::ClickPrincessSlot() {
    if (!ITMC || !live(Inventory_Manager)) return;
    ITMC->ClickedSlotType = SlotType;
    ITMC->OpenInventory();
    ITMC->ShowSameTypeItem();
}

void Slot_Cntr::OpenItemBox(const std::string& ItemClass) {
    // arr is a member that outlives the call; without the clear, a second box would send two clip
    // names.
    arr.clear();
    arr.emplace_back("ItemBoxOpen");
    if (eng::GameObject* s = live(Sound_Manager)) eng::SendMessage(s, "CallClip", eng::Value(arr));
    auto* im = live(Item_Manager) ? Item_Manager->GetComponent<Item_Manager_Cntr>() : nullptr;
    Item* made = im ? im->MakeItemByClass(ItemClass, "") : nullptr;
    if (!made) {
        // The box stays a box: nothing is written, so it can be opened once the cause is gone.
        eng::Log::error("Slot_Cntr: no item of grade " + ItemClass + " could be made; the box under " + SlotName +
                        " stays closed");
        return;
    }
    // The record is stored before the message goes out, so the bag is rebuilt with the new item
    // already in the box's place.
    eng::Prefs().SetString(SlotName, made->GetItemInfoByString());
    if (eng::GameObject* inv = live(Inventory_Manager)) eng::SendMessage(inv, "OpenInventory");
}

void Slot_Cntr::CloseItemInfoWindow() {
    if (eng::GameObject* w = live(ItemInfoWindow)) w->SetActive(false);
    if (ITMC && live(Inventory_Manager)) ITMC->SelectedMaterialNo = 0;
}

void Slot_Cntr::CloseItemInfoWindow_Princess() {
    if (eng::GameObject* w = live(ItemInfoWindow_Princess)) w->SetActive(false);
}

void Slot_Cntr::Reflect(eng::ClassBuilder<Slot_Cntr>& c) {
    c.method("SetSelectedSlot", &Slot_Cntr::SetSelectedSlot);
    c.method("ClickPrincessSlot", &Slot_Cntr::ClickPrincessSlot);
    c.method("OpenItemBox", &Slot_Cntr::OpenItemBox);
    c.method("CloseItemInfoWindow", &Slot_Cntr::CloseItemInfoWindow);
    c.method("CloseItemInfoWindow_Princess", &Slot_Cntr::CloseItemInfoWindow_Princess);
    c.method("OpenItemInfoWindow", &Slot_Cntr::OpenItemInfoWindow);
    c.field("SlotName", &Slot_Cntr::SlotName);
    c.field("SlotType", &Slot_Cntr::SlotType);
}
ENG_REGISTER_SCRIPT(Slot_Cntr)
