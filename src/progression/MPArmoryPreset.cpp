#include "progression/MPArmoryPreset.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPArmoryPreset::~MPArmoryPreset() { CustomFree(profileTitle); }

bool MPArmoryPreset::Read(RecordReader& in)
{
    in.ReadInt(); // not read by the game
    profileTitle = in.ReadString();
    storeItemId = in.ReadInt();
    in.ReadInt(); // the tracking id, not read by the game
    return !in.IsBad();
}

} // namespace Structs
