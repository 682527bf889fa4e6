/*
 * Reads the inherited clip fields and reports the reader's state.
 */
#include "hud/HUDButtonPureSWF.h"

#include "records/RecordReader.h"

namespace Structs {

bool HUDButtonPureSWF::Read(RecordReader& in)
{
    HUDControlPureSWF::Read(in);
    return !in.IsBad();
}

} // namespace Structs
