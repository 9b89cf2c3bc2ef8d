#pragma once
// The headless driver: plays the game without a window, one command a line (docs/ENGINE.md).
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace eng {

class Engine;

struct GameOptions {
    bool headless = false;
    std::string storePath;  // "" = the default file under the user's data folder
    std::optional<uint64_t> seed;
    std::string lang;
    std::string script;  // "" = none, "-" = standard input
    std::string assets;  // "" = the built-in asset folder
    bool help = false;
    std::string error;   // set when the command line is wrong
};

GameOptions parseOptions(int argc, char** argv);

// Reads a literal argument: none, true/false, whole numbers (int), other numbers (float),
// "quoted strings", (x, y, z) vectors, [lists] and {"tables": ...} in the printed form of Value;
// anything else is a bare string. Throws ValueError on a malformed list or table.
Value parseLiteral(std::string_view text);

class Driver {
public:
    Driver(Engine& engine, std::ostream& out, std::ostream& err);
    // Runs one command; false when it failed (an error line was written).
    bool run(const std::string& line);
    // Runs every line of a stream until the end or `quit`.
    void runAll(std::istream& in);
    int failures() const { return failures_; }
    bool quit() const { return quit_; }

private:
    bool fail(const std::string& message);
    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    int failures_ = 0;
    int line_ = 0;
    bool quit_ = false;
};

// The game's entry point: parses the options, opens the store, starts in "Main", and runs the
// script when headless. Returns the process exit code.
int runGame(int argc, char** argv);

}  // namespace eng
