/*
 * Reads the thumbstick part first, then the one word stored after it.
 */
#include "hud/ReticleTargetterPureSWF.h"

#include "records/RecordReader.h"

namespace Structs {

bool ReticleTargetterPureSWF::Read(RecordReader& in)
{
    ThumbstickPureSWF::Read(in);
    reticleSpare = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
