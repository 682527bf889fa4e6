#include "hud/StructsHUDList.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

HUDList::~HUDList()
{
    if (second)
        CustomFree(second);
    if (first)
        CustomFree(first);
}

bool HUDList::Read(RecordReader& in)
{
    in.ReadWordArray(first, firstCount);
    in.ReadWordArray(second, secondCount);
    // A stored count of 0 or below is an empty list whatever its sign.
    if (firstCount < 0)
        firstCount = 0;
    if (secondCount < 0)
        secondCount = 0;
    return !in.IsBad();
}

} // namespace Structs
