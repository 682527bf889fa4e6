/*
 * Fills one reward record from the reader in stored field order and frees its title on
 * destruction.
 */
#include "progression/MPAction.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPAction::~MPAction() { CustomFree(profileTitle); }

bool MPAction::Read(RecordReader& in)
{
    credits = in.ReadInt();
    text = in.ReadInt();
    hudValue = in.ReadInt();
    profileTitle = in.ReadString();
    xp = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
