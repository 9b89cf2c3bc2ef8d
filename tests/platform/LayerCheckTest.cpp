// The layers by their sources: the engine (src/platform/) includes nothing of the game or the
// window back end, and no game file includes SDL or the window back end. The build's include
// roots enforce the same; this names the file and the line when someone works around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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
        if (i.project)
            EXPECT_EQ(i.target.rfind("platform/", 0), 0u) << i.file << ":" << i.line << " includes " << i.target;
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

}  // namespace
