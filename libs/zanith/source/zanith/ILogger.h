#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdarg>
#include <cstdint>

namespace zanith {

// The engine's logging sink. Levels: 1 information, 2 warning, 3 error; a message
// goes out when its level is at least the logger's threshold, and a threshold of 4
// lets nothing through.
class ILogger : public IReferenceCounted
{
public:
    virtual std::int32_t getLogLevel() const = 0;
    virtual void setLogLevel(std::int32_t level) = 0;

    // The text is printed as it stands, never used as a format.
    virtual void log(const char* text, std::int32_t level) = 0;
    // Printed as "text: hint".
    virtual void log(const char* text, const char* hint, std::int32_t level) = 0;
    virtual void log(const wchar_t* text, const wchar_t* hint, std::int32_t level) = 0;
    virtual void log(const wchar_t* text, std::int32_t level) = 0;
    virtual void vlogf(std::int32_t level, const char* format, std::va_list arguments) = 0;

    void logf(std::int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        std::va_list arguments;
        va_start(arguments, format);
        vlogf(level, format, arguments);
        va_end(arguments);
    }
};

} // namespace zanith
