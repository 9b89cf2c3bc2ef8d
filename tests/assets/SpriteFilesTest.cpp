// Every sprite path the game can load has a picture file under assets/. The paths come from the
// same places the game reads them: `sprite` attributes of scenes, templates and animation data,
// and the string literals of the game code. A literal the code completes at run time ("Sprite/
// Item/" + type + "/" + code) is a prefix; a rule below lists what follows it, from the data the
// code reads (the catalogues, the dungeon list, the story scripts). The figures drawn in motion
// (the princesses in battle, their motion data, the effect shapes) are the only paths left
// without files, and each such exception must still be in use.
//
// A picture is added as one line in the table of tools/pictures/make_pictures.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <unistd.h>

#include "core/Data_Manager_Cntr.h"
#include "support/MissingPictures.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(PRINCESS_TEST_DATA).parent_path().parent_path();
constexpr const char* kHowToAdd =
    "add a line for it to the table in tools/pictures/make_pictures.py and run "
    "python3 tools/pictures/make_pictures.py";

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string kLetters = "ABCDEFGHIJKL";

// ---- what follows a prefix the code completes ---------------------------------------------------

std::vector<std::string> catalogueItems(const fs::path& assets) {
    std::set<std::string> out;
    for (const char* lang : {"KO", "EN", "JP", "CH1", "CH2"}) {
        pugi::xml_document doc;
        if (!doc.load_file((assets / "XML" / (std::string("Item_") + lang + ".xml")).c_str())) continue;
        for (const pugi::xml_node& row : doc.document_element().children())
            if (const std::string code = row.attribute("Code").value(); !code.empty())
                out.insert(std::string(row.attribute("Type1").value()) + "/" + code);
    }
    return {out.begin(), out.end()};
}

std::vector<std::string> dungeons(bool withLobbyOnes) {
    std::vector<std::string> out;
    for (std::string_view X : Data_Manager_Cntr::BossTypes)
        if (withLobbyOnes || (X != "Z" && X != "UNLIMITED")) out.emplace_back(X);
    for (std::string_view X : Data_Manager_Cntr::BossTypes_Chapter_2) out.emplace_back(X);
    return out;
}

// The story's lines name a speaker and a face ("3-4 C Angry"), and its directions a background
// ("BGChange:Village").
struct StoryNames {
    std::set<std::string> portraits, backgrounds;
};
StoryNames storyNames(const fs::path& assets) {
    StoryNames out;
    const std::regex line(R"(^\s*\d+(?:-\d+)?\s+([A-L])(?:\s+([A-Za-z]+))?\s*$)");
    const std::regex bg(R"(BGChange:([A-Za-z_0-9]+))");
    if (!fs::is_directory(assets / "Data/Story")) return out;
    for (const auto& e : fs::directory_iterator(assets / "Data/Story")) {
        std::istringstream in(readAll(e.path()));
        for (std::string l; std::getline(in, l);) {
            std::smatch m;
            if (std::regex_match(l, m, line)) {
                out.portraits.insert("Princess_" + m[1].str() + "_Idle");
                if (m[2].matched) out.portraits.insert("Princess_" + m[1].str() + "_" + m[2].str());
            }
            if (std::regex_search(l, m, bg)) out.backgrounds.insert(m[1].str());
        }
    }
    return out;
}

std::vector<std::string> skins(char letter) {
    std::vector<std::string> out{""};
    if (letter <= 'H') out.push_back("_Skin_1");
    if (letter <= 'K') out.push_back("_Skin_2");
    return out;
}

struct Rule {
    std::string prefix;
    std::function<std::vector<std::string>(const fs::path& assets)> rest;
};

// Prefixes the game code completes, and what may follow each.
std::vector<Rule> rules() {
    return {
        {"Sprite/Item/", catalogueItems},
        // the two potions the shop sells and the buffs show
        {"Sprite/Item/Potion/",
         [](const fs::path&) {
             return std::vector<std::string>{"p_5", "p_10"};
         }},
        {"Sprite/Item/Princess/Princess_",
         [](const fs::path&) {
             std::vector<std::string> out;
             for (char L : kLetters)
                 for (const std::string& s : skins(L)) {
                     out.push_back(std::string(1, L) + s);
                     out.push_back(std::string(1, L) + "_Off" + s);
                 }
             return out;
         }},
        {"Sprite/Princess/Portrait/Princess_",
         [](const fs::path&) {
             std::vector<std::string> out;
             for (char L : kLetters)
                 for (const char* face : {"_Idle", "_Skill"}) out.push_back(std::string(1, L) + face);
             return out;
         }},
        {"Sprite/Princess/Portrait/",
         [](const fs::path& assets) {
             const StoryNames s = storyNames(assets);
             return std::vector<std::string>(s.portraits.begin(), s.portraits.end());
         }},
        {"Sprite/UI/Map/Map_",
         [](const fs::path&) {
             std::vector<std::string> out;
             for (const std::string& X : dungeons(true)) {
                 out.push_back(X);
                 out.push_back(X + "_Black");
             }
             return out;
         }},
        {"Sprite/UI/SlotType/",
         [](const fs::path&) {
             return std::vector<std::string>{"GreatSword", "Sword", "SniperGun", "Scythe", "Axe",
                                             "Hammer",     "Staff", "Spear",     "Shield", "SubWeapon"};
         }},
        // the set stones by set number, and the skill books by class
        {"Sprite/Item/Material/Set",
         [](const fs::path&) {
             std::vector<std::string> out;
             for (int n = 1; n <= 46; ++n) out.push_back((n < 10 ? "0" : "") + std::to_string(n) + "_material");
             return out;
         }},
        {"Sprite/Item/SkillBook/SkillBook_",
         [](const fs::path& assets) {
             std::vector<std::string> out;
             for (const std::string& item : catalogueItems(assets))
                 if (item.rfind("SkillBook/SkillBook_", 0) == 0) out.push_back(item.substr(20));
             return out;
         }},
        // the skill window shows the pictures of each princess's action buttons
        {"Sprite/Item/Skill/",
         [](const fs::path& assets) {
             std::set<std::string> names;
             const std::regex skill(R"re(sprite="Sprite/Item/Skill/([A-Za-z_0-9]+)")re");
             for (char L : kLetters) {
                 const std::string text = readAll(assets / "Prefab/Princess" / (std::string("Princess_") + L + ".xml"));
                 for (std::sregex_iterator it(text.begin(), text.end(), skill), end; it != end; ++it)
                     names.insert((*it)[1].str());
             }
             return std::vector<std::string>(names.begin(), names.end());
         }},
        {"Sprite/BG/BG_",
         [](const fs::path& assets) {
             std::vector<std::string> out = dungeons(false);
             for (const std::string& b : storyNames(assets).backgrounds) out.push_back(b);
             return out;
         }},
    };
}

// ---- the check ----------------------------------------------------------------------------------

struct Named {
    std::string path, where;
};

struct SpriteCheck {
    std::vector<Named> missing;           // a path without a file
    std::vector<Named> unknownPrefixes;   // a completed literal no rule covers
    std::vector<std::string> staleRules;  // rules and exceptions nothing uses
    size_t paths = 0;

    SpriteCheck(const fs::path& root, const std::vector<Rule>& ruleList, const std::vector<std::string>& motion) {
        const fs::path assets = root / "assets";
        std::vector<Named> named;
        std::vector<Named> prefixes;
        // sprite attributes of every XML file (scenes, templates, controllers, frame lists)
        for (const auto& e : fs::recursive_directory_iterator(assets)) {
            if (!e.is_regular_file() || e.path().extension() != ".xml") continue;
            pugi::xml_document doc;
            if (!doc.load_file(e.path().c_str())) continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            for (const pugi::xpath_node& n : doc.select_nodes("//*[@sprite]"))
                if (const std::string p = n.node().attribute("sprite").value(); !p.empty()) named.push_back({p, rel});
        }
        // string literals of the game code (the engine names no game picture)
        const std::regex literal(R"lit("(Sprite/[^"\\]*)"(\s*\)?\s*\+)?)lit");
        const std::regex comment(R"(//[^\n]*)");
        for (const auto& e : fs::recursive_directory_iterator(root / "src")) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            if (rel.rfind("src/platform/", 0) == 0) continue;
            const std::string text = std::regex_replace(readAll(e.path()), comment, "");
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                ((*it)[2].matched ? prefixes : named).push_back({(*it)[1].str(), rel});
        }

        std::set<std::string> usedRules, usedMotion;
        auto inMotion = [&](const std::string& p) {
            for (const std::string& m : motion)
                if (p.rfind(m, 0) == 0) return usedMotion.insert(m), true;
            return false;
        };
        for (const Named& pre : prefixes) {
            if (inMotion(pre.path)) continue;
            const Rule* rule = nullptr;
            for (const Rule& r : ruleList)
                if (r.prefix == pre.path) rule = &r;
            if (!rule) {
                unknownPrefixes.push_back(pre);
                continue;
            }
            usedRules.insert(rule->prefix);
            for (const std::string& rest : rule->rest(assets)) named.push_back({pre.path + rest, pre.where});
        }
        std::set<std::string> seen;
        for (const Named& n : named) {
            if (inMotion(n.path) || !seen.insert(n.path).second) continue;
            ++paths;
            if (!fs::exists(assets / (n.path + ".png")) && !fs::exists(assets / (n.path + ".jpg")))
                missing.push_back(n);
        }
        for (const Rule& r : ruleList)
            if (!usedRules.count(r.prefix)) staleRules.push_back("rule " + r.prefix);
        for (const std::string& m : motion)
            if (!usedMotion.count(m)) staleRules.push_back("drawn in motion " + m);
    }
};

TEST(SpriteFilesTest, EverySpritePathTheGameNamesHasAFile) {
    const SpriteCheck check(kRoot, rules(), testsupport::drawnInMotion());
    EXPECT_GT(check.paths, 1000u) << "the sources were not read";
    for (const Named& m : check.missing)
        ADD_FAILURE() << "no picture for \"" << m.path << "\" (named in " << m.where << "): " << kHowToAdd;
    for (const Named& p : check.unknownPrefixes)
        ADD_FAILURE() << p.where << " builds sprite paths from \"" << p.path
                      << "\" + ...: add a rule for what follows it to rules() in tests/assets/SpriteFilesTest.cpp, "
                         "then give each path a picture ("
                      << kHowToAdd << ")";
    for (const std::string& s : check.staleRules)
        ADD_FAILURE() << "nothing uses the " << s << " any more: remove it from tests/assets/SpriteFilesTest.cpp";
}

// The check itself, on a small tree with one fault of each kind.
TEST(SpriteFilesTest, TheCheckFindsEachKindOfFault) {
    const fs::path dir = fs::temp_directory_path() / ("sprite_check_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets/Scene");
    fs::create_directories(dir / "assets/Sprite/UI");
    fs::create_directories(dir / "src/game");
    std::ofstream(dir / "assets/Scene/S.xml") << R"(<Scene name="S">
  <Object name="A"><Component type="Image" sprite="Sprite/UI/Here"/></Object>
  <Object name="B"><Component type="SpriteRenderer" sprite="Sprite/UI/Gone"/></Object>
  <Object name="C"><Component type="SpriteRenderer" sprite="Sprite/Moving/Figure_1"/></Object>
</Scene>)";
    std::ofstream(dir / "assets/Sprite/UI/Here.png") << "x";
    std::ofstream(dir / "assets/Sprite/UI/Tile_1.jpg") << "x";
    std::ofstream(dir / "src/game/X.cpp") << R"(// "Sprite/UI/InAComment" is no path
const char* a = "Sprite/UI/Tile_" + n;
const char* b = "Sprite/UI/Odd_" + n;
const char* c = "Sprite/UI/Also_Gone";
)";
    const std::vector<Rule> rules = {
        {"Sprite/UI/Tile_",
         [](const fs::path&) {
             return std::vector<std::string>{"1", "2"};
         }},
        {"Sprite/UI/Unused_", [](const fs::path&) { return std::vector<std::string>{}; }},
    };
    const SpriteCheck check(dir, rules, {"Sprite/Moving/", "Sprite/Nowhere/"});
    std::set<std::string> missing, unknown;
    for (const Named& m : check.missing) missing.insert(m.path);
    for (const Named& p : check.unknownPrefixes) unknown.insert(p.path);
    EXPECT_EQ(missing, (std::set<std::string>{"Sprite/UI/Gone", "Sprite/UI/Also_Gone", "Sprite/UI/Tile_2"}));
    EXPECT_EQ(unknown, (std::set<std::string>{"Sprite/UI/Odd_"}));
    EXPECT_EQ(check.staleRules,
              (std::vector<std::string>{"rule Sprite/UI/Unused_", "drawn in motion Sprite/Nowhere/"}));
    fs::remove_all(dir);
}

}  // namespace
