// The game's tests read the fakes' call log: it records from the start of
// the test program, and the kits make their objects of the recording kinds.

#include "support/CallLog.h"
#include "support/RecordingKinds.h"

namespace {

const bool s_recording = [] {
    CallLog::SetRecording(true);
    gametest::UseRecordingKinds();
    return true;
}();

} // namespace
