#pragma once

#include <string>
#include <vector>

// The one ordered log of the stand-ins' calls: every stand-in records what
// it was asked, so that tests can check the order in which the game reached
// subsystems that are not built yet. Main thread only. Recording is off
// until a test program switches it on: the program's stand-ins are called
// every frame and nothing reads the log there.
class CallLog
{
public:
    static void SetRecording(bool on);
    // Whether calls are kept: callers on a per-frame path ask before they
    // build the text of a call.
    static bool IsRecording();
    static void Record(const std::string& call);
    static const std::vector<std::string>& Calls();
    static void Clear();
};
