/*
 * Reads the base's fields first, then kValueCount words, and reports the reader's state.
 */
#include "records/SpawnPointMP.h"

#include "records/RecordReader.h"

namespace Structs {

bool SpawnPointMP::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    in.ReadWords(values, kValueCount);
    return !in.IsBad();
}

} // namespace Structs
