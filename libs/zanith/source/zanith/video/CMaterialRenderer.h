#pragma once

#include <cstdint>

namespace zanith::video {

// An effect description that materials are made from.
class CMaterialRenderer
{
public:
    // Bytes that a material of this renderer reserves after its parameter values;
    // no renderer needs any.
    std::uint32_t getMaterialExtraSize() const { return 0; }
};

} // namespace zanith::video
