// Item upgrades: materials of the item's own set buy one level at a time, for as many levels as
// the item allows. The confirm window shows the price and what is held, and stays open after an
// upgrade with the next price.
#include <cmath>

#include "core/Common.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Item_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"

using ItemIcon::imageAt;
using ItemIcon::live;
using ItemIcon::textAt;

namespace {

// Null when the parent is gone as well as when the path finds nothing, so callers test once for
// both.
eng::GameObject* childOf(const eng::ObjectRef& parent, const std::string& path) {
    eng::GameObject* p = live(parent);
    return p ? p->Find(path) : nullptr;
}
// The price grows by one with each level reached and by two with each grade.
int32_t upgradePrice(const Item& item) {
    // For an item at level 3 whose getUpgradeNo is 2, this gives 3 + 2 * 2 = 7, and the level
    // after it costs 8.
    return i32::add(item.UpgradeLevel, i32::mul(2, Common::getUpgradeNo(item.Class)));
}
std::string materialSprite(int32_t setNo) {
    return "Sprite/Item/Material/Set" + Common::ChangeToStringNumber(setNo, 2) + "_material";
}

}  // namespace

void Inventory_Manager_Cntr::ButtonClick_OpenConfirmUpgrade() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    OpenConfirmUpgrade();
}

void Inventory_Manager_Cntr::ButtonClick_OpenConfirmUpgrade_Princess() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    OpenConfirmUpgrade_Princess();
}

void Inventory_Manager_Cntr::OpenConfirmUpgrade() { openConfirmUpgrade(false); }
void Inventory_Manager_Cntr::OpenConfirmUpgrade_Princess() { openConfirmUpgrade(true); }

void Inventory_Manager_Cntr::openConfirmUpgrade(bool comparison) {
    // Upgrade takes no argument and reads this back to choose between the main and the comparison
    // slot, so it is set before anything here can return early.
    UpgradeType = comparison ? "Princess" : "Common";
    eng::GameObject* confirm = childOf(CanvasItemInfo, "Confirm_Upgrade");
    if (!confirm) {
        eng::Log::warn("Inventory_Manager: no \"CanvasItemInfo/Confirm_Upgrade\" to show an upgrade");
        return;
    }
    // The item is read from the slot at each opening and not remembered, which is how a reopening
    // after an upgrade comes to show the new level and price.
    const std::optional<Item> shown = shownItem(comparison ? ItemInfoSlot_Princess : ItemInfoSlot, "upgrade");
    if (!shown) return;
    const Item& item = *shown;
    const int32_t price = upgradePrice(item);
    const int32_t held = eng::Prefs().GetInt(Keys::Material_Count(item.SetNo));
    const std::string setName = Common::getSetItemFirstName(Common::ChangeToStringNumber(item.SetNo, 2));

    if (eng::Image* box = imageAt(confirm, "Img_ItemBox"))
        box->color = Common::getItemClassColorTextAndBorder(item.Class);
    if (eng::Image* img = imageAt(confirm, "Img_Item")) {
        // The picture the information window shows; the item's own while that window has none.
        eng::Image* shown =
            imageAt(childOf(CanvasItemInfo, comparison ? "ItemInfoWindow_Princess" : "ItemInfoWindow"), "Img_Item");
        img->sprite = shown && shown->hasSprite() ? shown->sprite : "Sprite/Item/" + item.Type1 + "/" + item.Code;
    }
    if (eng::GameObject* lv = confirm->FindChild("Txt_UpgradeLevel")) {
        if (auto* t = lv->GetComponent<eng::Text>()) {
            t->text = "+" + std::to_string(item.UpgradeLevel);
            t->color = Common::getItemUpgradeassColorText(item.UpgradeLevel);
        }
        // At level 0 the text becomes "+0" but is hidden.
        lv->SetActive(item.UpgradeLevel >= 1);
    }
    if (eng::Text* t = textAt(confirm, "Txt_Confirm")) t->text = setName + " " + text("CONFIRM_UPGRADE");
    if (eng::Image* img = imageAt(confirm, "MaterialInfo/Img_Material")) img->sprite = materialSprite(item.SetNo);
    // The space at the end of "Txt_Count " is part of the name looked up. Without it another child
    // would be asked for, and a failed lookup here is silent.
    if (eng::Text* t = textAt(confirm, "MaterialInfo/Txt_Count ")) t->text = std::to_string(price);
    // Holding exactly the price is enough. Upgrade tests both conditions again on freshly read
    // values, so this decides the look of the button and not whether the purchase goes through.
    if (eng::GameObject* yes = confirm->FindChild("Button_Yes"))
        if (auto* b = yes->GetComponent<eng::Button>()) b->interactable = held >= price && item.UpgradeCanCount > 0;
    confirm->SetActive(true);

    if (eng::GameObject* have = live(InvHave_Material)) {
        if (eng::Text* t = textAt(have, "Info/Txt_Name"))
            t->text = text("HOLDING") + " " + setName + " " + text("UPGRADE_STON");
        if (eng::Image* img = imageAt(have, "Info/Img_Material")) img->sprite = materialSprite(item.SetNo);
        if (eng::Text* t = textAt(have, "Info/Txt_Count ")) t->text = std::to_string(held);
        have->SetActive(true);
    }
}

void Inventory_Manager_Cntr::ButtonClick_CloseConfirmUpgrade() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    CloseConfirmUpgrade();
}

void Inventory_Manager_Cntr::CloseConfirmUpgrade() {
    // Back to the main window, so an Upgrade that comes without a new opening does not act on the
    // comparison slot.
    UpgradeType = "Common";
    if (eng::GameObject* c = childOf(CanvasItemInfo, "Confirm_Upgrade")) c->SetActive(false);
    if (eng::GameObject* h = live(InvHave_Material)) h->SetActive(false);
}

// Buys one level for the item in the window that UpgradeType names. Both refusals are settled
// before the first write, so a refused upgrade changes neither the record nor the material count.
// The changes are made on a local Item and last only because its text is written back under the
// slot's key.
void Inventory_Manager_Cntr::Upgrade() {
    const bool comparison = UpgradeType == "Princess";
    std::string key;
    std::optional<Item> shown = shownItem(comparison ? ItemInfoSlot_Princess : ItemInfoSlot, "upgrade", &key);
    if (!shown) return;
    Item& item = *shown;
    // Worked out before the level rises. An item that was offered at 7 pays 7, though the reopened
    // window then asks for 8.
    const int32_t price = upgradePrice(item);
    const std::string materialKey = Keys::Material_Count(item.SetNo);
    const int32_t held = eng::Prefs().GetInt(materialKey);
    if (held < price || item.UpgradeCanCount <= 0) {
        // The two reasons are tested apart, so an item that is short of materials and also out of
        // upgrades gets both lines.
        if (held < price) sayWhite("A", text("NEED_MORE_STON"));
        if (item.UpgradeCanCount <= 0) sayWhite("A", text("MASTER_UPGRADE"));
        return;
    }
    clip(UI_Sound_Manager, "Upgrade");
    if (eng::GameObject* cam = live(MainCamera)) eng::Tweens::shakePosition(cam, 0.1, 0.5f, 1, 0.1f, true);

    item.UpgradeCanCount = i32::sub(item.UpgradeCanCount, 1);
    item.UpgradeLevel = i32::add(item.UpgradeLevel, 1);
    // The step is a tenth of Value, rounded up, and Value itself is not touched, so the gain does
    // not compound. With a Value of 45 a level adds ceil(4.5) = 5, and three levels add 15.
    item.UpgradeValue += std::ceil(item.Value * 0.1f);
    // Has to come before the windows are reopened below, since they read the item and the count
    // from the store again.
    eng::Prefs().SetString(key, item.GetItemInfoByString());
    eng::Prefs().SetInt(materialKey, i32::sub(held, price));

    // The main window rebuilds the comparison window too, so it is the one reopened either way.
    if (eng::GameObject* s = live(ItemInfoSlot)) eng::SendMessage(s, "OpenItemInfoWindow", eng::Value("Item"));
    openConfirmUpgrade(comparison);

    const eng::ObjectRef& iconRef = comparison ? ItemInfoItem_Princess : ItemInfoItem;
    if (Item_Cntr* icon = iconOf(iconRef)) {
        icon->UpdateInfo();
        eng::GameObject* parent = iconRef->parent();
        // An icon whose parent is an equipment slot belongs to something worn, so the princess's
        // figures are shown again. For an item in the bag this is skipped.
        if (parent && parent->name().find("InvPrincess") != std::string::npos && !InvPrincessType.empty())
            ShowPrincessInfo(InvPrincessType);
    }
}
