#pragma once

#include <cstdarg>
#include <cstdint>

namespace webmoor {

// The receiver of log lines that the embedding application may register.
class ConsoleImplInterface
{
public:
    virtual ~ConsoleImplInterface() = default;
    virtual void Log(std::uint32_t level, const char* format, va_list arguments) = 0;

    static void SetLogLevel(std::uint32_t level) { s_logLevel = level; }
    // Lines above this level are not meant for output.
    static std::uint32_t s_logLevel;
};

// The library's log entry point. Levels: 1 fatal, 2 major, 3 minor, 4 info, 5
// and above verbose.
class Console
{
public:
    static void SetImpl(ConsoleImplInterface* impl) { s_impl = impl; }
    // The library is silent: every line handed here is discarded.
    static void Print(std::uint32_t level, const char* format, ...);
    static void Assert(const char* message);
    // The default console form: "[WEBMOOR_<level name>] " and the line on
    // standard output, for levels up to s_logLevel.
    static void PrintToStdout(std::uint32_t level, const char* format, va_list arguments);
    static const char* LevelName(std::uint32_t level);

    static ConsoleImplInterface* s_impl;
};

} // namespace webmoor
