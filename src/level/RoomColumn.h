#pragma once

#include <cstdint>
#include <vector>

// One room of a room column: its index in the scene manager's room array and
// the world height of its floor above the cell.
struct RoomColumnEntry
{
    std::int32_t room;
    std::int32_t height;
};

// The rooms stacked above a room-map cell, highest floor first; a room has at
// most one entry in a column.
using RoomColumn = std::vector<RoomColumnEntry>;

// Orders entries highest floor first (equal heights keep no defined order).
bool CompareColumnEntries(const RoomColumnEntry& a, const RoomColumnEntry& b);
// Whether the column's first entry of the entry's room has the same height.
bool ColumnHasEntry(const RoomColumn& column, const RoomColumnEntry& entry);
// Whether every entry of b is in a (ColumnHasEntry); true for an empty b.
bool ColumnContains(const RoomColumn& a, const RoomColumn& b);
// Whether any entry of the column is of the room.
bool ColumnHasRoom(const RoomColumn& column, std::int32_t room);
