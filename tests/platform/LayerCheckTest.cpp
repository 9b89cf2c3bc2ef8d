// The layers by their sources: the engine (src/platform/) includes nothing of the game or the
// window back end, and no game file includes SDL or the window back end. The build's include
// roots enforce the same; this names the file and the line when someone works around them.
// Among the game folders, src/layers.txt declares which may include which; this enforces it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kSrc = fs::path(PRINCESS_SOURCE_DIR) / "src";

struct Include {
    std::string file;
    int line;
    std::string target;
    bool project;  // "quoted", not <system>
};

std::vector<Include> includesUnder(const fs::path& dir, bool recursive) {
    std::vector<Include> out;
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    auto scan = [&](const fs::path& p) {
        if (p.extension() != ".cpp" && p.extension() != ".h") return;
        std::ifstream in(p);
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, include))
                out.push_back(
                    {fs::relative(p, kSrc.parent_path()).generic_string(), n, m[2].str(), m[1].str() == "\""});
        }
    };
    if (recursive)
        for (const auto& e : fs::recursive_directory_iterator(dir)) scan(e.path());
    else
        for (const auto& e : fs::directory_iterator(dir)) scan(e.path());
    return out;
}

bool isGameFolder(const fs::path& p) {
    const std::string name = p.filename().string();
    return fs::is_directory(p) && name != "platform";
}

TEST(LayerCheckTest, TheEngineIncludesOnlyItself) {
    for (const Include& i : includesUnder(kSrc / "platform", false)) {
        if (i.project)
            EXPECT_TRUE(i.target.rfind("platform/", 0) == 0 && i.target.rfind("platform/sdl/", 0) != 0)
                << i.file << ":" << i.line << " includes " << i.target;
        else EXPECT_NE(i.target.rfind("SDL", 0), 0u) << i.file << ":" << i.line << " includes " << i.target;
    }
    // The window back end builds on the engine only.
    for (const Include& i : includesUnder(kSrc / "platform" / "sdl", true))
        if (i.project) {
            EXPECT_EQ(i.target.rfind("platform/", 0), 0u) << i.file << ":" << i.line << " includes " << i.target;
        }
}

TEST(LayerCheckTest, GameCodeNeverReachesTheWindow) {
    int files = 0;
    for (const auto& area : fs::directory_iterator(kSrc)) {
        if (!isGameFolder(area.path())) continue;
        for (const Include& i : includesUnder(area.path(), true)) {
            ++files;
            EXPECT_NE(i.target.rfind("SDL", 0), 0u) << i.file << ":" << i.line << " includes " << i.target;
            EXPECT_NE(i.target.rfind("platform/sdl/", 0), 0u) << i.file << ":" << i.line << " includes " << i.target;
        }
    }
    EXPECT_GT(files, 50) << "no game sources found under " << kSrc;
}

// ---- The order of the game folders ----------------------------------------------------------

struct Edge {
    std::string from, to, reason;  // from: a folder or a file under src/
    int line = 0;
};
struct Layers {
    std::map<std::string, int> layerOf;  // folder -> its layer, 0 at the bottom
    std::vector<Edge> up;
    std::vector<std::string> errors;  // what the file itself gets wrong
};

Layers readLayers(std::istream& in) {
    Layers l;
    int layer = 0, n = 0;
    const std::regex edge(R"(^up\s+(\S+)\s*->\s*([a-z_]+)\s*:\s*(.*\S)\s*$)");
    for (std::string text; std::getline(in, text);) {
        ++n;
        if (text.empty() || text[0] == '#') continue;
        std::smatch m;
        if (text.rfind("up", 0) == 0 && (text.size() == 2 || text[2] == ' ')) {
            if (std::regex_match(text, m, edge)) l.up.push_back({m[1].str(), m[2].str(), m[3].str(), n});
            else l.errors.push_back("line " + std::to_string(n) + ": an edge is \"up <from> -> <to>: <reason>\"");
            continue;
        }
        std::istringstream folders(text);
        for (std::string f; folders >> f;)
            if (!l.layerOf.emplace(f, layer).second)
                l.errors.push_back("line " + std::to_string(n) + ": " + f + " is in two layers");
        ++layer;
    }
    return l;
}

// The folder of a game include ("battle/Battle_Manager_Cntr.h" -> "battle"), or "".
std::string folderOf(const std::string& target) {
    const size_t slash = target.find('/');
    return slash == std::string::npos ? "" : target.substr(0, slash);
}

// Every include of one game folder by another that the order does not allow, as
// "<file>:<line> includes <target> (<from> is below <to>)"; the edges that allowed one are
// marked in `used`.
std::vector<std::string> orderViolations(const Layers& l, const std::vector<Include>& includes,
                                         std::set<size_t>* used = nullptr) {
    std::vector<std::string> out;
    for (const Include& i : includes) {
        if (!i.project) continue;
        // i.file is "src/<folder>/..."
        const std::string file = i.file.substr(i.file.find('/') + 1);
        const std::string from = folderOf(file), to = folderOf(i.target);
        if (to.empty() || to == from || to == "platform" || !l.layerOf.count(to) || !l.layerOf.count(from)) continue;
        if (l.layerOf.at(to) < l.layerOf.at(from)) continue;
        bool allowed = false;
        for (size_t k = 0; k < l.up.size(); ++k)
            if (l.up[k].to == to && (l.up[k].from == from || l.up[k].from == file)) {
                allowed = true;
                if (used) used->insert(k);
            }
        if (!allowed)
            out.push_back(i.file + ":" + std::to_string(i.line) + " includes " + i.target + " (" + from +
                          (l.layerOf.at(to) == l.layerOf.at(from) ? " is beside " : " is below ") + to +
                          " in src/layers.txt, and no edge allows it)");
    }
    return out;
}

TEST(LayerCheckTest, GameFoldersKeepTheirDeclaredOrder) {
    std::ifstream file(kSrc / "layers.txt");
    ASSERT_TRUE(file) << "no " << kSrc / "layers.txt";
    const Layers l = readLayers(file);
    for (const std::string& e : l.errors) ADD_FAILURE() << "src/layers.txt " << e;

    // Every game folder has its layer, and every layer names folders that are there.
    for (const auto& area : fs::directory_iterator(kSrc)) {
        if (!isGameFolder(area.path())) continue;
        EXPECT_TRUE(l.layerOf.count(area.path().filename().string()))
            << "src/" << area.path().filename().string() << " has no layer in src/layers.txt";
    }
    for (const auto& [folder, layer] : l.layerOf)
        EXPECT_TRUE(fs::is_directory(kSrc / folder))
            << "src/layers.txt names " << folder << ", which is not under src/";

    // Each edge goes up from a folder or file that is there, and says why.
    for (const Edge& e : l.up) {
        const std::string from = folderOf(e.from).empty() ? e.from : folderOf(e.from);
        EXPECT_TRUE(fs::exists(kSrc / e.from)) << "src/layers.txt line " << e.line << ": no src/" << e.from;
        ASSERT_TRUE(l.layerOf.count(from) && l.layerOf.count(e.to)) << "src/layers.txt line " << e.line;
        EXPECT_GE(l.layerOf.at(e.to), l.layerOf.at(from))
            << "src/layers.txt line " << e.line << ": " << e.from << " -> " << e.to << " goes down: no edge needed";
        EXPECT_GE(e.reason.size(), 10u) << "src/layers.txt line " << e.line << ": say why the edge is needed";
    }

    std::vector<Include> all;
    for (const auto& [folder, layer] : l.layerOf)
        if (fs::is_directory(kSrc / folder))
            for (const Include& i : includesUnder(kSrc / folder, true)) all.push_back(i);
    std::set<size_t> used;
    for (const std::string& v : orderViolations(l, all, &used)) ADD_FAILURE() << v;
    for (size_t k = 0; k < l.up.size(); ++k)
        EXPECT_TRUE(used.count(k)) << "src/layers.txt line " << l.up[k].line << ": the edge " << l.up[k].from << " -> "
                                   << l.up[k].to << " is no longer used; remove it";
}

// The check itself: an include against the order is named, one an edge allows is not.
TEST(LayerCheckTest, AnIncludeAgainstTheOrderIsNamed) {
    std::istringstream text(
        "# bottom first\ncore\nstory menus\nbattle\nup story/Chat.cpp -> battle: the talk hands back\n");
    const Layers l = readLayers(text);
    ASSERT_TRUE(l.errors.empty());
    const std::vector<Include> includes = {
        {"src/battle/B.cpp", 3, "story/Chat.h", true},      // down: allowed
        {"src/story/Chat.cpp", 4, "battle/B.h", true},      // up, by its edge
        {"src/story/Other.cpp", 5, "battle/B.h", true},     // up, the edge is for another file
        {"src/core/Rules.cpp", 6, "menus/Word.h", true},    // up, no edge
        {"src/menus/Title.cpp", 7, "story/Chat.h", true},   // beside
        {"src/core/Rules.cpp", 8, "core/Common.h", true},   // its own folder
        {"src/core/Rules.cpp", 9, "platform/Log.h", true},  // the engine
        {"src/core/Rules.cpp", 10, "battle/x.h", false},    // a <system> header
    };
    const std::vector<std::string> v = orderViolations(l, includes);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0],
              "src/story/Other.cpp:5 includes battle/B.h (story is below battle in src/layers.txt, and no "
              "edge allows it)");
    EXPECT_EQ(v[1],
              "src/core/Rules.cpp:6 includes menus/Word.h (core is below menus in src/layers.txt, and no "
              "edge allows it)");
    EXPECT_EQ(v[2],
              "src/menus/Title.cpp:7 includes story/Chat.h (menus is beside story in src/layers.txt, and no "
              "edge allows it)");

    std::istringstream bad("core\ncore battle\nup story -> battle\n");
    EXPECT_EQ(readLayers(bad).errors.size(), 2u);
}

}  // namespace
