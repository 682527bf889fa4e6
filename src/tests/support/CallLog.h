#pragma once

#include <string>
#include <vector>

#include "support/CaseStart.h"

// The one ordered log of what the tests' recording fakes (devices, drivers,
// sound managers, transports, movies) were asked, so that a test can check
// the order in which the game reached them. Main thread only. Recording is
// off until a test program switches it on: a fuzz target or a benchmark
// drives the fakes over and over and nothing reads the log there. One log
// per program, whichever of its files include this.
class CallLog
{
public:
    // A program that records clears the log at the start of each case, where
    // the kits start their scopes.
    static void SetRecording(bool on)
    {
        RecordingSwitch() = on;
        if (on)
            gametest::CaseStart::Add(&CallLog::Clear);
    }
    // Whether calls are kept: callers on a per-frame path ask before they
    // build the text of a call.
    static bool IsRecording() { return RecordingSwitch(); }
    static void Record(const std::string& call)
    {
        if (RecordingSwitch())
            Entries().push_back(call);
    }
    static const std::vector<std::string>& Calls() { return Entries(); }
    static void Clear() { Entries().clear(); }

private:
    static bool& RecordingSwitch()
    {
        static bool on = false;
        return on;
    }
    static std::vector<std::string>& Entries()
    {
        static std::vector<std::string> entries;
        return entries;
    }
};
