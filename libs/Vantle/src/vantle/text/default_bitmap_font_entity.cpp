/*
 * Reads a bitmap font file made of a big-endian header, a table of glyph offsets and run-length
 * coded RGBA pictures. The constructor validates the header and either loads all the glyph data
 * into memory or keeps the file open for reading on demand. getGlyphImage then finds a glyph
 * through the table, fetches its bytes with glyphBytes and expands them with decodeRuns. Fetched
 * bytes and decoded pixels live in buffers that the entity reuses, so a later request can
 * overwrite them.
 */
#include "vantle/text/default_bitmap_font_entity.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/io/File.h"

#include <cmath>
#include <cstring>

namespace vantle {

namespace {

constexpr std::int64_t kFixedHeader = 40;
constexpr std::int64_t kCountOffset = 12;
constexpr std::int64_t kWidthOffset = 16;
constexpr std::int64_t kHeightOffset = 20;
constexpr std::int64_t kBaselineOffset = 24;
constexpr std::int64_t kSizeOffset = 28;
constexpr std::int64_t kExtraOffset = 32;
constexpr std::int64_t kFirstCodeOffset = 36;
// The origin and right columns before a glyph's pixels.
constexpr std::int64_t kGlyphHeader = 4;

// Each byte is widened to unsigned before the shift, so a top byte of 128 or more does not run
// into a sign bit.
std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::int32_t bigEndian16(const std::uint8_t* p)
{
    return std::int32_t(p[0]) << 8 | std::int32_t(p[1]);
}

// Truncates toward zero, within the 32-bit range.
std::int32_t truncated(float value)
{
    // The negated comparison also catches NaN, which becomes 0; converting a NaN or out-of-range
    // float to an integer is undefined.
    if (!(value > -2147483648.0f))
        return value != value ? 0 : INT32_MIN;
    // The bound is 2 to the power 31 because INT32_MAX itself has no exact float value.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return std::int32_t(value);
}

} // namespace

default_bitmap_font_entity::default_bitmap_font_entity(BitmapGlyphProvider* provider, const String& fileName,
    bool loadIntoMemory)
    : bitmap_font_entity(provider, fileName)
{
    m_file.reset(new File(fileName.c_str(), "rb"));
    if (m_file->error() != File::kNoError) {
        m_file.reset();
        return;
    }
    if (!readHeader(loadIntoMemory)) {
        logError("bitmap font '%s' is damaged\n", fileName.c_str());
        m_headerSize = 0;
        m_file.reset();
        return;
    }
    // From here on glyphBytes answers from m_memory, so the file need not stay open.
    if (loadIntoMemory)
        m_file.reset();
}

default_bitmap_font_entity::~default_bitmap_font_entity() = default;

std::uint32_t default_bitmap_font_entity::headerWord(std::int64_t offset) const
{
    return bigEndian32(m_header.data() + offset);
}

// Works in two passes: the fixed part gives the glyph count, which gives the size of the full
// header with its table. After each read the file position is compared with the expected one, so a
// short read counts as failure.
bool default_bitmap_font_entity::readHeader(bool loadIntoMemory)
{
    m_file->seek_to_end();
    m_fileSize = m_file->tell();
    m_file->seek(0);
    if (m_fileSize < kFixedHeader || !m_header.resize(std::int32_t(kFixedHeader)))
        return false;
    m_file->readToBuffer(&m_header, std::int32_t(kFixedHeader));
    if (m_file->tell() != kFixedHeader)
        return false;
    m_count = headerWord(kCountOffset);
    const std::uint32_t width = headerWord(kWidthOffset);
    const std::uint32_t height = headerWord(kHeightOffset);
    // The comparisons are unsigned, so a value with its top bit set is rejected here instead of
    // turning negative in the casts below.
    if (m_count > std::uint32_t(limits::kBitmapFontGlyphs) || width > std::uint32_t(limits::kBitmapFontCellSide)
        || height > std::uint32_t(limits::kBitmapFontCellSide))
        return false;
    m_cellWidth = std::int32_t(width);
    m_cellHeight = std::int32_t(height);
    // The EM square of 1024 units; a size of 0 keeps the whole square.
    const float size = float(headerWord(kSizeOffset));
    m_height = size > 0.0f ? 1024.0f / size * size : 1024.0f;

    // The table has one entry more than there are glyphs, so that the last glyph has an end too.
    // With 2 glyphs the header takes 4 x 13 = 52 bytes: 40 fixed, then offsets at 40, 44 and 48.
    const std::int64_t headerSize = 4 * (std::int64_t(m_count) + 11);
    if (headerSize > m_fileSize || !m_header.resize(std::int32_t(headerSize)))
        return false;
    // Rereading from the start keeps positions in m_header equal to file offsets, which headerWord
    // relies on.
    m_file->seek(0);
    m_file->readToBuffer(&m_header, std::int32_t(headerSize));
    if (m_file->tell() != headerSize)
        return false;
    // The file now stands just past the header, so m_memory begins at file offset headerSize.
    if (loadIntoMemory) {
        const std::int64_t rest = m_fileSize - headerSize;
        if (rest > limits::kFontFileBytes)
            return false;
        m_memory.reset(new MemBuf());
        if (!m_memory->resize(std::int32_t(rest)))
            return false;
        m_file->readToBuffer(m_memory.get(), std::int32_t(rest));
        if (m_file->tell() != m_fileSize)
            return false;
    }
    // Set only after every check has passed.
    m_headerSize = headerSize;
    return true;
}

// Expects start and end as file offsets already checked against the header and the file size. With
// a 52-byte header, a glyph at offset 60 starts at index 8 of m_memory. Without m_memory the
// result points into m_scratch and lasts until the next call.
const std::uint8_t* default_bitmap_font_entity::glyphBytes(std::int64_t start, std::int64_t end)
{
    if (m_memory)
        return m_memory->data() + (start - m_headerSize);
    if (!m_file || !m_scratch.resize(std::int32_t(end - start)) || m_file->seek(std::int32_t(start)) != 0)
        return nullptr;
    m_file->readToBuffer(&m_scratch, std::int32_t(end - start));
    return m_file->tell() == end ? m_scratch.data() : nullptr;
}

// Expands runs until count pixels of four bytes are written; input left over after that is
// ignored. A control byte below 128 is followed by control + 1 separate pixels, so 2 means 3
// pixels in 12 bytes. From 128 up, one pixel is repeated control - 127 times, so 130 writes the
// next four bytes 3 times.
bool default_bitmap_font_entity::decodeRuns(const std::uint8_t* data, std::int64_t size, std::uint8_t* pixels,
    std::int64_t count)
{
    std::int64_t read = 0;
    std::int64_t written = 0;
    while (written < count) {
        if (read >= size)
            return false;
        const std::uint8_t control = data[read++];
        const bool repeated = control >= 128;
        const std::int64_t run = repeated ? control - 128 + 1 : control + 1;
        const std::int64_t bytes = repeated ? 4 : 4 * run;
        // Checked before copying, so a run can neither write past the picture nor read past the
        // glyph's data.
        if (written + run > count || read + bytes > size)
            return false;
        if (repeated) {
            for (std::int64_t i = 0; i < run; ++i)
                std::memcpy(pixels + 4 * (written + i), data + read, 4);
        } else {
            std::memcpy(pixels + 4 * written, data + read, std::size_t(bytes));
        }
        read += bytes;
        written += run;
    }
    return true;
}

bool default_bitmap_font_entity::getGlyphImage(GlyphImage* image, std::uint32_t code, std::int32_t size,
    GlyphMetrics* metrics)
{
    if (!hasHeader())
        return false;
    // The 64-bit subtraction makes a code below the first one negative instead of wrapping. With
    // first code 32, code 65 is entry 33, whose offsets stand at 172 and 176.
    const std::int64_t i = std::int64_t(code) - std::int64_t(headerWord(kFirstCodeOffset));
    if (i < 0 || i >= std::int64_t(m_count))
        return false;
    const std::int64_t start = headerWord(kFixedHeader + 4 * i);
    const std::int64_t end = headerWord(kFixedHeader + 4 * (i + 1));
    // Offsets come from the file: a glyph lies between the header and the
    // end of the file, and needs its two columns.
    if (start < m_headerSize || end > m_fileSize || end - start < kGlyphHeader)
        return false;
    const std::uint8_t* bytes = glyphBytes(start, end);
    if (!bytes)
        return false;
    if (image) {
        const std::int64_t count = std::int64_t(m_cellWidth) * m_cellHeight;
        m_pixels.resize(std::int32_t(count));
        if (!decodeRuns(bytes + kGlyphHeader, end - start - kGlyphHeader,
                reinterpret_cast<std::uint8_t*>(m_pixels.data()), count))
            return false;
        image->pitch = m_cellWidth * 4;
        image->width = m_cellWidth;
        image->height = m_cellHeight;
        image->pixels = reinterpret_cast<const std::uint8_t*>(m_pixels.data());
    }
    if (metrics) {
        // Every advance is per pixel of the requested size.
        if (size <= 0)
            return false;
        const std::int32_t origin = bigEndian16(bytes);
        const std::int32_t right = bigEndian16(bytes + 2);
        metrics->originColumn = origin;
        metrics->baselineRow = std::int32_t(headerWord(kBaselineOffset));
        metrics->width = m_cellWidth;
        metrics->height = m_cellHeight;
        // The sum is 64-bit because the header word can use all 32 bits. With an extra of 1,
        // origin 2 and right 11 it is 11 pixels; at size 16 the advance is 11 x 1024 / 16 = 704.
        const float pixels = float(std::int64_t(headerWord(kExtraOffset)) + 1 + right - origin);
        metrics->advance = truncated(pixels * 1024.0f / float(size));
    }
    return true;
}

} // namespace vantle
