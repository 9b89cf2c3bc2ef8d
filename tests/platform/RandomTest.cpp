/*
 * Checks the random number generator from its raw 32-bit words up to the ranges, floats and list
 * picks built on them. Some tests compare exact outputs for a fixed seed; the others make many
 * draws and check bounds, coverage of the results, or statistics with a tolerance. Local
 * generators get fixed seeds, so a run is repeatable and a statistical check does not fail by
 * chance from one run to the next. Each draw advances its generator, so the order and number of
 * calls are part of what the exact comparisons expect.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <set>
#include <string>
#include <vector>

using eng::Random;
using eng::Rng;

namespace {

TEST(RandomTest, CoreMatchesThePublishedPcg32Stream) {
    // First outputs of PCG32 seeded with state 42, stream 54, as in the algorithm's reference.
    Rng rng(42, 54);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expected) EXPECT_EQ(rng.nextU32(), e);
}

TEST(RandomTest, FixedSeedGivesTheseNumbers) {
    // Golden values: saves and replays depend on them, so any change to the generator or the
    // range conversions must show up here.
    Rng rng(20240601);
    EXPECT_EQ(rng.seedUsed(), 20240601u);
    // The four blocks share one generator and each continues where the last stopped, so adding,
    // removing or reordering a draw changes the values expected after it.
    for (uint32_t e : {0x7a1b7777u, 0xf71f82f3u, 0x393df7cau, 0x99500961u}) EXPECT_EQ(rng.nextU32(), e);
    for (int e : {41, 37, -8, 33, -43, -25}) EXPECT_EQ(rng.Range(-50, 50), e);
    for (float e : {0.729993641f, 0.38553068f, 0.121341951f}) EXPECT_EQ(rng.Value(), e);
    for (float e : {-2.42479444f, 6.84767532f, -2.24382997f}) EXPECT_EQ(rng.Range(-2.5f, 7.f), e);
}

TEST(RandomTest, SameSeedSameSequenceAndTheGlobalOneWrapsAnRng) {
    Random::seed(99);
    EXPECT_EQ(Random::seedUsed(), 99u);
    Rng a(99), b(99), c(100);
    bool differs = false;
    // The generators advance in lockstep, one draw each per pass; an extra draw from the global
    // one would shift its sequence against a and b.
    for (int i = 0; i < 200; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        EXPECT_EQ(x, Random::Range(0, 1000));
        // Different seeds may still agree on single draws, so one difference in 200 is enough.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);

    // Reseeding restarts the sequence.
    a.seed(5);
    b.seed(5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Value(), b.Value());
}

TEST(RandomTest, IntRangeStaysInItsBounds) {
    struct Case {
        int x, y, lo, hi;  // expected results lie in [lo, hi]
    };
    // The first argument can be drawn and the second cannot, unless both are equal. The rows at
    // the int limits have spans too wide for an int: INT_MIN to INT_MAX is 2^32 - 1.
    const Case cases[] = {
        {0, 10, 0, 9},
        {5, 6, 5, 5},
        {7, 7, 7, 7},
        {-10, -3, -10, -4},
        {-3, -10, -9, -3},  // reversed: (y, x]
        {10, 0, 1, 10},
        {-1, 1, -1, 0},
        {INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
        {INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MIN, 0, INT_MIN, -1},
    };
    Rng rng(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.x << ", " << c.y << ")");
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = rng.Range(c.x, c.y);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        // Small ranges must reach every value, both ends included.
        if (int64_t{c.hi} - c.lo < 20) {
            // For Range(0, 10) this expects 9 - 0 + 1 = 10 distinct values. The subtraction is
            // done in 64 bits because hi - lo overflows an int in the widest rows.
            EXPECT_EQ(static_cast<int64_t>(seen.size()), int64_t{c.hi} - c.lo + 1);
        }
    }
}

TEST(RandomTest, IntRangeIsRoughlyUniform) {
    Rng rng(2024);
    constexpr int kBins = 10, kDraws = 100000;
    int counts[kBins] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[rng.Range(0, kBins)];
    double chi2 = 0;
    for (int c : counts) {
        double d = c - kDraws / double(kBins);
        // Each bin expects 10000 draws, so a count of 10100 adds 100 * 100 / 10000 = 1 to the sum.
        chi2 += d * d / (kDraws / double(kBins));
    }
    EXPECT_LT(chi2, 27.88);  // 9 degrees of freedom, p = 0.001

    // A bound of 3 * 2^30: reducing 32 random bits with a plain modulo would make the lowest
    // 2^30 results twice as likely (1/2 of draws instead of 1/3).
    int low = 0;
    constexpr int kBiasDraws = 30000;
    for (int i = 0; i < kBiasDraws; ++i) low += rng.below(3u << 30) < (1u << 30);
    EXPECT_NEAR(low / double(kBiasDraws), 1.0 / 3.0, 0.02);
}

TEST(RandomTest, FloatEndsAreBothReachable) {
    EXPECT_EQ(Rng::unitFromBits(0), 0.0f);
    EXPECT_EQ(Rng::unitFromBits(0xffu), 0.0f);
    // The low eight bits do not count, as 0xff still gives 0. The upper 24 are divided by 2^24 - 1
    // rather than 2^24, so all ones gives exactly 1.
    EXPECT_EQ(Rng::unitFromBits(0xffffffffu), 1.0f);
    EXPECT_EQ(Rng::unitFromBits(0x100u), 1.0f / 16777215.0f);

    // With -FLT_MAX and FLT_MAX the difference y - x overflows to infinity, so interpolation
    // cannot rely on it. The last pair spans only three adjacent floats, where rounding could step
    // past an end.
    const std::pair<float, float> ranges[] = {
        {0.1f, 0.7f},        {-3.f, 5.f},         {5.f, -3.f},          {1e-8f, 3e-8f},
        {-FLT_MAX, FLT_MAX}, {FLT_MAX, -FLT_MAX}, {1000.f, 1000.0001f},
    };
    Rng rng(3);
    for (auto [x, y] : ranges) {
        SCOPED_TRACE(testing::Message() << x << " .. " << y);
        EXPECT_EQ(Rng::lerpUnit(x, y, 0.0f), x);
        EXPECT_EQ(Rng::lerpUnit(x, y, 1.0f), y);
        const float lo = std::min(x, y), hi = std::max(x, y);
        for (float t : {1e-7f, 0.25f, 0.5f, 0.9999999f}) {
            float v = Rng::lerpUnit(x, y, t);
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
        }
        for (int i = 0; i < 1000; ++i) {
            float v = rng.Range(x, y);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    EXPECT_EQ(rng.Range(2.5f, 2.5f), 2.5f);

    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(RandomTest, ChoicePicksEveryElementAndRefusesAnEmptyList) {
    const std::vector<std::string> items{"slime", "bat", "golem"};
    Rng rng(11);
    // Holds addresses, so it counts the elements picked and not their distinct texts.
    std::set<const std::string*> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string& pick = rng.Choice(items);
        ASSERT_GE(&pick, items.data());  // a reference into the list, not a copy
        ASSERT_LT(&pick, items.data() + items.size());
        seen.insert(&pick);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THROW(rng.Choice(std::vector<int>{}), std::out_of_range);
    EXPECT_THROW(Random::Choice(std::vector<int>{}), std::out_of_range);
}

}  // namespace
