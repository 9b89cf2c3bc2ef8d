#pragma once
// The engine log: one line per event, to stderr, and kept in memory so tests can read it.
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(const std::string& line) { write(LogLevel::Info, line); }
    static void warn(const std::string& line) { write(LogLevel::Warning, line); }
    static void error(const std::string& line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, const std::string& line);

    // Logs a line only the first time this exact key is seen (e.g. a missing resource path).
    static void once(LogLevel level, const std::string& key, const std::string& line);

    // Lines written so far (kept for tests and the headless driver); cleared by clear().
    static const std::vector<std::string>& lines();
    static void clear();
    // True if any kept line contains the fragment.
    static bool contains(const std::string& fragment);
    static size_t errorCount();

    // Echo to stderr (on by default; tests and the driver may quiet it).
    static void setEcho(bool on);
    static void setEchoLevel(LogLevel minimum);
};

}  // namespace eng
