/*
 * Reads one grenade record in its stored order and releases the title on destruction.
 */
#include "progression/MPGrenade.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPGrenade::~MPGrenade() { CustomFree(profileTitle); }

bool MPGrenade::Read(RecordReader& in)
{
    category = in.ReadInt();
    count = in.ReadInt();
    description = in.ReadInt();
    grenadeId = in.ReadInt();
    unnamed5 = in.ReadInt();
    killFeedIcon = in.ReadInt();
    name = in.ReadInt();
    // Overwrites the pointer without freeing an earlier title, so a record should be read just
    // once.
    profileTitle = in.ReadString();
    storeItemId = in.ReadInt();
    trackingId = in.ReadInt();
    unlockRank = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
