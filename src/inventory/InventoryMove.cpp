// Moving items and princess tokens between slots: the drop rules, the move itself, and the quick
// equip and unequip buttons, which set up a move and run it like a drag.
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/DropRules.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Item_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Log.h"
#include "platform/Text.h"

using ItemIcon::live;

namespace {

// Matches anywhere in the key, so "InvBatchPrincess" also finds the "InvBatchPrincess_Battle"
// keys, and "Princess" finds equipment and team keys alike. Where both matter, the longer name has
// to be tested first.
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
// Any stored text other than exactly "Y" counts as not online.
bool online(const std::string& letter) { return eng::Prefs().GetString(Keys::Princess_Online_YN(letter)) == "Y"; }
// The classes a weapon rule names, as a princess says them ("Scythe", "Sword/Shield").
std::string classesOf(const DropRules::WeaponRule& r, const char* between) {
    // A rule with an empty cls2 yields one name without the separator; with two classes the
    // caller's separator goes between them.
    std::string classes = Common::getPrincessClassName(std::string(r.cls1));
    if (!r.cls2.empty()) classes += between + Common::getPrincessClassName(std::string(r.cls2));
    return classes;
}

}  // namespace

// Refuses a move without ending it: the target becomes the slot the item came from and the trade
// partner is forgotten. ItemToSlot then finds target and source to be the same and writes no key,
// but still puts the icon back in place.
void Inventory_Manager_Cntr::sendBack() {
    Selected_Slot = Item_Current_Slot;
    Bottom_Item = eng::ObjectRef();
}

// Searches the objects tagged "Item" for an icon whose Slot is the given one and returns the first
// match, or null. The caller passes the dragged icon as the exception, so that it cannot be taken
// for its own trade partner.
eng::GameObject* Inventory_Manager_Cntr::iconLyingOn(eng::GameObject* slot, eng::GameObject* except) const {
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item")) {
        if (o == except) continue;
        if (Item_Cntr* ic = o->GetComponent<Item_Cntr>(); ic && ic->Slot == slot) return o;
    }
    return nullptr;
}

// The drop table: true when the moved item goes onto its own equipment slot instead; otherwise
// the shown princess says why it cannot go here (or nothing is said) and the move goes back.
bool Inventory_Manager_Cntr::equipOrRefuse(const std::string& t, bool exchangeBack) {
    // The exception reaches ItemToSlot, which logs it and sends the item back, so a drop without a
    // shown princess changes no key.
    if (!InvPrincessClass || InvPrincessType.empty())
        throw std::runtime_error("no princess is shown in the equipment panel");
    // Three of the answers return at once. ClassRefused alone goes on to the message below, which
    // dereferences the weapon rule, so a type that the table answers with ClassRefused must also
    // have a rule in WeaponRuleOf.
    switch (DropRules::EquipOrRefuse(t, InvPrincessClass->Class)) {
        case DropRules::Equip::Instead: return true;
        case DropRules::Equip::Silent: return false;
        case DropRules::Equip::TokenRefused: say(InvPrincessType, text("CANT_EQUIP")); return false;
        case DropRules::Equip::ClassRefused: break;
    }
    const DropRules::WeaponRule& r = *DropRules::WeaponRuleOf(t);
    // For a rule with two classes a plain drop reads "Scythe/Sword" followed by the ONLY_USE text,
    // and a trade reads "Scythe / Sword" followed by the CANT_EQUIP text.
    say(InvPrincessType, text(std::string(r.word)) + " " + classesOf(r, exchangeBack ? " / " : "/") +
                             text(exchangeBack ? "CANT_EQUIP" : "ONLY_USE"));
    return false;
}

// Tests the pending move against the drop rules. A refusal is not told by the answer: it is made
// through sendBack, and "N" means that the caller carries on with whatever Selected_Slot and
// Bottom_Item now hold. "Y" means that the equip path has taken over and the caller must stop.
std::string Inventory_Manager_Cntr::SlotCheck() {
    const Item moved = itemOfObject(Draging_Item).value_or(Item{});
    // Read anew at each call, because sendBack can empty Bottom_Item halfway through the checks.
    // Without a live partner it gives an empty item.
    auto lying = [this]() { return live(Bottom_Item) ? itemOfObject(Bottom_Item).value_or(Item{}) : Item{}; };
    auto need = [](Slot_Cntr* s) -> Slot_Cntr& {
        if (!s) throw std::runtime_error("the slot has no slot widget");
        return *s;
    };
    // Also looked up at each call: after a sendBack the target is the source slot, and the checks
    // that follow must judge that one. The source is looked up once, since sendBack leaves
    // Item_Current_Slot alone.
    auto target = [&]() -> Slot_Cntr& { return need(slotOf(Selected_Slot)); };
    Slot_Cntr& source = need(slotOf(Item_Current_Slot));
    auto equipInstead = [this]() {
        // QuickEquip runs ItemToSlot, which comes back into SlotCheck. The counter stops a second
        // equip-instead from starting inside the first; otherwise the two could call each other
        // without end.
        if (equipInsteadDepth_ > 0) {
            // Already inside an equip-instead: its move only goes where the item fits.
            sendBack();
            return;
        }
        // The icon on the slot of the drop is no longer the partner; QuickEquip looks for the worn
        // item of the same type and sets its own.
        Bottom_Item = eng::ObjectRef();
        ++equipInsteadDepth_;
        try {
            // "N" keeps the dragged item and its slot as they are, where "Y" would replace them
            // with those of the info window.
            QuickEquip("N");
        } catch (...) {
            // The count must go down on a failure too, or later drops would be treated as nested
            // and could no longer equip.
            --equipInsteadDepth_;
            throw;
        }
        --equipInsteadDepth_;
    };

    // Team and bench slots take princesses only, in either direction of an exchange.
    if (contains(target().SlotName, "InvBatchPrincess") && moved.Type1 != "Princess") sendBack();
    // In a trade the lying item lands in the source slot, so it has to meet that slot's rule as
    // well. If the check above has already sent the move back, Bottom_Item is empty and this one
    // is skipped.
    if (live(Bottom_Item) && contains(source.SlotName, "InvBatchPrincess") && lying().Type1 != "Princess") sendBack();

    // The two type checks at the top of the loop depend on s. The ones after them do not, and run
    // in each round against the target that stands at that moment, which may already be the source
    // slot.
    for (std::string_view s : DropRules::kKinds) {
        if (target().SlotType == s && moved.Type1 != s) {
            if (equipOrRefuse(moved.Type1, false)) {
                equipInstead();
                // The nested QuickEquip has dealt with the drag, so the caller must not go on to
                // move anything by the drag state.
                return "Y";
            }
            sendBack();
        }
        if (live(Bottom_Item) && source.SlotType == s && lying().Type1 != s) {
            if (equipOrRefuse(moved.Type1, true)) {
                equipInstead();
                return "Y";
            }
            sendBack();
        }
        // A slot without a type, such as a bag slot, takes no princess; the next line holds the
        // same rule for the one coming back in a trade.
        if (target().SlotType.empty() && moved.Type1 == "Princess") sendBack();
        if (live(Bottom_Item) && source.SlotType.empty() && lying().Type1 == "Princess") sendBack();
        if (contains(target().SlotName, "InvBatchPrincess_Battle") && !online(moved.Type2)) {
            say("A", text("ONLINE_ONLY"));
            sendBack();
        }
        // The partner of a trade would enter the battle slot that the moved princess leaves, so
        // her own online mark is asked for.
        if (live(Bottom_Item) && contains(source.SlotName, "InvBatchPrincess_Battle") && !online(lying().Type2)) {
            say("A", text("ONLINE_ONLY"));
            sendBack();
        }
        if (target().SlotType == "Sniper" && !DropRules::IsLongRange(moved.Type1, moved.Type3)) {
            say(moved.Type2, text("ONLY_LONG"));
            sendBack();
        }
        // The lying princess is the one judged here, while the message is said under the letter of
        // the moved one.
        if (live(Bottom_Item) && source.SlotType == "Sniper" && !DropRules::IsLongRange(lying().Type1, lying().Type3)) {
            say(moved.Type2, text("ONLY_LONG"));
            sendBack();
        }
        // Reads the target's name when it is called, so it has to be used before sendBack;
        // afterwards the target is the source slot and the word would be chosen from that name.
        auto positionWord = [&]() { return std::string(DropRules::MeleePlaceWord(target().SlotName)); };
        if (target().SlotType == "Sworder" && !DropRules::IsMelee(moved.Type1, moved.Type3)) {
            say(moved.Type2, text(positionWord()));
            sendBack();
        }
        if (live(Bottom_Item) && source.SlotType == "Sworder" && !DropRules::IsMelee(lying().Type1, lying().Type3)) {
            say(moved.Type2, text(positionWord()));
            sendBack();
        }
    }
    // Returned for allowed drops and for refused ones; the two differ only in what sendBack has
    // done to the slots.
    return "N";
}

void Inventory_Manager_Cntr::moveSound(const Item& moved, const Item& targetThing, const std::string& srcKey,
                                       const std::string& dstKey, bool exchange) {
    // The battle name is tested first because it also contains "InvBatchPrincess". A princess put
    // into battle is heard herself.
    if (contains(dstKey, "InvBatchPrincess_Battle")) {
        clip(Sound_Manager, "Princess_Click_" + moved.Type2);
    } else if (exchange && contains(dstKey, "InvBatchPrincess")) {
        // Trading a battle princess for one on the bench sends the bench princess into battle, so
        // hers is the voice played: targetThing, not moved.
        if (contains(srcKey, "InvBatchPrincess_Battle")) clip(Sound_Manager, "Princess_Click_" + targetThing.Type2);
        else clip(UI_Sound_Manager, "ItemDrop");
    } else if (exchange) {
        clip(UI_Sound_Manager, contains(dstKey, "Princess") || contains(srcKey, "Princess") ? "ItemSet" : "ItemDrop");
    } else {
        clip(UI_Sound_Manager, contains(dstKey, "InvPrincess") ? "ItemSet" : "ItemDrop");
    }
}

// Carries out the move described by Draging_Item, Item_Current_Slot, Selected_Slot and
// Bottom_Item, which the drag or a quick button fills in beforehand. It settles the partner, asks
// SlotCheck, then changes the stored records together with the icons, and clears the drag state at
// the end.
void Inventory_Manager_Cntr::ItemToSlot() {
    eng::GameObject* dragged = live(Draging_Item);
    Item_Cntr* draggedIcon = iconOf(Draging_Item);
    eng::GameObject* source = live(Item_Current_Slot);
    Slot_Cntr* src = slotOf(Item_Current_Slot);
    if (!dragged || !draggedIcon || !source || !src || src->SlotName.empty()) {
        eng::Log::error("Inventory_Manager: a move without a dragged icon and its slot; nothing moves");
        clearDrag();
        return;
    }
    eng::SettingsStore& store = eng::Prefs();
    // A drop beside every slot, or on something that stands for no key, goes back.
    if (Slot_Cntr* dst = slotOf(Selected_Slot); !dst || dst->SlotName.empty()) sendBack();
    // Forgets a partner that is the dragged icon itself or whose object is gone. From here on
    // Bottom_Item is either empty or a live icon other than the dragged one.
    if (live(Bottom_Item) == dragged || (Bottom_Item && !live(Bottom_Item))) Bottom_Item = eng::ObjectRef();
    // A drop on a filled slot beside its icon trades with that icon; it never overwrites.
    if (Selected_Slot != Item_Current_Slot && !live(Bottom_Item) &&
        !store.GetString(slotOf(Selected_Slot)->SlotName).empty()) {
        // The target key holds a record. If no icon stands for it there is nothing to trade with,
        // and writing there would lose that record, so the item goes back.
        if (eng::GameObject* lying = iconLyingOn(live(Selected_Slot), dragged)) Bottom_Item = lying->ref();
        else sendBack();
    }

    std::string answer = "N";
    try {
        answer = SlotCheck();
    } catch (const std::exception& e) {
        eng::Log::error(std::string("Inventory_Manager: the drop cannot be checked (") + e.what() +
                        "); the item goes back");
        sendBack();
    }
    // A nested ItemToSlot or a refusal inside QuickEquip has already ended this move.
    if (answer == "Y") return;

    // Fetched only now, because the checks above may have changed Selected_Slot through sendBack.
    eng::GameObject* target = live(Selected_Slot);
    Slot_Cntr* dst = slotOf(Selected_Slot);
    dragged->setPosition(target->position());
    Item moved, targetThing;
    try {
        // The moved item is read first, so a failure on the target still leaves its name for the
        // sound.
        moved = draggedIcon->GetItemInfo();
        targetThing = dst->GetItemInfo();
    } catch (const std::exception&) {
        // only the sound's name is lost
    }
    const std::string srcKey = src->SlotName, dstKey = dst->SlotName;
    // Kept aside before any write, since a trade overwrites the source key. With X under the
    // source and Y under the target, the source receives Y and then the target receives X from
    // this copy.
    const std::string record = store.GetString(srcKey);
    eng::GameObject* bottom = live(Bottom_Item);
    Item_Cntr* bottomIcon = iconOf(Bottom_Item);
    if (bottom && bottomIcon) {
        // The partner's SlotName still names its old key here; it must be read before it is
        // changed to srcKey below.
        store.SetString(srcKey, store.GetString(bottomIcon->SlotName));
        bottom->setPosition(source->position());
        bottomIcon->Slot = Item_Current_Slot;
        bottomIcon->SlotName = srcKey;
        bottom->SetParent(source->parent(), true);
        bottom->setLocalScale(source->localScale());
        moveSound(moved, targetThing, srcKey, dstKey, true);
        store.SetString(dstKey, record);
    } else if (target != source) {
        moveSound(moved, targetThing, srcKey, dstKey, false);
        store.DeleteKey(srcKey);
        store.SetString(dstKey, record);
    }
    // An item put back on its own slot keeps its key untouched.
    draggedIcon->Slot = Selected_Slot;
    draggedIcon->SlotName = dstKey;
    dragged->SetParent(target->parent(), true);
    dragged->setLocalScale(target->localScale());
    // Called once the keys and the icons agree again, for a trade, a plain move and an item put
    // back alike.
    refreshAfterMove();
    clearDrag();
    // The marking of the equipment slot stays while the item window is open.
    eng::GameObject* info = live(CanvasItemInfo) ? CanvasItemInfo->Find("ItemInfoWindow") : nullptr;
    if (!info || !info->activeSelf()) UnShowEquipSlot();
}

// With "Y" the item comes from the info window; otherwise the drag already under way is used, as
// SlotCheck does. It finds the slot of the shown princess that takes the item's type and the item
// worn there, then lets ItemToSlot make the trade or the plain move.
void Inventory_Manager_Cntr::QuickEquip(const std::string& EquipButton_YN) {
    const bool byButton = EquipButton_YN == "Y";
    if (byButton) {
        Draging_Item = ItemInfoItem;
        Item_Current_Slot = ItemInfoSlot;
    }
    Slot_Cntr* src = slotOf(Item_Current_Slot);
    eng::GameObject* panel = live(InvPrincess);
    if (!src || !live(Draging_Item) || !panel) {
        eng::Log::error("Inventory_Manager: nothing to equip, or no equipment panel");
        clearDrag();
        return;
    }
    const Item item = src->GetItemInfo();
    // The slot it goes in: the last that takes its type (the weapon slot when both weapon slots do).
    eng::GameObject* target = nullptr;
    for (std::string_view name : Data_Manager_Cntr::ItemSlotType) {
        eng::GameObject* s = panel->FindChild(name);
        if (Slot_Cntr* sc = s ? s->GetComponent<Slot_Cntr>() : nullptr;
            sc && !item.Type1.empty() && sc->SlotType == item.Type1)
            target = s;
    }
    // None of her slots takes this type. A weapon gets a message naming the classes that can use
    // it; other types end without a word.
    if (!target) {
        if (const DropRules::WeaponRule* r = DropRules::WeaponRuleOf(item.Type1))
            say(InvPrincessType, text(std::string(r->word)) + " " + classesOf(*r, "/") + text("ONLY_USE"));
        clearDrag();
        return;
    }
    // What she wears of that type comes off into the slot the new item leaves. A second sword or
    // gun in the sub-weapon slot is not the one replaced.
    const bool skipSub = item.Type1 == "Sword" || item.Type1 == "SniperGun";
    eng::GameObject* worn = nullptr;
    for (eng::GameObject* c : panel->children()) {
        Item_Cntr* ic = c->compareTag("Item") ? c->GetComponent<Item_Cntr>() : nullptr;
        // The dragged icon may itself be a child of the panel, and it must not become its own
        // partner.
        if (!ic || c == live(Draging_Item) || ic->Slot != target) continue;
        if (skipSub && contains(ic->SlotName, "InvPrincessSubWeapon")) continue;
        if (ic->GetItemInfo().Type1 == item.Type1) worn = c;
    }
    // Without a worn item the partner is empty, which also removes one left from an earlier drop.
    // Should the target key be filled all the same, ItemToSlot looks for the icon on it.
    Bottom_Item = worn ? worn->ref() : eng::ObjectRef();
    Selected_Slot = target->ref();
    ItemIcon::showChild(live(Draging_Item), "Img_Here", false);
    ItemToSlot();
    // With nothing taken off, the window has no item left to stand for. A trade started by a drag
    // leaves the window as it was.
    if (!worn) {
        CloseItemInfoWindow();
    } else if (byButton) {
        // The window now stands for the item that came off, which lies in the bag.
        ItemInfoItem = worn->ref();
        if (Item_Cntr* ic = worn->GetComponent<Item_Cntr>()) {
            // ItemToSlot has already given the worn icon its new Slot, so this is the place that
            // the equipped item left.
            ItemInfoSlot = ic->Slot;
            ic->OpenItemInfoWindow("Item");
        }
    }
}

// Takes an item off into the first empty bag slot by running the same move as a drag. The flag
// tells which of the two info windows is closed afterwards.
void Inventory_Manager_Cntr::unEquipInto(eng::ObjectRef item, eng::ObjectRef slot, bool comparison) {
    Draging_Item = item;
    Item_Current_Slot = slot;
    int free = 0;
    // Stops at the first empty key: with 1 and 2 filled and 3 empty, free becomes 3. Numbering
    // starts at 1, so 0 is left to mean a full bag.
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize && !free; ++n)
        if (eng::Prefs().GetString(Keys::Inv(n)).empty()) free = n;
    if (!free) {
        say(InvPrincessType, text("BOX_NO_ENEMY"));
        clearDrag();
        return;
    }
    eng::GameObject* content = live(InvCommon) ? InvCommon->Find("Scroll_View/Viewport/Content") : nullptr;
    // The slot objects in the bag's list bear the same names as the store keys, so the free key
    // also finds the object.
    eng::GameObject* bagSlot = content ? content->FindChild(Keys::Inv(free)) : nullptr;
    if (!bagSlot) {
        eng::Log::error("Inventory_Manager: the bag has no slot object " + Keys::Inv(free));
        clearDrag();
        return;
    }
    Selected_Slot = bagSlot->ref();
    // The slot was chosen because its key is empty, so there is nothing to trade with.
    Bottom_Item = eng::ObjectRef();
    ItemToSlot();
    if (comparison) CloseItemInfoWindow_Princess();
    else CloseItemInfoWindow();
}

void Inventory_Manager_Cntr::QuickUnEquip() { unEquipInto(ItemInfoItem, ItemInfoSlot, false); }

void Inventory_Manager_Cntr::QuickUnEquip_Princess() {
    unEquipInto(ItemInfoItem_Princess, ItemInfoSlot_Princess, true);
}
