#pragma once

#include <cstdint>

namespace brum {

// The string hash of the launch ids: h = h * 33 + c over the signed bytes,
// starting at 5381, with 32-bit wrap-around.
std::uint32_t HashString(const char* text);

} // namespace brum
