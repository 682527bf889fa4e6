#pragma once

namespace vantle {

// The quiet not-a-number of the script number conversions: high word
// 0xFFFFFFFF, low word 0xE0000000.
double getNaN();

// strtod in the C locale, whatever the process locale.
double parseNumberC(const char* text, char** end);
// strtol in the C locale, whatever the process locale.
long parseLongC(const char* text, char** end, int base);
// The script text of a number: "%.14g" in the C locale; the result is
// snprintf's.
int formatNumberC(char* buffer, int size, double value);

} // namespace vantle
