/*
 * Pins down the exact results of the text helpers (number parsing and formatting, splitting,
 * replacing, trimming, UTF-16 length) and of the calendar and clock functions. Most tests walk a
 * table of inputs and expected outputs and print the input on failure. Formatting and parsing are
 * also tied together by a round trip over random bit patterns. The text tests are free functions
 * without shared state, whereas the clock tests use a fixture with an engine state guard because
 * the clock is global and they fix and shift it.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "support/EngineStateGuard.h"

namespace {

using eng::DateTime;

TEST(TextTest, ParseInt32AcceptsOnlyPlainDecimalsInRange) {
    // Blanks and tabs around the number, one sign and leading zeros are accepted. The number of
    // digits doesn't matter, only the value: the last entry is far longer than any int32_t but
    // still equals INT_MAX.
    const std::pair<const char*, int32_t> good[] = {
        {"0", 0},
        {"42", 42},
        {" 12 ", 12},
        {"\t-7\t", -7},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"000000000000000000002147483647", INT_MAX},
    };
    for (auto [text, value] : good) EXPECT_EQ(eng::parseInt32(text), value) << '"' << text << '"';

    // The first two lie one past either end of the range. Text must be consumed whole, so "12a" is
    // refused instead of read as 12, and a newline is refused although blanks and tabs are
    // trimmed.
    const char* bad[] = {"2147483648", "-2147483649", "99999999999999999999999",
                         "",           " ",           "+",
                         "-",          "+-5",         "--5",
                         "abc",        "12a",         "1,5",
                         "1.0",        "1e3",         "0x10",
                         "1 2",        "\n5",         "5\n"};
    for (const char* text : bad) EXPECT_EQ(eng::parseInt32(text), std::nullopt) << '"' << text << '"';
    // The explicit length of 3 makes the NUL part of the text. Without it the view would stop at
    // "12" and parse.
    EXPECT_EQ(eng::parseInt32(std::string_view("12\0", 3)), std::nullopt);
}

TEST(TextTest, OrThrowParsersQuoteTheText) {
    EXPECT_EQ(eng::parseInt32OrThrow(" -3 ", "level"), -3);
    EXPECT_EQ(eng::parseFloatOrThrow("0.25", "speed"), 0.25f);
    EXPECT_EQ(eng::parseDoubleOrThrow("1e3", "gold"), 1000.0);
    // A plain try block is used because the message is checked, not just the type. FAIL() returns
    // from the test if nothing is thrown, so a missing exception can't pass unnoticed.
    try {
        eng::parseInt32OrThrow("2147483648", "enemy level");
        FAIL() << "no exception";
    } catch (const eng::ParseError& e) {
        EXPECT_STREQ(e.what(), "invalid enemy level: \"2147483648\"");
    }
    // A null field name must still lead to an exception, and one that a handler for
    // std::runtime_error catches.
    EXPECT_THROW(eng::parseFloatOrThrow("1,5", nullptr), std::runtime_error);
    EXPECT_THROW(eng::parseDoubleOrThrow("nan", "x"), eng::ParseError);
}

TEST(TextTest, ParseFloatIsDecimalPointOnlyAndFinite) {
    const std::pair<const char*, float> good[] = {
        {"0.5", 0.5f},
        {" 12 ", 12.f},
        {"+5", 5.f},
        {"-1.25", -1.25f},
        {"1e3", 1000.f},
        {".5", 0.5f},
        {"5.", 5.f},
        {"-.5e-1", -0.05f},
        {"1E+2", 100.f},
        {"0.1", 0.1f},
        {"3.4028235e38", FLT_MAX},
        {"1e-40", 1e-40f},
    };
    // Compared exactly, without a tolerance: the parser must give the same nearest float as the
    // compiler does for the literal, down to subnormals such as 1e-40.
    for (auto [text, value] : good) EXPECT_EQ(eng::parseFloat(text), value) << '"' << text << '"';

    // "1e39" is too large for a float and "1e-50" would round to zero. Both are refused rather
    // than returned as infinity or 0.
    const char* bad[] = {"",   " ",  "abc", "1,5", "inf",  "-inf", "nan",   "infinity", "+-1",  "-+1",
                         "1e", "e5", ".",   "-",   "0x10", "1e39", "1e-50", "1.5f",     "1 .5", "1..5"};
    for (const char* text : bad) EXPECT_EQ(eng::parseFloat(text), std::nullopt) << '"' << text << '"';

    EXPECT_EQ(eng::parseDouble("0.1"), 0.1);
    EXPECT_EQ(eng::parseDouble("1e308"), 1e308);
    EXPECT_EQ(eng::parseDouble("4.9e-324"), 4.9e-324);
    EXPECT_EQ(eng::parseDouble("1e309"), std::nullopt);
    EXPECT_EQ(eng::parseDouble("NaN"), std::nullopt);
    // An ordinary comparison treats -0 and 0 as equal, so the sign bit is tested directly.
    EXPECT_TRUE(std::signbit(*eng::parseFloat("-0")));
}

TEST(TextTest, FormatShortestIsPlainDecimal) {
    // The text holds the fewest digits that read back to the same float, padded with zeros and
    // without an exponent. FLT_MAX thus becomes 34028235 followed by 31 zeros, not the exact
    // digits of its value.
    const std::pair<float, const char*> floats[] = {
        {0.5f, "0.5"},
        {0.8f, "0.8"},
        {0.1f, "0.1"},
        {230.f, "230"},
        {-1.25f, "-1.25"},
        {1e-5f, "0.00001"},
        {0.f, "0"},
        {-0.f, "-0"},
        {1.f / 3.f, "0.33333334"},
        {123456.7f, "123456.7"},
        {16777216.f, "16777216"},
        {1e20f, "100000000000000000000"},
        {FLT_MAX, "340282350000000000000000000000000000000"},
        {1.4e-45f, "0.000000000000000000000000000000000000000000001"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {NAN, "nan"},
    };
    for (auto [v, text] : floats) EXPECT_EQ(eng::formatFloatShortest(v), text);

    EXPECT_EQ(eng::formatDoubleShortest(0.1), "0.1");
    EXPECT_EQ(eng::formatDoubleShortest(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(eng::formatDoubleShortest(1e-7), "0.0000001");
    EXPECT_EQ(eng::formatDoubleShortest(2.5e22), "25000000000000000000000");
    // One minus sign and the 301 digits of 1e300 make 302 characters.
    EXPECT_EQ(eng::formatDoubleShortest(-1e300).size(), 302u);
}

TEST(TextTest, FormatShortestReadsBackExactly) {
    // Random bit patterns cover subnormals, huge values and everything in between.
    eng::Rng rng(77);
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = rng.nextU32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Random bits can form infinity or NaN. parseFloat refuses both, so they can't take part
        // in a round trip.
        if (!std::isfinite(f)) continue;
        std::string text = eng::formatFloatShortest(f);
        ASSERT_EQ(text.find('e'), std::string::npos) << text;
        auto back = eng::parseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        uint32_t backBits;
        std::memcpy(&backBits, &*back, sizeof backBits);
        // Comparing bits also catches a lost sign on -0, which comparing the floats would let
        // through.
        ASSERT_EQ(backBits, bits) << text;
    }
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = (uint64_t{rng.nextU32()} << 32) | rng.nextU32();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        std::string text = eng::formatDoubleShortest(d);
        ASSERT_EQ(text.find('e'), std::string::npos) << text;
        auto back = eng::parseDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        uint64_t backBits;
        std::memcpy(&backBits, &*back, sizeof backBits);
        ASSERT_EQ(backBits, bits) << text;
    }
}

TEST(TextTest, FormatGeneralLikePercentGWithoutExponentInTheMiddle) {
    // Floats are rounded to 7 significant digits and trailing zeros are dropped. The exponent form
    // begins at 1e15 and is also used for 1e-6, while 1e-5 is still written out. Negative zero
    // loses its sign here, unlike in formatFloatShortest.
    const std::pair<float, const char*> floats[] = {
        {0.1f, "0.1"},
        {10.f / 3.f, "3.333333"},
        {0.f, "0"},
        {-0.f, "0"},
        {1.f, "1"},
        {230.f, "230"},
        {-1.25f, "-1.25"},
        {12345678.f, "12345680"},  // %.7g would say 1.234568e+07
        {123456789012.f, "123456800000"},
        {1e-5f, "0.00001"},
        {0.000123456789f, "0.0001234568"},
        {std::nextafter(1.f, 0.f), "0.9999999"},
        {1e13f, "10000000000000"},  // really 9999999827968: rounding carries into a new digit
        {1e-6f, "1e-06"},
        {-1.5e-7f, "-1.5e-07"},
        {1e15f, "1e+15"},
        {2.5e20f, "2.5e+20"},
        {INFINITY, "inf"},
        {NAN, "nan"},
    };
    for (auto [v, text] : floats) EXPECT_EQ(eng::formatGeneral(v), text) << "float " << v;

    // Doubles are rounded to 15 significant digits. That hides the error in 0.1 + 0.2, and the
    // double just below 1 becomes "1", while the float just below 1 above stays "0.9999999".
    const std::pair<double, const char*> doubles[] = {
        {0.1, "0.1"},
        {10.0 / 3.0, "3.33333333333333"},
        {0.1 + 0.2, "0.3"},
        {123456789.123456789, "123456789.123457"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1e+15"},
        {1e-5, "0.00001"},
        {-2.5e-300, "-2.5e-300"},
        {-0.0, "0"},
        {std::nextafter(1.0, 0.0), "1"},
    };
    for (auto [v, text] : doubles) EXPECT_EQ(eng::formatGeneral(v), text) << "double " << v;
}

TEST(TextTest, SplitKeepsEmptyParts) {
    using V = std::vector<std::string>;
    // The number of parts is the number of separators plus one, so an empty text gives one empty
    // part and not an empty vector.
    EXPECT_EQ(eng::split("a||b", '|'), (V{"a", "", "b"}));
    EXPECT_EQ(eng::split("", '|'), (V{""}));
    EXPECT_EQ(eng::split("abc", '|'), (V{"abc"}));
    EXPECT_EQ(eng::split("|", '|'), (V{"", ""}));
    EXPECT_EQ(eng::split("a,b,", ','), (V{"a", "b", ""}));
}

TEST(TextTest, ReplaceTrimContains) {
    EXPECT_EQ(eng::replaceAll("aaa", "a", "bb"), "bbbbbb");  // replacements are not rescanned
    // Matches are taken from left to right without overlap: "aaaa" holds two, giving "aa".
    // Scanning the result again would shrink it to "a".
    EXPECT_EQ(eng::replaceAll("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(eng::replaceAll("abab", "ab", ""), "");
    EXPECT_EQ(eng::replaceAll("one two two", "two", "2"), "one 2 2");
    // An empty search text leaves the input unchanged. It would match at every position without
    // moving forward.
    EXPECT_EQ(eng::replaceAll("x", "", "y"), "x");

    EXPECT_EQ(eng::trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(eng::trim(" \t "), "");
    EXPECT_EQ(eng::trim(""), "");

    EXPECT_TRUE(eng::contains("Sound/Effect", "Effect"));
    EXPECT_FALSE(eng::contains("Sound/Effect", "effect"));
    EXPECT_TRUE(eng::contains("abc", ""));
    EXPECT_TRUE(eng::contains("a/b", '/'));
    EXPECT_FALSE(eng::contains("", 'a'));
}

TEST(TextTest, Utf16LengthCountsCodeUnitsAndSurvivesBadBytes) {
    // A valid sequence of up to three bytes counts as 1 unit and one of four bytes as 2. In a
    // malformed sequence each byte counts as 1, so the truncated "\xe4\xb8" before 'a' gives 2 + 1
    // = 3. The texts are std::string so that the last one can hold a NUL.
    const std::pair<std::string, size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xea\xb0\x80\xeb\x82\x98", 2},  // two Hangul syllables
        {"\xc3\xa9", 1},                  // é
        {"a\xf0\x9f\x98\x80"
         "b",
         4},                      // emoji: a surrogate pair
        {"\xef\xbf\xbf", 1},      // U+FFFF
        {"\xf0\x90\x80\x80", 2},  // U+10000
        {"\xf4\x8f\xbf\xbf", 2},  // U+10FFFF
        {"\xff", 1},
        {"\x80\x80", 2},  // stray continuation bytes
        {"\xe4\xb8", 2},  // truncated at the end
        {"\xe4\xb8"
         "a",
         3},  // truncated before ASCII
        {"\xf0\x9f\x98", 3},
        {"\xc0\xaf", 2},          // overlong '/'
        {"\xe0\x80\xaf", 3},      // overlong '/'
        {"\xed\xa0\x80", 3},      // encoded surrogate
        {"\xf4\x90\x80\x80", 4},  // beyond U+10FFFF
        {std::string("a\0b", 3), 3},
    };
    for (const auto& [text, units] : cases) EXPECT_EQ(eng::utf16Length(text), units) << testing::PrintToString(text);
}

// --- Clock ---------------------------------------------------------------------------

class ClockTest : public ::testing::Test {
protected:
    // A test fixes the clock; the next one finds the system clock again.
    testsupport::EngineStateGuard state_;
};

TEST_F(ClockTest, DayCountsMatchTheCalendar) {
    EXPECT_EQ(eng::daysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(eng::daysFromCivil(1969, 12, 31), -1);
    // 2000 is divisible by 400 and so has a 29 February, which puts 1 March one day further on.
    // Days before 1970 count as negative.
    EXPECT_EQ(eng::daysFromCivil(2000, 2, 29), 11016);
    EXPECT_EQ(eng::daysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(eng::daysFromCivil(2024, 12, 31), 20088);
    EXPECT_EQ(eng::daysFromCivil(1600, 3, 1), -135080);

    // Every day maps to a date and back, across centuries and leap rules.
    int64_t previous = eng::toMillis(eng::fromMillis(-800000LL * 86400000)) - 1;
    // Steps of 997 days sample about 2190 years on either side of 1970. previous starts one
    // millisecond before the first midnight, so the strict comparison below already holds in the
    // first round.
    for (int64_t day = -800000; day <= 800000; day += 997) {
        DateTime t = eng::fromMillis(day * 86400000 + 45296789);  // 12:34:56.789
        EXPECT_EQ(eng::daysFromCivil(t.year, t.month, t.day), day);
        ASSERT_EQ((DateTime{t.year, t.month, t.day, 12, 34, 56, 789}), t);
        ASSERT_GT(eng::toMillis(t), previous);
        previous = eng::toMillis(t);
    }
}

TEST_F(ClockTest, FieldsOutOfRangeCarryOver) {
    // Months carry into years before days are counted, so month 13 of 2023 is January 2024. Day 0
    // is the last day of the month before, and -1 ms borrows through all the fields back into the
    // previous year.
    EXPECT_EQ(eng::normalized({2023, 13, 1}), (DateTime{2024, 1, 1}));
    EXPECT_EQ(eng::normalized({2024, 0, 15}), (DateTime{2023, 12, 15}));
    EXPECT_EQ(eng::normalized({2024, 2, 30}), (DateTime{2024, 3, 1}));
    EXPECT_EQ(eng::normalized({2023, 2, 29}), (DateTime{2023, 3, 1}));
    EXPECT_EQ(eng::normalized({2024, 3, 0}), (DateTime{2024, 2, 29}));
    EXPECT_EQ(eng::normalized({2023, 12, 31, 23, 59, 59, 1000}), (DateTime{2024, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(eng::normalized({2024, 1, 1, 0, 0, 0, -1}), (DateTime{2023, 12, 31, 23, 59, 59, 999}));
}

TEST_F(ClockTest, DifferencesAreWholeSecondsCutTowardsZero) {
    DateTime a{2024, 2, 28, 12, 0, 0, 0};
    EXPECT_EQ(eng::secondsBetween(a, {2024, 3, 1, 12, 0, 0, 0}), 2 * 86400);  // leap day in between
    EXPECT_EQ(eng::secondsBetween({2023, 2, 28, 12}, {2023, 3, 1, 12}), 86400);
    EXPECT_EQ(eng::secondsBetween({2023, 12, 31, 23, 59, 59}, {2024, 1, 1}), 1);
    DateTime b{2024, 2, 28, 12, 0, 1, 500};
    // The gap is 1500 ms. Cutting towards zero gives 1 and, the other way round, -1, where
    // rounding down would give -2.
    EXPECT_EQ(eng::secondsBetween(a, b), 1);
    EXPECT_EQ(eng::secondsBetween(b, a), -1);
    EXPECT_EQ(eng::secondsBetween(a, a), 0);

    EXPECT_DOUBLE_EQ((DateTime{2024, 5, 5, 13, 45, 30, 250}).secondsSinceMidnight(), 49530.25);
    EXPECT_EQ(eng::addSeconds({2024, 12, 31, 23, 59, 30}, 30.5), (DateTime{2025, 1, 1, 0, 0, 0, 500}));
    EXPECT_EQ(eng::addSeconds({2024, 3, 1}, -86400), (DateTime{2024, 2, 29}));
}

TEST_F(ClockTest, FixedClockCanBeAdvancedAndReleased) {
    eng::Clock::setFixed({2024, 2, 29, 23, 59, 0, 0});
    EXPECT_TRUE(eng::Clock::isFixed());
    EXPECT_EQ(eng::Clock::now(), (DateTime{2024, 2, 29, 23, 59, 0, 0}));
    EXPECT_EQ(eng::Clock::now(), eng::Clock::now());
    eng::Clock::advance(90.25);
    EXPECT_EQ(eng::Clock::now(), (DateTime{2024, 3, 1, 0, 0, 30, 250}));
    // From 1 March 2024 back to 1 March 2023 is 366 days, because 29 February 2024 lies in
    // between.
    eng::Clock::advance(-86400 * 366.0);
    EXPECT_EQ(eng::Clock::now(), (DateTime{2023, 3, 1, 0, 0, 30, 250}));

    eng::Clock::useSystem();
    EXPECT_FALSE(eng::Clock::isFixed());
    DateTime before = eng::Clock::now();
    // The real time is unknown here, so only a loose bound and the validity of the fields can be
    // checked.
    EXPECT_GE(before.year, 2024);
    EXPECT_EQ(eng::normalized(before), before);

    // On the system clock, advance() shifts by an offset until useSystem().
    eng::Clock::advance(3600);
    int64_t shifted = eng::secondsBetween(before, eng::Clock::now());
    // before was read ahead of the shift, so the difference is 3600 plus the time the test took.
    // The upper bound leaves a slow machine almost a minute.
    EXPECT_GE(shifted, 3599);
    EXPECT_LT(shifted, 3660);
    eng::Clock::useSystem();
    EXPECT_LT(eng::secondsBetween(before, eng::Clock::now()), 60);
}

}  // namespace
