#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A weapon attachment of the multiplayer loadouts (resource 6331): the
// modifiers of the armory's seven statistics, its menu texts and picture,
// the metatype of its object record, its store item and its unlock rank.
class MPAttachment : public Record
{
public:
    // Seventeen words and a string.
    static constexpr std::int32_t kMinBytes = 18 * 4;

    ~MPAttachment() override;
    bool Read(RecordReader& in) override;

    std::int32_t accuracy = 0;
    std::int32_t damage = 0;
    std::int32_t unnamed3 = 0;
    std::int32_t handling = 0;
    std::int32_t portability = 0;
    std::int32_t rateOfFire = 0;
    std::int32_t range = 0;
    // Listed among the weapon's effects; negative lists nothing.
    std::int32_t effectText = 0;
    std::int32_t stealth = 0;
    // Of the attachment's object record in the metatypes file.
    std::int32_t metatype = 0;
    std::int32_t subtitle = 0;
    std::int32_t description = 0;
    // The number in the pictures "attach_%i_tga" and "attach_%i_M_tga".
    std::int32_t imageIndex = 0;
    std::int32_t name = 0;
    // The member name of the attachment in the profile; null for length 0.
    char* profileTitle = nullptr;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
    std::int32_t unlockRank = 0;
};

} // namespace Structs
