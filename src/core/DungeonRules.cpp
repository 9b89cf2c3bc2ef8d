// Common's dungeon rules: floors, opening, the condition text of a locked dungeon, the enemies'
// starting behaviour points, and the potion and grade numbers beside them.
#include <array>
#include <string_view>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace {

// The position of a letter in a chapter's list, or -1.
template <size_t N>
int indexIn(const std::array<std::string_view, N>& list, std::string_view letter) {
    for (size_t i = 0; i < N; ++i)
        if (list[i] == letter) return static_cast<int>(i);
    return -1;
}

// Chapter 1: "A" .. "I", "Z" (BossTypes without its last entry, "UNLIMITED").
int chapter1Index(std::string_view d) {
    const int i = indexIn(Data_Manager_Cntr::BossTypes, d);
    return i >= 0 && i < static_cast<int>(Data_Manager_Cntr::BossTypes.size()) - 1 ? i : -1;
}

int chapter2Index(std::string_view d) { return indexIn(Data_Manager_Cntr::BossTypes_Chapter_2, d); }

int bestClearCount(std::string_view d) { return eng::Prefs().GetInt(Keys::DungeonClearCount_Max(d)); }

}  // namespace

int32_t Common::getMaxStage(const std::string& DungeonType) {
    if (chapter1Index(DungeonType) >= 0) return Data_Manager_Cntr::MaxStage;
    if (const int i = chapter2Index(DungeonType); i >= 0) {
        // J 100, K 200, ... S 1000
        static constexpr int32_t kFloors[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
        return kFloors[i];
    }
    if (DungeonType == "UNLIMITED") return Data_Manager_Cntr::UNLIMITEDStage;
    return 0;
}

bool Common::getDungeonOpenYN(const std::string& Type) {
    if (Type == "A" || Type == "J" || Type == "UNLIMITED") return true;
    if (const int i = chapter1Index(Type); i > 0) {
        // Half of the predecessor's floors, rounded down: 25.
        const std::string previous(Data_Manager_Cntr::BossTypes[static_cast<size_t>(i - 1)]);
        return bestClearCount(previous) >= getMaxStage(previous) / 2;
    }
    if (const int i = chapter2Index(Type); i > 0) {
        // The predecessor's highest possible clear count: its last floor.
        const std::string previous(Data_Manager_Cntr::BossTypes_Chapter_2[static_cast<size_t>(i - 1)]);
        return bestClearCount(previous) >= getMaxStage(previous) - 1;
    }
    return false;
}

std::string Common::getOpenDungeonCondition(const std::string& DungeonType) {
    Lang_Manager_Cntr& lc = wordManager();
    if (DungeonType == "UNLIMITED") return lc.GetText("UNLIMITED_ENTER_CONDITION");
    if (const int i = chapter1Index(DungeonType); i > 0)
        return lc.GetText("DUNGEON_50_CLEAR_2") + "STAGE " +
               std::string(Data_Manager_Cntr::BossTypes[static_cast<size_t>(i - 1)]) + " " +
               lc.GetText("DUNGEON_50_CLEAR");
    if (const int i = chapter2Index(DungeonType); i > 0)
        return lc.GetText("DUNGEON_100_CLEAR_2") + "STAGE " +
               std::string(Data_Manager_Cntr::BossTypes_Chapter_2[static_cast<size_t>(i - 1)]) + " " +
               lc.GetText("DUNGEON_100_CLEAR");
    return "";
}

int32_t Common::getEnemyBehaviorCountByDungeonType(const std::string& DungeonType) {
    // The difficulty is always the current dungeon's, whatever the argument names.
    eng::SettingsStore& prefs = eng::Prefs();
    const int32_t difficulty = prefs.GetInt(Keys::DungeonDifficulty(prefs.GetString(Keys::DungeonType)));
    const size_t column = difficulty <= 1 ? 0 : difficulty <= 4 ? 1 : 2;

    struct Row {
        std::string_view dungeons;  // letters, one character each
        std::array<int32_t, 3> points;
    };
    static constexpr Row kRows[] = {
        {"ABC", {0, 1, 1}}, {"DEFGH", {1, 2, 2}}, {"IZ", {2, 3, 3}},
        {"JKL", {0, 1, 2}}, {"MN", {1, 2, 3}},    {"OPQ", {2, 3, 4}},
    };
    if (DungeonType.size() == 1)
        for (const Row& r : kRows)
            if (r.dungeons.find(DungeonType[0]) != std::string_view::npos) return r.points[column];
    return 1;  // R, S, UNLIMITED and anything else
}

float Common::getPotionBuffNo(const std::string& BuffType) {
    for (int k = 1; k <= 10; ++k)
        if (BuffType == "p_" + std::to_string(k)) return 0.5f;
    return 0;
}

int32_t Common::getUpgradeNo(const std::string& ItemGrade) {
    static constexpr std::string_view kGrades[] = {"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};
    for (int32_t i = 0; i < 6; ++i)
        if (ItemGrade == kGrades[i]) return i + 1;
    return 1;
}
