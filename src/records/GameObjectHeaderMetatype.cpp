/*
 * Reads the type id through the base class, then the metatype word.
 */
#include "records/GameObjectHeaderMetatype.h"

#include "records/RecordReader.h"

namespace Structs {

bool GameObjectHeaderMetatype::Read(RecordReader& in)
{
    GameObjectHeaderType::Read(in);
    metatype = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
