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
    static inline std::vector<const Structs::MPKillStreak*> s_records;
};
