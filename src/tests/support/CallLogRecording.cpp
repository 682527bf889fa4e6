// The game's tests read the fakes' call log: it records from the start of
// the test program.

#include "support/CallLog.h"

namespace {

const bool s_recording = [] {
    CallLog::SetRecording(true);
    return true;
}();

} // namespace
