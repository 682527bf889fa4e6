/*
 * Fills three integers in stream order and returns the reader's state.
 */
#include "records/SVector3_.h"

#include "records/RecordReader.h"

namespace Structs {

bool SVector3_::Read(RecordReader& in)
{
    x = in.ReadInt();
    y = in.ReadInt();
    z = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
