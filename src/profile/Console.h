#pragma once

#include <atomic>
#include <cstdint>

namespace savemanager {

// The save library's console: lines "[Qorv_<level>] <message>" through the
// framework console (silent while its switch is off), for levels up to the
// one set. Levels: 1 FATAL, 2 MAJOR, 3 MINOR, 4 INFO, 5 VERBOSE (higher
// levels print as VERBOSE, 0 with an empty name).
// A line starts with one tab per indentation step; indentation moves only
// while the level is above 4. The cloud workers print too, so the level and
// the indentation are atomics.
class Console
{
public:
    static void SetLogLevel(std::int32_t level) { m_logLevel = level; }
    static void PushIndent();
    static void PopIndent();
    static const char* LevelName(std::int32_t level);
    static void Print(std::int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    static std::atomic<std::int32_t> m_logLevel;
    static std::atomic<std::int32_t> m_indentLevel;
};

} // namespace savemanager
