// Discarding items into set materials (one at a time from the information windows, or every
// unlocked bag item of the chosen grades), the lock switch and the "new" mark. Everything works on
// the stored records; the icons are rebuilt or dropped to match.
#include <algorithm>
#include <vector>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Item_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

using ItemIcon::live;

namespace {

const char* const kGrades[] = {"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};

const char* windowName(bool comparison) { return comparison ? "ItemInfoWindow_Princess" : "ItemInfoWindow"; }

eng::GameObject* childOf(const eng::ObjectRef& parent, const std::string& path) {
    eng::GameObject* p = live(parent);
    return p ? p->Find(path) : nullptr;
}

void show(eng::GameObject* parent, const char* child, bool on) { ItemIcon::showChild(parent, child, on); }

// What one discard is worth: one material, and one more for every upgrade the item had.
void addMaterials(int32_t setNo, int32_t upgradeLevel) {
    const std::string key = Keys::Material_Count(setNo);
    eng::Prefs().SetInt(key, i32::add(eng::Prefs().GetInt(key), i32::add(upgradeLevel, 1)));
}

// Replaces the first `from` by `to`, as the lock and new marks are rewritten in place.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

}  // namespace

// ---- One item -----------------------------------------------------------------------------------

void Inventory_Manager_Cntr::ThrowItem_Step_1() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    if (eng::GameObject* s = live(System_Manager)) eng::SendMessage(s, "OpenConfirmCommon", eng::Value("ThrowItem"));
}

void Inventory_Manager_Cntr::ThrowItem_Princess_Step_1() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    if (eng::GameObject* s = live(System_Manager))
        eng::SendMessage(s, "OpenConfirmCommon", eng::Value("ThrowItem_Princess"));
}

void Inventory_Manager_Cntr::ThrowItem_Step_2() { throwItem(false); }
void Inventory_Manager_Cntr::ThrowItem_Princess_Step_2() { throwItem(true); }

void Inventory_Manager_Cntr::throwItem(bool comparison) {
    eng::ObjectRef& slotRef = comparison ? ItemInfoSlot_Princess : ItemInfoSlot;
    // The dialog may stay open while the slot changes under it (a drag, a sort, another window):
    // what is discarded is what the slot holds now, and only when it may go.
    std::string key;
    const std::optional<Item> shown = shownItem(slotRef, "discard", &key);
    if (!shown) return;
    const Item& item = *shown;
    if (item.Lock_YN == "Y") {
        eng::Log::warn("Inventory_Manager: the item under " + key + " is locked; it is not discarded");
        return;
    }
    clip(UI_Sound_Manager, "Trash");
    if (eng::GameObject* w = childOf(CanvasItemInfo, windowName(comparison))) w->SetActive(false);
    addMaterials(item.SetNo, item.UpgradeLevel);
    eng::Prefs().DeleteKey(key);
    eng::GameObject* slotObject = live(slotRef);
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item"))
        if (Item_Cntr* ic = o->GetComponent<Item_Cntr>(); ic && ic->Slot.get() == slotObject) eng::Destroy(o);
    slotRef = eng::ObjectRef();
}

// ---- Every unlocked item of the chosen grades ---------------------------------------------------

void Inventory_Manager_Cntr::ThrowAll_Step_1() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    if (eng::GameObject* s = live(System_Manager)) eng::SendMessage(s, "OpenConfirmCommon", eng::Value("ThrowAll"));
}

void Inventory_Manager_Cntr::ThrowAll_Step_2() {
    clip(UI_Sound_Manager, "Trash");
    // The toggles as they stand now, not as they were last stored.
    std::vector<std::string> chosen;
    for (const char* g : kGrades) {
        eng::GameObject* t = childOf(InvCommon, std::string("TrashAll/Toggle_") + g);
        auto* toggle = t ? t->GetComponent<eng::Toggle>() : nullptr;
        if (toggle && toggle->isOn()) chosen.emplace_back(g);
    }
    std::vector<std::string> gone;
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize; ++n) {
        const std::string key = Keys::Inv(n);
        const std::string record = eng::Prefs().GetString(key);
        if (record.empty()) continue;
        // The grade stands before the lock in every record; an item is taken at its lock field.
        std::string grade;
        for (const RecordField& f : FieldRecord::Split(record)) {
            if (f.name == "Class" && !f.value.empty()) grade = f.value;
            if (f.name != "Lock_YN") continue;
            if (f.value == "Y" || std::find(chosen.begin(), chosen.end(), grade) == chosen.end()) break;
            Item item;
            try {
                ItemRecord::Read(record, item);
            } catch (const RecordError& e) {
                eng::Log::error("Inventory_Manager: the item under " + key + " cannot be read (" + e.what() +
                                "); it is kept");
                break;
            }
            addMaterials(item.SetNo, item.UpgradeLevel);
            eng::Prefs().DeleteKey(key);
            gone.push_back(key);
            break;
        }
    }
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item"))
        if (Item_Cntr* ic = o->GetComponent<Item_Cntr>();
            ic && std::find(gone.begin(), gone.end(), ic->SlotName) != gone.end())
            eng::Destroy(o);
    if (!gone.empty()) clip(UI_Sound_Manager, "Trash");
}

void Inventory_Manager_Cntr::InvenToggle() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    Invoke("SaveTrashToggle", 0.1);
}

void Inventory_Manager_Cntr::SaveTrashToggle() {
    for (const char* g : kGrades) {
        eng::GameObject* t = childOf(InvCommon, std::string("TrashAll/Toggle_") + g);
        auto* toggle = t ? t->GetComponent<eng::Toggle>() : nullptr;
        eng::Prefs().SetString(Keys::Trash_YN(g), toggle && toggle->isOn() ? "Y" : "N");
    }
}

// ---- Lock and the new mark ----------------------------------------------------------------------

void Inventory_Manager_Cntr::LockOnItem() { lockItem(false, true); }
void Inventory_Manager_Cntr::LockOffItem() { lockItem(false, false); }
void Inventory_Manager_Cntr::LockOnItem_Princess() { lockItem(true, true); }
void Inventory_Manager_Cntr::LockOffItem_Princess() { lockItem(true, false); }

void Inventory_Manager_Cntr::lockItem(bool comparison, bool lock) {
    clip(UI_Sound_Manager, lock ? "LockOn" : "LockOff");
    Slot_Cntr* slot = slotOf(comparison ? ItemInfoSlot_Princess : ItemInfoSlot);
    if (!slot) {
        eng::Log::warn("Inventory_Manager: no item to lock, the window shows no slot");
        return;
    }
    // Only the exact field text changes; a record without the field stays as it is.
    std::string record = eng::Prefs().GetString(slot->SlotName);
    if (record.empty()) {
        eng::Log::warn("Inventory_Manager: no item to lock under " + slot->SlotName);
        return;
    }
    const std::string to = lock ? "Lock_YN:Y|" : "Lock_YN:N|";
    replaceOnce(record, "Lock_YN:|", to);
    replaceOnce(record, lock ? "Lock_YN:N|" : "Lock_YN:Y|", to);
    eng::Prefs().SetString(slot->SlotName, record);

    eng::GameObject* window = childOf(CanvasItemInfo, windowName(comparison));
    show(window, "Button_Lock_Off", !lock);
    show(window, "Button_Lock_On", lock);
    show(window, "Button_ThrowItem", !lock);

    const eng::ObjectRef& iconRef = comparison ? ItemInfoItem_Princess : ItemInfoItem;
    Item_Cntr* icon = iconOf(iconRef);
    if (!icon) return;
    try {
        icon->UpdateInfo();
    } catch (const RecordError& e) {
        eng::Log::error(std::string("Inventory_Manager: the locked item's icon cannot be redrawn: ") + e.what());
    }
    eng::GameObject* parent = iconRef->parent();
    if (parent && parent->name().find("InvPrincess") != std::string::npos && !InvPrincessType.empty())
        ShowPrincessInfo(InvPrincessType);
}

void Inventory_Manager_Cntr::NotNew() {
    Slot_Cntr* slot = slotOf(ItemInfoSlot);
    if (!slot) {
        eng::Log::warn("Inventory_Manager: no item to mark as seen, the window shows no slot");
        return;
    }
    std::string record = eng::Prefs().GetString(slot->SlotName);
    if (record.empty()) return;  // an empty slot has no mark to clear
    const std::string before = record;
    replaceOnce(record, "New_YN:|", "New_YN:N|");
    replaceOnce(record, "New_YN:Y|", "New_YN:N|");
    // Every look at an item passes here; a record already seen is left unwritten.
    if (record != before) eng::Prefs().SetString(slot->SlotName, record);
    show(childOf(CanvasItemInfo, "ItemInfoWindow"), "Button_ThrowItem", false);
    if (Item_Cntr* icon = iconOf(ItemInfoItem)) {
        try {
            icon->UpdateInfo();
        } catch (const RecordError& e) {
            eng::Log::error(std::string("Inventory_Manager: the seen item's icon cannot be redrawn: ") + e.what());
        }
    }
}

void Inventory_Manager_Cntr::ButtonClick_CloseItemInfoWindow() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    CloseItemInfoWindow();
}

void Inventory_Manager_Cntr::ButtonClick_CloseItemInfoWindow_Princess() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    CloseItemInfoWindow_Princess();
}
