/*
 * Reads a perk class: two words, the description before the name.
 */
#include "profile/MPPerkClasss.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPPerkClasss::Read(RecordReader& in)
{
    description = in.ReadInt();
    name = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
