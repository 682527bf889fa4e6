/*
 * Reads one lottery and frees its three strings on destruction; Read replaces those pointers
 * without freeing them, so it suits a fresh record.
 */
#include "progression/MPLottery.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPLottery::~MPLottery()
{
    CustomFree(kind);
    CustomFree(key);
    CustomFree(image);
}

bool MPLottery::Read(RecordReader& in)
{
    description = in.ReadInt();
    image = in.ReadString();
    listed = in.ReadInt();
    name = in.ReadInt();
    key = in.ReadString();
    kind = in.ReadString();
    storeId = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
