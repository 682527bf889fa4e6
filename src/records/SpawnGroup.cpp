/*
 * Lets the base read its fields, then fills values from the stream.
 */
#include "records/SpawnGroup.h"

#include "records/RecordReader.h"

namespace Structs {

bool SpawnGroup::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    in.ReadWords(values, kValueCount);
    return !in.IsBad();
}

} // namespace Structs
