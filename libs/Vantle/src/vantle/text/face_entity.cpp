/*
 * Holds one FreeType face, the pixel size last set on it and the glyph records made from it, which
 * are deleted with it.
 */
#include "vantle/text/face_entity.h"

#include "vantle/text/glyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vantle {

face_entity::face_entity(const String& fileName, FT_FaceRec_* face, MemBuf* memory)
    : m_fileName(fileName)
    , m_face(face)
    , m_memory(memory)
{
}

face_entity::~face_entity()
{
    // The face reads the memory copy until it is done.
    FT_Done_Face(m_face);
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        delete it.value();
}

bool face_entity::setPixelSize(std::int32_t pixels)
{
    if (pixels == m_pixelSize)
        return true;
    // Cleared before the call, so a refused size is not remembered as set and asking again for the
    // earlier size goes back to FreeType.
    m_pixelSize = 0;
    if (FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixels)) != 0)
        return false;
    m_pixelSize = pixels;
    return true;
}

BitmapGlyphRecord* face_entity::findRecord(std::uint32_t key) const
{
    auto it = m_records.find(key);
    return it != m_records.end() ? it.value() : nullptr;
}

void face_entity::addRecord(std::uint32_t key, BitmapGlyphRecord* record)
{
    m_records.set(key, record);
}

} // namespace vantle
