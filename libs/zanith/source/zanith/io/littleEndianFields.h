#pragma once

#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"

#include <cstddef>
#include <cstdint>

namespace zanith {
namespace io {

// One integer field of a record stream, little-endian whatever the machine;
// false on a short read or write.
template <class V>
bool readField(IReadFile* file, V& value)
{
    unsigned char bytes[sizeof(V)];
    if (file->read(bytes, sizeof bytes) != static_cast<std::int32_t>(sizeof bytes))
        return false;
    V v = 0;
    for (std::size_t i = 0; i < sizeof(V); ++i)
        v = static_cast<V>(v | (static_cast<V>(bytes[i]) << (8 * i)));
    value = v;
    return true;
}

template <class V>
bool writeField(IWriteFile* file, V value)
{
    unsigned char bytes[sizeof(V)];
    for (std::size_t i = 0; i < sizeof(V); ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return file->write(bytes, sizeof bytes) == static_cast<std::int32_t>(sizeof bytes);
}

} // namespace io
} // namespace zanith
