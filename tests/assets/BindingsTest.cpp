// Every scene and template under assets/ is checked against the script registry before anything
// runs it: each component type is a registered script, each binding's target is an object the
// file (or, for a template, the scene it is placed in) holds, and each bound method is registered
// on one of that object's scripts (a binding without a target: on the control or an object above
// it); each animation event's method is registered by some script;
// each script the game code looks up by name exists. A binding that does not resolve only shows
// as an error line when a player taps it, so this is where it is caught.
//
// Gaps that a later piece of work fills are listed in tests/data/known_missing_bindings.txt; an
// entry that resolves again must leave that list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <unistd.h>

#include "platform/Script.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(PRINCESS_TEST_DATA).parent_path().parent_path();
const fs::path kAssets = kRoot / "assets";

// One unresolved name: "<kind> <name>" and where it was met.
struct Gap {
    std::string kind;  // component, target, method, event, lookup
    std::string name;
    std::string where;
    std::string key() const { return kind + " " + name; }
};

struct KnownMissing {
    std::string kind, name, why;
};

std::vector<KnownMissing> knownMissing() {
    std::vector<KnownMissing> out;
    std::ifstream in(kRoot / "tests/data/known_missing_bindings.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        const std::string why = hash == std::string::npos ? "" : line.substr(hash + 1);
        std::istringstream fields(line.substr(0, hash));
        KnownMissing k;
        if (fields >> k.kind >> k.name) {
            k.why = why;
            out.push_back(k);
        }
    }
    return out;
}

// The object tree of one file, enough to resolve a binding's target path.
struct FileObject {
    std::string name;
    std::vector<std::string> types;
    std::vector<const FileObject*> children;
    const FileObject* parent = nullptr;
};

struct AssetFile {
    std::string rel;  // path under assets/
    bool scene = false;
    std::vector<std::unique_ptr<FileObject>> objects;
    std::vector<const FileObject*> roots;
    pugi::xml_document doc;
};

const FileObject* childNamed(const FileObject* o, const std::string& name) {
    for (const FileObject* c : o->children)
        if (c->name == name) return c;
    return nullptr;
}

// The engine finds the first segment by name anywhere in the scene, then walks child names.
const FileObject* findPath(const AssetFile& f, const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    if (parts.empty()) return nullptr;
    for (const auto& head : f.objects) {
        if (head->name != parts[0]) continue;
        const FileObject* o = head.get();
        for (size_t i = 1; o && i < parts.size(); ++i) o = childNamed(o, parts[i]);
        if (o) return o;
    }
    return nullptr;
}

bool registers(const std::vector<std::string>& types, const std::string& method) {
    for (const std::string& t : types)
        if (const eng::ScriptClass* c = eng::ScriptRegistry::find(t))
            if (c->findMethod(method) || c->findRoutine(method)) return true;
    return false;
}

bool anyScriptRegisters(const std::string& method) {
    for (const std::string& n : eng::ScriptRegistry::names())
        if (registers({n}, method)) return true;
    return false;
}

class BindingCheck {
public:
    explicit BindingCheck(const fs::path& assets) {
        for (const auto& entry : fs::recursive_directory_iterator(assets)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
            auto f = std::make_unique<AssetFile>();
            f->rel = fs::relative(entry.path(), assets).generic_string();
            if (!f->doc.load_file(entry.path().c_str())) continue;  // the loaders' own tests cover broken files
            const pugi::xml_node root = f->doc.document_element();
            const std::string kind = root.name();
            if (kind == "AnimatorController") {
                controllers_.push_back(std::move(f));
                continue;
            }
            if (kind != "Scene" && kind != "Template") continue;
            f->scene = kind == "Scene";
            for (const pugi::xml_node& o : root.children("Object")) f->roots.push_back(read(*f, o));
            files_.push_back(std::move(f));
        }
    }

    std::vector<Gap> gaps() const {
        std::vector<Gap> out;
        for (const auto& f : files_) {
            size_t next = 0;
            walk(*f, f->doc.document_element(), out, next);
        }
        for (const auto& c : controllers_)
            for (const pugi::xpath_node& ev : c->doc.select_nodes("//Event"))
                if (const std::string m = ev.node().attribute("method").value(); !m.empty() && !anyScriptRegisters(m))
                    out.push_back({"event", m, c->rel});
        return out;
    }
    size_t fileCount() const { return files_.size(); }

private:
    const FileObject* read(AssetFile& f, const pugi::xml_node& node, const FileObject* parent = nullptr) {
        auto o = std::make_unique<FileObject>();
        o->parent = parent;
        o->name = node.attribute("name").value();
        for (const pugi::xml_node& c : node.children("Component")) o->types.push_back(c.attribute("type").value());
        FileObject* raw = o.get();
        f.objects.push_back(std::move(o));
        for (const pugi::xml_node& child : node.children("Object")) raw->children.push_back(read(f, child, raw));
        return raw;
    }

    // A template's targets live in whatever scene places it: any scene that holds the path will do.
    const FileObject* resolve(const AssetFile& f, const std::string& path) const {
        if (const FileObject* o = findPath(f, path)) return o;
        if (f.scene) return nullptr;
        for (const auto& other : files_)
            if (other->scene)
                if (const FileObject* o = findPath(*other, path)) return o;
        return nullptr;
    }

    // Walks the file's objects in the order `read` recorded them.
    void walk(const AssetFile& f, const pugi::xml_node& node, std::vector<Gap>& out, size_t& next) const {
        for (const pugi::xml_node& o : node.children("Object")) {
            const FileObject* self = f.objects[next++].get();
            const std::string where = f.rel + " \"" + self->name + "\"";
            for (const pugi::xml_node& c : o.children("Component")) {
                const std::string type = c.attribute("type").value();
                if (!eng::ScriptRegistry::find(type)) out.push_back({"component", type, where});
                for (const pugi::xml_node& b : c.children()) {
                    const pugi::xml_attribute method = b.attribute("method");
                    if (b.type() != pugi::node_element || !method) continue;
                    const std::string target = b.attribute("target").value();
                    if (target.empty()) {
                        // The control itself or the nearest owner above it, as the engine looks.
                        const FileObject* owner = self;
                        while (owner && !registers(owner->types, method.value())) owner = owner->parent;
                        if (!owner) out.push_back({"method", method.value(), where});
                        continue;
                    }
                    const FileObject* to = resolve(f, target);
                    if (!to) {
                        out.push_back({"target", target, where});
                        continue;
                    }
                    if (!registers(to->types, method.value()))
                        out.push_back({"method", method.value(), where + " -> \"" + target + "\""});
                }
            }
            walk(f, o, out, next);
        }
    }

    std::vector<std::unique_ptr<AssetFile>> files_;
    std::vector<std::unique_ptr<AssetFile>> controllers_;
};

// Scripts the game code asks for by class name (a blink, a look-up that tolerates absence):
// a typo or a script never written would fail quietly at run time.
std::vector<Gap> codeLookups() {
    std::vector<Gap> out;
    const std::regex byName(R"(GetComponentByName\(\"([A-Za-z_0-9]+)\"\))");
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), byName), end; it != end; ++it)
            if (!eng::ScriptRegistry::find((*it)[1].str()))
                out.push_back({"lookup", (*it)[1].str(), fs::relative(entry.path(), kRoot).generic_string()});
    }
    return out;
}

TEST(BindingsTest, EveryNameInTheAssetsResolves) {
    const BindingCheck check(kAssets);
    ASSERT_GT(check.fileCount(), 3u) << "no scenes or templates found under " << kAssets;
    std::vector<Gap> gaps = check.gaps();
    for (Gap& g : codeLookups()) gaps.push_back(std::move(g));

    const std::vector<KnownMissing> known = knownMissing();
    std::set<std::string> knownKeys, seen;
    for (const auto& k : known) knownKeys.insert(k.kind + " " + k.name);
    std::map<std::string, std::vector<std::string>> unexpected;
    for (const Gap& g : gaps) {
        seen.insert(g.key());
        if (!knownKeys.count(g.key())) unexpected[g.key()].push_back(g.where);
    }
    for (const auto& [key, where] : unexpected) {
        std::string list;
        for (size_t i = 0; i < where.size() && i < 5; ++i) list += "\n    " + where[i];
        if (where.size() > 5) list += "\n    ... and " + std::to_string(where.size() - 5) + " more";
        ADD_FAILURE() << "unresolved " << key << " in " << where.size() << " place(s):" << list;
    }
    for (const auto& k : known)
        EXPECT_TRUE(seen.count(k.kind + " " + k.name))
            << k.kind << " " << k.name << " resolves now: remove it from tests/data/known_missing_bindings.txt";
}

// The check itself: a small asset folder with one fault of each kind, and one of each kind
// that resolves, gives exactly the faults.
TEST(BindingsTest, TheCheckFindsEachKindOfFault) {
    const fs::path dir = fs::temp_directory_path() / ("binding_check_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Scene");
    fs::create_directories(dir / "Prefab");
    std::ofstream(dir / "Scene/S.xml") << R"(<Scene name="S">
  <Object name="Manager"><Object name="Sound_Manager"><Component type="Sound_Manager_Cntr"/></Object></Object>
</Scene>)";
    std::ofstream(dir / "Prefab/T.xml") << R"(<Template name="T"><Object name="Root">
  <Component type="No_Such_Script_Cntr"/>
  <Component type="Button"><OnClick target="" method="NoSuchMethod"/></Component>
  <Object name="Child">
    <Component type="Button"><OnClick target="Nowhere/At_All" method="X"/></Component>
    <Component type="TouchHandler"><OnPointerDown target="Manager/Sound_Manager" method="CallClip"/></Component>
  </Object>
  <Object name="Owner"><Component type="Sound_Manager_Cntr"/>
    <Object name="Deep"><Object name="Button"><Component type="Button"><OnClick method="CallClip"/></Component></Object></Object>
  </Object>
</Object></Template>)";
    std::ofstream(dir / "Prefab/Anim.xml") << R"(<AnimatorController default="Idle">
  <State name="Idle"><Event time="0.1" method="NoSuchEvent"/><Event time="0.2" method="CallClip"/></State>
</AnimatorController>)";
    std::set<std::string> found;
    for (const Gap& g : BindingCheck(dir).gaps()) found.insert(g.key());
    EXPECT_EQ(found, (std::set<std::string>{"component No_Such_Script_Cntr", "method NoSuchMethod",
                                            "target Nowhere/At_All", "event NoSuchEvent"}));
    fs::remove_all(dir);
}

}  // namespace
