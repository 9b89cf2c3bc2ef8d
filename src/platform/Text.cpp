/*
 * Converts between text and numbers, and holds the small string and UTF-8 helpers that go with it.
 * Parsing works on the whole text or fails: the plain parsers return nullopt, and the OrThrow ones
 * turn that into a ParseError that quotes the input. Formatting lets to_chars choose the digits,
 * splits them from the exponent and sets the decimal point itself. None of the number code depends
 * on the C locale.
 */
#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace eng {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers may have spaces and tabs around them but no line breaks, unlike trim(), which strips
// those too.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// With an empty or null what, the kind is named instead: invalid whole number: "abc". Being
// noreturn, it lets the OrThrow functions end without a return.
[[noreturn]] void throwParse(std::string_view text, const char* what, const char* kind) {
    std::string msg = "invalid ";
    msg += (what && *what) ? what : kind;
    msg += ": ";
    msg += quoteForLog(text);
    throw ParseError(msg);
}

template <class T>
std::optional<T> parseReal(std::string_view text) {
    std::string_view s = trimBlanks(text);
    bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);  // from_chars takes '-' only
    // A '-' is skipped for the check only after no '+', so "+-5" is refused.
    size_t first = (!plus && !s.empty() && s.front() == '-') ? 1 : 0;
    // Must start with a digit or point: this refuses "inf", "nan" and doubled signs.
    if (s.size() <= first || !(isDigit(s[first]) || s[first] == '.')) return std::nullopt;
    T value{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // ptr short of the end means trailing text, as in "1.5x". An out-of-range value such as
    // "1e999" sets ec and is refused too.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

// Rewrites the digits of scientific notation as plain decimal. `digits` holds the significant
// digits without a point; the value is 0.<digits> x 10^intLen.
std::string plainDecimal(bool negative, const std::string& digits, long intLen) {
    std::string out;
    if (negative) out += '-';
    const long n = static_cast<long>(digits.size());
    // With digits "15", intLen -2 gives "0.0015", 1 gives "1.5" and 4 gives "1500".
    if (intLen <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-intLen), '0');
        out += digits;
    } else if (intLen >= n) {
        out += digits;
        out.append(static_cast<size_t>(intLen - n), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(intLen));
        out += '.';
        out.append(digits, static_cast<size_t>(intLen), std::string::npos);
    }
    return out;
}

// Splits to_chars scientific output "-d.ddde+XX" into sign, digits and decimal exponent.
void splitScientific(std::string_view sci, bool& negative, std::string& digits, long& exponent) {
    negative = !sci.empty() && sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    size_t e = sci.find('e');
    // Without an 'e' the position is npos, and substr takes everything as the mantissa.
    std::string_view mant = sci.substr(0, e);
    digits.clear();
    for (char c : mant)
        if (c != '.') digits += c;
    exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view ex = sci.substr(e + 1);
        // from_chars does not accept a leading '+', and to_chars writes one for exponents from 0
        // up.
        if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
        std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    }
}

template <class T>
std::string nonFinite(T v) {
    if (std::isnan(v)) return "nan";
    return v < 0 ? "-inf" : "inf";
}

template <class T>
std::string shortest(T v) {
    if (!std::isfinite(v)) return nonFinite(v);
    char buf[64];
    // Without a format to_chars writes the fewest digits that read back as the same value, in
    // plain or scientific form, whichever is shorter.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    if (text.find('e') == std::string_view::npos) return std::string(text);
    bool negative;
    std::string digits;
    long exponent;
    splitScientific(text, negative, digits, exponent);
    // Mantissa is d[.ddd]: one digit before the point.
    return plainDecimal(negative, digits, exponent + 1);
}

template <class T>
std::string general(T v, int precision, T plainLow, T plainHigh) {
    if (!std::isfinite(v)) return nonFinite(v);
    // Also turns negative zero into "0", without a sign.
    if (v == 0) return "0";
    char buf[64];
    // One digit stands before the point, so precision - 1 after it gives precision significant
    // digits. Rounding happens here, and the exponent already includes any carry.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    bool negative;
    std::string digits;
    long exponent;
    splitScientific(text, negative, digits, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    T mag = std::fabs(v);
    // 1234.5f at 7 digits is "1.234500e+03": the digits shrink to "12345" and, with 4 before the
    // point, give "1234.5".
    if (mag >= plainLow && mag < plainHigh) return plainDecimal(negative, digits, exponent + 1);

    std::string out;
    if (negative) out += '-';
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += exponent < 0 ? "e-" : "e+";
    long a = exponent < 0 ? -exponent : exponent;
    // At least two exponent digits: 1e-6 becomes "1e-06".
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
}

}  // namespace

// Each continuation byte carries six bits, and the lead byte carries the rest and marks the
// length: 0x20AC becomes E2 82 AC. The value is not checked, so keeping to valid code points is up
// to the caller.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string quoteForLog(std::string_view text) {
    // Keep messages readable even for binary junk.
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up are not taken for control characters and UTF-8 text passes
    // unchanged. A line break becomes \x0a, which keeps the message on one line.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::optional<int32_t> parseInt32(std::string_view text) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A sign alone, or blank text, is no number.
    if (s.empty()) return std::nullopt;
    constexpr int64_t limit = int64_t{1} << 31;  // |INT32_MIN|
    int64_t value = 0;
    for (char c : s) {
        if (!isDigit(c)) return std::nullopt;
        // Once past the limit the value stays put, so a long run of digits cannot overflow
        // int64_t, while the loop still checks that the rest are digits.
        if (value <= limit) value = value * 10 + (c - '0');  // stops growing once too big
    }
    // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not.
    // The negation below is done in 64 bits, where it fits.
    if (negative ? value > limit : value > limit - 1) return std::nullopt;
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t parseInt32OrThrow(std::string_view text, const char* what) {
    if (auto v = parseInt32(text)) return *v;
    throwParse(text, what, "whole number");
}

std::optional<float> parseFloat(std::string_view text) { return parseReal<float>(text); }
std::optional<double> parseDouble(std::string_view text) { return parseReal<double>(text); }

float parseFloatOrThrow(std::string_view text, const char* what) {
    if (auto v = parseFloat(text)) return *v;
    throwParse(text, what, "number");
}

double parseDoubleOrThrow(std::string_view text, const char* what) {
    if (auto v = parseDouble(text)) return *v;
    throwParse(text, what, "number");
}

std::string formatFloatShortest(float v) { return shortest(v); }
std::string formatDoubleShortest(double v) { return shortest(v); }

std::string formatGeneral(float v) { return general<float>(v, 7, 1e-5f, 1e15f); }
// 15 digits hide the usual rounding noise of double: 0.1 + 0.2 prints as "0.3", where
// formatDoubleShortest gives "0.30000000000000004".
std::string formatGeneral(double v) { return general<double>(v, 15, 1e-5, 1e15); }

// Empty pieces are kept: "a,,b" gives three parts, a separator at the end adds an empty one, and
// empty text gives a single empty part.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = s.find(sep, start);
        if (pos == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

// An empty needle is found in any text.
bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

bool contains(std::string_view haystack, char c) { return haystack.find(c) != std::string_view::npos; }

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // Empty text matches at every position without moving start on, so the loop would never end.
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (;;) {
        size_t pos = s.find(from, start);
        if (pos == std::string_view::npos) break;
        out.append(s.substr(start, pos - start));
        out.append(to);
        // Goes on behind the match, so inserted text is not searched again: "a" to "aa" ends, and
        // "aaa" with "aa" to "b" gives "ba".
        start = pos + from.size();
    }
    out.append(s.substr(start));
    return out;
}

std::string trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Counts the UTF-16 code units the text would take, without converting it. Each byte that starts
// no well-formed sequence counts as one unit, so broken input still gets a length.
size_t utf16Length(std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    // Checks the bounds as well, so a sequence cut off at the end is malformed and nothing is read
    // past it.
    auto cont = [&](size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    size_t units = 0;
    size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        size_t len = 0;
        // Ranges of the second byte follow the well-formed UTF-8 table: they exclude overlong
        // forms, UTF-16 surrogates and anything beyond U+10FFFF.
        if (b < 0x80) {
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (cont(i + 1)) len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
            unsigned char hi = b == 0xED ? 0x9F : 0xBF;
            if (i + 1 < n && p[i + 1] >= lo && p[i + 1] <= hi && cont(i + 2)) len = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
            unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
            if (i + 1 < n && p[i + 1] >= lo && p[i + 1] <= hi && cont(i + 2) && cont(i + 3)) len = 4;
        }
        if (len == 0) {
            // Moves on by one byte only, so the bytes after it are judged afresh: the encoded
            // surrogate ED A0 80 counts as 3.
            ++units;  // a byte that starts no well-formed sequence
            ++i;
        } else {
            // Four-byte sequences are the code points from U+10000 up, which UTF-16 writes as a
            // surrogate pair.
            units += len == 4 ? 2 : 1;
            i += len;
        }
    }
    return units;
}

}  // namespace eng
