#pragma once

#include <cstdint>
#include <string>

namespace zanith {
namespace core {

// Narrows a wide text by keeping the low 8 bits of each character, so a byte string
// survives widening and narrowing unchanged. Null gives the empty string.
std::string toNarrow(const wchar_t* text);

// One wide character narrowed the same way.
inline char narrowUnit(wchar_t c)
{
    return static_cast<char>(static_cast<unsigned char>(static_cast<std::uint32_t>(c) & 0xFFu));
}

} // namespace core
} // namespace zanith
