// Golden runs: four short driver scripts played by the real program on a fresh store, each
// compared line by line with its expected output (what the script prints, ending with the
// store's dump). Any change in behaviour shows here as a diff; a change meant to alter it
// regenerates the files with tools/update_golden.sh and commits them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
const fs::path kGolden = fs::path(PRINCESS_TEST_DATA).parent_path() / "golden";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class GoldenRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenRunTest, PrintsWhatItPrintedBefore) {
    const std::string name = GetParam();
    testsupport::TempDir dir;
    // The same flags as tools/update_golden.sh.
    const testsupport::GameRun run =
        testsupport::runGame(dir, {"--headless", "--store", dir.file("store.db").string(), "--seed", "1", "--lang",
                                   "EN", "--script", (kGolden / (name + ".script")).string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = linesOf(testsupport::readFile(kGolden / (name + ".out")));
    const std::vector<std::string> got = linesOf(run.out);
    ASSERT_FALSE(want.empty()) << "no expected output for " << name << "; run tools/update_golden.sh";
    // The first difference is the one that explains the rest.
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "<end of output>";
        const std::string g = i < got.size() ? got[i] : "<end of output>";
        ASSERT_EQ(g, w) << name << ".out line " << i + 1
                        << " differs; if the change is meant, run tools/update_golden.sh and commit the result";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenRunTest,
                         ::testing::Values("first_start", "battle_waves", "result_way_back", "status_doll"));

}  // namespace
