#pragma once

#include <cstdarg>
#include <cstdint>

namespace zanith {

class ILogger;

namespace os {

// Every engine log call goes through here to the one process-wide logger. Without a
// logger every call does nothing (and getLogLevel answers 4, "nothing passes").
class Printer
{
public:
    // Not counted: whoever sets it keeps the logger alive and clears it before
    // letting it go.
    static ILogger* Logger;

    static void log(const char* text, std::int32_t level);
    static void log(const char* text, const char* hint, std::int32_t level);
    static void log(const wchar_t* text, std::int32_t level);
    static void vlogf(std::int32_t level, const char* format, std::va_list arguments);
    static void vlogf(const char* format, std::va_list arguments);
    static void logf(std::int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void setLogLevel(std::int32_t level);
    static std::int32_t getLogLevel();
};

} // namespace os
} // namespace zanith
