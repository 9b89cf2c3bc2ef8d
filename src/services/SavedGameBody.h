#pragma once
// The saved game's body: the player's progress as one text, made from the settings store and
// applied back to it.
//
// The body is a run of records "<Type>^<Key>^<Value>*" (Type "String", "Int" or "Float"), one
// for each of the 748 keys of records(), in that order, every record closed by "*". Numbers are
// written the same on every machine: Ints in plain decimal digits ("-1", "60"), Floats as the
// shortest decimal text with "." that reads back to the same value ("0.5"). A missing key is
// written as "" or "0". Nothing is escaped: no value the game stores holds "^" or "*".
//
// Applying a body is all or nothing: every record must name a carried key with its own type and
// a value of that key's form (a language code, a dungeon letter, a skin number, a team letter, a
// princess or item record that reads, ...), no key may come twice, and the body must end with
// "*". One record that does not pass and the store is left exactly as it was. Keys that the body
// does not name keep their values. Keys that are not carried (the chosen difficulties, the
// reward pools, the key counter and its timer, the scene hand-over, other bosses' kill counts)
// are never touched.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class SettingsStore;
}

namespace services::body {

enum class Kind { String, Int, Float };

// What a carried value may be.
enum class Form {
    Flag,            // "Y", "N" or ""
    TeamLetter,      // "A", "B" or ""
    PrincessLetter,  // "A" .. "L" or ""
    PotionCode,      // "p_<digits>" or ""
    FreeText,        // any text without control characters
    LanguageCode,    // "KO", "EN", "JP", "CH1", "CH2" or ""
    DungeonType,     // a dungeon letter, "UNLIMITED" or ""
    PrincessRecord,  // a princess record that reads, or ""
    PrincessToken,   // a princess token, or ""
    ItemRecord,      // an item record that reads, or ""
    Number,          // any Int, or any finite Float
    Volume,          // a Float from 0 to 1
    SkinNumber,      // 0, 1 or 2
};

struct Record {
    std::string key;
    Kind kind;
    Form form;
};

// The 748 carried keys, in written order.
const std::vector<Record>& records();
// The record of a carried key; null for any other key.
const Record* recordOf(std::string_view key);

// The body of the store as it is now. Reads only.
std::string write(const eng::SettingsStore& store);

struct Outcome {
    enum Result { Applied, Empty, Refused } result = Empty;
    size_t records = 0;   // records applied
    std::string problem;  // why a body was refused (for the log), with the record's place
};
// Checks the whole body, then applies it. An empty body (or one with no record) is Empty and
// applies nothing; a body with one bad record is Refused and applies nothing.
Outcome apply(std::string_view body, eng::SettingsStore& store);
// The check alone.
Outcome check(std::string_view body);

}  // namespace services::body
