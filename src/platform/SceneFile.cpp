#include "platform/SceneFile.h"

#include <pugixml.hpp>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Script.h"

namespace eng {
namespace SceneFile {
namespace {

struct Context {
    std::string file;
};

bool readVec(const Context& ctx, const pugi::xml_node& node, const char* attrName, Vec3& out) {
    auto text = attr(node, attrName);
    if (!text) return false;
    try {
        out = parseFieldText(*text, Value::Kind::Vec3).asVec3();
        return true;
    } catch (const std::exception& e) {
        Log::error(ctx.file + ": object \"" + node.attribute("name").as_string() + "\" " + attrName + ": " + e.what());
        return false;
    }
}

// Adds the component and sets its fields; its own syntax is read later (finishComponent), once
// the object's children exist, so a widget can find the children it names.
Component* loadComponent(const Context& ctx, GameObject* obj, const pugi::xml_node& node) {
    auto type = attr(node, "type");
    if (!type || type->empty()) {
        Log::error(ctx.file + ": a component of \"" + obj->path() + "\" has no type");
        return nullptr;
    }
    Component* c = obj->AddComponent(*type);
    if (!c) return nullptr;
    for (const pugi::xml_attribute& a : node.attributes()) {
        std::string field = a.name();
        if (field == "type") continue;
        if (field == "enabled") {
            try {
                c->setEnabled(parseFieldText(a.value(), Value::Kind::Bool).asBool());
            } catch (const std::exception& e) {
                Log::error(ctx.file + ": " + *type + ".enabled on \"" + obj->path() + "\": " + e.what() +
                           "; kept enabled");
            }
            continue;
        }
        const FieldEntry* f = c->scriptClass().findField(field);
        if (!f) {
            Log::error(ctx.file + ": " + *type + " on \"" + obj->path() + "\" has no field " + field);
            continue;
        }
        try {
            f->set(*c, parseFieldText(a.value(), f->kind));
        } catch (const std::exception& e) {
            Log::error(ctx.file + ": " + *type + "." + field + " on \"" + obj->path() + "\": " + e.what());
        }
    }
    return c;
}

void finishComponent(const Context& ctx, Component* c, const pugi::xml_node& node) {
    try {
        c->loadFromXml(node);
    } catch (const std::exception& e) {
        Log::error(ctx.file + ": " + c->typeName() + " on \"" + c->gameObject()->path() + "\": " + e.what());
    }
}

GameObject* build(Engine& engine, const Context& ctx, const pugi::xml_node& node, GameObject* parent) {
    std::string name = attr(node, "name").value_or("Object");
    GameObject* obj = engine.CreateObject(name, parent);
    if (auto tag = attr(node, "tag")) obj->setTag(*tag);
    if (auto active = attr(node, "active")) {
        if (*active == "false" || *active == "0") obj->SetActive(false);
        else if (*active != "true" && *active != "1")
            Log::error(ctx.file + ": object \"" + name + "\" has active=\"" + *active + "\"; kept active");
    }
    Vec3 v;
    if (readVec(ctx, node, "position", v)) obj->setLocalPosition(v);
    if (readVec(ctx, node, "rotation", v)) obj->setLocalEulerAngles(v);
    if (readVec(ctx, node, "scale", v)) obj->setLocalScale(v);
    std::vector<std::pair<Component*, pugi::xml_node>> added;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string kind = child.name();
        if (kind == "Component") {
            if (Component* c = loadComponent(ctx, obj, child)) added.emplace_back(c, child);
        } else if (kind == "Object") {
            build(engine, ctx, child, obj);
        } else {
            Log::warn(ctx.file + ": unknown element <" + kind + "> in object \"" + obj->path() + "\"");
        }
    }
    for (auto& [c, n] : added) finishComponent(ctx, c, n);
    return obj;
}

}  // namespace

GameObject* buildObject(Engine& engine, const pugi::xml_node& node, GameObject* parent) {
    return build(engine, Context{"(object)"}, node, parent);
}

bool buildScene(Engine& engine, const std::string& name) {
    std::string path = "Scene/" + name;
    auto doc = Resources::loadXml(path);
    if (!doc) return false;  // the loader has said why
    pugi::xml_node root = doc->child("Scene");
    if (!root) {
        Log::error(path + ": the file holds no <Scene> element");
        return false;
    }
    Context ctx{path};
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) == "Object") build(engine, ctx, child, nullptr);
        else Log::warn(path + ": unknown element <" + std::string(child.name()) + "> in the scene");
    }
    return true;
}

GameObject* buildTemplate(Engine& engine, std::string_view path, GameObject* parent) {
    auto doc = Resources::loadXml(path);
    if (!doc) return nullptr;
    pugi::xml_node root = doc->child("Template");
    pugi::xml_node objNode = root ? root.child("Object") : pugi::xml_node();
    if (!objNode) {
        Log::error(std::string(path) + ": a template holds one <Template> with one <Object>");
        return nullptr;
    }
    std::string templateName(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    GameObject* obj = build(engine, Context{std::string(path)}, objNode, parent);
    obj->setName(templateName + "(Clone)");
    return obj;
}

}  // namespace SceneFile
}  // namespace eng
