#pragma once

#include <cstdint>
#include <vector>

// The rotation of the multiplayer chapter's maps behind the next-map vote: an
// order of map indices and a cursor that live for the whole run. Each Reset
// answers the next map of the order (reshuffled when it is used up) and keeps
// it as the settings' next world id.
class NextMapVote
{
public:
    // Over the multiplayer chapter's maps.
    static std::int32_t Reset();
    static std::int32_t Reset(std::int32_t mapCount);
    // Back to the start of the run: no order, cursor -1.
    static void Clear();
    static const std::vector<std::int32_t>& GetOrder() { return s_order; }

private:
    static void Shuffle(std::int32_t mapCount);
    static std::int32_t Take(std::int32_t index);

    static std::vector<std::int32_t> s_order;
    static std::int32_t s_cursor;
};
