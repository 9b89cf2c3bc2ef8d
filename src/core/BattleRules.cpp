/*
 * Works out battle rewards, restart refusals and play-time text from the arguments alone, with no
 * stored state. The reward helpers compute in 64 bits and go through SaturatingAdd, which brings
 * the result back into 32 bits. The caller reads the stored values and passes them in.
 */
#include "core/BattleRules.h"

#include <algorithm>
#include <limits>

namespace BattleRules {

int32_t RewardGoldChance(std::string_view D, int32_t d, int32_t m) {
    struct Row {
        const char* type;
        int32_t kd, km;
    };
    static const Row rows[] = {{"A", 1, 5},  {"B", 1, 5},  {"C", 1, 6},  {"D", 2, 6},  {"E", 2, 7},
                               {"F", 2, 7},  {"G", 3, 8},  {"H", 3, 8},  {"I", 3, 9},  {"Z", 3, 9},
                               {"J", 4, 10}, {"K", 4, 11}, {"L", 4, 12}, {"M", 5, 13}, {"N", 5, 14},
                               {"O", 5, 15}, {"P", 6, 16}, {"Q", 6, 17}, {"R", 6, 18}, {"S", 7, 19}};
    // Dungeon "C" with d 3 and m 2 gives 3 x 1 + 2 x 6 = 15. The factors are widened before
    // multiplying, so large inputs cannot overflow 32 bits.
    for (const Row& r : rows)
        if (D == r.type) return SaturatingAdd(0, static_cast<int64_t>(d) * r.kd + static_cast<int64_t>(m) * r.km);
    return 0;
}

// The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when its
// bounds cross.
int32_t RewardMultiplier(int32_t stored, int32_t max) { return std::clamp(stored, 1, std::max(1, max)); }

int32_t SaturatingAdd(int32_t a, int64_t b) {
    // Both fit in 64 bits with room to spare, so the sum is exact before it is held.
    const int64_t sum = static_cast<int64_t>(a) + std::clamp<int64_t>(b, std::numeric_limits<int32_t>::min(),
                                                                      std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t SaturatingProduct(int32_t a, int32_t b) { return SaturatingAdd(0, static_cast<int64_t>(a) * b); }

std::optional<int32_t> MaterialBonus(int32_t chapter) {
    if (chapter == 0) return 1;
    if (chapter == 1) return 2;
    return std::nullopt;
}

std::string ReStartRefusal(std::string_view keyOnOff, int32_t key, int32_t freeSlots) {
    // The key is tested first, so when key and slots are both lacking the key's word is returned.
    if (keyOnOff == "Y" && key < 1) return "THERE_IS_NO_KEY";
    if (freeSlots < 2) return "THERE_IS_NO_EMPTY_1";
    return "";
}

std::string PlayTimeText(int64_t seconds, const std::string& minuteWord, const std::string& secondWord) {
    if (seconds < 0) seconds = 0;
    // 3725 seconds are 62 minutes, shown as 2 minutes and 5 seconds; 3605 seconds show only the 5
    // seconds.
    const int64_t m = (seconds / 60) % 60;
    const int64_t s = seconds % 60;
    if (m < 1) return std::to_string(s) + secondWord;
    return std::to_string(m) + minuteWord + " " + std::to_string(s) + secondWord;
}

}  // namespace BattleRules
