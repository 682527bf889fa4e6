/*
 * Reads one multiplayer weapon record and frees the title string it owns.
 */
#include "profile/MPWeapon.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPWeapon::~MPWeapon() { CustomFree(profileTitle); }

bool MPWeapon::Read(RecordReader& in)
{
    // The reads follow the order of the data, not of importance; moving one shifts every later
    // field. The string sits between isPrimary and storeItemId.
    accuracy = in.ReadInt();
    damage = in.ReadInt();
    fireRateText = in.ReadInt();
    handling = in.ReadInt();
    portability = in.ReadInt();
    rateOfFire = in.ReadInt();
    range = in.ReadInt();
    stealth = in.ReadInt();
    category = in.ReadInt();
    description = in.ReadInt();
    killFeedIcon = in.ReadInt();
    name = in.ReadInt();
    isPrimary = in.ReadInt();
    profileTitle = in.ReadString();
    storeItemId = in.ReadInt();
    trackingId = in.ReadInt();
    unlockRank = in.ReadInt();
    weaponId = in.ReadInt();
    metatype = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
