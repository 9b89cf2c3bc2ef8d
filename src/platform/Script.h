#pragma once
// Scripts (components) and the one registry of their public methods, routines and fields.
//
// Each script class declares what other code may reach by name:
//
//   class Sound_Manager_Cntr : public eng::Component {
//   public:
//       float Volume = 1;
//       void CallClip(eng::Value clip);
//       eng::Routine IE_Fade(float seconds);
//       static void Reflect(eng::ClassBuilder<Sound_Manager_Cntr>& c) {
//           c.method("CallClip", &Sound_Manager_Cntr::CallClip);
//           c.routine("IE_Fade", &Sound_Manager_Cntr::IE_Fade);
//           c.field("Volume", &Sound_Manager_Cntr::Volume);
//       }
//   };
//   ENG_REGISTER_SCRIPT(Sound_Manager_Cntr)   // in the .cpp: makes it known to scene files
//
// The same registry serves named messages, timed calls, routines started by name, button
// bindings and animation events, and the headless driver's `call`.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"  // a script class derives from Component: this header is all it needs
#include "platform/Routine.h"
#include "platform/Value.h"

namespace eng {

// Raised when a call by name cannot be made (unknown method, wrong argument).
class BindingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converting a Value to a parameter type, strictly (see Value's readers).
template <class T>
struct FromValue;
template <>
struct FromValue<Value> {
    static Value get(const Value& v) { return v; }
};
template <>
struct FromValue<bool> {
    static bool get(const Value& v) { return v.asBool(); }
};
template <>
struct FromValue<int> {
    static int get(const Value& v) { return v.asInt(); }
};
template <>
struct FromValue<int64_t> {
    static int64_t get(const Value& v) { return v.asInt64(); }
};
template <>
struct FromValue<float> {
    static float get(const Value& v) { return v.asFloat(); }
};
template <>
struct FromValue<double> {
    static double get(const Value& v) { return v.asFloat(); }
};
template <>
struct FromValue<std::string> {
    static std::string get(const Value& v) { return v.asString(); }
};
template <>
struct FromValue<Vec3> {
    static Vec3 get(const Value& v) { return v.asVec3(); }
};
template <>
struct FromValue<ObjectRef> {
    static ObjectRef get(const Value& v) { return v.isNone() ? ObjectRef() : v.asObject(); }
};
template <>
struct FromValue<ValueList> {
    static ValueList get(const Value& v) { return v.asList(); }
};
template <>
struct FromValue<ValueTable> {
    static ValueTable get(const Value& v) { return v.asTable(); }
};

template <class F>
void assignField(F& dst, const Value& v) {
    if constexpr (std::is_same_v<F, bool>) dst = v.asBool();
    else if constexpr (std::is_same_v<F, int>) dst = v.asInt();
    else if constexpr (std::is_integral_v<F>) dst = static_cast<F>(v.asInt64());
    else if constexpr (std::is_floating_point_v<F>) dst = static_cast<F>(v.asFloat());
    else dst = FromValue<F>::get(v);
}

// Parses a field's text from a scene or template file into the field's own type.
Value parseFieldText(const std::string& text, Value::Kind kind);

template <class T>
constexpr Value::Kind kindOf() {
    if constexpr (std::is_same_v<T, bool>) return Value::Kind::Bool;
    else if constexpr (std::is_integral_v<T>) return Value::Kind::Int;
    else if constexpr (std::is_floating_point_v<T>) return Value::Kind::Float;
    else if constexpr (std::is_same_v<T, std::string>) return Value::Kind::String;
    else if constexpr (std::is_same_v<T, Vec3>) return Value::Kind::Vec3;
    else if constexpr (std::is_same_v<T, ObjectRef>) return Value::Kind::Object;
    else if constexpr (std::is_same_v<T, ValueList>) return Value::Kind::List;
    else if constexpr (std::is_same_v<T, ValueTable>) return Value::Kind::Table;
    else return Value::Kind::None;
}

struct MethodEntry {
    int arity = 0;  // 0 or 1
    Value::Kind param = Value::Kind::None;
    std::function<Value(Component&, const Value&)> call;
};

struct RoutineEntry {
    int arity = 0;
    std::function<Routine(Component&, const Value&)> make;
};

struct FieldEntry {
    Value::Kind kind = Value::Kind::None;
    std::function<Value(const Component&)> get;
    std::function<void(Component&, const Value&)> set;
};

class ScriptClass {
public:
    std::string name;
    const ScriptClass* base = nullptr;  // methods of a base script class are inherited
    std::function<std::unique_ptr<Component>()> factory;
    bool updates = false;  // the class has a per-frame Update
    std::unordered_map<std::string, MethodEntry> methods;
    std::unordered_map<std::string, RoutineEntry> routines;
    std::map<std::string, FieldEntry> fields;

    const MethodEntry* findMethod(const std::string& n) const;
    const RoutineEntry* findRoutine(const std::string& n) const;
    const FieldEntry* findField(const std::string& n) const;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ScriptClass& c) : c_(c) {}

    template <class R>
    ClassBuilder& method(const std::string& n, R (T::*fn)()) {
        MethodEntry e;
        e.arity = 0;
        e.call = [fn](Component& self, const Value&) -> Value {
            T& t = static_cast<T&>(self);
            if constexpr (std::is_void_v<R>) {
                (t.*fn)();
                return Value();
            } else {
                return Value((t.*fn)());
            }
        };
        c_.methods[n] = std::move(e);
        return *this;
    }

    template <class R, class A>
    ClassBuilder& method(const std::string& n, R (T::*fn)(A)) {
        using Param = std::remove_cvref_t<A>;
        MethodEntry e;
        e.arity = 1;
        e.param = kindOf<Param>();
        e.call = [fn, n](Component& self, const Value& arg) -> Value {
            T& t = static_cast<T&>(self);
            if (arg.isNone() && !std::is_same_v<Param, Value> && !std::is_same_v<Param, ObjectRef>)
                throw BindingError("method " + n + " needs an argument");
            if constexpr (std::is_void_v<R>) {
                (t.*fn)(FromValue<Param>::get(arg));
                return Value();
            } else {
                return Value((t.*fn)(FromValue<Param>::get(arg)));
            }
        };
        c_.methods[n] = std::move(e);
        return *this;
    }

    ClassBuilder& routine(const std::string& n, Routine (T::*fn)()) {
        RoutineEntry e;
        e.arity = 0;
        e.make = [fn](Component& self, const Value&) { return (static_cast<T&>(self).*fn)(); };
        c_.routines[n] = std::move(e);
        return *this;
    }

    template <class A>
    ClassBuilder& routine(const std::string& n, Routine (T::*fn)(A)) {
        using Param = std::remove_cvref_t<A>;
        static_assert(!std::is_reference_v<A>, "routine parameters are taken by value");
        RoutineEntry e;
        e.arity = 1;
        e.make = [fn](Component& self, const Value& arg) {
            return (static_cast<T&>(self).*fn)(FromValue<Param>::get(arg));
        };
        c_.routines[n] = std::move(e);
        return *this;
    }

    template <class F>
    ClassBuilder& field(const std::string& n, F T::*member) {
        FieldEntry e;
        e.kind = kindOf<F>();
        e.get = [member](const Component& self) -> Value { return Value(static_cast<const T&>(self).*member); };
        e.set = [member](Component& self, const Value& v) { assignField(static_cast<T&>(self).*member, v); };
        c_.fields[n] = std::move(e);
        return *this;
    }

    // A named value kept in another form than a plain member (a colour read from "#RRGGBB", a
    // clamped fraction): files parse their text as `kind`, then `set` receives the value.
    ClassBuilder& property(const std::string& n, Value::Kind kind, std::function<Value(const T&)> get,
                           std::function<void(T&, const Value&)> set) {
        FieldEntry e;
        e.kind = kind;
        e.get = [get](const Component& self) -> Value { return get(static_cast<const T&>(self)); };
        e.set = [set](Component& self, const Value& v) { set(static_cast<T&>(self), v); };
        c_.fields[n] = std::move(e);
        return *this;
    }

    // Declares the base script class whose names this class inherits.
    template <class B>
    ClassBuilder& inherits();

private:
    ScriptClass& c_;
};

// The registry of script classes by name (used by scene and template files).
class ScriptRegistry {
public:
    static void add(const ScriptClass* c);
    static const ScriptClass* find(const std::string& name);
    static std::vector<std::string> names();
};

template <class T>
const ScriptClass& classOf();

namespace detail {
template <class T>
concept HasReflect = requires(ClassBuilder<T>& b) {
    T::Reflect(b);
};
}  // namespace detail

template <class T>
const ScriptClass& classOf() {
    static const ScriptClass* cls = [] {
        auto* c = new ScriptClass();  // lives for the whole program
        c->name = T::kClassName;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            c->factory = [] { return std::unique_ptr<Component>(new T()); };
        c->updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        ClassBuilder<T> b(*c);
        if constexpr (detail::HasReflect<T>) T::Reflect(b);
        return c;
    }();
    return *cls;
}

template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::inherits() {
    c_.base = &classOf<B>();
    return *this;
}

template <class T>
struct ScriptRegistrar {
    ScriptRegistrar() { ScriptRegistry::add(&classOf<T>()); }
};

// Every script class names itself once: `ENG_SCRIPT(Princess_Cntr)` inside the class body.
#define ENG_SCRIPT(T)                                                                      \
public:                                                                                    \
    static constexpr const char* kClassName = #T;                                          \
    const ::eng::ScriptClass& scriptClass() const override { return ::eng::classOf<T>(); } \
                                                                                           \
private:

// In one .cpp file: makes the class known by name to scene and template files.
#define ENG_REGISTER_SCRIPT(T) static ::eng::ScriptRegistrar<T> eng_registrar_##T;

}  // namespace eng
