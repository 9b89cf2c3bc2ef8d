// The battle director's scene-free rules: the bonus-gold chance, the refusal of a second try
// and the play-time text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/BattleRules.h"

namespace {

// The bonus-gold chance by dungeon, difficulty and multiplier.
TEST(BattleRulesTest, ChanceTable) {
    struct Case {
        const char* D;
        int d, m, chance;
    };
    // The dungeon name decides first: "UNLIMITED" gives 0 even at difficulty 5 and multiplier 3,
    // as does an empty name. For "A" the same rise in both values takes the chance from 5 to 20.
    for (const Case c : {Case{"A", 0, 1, 5}, Case{"A", 5, 3, 20}, Case{"C", 0, 1, 6}, Case{"D", 5, 3, 28},
                         Case{"G", 5, 3, 39}, Case{"Z", 0, 1, 9}, Case{"J", 5, 3, 50}, Case{"M", 0, 1, 13},
                         Case{"P", 5, 3, 78}, Case{"S", 5, 3, 92}, Case{"UNLIMITED", 5, 3, 0}, Case{"", 2, 2, 0}})
        EXPECT_EQ(BattleRules::RewardGoldChance(c.D, c.d, c.m), c.chance) << c.D << " " << c.d << " " << c.m;
}

// The key is looked at before the slots, so "Y" with no key and no room reports the key. With "N"
// the key count does not matter: 5 keys and no slot still fail on room. One free slot is not
// enough, and an empty word means the try is allowed.
TEST(BattleRulesTest, KeyThenTwoFreeSlots) {
    struct Case {
        const char* keyOnOff;
        int key, freeSlots;
        const char* word;
    };
    for (const Case c :
         {Case{"N", 0, 2, ""}, Case{"N", 0, 1, "THERE_IS_NO_EMPTY_1"}, Case{"N", 5, 0, "THERE_IS_NO_EMPTY_1"},
          Case{"Y", 0, 0, "THERE_IS_NO_KEY"}, Case{"Y", 0, 2, "THERE_IS_NO_KEY"},
          Case{"Y", 1, 1, "THERE_IS_NO_EMPTY_1"}, Case{"Y", 1, 2, ""}})
        EXPECT_EQ(BattleRules::ReStartRefusal(c.keyOnOff, c.key, c.freeSlots), c.word)
            << c.keyOnOff << " " << c.key << " " << c.freeSlots;
}

TEST(BattleRulesTest, DurationLeavesOutWholeHours) {
    struct Case {
        int64_t seconds;
        const char* shown;
    };
    // Hours are dropped, not turned into minutes: 3723 s is 1 h 2 m 3 s and shows "2m 3s". Minutes
    // that come to 0 are left out, so 3600 shows "0s", and a negative time is held at 0.
    for (const Case c : {Case{0, "0s"}, Case{45, "45s"}, Case{60, "1m 0s"}, Case{75, "1m 15s"}, Case{3723, "2m 3s"},
                         Case{3600, "0s"}, Case{-5, "0s"}})
        EXPECT_EQ(BattleRules::PlayTimeText(c.seconds, "m", "s"), c.shown) << c.seconds;
}

// One extra material a difficulty step in the first chapter, two in the second, none elsewhere.
TEST(BattleRulesTest, MaterialBonusByChapter) {
    // No bonus is an empty optional and not 0, so a caller must test for it before adding.
    EXPECT_EQ(BattleRules::MaterialBonus(0), 1);
    EXPECT_EQ(BattleRules::MaterialBonus(1), 2);
    EXPECT_EQ(BattleRules::MaterialBonus(2), std::nullopt);
    EXPECT_EQ(BattleRules::MaterialBonus(-1), std::nullopt);
}

// Counters and multipliers from an edited store: held, never wrapped.
TEST(BattleRulesTest, HeldAtTheLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(BattleRules::SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(BattleRules::SaturatingAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(BattleRules::SaturatingAdd(kMin, -1), kMin);
    // The addend is 64 bits wide, so kMax + 7 is a real value here and the limit is applied to the
    // sum inside the function.
    EXPECT_EQ(BattleRules::SaturatingAdd(5, int64_t{kMax} + 7), kMax);
    EXPECT_EQ(BattleRules::SaturatingAdd(-3, 4), 1);
    EXPECT_EQ(BattleRules::RewardGoldChance("S", kMax, kMax), kMax);
    EXPECT_EQ(BattleRules::RewardGoldChance("A", kMin, 0), kMin);
    // The stored multiplier is held between 1 and the given top of 3: 99 becomes 3, 0 becomes 1.
    for (const auto& [stored, held] : {std::pair{kMax, 3}, {99, 3}, {3, 3}, {2, 2}, {1, 1}, {0, 1}, {kMin, 1}})
        EXPECT_EQ(BattleRules::RewardMultiplier(stored, 3), held) << stored;
}

}  // namespace
