#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/render/BitmapInfo.h"

namespace vantle {

// How a delivered glyph is drawn: its own bitmap (FreeType glyphs without a
// texture cache) or null (the glyph lives in its provider's cache), the
// advance in font units of a 1024-unit EM, and where the pen origin and the
// baseline lie as fractions of the glyph's cache area.
struct BitmapGlyphRecord : HeapAllocated
{
    SmartPtr<BitmapInfo> bitmap;
    float advance = 0.0f;
    float originU = 0.0f;
    float extentU = 0.0f;
    float originV = 0.0f;
    float extentV = 0.0f;

    // The four floats a glyph request answers: origin u, extent u, origin v,
    // extent v.
    void getBounds(float* bounds) const
    {
        bounds[0] = originU;
        bounds[1] = extentU;
        bounds[2] = originV;
        bounds[3] = extentV;
    }
};

} // namespace vantle
