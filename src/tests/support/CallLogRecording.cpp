// The game's tests read the stand-ins' call log: it records from the start
// of the test program (the program itself never switches it on).

#include "standin/CallLog.h"

namespace {

const bool s_recording = [] {
    CallLog::SetRecording(true);
    return true;
}();

} // namespace
