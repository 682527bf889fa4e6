#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/text/Font.h"

#include <cstdint>

namespace vantle {

// The format of a run of edit text or of an inline image, as the markup
// parser keeps it on its format stack and hands it to the layout. A copy
// holds its own reference to the font.
struct TextFormatRun
{
    SmartPtr<Font> m_font;
    // Pixels.
    std::int32_t m_size = 0;
    RGBA m_color;
    std::uint8_t m_underline = 0;
    // Pixels of space around an inline image.
    float m_paddingLeft = 0.0f;
    float m_paddingRight = 0.0f;
    float m_paddingTop = 0.0f;
    float m_paddingBottom = 0.0f;
    // 0 none, 1 left, 2 right: the side an inline image floats to.
    std::int32_t m_float = 0;
    // 0 none, 1 top, 2 bottom, 3 middle.
    std::int32_t m_verticalAlign = 0;
};

} // namespace vantle
