#include "records/WeaponRackZone.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

WeaponRackZone::~WeaponRackZone()
{
    CustomFree(weaponIds.data);
    CustomFree(shownEntries.data);
    CustomFree(list4.data);
}

bool WeaponRackZone::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    spawnedMetatype = in.ReadInt();
    in.ReadWordArray(weaponIds.data, weaponIds.count);
    in.ReadWordArray(shownEntries.data, shownEntries.count);
    in.ReadWordArray(list4.data, list4.count);
    return !in.IsBad();
}

} // namespace Structs
