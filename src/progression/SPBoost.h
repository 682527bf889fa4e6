#pragma once

#include <cstdint>

#include "progression/SPShopItem.h"

namespace Structs {

// A consumable boost of the single-player shop. Its records carry no
// profile title: the field stays null.
class SPBoost : public SPShopItem
{
public:
    // Six fields, one of them a string.
    static constexpr std::int32_t kMinBytes = 6 * 4;

    bool Read(RecordReader& in) override { return ReadItem(in, false); }
};

} // namespace Structs
