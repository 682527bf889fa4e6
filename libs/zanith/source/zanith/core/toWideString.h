#pragma once

#include <string>

namespace zanith {
namespace core {

// Widens a byte text one character per byte, sign-extending each byte (bytes
// 128 to 255 become -128 to -1), so that keeping the low 8 bits of each wide
// character gives the bytes back. Null gives the empty string.
std::wstring toWideString(const char* text);

// One byte widened the same way.
inline wchar_t widenUnit(char c)
{
    return static_cast<wchar_t>(static_cast<signed char>(c));
}

} // namespace core
} // namespace zanith
