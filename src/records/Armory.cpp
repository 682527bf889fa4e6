/*
 * Reads the grenade list and then the weapon list, and owns both blocks until the destructor frees
 * them.
 */
#include "records/Armory.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

Armory::~Armory()
{
    CustomFree(weaponMetatypes.data);
    CustomFree(grenadeMetatypes.data);
}

bool Armory::Read(RecordReader& in)
{
    in.ReadWordArray(grenadeMetatypes.data, grenadeMetatypes.count);
    in.ReadWordArray(weaponMetatypes.data, weaponMetatypes.count);
    return !in.IsBad();
}

} // namespace Structs
