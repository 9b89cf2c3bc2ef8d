#include "inventory/ItemIcon.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/Common.h"
#include "core/FieldRecord.h"
#include "inventory/Item_Cntr.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

namespace ItemIcon {

std::string_view valueSymbol(std::string_view t) {
    for (std::string_view w :
         {"Scythe", "SniperGun", "Staff", "GreatSword", "Spear", "Dagger", "Axe", "Hammer", "Claw", "Sword"})
        if (t == w) return "Sprite/Item/Skill/ATK";
    for (std::string_view a : {"Shield", "Ring", "Necklace", "Coat", "Armor", "Helmet", "Gloves", "Belt", "Shoes"})
        if (t == a) return "Sprite/Item/Skill/DEF";
    return "";
}

eng::GameObject* live(const eng::ObjectRef& ref) {
    eng::GameObject* o = ref.get();
    return o && !o->destroyed() ? o : nullptr;
}

eng::Text* textAt(eng::GameObject* root, const std::string& path) {
    eng::GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<eng::Text>() : nullptr;
}

eng::Image* imageAt(eng::GameObject* root, const std::string& path) {
    eng::GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<eng::Image>() : nullptr;
}

void showChild(eng::GameObject* obj, std::string_view child, bool on) {
    if (eng::GameObject* c = obj ? obj->FindChild(child) : nullptr) c->SetActive(on);
}

void enableHereImage(eng::GameObject* obj, bool on) {
    eng::GameObject* here = obj ? obj->FindChild("Img_Here") : nullptr;
    if (auto* img = here ? here->GetComponent<eng::Image>() : nullptr) img->setEnabled(on);
}

void destroyIcons(eng::GameObject* parent) {
    if (!parent) return;
    const std::vector<eng::GameObject*> kids = parent->children();  // a copy: Destroy unlinks
    for (eng::GameObject* c : kids)
        if (c->compareTag("Item")) eng::Destroy(c);
}

eng::Text* textOf(eng::GameObject* obj, std::string_view child) {
    eng::GameObject* c = obj ? obj->FindChild(child) : nullptr;
    return c ? c->GetComponent<eng::Text>() : nullptr;
}
eng::Image* imageOf(eng::GameObject* obj, std::string_view child) {
    eng::GameObject* c = obj ? obj->FindChild(child) : nullptr;
    return c ? c->GetComponent<eng::Image>() : nullptr;
}

namespace {

// Makes one icon and gives it its slot and key; null (logged by the loader) without a template.
eng::GameObject* makeIcon(const std::string& key, eng::GameObject* parent, eng::GameObject* slot) {
    eng::GameObject* icon = eng::Instantiate("Prefab/Item/Item", parent);
    if (!icon) return nullptr;
    if (slot) icon->setPosition(slot->position());
    // An icon is drawn the size of its slot: the bag's large slots scale theirs up.
    icon->setLocalScale(slot ? slot->localScale() : eng::Vec3{1, 1, 1});
    if (auto* ic = icon->GetComponent<Item_Cntr>()) {
        ic->Slot = slot ? slot->ref() : eng::ObjectRef();
        ic->SlotName = key;
    }
    icon->setName("Item");
    return icon;
}

}  // namespace

void build(const std::string& key, eng::GameObject* parent, eng::GameObject* slot, Place place) {
    const std::string record = eng::Prefs().GetString(key);
    if (record.empty()) return;
    eng::GameObject* icon = nullptr;
    std::string code, type;
    int32_t value = 0;
    for (const RecordField& f : FieldRecord::Split(record)) {
        if (!f.hasValue || f.value.empty()) {
            // A known number field without ":" cannot be read; every other empty field is nothing.
            if (!f.hasValue && (f.name == "Value" || f.name == "UpgradeValue"))
                throw RecordError("field " + f.name + " has no value");
            continue;
        }
        const std::string& v = f.value;
        if (f.name == "Code") {
            icon = makeIcon(key, parent, slot);
            code = v;
            continue;
        }
        if (!icon) continue;  // fields before the code have no icon to act on
        if (f.name == "Type1") {
            if (eng::Image* img = imageOf(icon, "Img_Item")) img->sprite = "Sprite/Item/" + v + "/" + code;
            type = v;
        } else if (f.name == "Class") {
            if (v == "Normal") {
                showChild(icon, "Img_Class", false);
            } else {
                if (eng::Image* img = imageOf(icon, "Img_Class")) img->color = Common::getItemClassColorBackLight(v);
                if (place == Place::Bag) showChild(icon, "Img_Class", true);
            }
        } else if (f.name == "Value") {
            value = FieldRecord::Int(f);
            const std::string_view symbol = valueSymbol(type);
            if (!symbol.empty()) {
                if (eng::Text* t = textOf(icon, "Txt_Value")) t->text = v;
                if (eng::Image* img = imageOf(icon, "Img_Type")) img->sprite = std::string(symbol);
            } else if (place == Place::Equipment) {
                if (eng::Image* img = imageOf(icon, "Img_Type")) img->sprite.clear();
            }
            showChild(icon, "Img_Type", true);
            showChild(icon, "Txt_Value", true);
        } else if (f.name == "UpgradeValue") {
            const int32_t up = FieldRecord::Int(f);
            if (eng::Text* t = textOf(icon, "Txt_Value")) t->text = std::to_string(i32::add(value, up));
            showChild(icon, "Img_Type", true);
            showChild(icon, "Txt_Value", true);
        } else if (f.name == "UpgradeLevel") {
            if (v == "0") continue;
            if (eng::Text* t = textOf(icon, "Txt_UpgradeLevel")) {
                const std::optional<int32_t> level = eng::parseInt32(v);
                t->color = Common::getItemUpgradeassColorText(level.value_or(0));
                t->text = "+" + v;
            }
            showChild(icon, "Txt_UpgradeLevel", true);
        } else if (f.name == "New_YN") {
            if (v == "Y") showChild(icon, "Txt_New", true);
        } else if (f.name == "Lock_YN") {
            if (v == "Y") showChild(icon, "Img_Lock", true);
        }
    }
}

bool buildOrSkip(const std::string& key, eng::GameObject* parent, eng::GameObject* slot, Place place) {
    // Icons of this key already on screen stay; only what this load made is dropped on a fault.
    std::vector<eng::GameObject*> before = parent ? parent->children() : std::vector<eng::GameObject*>{};
    try {
        build(key, parent, slot, place);
        return true;
    } catch (const RecordError& e) {
        if (parent) {
            const std::vector<eng::GameObject*> now = parent->children();
            for (eng::GameObject* c : now)
                if (std::find(before.begin(), before.end(), c) == before.end()) eng::Destroy(c);
        }
        eng::Log::once(
            eng::LogLevel::Error, "inventory unreadable " + key,
            "Inventory_Manager: the record under " + key + " cannot be read (" + e.what() + "); it is not shown");
        return false;
    }
}

}  // namespace ItemIcon
