/*
 * Extends the common state record with one owned string, read after the base fields and freed on
 * destruction.
 */
#include "records/StructsBaseAnimState.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

BaseAnimState::~BaseAnimState() { CustomFree(baseAnimation); }

bool BaseAnimState::Read(RecordReader& in)
{
    GameObjectState::Read(in);
    baseAnimation = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
