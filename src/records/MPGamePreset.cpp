/*
 * Reads two consecutive words and reports whether the reader stayed good.
 */
#include "records/MPGamePreset.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPGamePreset::Read(RecordReader& in)
{
    value1 = in.ReadInt();
    value2 = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
