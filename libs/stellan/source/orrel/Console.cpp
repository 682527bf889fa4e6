#include "orrel/Console.h"

#include <cstdarg>
#include <cstdio>

namespace orrel {

unsigned int Console::m_logLevel = 0;
unsigned int Console::m_indentLevel = 0;

const char* Console::LevelName(unsigned int level)
{
    switch (level) {
    case 0:
        return "";
    case 1:
        return "FATAL";
    case 2:
        return "MAJOR";
    case 3:
        return "MINOR";
    case 4:
        return "INFO";
    default:
        return "VERBOSE";
    }
}

void Console::Print(unsigned int level, const char* format, ...)
{
    if (m_logLevel < level)
        return;
    for (unsigned int i = 0; i < m_indentLevel; ++i)
        std::fputc('\t', stdout);
    std::printf("[ORREL_%s] ", LevelName(level));
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
}

void Console::Indent()
{
    if (m_logLevel >= 5)
        ++m_indentLevel;
}

void Console::Unindent()
{
    if (m_logLevel >= 5 && m_indentLevel > 0)
        --m_indentLevel;
}

} // namespace orrel
