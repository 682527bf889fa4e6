/*
 * Fills a two-word record, count before metatype, and returns the reader's state.
 */
#include "records/PoolEntryM_.h"

#include "records/RecordReader.h"

namespace Structs {

bool PoolEntryM_::Read(RecordReader& in)
{
    count = in.ReadInt();
    metatype = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
