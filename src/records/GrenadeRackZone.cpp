/*
 * Extends the shared object record with four words, read in the order the members are declared.
 */
#include "records/GrenadeRackZone.h"

#include "records/RecordReader.h"

namespace Structs {

bool GrenadeRackZone::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    value1 = in.ReadInt();
    grenadeType = in.ReadInt();
    spawnedMetatype = in.ReadInt();
    initialCount = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
