/*
 * Resolves script names at run time and turns field text into typed values. A class is found by
 * name in one process-wide table; its methods, routines and fields are then found by walking from
 * that class up its base chain. Lookups that find nothing return null, while text that does not
 * fit the requested kind throws ValueError.
 */
#include "platform/Script.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/Log.h"

namespace eng {

namespace {
// The nearest class wins, so an entry in a derived class hides a base entry of the same name. The
// member pointer picks which table is searched.
template <class E>
const E* lookup(const ScriptClass* c, const std::string& n,
                const std::unordered_map<std::string, E> ScriptClass::*table) {
    for (; c; c = c->base) {
        auto it = (c->*table).find(n);
        if (it != (c->*table).end()) return &it->second;
    }
    return nullptr;
}

// Built on first use, so registrar objects in other .cpp files can add to it during static
// initialisation, whatever order those files start in.
std::unordered_map<std::string, const ScriptClass*>& registry() {
    static std::unordered_map<std::string, const ScriptClass*> r;
    return r;
}

// The whole text must be one number: "1.5x" fails because parsing stops before the end. from_chars
// takes neither leading blanks nor a plus sign, hence the trimming, but does accept "inf" and
// "nan", which isfinite turns away.
bool parseNumber(std::string_view s, double& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

const MethodEntry* ScriptClass::findMethod(const std::string& n) const {
    return lookup(this, n, &ScriptClass::methods);
}
const RoutineEntry* ScriptClass::findRoutine(const std::string& n) const {
    return lookup(this, n, &ScriptClass::routines);
}
// Has its own loop because fields is a std::map, which lookup's parameter type does not accept.
const FieldEntry* ScriptClass::findField(const std::string& n) const {
    for (const ScriptClass* c = this; c; c = c->base) {
        auto it = c->fields.find(n);
        if (it != c->fields.end()) return &it->second;
    }
    return nullptr;
}

// Keeps only the pointer, so the class must outlive the registry's use; a second class of the same
// name replaces the first.
void ScriptRegistry::add(const ScriptClass* c) { registry()[c->name] = c; }

const ScriptClass* ScriptRegistry::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<std::string> ScriptRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [n, c] : registry()) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

Value parseFieldText(const std::string& text, Value::Kind kind) {
    double d = 0;
    switch (kind) {
        case Value::Kind::Bool:
            if (text == "true" || text == "1") return Value(true);
            if (text == "false" || text == "0") return Value(false);
            throw ValueError("not a yes/no value: \"" + text + "\"");
        case Value::Kind::Int:
            // "3.0" passes and "3.5" does not. The bounds sit just inside the 64-bit range (about
            // 9.223e18), keeping the cast below defined.
            if (!parseNumber(text, d) || std::floor(d) != d || d < -9.2e18 || d > 9.2e18)
                throw ValueError("not a whole number: \"" + text + "\"");
            return Value(static_cast<long long>(d));
        case Value::Kind::Float:
            if (!parseNumber(text, d)) throw ValueError("not a number: \"" + text + "\"");
            return Value(static_cast<float>(d));
        case Value::Kind::String: return Value(text);
        case Value::Kind::Vec3: {
            // "x y z" or "x,y,z"; a missing z is 0.
            std::string t = text;
            std::replace(t.begin(), t.end(), ',', ' ');
            float v[3] = {0, 0, 0};
            size_t n = 0, pos = 0;
            // "1,2" becomes "1 2", fills two slots and yields (1, 2, 0). Runs of separators count
            // as one.
            while (pos < t.size()) {
                while (pos < t.size() && t[pos] == ' ') ++pos;
                if (pos >= t.size()) break;
                size_t end = t.find(' ', pos);
                if (end == std::string::npos) end = t.size();
                // The count is tested before the store, so a fourth number throws instead of
                // writing past v.
                if (n >= 3 || !parseNumber(std::string_view(t).substr(pos, end - pos), d))
                    throw ValueError("not a vector: \"" + text + "\"");
                v[n++] = static_cast<float>(d);
                pos = end;
            }
            if (n < 2) throw ValueError("not a vector: \"" + text + "\"");
            return Value(Vec3{v[0], v[1], v[2]});
        }
        default: throw ValueError("a field of this kind cannot be set from a file");
    }
}

}  // namespace eng
