#include "profile/Console.h"

#include <cstdarg>
#include <cstdio>

namespace savemanager {

std::atomic<std::int32_t> Console::m_logLevel{0};
std::atomic<std::int32_t> Console::m_indentLevel{0};

void Console::PushIndent()
{
    if (m_logLevel > 4)
        ++m_indentLevel;
}

void Console::PopIndent()
{
    if (m_logLevel > 4)
        --m_indentLevel;
}

const char* Console::LevelName(std::int32_t level)
{
    static const char* const kNames[] = {"", "FATAL", "MAJOR", "MINOR", "INFO", "VERBOSE"};
    if (level <= 0)
        return kNames[0];
    return kNames[level > 5 ? 5 : level];
}

void Console::Print(std::int32_t level, const char* format, ...)
{
    if (level > m_logLevel || format == nullptr)
        return;
    const std::int32_t indent = m_indentLevel;
    for (std::int32_t i = 0; i < indent; ++i)
        std::fputc('\t', stdout);
    std::printf("[Qorv_%s] ", LevelName(level));
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace savemanager
