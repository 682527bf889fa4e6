#pragma once

#include <cstdint>

#include "records/Record.h"
#include "records/RecordArrays.h"

namespace Structs {

// A multiplayer perk (its index in the table is how the gameplay code names
// it): texts, icon, ids, class and category, the rank that unlocks it and
// the values the gameplay code reads by column. Owns its title and values.
class MPPerk : public Record
{
public:
    // Thirteen words, the explosive flag's byte, the title's length and the
    // values' count.
    static constexpr std::int32_t kMinBytes = 14 * 4 + 1;

    ~MPPerk() override;
    bool Read(RecordReader& in) override;

    // Localised string ids.
    std::int32_t description = 0;
    std::int32_t name = 0;
    // The picture ("perk_%i_tga"), also the HUD icon found by sync id.
    std::int32_t iconNumber = 0;
    // Kills credited to the perk count as explosive kills.
    bool isExplosive = false;
    std::int32_t perkId = 0;
    // Indexes into the category and class tables.
    std::int32_t category = 0;
    std::int32_t perkClass = 0;
    // The member name in the profile and the loadouts; null when empty.
    char* profileTitle = nullptr;
    // What a character copies for the perk when it takes its perks.
    std::int32_t quantity = 0;
    std::int32_t storeItemId = 0;
    // The perk's id in multiplayer messages.
    std::int32_t syncId = 0;
    // The rank from which the perk may be equipped.
    std::int32_t unlockRank = 0;
    // By column; null for a count of 0 or below.
    WordArray values{nullptr, 0};
};

} // namespace Structs
