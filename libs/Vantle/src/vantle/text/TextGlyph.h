#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/render/BitmapInfo.h"

#include <cstdint>

namespace vantle {

// One glyph of a text run, and what a font's glyph query fills in: the
// texture (or an inline image), where the picture sits and how far the pen
// moves on.
struct TextGlyph
{
    enum Kind : std::uint8_t
    {
        FONT_GLYPH = 0,
        INLINE_IMAGE = 2,
    };
    float m_advance = 512.0f;
    SmartPtr<BitmapInfo> m_bitmapInfo;
    // Texture glyphs: x origin, x extent, y origin, y extent in units of the
    // glyph's texture cell; inline images: x min, x max, y min, y max from
    // the pen and baseline.
    float m_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The bitmap font entity or FreeType face that gave the texture, handed
    // back to its provider for the glyph's texture region; not owned.
    RefCounted* m_fontEntity = nullptr;
    // The pixel size the glyph was asked for (1024 for inline images).
    std::uint16_t m_fontSize = 0;
    std::uint16_t m_glyphIndex = 0xFFFF;
    // The character's full code (beyond 16 bits too); 0xFFFF for inline
    // images, 10 for a line break.
    std::uint32_t m_code = 0;
    std::uint8_t m_kind = FONT_GLYPH;
};

} // namespace vantle
