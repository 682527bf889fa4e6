#include "standin/CallLog.h"

namespace {

std::vector<std::string>& Entries()
{
    static std::vector<std::string> entries;
    return entries;
}

// Off unless a test program switches it on: the program's stand-ins are
// called every frame and nothing reads the log there.
bool g_recording = false;

} // namespace

void CallLog::SetRecording(bool on) { g_recording = on; }

bool CallLog::IsRecording() { return g_recording; }

void CallLog::Record(const std::string& call)
{
    if (g_recording)
        Entries().push_back(call);
}

const std::vector<std::string>& CallLog::Calls() { return Entries(); }

void CallLog::Clear() { Entries().clear(); }
