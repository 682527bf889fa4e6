/*
 * Converts between numbers and text with the C locale's decimal point, so a process locale that
 * writes 1,5 does not change script numbers.
 */
#include "vantle/core/number.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace vantle {

double getNaN()
{
    const std::uint64_t bits = 0xFFFFFFFFE0000000ull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

locale_t cLocale()
{
    // Made once on first use and kept for the whole run; when it is null the callers fall back to
    // the current locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

double parseNumberC(const char* text, char** end)
{
    locale_t c = cLocale();
    return c ? strtod_l(text, end, c) : std::strtod(text, end);
}

long parseLongC(const char* text, char** end, int base)
{
    locale_t c = cLocale();
    return c ? strtol_l(text, end, base, c) : std::strtol(text, end, base);
}

int formatNumberC(char* buffer, int size, double value)
{
    locale_t c = cLocale();
    // snprintf takes no locale argument, so the calling thread's locale is switched around the
    // call and put back afterwards.
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    int written = std::snprintf(buffer, std::size_t(size), "%.14g", value);
    if (previous)
        uselocale(previous);
    return written;
}

} // namespace vantle
