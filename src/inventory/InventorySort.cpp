// Sorting the bag into its first slots and scrolling its list with the two buttons; and the
// names by which the scene, the dialogs and the driver reach the operations of these screens.
#include <algorithm>
#include <string_view>
#include <vector>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/TweenShortcuts.h"

using ItemIcon::live;

namespace {

// Byte by byte, so every machine sorts the type words alike whatever its language.
bool bytesBefore(std::string_view a, std::string_view b) {
    // Plain char may be signed, and then a byte such as 0xC3 would count as -61 and come before
    // the ASCII letters; as unsigned it is 195 and comes after them. A word that is the beginning
    // of another comes first.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

// Reads the whole bag into memory, sorts it there and only then rewrites the keys from 1 upwards
// without gaps. Reading and writing are kept apart so that an unreadable record can stop the sort
// before a key has changed.
void Inventory_Manager_Cntr::AlignItem(const std::string& AlignType) {
    clip(UI_Sound_Manager, "ButtonClick_1");
    eng::GameObject* content = live(InvCommon) ? InvCommon->Find("Scroll_View/Viewport/Content") : nullptr;
    std::vector<Item> items;
    // Text under a bag key that names no item: it is kept, word for word, after the sorted items.
    std::vector<std::string> unnamed;
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize; ++n) {
        const std::string key = Keys::Inv(n);
        // Without the bag's list or a slot object the record is read straight from the store, so
        // sorting does not depend on the screen being there.
        Slot_Cntr* slot = content ? slotOf(content->FindChild(key)) : nullptr;
        Item item;
        try {
            item = slot ? slot->GetItemInfo() : ItemRecord::Read(eng::Prefs().GetString(key));
        } catch (const RecordError& e) {
            // Nothing is written yet: the bag stays as it was.
            eng::Log::error("Inventory_Manager: the bag is not sorted, the record under " + key + " cannot be read (" +
                            e.what() + ")");
            return;
        }
        // An empty Code means that no item was read: either the key is empty, or it holds text
        // that is set aside below.
        if (!item.Code.empty()) {
            items.push_back(std::move(item));
            continue;
        }
        const std::string text = eng::Prefs().GetString(key);
        if (text.empty()) continue;
        eng::Log::warn("Inventory_Manager: the record under " + key +
                       " names no item; the sort keeps it after the items: " + text);
        unnamed.push_back(text);
    }
    // The sorts put the highest first and are stable, so equals keep their bag order: set numbers
    // 2, 5, 2 become 5, 2, 2 with the first 2 still ahead. An AlignType that matches none of the
    // three leaves the order alone and merely closes the gaps.
    if (AlignType == "SetNo") {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.SetNo > b.SetNo; });
    } else if (AlignType == "Value") {
        // Compares the sum, so an item of value 10 with an upgrade of 5 comes before a plain one
        // of 12.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.Value + a.UpgradeValue > b.Value + b.UpgradeValue;
        });
    } else if (AlignType == "Type") {
        // The arguments are swapped on purpose of order: b before a makes it descending, so
        // "Sword" comes ahead of "Armor".
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return bytesBefore(b.Type1, a.Type1); });
    }
    // Each key gave at most one entry, so this cannot exceed the bag's size. With 3 items and 1
    // unnamed text the keys from 5 on are deleted and 1 to 4 are written below.
    const size_t kept = items.size() + unnamed.size();
    for (int n = static_cast<int>(kept) + 1; n <= Data_Manager_Cntr::InvCommonSize; ++n)
        eng::Prefs().DeleteKey(Keys::Inv(n));
    int n = 1;
    // Items are written back from their fields, while the unnamed texts follow unchanged, with n
    // running on across both loops.
    for (const Item& item : items) eng::Prefs().SetString(Keys::Inv(n++), item.GetItemInfoByString());
    for (const std::string& text : unnamed) eng::Prefs().SetString(Keys::Inv(n++), text);
    if (!items.empty()) clip(UI_Sound_Manager, "ItemDrop");
    // Comes after the last write, so the inventory is opened on the new order.
    OpenInventory();
}

// ---- Scrolling ----------------------------------------------------------------------------------

void Inventory_Manager_Cntr::CommonInvScroll(const std::string& Type) {
    // Moves the list by one step and lets a check run when the movement ends. The step itself is
    // not limited: it may carry the list past its end, and the check then brings it back.
    eng::GameObject* content = bagContent();
    if (!content) return;
    const float y = content->localPosition().y;
    const eng::ObjectRef self = gameObject()->ref();
    // The check runs on the manager when the move ends, if the manager is still there.
    const auto then = [self](bool up) {
        // Holds its own copies of the reference and the direction, because it runs after
        // CommonInvScroll has returned and its locals are gone.
        return [self, up] {
            eng::GameObject* m = live(self);
            auto* im = m ? m->GetComponent<Inventory_Manager_Cntr>() : nullptr;
            if (!im) return;
            if (up) im->CheckCommonInvPositionUp();
            else im->CheckCommonInvPositionDown();
        };
    };
    // The test is on the position before the step. Starting exactly at kBagScrollMax the list
    // still moves one step beyond, and CheckCommonInvPositionUp returns it to the limit.
    if (Type == "Up" && y <= kBagScrollMax) {
        eng::Tweens::moveLocalY(content, y + kBagScrollStep, 0.1).onComplete(then(true));
    } else if (Type == "Down" && y >= 0) {
        // In the same way a list at 0 goes to minus one step and is then brought back to 0.
        eng::Tweens::moveLocalY(content, y - kBagScrollStep, 0.1).onComplete(then(false));
    }
}

// Does nothing while the list is short of the upper limit. At the limit or past it the sound is
// played and the list is set to the limit exactly.
void Inventory_Manager_Cntr::CheckCommonInvPositionUp() {
    eng::GameObject* content = bagContent();
    if (!content || content->localPosition().y < kBagScrollMax) return;
    clip(UI_Sound_Manager, "ItemDrop");
    // Has no completion step of its own, so the check does not start itself again.
    eng::Tweens::moveLocalY(content, kBagScrollMax, 0.01);
}

// The counterpart for the lower end: a position above 0 is left alone, while 0 itself already
// counts as the end and plays the sound.
void Inventory_Manager_Cntr::CheckCommonInvPositionDown() {
    eng::GameObject* content = bagContent();
    if (!content || content->localPosition().y > 0) return;
    clip(UI_Sound_Manager, "ItemDrop");
    eng::Tweens::moveLocalY(content, 0, 0.01);
}

// ---- Names --------------------------------------------------------------------------------------

void Inventory_Manager_Cntr::ReflectItems(eng::ClassBuilder<Inventory_Manager_Cntr>& c) {
    using M = Inventory_Manager_Cntr;
    // The compiler checks the member pointers but not the texts. When a method is renamed its text
    // has to stay, or callers that use the name no longer find it.
    c.method("ThrowItem_Step_1", &M::ThrowItem_Step_1);
    c.method("ThrowItem_Step_2", &M::ThrowItem_Step_2);
    c.method("ThrowItem_Princess_Step_1", &M::ThrowItem_Princess_Step_1);
    c.method("ThrowItem_Princess_Step_2", &M::ThrowItem_Princess_Step_2);
    c.method("ThrowAll_Step_1", &M::ThrowAll_Step_1);
    c.method("ThrowAll_Step_2", &M::ThrowAll_Step_2);
    c.method("InvenToggle", &M::InvenToggle);
    c.method("SaveTrashToggle", &M::SaveTrashToggle);
    c.method("LockOnItem", &M::LockOnItem);
    c.method("LockOffItem", &M::LockOffItem);
    c.method("LockOnItem_Princess", &M::LockOnItem_Princess);
    c.method("LockOffItem_Princess", &M::LockOffItem_Princess);
    c.method("NotNew", &M::NotNew);
    c.method("ButtonClick_CloseItemInfoWindow", &M::ButtonClick_CloseItemInfoWindow);
    c.method("ButtonClick_CloseItemInfoWindow_Princess", &M::ButtonClick_CloseItemInfoWindow_Princess);
    c.method("ButtonClick_OpenConfirmUpgrade", &M::ButtonClick_OpenConfirmUpgrade);
    c.method("ButtonClick_OpenConfirmUpgrade_Princess", &M::ButtonClick_OpenConfirmUpgrade_Princess);
    c.method("OpenConfirmUpgrade", &M::OpenConfirmUpgrade);
    c.method("OpenConfirmUpgrade_Princess", &M::OpenConfirmUpgrade_Princess);
    c.method("ButtonClick_CloseConfirmUpgrade", &M::ButtonClick_CloseConfirmUpgrade);
    c.method("CloseConfirmUpgrade", &M::CloseConfirmUpgrade);
    c.method("Upgrade", &M::Upgrade);
    c.method("OpenSkillWindow", &M::OpenSkillWindow);
    c.method("CloseSkillWindow", &M::CloseSkillWindow);
    c.method("ButtonClick_OpenSkillWindow", &M::ButtonClick_OpenSkillWindow);
    c.method("ButtonClick_CloseSkillWindow", &M::ButtonClick_CloseSkillWindow);
    c.method("ButtonClick_OpenConfirmSkillUp", &M::ButtonClick_OpenConfirmSkillUp);
    c.method("OpenConfirmSkillUp", &M::OpenConfirmSkillUp);
    c.method("CloseConfirmSkillUp", &M::CloseConfirmSkillUp);
    c.method("SkillUp", &M::SkillUp);
    c.method("ButtonClick_OpenItemInven", &M::ButtonClick_OpenItemInven);
    c.method("OpenItemInven", &M::OpenItemInven);
    c.method("ButtonClick_CloseItemInven", &M::ButtonClick_CloseItemInven);
    c.method("CloseItemInven", &M::CloseItemInven);
    c.method("ShowSkillBookInfo", &M::ShowSkillBookInfo);
    c.method("ShowMaterialInfo", &M::ShowMaterialInfo);
    c.method("ButtonClick_OpenStatGuide", &M::ButtonClick_OpenStatGuide);
    c.method("OpenStatGuide", &M::OpenStatGuide);
    c.method("CloseStatGuide", &M::CloseStatGuide);
    c.method("ButtonClick_CloseStatGuide", &M::ButtonClick_CloseStatGuide);
    c.method("AlignItem", &M::AlignItem);
    c.method("CommonInvScroll", &M::CommonInvScroll);
    c.method("CheckCommonInvPositionUp", &M::CheckCommonInvPositionUp);
    c.method("CheckCommonInvPositionDown", &M::CheckCommonInvPositionDown);
    // Registered as a field, so the skill that SkillUp will raise can be reached by name along
    // with the methods.
    c.field("SelectedSkillNo", &M::SelectedSkillNo);
}
