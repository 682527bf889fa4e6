/*
 * Reads one challenge level as seven consecutive integers; it holds no allocated memory and needs
 * no destructor body.
 */
#include "progression/MPChallenge.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPChallenge::Read(RecordReader& in)
{
    category = in.ReadInt();
    condition = in.ReadInt();
    credits = in.ReadInt();
    imageId = in.ReadInt();
    title = in.ReadInt();
    targetValue = in.ReadInt();
    xp = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
