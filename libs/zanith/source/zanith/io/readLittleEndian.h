/*
 * Assembles integers from bytes by shifting, so neither the machine's byte order nor the buffer's
 * alignment matters.
 */
#pragma once

#include "zanith/io/IReadFile.h"

#include <cstddef>
#include <cstdint>

namespace zanith {
namespace io {

// Reads exactly size bytes; false on a short read.
inline bool readExactly(IReadFile& file, void* buffer, std::uint32_t size)
{
    return file.read(buffer, size) == static_cast<std::int32_t>(size);
}

inline std::uint32_t getLittleEndian32(const std::uint8_t* bytes)
{
    // Widened before the shift, as an int shifted by 24 could reach the sign bit; bytes 50 4b 03
    // 04 give 0x04034b50.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline std::uint16_t getLittleEndian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline bool readLittleEndian32(IReadFile& file, std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (!readExactly(file, bytes, 4))
        return false;
    // Set only after a full read, so a failure leaves value as it was.
    value = getLittleEndian32(bytes);
    return true;
}

} // namespace io
} // namespace zanith
