#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/text/Font.h"
#include "vantle/text/TextGlyph.h"

#include <cstdint>

namespace vantle {

// One run of glyphs that share a font, a colour and a height, placed at an
// offset or following the run before it.
struct TextRecord
{
    // The font's character id in the owning movie; -1 when m_font is given.
    std::int32_t m_fontId = -1;
    SmartPtr<Font> m_font;
    RGBA m_color;
    std::uint8_t m_underline = 0;
    float m_xOffset = 0.0f;
    float m_yOffset = 0.0f;
    // The font size.
    float m_textHeight = 1.0f;
    float m_lineHeight = 1.0f;
    std::uint8_t m_hasXOffset = 0;
    std::uint8_t m_hasYOffset = 0;
    // 0 for inline-image runs, which draw without a font.
    std::uint8_t m_usesFont = 1;
    // 0 on the baseline, 1 from the line's top, 3 centred.
    std::int32_t m_verticalAlign = 0;
    array<TextGlyph> m_glyphs;
};

} // namespace vantle
