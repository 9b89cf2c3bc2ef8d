#pragma once
// The text form of every record the game stores: fields "Name:Value" joined by "|".
//
// A reader splits the text at every "|" and each segment at every ":"; the first part is the
// field's name, the second its value, further parts are ignored ("LV:7:9" is level 7). Empty
// segments are skipped, names compare exactly (case and blanks count). Names and values never hold
// "|", ":", "*" or "^" (the last two separate the records of the saved game); there is no
// escaping. Writers may or may not end a record with "|"; readers accept both.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A stored record that cannot be read: a known field without ":" or a number field that is not
// a whole number. It ends the operation that asked for the record.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordField {
    std::string name;
    std::string value;      // "" when the segment had no ":"
    bool hasValue = false;  // the segment had a ":"
};

class FieldRecord {
public:
    // The non-empty segments of a record, in order.
    static std::vector<RecordField> Split(std::string_view text);
    // The value of a field the reader knows; throws RecordError when the segment had no ":".
    static const std::string& Text(const RecordField& field);
    // The value as a 32-bit whole number (blanks around it and a sign allowed); throws
    // RecordError when it has no ":" or is not such a number.
    static int32_t Int(const RecordField& field);
};

// Whole-number arithmetic of the records and rules: 32-bit, wrapping on overflow instead of
// being undefined (no value the game keeps within its limits ever gets there).
namespace i32 {
inline uint32_t bits(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(bits(a) + bits(b)); }
inline int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(bits(a) - bits(b)); }
inline int32_t mul(int32_t a, int32_t b) { return static_cast<int32_t>(bits(a) * bits(b)); }
}  // namespace i32
