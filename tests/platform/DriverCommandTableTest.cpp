// The driver's command table and the one in docs/ENGINE.md list the same commands, with the same
// argument shapes, in the same order; each help line is how the docs row begins. The docs are
// read here, so a command added, renamed or dropped on one side only fails this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "support/EngineStateGuard.h"

namespace {

struct DocRow {
    std::string name, args, does;
};

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The cells of a table row; "\|" inside a cell is a bar of the cell's text.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cur += '|';
            ++i;
        } else if (row[i] == '|') {
            out.push_back(trimmed(cur));
            cur.clear();
        } else {
            cur += row[i];
        }
    }
    return out;
}

// The command table under "## Headless driver": its first table headed "| Command | Does |".
std::vector<DocRow> docsCommands(std::string& problem) {
    std::ifstream in(std::filesystem::path(PRINCESS_SOURCE_DIR) / "docs" / "ENGINE.md");
    if (!in) {
        problem = "docs/ENGINE.md cannot be read";
        return {};
    }
    std::vector<DocRow> rows;
    std::string line;
    bool inSection = false, inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Headless driver";
            continue;
        }
        if (!inSection) continue;
        if (!inTable) {
            inTable = line.rfind("| Command | Does |", 0) == 0;
            continue;
        }
        if (line.rfind("|---", 0) == 0) continue;
        if (line.empty() || line[0] != '|') break;
        const auto c = cells(line);
        if (c.size() != 2 || c[0].size() < 2 || c[0].front() != '`' || c[0].back() != '`') {
            problem = "a row that is not \"| `command ARGS` | does |\": " + line;
            return {};
        }
        const std::string usage = c[0].substr(1, c[0].size() - 2);
        const size_t space = usage.find(' ');
        rows.push_back({usage.substr(0, space), space == std::string::npos ? "" : usage.substr(space + 1), c[1]});
    }
    if (rows.empty() && problem.empty()) problem = "no command table under \"## Headless driver\"";
    return rows;
}

TEST(DriverCommandTableTest, DriverAndDocsListTheSameCommands) {
    std::string problem;
    const std::vector<DocRow> docs = docsCommands(problem);
    ASSERT_TRUE(problem.empty()) << problem;

    std::ostringstream driverList, docsList;
    for (const auto& c : eng::Driver::commands()) driverList << c.name << " " << c.args << "\n";
    for (const auto& d : docs) docsList << d.name << " " << d.args << "\n";
    EXPECT_EQ(driverList.str(), docsList.str()) << "the driver's commands (left) and docs/ENGINE.md's (right)";

    for (const auto& c : eng::Driver::commands()) {
        EXPECT_NE(c.run, nullptr) << c.name;
        EXPECT_FALSE(c.help.empty()) << c.name;
        for (const auto& d : docs) {
            if (d.name != c.name) continue;
            EXPECT_EQ(d.does.rfind(std::string(c.help), 0), 0u)
                << c.name << ": the docs say \"" << d.does << "\", the help line \"" << c.help << "\"";
        }
    }
}

// The table is what the driver runs: each listed name, given no arguments, is taken as its
// command (it runs, or refuses its missing arguments), and a name not listed is unknown.
TEST(DriverCommandTableTest, EveryListedNameIsACommand) {
    testsupport::EngineStateGuard state;
    eng::Engine engine;
    engine.setStore(eng::SettingsStore::OpenInMemory());
    std::ostringstream out, err;
    eng::Driver driver(engine, out, err);
    for (const auto& c : eng::Driver::commands()) {
        err.str("");
        driver.run(std::string(c.name));
        EXPECT_EQ(err.str().find("unknown command"), std::string::npos) << c.name << ": " << err.str();
    }
    err.str("");
    EXPECT_FALSE(driver.run("teleport"));
    EXPECT_NE(err.str().find("unknown command \"teleport\""), std::string::npos) << err.str();
}

}  // namespace
