/*
 * Reads an unlock condition, a single word, from a record stream.
 */
#include "profile/MPUnlockCondition.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPUnlockCondition::Read(RecordReader& in)
{
    text = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
