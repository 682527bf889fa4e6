#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// One timed event of a dope sheet: the frame it fires at (30 a second) and
// its record, its kind first.
struct DopeEvent
{
    std::int32_t frame;
    Bytes record;
};

// The events of one animation, by the animation's name without extension.
struct DopeSheet
{
    std::string animation;
    std::vector<DopeEvent> events;
    // Stored instead of the number of events when 0 or more.
    std::int32_t storedCount = -1;
};

// A dope file: its sheet entries (a reserved word, the animation's name, the
// event count, then frame and record pairs) running to the file's end.
Bytes BuildDopeFile(const std::vector<DopeSheet>& sheets);

// An event record without fields after its kind (2, 5, 6, 8, 9, 13).
Bytes DopeKind(std::int32_t kind);

} // namespace contentkit
