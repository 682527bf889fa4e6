/*
 * Fills a record stored as one boolean and then three words, in that order.
 */
#include "records/PoolEntryR_.h"

#include "records/RecordReader.h"

namespace Structs {

bool PoolEntryR_::Read(RecordReader& in)
{
    option = in.ReadBool();
    count = in.ReadInt();
    flags = in.ReadInt();
    modelId = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
