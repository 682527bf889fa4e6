#pragma once

#include <cstdint>

#include "progression/SPShopItem.h"

namespace Structs {

// An armour upgrade of the single-player shop: the boost's fields with the
// profile title after the name.
class SPArmorUpgrades : public SPShopItem
{
public:
    // Seven fields, two of them strings.
    static constexpr std::int32_t kMinBytes = 7 * 4;

    bool Read(RecordReader& in) override { return ReadItem(in, true); }
};

} // namespace Structs
