/*
 * Turns an item into its stored text and back, and gives access to its five numbered options.
 * Write puts the fields in one fixed order, while Read goes by name, so their order in the text
 * does not matter. Read changes only the fields it finds filled: the one-argument form starts from
 * a default Item, the other lays a record over an existing one. The setters and Read reach the
 * options through the same accessors.
 */
#include "core/Item.h"

#include "core/FieldRecord.h"
#include "platform/Random.h"
#include "platform/Text.h"

std::string Item::GetItemInfoByString() const { return ItemRecord::Write(*this); }

// Gives the address of the field itself, so callers write in place. Any number outside 1 to 5
// gives null, which a caller must test for or rule out beforehand.
std::string* Item::option(int n) {
    switch (n) {
        case 1: return &Option1;
        case 2: return &Option2;
        case 3: return &Option3;
        case 4: return &Option4;
        case 5: return &Option5;
        default: return nullptr;
    }
}
// Shares the switch above; the cast only serves to reach it, nothing is written, and the result
// goes out as a pointer to const.
const std::string* Item::option(int n) const { return const_cast<Item*>(this)->option(n); }

float* Item::optionValue(int n) {
    switch (n) {
        case 1: return &OptionValue1;
        case 2: return &OptionValue2;
        case 3: return &OptionValue3;
        case 4: return &OptionValue4;
        case 5: return &OptionValue5;
        default: return nullptr;
    }
}
const float* Item::optionValue(int n) const { return const_cast<Item*>(this)->optionValue(n); }

// A number outside 1 to 5 is ignored without notice, as in SetOptionValue.
void Item::SetOption(int32_t OptionNo, const std::string& Option) {
    if (std::string* o = option(OptionNo)) *o = Option;
}

void Item::SetOptionValue(int32_t OptionNo, float OptionValue) {
    if (float* v = optionValue(OptionNo)) *v = OptionValue;
}

void Item::SetUpgradeCanCount() { UpgradeCanCount = eng::Random::Range(1, 21); }

// ---- ItemRecord ---------------------------------------------------------------------------------

namespace {

// Adds one closed field, for example "SetNo:7|". The value goes in as it is, so a "|" or ":"
// inside it would break the field apart on reading.
void text(std::string& out, const char* name, const std::string& value) {
    out += name;
    out += ':';
    out += value;
    out += '|';
}
void whole(std::string& out, const char* name, int32_t value) { text(out, name, std::to_string(value)); }
void number(std::string& out, const char* name, float value) { text(out, name, eng::formatFloatShortest(value)); }

// Counts on Read having passed over empty values, so unlike FieldRecord::Int it has no separate
// check for a missing ":".
int32_t readWhole(const RecordField& f) {
    auto n = eng::parseInt32(f.value);
    if (!n) throw RecordError("item record field \"" + f.name + "\" holds \"" + f.value + "\", not a whole number");
    return *n;
}
float readNumber(const RecordField& f) {
    auto v = eng::parseFloat(f.value);
    if (!v) throw RecordError("item record field \"" + f.name + "\" holds \"" + f.value + "\", not a number");
    return *v;
}

}  // namespace

// Empty texts are written too, as in "Option3:|", so each record carries the full set of names.
std::string ItemRecord::Write(const Item& item) {
    std::string out;
    out.reserve(256 + item.Code.size() + item.Name.size() + item.Desc.size());
    text(out, "Code", item.Code);
    whole(out, "SetNo", item.SetNo);
    text(out, "Name", item.Name);
    text(out, "Type1", item.Type1);
    text(out, "Type2", item.Type2);
    text(out, "Type3", item.Type3);
    text(out, "Class", item.Class);
    number(out, "Value", item.Value);
    number(out, "UpgradeValue", item.UpgradeValue);
    text(out, "Option1", item.Option1);
    number(out, "OptionValue1", item.OptionValue1);
    text(out, "Option2", item.Option2);
    number(out, "OptionValue2", item.OptionValue2);
    text(out, "Option3", item.Option3);
    number(out, "OptionValue3", item.OptionValue3);
    text(out, "Option4", item.Option4);
    number(out, "OptionValue4", item.OptionValue4);
    text(out, "Option5", item.Option5);
    number(out, "OptionValue5", item.OptionValue5);
    text(out, "Desc", item.Desc);
    text(out, "Lock_YN", item.Lock_YN);
    text(out, "New_YN", item.New_YN);
    whole(out, "UpgradeCanCount", item.UpgradeCanCount);
    whole(out, "UpgradeLevel", item.UpgradeLevel);
    return out;
}

// A number that does not parse throws midway, with the fields before it already stored in item.
// When a name occurs twice, the later filled value wins.
void ItemRecord::Read(std::string_view record, Item& item) {
    for (const RecordField& f : FieldRecord::Split(record)) {
        // Skipping leaves the item's field as it was, so a record cannot clear a text that is
        // already set. It also keeps an empty number field such as "SetNo:" from reaching the
        // parser and throwing.
        if (f.value.empty()) continue;  // no ":" or nothing after it
        const std::string& n = f.name;
        // Names are matched whole. At the end of the chain the length tells the two option
        // families apart: "Option3" has 7 characters with its digit at index 6, "OptionValue3" has
        // 12 with its digit at index 11. The digit test there limits the number to 1 to 5, so the
        // accessor's result can be dereferenced without a null check.
        if (n == "Code") item.Code = f.value;
        else if (n == "SetNo") item.SetNo = readWhole(f);
        else if (n == "Name") item.Name = f.value;
        else if (n == "Type1") item.Type1 = f.value;
        else if (n == "Type2") item.Type2 = f.value;
        else if (n == "Type3") item.Type3 = f.value;
        else if (n == "Class") item.Class = f.value;
        else if (n == "Value") item.Value = readNumber(f);
        else if (n == "UpgradeValue") item.UpgradeValue = readNumber(f);
        else if (n == "Desc") item.Desc = f.value;
        else if (n == "Lock_YN") item.Lock_YN = f.value;
        else if (n == "New_YN") item.New_YN = f.value;
        else if (n == "UpgradeCanCount") item.UpgradeCanCount = readWhole(f);
        else if (n == "UpgradeLevel") item.UpgradeLevel = readWhole(f);
        else if (n.size() == 7 && n.compare(0, 6, "Option") == 0 && n[6] >= '1' && n[6] <= '5')
            *item.option(n[6] - '0') = f.value;
        else if (n.size() == 12 && n.compare(0, 11, "OptionValue") == 0 && n[11] >= '1' && n[11] <= '5')
            *item.optionValue(n[11] - '0') = readNumber(f);
        // any other name: not ours
    }
}

Item ItemRecord::Read(std::string_view record) {
    Item item;
    Read(record, item);
    return item;
}
