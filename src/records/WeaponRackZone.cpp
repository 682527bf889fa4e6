/*
 * Loads and frees a weapon rack's record: the basic fields, one metatype and three per-slot lists.
 */
#include "records/WeaponRackZone.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

WeaponRackZone::~WeaponRackZone()
{
    CustomFree(slotRounds.data);
    CustomFree(slotIcons.data);
    CustomFree(slotWeaponIds.data);
}

bool WeaponRackZone::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    spawnedMetatype = in.ReadInt();
    // Each list brings its own count; nothing here makes the three equal.
    in.ReadWordArray(slotRounds.data, slotRounds.count);
    in.ReadWordArray(slotIcons.data, slotIcons.count);
    in.ReadWordArray(slotWeaponIds.data, slotWeaponIds.count);
    return !in.IsBad();
}

} // namespace Structs
