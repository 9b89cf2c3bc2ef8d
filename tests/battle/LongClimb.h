#pragma once
// The ten-hour climb shared by its test and its benchmark: a late team with gear far above the
// endless dungeon's, so that it wins the early waves fast and then holds out where the later
// waves' health outgrows its blows; the waves keep coming for hours and the fight never ends
// in ten hours of game time. Written into the store as a player's save would hold it.
#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/Princess.h"
#include "platform/SettingsStore.h"

namespace battletest {

inline void writeClimbTeam(eng::SettingsStore& store) {
    const std::vector<std::string> five{"G", "L", "A", "I", "B"};  // Front, Middle, Back, support, tag
    const std::string gear = "|Value:20000|UpgradeValue:20000";
    for (size_t i = 0; i < five.size(); ++i) {
        const std::string& t = five[i];
        store.SetString(Keys::InvBatchPrincess_Battle(static_cast<int>(i) + 1),
                        "Type1:Princess|Type2:" + t + "|Type3:X");
        PrincessRecord r;
        r.Read(store.GetString(Keys::Princess(t)));
        r.LV = 99;
        r.EXP = 0;
        r.STR = 396;
        r.CON = 500000;
        r.DEX = 5000;
        r.INT = 0;
        for (int& skill : r.Skill) skill = 29;
        store.SetString(Keys::Princess(t), r.FullForm());
        store.SetString(Keys::InvPrincess("InvPrincessWeapon_1", t), "Code:Set46_weapon|Type1:GreatSword" + gear);
        store.SetString(Keys::InvPrincess("InvPrincessArmor_1", t), "Code:Set46_armor|Type1:Armor" + gear);
        store.SetString(Keys::InvPrincess("InvPrincessHelmet_1", t), "Code:Set46_helmet|Type1:Helmet" + gear);
    }
}

// What the dungeon map stores for the endless climb from its first wave, on the first day (whose
// battle talk is skipped).
inline void chooseClimb(eng::SettingsStore& store) {
    store.SetString(Keys::DungeonType, "UNLIMITED");
    store.SetInt(Keys::DungeonChapter, 0);
    store.SetInt(Keys::Day, 1);
    if (!store.HasKey(Keys::TeamType)) store.SetString(Keys::TeamType, "A");
    store.SetInt(Keys::Rank_Dungeon_Mode, 0);
    store.SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), 0);
}

}  // namespace battletest
