#pragma once

#include "vantle/text/BitmapGlyphProvider.h"

namespace vantle {

// The player context's bitmap glyph provider: its entities read ".fnt"
// files.
class default_bitmap_glyph_provider : public BitmapGlyphProvider
{
public:
    using BitmapGlyphProvider::BitmapGlyphProvider;

    bitmap_font_entity* createFontEntity(const String& fileName, bool loadIntoMemory) override;
};

} // namespace vantle
