#include "inventory/ItemIcon.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/Common.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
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

uint64_t built = 0;
bool keep = true;

// Makes one icon and gives it its slot and key; null (logged by the loader) without a template.
eng::GameObject* makeIcon(const std::string& key, eng::GameObject* parent, eng::GameObject* slot) {
    eng::GameObject* icon = eng::Instantiate("Prefab/Item/Item", parent);
    if (!icon) return nullptr;
    ++built;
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

uint64_t buildCount() { return built; }
void setKeepIcons(bool on) { keep = on; }
bool keepIcons() { return keep; }

void build(const std::string& key, eng::GameObject* parent, eng::GameObject* slot, Place place) {
    const std::string record = eng::Prefs().GetString(key);
    if (record.empty()) return;
    eng::GameObject* icon = nullptr;
    int made = 0;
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
            ++made;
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
    // Only an icon that is all its record made can be kept for it; a record of several codes
    // stacks icons that are made again every time, as they always were.
    if (Item_Cntr* ic = made == 1 ? icon->GetComponent<Item_Cntr>() : nullptr) {
        ic->ShownRecord = record;
        ic->ShownInBag = place == Place::Bag;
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

namespace {

struct BagIcon {
    eng::GameObject* obj;
    Item_Cntr* ic;
};

// Puts a kept icon on its slot as a new one would lie there, without the marks of its last showing.
void lay(const BagIcon& icon, const std::string& key, eng::GameObject* slot) {
    if (icon.ic->SlotName != key) icon.ic->SlotName = key;
    icon.ic->Slot = slot ? slot->ref() : eng::ObjectRef();
    if (slot) {
        // Icons and slots are siblings in the bag, so the local placement is the world one.
        if (slot->parent() == icon.obj->parent()) icon.obj->setLocalPosition(slot->localPosition());
        else icon.obj->setPosition(slot->position());
        icon.obj->setLocalScale(slot->localScale());
    }
    showChild(icon.obj, "Img_Here", false);
    icon.ic->RayCastOnOff(true);
}

// 1 .. size for the bag key "Inv_<n>", else 0.
int keyNumber(std::string_view key, int size) {
    if (key.size() < 5 || key.substr(0, 4) != "Inv_" || key[4] == '0') return 0;
    int n = 0;
    for (char c : key.substr(4)) {
        if (c < '0' || c > '9' || n > size) return 0;
        n = n * 10 + (c - '0');
    }
    return n <= size ? n : 0;
}

}  // namespace

void syncBag(eng::GameObject* content, eng::GameObject* shelf, int size) {
    if (!content || size <= 0) return;
    const size_t count = static_cast<size_t>(size) + 1;
    eng::SettingsStore& store = eng::Prefs();
    // The slot objects by number, and the icons on hand by the key each stands for; a second
    // icon of one key, an icon made for the doll or one whose labels changed since it was made
    // cannot stay as it is.
    std::vector<eng::GameObject*> slots(count, nullptr);
    std::vector<BagIcon> byKey(count, BagIcon{nullptr, nullptr});
    std::vector<BagIcon> loose;
    std::vector<eng::GameObject*> stale;
    auto take = [&](eng::GameObject* parent) {
        if (!parent) return;
        const std::vector<eng::GameObject*> kids = parent->children();  // a copy: the shelf empties
        for (eng::GameObject* c : kids) {
            if (c->destroyed()) continue;
            if (!c->compareTag("Item")) {
                if (parent == content)
                    if (const int n = keyNumber(c->name(), size); n && !slots[static_cast<size_t>(n)])
                        slots[static_cast<size_t>(n)] = c;
                continue;
            }
            Item_Cntr* ic = c->GetComponent<Item_Cntr>();
            if (!ic || ic->ShownRecord.empty() || !ic->ShownInBag) {
                stale.push_back(c);
                continue;
            }
            if (parent != content) c->SetParent(content, false);
            const int n = keyNumber(ic->SlotName, size);
            if (n && !byKey[static_cast<size_t>(n)].obj) byKey[static_cast<size_t>(n)] = {c, ic};
            else loose.push_back({c, ic});
        }
    };
    take(content);
    take(shelf);
    for (eng::GameObject* c : stale) eng::Destroy(c);

    // Keys whose icon still shows their record keep it; the others want one.
    std::vector<std::pair<int, std::string>> wanted;
    for (int n = 1; n <= size; ++n) {
        std::string record = store.GetString(Keys::Inv(n));
        BagIcon& have = byKey[static_cast<size_t>(n)];
        if (have.obj && have.ic->ShownRecord == record) continue;
        if (have.obj) loose.push_back(have);
        have = {nullptr, nullptr};
        if (!record.empty()) wanted.emplace_back(n, std::move(record));
    }
    // An icon whose record moved to another key (a sort, a trade) moves with it.
    std::unordered_multimap<std::string_view, size_t> spare;
    for (size_t i = 0; i < loose.size(); ++i) spare.emplace(loose[i].ic->ShownRecord, i);
    std::vector<bool> used(loose.size(), false);
    for (auto& [n, record] : wanted) {
        if (auto it = spare.find(record); it != spare.end()) {
            used[it->second] = true;
            byKey[static_cast<size_t>(n)] = loose[it->second];
            spare.erase(it);
            continue;
        }
        buildOrSkip(Keys::Inv(n), content, slots[static_cast<size_t>(n)], Place::Bag);
    }
    for (size_t i = 0; i < loose.size(); ++i)
        if (!used[i]) eng::Destroy(loose[i].obj);

    // Every kept icon on its slot, and the icons in key order (the first "Item" a path names is
    // the bag's first item, as when the bag was made in one go).
    for (int n = 1; n <= size; ++n) {
        const BagIcon& icon = byKey[static_cast<size_t>(n)];
        if (icon.obj) lay(icon, Keys::Inv(n), slots[static_cast<size_t>(n)]);
    }
    std::vector<std::pair<int, eng::GameObject*>> order;
    for (eng::GameObject* c : content->children()) {
        if (c->destroyed() || !c->compareTag("Item")) continue;
        Item_Cntr* ic = c->GetComponent<Item_Cntr>();
        order.emplace_back(ic ? keyNumber(ic->SlotName, size) : 0, c);
    }
    auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(order.begin(), order.end(), byNumber)) {
        std::stable_sort(order.begin(), order.end(), byNumber);
        for (const auto& [n, c] : order) c->SetAsLastSibling();
    }
}

}  // namespace ItemIcon
