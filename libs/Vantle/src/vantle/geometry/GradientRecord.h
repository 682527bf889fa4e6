#pragma once

#include "vantle/geometry/RGBA.h"

#include <cstdint>

namespace vantle {

// One colour stop of a gradient: its place from 0 to 255 and its colour.
struct GradientRecord
{
    std::uint8_t ratio = 0;
    RGBA color;
};

} // namespace vantle
