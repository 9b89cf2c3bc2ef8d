/*
 * Turns the command line into options, prepares the engine with its data folder, random seed,
 * language and settings store, then either hands over to a window runner or plays a text script
 * without a window. The script driver reads one length-limited line at a time, splits off the
 * command word, finds it in a table and calls the method listed there. Commands that act as a
 * player look up objects by path, check that the object can be reached, queue input and step the
 * engine so that the input takes effect. Failed commands go through one function that prints and
 * counts them, and the script carries on; the count and the final store commit decide the exit
 * status.
 */
#include "platform/HeadlessDriver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace eng {

// ---- Options --------------------------------------------------------------------------------

GameOptions parseOptions(int argc, char** argv) {
    GameOptions o;
    // Remembers the option itself rather than its value, so that "--after 0" without --screenshot
    // is also caught after the loop.
    bool afterGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, whatever it looks like: "--lang
        // --headless" makes "--headless" the language. When nothing follows, it sets o.error and
        // returns an empty string, which is why the branches below test o.error before replacing
        // the message with their own.
        auto next = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                o.error = a + " needs " + what;
                return "";
            }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--store") {
            o.storePath = next("a file");
            // runGame reads an empty storePath as "no --store given" and opens the default store,
            // so an empty name has to be refused here or the run would write to a store that was
            // not asked for.
            if (o.error.empty() && o.storePath.empty()) o.error = "--store needs a file name (\"\" names none)";
        } else if (a == "--script") {
            o.script = next("a file or -");
            // With an error code, is_directory returns false for a missing path instead of
            // throwing. A missing script is reported later, when runGame opens it; a folder is
            // caught here because opening one as a stream can succeed and then yield nothing.
            std::error_code ec;
            if (o.error.empty() && o.script.empty()) o.error = "--script needs a file or -";
            else if (o.error.empty() && o.script != "-" && std::filesystem::is_directory(o.script, ec))
                o.error = "--script " + o.script + " is a folder, not a script file";
        } else if (a == "--lang") o.lang = next("a language code");
        else if (a == "--assets") o.assets = next("a folder");
        else if (a == "--seed") {
            std::string s = next("a number");
            uint64_t v = 0;
            // from_chars stops at the first character that does not fit, so the end pointer is
            // compared too: "12x" parses as 12 but leaves "x" and is refused. Unsigned parsing
            // takes no sign, and a number over 64 bits comes back as an error.
            auto res = std::from_chars(s.data(), s.data() + s.size(), v);
            if (res.ec != std::errc() || res.ptr != s.data() + s.size()) o.error = "--seed needs a whole number";
            else o.seed = v;
        } else if (a == "--screenshot") o.screenshot = next("a file name (.png)");
        else if (a == "--after") {
            afterGiven = true;
            std::string s = next("a number of seconds");
            auto v = parseDouble(s);
            // Written as !(v >= 0) rather than v < 0 so that a NaN, for which both comparisons are
            // false, is refused as well.
            if (o.error.empty() && (!v || !(*v >= 0) || *v > 24 * 60 * 60))
                o.error = "--after needs seconds (0 to 86400)";
            else if (v) o.screenshotAfter = *v;
        } else if (a == "--size") {
            std::string s = next("a size WxH");
            // "1280x720" splits at index 4 into 1280 and 720. Without an x both halves stay empty
            // and the range test reports the error.
            size_t x = s.find_first_of("xX");
            auto w = x == std::string::npos ? std::nullopt : parseInt32(std::string_view(s).substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : parseInt32(std::string_view(s).substr(x + 1));
            if (o.error.empty() && (!w || !h || *w < 16 || *h < 16 || *w > 16384 || *h > 16384))
                o.error = "--size needs WIDTHxHEIGHT in pixels, e.g. 1280x720";
            else if (w && h) {
                o.windowWidth = *w;
                o.windowHeight = *h;
            }
        } else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else o.error = "unknown option " + a;
        // The first error ends the loop, so a later option cannot overwrite its message.
        if (!o.error.empty()) break;
    }
    if (o.error.empty() && afterGiven && o.screenshot.empty()) o.error = "--after goes with --screenshot FILE.png";
    // A width above 0 stands for --size having been given, since that option accepts nothing under
    // 16. The check waits until the whole line is read, so the order of --headless and the window
    // options does not matter.
    if (o.error.empty() && o.headless && (!o.screenshot.empty() || o.fullscreen || o.windowWidth > 0))
        o.error = "--screenshot, --size and --fullscreen need the window (leave out --headless)";
    return o;
}

// One variable that is set and not empty is enough; an empty one counts as unset. This looks at
// the environment and does not try to open a display.
bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// ---- Literals -------------------------------------------------------------------------------

namespace {

// Lists, tables and vectors nest at most this deep: the parser recurses, and a line of 40,000
// "[" (or "(") would otherwise run it out of stack.
constexpr int kMaxLiteralDepth = 64;

// A recursive descent parser over one line. The cursor i moves forward through s, apart from one
// step back in codePoint, and s is a view, so the text must outlive the parser. Errors leave
// through bad(), which throws with the cursor position.
struct LiteralParser {
    std::string_view s;
    size_t i = 0;
    int depth = 0;
    // Counts one nesting level for as long as it is in scope, so every return from a list, table
    // or vector gives the level back. 64 levels are accepted and the 65th opening bracket throws
    // before the parser recurses further.
    struct Nest {
        LiteralParser& p;
        explicit Nest(LiteralParser& parser) : p(parser) {
            if (++p.depth > kMaxLiteralDepth)
                p.bad("lists, tables and vectors nest deeper than " + std::to_string(kMaxLiteralDepth));
        }
        ~Nest() { --p.depth; }
    };

    void skip() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    [[noreturn]] void bad(const std::string& why) {
        throw ValueError("bad literal at " + std::to_string(i) + ": " + why);
    }
    // Must be called with the cursor on the opening quote and leaves it just after the closing
    // one; token() and set() rely on that position to see what follows the string.
    std::string quoted() {
        ++i;  // opening quote
        std::string out;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            // A backslash as the very last character is kept as text here, and the missing closing
            // quote is then reported below. An escape without a case of its own yields the
            // character itself, which is how an escaped quote or backslash gets through.
            if (c == '\\' && i < s.size()) {
                char e = s[i++];
                switch (e) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'u': appendUtf8(out, codePoint()); break;
                    default: out += e; break;
                }
            } else {
                out += c;
            }
        }
        if (i >= s.size()) bad("unterminated string");
        ++i;
        return out;
    }
    // The code point of a backslash-u escape: four hex digits, or a surrogate pair of two such
    // escapes (the printed form writes control characters this way).
    uint32_t hex4() {
        // The cursor is never past the end, so this unsigned subtraction cannot wrap. The length
        // has to be known before from_chars gets a pointer four characters ahead.
        if (s.size() - i < 4) bad("four hex digits expected after \\u");
        uint32_t v = 0;
        auto res = std::from_chars(s.data() + i, s.data() + i + 4, v, 16);
        if (res.ec != std::errc() || res.ptr != s.data() + i + 4) bad("four hex digits expected after \\u");
        i += 4;
        return v;
    }
    uint32_t codePoint() {
        uint32_t c = hex4();
        // A high surrogate is joined with a low one that follows it: D83D and DE00 give 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && s.substr(i, 2) == "\\u") {
            size_t at = i;
            i += 2;
            uint32_t low = hex4();
            if (low >= 0xDC00 && low < 0xE000) return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // The second escape was not a low surrogate. Stepping back to its backslash lets
            // quoted() read it as a character of its own, while the first half becomes U+FFFD.
            i = at;
        }
        if (c >= 0xD800 && c < 0xE000) return 0xFFFD;  // a lone surrogate
        return c;
    }
    // The order decides the type: the fixed words come first, then a 32-bit int, then a float, and
    // what none of them accepts stays text. Swapping the two number tests would turn whole numbers
    // into floats.
    Value word(std::string_view w) {
        if (w == "true") return Value(true);
        if (w == "false") return Value(false);
        if (w == "none" || w == "null") return Value();
        if (auto n = parseInt32(w)) return Value(*n);
        if (auto f = parseFloat(w)) return Value(*f);
        return Value(std::string(w));
    }
    // Parses one value at the cursor and leaves the cursor behind it. `nested` matters for bare
    // words alone: inside brackets they end at a comma or a closing bracket, at the top level they
    // run to the end of the text.
    Value value(bool nested) {
        skip();
        if (i >= s.size()) bad("value expected");
        char c = s[i];
        if (c == '"') return Value(quoted());
        if (c == '[') {
            const Nest nest(*this);
            ++i;
            ValueList list;
            skip();
            // The empty list is handled before the loop, because the loop expects a value first.
            // This is also why "[1, ]" is an error: after the comma another value must come.
            if (i < s.size() && s[i] == ']') {
                ++i;
                return Value(std::move(list));
            }
            while (true) {
                list.push_back(value(true));
                skip();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == ']') {
                    ++i;
                    break;
                }
                bad("',' or ']' expected");
            }
            return Value(std::move(list));
        }
        if (c == '{') {
            const Nest nest(*this);
            ++i;
            ValueTable table;
            skip();
            if (i < s.size() && s[i] == '}') {
                ++i;
                return Value(std::move(table));
            }
            while (true) {
                skip();
                // Keys must be quoted, also after a comma, so a trailing comma before the closing
                // brace ends here.
                if (i >= s.size() || s[i] != '"') bad("a quoted key expected");
                std::string key = quoted();
                skip();
                if (i >= s.size() || s[i] != ':') bad("':' expected");
                ++i;
                table.set(key, value(true));
                skip();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == '}') {
                    ++i;
                    break;
                }
                bad("',' or '}' expected");
            }
            return Value(std::move(table));
        }
        if (c == '(') {
            const Nest nest(*this);  // a vector's numbers are values too: "(((..." recurses
            ++i;
            float v[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                // A component goes through value() and may therefore be any kind of literal; the
                // number test afterwards refuses text, lists and nested vectors. Exactly three are
                // read: a comma is required after the first two and the closing bracket after the
                // third.
                Value n = value(true);
                if (!n.isNumber()) bad("a number expected in a vector");
                v[k] = n.asFloat();
                skip();
                if (k < 2) {
                    if (i >= s.size() || s[i] != ',') bad("',' expected in a vector");
                    ++i;
                }
            }
            if (i >= s.size() || s[i] != ')') bad("')' expected");
            ++i;
            return Value(Vec3{v[0], v[1], v[2]});
        }
        // What starts with no quote or bracket is a bare word. Blanks inside a nested word belong
        // to it and those at its end are cut off, so "[big door, 2]" holds the text "big door" and
        // the int 2.
        size_t start = i;
        if (nested) {
            while (i < s.size() && s[i] != ',' && s[i] != ']' && s[i] != '}' && s[i] != ')') ++i;
            std::string_view w = s.substr(start, i - start);
            while (!w.empty() && (w.back() == ' ' || w.back() == '\t')) w.remove_suffix(1);
            if (w.empty()) bad("value expected");  // "[1, ]" or "{"a": }"
            return word(w);
        }
        // At the top level a bare word is the rest of the line ("bare words here").
        i = s.size();
        // Moving the cursor to the end first means parseLiteral finds no leftover text, so "red,
        // blue" is one text and not an error.
        return word(s.substr(start));
    }
};

// Also strips a carriage return, so script lines that end in CR LF parse like those that end in
// LF.
std::string_view trimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first token (a "quoted" token may hold spaces); returns the rest.
std::string_view token(std::string_view s, std::string& out) {
    // Clearing `out` first makes an empty result mean "no token", which callers test for missing
    // arguments. The returned rest is a view into the same text and may still start with blanks.
    s = trimView(s);
    out.clear();
    if (s.empty()) return s;
    if (s.front() == '"') {
        LiteralParser p{s};
        out = p.quoted();
        // The rest starts right after the closing quote even when no blank follows it. An
        // unterminated quote throws from quoted().
        return s.substr(p.i);
    }
    size_t end = s.find_first_of(" \t");
    out = std::string(s.substr(0, end));
    return end == std::string_view::npos ? std::string_view() : s.substr(end);
}

// For commands whose one argument is the rest of the line: an unquoted path may hold blanks and is
// kept whole. In a quoted one the escapes are decoded and text after the closing quote is dropped.
// Commands with several arguments use token() instead, where a path with blanks needs quotes.
std::string unquotePath(std::string_view s) {
    s = trimView(s);
    if (s.size() >= 2 && s.front() == '"') {
        std::string out;
        token(s, out);
        return out;
    }
    return std::string(s);
}

// Prints the object and then its children one level deeper, depth first. The mark follows the
// object's own switch, so an active child of an inactive parent is printed without it.
void printTree(std::ostream& out, const GameObject* o, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << o->name();
    if (!o->activeSelf()) out << " [inactive]";
    // The first component that has something to describe supplies the text; later ones are not
    // asked. Quoting the text keeps one object to one line when it holds a line break.
    for (const auto& c : o->components()) {
        std::string text;
        if (c->describe(text)) {
            out << " " << Value(text).toQuoted();
            break;
        }
    }
    out << "\n";
    for (const GameObject* c : o->children()) printTree(out, c, depth + 1);
}

}  // namespace

// The whole text has to be one value: blank text gives an empty Value, and "[1] x" throws because
// "x" is left over. `send` and `call` read their optional argument with this, so leaving it out
// passes an empty Value.
Value parseLiteral(std::string_view text) {
    text = trimView(text);
    if (text.empty()) return Value();
    LiteralParser p{text};
    Value v = p.value(false);
    p.skip();
    if (p.i != text.size())
        throw ValueError("unexpected text after the value: \"" + std::string(text.substr(p.i)) + "\"");
    return v;
}

// ---- Driver ---------------------------------------------------------------------------------

namespace {
constexpr double kMaxWaitSeconds = 24 * 60 * 60;
// `frames` runs at most a day of frames at a time, as `wait` runs at most a day of game time.
constexpr int kMaxFrames = static_cast<int>(kMaxWaitSeconds / Engine::kFixedFrame + 0.5);
// The cut starts 40 bytes above this size, in fail(), so a message just over the limit is printed
// whole rather than shortened by a few characters.
constexpr size_t kMaxErrorQuote = 200;
// Room for the largest key and value the store takes, plus 64 bytes for the command word, the type
// and the separators. readLine holds no more than this in memory.
constexpr size_t kMaxLineBytes = SettingsStore::kMaxValueBytes + SettingsStore::kMaxKeyBytes + 64;
// With the press and the release, which take a frame each, a drag runs 12 frames; the help text of
// `drag` states that number and has to change along with this.
constexpr int kDragSteps = 10;

// The left and top edges belong to the screen, the right and bottom ones do not: at a width of
// 1280, x = 1279.5 is on it and 1280 is off. NaN coordinates fail the comparisons and count as
// off.
bool onScreen(const Vec3& p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Application::screenWidth()) &&
           p.y < static_cast<float>(Application::screenHeight());
}

// Why a player could not press the object ("" when they could).
std::string whyNotClickable(GameObject* o) {
    // Walks the components that can take a click and passes over the others. One that is locked or
    // disabled is enough to refuse, even when another on the same object would accept the click.
    bool any = false;
    for (const auto& c : o->components()) {
        bool locked = false;
        if (auto* b = dynamic_cast<Button*>(c.get())) locked = !b->interactable;
        else if (auto* t = dynamic_cast<Toggle*>(c.get())) locked = !t->interactable;
        else if (auto* h = dynamic_cast<TouchHandler*>(c.get())) {
            // A handler without click bindings does not make the object a button, so it is passed
            // over before its lock is looked at.
            if (h->bindings(TouchEvent::Click).empty()) continue;
            locked = !h->interactable;
        } else if (auto* r = dynamic_cast<PointerReceiver*>(c.get())) {
            if (!r->handles(TouchEvent::Click)) continue;
        } else {
            continue;
        }
        if (locked || !c->enabled()) return "is not interactable";
        any = true;
    }
    return any ? "" : "is not a button";
}

// The screen point at the centre of the object, checked to reach it with `event`; "" or why not.
std::string aimAt(GameObject* o, TouchEvent event, Vec3& point) {
    // The tests run from the general to the particular, so the caller gets the most useful reason:
    // no place, off the screen, catching nothing, covered, not draggable. `point` is meant for use
    // when the result is empty.
    if (!Input::screenPointOf(o, point))
        return "has no place on the screen (no canvas, or no camera for its touch area)";
    if (!onScreen(point)) return "has its centre off the screen";
    // Does the object (or a child) catch touches there at all, covered or not?
    bool catches = false;
    for (GameObject* h : Input::raycastAll(point)) catches = catches || h == o || h->isDescendantOf(o);
    if (!catches) return "catches no touches at its centre (no image of it catches touches there)";
    // For a click the object that would handle it must be this very object. For a drag it is
    // enough that the touch lands on the object or a descendant of it; the drag itself may be
    // handled by another object.
    GameObject* hit = Input::raycast(point);
    GameObject* handler = Input::handlerFor(hit, event);
    if (event == TouchEvent::Click ? handler != o : (hit != o && !hit->isDescendantOf(o)))
        return "is covered by \"" + hit->path() + "\"";
    if (!handler) return "cannot be dragged";
    return "";
}
}  // namespace

Driver::Driver(Engine& engine, std::ostream& out, std::ostream& err) : engine_(engine), out_(out), err_(err) {}

// Returns false so that a command can report and leave in one statement, "return fail(...)". The
// count kept here is what makes runGame return 1.
bool Driver::fail(const std::string& message) {
    ++failures_;
    // The message quotes the input: a huge line is cut, so that one bad command cannot turn
    // into an error line of the same size.
    if (message.size() <= kMaxErrorQuote + 40) {
        err_ << "error: line " << line_ << ": " << message << "\n";
    } else {
        // message[cut] is the first byte left out. While it is a UTF-8 continuation byte (binary
        // 10xxxxxx) the cut would fall inside a character, so it moves back to that character's
        // first byte.
        size_t cut = kMaxErrorQuote;
        while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        err_ << "error: line " << line_ << ": " << message.substr(0, cut) << "... (" << message.size()
             << " characters)\n";
    }
    return false;
}

// Flushing after each line lets a program that feeds commands through a pipe read the answer
// before it sends the next command. `quit` is noticed before another line is read.
void Driver::runAll(std::istream& in) {
    std::string line;
    while (!quit_ && readLine(in, line)) {
        run(line);
        out_.flush();
    }
}

// Reads bytes straight from the stream buffer so that the length can be limited while reading;
// std::getline would store a line of any size first. Returns false when the input ends before a
// single byte, so a last line without a line break is still delivered.
bool Driver::readLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    // c stays an int until it is stored, because end of input is a value outside the byte range;
    // as a char, a 0xFF byte could be taken for it.
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        any = true;
        if (c == '\n') return true;
        // The line break is tested before the length, so a line of exactly kMaxLineBytes is still
        // accepted.
        if (line.size() < kMaxLineBytes) {
            line.push_back(static_cast<char>(c));
            continue;
        }
        // Longer than any command can be (a key and the largest value the store takes): the
        // rest is skipped unread into memory and the line is an error.
        for (c = buf->sbumpc(); c != std::char_traits<char>::eof() && c != '\n'; c = buf->sbumpc()) {}
        ++line_;
        fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; left out");
        line.clear();
        return true;
    }
    // Reading through the buffer bypasses the stream's own state, so the end is marked by hand.
    if (!any) in.setstate(std::ios::eofbit);
    return any;
}

// The one list of commands: run() finds the method here by name, so a new command needs a row in
// it. The array is static, which keeps the returned span valid after the call.
std::span<const Driver::Command> Driver::commands() {
    static constexpr Command kCommands[] = {
        {"scene", "NAME", &Driver::scene, "loads the scene and runs until it has started"},
        {"wait", "SECONDS", &Driver::wait, "runs 1/60 s frames until game time moved by SECONDS"},
        {"frames", "N", &Driver::frames, "runs N frames"},
        {"tap", "PATH", &Driver::tap,
         "touches the object at PATH through the touch dispatch, as a player would (one frame); refused when it is "
         "missing, inactive, not interactable or covered"},
        {"drag", "FROM TO", &Driver::drag, "drags from one object to another through the touch dispatch (12 frames)"},
        {"touch", "X Y", &Driver::touch, "a press and release at screen pixels (one frame)"},
        {"pick", "X Y", &Driver::pick,
         "prints the path of the object a touch at screen pixels X, Y would reach (an empty line for none); runs no "
         "frame"},
        {"key", "NAME", &Driver::key, "a key down this frame, up the next"},
        {"type", "PATH TEXT", &Driver::type,
         "focuses the input field at PATH and types TEXT into it (the rest of the line, or a quoted text), one frame"},
        {"send", "PATH MESSAGE [ARG]", &Driver::send, "sends a named message; an unhandled one is an error"},
        {"call", "PATH METHOD [ARG]", &Driver::call,
         "runs a registered method of a script on PATH and prints what it returns"},
        {"get", "KEY", &Driver::get, "prints the stored value (an empty line when absent)"},
        {"set", "int|float|string KEY VALUE", &Driver::set, "stores a value (the rest of the line; commits at once)"},
        {"delete", "KEY", &Driver::remove, "deletes a key"},
        {"dump", "", &Driver::dump, "every stored key, sorted: `type<TAB>key<TAB>value`"},
        {"tree", "[PATH]", &Driver::tree, "the object tree, two spaces a level, `[inactive]` marks, texts quoted"},
        {"text", "PATH", &Driver::text, "the text shown by the object"},
        {"active", "PATH", &Driver::active, "`true` or `false` (active in the hierarchy)"},
        {"timescale", "[VALUE]", &Driver::timescale, "prints (or sets) the time scale"},
        {"quit", "", &Driver::stop, "stops reading"},
    };
    return kCommands;
}

bool Driver::run(const std::string& raw) {
    // Counted before blank and # lines are skipped, so those lines move the line number in error
    // messages on as well.
    ++line_;
    std::string_view line = trimView(raw);
    if (line.empty() || line.front() == '#') return true;
    std::string cmd;
    std::string_view rest = token(line, cmd);
    rest = trimView(rest);
    for (const Command& c : commands()) {
        if (c.name != cmd) continue;
        // A std::exception thrown inside a command becomes an ordinary failure of that line, and
        // the script goes on with the next one.
        try {
            return (this->*c.run)(rest);
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    return fail("unknown command \"" + cmd + "\"");
}

bool Driver::stop(std::string_view) {
    quit_ = true;
    return true;
}

bool Driver::scene(std::string_view rest) {
    std::string name = unquotePath(rest);
    if (name.empty()) return fail("scene needs a name");
    if (!engine_.LoadSceneNow(name)) return fail("scene \"" + name + "\" is missing");
    return true;
}

bool Driver::wait(std::string_view rest) {
    // In double: "wait 0.1" read as a float is a hair over 0.1 s and would run a 7th frame.
    auto s = parseDouble(rest);
    if (!s || *s < 0) return fail("wait needs a number of seconds");
    // A day of game time is 5 million frames; more is a typo ("wait 1e14"), not a test.
    if (*s > kMaxWaitSeconds)
        return fail("wait: at most " + formatDoubleShortest(kMaxWaitSeconds) + " seconds at a time");
    // A slow time scale takes more frames for the same game time: no more than a day of them.
    const double scale = engine_.timeScale();
    // At scale 0.5, 50000 seconds of game time would take 100000 seconds of frames and are
    // refused; the message then names 86400 * 0.5 = 43200 as the limit. The test for a scale above
    // 0 also keeps the division away from zero.
    if (scale > 0 && *s / scale > kMaxWaitSeconds)
        return fail("wait: at time scale " + formatFloatShortest(engine_.timeScale()) + " at most " +
                    formatFloatShortest(static_cast<float>(kMaxWaitSeconds * scale)) + " seconds at a time");
    engine_.advance(*s);
    return true;
}

bool Driver::frames(std::string_view rest) {
    auto n = parseInt32(rest);
    if (!n || *n < 0) return fail("frames needs a whole number");
    if (*n > kMaxFrames) return fail("frames: at most " + std::to_string(kMaxFrames) + " at a time (a day)");
    engine_.runFrames(*n);
    return true;
}

bool Driver::timescale(std::string_view rest) {
    if (!rest.empty()) {
        auto s = parseFloat(rest);
        // Zero is allowed as a full stop of game time, but a value between zero and the minimum is
        // refused: the smaller the scale, the more frames `wait` needs for the same game time.
        if (!s || *s < 0 || *s > Engine::kMaxTimeScale || (*s > 0 && *s < Engine::kMinTimeScale))
            return fail("timescale needs 0 or a number from " + formatFloatShortest(Engine::kMinTimeScale) + " to " +
                        formatDoubleShortest(Engine::kMaxTimeScale));
        engine_.setTimeScale(*s);
        return true;
    }
    out_ << Value(engine_.timeScale()).toString() << "\n";
    return true;
}

bool Driver::get(std::string_view rest) {
    std::string key = unquotePath(rest);
    if (key.empty()) return fail("get needs a key");
    SettingsStore& st = engine_.store();
    // The type is asked first because the store has a getter for each type. An absent key and a
    // stored empty string both print an empty line; `dump` tells them apart.
    auto type = st.typeOf(key);
    if (!type) out_ << "\n";
    else if (*type == StoreType::Int) out_ << st.GetInt(key) << "\n";
    else if (*type == StoreType::Float) out_ << formatFloatShortest(st.GetFloat(key)) << "\n";
    else out_ << st.GetString(key) << "\n";
    return true;
}

// The type and the key are tokens, so a key with blanks needs quotes; the value is the rest of the
// line with its inner blanks kept. The refusals return before the store is changed.
bool Driver::set(std::string_view rest) {
    std::string type, key;
    rest = token(rest, type);
    rest = token(rest, key);
    if (key.empty()) return fail("set needs a type, a key and a value");
    if (key.size() > SettingsStore::kMaxKeyBytes)
        return fail("set: the key is longer than " + std::to_string(SettingsStore::kMaxKeyBytes) +
                    " bytes; the store refuses it");
    std::string value(trimView(rest));
    SettingsStore& st = engine_.store();
    if (type == "int") {
        auto v = parseInt32(value);
        if (!v) return fail("not a 32-bit whole number: \"" + value + "\"");
        st.SetInt(key, *v);
    } else if (type == "float") {
        auto v = parseFloat(value);
        if (!v) return fail("not a number: \"" + value + "\"");
        st.SetFloat(key, *v);
    } else if (type == "string") {
        // A value in quotes keeps its outer blanks; "a" "b" is stored as written.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            LiteralParser p{value};
            std::string inner = p.quoted();
            // The quotes are taken off when the first quoted string is the whole value. For "a"
            // "b" the parser stops after 3 of 7 characters and the text keeps its quotes. The
            // parser views `value`, so the replacement has to be its last step.
            if (p.i == value.size()) value = std::move(inner);
        }
        // Checked after unquoting, so the limit applies to the text that is stored and not to its
        // escaped form.
        if (value.size() > SettingsStore::kMaxValueBytes)
            return fail("set: the value is longer than " + std::to_string(SettingsStore::kMaxValueBytes) +
                        " bytes; the store refuses it");
        st.SetString(key, value);
    } else {
        return fail("set needs int, float or string");
    }
    engine_.commitStore();
    return true;
}

bool Driver::remove(std::string_view rest) {
    std::string key = unquotePath(rest);
    if (key.empty()) return fail("delete needs a key");
    // The result is not looked at: deleting a key that does not exist succeeds, so a script can
    // use this to reach a known state.
    engine_.store().DeleteKey(key);
    engine_.commitStore();
    return true;
}

bool Driver::dump(std::string_view) {
    // Floats in the same plain decimal form as `get` prints them.
    for (const auto& e : engine_.store().entries()) {
        // std::get<float> throws on an entry of another type, so it must stay behind this test;
        // the conditional evaluates just the branch it picks.
        const bool isFloat = e.type == StoreType::Float;
        out_ << storeTypeName(e.type) << "\t" << e.key << "\t"
             << (isFloat ? formatFloatShortest(std::get<float>(e.value)) : e.text) << "\n";
    }
    return true;
}

bool Driver::tree(std::string_view rest) {
    if (rest.empty()) {
        for (GameObject* r : engine_.roots()) printTree(out_, r, 0);
        return true;
    }
    std::string path = unquotePath(rest);
    GameObject* o = engine_.FindPath(path);
    if (!o) return fail("no object \"" + path + "\"");
    printTree(out_, o, 0);
    return true;
}

// Finds its text as printTree does, from the first component that describes itself, but prints it
// as it is, without quotes or escapes.
bool Driver::text(std::string_view rest) {
    std::string path = unquotePath(rest);
    GameObject* o = engine_.FindPath(path);
    if (!o) return fail("no object \"" + path + "\"");
    for (const auto& c : o->components()) {
        std::string shownText;
        if (c->describe(shownText)) {
            out_ << shownText << "\n";
            return true;
        }
    }
    return fail("\"" + path + "\" shows no text");
}

bool Driver::active(std::string_view rest) {
    std::string path = unquotePath(rest);
    GameObject* o = engine_.FindPath(path);
    if (!o) return fail("no object \"" + path + "\"");
    out_ << (o->activeInHierarchy() ? "true" : "false") << "\n";
    return true;
}

bool Driver::tap(std::string_view rest) {
    std::string path = unquotePath(rest);
    GameObject* o = engine_.FindPath(path);
    if (!o) return fail("tap: no object \"" + path + "\"");
    if (!o->activeInHierarchy()) return fail("tap: \"" + path + "\" is not shown");
    std::string why = whyNotClickable(o);
    if (!why.empty()) return fail("tap: \"" + path + "\" " + why);
    // A player presses the centre of what they see; it reaches the object only if the
    // object is the topmost thing there that takes the press. An object with no place
    // on screen (no layout rect, no touch area) is pressed directly.
    if (o->GetComponent<RectTransform>() || o->GetComponent<TouchArea>()) {
        Vec3 point;
        why = aimAt(o, TouchEvent::Click, point);
        if (!why.empty()) return fail("tap: \"" + path + "\" " + why);
        Input::queuePointerDown(point);
        Input::queuePointerUp(point);
    } else {
        Input::queueClick(o);
    }
    // The click may run game code that destroys the object, so after the step only this reference
    // and the path text are used, not the pointer.
    const ObjectRef target = o->ref();
    // The serial tells a new click from an earlier one on the same object, whose record would show
    // the same target. It is copied before the step, since the step is what moves the record on.
    const uint64_t before = Input::lastClick().serial;
    engine_.step();
    const ClickRecord& click = Input::lastClick();
    if (click.serial == before || click.target != target) return fail("tap: \"" + path + "\" was not pressed");
    // A binding that cannot run or throws fails the command, as a failed `call` does.
    if (click.failedBindings > 0) return fail("tap: a click binding of \"" + path + "\" failed (see the log)");
    return true;
}

// Both points are worked out before the first frame, so the pointer follows a fixed straight line
// even if the objects move while being dragged. The object pointers are not used once frames have
// run, because game code may have destroyed them.
bool Driver::drag(std::string_view rest) {
    std::string fromPath, toPath;
    rest = token(rest, fromPath);
    rest = token(rest, toPath);
    if (toPath.empty() || !trimView(rest).empty()) return fail("drag needs two paths: drag FROM TO");
    GameObject* from = engine_.FindPath(fromPath);
    GameObject* to = engine_.FindPath(toPath);
    if (!from) return fail("drag: no object \"" + fromPath + "\"");
    if (!to) return fail("drag: no object \"" + toPath + "\"");
    if (!from->activeInHierarchy()) return fail("drag: \"" + fromPath + "\" is not shown");
    if (!to->activeInHierarchy()) return fail("drag: \"" + toPath + "\" is not shown");
    Vec3 p0, p1;
    std::string why = aimAt(from, TouchEvent::DragStart, p0);
    if (!why.empty()) return fail("drag: \"" + fromPath + "\" " + why);
    // The end point only needs a place on the screen. It is not tested for being covered, unlike
    // the start, which must catch the press.
    if (!Input::screenPointOf(to, p1)) return fail("drag: \"" + toPath + "\" has no place on the screen");
    if (!onScreen(p1)) return fail("drag: the centre of \"" + toPath + "\" is off the screen");
    const Vec3 d = p1 - p0;
    // Below the threshold the movement would not count as a drag, so the command fails before any
    // input is queued.
    if (std::hypot(d.x, d.y) < Input::dragThreshold())
        return fail("drag: \"" + fromPath + "\" and \"" + toPath + "\" are too close for a drag");
    // Press, move there in even steps (one frame each), release.
    Input::queuePointerDown(p0);
    engine_.step();
    for (int i = 1; i <= kDragSteps; ++i) {
        // The cast makes this a float division; as integers i / 10 would be 0 up to the last step.
        // Step 3 gives 0.3 and step 10 gives 1, the end point, where the release follows.
        const float t = static_cast<float>(i) / kDragSteps;
        Input::queuePointerMove(p0 + d * t);
        engine_.step();
    }
    Input::queuePointerUp(p1);
    engine_.step();
    return true;
}

// Shared by `touch` and `pick`; cmd only goes into the messages. On false the failure has already
// been reported and counted, so the caller returns false without calling fail() again.
bool Driver::screenPoint(const char* cmd, std::string_view rest, Vec3& point) {
    std::string xs, ys;
    rest = token(rest, xs);
    rest = token(rest, ys);
    auto x = parseFloat(xs), y = parseFloat(ys);
    const std::string name(cmd);
    if (!x || !y || !trimView(rest).empty()) return fail(name + " needs two numbers: " + name + " X Y (screen pixels)");
    point = {*x, *y, 0};
    if (!onScreen(point)) return fail(name + ": (" + xs + ", " + ys + ") is off the screen");
    return true;
}

// Unlike `tap`, this does not ask what lies at the point: a touch that reaches nothing still
// succeeds.
bool Driver::touch(std::string_view rest) {
    Vec3 p;
    if (!screenPoint("touch", rest, p)) return false;
    Input::queuePointerDown(p);
    Input::queuePointerUp(p);
    engine_.step();
    return true;
}

// Runs no frame, so it answers for the screen as the commands before it left it.
bool Driver::pick(std::string_view rest) {
    Vec3 p;
    if (!screenPoint("pick", rest, p)) return false;
    GameObject* o = Input::pick(p);
    out_ << (o ? o->path() : std::string()) << "\n";
    return true;
}

bool Driver::key(std::string_view rest) {
    std::string name = unquotePath(rest);
    KeyCode k = keyFromName(name);
    if (k == KeyCode::None)
        return fail("key: unknown key \"" + name + "\" (Escape, Space, Return, A, D, S, W, H, J, K, L, Y, arrows)");
    // Down in this frame, up in the next one.
    Input::queueKeyDown(k);
    engine_.step();
    // The release is queued but no frame is run for it. It waits for the next command that steps
    // the engine, so a script that needs the key seen as up has to follow with `frames` or `wait`.
    Input::queueKeyUp(k);
    return true;
}

bool Driver::type(std::string_view rest) {
    std::string path;
    rest = trimView(token(rest, path));
    if (path.empty()) return fail("type needs a path and a text");
    std::string text;
    // In a quoted text the escapes are decoded and whatever follows the closing quote is dropped;
    // unquoted text is typed as written, backslashes included. A missing text is accepted and
    // types nothing.
    if (!rest.empty() && rest.front() == '"') token(rest, text);
    else text = std::string(rest);
    GameObject* o = engine_.FindPath(path);
    if (!o) return fail("type: no object \"" + path + "\"");
    if (!o->activeInHierarchy()) return fail("type: \"" + path + "\" is not shown");
    auto* field = o->GetComponent<InputField>();
    if (!field) return fail("type: \"" + path + "\" is not an input field");
    if (!field->enabled() || !field->interactable) return fail("type: \"" + path + "\" is not interactable");
    // What is typed is not echoed: it may be a service code.
    field->focus();
    field->typeText(text);
    engine_.step();
    return true;
}

// Splits "PATH NAME [ARG]" for `send` and `call`. An empty result means that the failure is
// already reported and counted, so callers just return false.
std::optional<Driver::Target> Driver::target(const char* cmd, std::string_view rest) {
    Target t;
    rest = token(rest, t.path);
    rest = token(rest, t.name);
    if (t.name.empty()) {
        fail(std::string(cmd) + " needs a path and a name");
        return std::nullopt;
    }
    // Parsed before the object is looked up, so a bad literal is what gets reported when both are
    // wrong. "Door Open 3" passes the int 3, "Door Say hello there" the text "hello there".
    t.arg = parseLiteral(rest);
    t.obj = engine_.FindPath(t.path);
    if (!t.obj) {
        fail(std::string(cmd) + ": no object \"" + t.path + "\"");
        return std::nullopt;
    }
    return t;
}

bool Driver::send(std::string_view rest) {
    const auto t = target("send", rest);
    if (!t) return false;
    if (!t->obj->activeInHierarchy()) return fail("send: \"" + t->path + "\" is inactive");
    // SendMessage tells whether something handled the message, not whether the handler worked. A
    // failure inside a handler shows as a rise in the engine's error count, so the count is
    // compared around the call.
    const size_t errorsBefore = engine_.errorCount();
    if (!engine_.SendMessage(t->obj, t->name, t->arg))
        return fail("send: nothing on \"" + t->path + "\" handles " + t->name);
    if (engine_.errorCount() > errorsBefore) return fail("send: " + t->name + " failed (see the log)");
    return true;
}

// The first component whose class has the method is used, in component order. Unlike `send`, this
// does not test whether the object is active.
bool Driver::call(std::string_view rest) {
    const auto t = target("call", rest);
    if (!t) return false;
    for (const auto& c : t->obj->components()) {
        const MethodEntry* m = c->scriptClass().findMethod(t->name);
        if (!m) continue;
        Value result;
        Component* comp = c.get();
        // guard reports a failing method as false, and `result` is printed only when it succeeded.
        // Both outcomes leave the loop here, so it does not walk on through a component list the
        // method may have changed.
        bool ok = engine_.guard(t->obj, comp->typeName() + "." + t->name, [&] { result = m->call(*comp, t->arg); });
        if (!ok) return fail("call: " + t->name + " failed (see the log)");
        out_ << result.toString() << "\n";
        return true;
    }
    return fail("call: no script on \"" + t->path + "\" has the method " + t->name);
}

// ---- Entry point ----------------------------------------------------------------------------

namespace {
// How long the last commit may wait for a store another program holds.
constexpr double kExitCommitSeconds = 2.0;

std::string usage(const std::string& program) {
    // As many blanks as the program name has characters, so that the second line of options starts
    // under the first.
    const std::string pad(program.size(), ' ');
    return "usage: " + program + " [--store FILE] [--seed N] [--lang CODE] [--assets DIR] [--script FILE|-]\n" +
           "       " + pad + " [--size WxH] [--fullscreen] [--screenshot FILE.png --after SECONDS]   (in a window)\n" +
           "       " + program +
           " --headless [--store FILE] [--seed N] [--lang CODE] [--assets DIR] [--script FILE|-]\n";
}
}  // namespace

// Returns 2 when the options, the window, the display or the script file cannot be used, 1 when a
// command failed or changes were not kept, and 0 otherwise; in a window the runner's own code
// comes first. What shapes the game is set before the engine is created and the first scene
// loaded.
int runGame(int argc, char** argv, const GameDescription& game, WindowRunner window) {
    GameOptions opt = parseOptions(argc, argv);
    if (!opt.error.empty()) {
        std::cerr << opt.error << "\n" << usage(game.programName);
        return 2;
    }
    if (opt.help) {
        std::cout << usage(game.programName);
        return 0;
    }
    if (!opt.headless && !window) {
        std::cerr << "This build has no window; play headless: " << game.programName
                  << " --headless --script FILE (or - for standard input)\n";
        return 2;
    }
    if (!opt.headless && !displayAvailable()) {
        std::cerr << "No display to open the game window on (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset); "
                     "play headless: "
                  << game.programName << " --headless --script FILE, or use xvfb-run or SDL_VIDEODRIVER=offscreen\n";
        return 2;
    }
    if (!opt.assets.empty()) Resources::setRoot(opt.assets);
    else if (!game.dataFolder.empty()) Resources::setRoot(game.dataFolder);
    // Done before the engine exists, so random numbers drawn while it starts and loads the scene
    // already follow the seed. A seed of 0 counts as given.
    if (opt.seed) Random::seed(*opt.seed);
    if (!opt.lang.empty()) SystemInfo::overrideLanguage(opt.lang);

    Engine engine;
    auto store =
        SettingsStore::Open(opt.storePath.empty() ? SettingsStore::DefaultPath(game.programName) : opt.storePath);
    if (!store->openProblem().empty()) std::cerr << store->openProblem() << "\n";
    engine.setStore(std::move(store));
    // The last writes of a session get a few tries while another program holds the file; what
    // still could not be kept is said, and the run does not report success. Nor does a run whose
    // store fell back to memory, at the start or on the way: nothing it changed since is in a file.
    auto keptAtExit = [&engine] {
        SettingsStore& st = engine.store();
        // Read before the commit, because afterwards the count no longer tells how many changes
        // were waiting when the tries began.
        const size_t pending = st.pendingCount();
        if (!st.CommitBeforeExit(kExitCommitSeconds)) {
            std::cerr << "settings: " << pending << " change(s) could not be saved (" << st.commitProblem() << ")\n";
            return false;
        }
        // Tested on its own because a commit that succeeds does not prove that a file was written.
        if (st.fellBack()) {
            std::cerr << "settings: this run's changes were not saved (" << st.openProblem() << ")\n";
            return false;
        }
        return true;
    };
    if (!opt.headless) {
        const int code = window(engine, opt, game);
        // Groups as (kept || code != 0) ? code : 1, and the commit runs first in either case. With
        // unsaved changes a window code of 3 stays 3, while 0 becomes 1.
        return keptAtExit() || code != 0 ? code : 1;
    }
    // The start scene is loaded before the first script line, so a script can act at once without
    // a `scene` command.
    engine.LoadSceneNow(game.startScene);

    Driver driver(engine, std::cout, std::cerr);
    // "-" reads commands from standard input until it ends or `quit` comes. With no script at all
    // the run just loads the start scene and goes on to the final commit.
    if (opt.script == "-") {
        driver.runAll(std::cin);
    } else if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
            std::cerr << "cannot read the script " << opt.script << "\n";
            return 2;
        }
        driver.runAll(in);
    }
    // Kept as a statement of its own: inside the condition below, a failed command would
    // short-circuit it and the last changes would not be committed.
    const bool kept = keptAtExit();
    return driver.failures() > 0 || !kept ? 1 : 0;
}

}  // namespace eng
