/*
 * Success rests on the reader's state after both reads, not on the base's result.
 */
#include "standin/StructsGrenade.h"

#include "records/RecordReader.h"

namespace Structs {

bool Grenade::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    in.ReadWords(values, 3);
    return !in.IsBad();
}

} // namespace Structs
