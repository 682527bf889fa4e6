/*
 * Loads the shared object fields first, then five words of its own, because the stream is read
 * sequentially.
 */
#include "records/CoverZone.h"

#include "records/RecordReader.h"

namespace Structs {

bool CoverZone::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    value1 = in.ReadInt();
    kind = in.ReadInt();
    factionMask = in.ReadInt();
    flaggedCharactersOnly = in.ReadInt();
    needsEnabling = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
