#include "platform/Random.h"

#include <chrono>

namespace eng {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// Stream used when only a seed is given.
constexpr uint64_t kDefaultStream = 0x7f4a7c15e3779b97ULL;

uint64_t splitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

uint64_t clockSeed() {
    auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    auto mono = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    static uint64_t counter = 0;  // two generators made in the same tick still differ
    return splitMix(wall ^ splitMix(mono + ++counter));
}

struct GlobalRng {
    Rng rng{0};
    bool seeded = false;
};

GlobalRng& global() {
    static GlobalRng g;
    return g;
}

}  // namespace

Rng::Rng() { seed(clockSeed()); }
Rng::Rng(uint64_t s) { seed(s); }
Rng::Rng(uint64_t s, uint64_t stream) { seed(s, stream); }

void Rng::seed(uint64_t s) { seed(s, kDefaultStream); }

void Rng::seed(uint64_t s, uint64_t stream) {
    seed_ = s;
    state_ = 0;
    inc_ = (stream << 1) | 1u;
    nextU32();
    state_ += s;
    nextU32();
}

uint32_t Rng::nextU32() {
    uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Rng::below(uint32_t bound) {
    if (bound == 0) return 0;
    // Multiply-and-shift with rejection of the few low products that would make some
    // results more likely than others.
    uint64_t m = uint64_t{nextU32()} * bound;
    auto low = static_cast<uint32_t>(m);
    if (low < bound) {
        uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = uint64_t{nextU32()} * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

uint64_t Rng::below64(uint64_t bound) {
    if (bound <= 0xffffffffULL) return below(static_cast<uint32_t>(bound));
    uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        uint64_t hi = nextU32();
        uint64_t r = (hi << 32) | nextU32();
        if (r >= threshold) return r % bound;
    }
}

int Rng::Range(int x, int y) {
    if (x == y) return x;
    // Widths are computed in 64 bits: INT_MIN..INT_MAX spans 2^32 - 1 values.
    if (x < y) {
        auto span = static_cast<uint32_t>(int64_t{y} - int64_t{x});
        return static_cast<int>(int64_t{x} + below(span));
    }
    auto span = static_cast<uint32_t>(int64_t{x} - int64_t{y});
    return static_cast<int>(int64_t{x} - below(span));
}

float Rng::unitFromBits(uint32_t bits) {
    // 24 bits fit a float mantissa exactly; dividing by the largest gives 0 and 1 exactly.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

float Rng::lerpUnit(float x, float y, float t) {
    if (t <= 0.0f) return x;
    if (t >= 1.0f) return y;
    // Weighted sum rather than x + (y - x) * t: y - x overflows for wide ranges.
    float r = x * (1.0f - t) + y * t;
    float lo = x < y ? x : y;
    float hi = x < y ? y : x;
    if (r < lo) return lo;
    if (r > hi) return hi;
    return r;
}

float Rng::Value() { return unitFromBits(nextU32()); }

float Rng::Range(float x, float y) {
    if (x == y) return x;
    return lerpUnit(x, y, Value());
}

void Random::seed(uint64_t s) {
    auto& g = global();
    g.rng.seed(s);
    g.seeded = true;
}

uint64_t Random::seedUsed() { return generator().seedUsed(); }

Rng& Random::generator() {
    auto& g = global();
    if (!g.seeded) {
        g.rng.seed(clockSeed());
        g.seeded = true;
    }
    return g.rng;
}

}  // namespace eng
