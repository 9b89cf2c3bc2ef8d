// The window of set stones and skill books: how many of each the player holds, and the
// information window of one stone or one book. Also the stat guide, a plain help panel.
#include <functional>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using ItemIcon::live;

namespace {

// A part of the information window by name, wherever it sits inside the window.
eng::GameObject* part(eng::GameObject* root, const std::string& name) {
    // Searches depth first and returns the first match, so a name deep inside an early child wins
    // over the same name on a later one. The root itself is not compared.
    if (!root) return nullptr;
    for (eng::GameObject* c : root->children()) {
        if (c->name() == name) return c;
        if (eng::GameObject* deeper = part(c, name)) return deeper;
    }
    return nullptr;
}
// A missing part, or one without a Text, is passed over silently.
void setText(eng::GameObject* root, const std::string& name, const std::string& value) {
    if (eng::GameObject* o = part(root, name))
        if (auto* t = o->GetComponent<eng::Text>()) t->text = value;
}
void showPart(eng::GameObject* root, const std::string& name, bool on) {
    if (eng::GameObject* o = part(root, name)) o->SetActive(on);
}

// The stone and the book share the window's layout; only these differ.
struct HeldThing {
    std::string sprite, name, desc, grade;
    // Decides whether Button_SetInfo is shown.
    bool stone = false;
};

}  // namespace

// Works as a switch for each list. With the stones showing, "SkillBook" changes to the books, and
// a second "SkillBook" closes the window. The window's own flag has to be tested too, because
// CloseItemInven hides only the window and leaves the list inside it active.
void Inventory_Manager_Cntr::ButtonClick_OpenItemInven(const std::string& ItemType) {
    eng::GameObject* window = live(InvItem);
    eng::GameObject* list = window ? window->Find("Scroll_View/Viewport/Content/" + ItemType) : nullptr;
    if (window && window->activeSelf() && list && list->activeSelf()) {
        clip(UI_Sound_Manager, "ButtonClick_2");
        CloseItemInven();
        return;
    }
    clip(UI_Sound_Manager, "ButtonClick_1");
    OpenItemInven(ItemType);
}

// Both lists are hidden before one is chosen, so a type that matches neither still opens the
// window, but with no list in it.
void Inventory_Manager_Cntr::OpenItemInven(const std::string& ItemType) {
    eng::GameObject* window = live(InvItem);
    if (!window) {
        eng::Log::error("Inventory_Manager: no materials window \"CanvasInv/InvItem\"");
        return;
    }
    eng::GameObject* scroll = window->FindChild("Scroll_View");
    eng::GameObject* content = window->Find("Scroll_View/Viewport/Content");
    eng::GameObject* materials = content ? content->FindChild("Material") : nullptr;
    eng::GameObject* books = content ? content->FindChild("SkillBook") : nullptr;
    if (materials) materials->SetActive(false);
    if (books) books->SetActive(false);
    auto* view = scroll ? scroll->GetComponent<eng::ScrollView>() : nullptr;
    eng::GameObject* bar = scroll ? scroll->FindChild("Scrollbar Vertical") : nullptr;
    // Rows are named from Product_1 upwards, and a row without a Txt_Count text is skipped. Counts
    // are read from the store on each opening, so they are not refreshed while the window stays
    // open.
    const auto counts = [](eng::GameObject* list, int rows, const std::function<std::string(int)>& key) {
        for (int n = 1; n <= rows; ++n)
            if (eng::GameObject* t = list->Find("Product_" + std::to_string(n) + "/Txt_Count"))
                if (auto* text = t->GetComponent<eng::Text>()) text->text = std::to_string(eng::Prefs().GetInt(key(n)));
    };
    if (ItemType == "Material" && materials) {
        counts(materials, Data_Manager_Cntr::SetCount, [](int n) { return Keys::Material_Count(n); });
        materials->SetActive(true);
        if (view) view->setEnabled(true);
        if (bar) bar->SetActive(true);
    } else if (ItemType == "SkillBook" && books) {
        // Rows count from 1 and the class list from 0, so row 1 shows the class at index 0. Taking
        // the row count from the list's size keeps n - 1 in range.
        counts(books, static_cast<int>(Data_Manager_Cntr::PrincesSClassTypes.size()), [](int n) {
            return Keys::SkillBook_Count(Data_Manager_Cntr::PrincesSClassTypes[static_cast<size_t>(n - 1)]);
        });
        // The books do not scroll. The content goes back to y 0 first, or an offset left from
        // scrolling the stones would stay with no way to undo it.
        const eng::Vec3 p = content->localPosition();
        content->setLocalPosition(eng::Vec3{p.x, 0, 0});
        books->SetActive(true);
        if (view) view->setEnabled(false);
        if (bar) bar->SetActive(false);
    }
    window->SetActive(true);
}

void Inventory_Manager_Cntr::ButtonClick_CloseItemInven() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    CloseItemInven();
}

void Inventory_Manager_Cntr::CloseItemInven() {
    // Drops the stone chosen by ShowMaterialInfo, so no choice outlives the window.
    SelectedMaterialNo = 0;
    if (eng::GameObject* w = live(InvItem)) w->SetActive(false);
}

namespace {

// The window also serves ordinary items, so parts that a stone or book does not use are emptied or
// hidden here; otherwise the last item's text and buttons would show through. A new part in the
// window needs a line here as well.
void showHeldThing(eng::GameObject* window, const HeldThing& thing) {
    if (!window) {
        eng::Log::error("Inventory_Manager: no information window \"CanvasItemInfo/ItemInfoWindow\"");
        return;
    }
    if (eng::GameObject* o = part(window, "Img_Item"))
        if (auto* img = o->GetComponent<eng::Image>()) img->sprite = thing.sprite;
    setText(window, "Txt_DamageType", "");
    setText(window, "Txt_ItemType_1", "");
    setText(window, "Txt_ItemName", thing.name);
    // One grade colour serves both the name and the border, so the two match.
    const eng::Color colour = Common::getItemClassColorTextAndBorder(thing.grade);
    if (eng::GameObject* o = part(window, "Txt_ItemName"))
        if (auto* t = o->GetComponent<eng::Text>()) t->color = colour;
    if (eng::GameObject* o = part(window, "Img_ItemBox"))
        if (auto* img = o->GetComponent<eng::Image>()) img->color = colour;
    setText(window, "Txt_Damage", "");
    showPart(window, "Img_Arrow_Upgrade", false);
    showPart(window, "Txt_Upgrade", false);
    // The five option lines are emptied but left active, while their arrows are hidden.
    for (int k = 1; k <= 5; ++k) {
        setText(window, "Txt_Option_" + std::to_string(k), "");
        showPart(window, "Img_Arrow_" + std::to_string(k), false);
        showPart(window, "Txt_Option_" + std::to_string(k), true);
    }
    setText(window, "Txt_Desc", thing.desc);
    showPart(window, "Txt_Desc", true);
    showPart(window, "Button_SetInfo", thing.stone);
    // Locking and discarding act on ItemInfoSlot, which is not set on this path. Left visible,
    // those buttons could act on an item shown earlier.
    for (const char* b : {"Button_Lock_On", "Button_Lock_Off", "Button_ThrowItem", "Button_Upgrade", "Txt_UpgradeLevel",
                          "Button_Equip", "Button_UnEquip"})
        showPart(window, b, false);
    // Only x is reset to 0; the window keeps its height and depth.
    const eng::Vec3 p = window->localPosition();
    window->setLocalPosition(eng::Vec3{0, p.y, p.z});
    window->SetActive(true);
}

}  // namespace

// A book has no grade of its own, so it takes the "Normal" colour.
void Inventory_Manager_Cntr::ShowSkillBookInfo(const std::string& PrincessClass) {
    clip(UI_Sound_Manager, "ButtonClick_1");
    const std::string className = Common::getPrincessClassName(PrincessClass);
    HeldThing book;
    book.sprite = "Sprite/Item/SkillBook/SkillBook_" + PrincessClass;
    book.name = className + " " + text("SKILL_BOOK");
    // Joined without a space, unlike the name above, so any gap has to come from the translated
    // text.
    book.desc = className + text("USE_SKILL_BOOK_FOR");
    book.grade = "Normal";
    showHeldThing(live(CanvasItemInfo) ? CanvasItemInfo->FindChild("ItemInfoWindow") : nullptr, book);
}

// The number is kept in SelectedMaterialNo until CloseItemInven sets it back to 0.
void Inventory_Manager_Cntr::ShowMaterialInfo(int32_t Setno) {
    clip(UI_Sound_Manager, "ButtonClick_1");
    SelectedMaterialNo = Setno;
    // The text form of the number goes into both the set name lookup and the sprite path, while
    // the grade lookup takes the number itself.
    const std::string NN = Common::ChangeToStringNumber(Setno, 2);
    const std::string setName = Common::getSetItemFirstNameForSetApply(NN);
    HeldThing stone;
    stone.sprite = "Sprite/Item/Material/Set" + NN + "_material";
    stone.name = setName + text("FOR_STONE");
    stone.desc = setName + text("USE_STONE_FOR");
    stone.grade = Common::getClassBySetNo(Setno);
    stone.stone = true;
    // Without the canvas a null window is passed on, and showHeldThing logs the error and shows
    // nothing.
    showHeldThing(live(CanvasItemInfo) ? CanvasItemInfo->FindChild("ItemInfoWindow") : nullptr, stone);
}

// ---- The stat guide -----------------------------------------------------------------------------

void Inventory_Manager_Cntr::ButtonClick_OpenStatGuide() {
    // The same click sounds whether the guide opens or closes; only the guide's own close handler
    // plays ButtonClick_2.
    clip(UI_Sound_Manager, "ButtonClick_1");
    eng::GameObject* guide = live(CanvasInv) ? CanvasInv->FindChild("StatGuide") : nullptr;
    if (guide && guide->activeSelf()) CloseStatGuide();
    else OpenStatGuide();
}

void Inventory_Manager_Cntr::OpenStatGuide() {
    if (eng::GameObject* g = live(CanvasInv) ? CanvasInv->FindChild("StatGuide") : nullptr) g->SetActive(true);
}

// Makes no sound, so the two button handlers can each play their own before calling it.
void Inventory_Manager_Cntr::CloseStatGuide() {
    if (eng::GameObject* g = live(CanvasInv) ? CanvasInv->FindChild("StatGuide") : nullptr) g->SetActive(false);
}

void Inventory_Manager_Cntr::ButtonClick_CloseStatGuide() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    CloseStatGuide();
}
