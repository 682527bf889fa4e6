/*
 * Reads the clip record, then the spare word and the stage count, in file order.
 */
#include "hud/HUDRandomIconsPureSWF.h"

#include "records/RecordReader.h"

namespace Structs {

bool HUDRandomIconsPureSWF::Read(RecordReader& in)
{
    HUDControlPureSWF::Read(in);
    iconSpare = in.ReadInt();
    stageCount = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
