// Inventory_Manager_Cntr: the shop window and the product information window. The shop
// ("CanvasShop"/"Shop") holds the product lists; touching a product fills the shared item
// information window with it, and a skin product shows its preview beside it.
#include "core/Lang_Manager_Cntr.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/ShopCatalogue.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using ItemIcon::live;

namespace {

// Logs the missing window itself, so callers only have to test for null.
eng::GameObject* shopWindow(const eng::ObjectRef& canvasShop) {
    eng::GameObject* canvas = live(canvasShop);
    eng::GameObject* shop = canvas ? canvas->FindChild("Shop") : nullptr;
    if (!shop) eng::Log::error("Inventory_Manager: no shop window \"CanvasShop/Shop\"");
    return shop;
}

// A child the operation needs; a missing one is logged and stops it.
eng::GameObject* need(eng::GameObject* parent, const std::string& path) {
    // A null parent gives null without another message. Lookups can therefore be nested, and only
    // the first missing link is logged.
    eng::GameObject* o = parent ? parent->Find(path) : nullptr;
    if (!o && parent) eng::Log::error("Inventory_Manager: \"" + parent->path() + "\" has no \"" + path + "\"");
    return o;
}

// Takes null quietly, which lets the result of need() go straight in.
void setText(eng::GameObject* o, const std::string& s) {
    if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = s;
}

// Switches the ScrollView component only; the object holding the products stays active.
void setScrolling(eng::GameObject* shop, bool on) {
    eng::GameObject* view = need(shop, "Scroll_View");
    if (auto* s = view ? view->GetComponent<eng::ScrollView>() : nullptr) s->setEnabled(on);
}

}  // namespace

// Works as a toggle: called on an open shop it closes it, and since CloseShop plays its own sound,
// the opening sound is played only on the way in.
void Inventory_Manager_Cntr::OpenShop() {
    eng::GameObject* shop = shopWindow(CanvasShop);
    if (!shop) return;
    if (shop->activeSelf()) {
        CloseShop();
        return;
    }
    clip(Sound_Manager, "ShopOpen");
    shop->SetActive(true);
    // The first skins' and second skins' buy buttons follow what is owned now (a restored save
    // may have brought skins in), and the shop opens on the potions.
    showShopTab("Product");
}

// A missing shop window does not stop the rest: the sound still plays and a product's information
// window is still closed.
void Inventory_Manager_Cntr::CloseShop() {
    eng::GameObject* shop = shopWindow(CanvasShop);
    clip(Sound_Manager, "ShopClose");
    if (shop) shop->SetActive(false);
    // A product's information goes with the shop it came from (an item's stays).
    if (!iconOf(ItemInfoItem)) CloseItemInfoWindow();
}

// Scrolling stays off until ShopDragOnOff turns it on again, so each call needs its partner.
void Inventory_Manager_Cntr::ShopDragOn() { setScrolling(shopWindow(CanvasShop), false); }
void Inventory_Manager_Cntr::ShopDragOnOff() { setScrolling(shopWindow(CanvasShop), true); }

// Works in three stages: fill in the product's picture and words, clear away what belongs to
// items, then place the window and open the skin preview if the number calls for one. The window
// is activated last, so an early return never opens it.
void Inventory_Manager_Cntr::OpenProductInfoWindow(int32_t productNo) {
    eng::GameObject* canvas = live(CanvasItemInfo);
    eng::GameObject* window = canvas ? canvas->FindChild("ItemInfoWindow") : nullptr;
    if (!window) {
        eng::Log::error("Inventory_Manager: no product window \"CanvasItemInfo/ItemInfoWindow\"");
        return;
    }
    if (const std::optional<ShopCatalogue::Info> info = ShopCatalogue::infoOf(productNo)) {
        eng::GameObject* content = need(shopWindow(CanvasShop), "Scroll_View/Viewport/Content");
        // The picture and the frame colour are copied from the shop entry and not from the
        // catalogue, so the entry must exist under its list: 203 is looked for at
        // "Skin_2/Product_203".
        eng::GameObject* entry = need(content, std::string(info->list) + "/Product_" + std::to_string(productNo));
        if (!entry) return;
        eng::GameObject* picture = need(entry, "Img_Item");
        eng::GameObject* frame = need(entry, "Img_Slot");
        eng::GameObject* img = need(window, "Img_Item");
        eng::GameObject* box = need(window, "Img_ItemBox");
        eng::GameObject* name = need(window, "Txt_ItemName");
        eng::GameObject* kind = need(window, "Txt_ItemType_1");
        eng::GameObject* damageType = need(window, "Txt_DamageType");
        eng::GameObject* damage = need(window, "Txt_Damage");
        eng::GameObject* desc = need(window, "Txt_Desc");
        // Every part is looked up before the first one is changed. Each missing part is logged,
        // and a window with a gap keeps its old contents instead of being half filled.
        if (!picture || !frame || !img || !box || !name || !kind || !damageType || !damage || !desc) return;
        auto* from = picture->GetComponent<eng::Image>();
        auto* to = img->GetComponent<eng::Image>();
        if (from && to) to->sprite = from->sprite;
        const auto* frameImage = frame->GetComponent<eng::Image>();
        // One colour serves both the box and the name; white stands in when the entry's frame has
        // no image.
        const eng::Color colour = frameImage ? frameImage->color : eng::Color{1, 1, 1, 1};
        if (auto* b = box->GetComponent<eng::Image>()) b->color = colour;
        if (auto* t = name->GetComponent<eng::Text>()) {
            t->color = colour;
            t->text = text(info->name);
        }
        setText(kind, text(info->kind));
        // A product has no damage, and an item shown earlier may have left its own here.
        setText(damageType, "");
        setText(damage, "");
        setText(desc, text(info->desc));
        // An item's window may have hidden the description; a product always has one.
        desc->SetActive(true);
    }
    // Whatever the window showed of an item before, a product has no upgrade, options or item
    // buttons.
    for (const char* arrow :
         {"Img_Arrow_Upgrade", "Img_Arrow_1", "Img_Arrow_2", "Img_Arrow_3", "Img_Arrow_4", "Img_Arrow_5"})
        if (eng::GameObject* o = need(window, arrow)) o->SetActive(false);
    // Lines are emptied, whereas arrows and buttons are switched off. A name the window lacks is
    // logged and the loop carries on with the rest.
    for (const char* line :
         {"Txt_Upgrade", "Txt_Option_1", "Txt_Option_2", "Txt_Option_3", "Txt_Option_4", "Txt_Option_5"})
        setText(need(window, line), "");
    for (const char* button : {"Button_SetInfo", "Button_Lock_Off", "Button_Lock_On", "Button_Upgrade",
                               "Button_ThrowItem", "Button_Equip", "Button_UnEquip"})
        if (eng::GameObject* o = need(window, button)) o->SetActive(false);
    setText(need(window, "Txt_UpgradeLevel"), "");
    const eng::Vec3 at = window->localPosition();
    // Only x changes, y and z are kept. A skin number such as 105 moves the window left to -250 to
    // make room for the skin window beside it; a potion puts it back at -40, so both branches must
    // set x.
    if (productNo >= 101 && productNo <= 299) {
        window->setLocalPosition({-250, at.y, at.z});
        OpenSkinInfoWIndow(productNo);
    } else {
        window->setLocalPosition({-40, at.y, at.z});
    }
    window->SetActive(true);
}

// The script entry to SettingPreviewSkin. Both arguments arrive in one list and are checked here
// first: ["B", 2] is passed on, while ["B"] or [2, "B"] is logged and dropped.
void Inventory_Manager_Cntr::SettingPreviewSkinArgs(eng::Value args) {
    if (!args.isList() || args.size() != 2 || !args[0].isString()) {
        eng::Log::error("Inventory_Manager: SettingPreviewSkin wants [letter, skin], not " + args.toString());
        return;
    }
    // The letter was checked above, but the number is tested only by its conversion, whose
    // ValueError ends here as a log line.
    try {
        SettingPreviewSkin(args[0].asString(), args[1].asInt());
    } catch (const eng::ValueError&) {
        eng::Log::error("Inventory_Manager: SettingPreviewSkin wants a whole skin number, not " + args.toString());
    }
}

// Registers the skin window's methods along with the shop's. The strings are the registered names,
// so their spelling, odd capitals included, has to match what callers ask for, even if a C++
// method is renamed.
void Inventory_Manager_Cntr::ReflectShop(eng::ClassBuilder<Inventory_Manager_Cntr>& c) {
    c.method("OpenShop", &Inventory_Manager_Cntr::OpenShop);
    c.method("CloseShop", &Inventory_Manager_Cntr::CloseShop);
    c.method("ShopDragOn", &Inventory_Manager_Cntr::ShopDragOn);
    c.method("ShopDragOnOff", &Inventory_Manager_Cntr::ShopDragOnOff);
    c.method("OpenProductInfoWindow", &Inventory_Manager_Cntr::OpenProductInfoWindow);
    c.method("OpenSkinInfoWIndow", &Inventory_Manager_Cntr::OpenSkinInfoWIndow);
    c.method("OpenSKinInfoWindowByPrincess", &Inventory_Manager_Cntr::OpenSKinInfoWindowByPrincess);
    // Bound to the list-taking wrapper and not to the typed method of the same name.
    c.method("SettingPreviewSkin", &Inventory_Manager_Cntr::SettingPreviewSkinArgs);
    c.method("PrevSkin", &Inventory_Manager_Cntr::PrevSkin);
    c.method("NextSkin", &Inventory_Manager_Cntr::NextSkin);
    c.method("SetSkin", &Inventory_Manager_Cntr::SetSkin);
    c.method("ChangeLobbySkin", &Inventory_Manager_Cntr::ChangeLobbySkin);
    c.method("CloseSkinInfoWIndow", &Inventory_Manager_Cntr::CloseSkinInfoWIndow);
    c.method("BuyProduct_Step_1", &Inventory_Manager_Cntr::BuyProduct_Step_1);
    c.method("BuyProduct_Step_2", &Inventory_Manager_Cntr::BuyProduct_Step_2);
    c.method("ChangeShopTab", &Inventory_Manager_Cntr::ChangeShopTab);
    c.field("BuyingProductType", &Inventory_Manager_Cntr::BuyingProductType);
}
