#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// The fields the single-player shop's items share: the texts and picture the
// shop shows, the store item that gives the price and the ownership, and
// the title under which the profile remembers the purchase. Strings of
// length 0 are null.
class SPShopItem : public Record
{
public:
    ~SPShopItem() override;

    // Localised string id of the description.
    std::int32_t description = 0;
    char* imagePath = nullptr;
    // Localised string id of the name.
    std::int32_t name = 0;
    // The member name in the profile's object of the table; null where the
    // table's records do not carry it.
    char* profileTitle = nullptr;
    std::int32_t storeItemId = 0;
    // Localised string id of the subtitle.
    std::int32_t subtitle = 0;
    // Not read by the game.
    std::int32_t trackingId = 0;

protected:
    // description, imagePath, name, the profileTitle when the record holds
    // one, storeItemId, subtitle, trackingId.
    bool ReadItem(RecordReader& in, bool withTitle);
};

} // namespace Structs
