#pragma once

#include <cstddef>
#include <cstdint>

// Byte hashes shared by the strings, the images and the hash tables. Each
// walks the bytes from the last to the first; chaining a result in as the seed
// continues the hash over more data.
namespace vantle {

constexpr std::uint32_t kHashSeed = 5381;

// h = h * 33 XOR byte.
std::uint32_t hashBytes(const void* data, std::size_t size, std::uint32_t h = kHashSeed);
// The same with 'A' to 'Z' taken as 'a' to 'z'.
std::uint32_t hashBytesFolded(const void* data, std::size_t size, std::uint32_t h = kHashSeed);
// h = h * 65599 + byte.
std::uint32_t hashBytesSdbm(const void* data, std::size_t size, std::uint32_t h = kHashSeed);

// The C locale's case mapping: only 'A' to 'Z' and 'a' to 'z' change.
constexpr int toLowerC(int c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
constexpr int toUpperC(int c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

} // namespace vantle
