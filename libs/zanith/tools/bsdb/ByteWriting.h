/*
 * Appends integers and text to a byte vector, and overwrites a number already in it.
 */
#pragma once

// Little-endian byte writing for the file writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace bsdb {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline void putText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// The four bytes from at on must already exist: indexing does not grow the vector as the appending
// functions do.
inline void set32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace bsdb
} // namespace zanith
