#pragma once

#include <cstddef>

// The operating system's random source on Linux.
namespace brum::platform {

// Fills size bytes from the kernel's random source (getrandom), waiting out
// interruptions; false (logged) when it cannot, with out left unusable.
bool FillRandom(void* out, std::size_t size);

} // namespace brum::platform
