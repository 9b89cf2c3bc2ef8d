/*
 * Puts a level prefix on each log line, may echo it to stderr and keeps it in memory, all in one
 * shared state. The echo settings filter stderr only; a line is kept whatever they are.
 */
#include "platform/Log.h"

#include <cstdio>
#include <unordered_set>

namespace eng {
namespace {
struct LogState {
    std::vector<std::string> lines;
    std::unordered_set<std::string> onceKeys;
    size_t errors = 0;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};
LogState& state() {
    // Built on first use, so static initialisers in other source files can log.
    static LogState s;
    return s;
}
const char* prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warn] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
constexpr size_t kMaxKeptLines = 20000;
}  // namespace

void Log::write(LogLevel level, const std::string& line) {
    auto& s = state();
    std::string full = prefix(level) + line;
    if (level == LogLevel::Error) ++s.errors;
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s\n", full.c_str());
    // At 20000 lines the oldest 10000 go in one move, so shifting is rare. contains() no longer
    // finds those, but errorCount() still counts them.
    if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
    s.lines.push_back(std::move(full));
}

void Log::once(LogLevel level, const std::string& key, const std::string& line) {
    // insert() reports true only for a new key. clear() forgets the keys.
    if (state().onceKeys.insert(key).second) write(level, line);
}

const std::vector<std::string>& Log::lines() { return state().lines; }

void Log::clear() {
    auto& s = state();
    s.lines.clear();
    s.onceKeys.clear();
    s.errors = 0;
}

bool Log::contains(const std::string& fragment) {
    for (const auto& l : state().lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

size_t Log::errorCount() { return state().errors; }
void Log::setEcho(bool on) { state().echo = on; }
void Log::setEchoLevel(LogLevel minimum) { state().echoLevel = minimum; }

}  // namespace eng
