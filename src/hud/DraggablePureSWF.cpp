/*
 * Reads the button fields first, then three integers whose order is the record's layout.
 */
#include "hud/DraggablePureSWF.h"

#include "records/RecordReader.h"

namespace Structs {

bool DraggablePureSWF::Read(RecordReader& in)
{
    HUDButtonPureSWF::Read(in);
    swipeThreshold = in.ReadInt();
    slideRange = in.ReadInt();
    directionMask = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
