#pragma once
// Number parsing and formatting that behaves the same on every machine and locale, plus a few
// string helpers the game uses when reading data files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Thrown by the *OrThrow parsers; the message quotes the offending text.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whole numbers: optional surrounding blanks (spaces and tabs), an optional '+' or '-', then
// decimal digits only. Anything else ("1.0", "1e3", "0x10", "1,5", "") or a value outside
// int32_t gives nullopt.
std::optional<int32_t> parseInt32(std::string_view text);
// `what` names the value in the error message ("enemy level"); may be null.
int32_t parseInt32OrThrow(std::string_view text, const char* what);

// Real numbers with '.' as the decimal point whatever the locale: optional surrounding blanks,
// an optional sign, digits with an optional fraction (".5" and "5." are fine) and an optional
// exponent ("1e3"). "inf", "nan", hex forms and values that overflow or underflow the type
// give nullopt (subnormal values are accepted).
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
float parseFloatOrThrow(std::string_view text, const char* what);
double parseDoubleOrThrow(std::string_view text, const char* what);

// The shortest text that parseFloat/parseDouble read back as exactly the same value, always
// in plain decimal notation ("0.5", "230", "-1.25", "0.00001", "100000000000000000000"),
// never with a trailing ".0". Negative zero is written "-0" so that it survives a round trip.
// Infinities and NaN come out as "inf", "-inf" and "nan" (which the parsers refuse).
// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, uint32_t codePoint);

// Text in double quotes for a log line, control bytes written as \xNN.
std::string quoteForLog(std::string_view text);

std::string formatFloatShortest(float v);
std::string formatDoubleShortest(double v);

// For display: 7 significant digits for float, 15 for double, as C's %.7g / %.15g, except that
// values with magnitude in [1e-5, 1e15) are always written in plain decimal ("12345680",
// "0.00001") and trailing zeros are dropped ("0.1", "3.333333"). Outside that band the
// exponent form is used ("1e+15", "1.5e-07"). Zero of either sign is written "0".
std::string formatGeneral(float v);
std::string formatGeneral(double v);

// Splits at every `sep`, keeping empty parts: "a||b" -> {"a", "", "b"}, "" -> {""}.
std::vector<std::string> split(std::string_view s, char sep);
bool contains(std::string_view haystack, std::string_view needle);
bool contains(std::string_view haystack, char c);
// Replaces every non-overlapping occurrence, left to right. An empty `from` changes nothing.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// Removes leading and trailing white space (space, tab, CR, LF, FF, VT).
std::string trim(std::string_view s);

// Length in UTF-16 code units of UTF-8 text: characters outside the Basic Multilingual Plane
// count two. Every byte that is not part of a well-formed sequence (stray continuation bytes,
// truncated or overlong sequences, encoded surrogates, values above U+10FFFF) counts one.
size_t utf16Length(std::string_view utf8);

}  // namespace eng
