#pragma once

#include <cstdint>
#include <vector>

// The multiplayer chapter's maps: their world ids by map index, which the
// game fills once it has read its campaign (the synchroniser's map members
// forward here, and the match settings and the next map's vote count on
// them). Main thread only.
class MultiplayerMaps
{
public:
    // The maps' world ids, by index.
    static inline std::vector<std::int32_t> s_worldIds;

    static std::int32_t GetCount() { return static_cast<std::int32_t>(s_worldIds.size()); }
    // World id of map i; -1 for an index the chapter does not hold.
    static std::int32_t GetWorldId(std::int32_t index)
    {
        return index >= 0 && index < GetCount() ? s_worldIds[static_cast<std::size_t>(index)] : -1;
    }
    // Index of the map with that world id, -1 when none.
    static std::int32_t GetIndexFromWorldId(std::int32_t worldId)
    {
        for (std::size_t i = 0; i < s_worldIds.size(); ++i)
            if (s_worldIds[i] == worldId)
                return static_cast<std::int32_t>(i);
        return -1;
    }
};
