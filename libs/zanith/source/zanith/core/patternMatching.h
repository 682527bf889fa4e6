#pragma once

#include <cstdint>

namespace zanith {
namespace core {

// Name patterns: "*" stands for any run of characters (also none), "?" for one
// character. A backslash escapes n, r, t, "*" or a second backslash (line
// feed, carriage return, tab, literal "*", literal backslash); before any
// other character, or at the end, it makes the text invalid.
enum E_PATTERN_FLAGS : std::uint32_t
{
    EPF_PATTERN_VALID = 0x1,
    EPF_PATTERN_WILDCARD = 0x2, // an unescaped "*"
    EPF_PATTERN_ESCAPES = 0x4
};

// The flags of text; an invalid text gives the flags gathered up to the fault
// (bit 0 clear). The empty text is valid.
std::uint32_t classifyPattern(const char* text);
// Copies source into destination (at least its length plus one bytes) with
// every escape replaced by its character; null on an invalid escape, the
// destination then holding a partial copy without terminator.
char* unescapePattern(const char* source, char* destination);
// True when the whole text matches the whole pattern, byte by byte; every
// pattern byte but "*" and "?" (a backslash included) matches itself.
bool matchPattern(const char* pattern, const char* text);

} // namespace core
} // namespace zanith
