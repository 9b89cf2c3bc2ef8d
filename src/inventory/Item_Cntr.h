#pragma once
// The script of one icon: a bag or equipment item ("Item"), a princess token ("Princess") or a
// reward of the map or of the battle result ("RewardItem", "ResultItem"). It knows the slot it
// lies on and the key whose record it shows, and it is where every drag of the inventory screens
// starts and ends: the icon enters the inventory manager's drag state, the icons and slots under
// the finger name the target, and the drop is handed to the manager as "ItemToSlot".
//
// The template binds the touches: drag start -> StartDrag and SetDragingItem, finger over the
// icon or a drop on it -> SetSelectedSlot, drag end -> ItemToSlot.
#include <optional>
#include <string>

#include "core/Item.h"
#include "platform/Script.h"
#include "platform/Value.h"

class Inventory_Manager_Cntr;

class Item_Cntr : public eng::Component {
    ENG_SCRIPT(Item_Cntr)
public:
    // The slot object the icon lies on, and the key of its record (for reward icons the key
    // without its dungeon suffix). Set by whoever makes the icon; rewritten by every move.
    eng::ObjectRef Slot;
    std::string SlotName;
    // The record the icon's labels were made from, and whether it was made for the bag (the doll
    // shows some labels otherwise). The bag keeps an icon while its key still holds this record;
    // anything else that changes the labels empties it, so the icon is made again.
    std::string ShownRecord;
    bool ShownInBag = false;

    // "Main" finds the manager when the icon loads, "Battle" when it starts.
    void Awake() override;
    void Start() override;

    // A new Item read from the record stored under SlotName (a missing key gives an item of
    // defaults). Throws RecordError for a record that cannot be read.
    Item GetItemInfo() const;

    // Drag start: hides the labels of an item icon, closes the popup, lights the equipment slots
    // that fit the item and hides the icon's own mark.
    void StartDrag();
    // Drag start: enters the drag state unless a move is under way; the icon is lifted onto
    // "CanvasInv" and stops catching the finger, so what lies under it is found.
    void SetDragingItem();
    // Whether the icon's own picture catches the finger.
    void RayCastOnOff(bool OnOff);
    // Finger over the icon (or a drop on it): its slot is the target, the icon the one that
    // would trade places with the dragged one.
    void SetSelectedSlot();
    // Drag end: hands the drop to the manager, then shows the labels again. The icon catches the
    // finger again whatever became of the drop.
    void ItemToSlot();
    // The same, bound to the end of a touch drag: the touch tells where the finger was lifted.
    void EndDrag(eng::Value touch);
    // Sends "CloseItemInfoWindow" to the icon's slot.
    void CloseItemInfoWindow();
    // A touch on the icon: it becomes the manager's ItemInfoItem, a reward's slot is pointed at
    // the key of the dungeon and difficulty chosen ("Reward", "Result"), and the slot decides what
    // the touch opens (Slot_Cntr::OpenItemInfoWindow).
    void OpenItemInfoWindow(const std::string& Type);
    // The item type of the record under SlotName; nullopt when the record cannot be read. The
    // record is read again only when its text changed since the last call.
    const std::optional<std::string>& ItemType();
    // Redraws the labels from the record under SlotName (after a lock, upgrade or "seen").
    void UpdateInfo();
    void ItemInfoWindowReset() {}

    static void Reflect(eng::ClassBuilder<Item_Cntr>& c);

private:
    std::string typeRecord_;  // the record whose type typeOfRecord_ holds
    std::optional<std::string> typeOfRecord_;
    bool typeKnown_ = false;
    eng::ObjectRef Inventory_Manager;
    Inventory_Manager_Cntr* ITMC = nullptr;
    void findManager();
    void showChild(const char* name, bool on) const;
};
