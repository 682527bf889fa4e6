#pragma once

#include <cstdint>
#include <string>

namespace zanith {
namespace core {

// Narrows a wide text by keeping the low 8 bits of each character, so a byte string
// survives widening and narrowing unchanged. Null gives the empty string.
std::string toNarrow(const wchar_t* text);

} // namespace core
} // namespace zanith
