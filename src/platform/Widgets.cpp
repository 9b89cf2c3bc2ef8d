#include "platform/Widgets.h"

#include <pugixml.hpp>

#include "platform/Resources.h"

namespace eng {

ENG_REGISTER_SCRIPT(Text)
ENG_REGISTER_SCRIPT(Button)

bool MethodBinding::invoke(GameObject* self) const {
    Engine& e = self->engine();
    GameObject* obj = target.empty() ? self : e.FindPath(target);
    if (!obj) {
        Log::error("\"" + self->path() + "\" is bound to a missing object \"" + this->target + "\"");
        return false;
    }
    for (auto& c : obj->components()) {
        const MethodEntry* m = c->scriptClass().findMethod(method);
        if (!m) continue;
        Component* comp = c.get();
        return e.guard(obj, comp->typeName() + "." + method, [&] { m->call(*comp, arg); });
    }
    Log::error("no script on \"" + obj->path() + "\" has the method " + method + " bound on \"" + self->path() +
               "\"");
    return false;
}

MethodBinding MethodBinding::fromXml(const pugi::xml_node& node, const std::string& where) {
    MethodBinding b;
    b.target = attr(node, "target").value_or("");
    b.method = attr(node, "method").value_or("");
    if (b.method.empty()) throw ValueError("a binding has no method");
    auto arg = attr(node, "arg");
    std::string type = attr(node, "argType").value_or(arg ? "string" : "none");
    if (arg && type != "none") {
        Value::Kind k = type == "int"     ? Value::Kind::Int
                        : type == "float" ? Value::Kind::Float
                        : type == "bool"  ? Value::Kind::Bool
                                          : Value::Kind::String;
        if (type != "int" && type != "float" && type != "bool" && type != "string")
            Log::error(where + ": unknown argType \"" + type + "\"; read as a string");
        b.arg = parseFieldText(*arg, k);
    }
    return b;
}

bool Button::press(int* failed) {
    if (failed) *failed = 0;
    GameObject* o = gameObject();
    if (!o || o->destroyed() || !o->activeInHierarchy() || !interactable || !enabled()) return false;
    // The bindings may destroy the button; copy them first.
    std::vector<MethodBinding> calls = onClick;
    for (const auto& b : calls) {
        if (o->destroyed()) break;
        if (!b.invoke(o) && failed) ++*failed;
    }
    return true;
}

void Button::loadFromXml(const pugi::xml_node& node) {
    const std::string where = "button \"" + gameObject()->path() + "\"";
    // One bad binding is left out; the others still load.
    for (const pugi::xml_node& b : node.children("OnClick")) {
        try {
            onClick.push_back(MethodBinding::fromXml(b, where));
        } catch (const std::exception& e) {
            Log::error(where + ": a click binding is left out: " + e.what());
        }
    }
}

}  // namespace eng
