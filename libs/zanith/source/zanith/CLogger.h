#pragma once

#include "zanith/ILogger.h"

namespace zanith {

// The engine logger the game installs: drops messages below its threshold (1 after
// construction), offers the others to the framework's event receivers as a
// CLogEvent, and prints them on the framework console when nobody takes them.
class CLogger : public ILogger
{
public:
    CLogger() = default;

    std::int32_t getLogLevel() const override { return m_threshold; }
    void setLogLevel(std::int32_t level) override { m_threshold = level; }

    void log(const char* text, std::int32_t level) override;
    void log(const char* text, const char* hint, std::int32_t level) override;
    void log(const wchar_t* text, const wchar_t* hint, std::int32_t level) override;
    void log(const wchar_t* text, std::int32_t level) override;
    void vlogf(std::int32_t level, const char* format, std::va_list arguments) override;

private:
    std::int32_t m_threshold = 1;
};

} // namespace zanith
