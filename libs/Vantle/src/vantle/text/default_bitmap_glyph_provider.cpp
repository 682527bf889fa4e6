/*
 * Creates the entity that reads a ".fnt" file, handing itself to it as the owning provider.
 */
#include "vantle/text/default_bitmap_glyph_provider.h"

#include "vantle/text/default_bitmap_font_entity.h"

namespace vantle {

bitmap_font_entity* default_bitmap_glyph_provider::createFontEntity(const String& fileName, bool loadIntoMemory)
{
    return new default_bitmap_font_entity(this, fileName, loadIntoMemory);
}

} // namespace vantle
