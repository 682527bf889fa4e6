/*
 * Stores a name into a zeroed field, so no bytes of a longer earlier name remain behind it.
 */
#include "progression/MatchHistoryRecord.h"

#include <cstring>

void MatchHistoryRecord::SetName(std::int32_t player, const char* name)
{
    if (player < 0 || player >= kPlayers)
        return;
    char* out = players[player].name;
    std::memset(out, 0, kNameSize);
    if (name != nullptr)
        std::memcpy(out, name, ::strnlen(name, kNameSize - 1));
}
