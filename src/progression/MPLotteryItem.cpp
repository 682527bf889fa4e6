#include "progression/MPLotteryItem.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordList.h"
#include "records/RecordReader.h"

namespace Structs {

MPLotteryItem::ProfilePath::~ProfilePath() { DeleteArray(keys, count); }

bool MPLotteryItem::ProfilePath::Read(RecordReader& in)
{
    in.ReadStringArray(keys, count);
    // The reader takes a negative count for an empty list: a path without
    // keys, whose count says so to whoever walks it.
    if (count < 0)
        count = 0;
    return !in.IsBad();
}

MPLotteryItem::~MPLotteryItem()
{
    DeleteRecordList(profilePaths);
    CustomFree(chances.data);
    CustomFree(storeItems.data);
}

bool MPLotteryItem::Read(RecordReader& in)
{
    killStreak = in.ReadInt();
    in.ReadWordArray(storeItems.data, storeItems.count);
    in.ReadWordArray(chances.data, chances.count);
    ReadRecordList(in, ProfilePath::kMinBytes, profilePaths, profilePathCount);
    amount = in.ReadInt();
    message = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
