/*
 * Builds game objects from XML scenes and templates. Scenes and single nodes are built straight
 * from the XML, with each fault logged and the rest of the object still made. Templates are first
 * read into prepared data that later copies reuse, and fall back to the direct way when they have
 * a fault. Both ways create the object, set its flags and transform, add components and children
 * in document order, and only then let each component read its own XML. The document must
 * therefore stay alive until building is done.
 */
#include "platform/SceneFile.h"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Script.h"

namespace eng {
namespace SceneFile {
namespace {

// Passed down the build calls so that log lines can say which file a fault is in.
struct Context {
    std::string file;
};

// Returns false for an absent attribute as well as a malformed one, but logs only the latter.
// Either way `out` is untouched and the caller leaves that part of the transform alone.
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
    // The null result keeps it out of the caller's list, so finishComponent is not run for it.
    if (!c) return nullptr;
    for (const pugi::xml_attribute& a : node.attributes()) {
        std::string field = a.name();
        if (field == "type") continue;
        // Handled before the field lookup, since it is a flag of the component itself and not an
        // entry of its script class.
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
        // One try per attribute: a value that fails to parse or is rejected by the setter costs
        // only that field, and the loop goes on.
        try {
            f->set(*c, parseFieldText(a.value(), f->kind));
        } catch (const std::exception& e) {
            Log::error(ctx.file + ": " + *type + "." + field + " on \"" + obj->path() + "\": " + e.what());
        }
    }
    return c;
}

// Second half of loading, for both build and buildPrepared. An exception is logged here, so one
// component's bad syntax does not keep its siblings from being finished.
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
    // Shared by the three reads below; it is used only after readVec returned true, so a value
    // left from an earlier attribute is not applied.
    Vec3 v;
    if (readVec(ctx, node, "position", v)) obj->setLocalPosition(v);
    if (readVec(ctx, node, "rotation", v)) obj->setLocalEulerAngles(v);
    if (readVec(ctx, node, "scale", v)) obj->setLocalScale(v);
    // Components waiting for their second step. The nodes are mere handles into the document and
    // do not keep it alive.
    std::vector<std::pair<Component*, pugi::xml_node>> added;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string kind = child.name();
        if (kind == "Component") {
            if (Component* c = loadComponent(ctx, obj, child)) added.emplace_back(c, child);
        } else if (kind == "Object") {
            // The recursive call finishes the child's own components before returning. For an
            // object with component X and then a child with component Y, X is added, Y is added, Y
            // is finished, then X.
            build(engine, ctx, child, obj);
        } else {
            Log::warn(ctx.file + ": unknown element <" + kind + "> in object \"" + obj->path() + "\"");
        }
    }
    for (auto& [c, n] : added) finishComponent(ctx, c, n);
    return obj;
}

// A template read once into what building needs: names, flags, transforms, classes looked up
// and field texts already parsed into values. A wave change builds several enemies of a few
// templates, and parsing every attribute again for each would cost the frame it happens in.
// Only a template that reads without a single fault is kept this way; one with faults is built
// from its file each time, so its log lines appear for every copy as before.
struct PreparedComponent {
    // Borrowed from the script registry and kept as long as the template is cached, as are the
    // FieldEntry pointers below, so those entries must stay at their addresses.
    const ScriptClass* cls = nullptr;
    std::string type;
    // In attribute order; a null field is the "enabled" flag (value Bool).
    std::vector<std::pair<const FieldEntry*, Value>> sets;
    // Valid only while PreparedTemplate::doc holds the document.
    pugi::xml_node node;  // for the component's own syntax
};

struct PreparedObject {
    std::string name;
    std::optional<std::string> tag;
    bool inactive = false;
    std::optional<Vec3> position, rotation, scale;
    std::vector<PreparedComponent> components;
    std::vector<PreparedObject> children;
    // Component, Object, Component gives (false, 0), (true, 0), (false, 1), so two separate
    // vectors can still be replayed in their mixed order.
    std::vector<std::pair<bool, size_t>> order;  // (is a child, index) in document order
};

struct PreparedTemplate {
    std::shared_ptr<const pugi::xml_document> doc;  // keeps the nodes alive; a new one means the file was read again
    PreparedObject root;
};

// Unlike readVec, an absent attribute counts as success here and leaves `out` empty; false means
// malformed text.
bool prepareVec(const pugi::xml_node& node, const char* name, std::optional<Vec3>& out) {
    auto text = attr(node, name);
    if (!text) return true;
    try {
        out = parseFieldText(*text, Value::Kind::Vec3).asVec3();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns false at the first fault without logging. `out` may then be half filled, which does no
// harm because preparedTemplate discards the whole result.
bool prepareComponent(const pugi::xml_node& node, PreparedComponent& out) {
    auto type = attr(node, "type");
    if (!type || type->empty()) return false;
    out.type = *type;
    out.cls = ScriptRegistry::find(out.type);
    // buildPrepared uses the component made from this class without testing it for null, so an
    // unknown class or one without a factory has to be turned down here.
    if (!out.cls || !out.cls->factory) return false;
    out.node = node;
    try {
        for (const pugi::xml_attribute& a : node.attributes()) {
            const std::string field = a.name();
            if (field == "type") continue;
            if (field == "enabled") {
                out.sets.emplace_back(nullptr, parseFieldText(a.value(), Value::Kind::Bool));
                continue;
            }
            const FieldEntry* f = out.cls->findField(field);
            if (!f) return false;
            out.sets.emplace_back(f, parseFieldText(a.value(), f->kind));
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool prepareObject(const pugi::xml_node& node, PreparedObject& out) {
    out.name = attr(node, "name").value_or("Object");
    out.tag = attr(node, "tag");
    if (auto active = attr(node, "active")) {
        if (*active == "false" || *active == "0") out.inactive = true;
        else if (*active != "true" && *active != "1") return false;
    }
    if (!prepareVec(node, "position", out.position) || !prepareVec(node, "rotation", out.rotation) ||
        !prepareVec(node, "scale", out.scale))
        return false;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view kind = child.name();
        if (kind == "Component") {
            // The size before emplace_back is the index the new element will get, so the order
            // entry must be added first.
            out.order.emplace_back(false, out.components.size());
            if (!prepareComponent(child, out.components.emplace_back())) return false;
        } else if (kind == "Object") {
            out.order.emplace_back(true, out.children.size());
            // The reference to the new child stays valid during the recursion, which grows the
            // child's own vectors and not this one.
            if (!prepareObject(child, out.children.emplace_back())) return false;
        } else {
            // build only warns about an unknown element, but it counts as a fault here; otherwise
            // the warning would be missing for prepared copies.
            return false;
        }
    }
    return true;
}

// Makes the same calls in the same order as build, but from values already parsed. A change to one
// needs the same change in the other, or a template would behave differently depending on whether
// it has a fault.
GameObject* buildPrepared(Engine& engine, const Context& ctx, const PreparedObject& p, GameObject* parent) {
    GameObject* obj = engine.CreateObject(p.name, parent);
    if (p.tag) obj->setTag(*p.tag);
    if (p.inactive) obj->SetActive(false);
    if (p.position) obj->setLocalPosition(*p.position);
    if (p.rotation) obj->setLocalEulerAngles(*p.rotation);
    if (p.scale) obj->setLocalScale(*p.scale);
    obj->reserveParts(p.components.size(), p.children.size());
    std::vector<std::pair<Component*, const PreparedComponent*>> added;
    added.reserve(p.components.size());
    for (const auto& [isChild, i] : p.order) {
        if (isChild) {
            buildPrepared(engine, ctx, p.children[i], obj);
            continue;
        }
        const PreparedComponent& pc = p.components[i];
        Component* c = obj->AddComponent(*pc.cls);
        for (const auto& [f, v] : pc.sets) {
            // The texts are already parsed, but a setter can still reject a value; the component
            // is kept and its other fields are still set.
            try {
                if (f) f->set(*c, v);
                else c->setEnabled(v.asBool());
            } catch (const std::exception& e) {
                Log::error(ctx.file + ": " + pc.type + " on \"" + obj->path() + "\": " + e.what());
            }
        }
        added.emplace_back(c, &pc);
    }
    for (auto& [c, pc] : added) finishComponent(ctx, c, pc->node);
    return obj;
}

// Null when the template has a fault (the caller builds from the file, which logs it).
const PreparedTemplate* preparedTemplate(const std::string& path, const std::shared_ptr<const pugi::xml_document>& doc,
                                         const pugi::xml_node& objNode) {
    // Keyed by template path. An empty pointer means not prepared yet, or prepared with a fault.
    // There is no lock, so calls have to come from one thread at a time.
    static std::unordered_map<std::string, std::unique_ptr<PreparedTemplate>> cache;
    auto& slot = cache[path];
    // Comparing pointers is enough: the slot keeps its old document alive, so one read later
    // cannot have the same address.
    if (slot && slot->doc == doc) return slot.get();
    // Dropped before the new attempt, so a file that has since gained a fault leaves no outdated
    // copy behind.
    slot.reset();
    auto t = std::make_unique<PreparedTemplate>();
    t->doc = doc;
    if (!prepareObject(objNode, t->root)) return nullptr;
    slot = std::move(t);
    return slot.get();
}

}  // namespace

GameObject* buildObject(Engine& engine, const pugi::xml_node& node, GameObject* parent) {
    // There is no file name to report for a bare node, so log lines carry this text instead.
    return build(engine, Context{"(object)"}, node, parent);
}

bool buildScene(Engine& engine, const std::string& name) {
    // "Town" becomes "Scene/Town", for which the loader tries "Scene/Town.xml" first.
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
    // True means the scene file was read, not that it was free of faults; those inside objects are
    // only logged.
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
    // The part after the last slash, or the whole path without one: "Data/Enemy/Slime" gives
    // "Slime", and the copy is named "Slime(Clone)".
    std::string templateName(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    const Context ctx{std::string(path)};
    const PreparedTemplate* prepared = preparedTemplate(ctx.file, doc, objNode);
    GameObject* obj =
        prepared ? buildPrepared(engine, ctx, prepared->root, parent) : build(engine, ctx, objNode, parent);
    // Set after building, so it replaces the template's own name attribute, while log lines
    // written during the build still show that name.
    obj->setName(templateName + "(Clone)");
    return obj;
}

}  // namespace SceneFile
}  // namespace eng
