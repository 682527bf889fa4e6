#pragma once

namespace zanith {
namespace core {

// The lower-case form of the ASCII and Latin-1 capitals; every other
// character stays as it is. Independent of the process locale, so that a
// comparison gives the same answer on every machine.
constexpr wchar_t foldLetterCase(wchar_t c)
{
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<wchar_t>(c + 0x20);
    return c;
}

// 0 when both texts have the same length and each pair of characters is equal
// or the two case forms of one letter; non-zero otherwise (negative when a
// sorts first). A null text counts as empty.
int compareIgnoreCase(const wchar_t* a, const wchar_t* b);

// Whether text begins with prefix, letter case ignored as above.
bool startsWithIgnoreCase(const wchar_t* text, const wchar_t* prefix);

} // namespace core
} // namespace zanith
