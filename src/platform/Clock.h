#pragma once
// Local calendar date and time, from the system or from a fixed value set by tests and the
// headless driver. Date arithmetic is done on a proleptic Gregorian day count, so it never
// depends on the machine's time zone rules or daylight saving.
#include <cstdint>

namespace eng {

struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    double secondsSinceMidnight() const;
    bool operator==(const DateTime&) const = default;
};

// Days from 1970-01-01 to the given civil date (negative before it).
int64_t daysFromCivil(int64_t year, int month, int day);
// Milliseconds of a DateTime counted from 1970-01-01 00:00:00.000 on the same (local) scale.
// Out-of-range fields carry over: month 13 is January of the next year, second 60 the next
// minute, day 0 the last day of the previous month.
int64_t toMillis(const DateTime& t);
DateTime fromMillis(int64_t millis);
// `t` with its fields brought into their usual ranges (see toMillis).
inline DateTime normalized(const DateTime& t) { return fromMillis(toMillis(t)); }
// `t` moved by a (possibly negative) number of seconds, to the millisecond.
DateTime addSeconds(const DateTime& t, double seconds);
// Whole seconds from `from` to `to`, negative when `to` is earlier; fractions are cut
// towards zero, so secondsBetween(a, b) == -secondsBetween(b, a).
int64_t secondsBetween(const DateTime& from, const DateTime& to);

class Clock {
public:
    // Current local date and time: the system clock (plus any advance() offset), or the
    // fixed value.
    static DateTime now();
    // Freezes the clock at `t` (normalised).
    static void setFixed(const DateTime& t);
    // Moves the fixed time, or when running on the system clock, shifts it by an offset.
    static void advance(double seconds);
    // Back to the system clock with no offset.
    static void useSystem();
    static bool isFixed();
};

}  // namespace eng
