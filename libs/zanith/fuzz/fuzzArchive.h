#pragma once

// What every archive fuzz target does with a member it could open: read it to
// the end in pieces, move around in it and read from a clone.

#include "zanith/io/CMemoryReadFile.h"

#include <cstring>

namespace zanith {
namespace fuzz {

inline io::IReadFilePtr archiveFromInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t* block = new std::uint8_t[size + 1];
    if (size)
        std::memcpy(block, data, size);
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, block, static_cast<std::int32_t>(size), "fuzz.archive", true);
    return file;
}

inline void exerciseMember(io::IReadFile* member)
{
    if (!member)
        return;
    std::uint8_t buffer[512];
    while (member->read(buffer, sizeof buffer) > 0) {
    }
    member->seek(member->getSize() / 2);
    member->seek(-3, true);
    member->read(buffer, 7);
    io::IReadFilePtr copy = member->clone(true);
    if (copy)
        copy->read(buffer, sizeof buffer);
}

} // namespace fuzz
} // namespace zanith
