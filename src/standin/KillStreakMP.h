#pragma once

#include <cstdint>
#include <vector>

#include "resources/AKLogger.h"

namespace Structs {
// A killstreak record of the multiplayer data: the value its displays show,
// its id and its HUD slot.
struct MPKillStreak
{
    std::int32_t displayValue = -1;
    // Its id (the HUD buttons' frame) and the HUD slot (0 to 2) it shows on.
    std::int32_t id = -1;
    std::int32_t hudSlot = 0;
    // The object kind the killstreak sends.
    std::int32_t metatype = -1;
    // Its icon in the kill messages, the object types whose objects deal its
    // damage, and whether that damage shows the direction it came from.
    std::int32_t icon = -1;
    std::vector<std::int32_t> objectTypes;
    bool showsDamageDirection = true;
    // Launches allowed per player and match, and the player's and the
    // team's cooldown in ms after a launch (each negative: no limit).
    std::int32_t matchLimit = -1;
    std::int32_t playerCooldown = -1;
    std::int32_t teamCooldown = -1;
    // The award's name string and sound (its icon is the one above).
    std::int32_t nameString = -1;
    std::int32_t sound = -1;
};
} // namespace Structs

// Stand-in for the killstreak table (set by tests; a null row is an index
// without a record).
class KillStreakMP
{
public:
    static std::int32_t GetKillStreakCount() { return static_cast<std::int32_t>(s_records.size()); }
    static const Structs::MPKillStreak* GetKillStreak(std::int32_t index)
    {
        if (index < 0 || index >= GetKillStreakCount()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Error in : KillStreamMP::GetKillStreak(int killStreak = %d). Invalid kill streak", index);
            return nullptr;
        }
        return s_records[static_cast<std::size_t>(index)];
    }
    // The index of the killstreak whose object has the metatype; -1 for none.
    static std::int32_t FindByMetatype(std::int32_t metatype)
    {
        for (std::size_t i = 0; i < s_records.size(); ++i)
            if (s_records[i] && s_records[i]->metatype == metatype)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    static inline std::vector<const Structs::MPKillStreak*> s_records;
};
