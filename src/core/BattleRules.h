#pragma once
// The battle director's rules that need no scene: the bonus-gold chance, the material bonus of a
// won floor, the refusal of a second try and the play-time text of the result window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace BattleRules {

// The bonus-gold chance in percent for dungeon D at difficulty d and multiplier m; 0 for the
// endless dungeon and any type outside the table.
int32_t RewardGoldChance(std::string_view D, int32_t d, int32_t m);

// The multiplier a battle is fought and paid with: the stored Multy_Count held within 1 .. max,
// so that an edited store can neither hang the reward loop nor pay for battles never fought.
int32_t RewardMultiplier(int32_t stored, int32_t max);

// a + b held at the limits of 32 bits: a stored counter at its maximum stays there instead of
// wrapping to a negative number.
int32_t SaturatingAdd(int32_t a, int64_t b);
// a * b computed in 64 bits (where it is exact) and held at the limits of 32 bits.
int32_t SaturatingProduct(int32_t a, int32_t b);

// The extra material per difficulty step: 1 in the first chapter, 2 in the second, none in any
// other (a chapter the game does not know pays no material).
std::optional<int32_t> MaterialBonus(int32_t chapter);

// The word of the refusal of ReStart / NextStage, "" when nothing stands in the way. A key is
// needed only while keyOnOff is "Y"; the reward needs two free bag slots.
std::string ReStartRefusal(std::string_view keyOnOff, int32_t key, int32_t freeSlots);

// A battle's duration as the result window shows it: "<s><second>" under a minute, else
// "<m><minute> <s><second>"; whole hours are not shown.
std::string PlayTimeText(int64_t seconds, const std::string& minuteWord, const std::string& secondWord);

}  // namespace BattleRules
