/*
 * Reads a trophy as six words in a fixed order, checking the reader once after the last.
 */
#include "progression/Trophy.h"

#include "records/RecordReader.h"

namespace Structs {

bool Trophy::Read(RecordReader& in)
{
    reserved = in.ReadInt();
    description = in.ReadInt();
    name = in.ReadInt();
    externalId = in.ReadInt();
    id = in.ReadInt();
    unlocked = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
