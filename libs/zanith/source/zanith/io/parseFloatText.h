#pragma once

namespace zanith {
namespace io {

// Reads a decimal number from the start of text: an optional '-', digits, an
// optional '.' with fraction digits and an optional exponent after a lowercase
// 'e'. Nothing is skipped before it, so a leading space, '+' or letter gives 0.
// Arithmetic is single-precision; digit runs wrap modulo 2^32 and fraction
// digits beyond the ninth are skipped without changing the value. When end
// is given it receives the first character that was not taken.
float parseFloatText(const char* text, const char** end = nullptr);

} // namespace io
} // namespace zanith
