// The battle director's rewards: the bonus-gold roll and the pay of a won floor.
#include "battle/Battle_Manager_Cntr.h"

#include "battle/Battle_Manager_Parts.h"
#include "core/BattleRules.h"
#include "core/Common.h"
#include "core/Item_Manager_Cntr.h"
#include "platform/Input.h"
#include "platform/Random.h"

using namespace director;

// ---- Rewards ------------------------------------------------------------------------------------------

namespace {

// The twelve skill-book codes, each raising SkillBook_Count_<class> of the same class word.
const char* const kSkillBookClasses[] = {"BigSword", "Sword", "Sniper",     "Scythe",      "Axe",       "Hammer",
                                         "Shield",   "Staff", "WhiteMagic", "DoubleSword", "DoubleGun", "Lancer"};
// A Type1 from this list gives an item widget the ATK icon and one from the armour list the DEF
// icon. No word stands in both lists, so the order of the two tests in buildRewardWidget does not
// matter.
const char* const kWeaponTypes[] = {"Scythe", "SniperGun", "Staff",  "GreatSword", "Spear",
                                    "Dagger", "Axe",       "Hammer", "Claw",       "Sword"};
const char* const kArmourTypes[] = {"Shoes", "Coat", "Ring", "Shield", "Armor", "Necklace", "Helmet", "Gloves", "Belt"};

// N is deduced from the array, so a list can grow without a count to keep in step. The match is
// exact, capitals included.
template <size_t N>
bool oneOf(const std::string& s, const char* const (&list)[N]) {
    for (const char* x : list)
        if (s == x) return true;
    return false;
}

// The fields of a stored record, "Name:Value|Name:Value|...", as (name, value) in stored order.
std::vector<std::pair<std::string, std::string>> recordFields(const std::string& record) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& field : eng::split(record, '|')) {
        std::vector<std::string> nv = eng::split(field, ':');
        // A field without a colon has no value and is dropped. Parts after the second are ignored:
        // "Code:A:B" gives the value "A".
        if (nv.size() < 2) continue;
        out.emplace_back(std::move(nv[0]), std::move(nv[1]));
    }
    return out;
}

// The first field of that name wins. A missing field and an empty one both give "", so a caller
// cannot tell them apart; GiveReward treats both as an empty pool slot.
std::string fieldOf(const std::string& record, const char* name) {
    for (const auto& [n, v] : recordFields(record))
        if (n == name) return v;
    return "";
}

// Sets a field by name on every script of `obj` that has one (the item icon's Slot and SlotName).
void setScriptField(eng::GameObject* obj, const std::string& field, const eng::Value& v) {
    // Scripts that do not declare the field are passed over, so the caller need not know which
    // script of the template holds it.
    for (const auto& c : obj->components())
        if (c->scriptClass().findField(field)) c->setField(field, v);
}

eng::GameObject* rewardHolder() { return eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/GetItem"); }

}  // namespace

// The bonus-gold chance, the counts on the widgets and the pay all take the multiplier from here,
// so what is shown and what is paid cannot drift apart. The stored count is not corrected, just
// read through the rule.
int32_t Battle_Manager_Cntr::rewardMultiplier() {
    return BattleRules::RewardMultiplier(prefs().GetInt(Keys::Multy_Count), Data_Manager_Cntr::Max_Multy_Count);
}

void Battle_Manager_Cntr::RewardGoldOnOff() {
    eng::SettingsStore& store = prefs();
    eng::GameObject* badge = eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/GetItem/Reward_Gold");
    // Hidden before the roll, so that a lost roll leaves no badge from the template or an earlier
    // state.
    if (badge) badge->SetActive(false);
    const std::string D = store.GetString(Keys::DungeonType);
    const int32_t chance =
        BattleRules::RewardGoldChance(D, store.GetInt(Keys::DungeonDifficulty(D)), rewardMultiplier());
    const int r = eng::Random::Range(0, 101);
    // The roll starts at 0, so a chance of 0 can never win.
    if (r < chance) {
        // The win is recorded even when the badge object is missing; ClickRewardGold looks at this
        // flag and not at the badge.
        GoldReward_YN = "Y";
        if (badge) badge->SetActive(true);
    }
}

void Battle_Manager_Cntr::ClickRewardGold() {
    // Pays just when the roll was won and the gold has not been taken yet.
    if (GoldGive_YN != "N" || GoldReward_YN != "Y") return;
    // Marked as taken before the pay, so a second click stops at the check above. The bonus is one
    // gold whatever the multiplier.
    GoldGive_YN = "Y";
    prefs().SetInt(Keys::Gold, BattleRules::SaturatingAdd(prefs().GetInt(Keys::Gold), 1));
}

// Fills the result window's frames, then writes the pay into the settings store: items, skill
// books, set materials. Type and difficulty are read once at the start, so every part of the pay
// uses the same floor.
void Battle_Manager_Cntr::GiveReward() {
    if (rewardPaid_) {
        eng::Log::warn("Battle_Manager: the rewards of this battle were paid already");
        return;
    }
    // Set before anything is paid, so that a second call at any later point finds it and pays
    // nothing.
    rewardPaid_ = true;
    eng::SettingsStore& store = prefs();
    const std::string D = store.GetString(Keys::DungeonType);
    const int32_t d = store.GetInt(Keys::DungeonDifficulty(D));
    const int32_t M = rewardMultiplier();

    // The frames.
    SetRewardItem("InvRewardItem_1");
    SetRewardItem("InvRewardItem_2");
    for (int k = 1; k <= 4; ++k) SetRewardMaterial("InvRewardMeterial_" + std::to_string(k));

    // The two items, each into the first free bag slot, once whatever the multiplier.
    for (int k = 1; k <= 2; ++k) {
        const std::string record = store.GetString(Keys::InvRewardItem(k, D, d));
        if (fieldOf(record, "Code").empty()) continue;  // an empty pool slot pays nothing
        // Looked up again for each item, after the one before was stored, so that the second item
        // does not aim at the slot the first has just filled.
        const int n = Item_Manager_Cntr::FirstFreeBagSlot();
        // Slot 0 stands for a full bag. The item is lost with a warning, but the loop goes on and
        // the books and materials below are still paid.
        if (n == 0) {
            eng::Log::warn("Battle_Manager: the bag is full; reward item " + std::to_string(k) + " (" +
                           fieldOf(record, "Code") + ") is left out");
            continue;
        }
        // The record is stored whole, so the item keeps all its fields and not just its code.
        store.SetString(Keys::Inv(n), record);
    }

    // Skill books, once per multiplier.
    for (int32_t rep = 0; rep < M; ++rep)
        for (int k = 1; k <= 2; ++k)
            for (const auto& [name, value] : recordFields(store.GetString(Keys::InvRewardMeterial(k, D, d)))) {
                // The code must be exactly "SkillBook_" and a listed class; any other code adds
                // nothing and is not logged. With M = 3 and both records holding
                // "Code:SkillBook_Axe", the Axe count rises by 3 x 2 = 6.
                if (name != "Code" || value.empty()) continue;
                for (const char* cls : kSkillBookClasses)
                    if (value == std::string("SkillBook_") + cls) {
                        const std::string key = Keys::SkillBook_Count(cls);
                        // The count is read afresh at each step, so that two records with the same
                        // class add up instead of overwriting each other.
                        store.SetInt(key, BattleRules::SaturatingAdd(store.GetInt(key), 1));
                    }
            }

    // Set materials, once per multiplier: d + 1 a time in the first chapter, d + 2 in the second.
    const std::optional<int32_t> b = BattleRules::MaterialBonus(store.GetInt(Keys::DungeonChapter));
    for (int32_t rep = 0; rep < M; ++rep)
        for (int k = 3; k <= 4; ++k)
            for (const auto& [name, value] : recordFields(store.GetString(Keys::InvRewardMeterial(k, D, d)))) {
                if (name != "SetNo" || value.empty() || !b) continue;
                const std::optional<int32_t> set = eng::parseInt32(value);
                if (!set) {
                    eng::Log::error("Battle_Manager: reward material " + std::to_string(k) + " has the set number " +
                                    eng::quoteForLog(value) + "; nothing is added for it");
                    // Skips this field alone; the other material is still paid.
                    continue;
                }
                const std::string key = Keys::Material_Count(*set);
                // Widened to 64 bits before the sum, so that d plus the bonus cannot overflow
                // before SaturatingAdd limits the result.
                store.SetInt(key, BattleRules::SaturatingAdd(store.GetInt(key), static_cast<int64_t>(d) + *b));
            }
}

// Items and materials share one builder. The flag picks the template and decides whether the
// widget shows a value or a count.
void Battle_Manager_Cntr::SetRewardItem(const std::string& SlotName) { buildRewardWidget(SlotName, false); }

void Battle_Manager_Cntr::SetRewardMaterial(const std::string& SlotName) { buildRewardWidget(SlotName, true); }

// Walks the record in stored order, and that order matters: Code creates the widget that Type1 and
// Value then fill, and Type1 sets the type by which Value picks its icon.
// "Code:X|Type1:Axe|Value:12" shows the ATK icon and 12; with Value ahead of Type1 the type would
// still be empty and neither would be set.
void Battle_Manager_Cntr::buildRewardWidget(const std::string& SlotName, bool material) {
    eng::SettingsStore& store = prefs();
    const std::string D = store.GetString(Keys::DungeonType);
    const int32_t d = store.GetInt(Keys::DungeonDifficulty(D));
    eng::GameObject* getItem = rewardHolder();
    eng::GameObject* frame = getItem ? getItem->FindChild(SlotName) : nullptr;
    // A missing window and a missing frame end up here alike. Just the display is given up;
    // GiveReward goes on to pay.
    if (!frame) {
        eng::Log::error("Battle_Manager: the result window has no reward frame \"" + SlotName + "\"");
        return;
    }
    eng::GameObject* widget = nullptr;
    std::string code, type;
    // Captures the widget by reference because it is still null here and is created inside the
    // loop below. Until then the lookup gives null, which the callers test.
    auto widgetText = [&widget](const char* child) -> eng::Text* {
        eng::GameObject* o = widget ? widget->Find(child) : nullptr;
        return o ? o->GetComponent<eng::Text>() : nullptr;
    };
    auto widgetImage = [&widget](const char* child) -> eng::Image* {
        eng::GameObject* o = widget ? widget->Find(child) : nullptr;
        return o ? o->GetComponent<eng::Image>() : nullptr;
    };
    for (const auto& [name, value] : recordFields(store.GetString(Keys::RewardPool(SlotName, D, d)))) {
        if (name == "Code" && !value.empty()) {
            code = value;
            widget = eng::Instantiate(material ? "Prefab/Item/RewardItem" : "Prefab/Item/ResultItem", getItem);
            // The loop goes on without a widget, so that Class can still colour the frame, which
            // exists apart from it.
            if (!widget) continue;  // logged by the loader
            widget->setPosition(frame->position());
            widget->setLocalScale(eng::Vec3{0.9f, 0.9f, 0.9f});
            setScriptField(widget, "Slot", eng::Value(frame->ref()));
            setScriptField(widget, "SlotName", eng::Value(SlotName));
            widget->setName(eng::replaceAll(widget->name(), "(Clone)", ""));
            widget->setTag("Reward");
            // The books' and materials' template is the map's too, where a touch shows a reward to
            // come; here it shows one won.
            if (auto* touch = widget->GetComponent<eng::TouchHandler>())
                for (eng::MethodBinding& b : touch->bindings(eng::TouchEvent::Click))
                    if (b.method == "OpenItemInfoWindow") b.arg = eng::Value("Result");
        } else if (name == "Type1" && !value.empty()) {
            if (eng::Image* img = widgetImage("Img_Item")) img->sprite = "Sprite/Item/" + value + "/" + code;
            type = value;
        } else if (name == "Class" && !value.empty()) {
            if (auto* img = frame->GetComponent<eng::Image>()) {
                eng::Color c = Common::getItemClassColorTextAndBorder(value);
                // Forced opaque, whatever alpha the class colour carries.
                c.a = 1.0f;
                img->color = c;
            }
        } else if (name == "Value") {
            // Materials show how many are given, so the value and its icon are hidden to make way
            // for the count set after the loop.
            if (material) {
                showChild(widget, "Img_Type", false);
                showChild(widget, "Txt_Value", false);
                continue;
            }
            if (value.empty()) continue;
            const char* icon = oneOf(type, kWeaponTypes)   ? "Sprite/Item/Skill/ATK"
                               : oneOf(type, kArmourTypes) ? "Sprite/Item/Skill/DEF"
                                                           : nullptr;
            if (icon) {
                if (eng::Text* t = widgetText("Txt_Value")) t->text = value;
                if (eng::Image* img = widgetImage("Img_Type")) img->sprite = icon;
            }
            showChild(widget, "Img_Type", true);
            showChild(widget, "Txt_Value", true);
        }
    }
    // Items are done here; the count below belongs to materials alone.
    if (!material || !widget) return;
    // The number given, exactly what GiveReward adds.
    const int32_t M = rewardMultiplier();
    // The first two frames hold the books, paid once per multiplier, so the count is M. The others
    // show M x (d + bonus): M = 2, d = 2 and a bonus of 1 give 6.
    if (SlotName == "InvRewardMeterial_1" || SlotName == "InvRewardMeterial_2") {
        if (eng::Text* t = widgetText("Txt_Count")) t->text = std::to_string(M);
    } else if (const std::optional<int32_t> b = BattleRules::MaterialBonus(store.GetInt(Keys::DungeonChapter))) {
        if (eng::Text* t = widgetText("Txt_Count"))
            t->text = std::to_string(static_cast<int64_t>(M) * (static_cast<int64_t>(d) + *b));
    }
    showChild(widget, "Txt_x", true);
    showChild(widget, "Txt_Count", true);
}
