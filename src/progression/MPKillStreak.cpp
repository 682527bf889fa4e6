/*
 * Reads one killstreak and frees the title and metatype list it holds.
 */
#include "progression/MPKillStreak.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPKillStreak::~MPKillStreak()
{
    CustomFree(profileTitle);
    CustomFree(metatypes.data);
}

bool MPKillStreak::Read(RecordReader& in)
{
    category = in.ReadInt();
    description = in.ReadInt();
    iconNumber = in.ReadInt();
    // The flag takes one byte in the stream while the numbers around it take a word, so ReadInt
    // here would misalign everything after it.
    isExplosive = in.ReadBool();
    killsRequired = in.ReadInt();
    matchLimit = in.ReadInt();
    in.ReadWordArray(metatypes.data, metatypes.count);
    name = in.ReadInt();
    playerCooldown = in.ReadInt();
    profileTitle = in.ReadString();
    announcementSound = in.ReadInt();
    storeItemId = in.ReadInt();
    announcementText = in.ReadInt();
    teamCooldown = in.ReadInt();
    itemValue = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
