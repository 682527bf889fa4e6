#pragma once

#include <cstdint>

namespace zanith {
namespace io {

// Options of the objects that write themselves to and read themselves from
// attribute sets.
struct SAttributeReadWriteOptions
{
    enum : std::uint32_t
    {
        // Values only, without the definitions that describe them.
        EARWF_VALUES_ONLY = 2,
    };

    std::uint32_t Flags = 0;
};

} // namespace io
} // namespace zanith
