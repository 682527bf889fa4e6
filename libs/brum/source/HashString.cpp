/*
 * Hashes text from 5381, multiplying by 33 per signed byte; null and "" give 5381, "a" gives
 * 177670.
 */
#include "brum/HashString.h"

namespace brum {

std::uint32_t HashString(const char* text)
{
    std::uint32_t hash = 5381;
    if (text == nullptr)
        return hash;
    for (const char* c = text; *c != 0; ++c)
        hash = hash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    return hash;
}

} // namespace brum
