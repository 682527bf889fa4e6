/*
 * Reads a stick base's settings after the common thumbstick part, and frees the tip name it owns.
 */
#include "hud/ThumbstickBasePureSWF.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

ThumbstickBasePureSWF::~ThumbstickBasePureSWF()
{
    CustomFree(tipName);
}

bool ThumbstickBasePureSWF::Read(RecordReader& in)
{
    ThumbstickPureSWF::Read(in);
    tipName = in.ReadString();
    radius = in.ReadInt();
    deadZone = in.ReadInt();
    // Each axis takes four words: sensitivity, two spares, curve. The spares must be read to keep
    // the later fields in step.
    sensitivityX = in.ReadInt();
    stickSpare1 = in.ReadInt();
    stickSpare2 = in.ReadInt();
    curveX = in.ReadInt();
    sensitivityY = in.ReadInt();
    stickSpare3 = in.ReadInt();
    stickSpare4 = in.ReadInt();
    curveY = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
