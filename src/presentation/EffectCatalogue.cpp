/*
 * Reads the effect catalogue from XML and answers lookups by effect name. load() checks each row
 * and leaves out bad ones with a warning, so the rest still work; get() keeps one shared catalogue
 * for the current resource root, and find() returns pointers into it.
 */
#include "presentation/EffectCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace {

// The position in kFloors is the floor number that the effect manager passes to the director; -1
// means the name is unknown.
int floorIndex(const std::string& name) {
    for (int i = 0; i < 9; ++i)
        if (name == EffectCatalogue::kFloors[i]) return i;
    return -1;
}

}  // namespace

// A missing document gives an empty catalogue, in which each lookup returns null.
EffectCatalogue EffectCatalogue::load(std::string_view path) {
    EffectCatalogue cat;
    auto doc = eng::Resources::loadXml(path);
    if (!doc) {
        eng::Log::error("effects: no catalogue at " + std::string(path) + "; no effect will show");
        return cat;
    }
    std::set<std::string> seen;
    for (const pugi::xml_node& n : doc->child("EffectCatalogue").children("Effect")) {
        EffectRow row;
        row.name = eng::attr(n, "name").value_or("");
        row.pool = eng::attr(n, "pool").value_or("");
        const std::string where =
            "effects: row " + (row.name.empty() ? std::string("without a name") : "\"" + row.name + "\"");
        if (row.name.empty() || row.pool.empty()) {
            eng::Log::warn(where + " needs a name and a pool; left out");
            continue;
        }
        if (!seen.insert(row.name).second) {
            eng::Log::warn(where + " is listed twice; the first one counts");
            continue;
        }
        // A row without a template attribute uses its effect name.
        row.templateName = eng::attr(n, "template").value_or(row.name);
        row.attach = n.attribute("attach").as_bool(false);
        row.kept = n.attribute("kept").as_bool(false);
        // A lifetime must be zero or more if given. Only a kept row may do without, since nothing
        // else would say when to take the effect back.
        if (auto life = eng::attr(n, "lifetime")) {
            auto v = eng::parseDouble(*life);
            if (!v || *v < 0) {
                eng::Log::warn(where + ": lifetime \"" + *life + "\" is not a number of seconds; left out");
                continue;
            }
            row.lifetime = *v;
        } else if (!row.kept) {
            eng::Log::warn(where + " has no lifetime and is not kept; left out");
            continue;
        }
        if (auto floor = eng::attr(n, "floor")) {
            row.floor = floorIndex(*floor);
            if (row.floor < 0) {
                eng::Log::warn(where + ": unknown floor \"" + *floor + "\"; left out");
                continue;
            }
            // Anything but "always" leaves the visual to the player's option.
            row.floorVisualAlways = eng::attr(n, "floorVisual").value_or("option") == "always";
        }
        const std::string sound = eng::attr(n, "sound").value_or("");
        // Any text other than "on" or "off" counts as None, which leaves the instance's sound
        // children as they are.
        row.sound = sound == "on" ? EffectSound::On : sound == "off" ? EffectSound::Off : EffectSound::None;
        row.tintChild = eng::attr(n, "tintChild").value_or("");
        cat.rows_.push_back(std::move(row));
    }
    return cat;
}

// Loads on first use and again whenever the resource root has changed. A reload replaces the rows,
// so a pointer from find() must not be kept across one.
const EffectCatalogue& EffectCatalogue::get() {
    static std::filesystem::path root;
    static EffectCatalogue cat;
    static bool loaded = false;
    if (!loaded || root != eng::Resources::root()) {
        root = eng::Resources::root();
        cat = load("Data/EffectCatalogue");
        loaded = true;
    }
    return cat;
}

// Goes through the rows in order with an exact match, so letter case counts.
const EffectRow* EffectCatalogue::find(std::string_view name) const {
    for (const EffectRow& r : rows_)
        if (r.name == name) return &r;
    return nullptr;
}

// Lists each pool once, in the order in which the rows first name it.
std::vector<std::string> EffectCatalogue::pools() const {
    std::vector<std::string> out;
    for (const EffectRow& r : rows_)
        if (std::find(out.begin(), out.end(), r.pool) == out.end()) out.push_back(r.pool);
    return out;
}
