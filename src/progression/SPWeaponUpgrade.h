#pragma once

#include <cstdint>

#include "progression/SPShopItem.h"

namespace Structs {

// A weapon upgrade of the single-player shop: the weapon it belongs to and
// an unread word before the shop item's fields.
class SPWeaponUpgrade : public SPShopItem
{
public:
    // Nine fields, of which two strings.
    static constexpr std::int32_t kMinBytes = 9 * 4;

    bool Read(RecordReader& in) override;

    // -1 for none.
    std::int32_t weaponId = 0;
    // Not read by the game.
    std::int32_t unnamed = 0;
};

} // namespace Structs
