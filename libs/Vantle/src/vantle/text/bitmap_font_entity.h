#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/String.h"
#include "vantle/core/hash.h"
#include "vantle/text/BitmapGlyphRecord.h"
#include "vantle/text/GlyphImage.h"

#include <cstdint>

namespace vantle {

class BitmapGlyphProvider;

// One bitmap-font file as its provider opened it: the glyph records made
// from it so far, and the picture decoder of its kind.
class bitmap_font_entity : public RefCounted
{
public:
    bitmap_font_entity(BitmapGlyphProvider* provider, const String& fileName);
    ~bitmap_font_entity() override;

    // The provider's cache bitmap for the glyph of code at size, with its
    // bounds (origin u, extent u, origin v, extent v) and advance; null when
    // the file has no picture for it, or (with a log line) when the
    // provider has no cache. The glyph is placed in the cache only when it
    // is drawn (BitmapGlyphProvider::getGlyphRegion).
    BitmapInfo* getGlyph(std::uint32_t code, std::int32_t size, float* bounds, float* advance);

    // Decodes the glyph of code: its picture and its metrics at size, each
    // when asked for; false when there is none.
    virtual bool getGlyphImage(GlyphImage* image, std::uint32_t code, std::int32_t size, GlyphMetrics* metrics) = 0;

    const String& getFileName() const { return m_fileName; }
    // What the glyph cache's region keys name the entity by.
    std::uint64_t getSerial() const { return m_serial; }
    BitmapGlyphProvider* getProvider() const { return m_provider; }
    // The line height in font units.
    float getHeight() const { return m_height; }

protected:
    float m_height = 1.0f;

private:
    BitmapGlyphProvider* m_provider;
    String m_fileName;
    std::uint64_t m_serial;
    hash<std::uint32_t, BitmapGlyphRecord*> m_records;
};

} // namespace vantle
