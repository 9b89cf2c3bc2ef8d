/*
 * Stores, copies, checks, compares and prints the values that messages and bindings carry. The
 * variant's index doubles as the Kind, so the numeric std::get<7> and std::get<8> are the list and
 * table slots and must move together with the enum. Lists and tables sit behind pointers, so
 * copying and comparing handle those two kinds apart from the rest. The typed readers test the
 * kind first and report a mismatch through wrongKind, which prints the value with toQuoted.
 * Printing recurses: toString and toQuoted call each other for nested lists and tables.
 */
#include "platform/Value.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/Object.h"

namespace eng {

// Goes through set, so a repeated key keeps its first place and takes the last value.
ValueTable::ValueTable(std::initializer_list<std::pair<std::string, Value>> init) {
    for (const auto& [k, v] : init) set(k, v);
}

// A new key may make the vector reallocate, so pointers obtained earlier from find must not be
// kept across this call.
void ValueTable::set(const std::string& key, Value v) {
    if (Value* existing = find(key)) {
        *existing = std::move(v);
        return;
    }
    entries_.emplace_back(key, std::move(v));
}

// Linear scan in insertion order. The pointer refers into entries_ and holds only until a key is
// added or erased.
const Value* ValueTable::find(const std::string& key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* ValueTable::find(const std::string& key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

const Value& ValueTable::at(const std::string& key) const {
    if (const Value* v = find(key)) return *v;
    throw ValueError("table has no key \"" + key + "\"");
}

bool ValueTable::erase(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            // Later entries move down one place, so the order survives. The iterator is invalid
            // after this, hence the immediate return.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// Order counts: {"a": 1, "b": 2} differs from {"b": 2, "a": 1}, because the entries are compared
// position by position.
bool ValueTable::operator==(const ValueTable& o) const { return entries_ == o.entries_; }

// Copying the vector inside a list or table runs this constructor again for each element, which
// makes the copy deep at every level. An object handle is copied as a handle, so both values refer
// to the same object.
Value::Value(const Value& o) {
    switch (o.kind()) {
        case Kind::List: v_ = std::make_shared<ValueList>(*std::get<7>(o.v_)); break;
        case Kind::Table: v_ = std::make_shared<ValueTable>(*std::get<8>(o.v_)); break;
        default: v_ = o.v_; break;
    }
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is finished before the old content is released, since `o` may live inside this
        // value's own list. If copying throws, this value is unchanged.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

const char* Value::kindName(Kind k) {
    switch (k) {
        case Kind::None: return "none";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
        case Kind::Vec3: return "vector";
        case Kind::Object: return "object";
        case Kind::List: return "list";
        case Kind::Table: return "table";
    }
    return "?";
}

namespace {
// Builds messages such as: expected int, got string "abc". For none the kind name says it all, so
// no value follows.
[[noreturn]] void wrongKind(const Value& v, const char* wanted) {
    throw ValueError(std::string("expected ") + wanted + ", got " + Value::kindName(v.kind()) +
                     (v.kind() == Value::Kind::None ? "" : " " + v.toQuoted()));
}
}  // namespace

bool Value::asBool() const {
    if (!isBool()) wrongKind(*this, "bool");
    return std::get<bool>(v_);
}

int64_t Value::asInt64() const {
    if (isInt()) return std::get<int64_t>(v_);
    if (isFloat()) {
        float f = std::get<float>(v_);
        // Accepts 3.0 as 3 and refuses 3.5, NaN and infinities. The limit lies just below 2^63
        // (about 9.22e18), which keeps the cast within int64_t.
        if (std::isfinite(f) && std::floor(f) == f && std::fabs(f) < 9.2e18f) return static_cast<int64_t>(f);
    }
    wrongKind(*this, "int");
}

int Value::asInt() const {
    int64_t v = asInt64();
    if (v < INT_MIN || v > INT_MAX) throw ValueError("number " + std::to_string(v) + " does not fit in 32 bits");
    return static_cast<int>(v);
}

float Value::asFloat() const {
    if (isFloat()) return std::get<float>(v_);
    // Large whole numbers lose precision here: 16777217 reads as 16777216, as a float has 24
    // significant bits.
    if (isInt()) return static_cast<float>(std::get<int64_t>(v_));
    wrongKind(*this, "float");
}

const std::string& Value::asString() const {
    if (!isString()) wrongKind(*this, "string");
    return std::get<std::string>(v_);
}

Vec3 Value::asVec3() const {
    if (!isVec3()) wrongKind(*this, "vector");
    return std::get<Vec3>(v_);
}

const ObjectRef& Value::asObject() const {
    if (!isObject()) wrongKind(*this, "object");
    return std::get<ObjectRef>(v_);
}

const ValueList& Value::asList() const {
    if (!isList()) wrongKind(*this, "list");
    return *std::get<7>(v_);
}

ValueList& Value::asList() {
    if (!isList()) wrongKind(*this, "list");
    return *std::get<7>(v_);
}

const ValueTable& Value::asTable() const {
    if (!isTable()) wrongKind(*this, "table");
    return *std::get<8>(v_);
}

ValueTable& Value::asTable() {
    if (!isTable()) wrongKind(*this, "table");
    return *std::get<8>(v_);
}

const Value& Value::operator[](size_t i) const {
    const ValueList& l = asList();
    // A negative int passed as index converts to a huge size_t and is refused here too.
    if (i >= l.size())
        throw ValueError("list index " + std::to_string(i) + " out of range (size " + std::to_string(l.size()) + ")");
    return l[i];
}

size_t Value::size() const {
    if (isList()) return asList().size();
    if (isTable()) return asTable().size();
    return 0;
}

bool Value::operator==(const Value& o) const {
    // Whole and real numbers never compare equal: Value(1) differs from Value(1.0f), although
    // asInt reads both as 1.
    if (kind() != o.kind()) return false;
    switch (kind()) {
        // Compared by content; comparing v_ directly would compare the pointers, which differ
        // between copies.
        case Kind::List: return asList() == o.asList();
        case Kind::Table: return asTable() == o.asTable();
        default: return v_ == o.v_;
    }
}

std::string formatFloatForPrint(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    // to_chars writes no terminating zero, so the string's end comes from res.ptr. A whole float
    // prints without a fraction: 1.0f gives "1".
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

namespace {
std::string quote(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative; they would otherwise
    // pass the control character test below and be escaped.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}
}  // namespace

std::string Value::toString() const {
    switch (kind()) {
        case Kind::None: return "";
        case Kind::Bool: return asBool() ? "true" : "false";
        case Kind::Int: return std::to_string(std::get<int64_t>(v_));
        case Kind::Float: return formatFloatForPrint(std::get<float>(v_));
        case Kind::String: return asString();
        case Kind::Vec3: {
            Vec3 p = asVec3();
            return "(" + formatFloatForPrint(p.x) + ", " + formatFloatForPrint(p.y) + ", " + formatFloatForPrint(p.z) +
                   ")";
        }
        case Kind::Object: {
            GameObject* o = asObject().get();
            return o ? o->name() : "null";
        }
        case Kind::List: {
            std::string out = "[";
            bool first = true;
            for (const auto& e : asList()) {
                if (!first) out += ", ";
                first = false;
                // Elements use the quoted form, so a list of 1, "a" and none prints as [1, "a",
                // none].
                out += e.toQuoted();
            }
            return out + "]";
        }
        case Kind::Table: {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, e] : asTable()) {
                if (!first) out += ", ";
                first = false;
                out += quote(k) + ": " + e.toQuoted();
            }
            return out + "}";
        }
    }
    return "";
}

// Only strings, none and objects differ from toString. "null" stays unquoted, which tells a
// missing object from one whose name is "null".
std::string Value::toQuoted() const {
    if (isString()) return quote(asString());
    if (isNone()) return "none";
    if (isObject()) {
        GameObject* o = asObject().get();
        return o ? quote(o->name()) : "null";
    }
    return toString();
}

}  // namespace eng
