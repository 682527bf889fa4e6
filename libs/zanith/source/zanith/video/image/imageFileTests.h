#pragma once

#include "zanith/io/IReadFile.h"

#include <cstdint>
#include <cstring>

namespace zanith {
namespace video {
namespace image_file {

// The name contains text anywhere ("a.bmp.txt" contains ".bmp").
inline bool contains(const char* name, const char* text) { return name && std::strstr(name, text); }

// The name's part from its last dot is exactly suffix; a name without a dot fails.
inline bool endsWithSuffix(const char* name, const char* suffix)
{
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return dot && std::strcmp(dot, suffix) == 0;
}

// Reads exactly size bytes from the current position.
inline bool readExactly(io::IReadFile* file, void* buffer, std::uint32_t size)
{
    return file && file->read(buffer, size) == std::int32_t(size);
}

} // namespace image_file
} // namespace video
} // namespace zanith
