/*
 * Reads the button record, then one string that this record owns and frees when it is destroyed.
 */
#include "hud/ThumbstickTipPureSWF.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

ThumbstickTipPureSWF::~ThumbstickTipPureSWF()
{
    CustomFree(tipSpare);
}

bool ThumbstickTipPureSWF::Read(RecordReader& in)
{
    HUDButtonPureSWF::Read(in);
    tipSpare = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
