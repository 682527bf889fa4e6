#include "progression/MPLotteryItem.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordList.h"
#include "records/RecordReader.h"

namespace Structs {

MPLotteryItem::ProfilePath::~ProfilePath() { DeleteArray(keys, count); }

bool MPLotteryItem::ProfilePath::Read(RecordReader& in)
{
    in.ReadStringArray(keys, count);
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
