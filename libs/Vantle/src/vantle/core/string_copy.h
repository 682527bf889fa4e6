#pragma once

#include <cstddef>

// Bounded copies of zero-terminated text.
namespace vantle {

// Copies source with its terminator into a destination of size bytes and
// answers 0. Answers 34 when an argument is null or size is 0, and when the
// source does not fit; the destination then holds the empty string (when it
// has room for it).
int safeStrcpy(char* destination, std::size_t size, const char* source);
// Copies up to count characters of source (fewer at its terminator), at most
// size - 1 of them, and always terminates the destination. Answers 0 when the
// copy is whole, 1 when it was cut, an argument is null or size is 0, or count
// exceeds size (then nothing is copied and the destination holds the empty
// string).
int safeStrncpy(char* destination, std::size_t size, const char* source, std::size_t count);
// Copies source into a destination of size bytes for display: a space before
// one of ! $ % + - : ; ? becomes a no-break space (0xC2 0xA0), and every byte
// equal to marker becomes 0x11. Output that does not fit is cut; the
// destination is always terminated when size is above 0.
void insertNonBreakingSpaces(const char* source, char* destination, std::size_t size, char marker);

} // namespace vantle
