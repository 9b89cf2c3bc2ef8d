/*
 * Cuts a record into names and values without judging them; the checks run when a caller asks for
 * a field's text or number, so a field nobody asks for cannot fail the read.
 */
#include "core/FieldRecord.h"

#include "platform/Text.h"

std::vector<RecordField> FieldRecord::Split(std::string_view text) {
    std::vector<RecordField> out;
    for (const std::string& segment : eng::split(text, '|')) {
        if (segment.empty()) continue;
        std::vector<std::string> parts = eng::split(segment, ':');
        RecordField f;
        f.name = parts[0];
        if (parts.size() > 1) {
            f.value = parts[1];
            f.hasValue = true;
        }
        out.push_back(std::move(f));
    }
    return out;
}

const std::string& FieldRecord::Text(const RecordField& field) {
    if (!field.hasValue) throw RecordError("record field \"" + field.name + "\" has no value");
    return field.value;
}

// Text runs first, so a missing ":" is reported as such and not as a bad number.
int32_t FieldRecord::Int(const RecordField& field) {
    auto n = eng::parseInt32(Text(field));
    if (!n) throw RecordError("record field \"" + field.name + "\" holds \"" + field.value + "\", not a whole number");
    return *n;
}
