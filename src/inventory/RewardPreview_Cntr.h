#pragma once
// The reward preview of the dungeon map, on "Inventory_Manager" beside the inventory manager:
// what a won floor of the chosen dungeon pays at the chosen difficulty, drawn one icon per call
// from the pre-rolled reward keys into the six slots of "CanvasSelect"/"SelectMap"/"MapInfo"/
// "Reward". It writes nothing.
//   "SetRewardItem"     "InvRewardItem_1" or "_2" (the two items)
//   "SetRewardMaterial" "InvRewardMeterial_1" to "_4" (two skill books, two materials)
#include <string>

#include "platform/Script.h"

class RewardPreview_Cntr : public eng::Component {
    ENG_SCRIPT(RewardPreview_Cntr)
public:
    static constexpr const char* kTemplate = "Prefab/Item/RewardItem";

    void SetRewardItem(const std::string& SlotName);
    void SetRewardMaterial(const std::string& SlotName);

    // The count a book or material preview shows before the multiplier ("" for an item slot or
    // a chapter without a count).
    static std::string CountFor(const std::string& SlotName, int difficulty, int chapter);

    static void Reflect(eng::ClassBuilder<RewardPreview_Cntr>& c) {
        c.method("SetRewardItem", &RewardPreview_Cntr::SetRewardItem);
        c.method("SetRewardMaterial", &RewardPreview_Cntr::SetRewardMaterial);
    }

private:
    void draw(const std::string& SlotName, bool material);
};
