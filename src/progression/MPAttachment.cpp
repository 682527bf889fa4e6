/*
 * Reads one attachment record field by field and frees its title on destruction.
 */
#include "progression/MPAttachment.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPAttachment::~MPAttachment() { CustomFree(profileTitle); }

bool MPAttachment::Read(RecordReader& in)
{
    // These reads follow the stored layout, so swapping two puts values into the wrong fields.
    // Failure is checked once, after the last field.
    accuracy = in.ReadInt();
    damage = in.ReadInt();
    unnamed3 = in.ReadInt();
    handling = in.ReadInt();
    portability = in.ReadInt();
    rateOfFire = in.ReadInt();
    range = in.ReadInt();
    effectText = in.ReadInt();
    stealth = in.ReadInt();
    metatype = in.ReadInt();
    subtitle = in.ReadInt();
    description = in.ReadInt();
    imageIndex = in.ReadInt();
    name = in.ReadInt();
    profileTitle = in.ReadString();
    storeItemId = in.ReadInt();
    trackingId = in.ReadInt();
    unlockRank = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
