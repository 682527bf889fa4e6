#include "profile/MPPerk.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPPerk::~MPPerk()
{
    CustomFree(profileTitle);
    CustomFree(values.data);
}

bool MPPerk::Read(RecordReader& in)
{
    description = in.ReadInt();
    in.ReadInt(); // not read by the game
    iconNumber = in.ReadInt();
    isExplosive = in.ReadBool();
    perkId = in.ReadInt();
    name = in.ReadInt();
    category = in.ReadInt();
    perkClass = in.ReadInt();
    profileTitle = in.ReadString();
    quantity = in.ReadInt();
    storeItemId = in.ReadInt();
    syncId = in.ReadInt();
    in.ReadInt(); // the tracking id, not read by the game
    unlockRank = in.ReadInt();
    in.ReadWordArray(values.data, values.count);
    return !in.IsBad();
}

} // namespace Structs
