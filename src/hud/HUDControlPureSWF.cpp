/*
 * Reads the common control fields and then the clip path, a string the record owns and frees in
 * its destructor.
 */
#include "hud/HUDControlPureSWF.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

HUDControlPureSWF::~HUDControlPureSWF()
{
    CustomFree(clipPath);
}

bool HUDControlPureSWF::Read(RecordReader& in)
{
    HUDControlBase::Read(in);
    clipPath = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
