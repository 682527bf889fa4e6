/*
 * Reads a perk category, one word long, from a record stream.
 */
#include "profile/MPPerkCategories.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPPerkCategories::Read(RecordReader& in)
{
    description = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
