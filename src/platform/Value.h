#pragma once
// Value: the one argument of a named message, a timed call or a button binding.
// It holds nothing, a bool, a whole number, a real number (single precision), a string, a 3-vector,
// an object handle, a list of values read by position, or a table of named values that keeps the
// order in which its keys were first set. Values are plain data: copying one copies everything in
// it, so a receiver never shares storage with its sender.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {

class Value;

// Raised when a value is read as a kind it does not hold, or a list index is out of range.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using ValueList = std::vector<Value>;

class ValueTable {
public:
    ValueTable() = default;
    ValueTable(std::initializer_list<std::pair<std::string, Value>> init);

    // Sets a key; a new key goes last, an existing key keeps its place.
    void set(const std::string& key, Value v);
    // The value under a key, or null when absent.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // The value under a key; throws ValueError when absent.
    const Value& at(const std::string& key) const;
    bool erase(const std::string& key);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const ValueTable& o) const;

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

class Value {
public:
    enum class Kind { None, Bool, Int, Float, String, Vec3, Object, List, Table };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(long i) : v_(static_cast<int64_t>(i)) {}
    Value(long long i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(static_cast<float>(d)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Vec3 p) : v_(p) {}
    Value(ObjectRef o) : v_(std::move(o)) {}
    Value(ValueList l) : v_(std::make_shared<ValueList>(std::move(l))) {}
    Value(ValueTable t) : v_(std::make_shared<ValueTable>(std::move(t))) {}

    Value(const Value& o);
    Value& operator=(const Value& o);
    // A value moved from is none (never a list or table without storage).
    Value(Value&& o) noexcept : v_(std::move(o.v_)) { o.v_ = std::monostate{}; }
    Value& operator=(Value&& o) noexcept {
        // Through a temporary: `o` may live inside this value's own list.
        auto taken = std::move(o.v_);
        o.v_ = std::monostate{};
        v_ = std::move(taken);
        return *this;
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return kind() == Kind::String; }
    bool isVec3() const { return kind() == Kind::Vec3; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isList() const { return kind() == Kind::List; }
    bool isTable() const { return kind() == Kind::Table; }

    // Strict readers: each throws ValueError when the value holds another kind, except that
    // asFloat also reads a whole number and asInt64 / asInt read a real with no fraction.
    bool asBool() const;
    int64_t asInt64() const;
    int asInt() const;  // also refuses numbers outside 32 bits
    float asFloat() const;
    const std::string& asString() const;
    Vec3 asVec3() const;
    const ObjectRef& asObject() const;
    const ValueList& asList() const;
    ValueList& asList();
    const ValueTable& asTable() const;
    ValueTable& asTable();

    // List access by position, checked (ValueError when out of range or not a list).
    const Value& operator[](size_t i) const;
    size_t size() const;  // list or table size; 0 for other kinds

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // The one printed form used by the log and the headless driver: a bare string as is,
    // numbers as the shortest text that reads back to the same value, true/false, a vector as
    // (x, y, z), an object by its name ("null" when gone), lists as [a, "b"] and tables as
    // {"k": v} with strings quoted (JSON escapes), none as the empty string.
    std::string toString() const;
    // The same form but strings are quoted; used inside lists and tables.
    std::string toQuoted() const;
    static const char* kindName(Kind k);

private:
    // Lists and tables live behind a pointer so a Value stays small; copying a Value copies
    // them deeply (see the copy constructor), so no two Values ever share one.
    std::variant<std::monostate, bool, int64_t, float, std::string, Vec3, ObjectRef, std::shared_ptr<ValueList>,
                 std::shared_ptr<ValueTable>>
        v_;
};

std::string formatFloatForPrint(float f);

}  // namespace eng
