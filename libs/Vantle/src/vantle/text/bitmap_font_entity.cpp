/*
 * Answers glyph queries from records kept per code and size, and has the derived class decode the
 * glyph when no record exists yet. A new record holds the bounds as fractions of an aligned cache
 * cell, plus the advance; the returned bitmap is the provider's shared cache.
 */
#include "vantle/text/bitmap_font_entity.h"

#include "vantle/core/log.h"
#include "vantle/render/TextureCache.h"
#include "vantle/text/BitmapGlyphProvider.h"
#include "vantle/text/glyphCache.h"

namespace vantle {

bitmap_font_entity::bitmap_font_entity(BitmapGlyphProvider* provider, const String& fileName)
    : m_provider(provider)
    , m_fileName(fileName)
    , m_serial(takeEntitySerial())
{
}

bitmap_font_entity::~bitmap_font_entity()
{
    // The map holds plain pointers made with new in getGlyph, so they are freed here.
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        delete it.value();
}

BitmapInfo* bitmap_font_entity::getGlyph(std::uint32_t code, std::int32_t size, float* bounds, float* advance)
{
    if (!isGlyphRequest(code, size))
        return nullptr;
    const std::uint32_t key = glyphKey(code, size);
    BitmapGlyphRecord* record = nullptr;
    auto found = m_records.find(key);
    if (found != m_records.end()) {
        record = found.value();
    } else {
        GlyphImage image;
        GlyphMetrics metrics;
        if (!getGlyphImage(&image, code, size, &metrics))
            return nullptr;
        if (!m_provider->getGlyphCache()) {
            logError("bitmap texture cache not initialized\n");
            return nullptr;
        }
        // The extra column and row are added before aligning, so the cell is sized for more than
        // the picture. If the aligned cell were 32 wide, a 24-pixel picture would get extentU
        // 0.75, and origin column 6 would give originU 0.1875.
        std::int32_t cellWidth = metrics.width + 1;
        std::int32_t cellHeight = metrics.height + 1;
        TextureCache::alignSize(cellWidth, cellHeight);
        record = new BitmapGlyphRecord();
        record->extentU = float(metrics.width) / float(cellWidth);
        record->extentV = float(metrics.height) / float(cellHeight);
        // An empty cell has its origin at the corner, not at 0 / 0.
        if (metrics.width > 0)
            record->originU = record->extentU * float(metrics.originColumn) / float(metrics.width);
        if (metrics.height > 0)
            record->originV = float(metrics.baselineRow) / float(metrics.height) * record->extentV;
        record->advance = float(metrics.advance);
        // Stored only after every failing exit, so a failed glyph is decoded again at the next
        // request.
        m_records.set(key, record);
    }
    record->getBounds(bounds);
    *advance = record->advance;
    return m_provider->getGlyphCache()->getBitmap();
}

} // namespace vantle
