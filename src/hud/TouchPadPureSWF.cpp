/*
 * Reads a touch pad's settings after the common thumbstick part, and frees the inner control's
 * name it owns.
 */
#include "hud/TouchPadPureSWF.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

TouchPadPureSWF::~TouchPadPureSWF()
{
    CustomFree(innerName);
}

bool TouchPadPureSWF::Read(RecordReader& in)
{
    ThumbstickPureSWF::Read(in);
    innerName = in.ReadString();
    historyLength = in.ReadInt();
    padSpare1 = in.ReadInt();
    // Each axis stores its maximum before its minimum.
    sensitivityXMax = in.ReadInt();
    sensitivityXMin = in.ReadInt();
    padSpare2 = in.ReadInt();
    sensitivityYMax = in.ReadInt();
    sensitivityYMin = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
