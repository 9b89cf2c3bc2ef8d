#pragma once
// The script of one place an icon can lie on: a bag slot, one of the ten equipment slots, a team
// or bench slot of the formation screen, a reward slot. It carries the key it stands for
// (SlotName) and what it accepts (SlotType: "" for the bag, the item type for equipment slots,
// "Sniper", "Sworder" or "Princess" for team and bench slots).
//
// The scene binds: finger over the slot (or a drop on it) -> SetSelectedSlot, a touch on an
// equipment slot -> ClickPrincessSlot.
#include <string>

#include "core/Item.h"
#include "platform/Script.h"
#include "platform/Value.h"

class Inventory_Manager_Cntr;
class Item_Manager_Cntr;

class Slot_Cntr : public eng::Component {
    ENG_SCRIPT(Slot_Cntr)
public:
    std::string SlotName;
    std::string SlotType;

    void Awake() override;
    void Start() override;

    // A new Item read from the record stored under SlotName; a missing or empty key gives an
    // item of defaults (its Code is ""). Throws RecordError for a record that cannot be read.
    Item GetItemInfo() const;

    // Finger over the slot: it becomes the target, with nothing to trade places with.
    void SetSelectedSlot();
    // A touch on an equipment slot: opens the bag and marks the items of this slot's type.
    void ClickPrincessSlot();
    // Replaces the box in this slot by a new item of grade ItemClass and rebuilds the bag. The
    // new item takes the box's own key, so a full bag opens boxes too.
    void OpenItemBox(const std::string& ItemClass);
    void CloseItemInfoWindow();
    void CloseItemInfoWindow_Princess();

    // ---- The item popup --------------------------------------------------------------------------
    // A touch on the icon lying on this slot, of kind ItemType ("Item" for the bag and the doll,
    // "Reward" for the map's previews, "Result" for the battle's rewards): a princess token opens
    // her status, a box opens, an empty place does nothing; anything else fills and shows the
    // popup "ItemInfoWindow" with the buttons that act on it and, for a bag item while a princess
    // is shown in "Main", the worn item of the same type in "ItemInfoWindow_Princess".
    void OpenItemInfoWindow(const std::string& ItemType);
    // Fills `window` from a stored item record, as a touch of kind `kind` shows it; returns the
    // item type it showed ("" when the record had none).
    std::string FillItemInfoWindow(eng::GameObject* window, const std::string& record, const std::string& kind);
    // Hides the option lines, the kind of the main value and the description of `window`, which
    // not every record fills again.
    static void ResetItemInfoWindow(eng::GameObject* window);

    static void Reflect(eng::ClassBuilder<Slot_Cntr>& c);

private:
    eng::ObjectRef Inventory_Manager, Item_Manager, Sound_Manager, UI_Sound_Manager, Lang_Manager;
    eng::ObjectRef CanvasItemInfo, ItemInfoWindow, ItemInfoWindow_Princess;
    Inventory_Manager_Cntr* ITMC = nullptr;
    eng::ValueList arr;
    void findManager();
    void compareWithWorn(const std::string& shownType, const std::string& kind);
};
