#pragma once

#include <cstdint>

#include "records/Record.h"
#include "records/RecordArrays.h"

namespace Structs {

// A multiplayer killstreak (its index in the table is its identity): its
// menu and HUD presentation, the kills that earn it, its launch limits, the
// store item that sells it and the object metatypes whose damage is its own.
// Owns its metatypes and title.
class MPKillStreak : public Record
{
public:
    // Thirteen words, the explosive flag's byte, the metatypes' count and
    // the title's length.
    static constexpr std::int32_t kMinBytes = 14 * 4 + 1;

    ~MPKillStreak() override;
    bool Read(RecordReader& in) override;

    // 0 to 2: the menu column and the HUD button that shows it.
    std::int32_t category = 0;
    // Localised string ids.
    std::int32_t description = 0;
    std::int32_t name = 0;
    // Its picture: menu image, HUD button frame, kill-message icon; no two
    // records share it.
    std::int32_t iconNumber = 0;
    // Its kills count as explosive, and its damage shows no direction.
    bool isExplosive = false;
    std::int32_t killsRequired = 0;
    // Launches per player and match; negative: no limit.
    std::int32_t matchLimit = 0;
    // The objects it brings into play; null for a count of 0 or below.
    WordArray metatypes{nullptr, 0};
    // Milliseconds between two launches by one player, by one team;
    // negative: none.
    std::int32_t playerCooldown = 0;
    std::int32_t teamCooldown = 0;
    // The untranslated title; null when empty.
    char* profileTitle = nullptr;
    // The "earned" message's sound and text (the text takes the player's name).
    std::int32_t announcementSound = 0;
    std::int32_t announcementText = 0;
    std::int32_t storeItemId = 0;
    std::int32_t itemValue = 0;
};

} // namespace Structs
