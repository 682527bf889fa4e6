#pragma once

#include <cstdint>

namespace zanith {
namespace res {

// Reads the on-demand section of a scene database, which stays on disk, by
// absolute file offset.
class onDemandReader
{
public:
    virtual ~onDemandReader() = default;

    // Bytes read into buffer from offset (counted from the file start).
    virtual std::int32_t read(std::uint32_t size, std::uint32_t offset, void* buffer) = 0;
    virtual std::int32_t readAt(std::uint32_t size, std::uint32_t offset, void* buffer) = 0;
};

} // namespace res
} // namespace zanith
