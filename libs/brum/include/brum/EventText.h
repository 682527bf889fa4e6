#pragma once

#include "brum/CoreEvent.h"

#include <cstdint>
#include <iosfwd>

namespace brum {

// The text form of one event, the record format of input macros: the kind's
// name, the kind, the flags' name, the flags, then the kind's payload, fields
// separated by spaces. Devices travel as their index in the input manager and
// positions as fractions of the screen, so a record replays on another
// screen size or orientation.

// Writes the record with the given flags (not the record's). True for kinds
// with a payload, which end their line; the others end after the flags.
bool WriteEventText(std::ostream& out, const CoreEvent& event, std::uint32_t flags);

// Reads one record into the slot and its flags into flags. False when the
// text ends or does not parse inside the record.
bool ReadEventText(EventSlot& record, std::istream& in, std::uint32_t& flags);

} // namespace brum
