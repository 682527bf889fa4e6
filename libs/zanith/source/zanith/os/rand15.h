#pragma once

#include <cstdint>

namespace zanith {
namespace os {

// The engine's stand-in for the C library's rand(): one process-wide state,
// stepped as next = next * 1103515245 + 12345, answering (next / 65536) % 32768.
// Any thread may draw; each draw advances the one state exactly once.
std::int32_t rand15();
// Restarts the sequence (the state starts at 1, as the C library's does).
void srand15(std::uint32_t seed);

} // namespace os
} // namespace zanith
