#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A grenade kind of the multiplayer loadouts (resource 6337): its menu
// texts, how many a loadout carries, its multiplayer grenade id, its icon in
// the kill messages, its store item and its unlock rank.
class MPGrenade : public Record
{
public:
    // Ten words and a string.
    static constexpr std::int32_t kMinBytes = 11 * 4;

    ~MPGrenade() override;
    bool Read(RecordReader& in) override;

    // The category text (the shop's subtitle).
    std::int32_t category = 0;
    // Grenades a loadout carries; at least 1.
    std::int32_t count = 0;
    std::int32_t description = 0;
    // 0 to 9; the same id stands in the grenade's object record.
    std::int32_t grenadeId = 0;
    std::int32_t unnamed5 = 0;
    std::int32_t killFeedIcon = 0;
    std::int32_t name = 0;
    // The member name of the grenade in the profile; null for length 0.
    char* profileTitle = nullptr;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
    // The rank that unlocks it; the table's order.
    std::int32_t unlockRank = 0;
};

} // namespace Structs
