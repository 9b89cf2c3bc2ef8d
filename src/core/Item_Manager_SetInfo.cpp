// The texts of the set bonuses and the two item-set windows over the item popup and its
// comparison window. They describe a set as the catalogue holds it; nothing of what the player
// wears or owns is read, and nothing is written.
#include <pugixml.hpp>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/SetItemEffect.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace {

// The file has a root "SetApplyTexts", "Set" elements with a No, and under each "Bonus" elements
// with Pieces, Stat and Amount. Stat is the tail of a language text id, Amount is shown as it
// stands.
constexpr const char* kSetApplyTexts = "Data/SetApplyText";

// The ending completes a catalogue code: set "07" and "_ring" are looked up as "Set07_ring". The
// word is a text id for the language manager, not text to show.
struct PieceKind {
    const char* ending;
    const char* word;
};
// In the order the piece rows are filled; the first nine (armour and shield) each allow one
// more bonus line.
constexpr PieceKind kKinds[] = {
    {"_helmet", "HELMET"},
    {"_armor", "ARMOR"},
    {"_belt", "BELT"},
    {"_coat", "COAT"},
    {"_gloves", "GLOVES"},
    {"_necklace", "NECKLACE"},
    {"_ring", "RING"},
    {"_boots", "BOOTS"},
    {"_shield", "SHIELD"},
    {"_axe", "AXE"},
    {"_great_sword", "GREAT_SWORD"},
    {"_gun", "GUN"},
    {"_hammer", "HAMMER"},
    {"_sword", "SWORD"},
    {"_staff", "STAFF"},
    {"_scythe", "SCYTHE"},
    {"_spear", "SPEAR"},
};
// This splits kKinds by position: indexes 0 to 8 raise the bonus line count, the weapons from
// index 9 on do not. A kind added to or moved within the table must keep this border right.
constexpr int kArmourKinds = 9;

// A reference may still give an object that is already destroyed; it counts as absent here, so
// callers need only a null test.
eng::GameObject* live(const eng::ObjectRef& r) {
    eng::GameObject* o = r.get();
    return o && !o->destroyed() ? o : nullptr;
}
// A null parent or a missing child is passed over, so a window laid out with fewer rows still
// fills as far as it goes.
void show(eng::GameObject* parent, const std::string& child, bool on) {
    if (eng::GameObject* c = parent ? parent->Find(child) : nullptr) c->SetActive(on);
}
eng::Text* textAt(eng::GameObject* parent, const std::string& child) {
    eng::GameObject* c = parent ? parent->Find(child) : nullptr;
    return c ? c->GetComponent<eng::Text>() : nullptr;
}
void colour(eng::GameObject* parent, const std::string& child, const eng::Color& c) {
    eng::GameObject* o = parent ? parent->Find(child) : nullptr;
    if (!o) return;
    // The rows mix arrows, which are images, with texts. Trying both components lets the callers
    // pass either kind of name.
    if (auto* t = o->GetComponent<eng::Text>()) t->color = c;
    if (auto* i = o->GetComponent<eng::Image>()) i->color = c;
}

// A field of the inventory manager's script, read through the registry (this layer does not
// know the inventory's classes).
eng::Value inventoryField(const eng::ObjectRef& inventory, const char* field) {
    eng::GameObject* o = live(inventory);
    eng::Component* c = o ? o->GetComponentByName("Inventory_Manager_Cntr") : nullptr;
    // Fields are found by name at run time, so renaming one in the inventory's script is not
    // caught by the compiler.
    return c ? c->getField(field) : eng::Value();
}

// The item stored under the key of the slot object's Slot_Cntr; nullopt without one.
std::optional<Item> itemOfSlot(const eng::Value& slot) {
    eng::GameObject* o = slot.isObject() ? live(slot.asObject()) : nullptr;
    eng::Component* sc = o ? o->GetComponentByName("Slot_Cntr") : nullptr;
    if (!sc) return std::nullopt;
    // SlotName holds a settings key, not the item itself. The record is read from the store at
    // every call, and an exception from reading it passes through to the two Show methods, which
    // catch it.
    return ItemRecord::Read(eng::Prefs().GetString(sc->getField("SlotName").asString()));
}

}  // namespace

std::string Item_Manager_Cntr::SetNoOfCode(const std::string& code) {
    std::string s = code;
    // The search resumes at the place of the cut, so each "Set" met on the way is removed. A code
    // without "_" is then returned whole, because substr accepts npos as its length.
    for (size_t at = s.find("Set"); at != std::string::npos; at = s.find("Set", at)) s.erase(at, 3);
    return s.substr(0, s.find('_'));
}

void Item_Manager_Cntr::loadSetApplyTexts() {
    // Set before the read, so a missing or broken file is tried and logged once, not at each bonus
    // line.
    setApplyLoaded_ = true;
    // The table gets its full size before anything can fail. GetSetApplyText indexes it without a
    // size check, and after a failed read it finds empty cells there.
    setApplyTexts_.assign(Data_Manager_Cntr::SetCount, {});
    auto doc = eng::Resources::loadXml(kSetApplyTexts);
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root || std::string_view(root.name()) != "SetApplyTexts") {
        eng::Log::error(std::string("the set bonus texts ") + kSetApplyTexts +
                        " cannot be read; the set windows show no bonus text");
        return;
    }
    for (pugi::xml_node set : root.children("Set")) {
        const int no = SetItemEffect::SetNumber(set.attribute("No").value());
        if (no == 0) {
            eng::Log::warn(std::string("the set bonus texts name a set \"") + set.attribute("No").value() +
                           "\" that does not exist; it is left out");
            continue;
        }
        for (pugi::xml_node b : set.children("Bonus")) {
            // A missing or non-numeric Pieces becomes 0, which the range check below turns away
            // before it can serve as an index.
            const int pieces = b.attribute("Pieces").as_int(0);
            if (pieces < SetItemEffect::kFirstPieceCount || pieces > SetItemEffect::kLastPieceCount) {
                eng::Log::warn("the set bonus texts of set " + std::to_string(no) + " name " + std::to_string(pieces) +
                               " pieces; the row is left out");
                continue;
            }
            // Sets count from 1 and pieces from 2, so set 7 with 3 pieces lands in [6][1]. When a
            // set and piece count appear twice, the later row wins.
            setApplyTexts_[static_cast<size_t>(no - 1)][static_cast<size_t>(pieces - 2)] =
                SetApplyCell{b.attribute("Stat").value(), b.attribute("Amount").value()};
        }
    }
}

std::string Item_Manager_Cntr::GetSetApplyText(const std::string& SetNo, int32_t SetCount) {
    const int no = SetItemEffect::SetNumber(SetNo);
    // Both bounds are checked before the table is indexed, and an unknown set leaves here without
    // causing the file to be read.
    if (no == 0 || SetCount < SetItemEffect::kFirstPieceCount || SetCount > SetItemEffect::kLastPieceCount) return "";
    if (!setApplyLoaded_) loadSetApplyTexts();
    const SetApplyCell& cell = setApplyTexts_[static_cast<size_t>(no - 1)][static_cast<size_t>(SetCount - 2)];
    // A cell no row has filled means the set grants nothing at this count; leaving now avoids
    // asking for a text id with no stat in it.
    if (cell.stat.empty() && cell.amount.empty()) return "";
    const std::string name = LC ? LC->GetText("OPTION_NAME_" + cell.stat) : std::string();
    return name + cell.amount;
}

void Item_Manager_Cntr::clip(const char* name) {
    eng::GameObject* ui = live(UI_Sound_Manager);
    if (!ui) return;
    // The scratch list is shared between calls. Without the clear, an earlier sound name would
    // stay in front of the new one.
    arr.clear();
    arr.emplace_back(std::string(name));
    eng::SendMessage(ui, "CallClip", eng::Value(arr));
}

eng::GameObject* Item_Manager_Cntr::itemInfoChild(const char* name) const {
    eng::GameObject* canvas = live(CanvasItemInfo);
    return canvas ? canvas->FindChild(name) : nullptr;
}

void Item_Manager_Cntr::FillSetInfoWindow(eng::GameObject* window, const std::string& NN, const eng::Color& C, int rows,
                                          int kinds, const std::string& separator, eng::GameObject* anchor) {
    if (!window) {
        eng::Log::error("Item_Manager: no set window to show set " + NN);
        return;
    }
    auto word = [this](const std::string& id) { return LC ? LC->GetText(id) : std::string(); };
    eng::GameObject* info = window->FindChild("SetInfo");
    eng::GameObject* effects = window->FindChild("SetEffectInfo");
    // The window is reused from set to set, so every row is hidden first. Otherwise a set with
    // three pieces would still show the lower rows of a larger set opened before it.
    for (int r = 1; r <= rows; ++r) {
        for (const std::string& n : {"Img_Set_Arrow_" + std::to_string(r), "Txt_Set_" + std::to_string(r)}) {
            colour(info, n, C);
            show(info, n, false);
        }
    }
    const eng::Color white{1, 1, 1, 1};
    for (int j = 1; j <= 5; ++j) {
        const std::string k = std::to_string(j);
        for (const std::string& n : {"Img_SetEffect_Arrow_" + k, "Txt_SetEffect_" + k, "Txt_SetEffect_Value_" + k}) {
            colour(effects, n, white);
            show(effects, n, false);
        }
    }
    const std::string setWord = word("SET");
    if (eng::Text* t = textAt(info, "Txt_ItemSet_Title")) {
        t->text = Common::getSetItemFirstNameForSetApply(NN) + " " + setWord;
        t->color = C;
    }
    const std::string longName = Common::getSetItemFirstName(NN);
    // r is the next free piece row, n the highest piece count to describe. With a helmet, a ring
    // and a sword, the pieces fill rows 1 to 3 while n goes 1, 2, 3 and stays 3 at the sword, so
    // bonus lines for 2 and 3 pieces follow.
    int r = 1, n = 1;
    for (int k = 0; k < kinds && k < static_cast<int>(std::size(kKinds)); ++k) {
        if (!HS_ItemList.contains("Set" + NN + kKinds[k].ending)) continue;
        // A catalogue naming more kinds than the window has rows shows the first ones.
        if (r <= rows) {
            const std::string row = std::to_string(r);
            if (eng::Text* t = textAt(info, "Txt_Set_" + row)) t->text = longName + " " + word(kKinds[k].word);
            show(info, "Img_Set_Arrow_" + row, true);
            show(info, "Txt_Set_" + row, true);
        }
        ++r;
        if (k < kArmourKinds) ++n;
    }
    // Five pieces is the last count with a bonus, so at most four lines are shown, and the fifth,
    // hidden above, stays hidden.
    n = std::min(n, 5);
    for (int j = 1; j <= n - 1; ++j) {
        const std::string k = std::to_string(j);
        show(effects, "Img_SetEffect_Arrow_" + k, true);
        if (eng::Text* t = textAt(effects, "Txt_SetEffect_" + k)) t->text = std::to_string(j + 1) + setWord + separator;
        show(effects, "Txt_SetEffect_" + k, true);
        if (eng::Text* t = textAt(effects, "Txt_SetEffect_Value_" + k)) t->text = GetSetApplyText(NN, j + 1);
        show(effects, "Txt_SetEffect_Value_" + k, true);
    }
    if (anchor) window->setLocalPosition(anchor->localPosition());
    window->SetActive(true);
}

// The sound is kept out of ShowSetItemInfo, so the window can also be opened silently by message.
void Item_Manager_Cntr::ButtonClick_ShowSetItemInfo() {
    clip("ButtonClick_1");
    ShowSetItemInfo();
}

void Item_Manager_Cntr::ShowSetItemInfo() {
    // A number other than 0 means a set stone is shown. The inventory then fills the window, and
    // the slot's item must not be used, as it need not belong to that set.
    if (inventoryField(Inventory_Manager, "SelectedMaterialNo").asInt() != 0) {
        if (eng::GameObject* inv = live(Inventory_Manager)) eng::SendMessage(inv, "ShowSetItemInfoForItemInven");
        return;
    }
    std::optional<Item> item;
    try {
        item = itemOfSlot(inventoryField(Inventory_Manager, "ItemInfoSlot"));
    } catch (const std::exception& e) {
        eng::Log::error(std::string("Item_Manager: the popup's item cannot be read: ") + e.what());
        return;
    }
    if (!item) return;
    FillSetInfoWindow(itemInfoChild("SetInfoWindow"), SetNoOfCode(item->Code),
                      Common::getItemClassColorTextAndBorder(item->Class), 13, 17, "- ",
                      itemInfoChild("ItemInfoWindow"));
}

void Item_Manager_Cntr::ButtonClick_ShowSetItemInfo_Princess() {
    clip("ButtonClick_1");
    ShowSetItemInfo_Princess();
}

// Unlike the popup's version, this one does not look at the chosen stone; it follows the worn
// item's slot alone.
void Item_Manager_Cntr::ShowSetItemInfo_Princess() {
    std::optional<Item> item;
    try {
        item = itemOfSlot(inventoryField(Inventory_Manager, "ItemInfoSlot_Princess"));
    } catch (const std::exception& e) {
        eng::Log::error(std::string("Item_Manager: the compared item cannot be read: ") + e.what());
        return;
    }
    if (!item) return;
    // With 15 kinds the lookup ends at the staff, so scythe and spear get no row in this window.
    FillSetInfoWindow(itemInfoChild("SetInfoWindow_Princess"), SetNoOfCode(item->Code),
                      Common::getItemClassColorTextAndBorder(item->Class), 12, 15, "- ",
                      itemInfoChild("ItemInfoWindow_Princess"));
}

void Item_Manager_Cntr::ButtonClick_CloseSetInfoWindow() {
    clip("ButtonClick_2");
    CloseSetInfoWindow();
}

// Closing only hides the window. Its old texts stay until the next fill, which resets the rows
// before showing it.
void Item_Manager_Cntr::CloseSetInfoWindow() {
    if (eng::GameObject* w = itemInfoChild("SetInfoWindow")) w->SetActive(false);
}

void Item_Manager_Cntr::ButtonClick_CloseSetInfoWindow_Princess() {
    clip("ButtonClick_2");
    CloseSetInfoWindow_Princess();
}

// The two windows are separate objects, so closing this one leaves the popup's set window as it
// is.
void Item_Manager_Cntr::CloseSetInfoWindow_Princess() {
    if (eng::GameObject* w = itemInfoChild("SetInfoWindow_Princess")) w->SetActive(false);
}
