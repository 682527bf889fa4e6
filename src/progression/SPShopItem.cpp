/*
 * Fills a shop item from consecutive record fields and frees its two strings on destruction.
 */
#include "progression/SPShopItem.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

SPShopItem::~SPShopItem()
{
    CustomFree(profileTitle);
    CustomFree(imagePath);
}

bool SPShopItem::ReadItem(RecordReader& in, bool withTitle)
{
    description = in.ReadInt();
    imagePath = in.ReadString();
    name = in.ReadInt();
    if (withTitle)
        profileTitle = in.ReadString();
    storeItemId = in.ReadInt();
    subtitle = in.ReadInt();
    trackingId = in.ReadInt();
    // One check covers all the reads above; strings read before a failure stay with the object for
    // its destructor.
    return !in.IsBad();
}

} // namespace Structs
