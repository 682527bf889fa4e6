#include "profile/Console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "brum/Console.h"

namespace savemanager {

namespace {

// A message is cut to what one console line holds.
constexpr std::size_t kLineCapacity = 1024;

} // namespace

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
    char message[kLineCapacity];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (length < 0)
        message[0] = 0;
    // Names of saves and keys come from outside: their braces are text, not
    // the console's colour markup.
    const std::string text = brum::EscapeMarkup(message, sizeof message);
    const std::int32_t indent = m_indentLevel;
    const std::string tabs(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
    brum::Println("%s[Qorv_%s] %s", tabs.c_str(), LevelName(level), text.c_str());
}

} // namespace savemanager
