#pragma once

#include <cstdint>

// Limits on what content may make the game allocate. A reader that sizes an
// allocation from content checks it against these (and against the bytes the
// input still holds) first, and logs one line when one is hit.
namespace contentlimits {

// The largest single block the game allocates on content's word.
constexpr std::int32_t kMaxAllocation = 256 * 1024 * 1024;

} // namespace contentlimits
