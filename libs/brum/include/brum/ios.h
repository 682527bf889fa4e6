#pragma once

#include <cstdint>

namespace brum {

// Open flags of the framework's streams and file-name resolver: one 32-bit word
// holding the access mode, the folder a name is relative to, the listing kinds
// of a directory iterator and the content checks.
class ios
{
public:
    static constexpr std::uint32_t READ = 0x1;
    static constexpr std::uint32_t WRITE = 0x2;
    static constexpr std::uint32_t AT_END = 0x4;   // leave the position at the end after opening
    static constexpr std::uint32_t TRUNCATE = 0x8; // empty an existing file
    static constexpr std::uint32_t CREATE = 0x10;  // create a missing file

    // Directory listing: which entries an iterator returns.
    static constexpr std::uint32_t LIST_DIRS = 0x80;
    static constexpr std::uint32_t LIST_FILES = 0x100;
    static constexpr std::uint32_t LIST_HIDDEN = 0x200;

    // The folder a name is relative to.
    static constexpr std::uint32_t LOCATION_MASK = 0x1C00;
    static constexpr std::uint32_t LOC_DATA = 0x0000;
    static constexpr std::uint32_t LOC_HOME = 0x0400;
    static constexpr std::uint32_t LOC_TEMP = 0x0800;
    static constexpr std::uint32_t LOC_LOG = 0x0C00;
    static constexpr std::uint32_t LOC_MIRROR = 0x1000;
    static constexpr std::uint32_t LOC_CWD = 0x1800;

    // The first four bytes are stored scrambled; reads undo it.
    static constexpr std::uint32_t SCRAMBLED_HEADER = 0x40000;
    // The whole file is verified against the checksum lists when it opens.
    static constexpr std::uint32_t CRC_CHECKED = 0x80000;
};

} // namespace brum
