#pragma once
// The headless driver: plays the game without a window, one command a line (docs/ENGINE.md).
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/GameDescription.h"
#include "platform/Value.h"

namespace eng {

class Engine;
class GameObject;

struct GameOptions {
    bool headless = false;
    std::string storePath;  // "" = the default file under the user's data folder
    std::optional<uint64_t> seed;
    std::string lang;
    std::string script;  // "" = none, "-" = standard input
    std::string assets;  // "" = the built-in asset folder
    // The window (ignored headless): --size WxH, --fullscreen, and --screenshot FILE --after
    // SECONDS (play that long in 1/60 s frames, save the frame as PNG, quit).
    int windowWidth = 0, windowHeight = 0;  // 0 = the default size
    bool fullscreen = false;
    std::string screenshot;
    double screenshotAfter = 0;
    bool help = false;
    std::string error;  // set when the command line is wrong
};

GameOptions parseOptions(int argc, char** argv);

// Reads a literal argument: none, true/false, whole numbers (int), other numbers (float),
// "quoted strings", (x, y, z) vectors, [lists] and {"tables": ...} in the printed form of Value;
// anything else is a bare string. Throws ValueError on a malformed list or table.
Value parseLiteral(std::string_view text);

class Driver {
public:
    // One command: its name, the shape of its arguments, what runs it (with the rest of the line)
    // and one line of help. The rows are the command table of docs/ENGINE.md, in its order.
    struct Command {
        std::string_view name;
        std::string_view args;
        bool (Driver::*run)(std::string_view rest);
        std::string_view help;
    };
    static std::span<const Command> commands();

    Driver(Engine& engine, std::ostream& out, std::ostream& err);
    // Runs one command; false when it failed (an error line was written).
    bool run(const std::string& line);
    // Runs every line of a stream until the end or `quit`.
    void runAll(std::istream& in);
    int failures() const { return failures_; }
    bool quit() const { return quit_; }

private:
    bool scene(std::string_view rest);
    bool wait(std::string_view rest);
    bool frames(std::string_view rest);
    bool tap(std::string_view rest);
    bool drag(std::string_view rest);
    bool touch(std::string_view rest);
    bool pick(std::string_view rest);
    bool key(std::string_view rest);
    bool type(std::string_view rest);
    bool send(std::string_view rest);
    bool call(std::string_view rest);
    bool get(std::string_view rest);
    bool set(std::string_view rest);
    bool remove(std::string_view rest);
    bool dump(std::string_view rest);
    bool tree(std::string_view rest);
    bool text(std::string_view rest);
    bool active(std::string_view rest);
    bool timescale(std::string_view rest);
    bool stop(std::string_view rest);
    // What `send` and `call` are aimed at: the object, its path, the message or method name and
    // the argument.
    struct Target {
        GameObject* obj = nullptr;
        std::string path, name;
        Value arg;
    };
    // Nothing (with the error line written) when the line does not name an object that exists.
    std::optional<Target> target(const char* cmd, std::string_view rest);

    bool fail(const std::string& message);
    // Reads "X Y" (screen pixels on the screen) for `cmd`; false with the error line written.
    bool screenPoint(const char* cmd, std::string_view rest, Vec3& point);
    // One line of the script, at most kMaxLineBytes of it kept; false at the end of the input.
    bool readLine(std::istream& in, std::string& line);
    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    int failures_ = 0;
    int line_ = 0;
    bool quit_ = false;
};

// A window back end: plays a prepared engine (options applied, store open) in a window: opens
// it, loads the game's start scene, runs the --script commands if any, then the frame loop.
// Returns the process exit code. The engine layer itself knows no window.
using WindowRunner = int (*)(Engine& engine, const GameOptions& options, const GameDescription& game);

// True when a window can be opened: DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER is set.
bool displayAvailable();

// The game's entry point: parses the options, opens the store, starts in the game's start scene,
// and runs the script when headless; without --headless it hands the engine to `window` (none:
// the game says it has no window and exits with 2). Returns the process exit code.
int runGame(int argc, char** argv, const GameDescription& game, WindowRunner window = nullptr);

}  // namespace eng
