#pragma once

#include "vantle/core/MemBuf.h"
#include "vantle/core/array.h"
#include "vantle/text/bitmap_font_entity.h"

#include <cstdint>
#include <memory>

namespace vantle {

class File;

// A ".fnt" bitmap font: a big-endian header (glyph count N at 12, cell
// width W at 16, cell height H at 20, baseline row at 24, nominal size S at
// 28, extra advance at 32, first code C0 at 36, then N + 1 glyph offsets
// from the start of the file) and per glyph its origin and right columns
// (16-bit) and W x H run-length-encoded RGBA pixels. The header is checked
// against the file when it is read; a file that fails the check (or does not
// open) has no glyphs. The file is read into memory, or kept open and read
// one glyph at a time.
class default_bitmap_font_entity : public bitmap_font_entity
{
public:
    default_bitmap_font_entity(BitmapGlyphProvider* provider, const String& fileName, bool loadIntoMemory);
    ~default_bitmap_font_entity() override;

    bool getGlyphImage(GlyphImage* image, std::uint32_t code, std::int32_t size, GlyphMetrics* metrics) override;

    // Whether the header was read and checked.
    bool hasHeader() const { return m_headerSize > 0; }

    // Decodes run-length data into exactly count 4-byte pixels: a control
    // byte c of 128 or more repeats the next pixel (c - 128) + 1 times, a
    // smaller one is followed by c + 1 pixels. False when the data ends
    // before count pixels or a run would pass them.
    static bool decodeRuns(const std::uint8_t* data, std::int64_t size, std::uint8_t* pixels, std::int64_t count);

private:
    bool readHeader(bool loadIntoMemory);
    std::uint32_t headerWord(std::int64_t offset) const;
    // The glyph's bytes (memory or read from the file), or null.
    const std::uint8_t* glyphBytes(std::int64_t start, std::int64_t end);

    std::unique_ptr<File> m_file;
    MemBuf m_header;
    std::unique_ptr<MemBuf> m_memory;
    MemBuf m_scratch;
    array<std::uint32_t> m_pixels;
    // Zero while there is no checked header.
    std::int64_t m_headerSize = 0;
    std::int64_t m_fileSize = 0;
    std::uint32_t m_count = 0;
    std::int32_t m_cellWidth = 0;
    std::int32_t m_cellHeight = 0;
};

} // namespace vantle
