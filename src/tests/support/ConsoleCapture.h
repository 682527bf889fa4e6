#pragma once

// Captures what the framework console prints (standard output) while it lives,
// with the console switched on. The console's file goes to a temporary HOME of
// the test process, never to the user's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "brum/Console.h"
#include "resources/AKLogger.h"
#include "support/LogFilterScope.h"
#include "support/ProgramFolder.h"

namespace gametest {

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        m_previous = brum::SetOutputDebugString(true);
        // Once per process: the console opens its file on its first line. An
        // empty line does it here, so that tests which count allocations see
        // only their own.
        static const bool ready = [] {
            const std::string home = MakeProgramFolder("arkwarden-game-test");
            if (!home.empty())
                ::setenv("HOME", home.c_str(), 1);
            brum::Print("%s", "");
            return true;
        }();
        (void)ready;
        ::testing::internal::CaptureStdout();
    }
    ~ConsoleCapture()
    {
        if (!m_taken)
            ::testing::internal::GetCapturedStdout();
        brum::SetOutputDebugString(m_previous);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything printed since the capture began; ends the capture.
    std::string Take()
    {
        m_taken = true;
        return ::testing::internal::GetCapturedStdout();
    }

private:
    bool m_previous = false;
    bool m_taken = false;
};

// A captured log with the line end the logger puts after each line taken
// off, its lines' texts kept in order: for tests that compare what was said
// rather than how the console broke it into lines.
inline std::string WithoutLineEnds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// What the action logs in the one category from the minimum level on.
inline std::string LoggedLines(int category, int minimumLevel, const std::function<void()>& action)
{
    LogFilterScope only(false, minimumLevel);
    AKLogger::SetCategoryEnabled(category, true);
    ConsoleCapture console;
    action();
    return console.Take();
}

} // namespace gametest
