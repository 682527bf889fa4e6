#pragma once

// Sets the logger's switches and minimum level for one test and puts back
// what was there before (everything off and level 0 in a fresh process). The
// filters are not saved meanwhile. Made with Keep, it changes nothing and
// only puts back at its end what the scope found.

#include "resources/AKLogger.h"

namespace gametest {

class LogFilterScope
{
public:
    struct Keep
    {
    };
    explicit LogFilterScope(Keep)
    {
        m_saveFilters = AKLogger::s_saveFilters;
        m_level = AKLogger::s_akLogLevel.load();
        for (int i = 0; i < AKLogger::kCategoryCount; ++i)
            m_switches[i] = AKLogger::IsCategoryEnabled(i);
    }
    // All categories on or off, at the given minimum level.
    explicit LogFilterScope(bool allOn = true, int level = 0) : LogFilterScope(Keep{})
    {
        AKLogger::s_saveFilters = nullptr;
        for (int i = 0; i < AKLogger::kCategoryCount; ++i)
            AKLogger::SetCategoryEnabled(i, allOn);
        AKLogger::s_akLogLevel = level;
    }
    ~LogFilterScope()
    {
        for (int i = 0; i < AKLogger::kCategoryCount; ++i)
            AKLogger::SetCategoryEnabled(i, m_switches[i]);
        AKLogger::s_akLogLevel = m_level;
        AKLogger::s_saveFilters = m_saveFilters;
    }
    LogFilterScope(const LogFilterScope&) = delete;
    LogFilterScope& operator=(const LogFilterScope&) = delete;

private:
    bool m_switches[AKLogger::kCategoryCount] = {};
    int m_level = 0;
    void (*m_saveFilters)() = nullptr;
};

} // namespace gametest
