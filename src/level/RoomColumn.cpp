/*
 * Compares columns by scanning their entries, so containment depends on rooms and heights, not on
 * the order of the entries.
 */
#include "level/RoomColumn.h"

#include <algorithm>

// The comparison is strict because sorting needs equal heights to count as equivalent; >= would
// break that.
bool CompareColumnEntries(const RoomColumnEntry& a, const RoomColumnEntry& b) { return a.height > b.height; }

bool ColumnHasEntry(const RoomColumn& column, const RoomColumnEntry& entry)
{
    for (const RoomColumnEntry& e : column)
        if (e.room == entry.room)
            return e.height == entry.height;
    return false;
}

bool ColumnContains(const RoomColumn& a, const RoomColumn& b)
{
    return std::all_of(b.begin(), b.end(), [&a](const RoomColumnEntry& e) { return ColumnHasEntry(a, e); });
}

bool ColumnHasRoom(const RoomColumn& column, std::int32_t room)
{
    return std::any_of(column.begin(), column.end(), [room](const RoomColumnEntry& e) { return e.room == room; });
}
