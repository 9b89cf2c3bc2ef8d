/*
 * Carries one icon through a touch or a drag and keeps its labels in step with the stored record.
 * A drag runs through StartDrag, SetDragingItem, SetSelectedSlot on whatever lies under the
 * finger, and finally EndDrag, which settles the target and calls ItemToSlot. The drag state
 * itself lies in the inventory manager, shared by the icons, so each step first checks that the
 * manager is there and whose drag is under way. Item data is not held as an object here: it is
 * read from the settings store under SlotName whenever it is needed, and a move that rewrites
 * SlotName changes what the icon shows.
 */
#include "inventory/Item_Cntr.h"

#include "core/Common.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

using ItemIcon::live;

// Both members are set together. ITMC is a plain pointer that cannot tell when its object is gone,
// so code that uses it for a drag also asks live(Inventory_Manager). If no manager is found, both
// stay as they were.
void Item_Cntr::findManager() {
    if (eng::GameObject* o = eng::Find("Inventory_Manager")) {
        Inventory_Manager = o->ref();
        ITMC = o->GetComponent<Inventory_Manager_Cntr>();
    }
}

void Item_Cntr::Awake() {
    if (eng::SceneName() == "Main") findManager();
}

void Item_Cntr::Start() {
    if (eng::SceneName() == "Battle") findManager();
}

Item Item_Cntr::GetItemInfo() const { return ItemRecord::Read(eng::Prefs().GetString(SlotName)); }

void Item_Cntr::showChild(const char* name, bool on) const { ItemIcon::showChild(gameObject(), name, on); }

void Item_Cntr::StartDrag() {
    ShownRecord.clear();  // the labels hidden here come back by other rules than the icon's maker
    // Only icons named "Item" have their labels hidden; tokens and rewards keep theirs.
    if (gameObject()->name() == "Item")
        for (const char* label : {"Txt_Value", "Txt_UpgradeLevel", "Img_Type", "Img_Lock"}) showChild(label, false);
    CloseItemInfoWindow();
    if (ITMC && live(Inventory_Manager)) {
        // Set before ShowEquipSlot, which lights the places for the item now being dragged.
        ITMC->ItemInfoItem = gameObject()->ref();
        ITMC->ShowEquipSlot();
    }
    showChild("Img_Here", false);
}

void Item_Cntr::SetDragingItem() {
    if (!ITMC || !live(Inventory_Manager)) return;
    // A move whose icon was destroyed on the way (its window closed) is over.
    if (ITMC->Draging_Item && !live(ITMC->Draging_Item)) ITMC->Init();
    // Either reference being set means a move is under way, so a second finger cannot take it
    // over.
    if (ITMC->Draging_Item || ITMC->Item_Current_Slot) return;
    if (eng::GameObject* canvas = eng::Find("CanvasInv")) {
        gameObject()->SetParent(canvas, true);
        gameObject()->SetAsLastSibling();  // drawn over every panel while it moves
    }
    ITMC->Draging_Item = gameObject()->ref();
    ITMC->Item_Current_Slot = Slot;
    RayCastOnOff(false);
}

void Item_Cntr::RayCastOnOff(bool OnOff) {
    if (auto* img = gameObject()->GetComponent<eng::Image>()) img->raycastTarget = OnOff;
}

void Item_Cntr::SetSelectedSlot() {
    if (!ITMC || !live(Slot)) return;
    // The dragged icon itself is no target (it lies under the finger only while it is lifted).
    if (ITMC->Draging_Item == gameObject()) return;
    ITMC->Selected_Slot = Slot;
    ITMC->Bottom_Item = gameObject()->ref();
}

void Item_Cntr::ItemToSlot() {
    // Worked out before the message is sent, because the manager may clear the drag state while it
    // handles the drop. The later test needs to know how things stood before.
    const bool mine = ITMC && live(Inventory_Manager) && ITMC->Draging_Item == gameObject() && ITMC->Item_Current_Slot;
    if (mine) eng::SendMessage(Inventory_Manager.get(), "ItemToSlot");
    // Whatever became of the drop, the icon can be touched and dragged again.
    RayCastOnOff(true);
    if (!mine || gameObject()->name() != "Item") return;
    Item item;
    try {
        // Read after the drop, so a move that rewrote SlotName is already taken into account.
        item = GetItemInfo();
    } catch (const std::exception& e) {
        eng::Log::error("Item_Cntr: the record under " + SlotName + " cannot be read: " + e.what());
        return;
    }
    // The labels of a box stay hidden.
    if (item.Type1 == "Box") return;
    showChild("Txt_Value", true);
    showChild("Img_Type", true);
    // These three come back only when the record gives them something to say; the value and type
    // labels above come back without a condition.
    if (item.UpgradeLevel > 0) showChild("Txt_UpgradeLevel", true);
    if (item.Lock_YN == "Y") showChild("Img_Lock", true);
    if (item.New_YN == "Y") showChild("Txt_New", true);
}

void Item_Cntr::EndDrag(eng::Value touch) {
    // A release over nothing that takes the icon (beside every slot) leaves no target, whatever
    // slot the finger passed on its way: the item goes back.
    if (touch.isTable() && ITMC && ITMC->Draging_Item == gameObject()) {
        // The finger may have been lifted over a child such as a label, so the search climbs from
        // the object hit to the nearest one with a slot or item script. Reaching the top without
        // finding one means no target. A touch that is no table skips this step and keeps the
        // target chosen before.
        const eng::Value* hit = touch.asTable().find("hit");
        eng::GameObject* h = hit && hit->isObject() ? live(hit->asObject()) : nullptr;
        while (h && !h->GetComponent<Slot_Cntr>() && !h->GetComponent<Item_Cntr>()) h = h->parent();
        if (!h) {
            ITMC->Selected_Slot = eng::ObjectRef();
            ITMC->Bottom_Item = eng::ObjectRef();
        }
    }
    ItemToSlot();
}

void Item_Cntr::CloseItemInfoWindow() {
    if (eng::GameObject* s = live(Slot)) eng::SendMessage(s, "CloseItemInfoWindow");
}

void Item_Cntr::OpenItemInfoWindow(const std::string& Type) {
    if (ITMC && live(Inventory_Manager)) ITMC->ItemInfoItem = gameObject()->ref();
    eng::GameObject* slot = live(Slot);
    if (!slot) return;
    if (Type == "Reward" || Type == "Result") {
        if (Slot_Cntr* sc = slot->GetComponent<Slot_Cntr>()) {
            // The suffix goes on the slot's key, not on the icon's. With SlotName "R", dungeon "D"
            // and difficulty 2 the slot gets "R_D_2". The icon keeps "R", so touching it again
            // does not add a second suffix.
            const std::string dungeon = eng::Prefs().GetString(Keys::DungeonType);
            sc->SlotName =
                SlotName + "_" + dungeon + "_" + std::to_string(eng::Prefs().GetInt(Keys::DungeonDifficulty(dungeon)));
        }
    }
    eng::SendMessage(slot, "OpenItemInfoWindow", eng::Value(Type));
}

// A record that cannot be read is remembered as well, so it is not parsed again until its text
// changes. The reference returned points at a member that the next call may rewrite.
const std::optional<std::string>& Item_Cntr::ItemType() {
    std::string record = eng::Prefs().GetString(SlotName);
    // typeKnown_ is needed because typeRecord_ starts out empty: without it, a first call on a
    // missing key would look already answered.
    if (typeKnown_ && record == typeRecord_) return typeOfRecord_;
    try {
        typeOfRecord_ = ItemRecord::Read(record).Type1;
    } catch (const std::exception&) {
        typeOfRecord_.reset();
    }
    typeRecord_ = std::move(record);
    typeKnown_ = true;
    return typeOfRecord_;
}

void Item_Cntr::UpdateInfo() {
    // Throws for an unreadable record before anything has changed, so the labels then stay as they
    // were and the caller has to handle it.
    const Item item = GetItemInfo();
    ShownRecord.clear();
    eng::GameObject* self = gameObject();
    if (eng::GameObject* o = self->FindChild("Txt_UpgradeLevel")) {
        if (auto* t = o->GetComponent<eng::Text>(); t && item.UpgradeLevel > 0) {
            t->text = "+" + std::to_string(item.UpgradeLevel);
            t->color = Common::getItemUpgradeassColorText(item.UpgradeLevel);
        }
        o->SetActive(item.UpgradeLevel > 0);
    }
    // The icon shows the sum where the popup shows the parts: a value of 120 with an upgrade of 15
    // reads "135" here.
    if (eng::GameObject* o = self->FindChild("Txt_Value"))
        if (auto* t = o->GetComponent<eng::Text>()) t->text = eng::formatFloatShortest(item.Value + item.UpgradeValue);
    showChild("Img_Lock", item.Lock_YN == "Y");
    showChild("Txt_New", item.New_YN == "Y");
}

void Item_Cntr::Reflect(eng::ClassBuilder<Item_Cntr>& c) {
    c.method("StartDrag", &Item_Cntr::StartDrag);
    c.method("SetDragingItem", &Item_Cntr::SetDragingItem);
    c.method("RayCastOnOff", &Item_Cntr::RayCastOnOff);
    c.method("SetSelectedSlot", &Item_Cntr::SetSelectedSlot);
    // The name scripts use for the end of a drag leads to EndDrag, which needs the touch. The C++
    // method ItemToSlot is reached through it.
    c.method("ItemToSlot", &Item_Cntr::EndDrag);
    c.method("CloseItemInfoWindow", &Item_Cntr::CloseItemInfoWindow);
    c.method("UpdateInfo", &Item_Cntr::UpdateInfo);
    c.method("OpenItemInfoWindow", &Item_Cntr::OpenItemInfoWindow);
    c.method("ItemInfoWindowReset", &Item_Cntr::ItemInfoWindowReset);
    c.field("Slot", &Item_Cntr::Slot);
    c.field("SlotName", &Item_Cntr::SlotName);
}
ENG_REGISTER_SCRIPT(Item_Cntr)
