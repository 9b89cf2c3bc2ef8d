// The item popup: what a touch on an icon does, how the popup and the comparison window are
// filled from a stored record, and which of their buttons show.
#include <functional>
#include <string_view>
#include <utility>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Item_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/Value.h"
#include "platform/Widgets.h"

using ItemIcon::live;

namespace {

using ItemIcon::imageOf;
using ItemIcon::textOf;
void show(eng::GameObject* window, std::string_view child, bool on) { ItemIcon::showChild(window, child, on); }
void setText(eng::GameObject* window, std::string_view child, const std::string& s) {
    if (eng::Text* t = textOf(window, child)) t->text = s;
}

// The names are matched whole and in exact case. A type in neither this list nor the one of
// isDefenceType gets no damage or defence caption in the popup.
bool isAttackType(std::string_view t) {
    for (std::string_view w :
         {"Scythe", "SniperGun", "Staff", "GreatSword", "Spear", "Dagger", "Axe", "Hammer", "Claw", "Sword"})
        if (t == w) return true;
    return false;
}
bool isDefenceType(std::string_view t) {
    for (std::string_view w : {"Shoes", "Coat", "Ring", "Shield", "Armor", "Necklace", "Helmet", "Gloves", "Belt"})
        if (t == w) return true;
    return false;
}

// The word of an item type in the player's language; the type's own label where the word list
// has none.
std::string typeWord(const std::string& type1, const std::function<std::string(const std::string&)>& word) {
    // Type label on the left, word id on the right. The two differ for some types: "Shoes" asks
    // for "BOOTS" and "SniperGun" for "GUN". "Dagger" and "Claw" have no row, so they take the
    // label from Common.
    static const std::pair<const char*, const char*> kWords[] = {
        {"Helmet", "HELMET"},
        {"Armor", "ARMOR"},
        {"Belt", "BELT"},
        {"Coat", "COAT"},
        {"Gloves", "GLOVES"},
        {"Necklace", "NECKLACE"},
        {"Ring", "RING"},
        {"Shoes", "BOOTS"},
        {"Shield", "SHIELD"},
        {"Axe", "AXE"},
        {"GreatSword", "GREAT_SWORD"},
        {"SniperGun", "GUN"},
        {"Hammer", "HAMMER"},
        {"Sword", "SWORD"},
        {"Staff", "STAFF"},
        {"Scythe", "SCYTHE"},
        {"Spear", "SPEAR"},
    };
    // An empty word does not end the search. No other row can match the same type, so the loop
    // runs out and the fallback label is returned.
    for (const auto& [type, id] : kWords)
        if (type1 == type)
            if (std::string w = word(id); !w.empty()) return w;
    return Common::getItemType1Name(type1);
}

// The search goes on behind the text just put in, so a replacement that itself contains the
// searched text is not replaced again. The searched text must not be empty.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Options are written by the game as plain numbers; one a hand or an old save garbled reads as 0
// rather than leaving the line half drawn.
float optionNumber(const std::string& v) {
    const std::optional<float> f = eng::parseFloat(v);
    return f.value_or(0.0f);
}

}  // namespace

// Hides the parts that the fill below turns on when the record has them but does not turn off when
// it lacks them. It therefore has to run before each fill, or an item with two options would keep
// lines three to five of the item before. The upgrade parts and the lock buttons are not listed
// here because the fill settles them both ways.
void Slot_Cntr::ResetItemInfoWindow(eng::GameObject* window) {
    for (int m = 1; m <= 5; ++m) {
        show(window, "Img_Arrow_" + std::to_string(m), false);
        show(window, "Txt_Option_" + std::to_string(m), false);
    }
    show(window, "Txt_DamageType", false);
    show(window, "Txt_Desc", false);
}

// One pass over the record, in the order its fields are written. That order matters: "Code" must
// come before "Type1" for the picture, "Value" before "UpgradeValue", and each option's name
// before its value. The same filler serves the popup and the comparison window; kind decides which
// buttons show and whether the figures of the item are held back ("Reward"). It returns the item
// type found, or an empty string when the record names none.
std::string Slot_Cntr::FillItemInfoWindow(eng::GameObject* window, const std::string& record, const std::string& kind) {
    // Without a language manager each word comes back empty. typeWord then falls back to the
    // type's own label, and the captions built here lose their words while the numbers still show.
    Lang_Manager_Cntr* lc = live(Lang_Manager) ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
    auto word = [lc](const std::string& id) { return lc ? lc->GetText(id) : std::string(); };
    const bool reward = kind == "Reward";
    std::string code, shownType;
    // Indexed by the digit in the field name, 1 to 5; place 0 stays unused.
    std::string optionName[6];
    // An item written without a lock field (or with an empty one) is an unlocked item: its
    // buttons are those of "N", so discarding is offered and no earlier item's lock shows.
    std::string lock;
    // A record written without its upgrade fields shows no upgrade of the item shown before.
    bool upgradesSeen = false, levelSeen = false;
    for (const RecordField& f : FieldRecord::Split(record)) {
        const std::string& v = f.value;
        const std::string& n = f.name;
        if (n == "Code") {
            if (!v.empty()) code = v;
        } else if (n == "Name") {
            if (!v.empty()) setText(window, "Txt_ItemName", v);
        } else if (n == "Class") {
            if (v.empty()) continue;
            const eng::Color c = Common::getItemClassColorTextAndBorder(v);
            if (eng::Text* t = textOf(window, "Txt_ItemName")) t->color = c;
            if (eng::Image* img = imageOf(window, "Img_ItemBox")) img->color = c;
        } else if (n == "Type1") {
            if (v.empty()) continue;
            shownType = v;
            // The picture path needs the code read earlier in this pass. Type "Axe" with code "K"
            // gives "Sprite/Item/Axe/K".
            if (eng::Image* img = imageOf(window, "Img_Item")) img->sprite = "Sprite/Item/" + v + "/" + code;
            setText(window, "Txt_ItemType_1", typeWord(v, word));
            // A reward shows its picture and type but no damage or defence caption.
            // ResetItemInfoWindow has already hidden that line.
            if (reward) continue;
            if (isAttackType(v)) {
                setText(window, "Txt_DamageType", word("OPTION_NAME_Physics_Damage"));
                show(window, "Txt_DamageType", true);
            } else if (isDefenceType(v)) {
                setText(window, "Txt_DamageType", word("OPTION_NAME_Physics_Defence"));
                show(window, "Txt_DamageType", true);
            }
        } else if (n == "Value") {
            // The text is emptied for a reward because Txt_Damage is not hidden by the reset, and
            // the number of the item shown before would still stand there.
            if (reward) setText(window, "Txt_Damage", "");
            else if (!v.empty()) setText(window, "Txt_Damage", v);
        } else if (n == "UpgradeValue") {
            if (reward) {
                setText(window, "Txt_Damage", "");
            } else if (!v.empty() && v != "0") {
                // Added to what "Value" has just written, not put in its place. Value "120" and
                // upgrade "15" read "120(+15)", with the bracket in its own colour. An upgrade of
                // "0" adds nothing.
                if (eng::Text* t = textOf(window, "Txt_Damage")) t->text += "<color=#1D9200FF>(+" + v + ")</color>";
            }
        } else if (n.size() == 7 && n.compare(0, 6, "Option") == 0 && n[6] >= '1' && n[6] <= '5') {
            // The exact length keeps "OptionValue1" and longer names out of this branch. "Option3"
            // is stored at place 3 and waits for "OptionValue3".
            if (!reward && !v.empty()) optionName[n[6] - '0'] = v;
        } else if (n.size() == 12 && n.compare(0, 11, "OptionValue") == 0 && n[11] >= '1' && n[11] <= '5') {
            if (reward || v.empty()) continue;
            const std::string m(1, n[11]);
            const std::string& opt = optionName[n[11] - '0'];
            // Every record writes all five values; an option without a name is no option, and a
            // line reading " - 0" would tell the player nothing.
            if (opt.empty()) continue;
            // Only a number above zero gets the plus sign; zero and text that is no number get " -
            // ". The amount itself is worded by Common from the stored text, not from the number
            // parsed here.
            setText(
                window, "Txt_Option_" + m,
                Common::getOptionName(opt) + (optionNumber(v) > 0 ? " + " : " - ") + Common::getOptionValue(opt, v));
            show(window, "Img_Arrow_" + m, true);
            show(window, "Txt_Option_" + m, true);
        } else if (n == "Desc") {
            if (v.empty()) continue;
            // The record marks a line break with the word "nextline", so the text is turned into
            // real breaks before it is shown.
            setText(window, "Txt_Desc", replaceAll(v, "nextline", "\n"));
            show(window, "Txt_Desc", true);
        } else if (n == "Lock_YN") {
            // Only remembered here. The lock buttons are set after the loop, so they come out the
            // same wherever the field stands and also when it is missing.
            lock = v;
        } else if (n == "UpgradeCanCount") {
            upgradesSeen = true;
            if (reward) {
                for (const char* c : {"Img_Arrow_Upgrade", "Txt_Upgrade", "Button_Upgrade"}) show(window, c, false);
                continue;
            }
            setText(window, "Txt_Upgrade", word("UPGRADE_CAN_COUNT") + " : " + v);
            show(window, "Txt_Upgrade", true);
            show(window, "Button_Upgrade", kind == "Item");
            show(window, "Img_Arrow_Upgrade", kind == "Item");
            // Must follow the line that shows the button for an "Item". A count of "0", a negative
            // one or one that is no number takes the button away again, while the arrow and the
            // count text stay.
            if (eng::parseInt32(v).value_or(0) <= 0) show(window, "Button_Upgrade", false);
        } else if (n == "UpgradeLevel") {
            levelSeen = true;
            // Level "3" of an "Item" reads "+3" in the colour for that level. For other kinds, or
            // for an empty or "0" level, the label is hidden, so the old text under it does no
            // harm.
            if (kind == "Item" && !v.empty() && v != "0") {
                if (eng::Text* t = textOf(window, "Txt_UpgradeLevel")) {
                    t->color = Common::getItemUpgradeassColorText(eng::parseInt32(v).value_or(0));
                    t->text = "+" + v;
                }
                show(window, "Txt_UpgradeLevel", true);
            } else {
                show(window, "Txt_UpgradeLevel", false);
            }
        }
    }
    // Covers records without the field, for which the loop never touched these three parts.
    if (!upgradesSeen)
        for (const char* c : {"Img_Arrow_Upgrade", "Txt_Upgrade", "Button_Upgrade"}) show(window, c, false);
    if (!levelSeen) show(window, "Txt_UpgradeLevel", false);
    if (kind == "Item") {
        // Exactly "Y" means locked; any other text counts as unlocked.
        const bool locked = lock == "Y";
        show(window, "Button_Lock_On", locked);
        show(window, "Button_Lock_Off", !locked);
        show(window, "Button_ThrowItem", !locked);
    } else {
        for (const char* c : {"Button_Lock_On", "Button_Lock_Off", "Button_ThrowItem"}) show(window, c, false);
    }
    return shownType;
}

// Decides what a touch on this slot opens. A princess token goes on to her status window and a box
// is opened at once; both leave before the popup is touched. For any other item the popup is
// filled, its buttons and place are settled, and only then is it shown, with the worn counterpart
// beside it where one is to be compared.
void Slot_Cntr::OpenItemInfoWindow(const std::string& ItemType) {
    if (Item_Manager_Cntr* im = live(Item_Manager) ? Item_Manager->GetComponent<Item_Manager_Cntr>() : nullptr)
        im->CloseSetInfoWindow();
    Item item;
    try {
        // Read first, since the type decides the way taken. An unreadable record ends the touch
        // here, before the popup or the manager's selection has changed.
        item = GetItemInfo();
    } catch (const std::exception& e) {
        eng::Log::error("Slot_Cntr: the item under " + SlotName + " cannot be read: " + e.what());
        return;
    }
    if (item.Type1 == "Princess") {
        if (eng::GameObject* inv = live(Inventory_Manager))
            eng::SendMessage(inv, "OpenPrincessStatus", eng::Value(item.Type2));
        return;
    }
    if (item.Type1 == "Box") {
        // The icons go by their record key, so each icon in the scene that shows this box is
        // removed, not only the one touched. This happens before the box is opened.
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item"))
            if (auto* ic = o->GetComponent<Item_Cntr>(); ic && ic->SlotName == SlotName) eng::Destroy(o);
        static const char* const kBoxes[][2] = {{"Box_1", "Normal"}, {"Box_2", "Magic"},  {"Box_3", "Rare"},
                                                {"Box_4", "Epic"},   {"Box_5", "Legend"}, {"Box_6", "Artifact"}};
        // The box code picks the grade handed to OpenItemBox: "Box_3" opens as "Rare".
        for (const auto& b : kBoxes)
            if (item.Code == b[0]) OpenItemBox(b[1]);
        return;
    }
    // A missing key is no error for GetItemInfo, which gives an item of defaults. Such an empty
    // slot gets this far and is stopped here, so no blank popup opens.
    const std::string record = eng::Prefs().GetString(SlotName);
    if (record.empty()) return;
    // arr is a member shared between calls. It is emptied first so that the message carries only
    // this one clip name.
    arr.clear();
    arr.emplace_back("ButtonClick_1");
    if (eng::GameObject* s = live(UI_Sound_Manager)) eng::SendMessage(s, "CallClip", eng::Value(arr));
    eng::GameObject* window = live(ItemInfoWindow);
    if (!ITMC || !window) {
        eng::Log::error("Slot_Cntr: no item popup \"CanvasItemInfo/ItemInfoWindow\" or inventory manager to show " +
                        SlotName);
        return;
    }
    // A set stone shown before must not lend its set to this item's set button.
    ITMC->SelectedMaterialNo = 0;
    ITMC->ItemInfoSlot = gameObject()->ref();
    // A bag or worn item seen is no longer new; the fill below reads the record with the mark gone.
    if (contains(SlotName, "Inv_") || contains(SlotName, "InvPrincess")) ITMC->NotNew();
    ResetItemInfoWindow(window);
    // The record is fetched from the store again, because the copy taken above may still carry the
    // "new" mark.
    const std::string shownType = FillItemInfoWindow(window, eng::Prefs().GetString(SlotName), ItemType);
    show(window, "Button_SetInfo", item.SetNo != 0);
    const std::string& self = gameObject()->name();
    // This tests the name of the slot object itself; the placing further down tests the name of
    // its parent. A slot of the doll offers taking the item off. Other slots offer putting it on,
    // but only while a princess is open there, that is while InvPrincessType is not empty.
    if (contains(self, "InvPrincess")) {
        show(window, "Button_UnEquip", true);
        show(window, "Button_Equip", false);
    } else {
        show(window, "Button_UnEquip", false);
        if (!ITMC->InvPrincessType.empty()) {
            show(window, "Button_Equip", true);
            eng::SendMessage(live(Inventory_Manager), "ShowEquipSlot");
        } else {
            show(window, "Button_Equip", false);
        }
    }
    // Runs after the choice above and overrules it: a reward is only looked at, so it can be
    // neither put on nor taken off.
    if (ItemType == "Reward") {
        show(window, "Button_Equip", false);
        show(window, "Button_UnEquip", false);
    }
    const std::string parentName = gameObject()->parent() ? gameObject()->parent()->name() : std::string();
    // Only the sideways place changes; the height is kept. An item on the doll opens at -300, or
    // at 300 when UpgradeType is "Princess". A slot whose parent is named "GetItem" leaves the
    // popup where it is, and for the rest it goes to 300.
    eng::Vec3 p = window->localPosition();
    if (contains(parentName, "InvPrincess")) {
        p.x = ITMC->UpgradeType == "Princess" ? 300.0f : -300.0f;
        window->setLocalPosition(p);
    } else if (!contains(parentName, "GetItem")) {
        p.x = 300.0f;
        window->setLocalPosition(p);
    }
    window->SetActive(true);
    if (eng::SceneName() == "Main" && !ITMC->InvPrincessType.empty()) compareWithWorn(shownType, ItemType);
}

// Walks the places of the doll and fills the second window with a worn item of the same type. When
// several places match, each one fills the window anew, so the last match in the order of
// ItemSlotType stays on show, and the manager's two references point to that one.
void Slot_Cntr::compareWithWorn(const std::string& shownType, const std::string& kind) {
    eng::GameObject* canvas = eng::Find("CanvasInv");
    eng::GameObject* panel = canvas ? canvas->FindChild("InvPrincess") : nullptr;
    eng::GameObject* window = live(ItemInfoWindow_Princess);
    if (!panel || !window) return;
    for (std::string_view place : Data_Manager_Cntr::ItemSlotType) {
        // A "Sword" or "SniperGun" is not compared with what lies in the first sub weapon place.
        if ((shownType == "Sword" || shownType == "SniperGun") && contains(place, "InvPrincessSubWeapon_1")) continue;
        eng::GameObject* slot = panel->FindChild(place);
        Slot_Cntr* sc = slot ? slot->GetComponent<Slot_Cntr>() : nullptr;
        if (!sc) continue;
        Item worn;
        try {
            // A worn record that cannot be read costs only its own comparison; the remaining
            // places are still looked at.
            worn = sc->GetItemInfo();
        } catch (const std::exception& e) {
            eng::Log::error("Slot_Cntr: the worn item under " + sc->SlotName + " cannot be read: " + e.what());
            continue;
        }
        // An empty place reads as an item without a type and is passed over. The last test lets
        // only bag slots through: a name such as "InvPrincessWeapon_1" does not contain "Inv_", so
        // a touched worn item is not compared with itself.
        if (worn.Type1.empty() || worn.Type1 != shownType || !contains(gameObject()->name(), "Inv_")) continue;
        ITMC->ItemInfoSlot_Princess = slot->ref();
        // The icon lying on this very place: a princess with two weapons of one type has two
        // icons of that type, and the buttons of the window act on the one shown.
        ITMC->ItemInfoItem_Princess = eng::ObjectRef();
        // The reference was emptied just before, so if no icon lies on this place the buttons do
        // not act on the icon of an earlier match.
        for (eng::GameObject* c : panel->children())
            if (auto* ic = c->compareTag("Item") ? c->GetComponent<Item_Cntr>() : nullptr; ic && ic->Slot == slot)
                ITMC->ItemInfoItem_Princess = c->ref();
        // The worn item compared before may have had a description or options this one lacks.
        ResetItemInfoWindow(window);
        // kind is passed through, so for an "Item" the worn one also gets its lock and upgrade
        // parts. The fill does not touch the button below, which is why it is shown separately.
        FillItemInfoWindow(window, worn.GetItemInfoByString(), kind);
        show(window, "Button_UnEquip", true);
        window->SetActive(true);
    }
}
