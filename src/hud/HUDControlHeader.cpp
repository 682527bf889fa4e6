/*
 * Reads the single tag field and reports whether the reader is still good.
 */
#include "hud/HUDControlHeader.h"

#include "records/RecordReader.h"

namespace Structs {

bool HUDControlHeader::Read(RecordReader& in)
{
    type = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
