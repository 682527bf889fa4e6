#pragma once

#include <cstdint>

#include "webmoor/Result.h"

namespace webmoor {

// Seconds since 1970 (UTC) of a date in one of the three forms HTTP servers send:
// ISO 8601 "YYYY-MM-DDTHH:MM:SSZ", RFC 1123 "Www, DD Mon YYYY HH:MM:SS GMT" and
// RFC 850 "Weekday, DD-Mon-YY HH:MM:SS GMT" (a two-digit year more than 50 years
// ahead is taken from the previous century). 0x80000002 for null, for text that
// fits no form, and for a moment outside the 32-bit range.
Result ParseHttpDate(const char* text, std::uint32_t& seconds);

} // namespace webmoor
