/*
 * Reads one word, ahead of the fields that derived records add.
 */
#include "records/GameObjectHeaderType.h"

#include "records/RecordReader.h"

namespace Structs {

bool GameObjectHeaderType::Read(RecordReader& in)
{
    typeId = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
