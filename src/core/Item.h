#pragma once
// One item: a bag, equipment or reward-pool slot's content, or one row of the item catalogue;
// and ItemRecord, its stored text form.
#include <cstdint>
#include <string>
#include <string_view>

// A plain data object. A new Item has every text "" and every number 0.
class Item {
public:
    std::string Code;   // catalogue key of the item kind
    std::string Name;   // display name, in the catalogue's language
    int32_t SetNo = 0;  // item set 1 .. 46
    std::string Type1;  // weapon / armour type, "Box", or "Princess" in a princess token
    std::string Type2;  // second type tag (a princess token: the letter)
    std::string Type3;  // third type tag (a princess token: the class)
    std::string Class;  // grade "Normal" .. "Artifact"
    float Value = 0;    // main value, a whole number
    float UpgradeValue = 0;
    std::string Option1;
    float OptionValue1 = 0;
    std::string Option2;
    float OptionValue2 = 0;
    std::string Option3;
    float OptionValue3 = 0;
    std::string Option4;
    float OptionValue4 = 0;
    std::string Option5;
    float OptionValue5 = 0;
    std::string Desc;
    std::string Lock_YN;  // "Y" locked against discarding
    std::string New_YN;   // "Y" while marked new
    int32_t UpgradeCanCount = 0;
    int32_t UpgradeLevel = 0;

    // The ItemRecord of the item (see ItemRecord::Write). No side effect.
    std::string GetItemInfoByString() const;
    // Option<OptionNo> / OptionValue<OptionNo> for 1 .. 5; any other number changes nothing.
    void SetOption(int32_t OptionNo, const std::string& Option);
    void SetOptionValue(int32_t OptionNo, float OptionValue);
    // UpgradeCanCount becomes a random whole number 1 .. 20 (one draw of eng::Random).
    void SetUpgradeCanCount();

    // Option<n> / OptionValue<n> for n 1 .. 5; null otherwise.
    std::string* option(int n);
    const std::string* option(int n) const;
    float* optionValue(int n);
    const float* optionValue(int n) const;
};

// The stored text form of an Item: 24 fields "Name:Value|" in this fixed order (every one
// followed by "|", the last too):
//   Code SetNo Name Type1 Type2 Type3 Class Value UpgradeValue Option1 OptionValue1 ... Option5
//   OptionValue5 Desc Lock_YN New_YN UpgradeCanCount UpgradeLevel
// Numbers are in the shortest form that reads back to the same value ("50", "0.2"). Readers rely
// on the order: Code first, Type1 before Value, each Option<n> before its OptionValue<n>, Class
// before Lock_YN.
struct ItemRecord {
    // The record of `item`.
    static std::string Write(const Item& item);

    // Reads a stored record field by field in stored order into `item` (fields not present keep
    // their values; unknown field names are ignored; fields with an empty value are skipped, as
    // the bag's readers do). Throws RecordError (from core/FieldRecord.h) at the first known
    // field that has no ":" or whose number cannot be read; the fields before it are taken.
    static void Read(std::string_view text, Item& item);
    // The same into a fresh Item.
    static Item Read(std::string_view text);
};
