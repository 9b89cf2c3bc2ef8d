/*
 * Keeps one process-wide clock, either frozen or following the system with an offset, and does
 * calendar arithmetic on it. Dates become a millisecond count through daysFromCivil and toMillis,
 * are shifted as plain integers, and return through fromMillis. The clock's methods share one
 * state and hold its mutex while they touch it.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace eng {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Rounds down, where plain division cuts towards zero. For -1 ms the day is then -1 and the rest
// 86,399,999, which is 23:59:59.999 on 1969-12-31.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// fixedMillis counts only while fixed is true. offsetMillis survives setFixed and is cleared by
// useSystem.
struct ClockState {
    std::mutex mutex;
    bool fixed = false;
    int64_t fixedMillis = 0;
    int64_t offsetMillis = 0;  // applied to the system clock
};

ClockState& state() {
    static ClockState s;
    return s;
}

int64_t secondsToMillis(double seconds) {
    // Casting NaN or infinity to an integer is undefined, so these count as no movement.
    if (!std::isfinite(seconds)) return 0;
    double ms = std::round(seconds * 1000.0);
    // Keep well inside int64 (about +-292 million years).
    constexpr double kLimit = 9.0e18;
    if (ms > kLimit) ms = kLimit;
    if (ms < -kLimit) ms = -kLimit;
    return static_cast<int64_t>(ms);
}

DateTime systemLocalNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(floorDiv(ms, 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
    t.millisecond = static_cast<int>(ms - floorDiv(ms, 1000) * 1000);
    return t;
}

}  // namespace

double DateTime::secondsSinceMidnight() const { return hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0; }

int64_t daysFromCivil(int64_t year, int month, int day) {
    // Bring the month into 1..12 first so callers may pass carried-over months.
    int64_t m0 = int64_t{month} - 1;
    year += floorDiv(m0, 12);
    // Month 13 gives m0 = 12, so the year gains 1 and m is 1; month 0 gives the previous year's
    // 12.
    int64_t m = m0 - floorDiv(m0, 12) * 12 + 1;
    // Count years from March so the leap day falls at the end of the year.
    int64_t y = m <= 2 ? year - 1 : year;
    int64_t era = floorDiv(y, 400);
    int64_t yoe = y - era * 400;                            // [0, 399]
    int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;  // [0, 365], day 1 of month
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;    // [0, 146096]
    // 719468 is the day count from 0000-03-01 to 1970-01-01. The day is added last and unchecked,
    // which lets day 0 or 32 carry over.
    return era * 146097 + doe - 719468 + (int64_t{day} - 1);
}

int64_t toMillis(const DateTime& t) {
    int64_t days = daysFromCivil(t.year, t.month, t.day);
    // Widened before multiplying, since 597 hours in milliseconds already overflow a 32-bit int.
    return days * kMsPerDay + int64_t{t.hour} * 3'600'000 + int64_t{t.minute} * 60'000 + int64_t{t.second} * 1000 +
           t.millisecond;
}

DateTime fromMillis(int64_t millis) {
    int64_t days = floorDiv(millis, kMsPerDay);
    int64_t rest = millis - days * kMsPerDay;
    int64_t z = days + 719468;
    int64_t era = floorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes out the leap days so that 365 divides evenly. The last day of an era, 146096, becomes
    // 145999 and yields year 399, not 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3'600'000);
    t.minute = static_cast<int>(rest / 60'000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

DateTime addSeconds(const DateTime& t, double seconds) { return fromMillis(toMillis(t) + secondsToMillis(seconds)); }

int64_t secondsBetween(const DateTime& from, const DateTime& to) {
    return (toMillis(to) - toMillis(from)) / 1000;  // C++ division cuts towards zero
}

DateTime Clock::now() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.fixed) return fromMillis(s.fixedMillis);
    if (s.offsetMillis == 0) return systemLocalNow();
    return fromMillis(toMillis(systemLocalNow()) + s.offsetMillis);
}

void Clock::setFixed(const DateTime& t) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fixed = true;
    s.fixedMillis = toMillis(t);
}

void Clock::advance(double seconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int64_t delta = secondsToMillis(seconds);
    if (s.fixed) s.fixedMillis += delta;
    else s.offsetMillis += delta;
}

void Clock::useSystem() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fixed = false;
    s.offsetMillis = 0;
}

bool Clock::isFixed() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.fixed;
}

}  // namespace eng
