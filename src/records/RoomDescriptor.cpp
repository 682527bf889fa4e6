/*
 * Loads a fixed block of words followed by an owned string, which the destructor frees.
 */
#include "records/RoomDescriptor.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

RoomDescriptor::~RoomDescriptor() { CustomFree(name); }

bool RoomDescriptor::Read(RecordReader& in)
{
    in.ReadWords(fields, kFieldCount);
    name = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
