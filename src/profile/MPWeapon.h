#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A weapon of the multiplayer loadouts (resource 6351): its seven armory
// statistics, its menu texts, primary or secondary, its store item, its
// unlock rank, its multiplayer weapon id and the metatype of its object
// record.
class MPWeapon : public Record
{
public:
    // Eighteen words and a string.
    static constexpr std::int32_t kMinBytes = 19 * 4;

    ~MPWeapon() override;
    bool Read(RecordReader& in) override;

    std::int32_t accuracy = 0;
    std::int32_t damage = 0;
    // The text shown as the weapon's fire rate.
    std::int32_t fireRateText = 0;
    std::int32_t handling = 0;
    std::int32_t portability = 0;
    std::int32_t rateOfFire = 0;
    std::int32_t range = 0;
    std::int32_t stealth = 0;
    // The category text (the shop's subtitle).
    std::int32_t category = 0;
    std::int32_t description = 0;
    // The weapon's icon in the kill messages.
    std::int32_t killFeedIcon = 0;
    std::int32_t name = 0;
    // 1: a primary weapon; any other value: a secondary one.
    std::int32_t isPrimary = 0;
    // The member name of the weapon in the profile; null for length 0.
    char* profileTitle = nullptr;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
    std::int32_t unlockRank = 0;
    // 0 to 24.
    std::int32_t weaponId = 0;
    // Of the weapon's object record in the metatypes file.
    std::int32_t metatype = 0;
};

} // namespace Structs
