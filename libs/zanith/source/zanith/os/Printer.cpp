/*
 * Passes log calls on to the logger held in one static pointer and drops them while that pointer
 * is null. The variadic forms pack their arguments into a va_list for the logger's vlogf, and the
 * formatted forms without a level use level 1.
 */
#include "zanith/os/Printer.h"

#include "zanith/ILogger.h"

namespace zanith {
namespace os {

ILogger* Printer::Logger = nullptr;

void Printer::log(const char* text, std::int32_t level)
{
    if (Logger)
        Logger->log(text, level);
}

void Printer::log(const char* text, const char* hint, std::int32_t level)
{
    if (Logger)
        Logger->log(text, hint, level);
}

void Printer::log(const wchar_t* text, std::int32_t level)
{
    if (Logger)
        Logger->log(text, level);
}

void Printer::vlogf(std::int32_t level, const char* format, std::va_list arguments)
{
    if (Logger)
        Logger->vlogf(level, format, arguments);
}

void Printer::vlogf(const char* format, std::va_list arguments)
{
    vlogf(1, format, arguments);
}

void Printer::logf(std::int32_t level, const char* format, ...)
{
    // Tested before va_start, since a va_list once started must be ended in the same function
    // before it returns.
    if (!Logger)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    Logger->vlogf(level, format, arguments);
    va_end(arguments);
}

void Printer::logf(const char* format, ...)
{
    if (!Logger)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    Logger->vlogf(1, format, arguments);
    va_end(arguments);
}

void Printer::setLogLevel(std::int32_t level)
{
    if (Logger)
        Logger->setLogLevel(level);
}

std::int32_t Printer::getLogLevel()
{
    // The fallback is a plain answer, not a stored level: setLogLevel without a logger leaves
    // nothing behind.
    return Logger ? Logger->getLogLevel() : 4;
}

} // namespace os
} // namespace zanith
