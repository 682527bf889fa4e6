/*
 * Adds no stored words to the button record it reads.
 */
#include "hud/ThumbstickPureSWF.h"

#include "records/RecordReader.h"

namespace Structs {

bool ThumbstickPureSWF::Read(RecordReader& in)
{
    HUDButtonPureSWF::Read(in);
    return !in.IsBad();
}

} // namespace Structs
