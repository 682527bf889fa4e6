/*
 * Takes the two words that come before the shop item's fields, then leaves the rest and the result
 * to ReadItem.
 */
#include "progression/SPWeaponUpgrade.h"

#include "records/RecordReader.h"

namespace Structs {

bool SPWeaponUpgrade::Read(RecordReader& in)
{
    weaponId = in.ReadInt();
    unnamed = in.ReadInt();
    return ReadItem(in, true);
}

} // namespace Structs
