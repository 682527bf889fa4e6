/*
 * Folds a buffer into 32 bits, one byte at a time from the end; unsigned wrap-around is part of
 * the result, and a size of 0 returns the seed unchanged.
 */
#include "vantle/core/hash_functions.h"

namespace vantle {

std::uint32_t hashBytes(const void* data, std::size_t size, std::uint32_t h)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // One byte 97 from seed 5381 gives 177573 ^ 97 = 177604.
    while (size > 0)
        h = (h * 33) ^ bytes[--size];
    return h;
}

std::uint32_t hashBytesFolded(const void* data, std::size_t size, std::uint32_t h)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (size > 0)
        h = (h * 33) ^ std::uint32_t(toLowerC(bytes[--size]));
    return h;
}

std::uint32_t hashBytesSdbm(const void* data, std::size_t size, std::uint32_t h)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (size > 0)
        h = h * 65599 + bytes[--size];
    return h;
}

} // namespace vantle
