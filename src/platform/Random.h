#pragma once
// The engine's random numbers. The generator is PCG32 (XSH-RR output on a 64-bit LCG state)
// written out here, and the conversions to ranges are our own too, so a given seed produces
// the same numbers on every machine, compiler and standard library. Nothing here uses <random>.
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace eng {

class Rng {
public:
    // Seeded from the clock.
    Rng();
    explicit Rng(uint64_t seed);
    // Full PCG32 seeding: initial state and stream selector (only its low 63 bits matter).
    Rng(uint64_t seed, uint64_t stream);

    void seed(uint64_t seed);
    void seed(uint64_t seed, uint64_t stream);
    uint64_t seedUsed() const { return seed_; }

    // The next raw 32 bits.
    uint32_t nextU32();
    // Uniform in [0, bound) without modulo bias; bound must be > 0 (0 gives 0).
    uint32_t below(uint32_t bound);
    uint64_t below64(uint64_t bound);

    // Uniform whole number in [x, y). x == y gives x. When y < x the rule is mirrored:
    // uniform in (y, x], i.e. [y + 1, x]; x stays the end that can be returned. Any pair of
    // ints works, INT_MIN..INT_MAX included.
    int Range(int x, int y);
    // Uniform real in [x, y]; both ends can come out (x > y is fine, the result lies between).
    float Range(float x, float y);
    // Uniform in [0, 1], both ends included, in steps of 1 / (2^24 - 1).
    float Value();

    // A uniformly chosen element; throws std::out_of_range on an empty list.
    template <class T>
    const T& Choice(const std::vector<T>& items) {
        static_assert(!std::is_same_v<T, bool>, "vector<bool> has no element references");
        if (items.empty()) throw std::out_of_range("Rng::Choice from an empty list");
        return items[static_cast<size_t>(below64(items.size()))];
    }

    // The conversions behind Value() and Range(float, float), exposed so the end points can be
    // checked without drawing millions of numbers.
    static float unitFromBits(uint32_t bits);
    static float lerpUnit(float x, float y, float t);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
    uint64_t seed_ = 0;
};

// The one engine-wide generator. Seeded from the clock on first use unless seed() was called;
// seedUsed() tells which seed is in effect so a run can be replayed. Not thread-safe: game
// logic draws from the main thread.
class Random {
public:
    static void seed(uint64_t seed);
    static uint64_t seedUsed();
    static int Range(int x, int y) { return generator().Range(x, y); }
    static float Range(float x, float y) { return generator().Range(x, y); }
    static float Value() { return generator().Value(); }
    template <class T>
    static const T& Choice(const std::vector<T>& items) {
        return generator().Choice(items);
    }
    static Rng& generator();
};

}  // namespace eng
