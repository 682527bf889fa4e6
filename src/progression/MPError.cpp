/*
 * Reads one error's text id, then its keep flag, in that order.
 */
#include "progression/MPError.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPError::Read(RecordReader& in)
{
    message = in.ReadInt();
    keepState = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
