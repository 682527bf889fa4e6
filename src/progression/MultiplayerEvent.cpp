/*
 * Reads four integers in their stored order, assigning the fields before checking whether the
 * reader failed.
 */
#include "progression/MultiplayerEvent.h"

#include "records/RecordReader.h"

namespace Structs {

bool MultiplayerEvent::Read(RecordReader& in)
{
    soundOff = in.ReadInt();
    soundOn = in.ReadInt();
    messageOff = in.ReadInt();
    messageOn = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
