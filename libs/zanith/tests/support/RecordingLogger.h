/*
 * Keeps log lines in memory, so that a test can look at what the engine reported. Constructing the
 * logger puts it in os::Printer::Logger, the log overloads append text and level to lines, and the
 * destructor puts the former logger back. Nested loggers must therefore go in the reverse order of
 * their making.
 */
#pragma once

#include "zanith/ILogger.h"
#include "zanith/os/Printer.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zanith {
namespace test {

// A logger that keeps every line it is given, with its level; installed as the
// engine's logger for the life of the object.
class RecordingLogger : public ILogger
{
public:
    // previous is read before Logger is overwritten; the other way round, the destructor would
    // reinstall this dying object.
    RecordingLogger() : ILogger() { grab(); previous = os::Printer::Logger; os::Printer::Logger = this; }
    ~RecordingLogger() override { os::Printer::Logger = previous; }

    // The threshold is just stored and given back: it filters nothing out of lines.
    std::int32_t getLogLevel() const override { return threshold; }
    void setLogLevel(std::int32_t level) override { threshold = level; }
    void log(const char* text, std::int32_t level) override { lines.emplace_back(text, level); }
    void log(const char* text, const char* hint, std::int32_t level) override
    {
        lines.emplace_back(std::string(text) + ": " + hint, level);
    }
    void log(const wchar_t*, const wchar_t*, std::int32_t level) override { lines.emplace_back("<wide>", level); }
    void log(const wchar_t*, std::int32_t level) override { lines.emplace_back("<wide>", level); }
    void vlogf(std::int32_t level, const char* format, std::va_list arguments) override
    {
        char buffer[1024];
        // Longer text is cut to 1023 characters and the terminator.
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        lines.emplace_back(buffer, level);
    }

    std::string lastLine() const { return lines.empty() ? std::string() : lines.back().first; }

    std::vector<std::pair<std::string, std::int32_t>> lines;
    std::int32_t threshold = 1;

private:
    ILogger* previous = nullptr;
};

} // namespace test
} // namespace zanith
