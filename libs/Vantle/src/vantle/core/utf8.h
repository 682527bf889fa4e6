#pragma once

#include <cstdint>

// UTF-8 as the movie player reads and writes it. Malformed input never fails:
// each bad sequence reads as U+FFFD. Five- and six-byte forms (codes up to
// 0x7FFFFFFF) are accepted.
namespace vantle {

constexpr std::uint32_t kReplacementChar = 0xFFFD;

// The next character of *text, advancing *text past it. At the terminating
// zero it answers 0 and leaves *text where it is; a zero inside a sequence
// answers 0 with *text at that zero.
std::uint32_t decodeNextUtf8Char(const char** text);
// Writes the UTF-8 bytes of code at buffer + index (at most 6) and adds their
// number to index. Codes from 0x80000000 write nothing.
void encodeUtf8Char(char* buffer, int& index, std::uint32_t code);

} // namespace vantle
