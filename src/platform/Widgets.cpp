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
        e.guard(obj, comp->typeName() + "." + method, [&] { m->call(*comp, arg); });
        return true;
    }
    Log::error("no script on \"" + obj->path() + "\" has the method " + method + " bound on \"" + self->path() +
               "\"");
    return false;
}

MethodBinding MethodBinding::fromXml(const pugi::xml_node& node, const std::string& file) {
    MethodBinding b;
    b.target = attr(node, "target").value_or("");
    b.method = attr(node, "method").value_or("");
    auto arg = attr(node, "arg");
    std::string type = attr(node, "argType").value_or(arg ? "string" : "none");
    if (arg && type != "none") {
        Value::Kind k = type == "int"     ? Value::Kind::Int
                        : type == "float" ? Value::Kind::Float
                        : type == "bool"  ? Value::Kind::Bool
                                          : Value::Kind::String;
        if (type != "int" && type != "float" && type != "bool" && type != "string")
            Log::error(file + ": unknown argType \"" + type + "\"; read as a string");
        b.arg = parseFieldText(*arg, k);
    }
    return b;
}

bool Button::press() {
    GameObject* o = gameObject();
    if (!o || o->destroyed() || !o->activeInHierarchy() || !interactable || !enabled()) return false;
    // The bindings may destroy the button; copy them first.
    std::vector<MethodBinding> calls = onClick;
    for (const auto& b : calls) {
        if (o->destroyed()) break;
        b.invoke(o);
    }
    return true;
}

void Button::loadFromXml(const pugi::xml_node& node) {
    for (const pugi::xml_node& b : node.children("OnClick")) onClick.push_back(MethodBinding::fromXml(b, "scene"));
}

}  // namespace eng
