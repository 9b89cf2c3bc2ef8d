#include "inventory/Slot_Cntr.h"

#include "core/Item_Manager_Cntr.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Log.h"

using SC = Slot_Cntr;
using ItemIcon::live;

namespace {
eng::ObjectRef found(const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o ? o->ref() : eng::ObjectRef();
}
}  // namespace

void SC::findManager() {
    Inventory_Manager = found("Inventory_Manager");
    ITMC = live(Inventory_Manager) ? Inventory_Manager->GetComponent<Inventory_Manager_Cntr>() : nullptr;
}

void SC::Awake() {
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
            if (eng::GameObject* w = c->Find("ItemInfoWindow/ItemInfoWindow_Princess"))
                ItemInfoWindow_Princess = w->ref();
            else if (eng::GameObject* w2 = c->Find("ItemInfoWindow_Princess")) ItemInfoWindow_Princess = w2->ref();
        }
    } else if (scene == "Battle") {
        Item_Manager = found("Item_Manager");
        Lang_Manager = found("Lang_Manager");
    }
}

void SC::Start() {
    if (eng::SceneName() != "Battle") return;
    findManager();
    UI_Sound_Manager = found("UI_Sound_Manager");
    CanvasItemInfo = found("CanvasItemInfo");
    if (eng::GameObject* c = live(CanvasItemInfo))
        if (eng::GameObject* w = c->Find("ItemInfoWindow")) ItemInfoWindow = w->ref();
}

Item SC::GetItemInfo() const { return ItemRecord::Read(eng::Prefs().GetString(SlotName)); }

void SC::SetSelectedSlot() {
    if (!ITMC || !live(Inventory_Manager)) return;
    ITMC->Bottom_Item = eng::ObjectRef();
    ITMC->Selected_Slot = gameObject()->ref();
}

void SC::ClickPrincessSlot() {
    if (!ITMC || !live(Inventory_Manager)) return;
    ITMC->ClickedSlotType = SlotType;
    ITMC->OpenInventory();
    ITMC->ShowSameTypeItem();
}

void SC::OpenItemBox(const std::string& ItemClass) {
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
    eng::Prefs().SetString(SlotName, made->GetItemInfoByString());
    if (eng::GameObject* inv = live(Inventory_Manager)) eng::SendMessage(inv, "OpenInventory");
}

void SC::CloseItemInfoWindow() {
    if (eng::GameObject* w = live(ItemInfoWindow)) w->SetActive(false);
    if (ITMC && live(Inventory_Manager)) ITMC->SelectedMaterialNo = 0;
}

void SC::CloseItemInfoWindow_Princess() {
    if (eng::GameObject* w = live(ItemInfoWindow_Princess)) w->SetActive(false);
}

void SC::Reflect(eng::ClassBuilder<SC>& c) {
    c.method("SetSelectedSlot", &SC::SetSelectedSlot);
    c.method("ClickPrincessSlot", &SC::ClickPrincessSlot);
    c.method("OpenItemBox", &SC::OpenItemBox);
    c.method("CloseItemInfoWindow", &SC::CloseItemInfoWindow);
    c.method("CloseItemInfoWindow_Princess", &SC::CloseItemInfoWindow_Princess);
    c.field("SlotName", &SC::SlotName);
    c.field("SlotType", &SC::SlotType);
}
ENG_REGISTER_SCRIPT(Slot_Cntr)
