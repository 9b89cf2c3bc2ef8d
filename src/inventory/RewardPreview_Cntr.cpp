/*
 * Draws the reward of one map slot as an icon. Both script methods hand their slot name to one
 * shared routine, which reads the chosen dungeon and its difficulty from the settings store, joins
 * them with the slot name into a key and walks the record stored there field by field. A Code
 * field creates the icon and the fields after it dress that icon or the slot's frame. Material
 * slots then get a count worked out from slot, difficulty and chapter.
 */
#include "inventory/RewardPreview_Cntr.h"

#include "core/Common.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "menus/SceneBits.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(RewardPreview_Cntr)

std::string RewardPreview_Cntr::CountFor(const std::string& SlotName, int difficulty, int chapter) {
    if (SlotName == "InvRewardMeterial_1" || SlotName == "InvRewardMeterial_2") return "1";
    if (SlotName != "InvRewardMeterial_3" && SlotName != "InvRewardMeterial_4") return "";
    // Wide: an edited save may hold any difficulty, and a count must not wrap round.
    if (chapter == 0) return std::to_string(static_cast<int64_t>(difficulty) + 1);
    // Difficulty 2 gives "4" here, where chapter 0 gives "3".
    if (chapter == 1) return std::to_string(static_cast<int64_t>(difficulty) + 2);
    return "";
}

void RewardPreview_Cntr::SetRewardItem(const std::string& SlotName) { draw(SlotName, false); }

void RewardPreview_Cntr::SetRewardMaterial(const std::string& SlotName) { draw(SlotName, true); }

void RewardPreview_Cntr::draw(const std::string& SlotName, bool material) {
    eng::GameObject* reward = menus::objectAt("CanvasSelect/SelectMap/MapInfo/Reward");
    if (!reward) return;
    eng::GameObject* slot = reward->FindChild(SlotName);
    if (!slot) return;
    eng::SettingsStore& store = eng::Prefs();
    const std::string dungeon = store.GetString(Keys::DungeonType);
    const int difficulty = store.GetInt(Keys::DungeonDifficulty(dungeon));
    // Slot "InvRewardItem_1", a dungeon stored as "X" and difficulty 2 read the key
    // "InvRewardItem_1_X_2".
    const std::string key = SlotName + "_" + dungeon + "_" + std::to_string(difficulty);

    eng::GameObject* icon = nullptr;
    std::string code;
    for (const RecordField& f : FieldRecord::Split(store.GetString(key))) {
        if (f.name == "Code" && !f.value.empty()) {
            code = f.value;
            // A second Code in the same record replaces the icon of the first, so one call leaves
            // at most one.
            if (icon) eng::Destroy(icon);
            icon = eng::Instantiate(kTemplate, reward);
            if (!icon) return;
            // The icon hangs under Reward and not under the slot, so it has to take over the
            // slot's position.
            icon->setPosition(slot->position());
            icon->setLocalScale(eng::Vec3{0.2f, 0.2f, 0.2f});
            menus::setWidgetSlot(icon, slot->ref(), SlotName);
            icon->setName("RewardItem");
            icon->setTag("Reward");
        } else if (!icon) {
            // Fields ahead of the first Code have no icon to dress and are passed over; Type1 also
            // needs the code for its sprite path.
            continue;
        } else if (f.name == "Type1" && !f.value.empty()) {
            if (eng::GameObject* pic = icon->FindChild("Img_Item"))
                if (auto* img = pic->GetComponent<eng::Image>()) img->sprite = "Sprite/Item/" + f.value + "/" + code;
        } else if (f.name == "Class" && !f.value.empty()) {
            // The class colours the slot's own frame, not the icon; a record without a class
            // leaves the frame as it was.
            if (eng::GameObject* frame = slot->FindChild("Img_Slot"))
                if (auto* img = frame->GetComponent<eng::Image>())
                    img->color = Common::getItemClassColorTextAndBorder(f.value);
        } else if (f.name == "Value" && material) {
            // Only the presence of the field counts here, its value is not read.
            for (const char* hidden : {"Img_Type", "Txt_Value"})
                if (eng::GameObject* o = icon->FindChild(hidden)) o->SetActive(false);
        }
    }
    if (!icon || !material) return;
    const std::string count = CountFor(SlotName, difficulty, store.GetInt(Keys::DungeonChapter));
    eng::GameObject* label = icon->FindChild("Txt_Count");
    // An empty count leaves the label with the text it came with.
    if (auto* t = label ? label->GetComponent<eng::Text>() : nullptr; t && !count.empty()) t->text = count;
    for (const char* shown : {"Txt_x", "Txt_Count"})
        if (eng::GameObject* o = icon->FindChild(shown)) o->SetActive(true);
}
