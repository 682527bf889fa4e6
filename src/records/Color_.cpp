/*
 * Fills three components from consecutive integers, testing the reader once at the end.
 */
#include "records/Color_.h"

#include "records/RecordReader.h"

namespace Structs {

bool Color_::Read(RecordReader& in)
{
    r = in.ReadInt();
    g = in.ReadInt();
    b = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
