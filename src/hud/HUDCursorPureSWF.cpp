/*
 * Reads a cursor's record as the clip record alone.
 */
#include "hud/HUDCursorPureSWF.h"

#include "records/RecordReader.h"

namespace Structs {

bool HUDCursorPureSWF::Read(RecordReader& in)
{
    // The base's result is dropped because a failed read stays visible in the reader's bad state.
    HUDControlPureSWF::Read(in);
    return !in.IsBad();
}

} // namespace Structs
