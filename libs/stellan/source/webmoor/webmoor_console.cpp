#include "webmoor/Console.h"

#include <cstdio>

namespace webmoor {

std::uint32_t ConsoleImplInterface::s_logLevel = 5;
ConsoleImplInterface* Console::s_impl = nullptr;

const char* Console::LevelName(std::uint32_t level)
{
    static const char* const kNames[] = {"", "FATAL", "MAJOR", "MINOR", "INFO", "VERBOSE"};
    return kNames[level < 5 ? level : 5];
}

void Console::Print(std::uint32_t, const char*, ...)
{
}

void Console::Assert(const char* message)
{
    Print(1, "Assert: %s", message);
}

void Console::PrintToStdout(std::uint32_t level, const char* format, va_list arguments)
{
    if (level > ConsoleImplInterface::s_logLevel || !format)
        return;
    std::printf("[WEBMOOR_%s] ", LevelName(level));
    std::vprintf(format, arguments);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace webmoor
