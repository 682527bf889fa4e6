/*
 * Folds a text into 32 bits; "ab" gives 97 * 31 + 98 = 3105.
 */
#include "resources/HashString.h"

std::uint32_t HashString(const char* text)
{
    std::uint32_t hash = 0;
    if (!text)
        return hash;
    for (const char* p = text; *p != 0; ++p)
        hash = hash * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    return hash;
}
