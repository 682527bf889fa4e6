#pragma once

#include <cstdarg>
#include <cstdint>

// The framework's printf-style formatter. It never writes past the buffer (at
// most size - 1 characters and a terminator) and answers the length the
// complete output needs, so a null buffer with size 0 measures.
//
// Directives: %[flags][width][.precision][h|l|ll|L]conversion with the flags
// - + space 0 #, width and precision as digits or *, and the conversions
// d i u o x X p c s f e E g G % and w. Floating point always prints in
// fixed-point form with at most 9 fraction digits. %w prints nothing and skips
// the format character that follows it. %n takes its pointer argument and
// stores nothing. Any other conversion character prints nothing and takes no
// argument, so a directive the C library reads but this one does not (%zu:
// z is no length modifier here) leaves its argument to the next directive.
// A size goes as %lu.
namespace brum {

int Vsnprintf(char* buffer, std::uint32_t size, const char* format, va_list arguments);
int Snprintf(char* buffer, std::uint32_t size, const char* format, ...);

// Formats as Vsnprintf, then cuts the text to at most count characters and
// answers its length (never beyond size - 1).
int VsnprintfTruncate(char* buffer, std::uint32_t size, std::uint32_t count, const char* format,
                      va_list arguments);

} // namespace brum
