/*
 * Opens font files through FreeType and turns their characters into textures, with metrics scaled
 * to them. A request first goes through getFaceEntity, which maps name and style to an open face
 * kept in m_faces. getGlyph then measures the character and keeps the result with the face;
 * without a cache it renders the glyph into a bitmap of its own, and with one the pixels are left
 * to getGlyphRegion, which has placeGlyph draw missing glyphs, plain, glowing or blurred, into the
 * cache texture. Faces are shared between sizes, so the pixel size is set before each load, and a
 * loaded glyph has to be used before the next load replaces it.
 */
#include "vantle/text/FreeTypeGlyphProvider.h"

#include "vantle/core/ImageAlpha.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/display/Effect.h"
#include "vantle/io/File.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/render/applyFilter.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/TextureCache.h"
#include "vantle/text/glyphCache.h"

#include "brum/FileStreamImpl.h"
#include "brum/ios.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantle {

namespace {

// Entry i is the whole part of the square root of 255 * i, which keeps 0 and 255 in place and
// lifts what lies between: 64 gives 127, since 255 * 64 = 16320.
constexpr std::array<std::uint8_t, 256> makeSqrtTable()
{
    std::array<std::uint8_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t root = 0;
        while ((root + 1) * (root + 1) <= 255 * i)
            ++root;
        table[i] = std::uint8_t(root);
    }
    return table;
}

// FreeType hands paths to the C library in a buffer of this size.
constexpr std::size_t kPathBuffer = 256;

void* vantle_ft_alloc(FT_Memory, long size)
{
    return heapAlloc(std::size_t(size));
}

void vantle_ft_free(FT_Memory, void* block)
{
    // FreeType doesn't tell this callback the block's size, so 0 is passed for it.
    heapFree(block, 0);
}

void* vantle_ft_realloc(FT_Memory, long currentSize, long newSize, void* block)
{
    // The old block is left alone until the new one exists: on failure FreeType still owns the old
    // block and its contents.
    void* fresh = heapAlloc(std::size_t(newSize));
    if (!fresh)
        return nullptr;
    // Only the smaller of the two sizes is copied, so neither growing nor shrinking runs past a
    // block.
    if (block)
        std::memcpy(fresh, block, std::size_t(currentSize < newSize ? currentSize : newSize));
    heapFree(block, 0);
    return fresh;
}

// The rows of a FreeType bitmap from the top, whichever way its pitch runs.
const std::uint8_t* bitmapRow(const FT_Bitmap& bitmap, std::int32_t y)
{
    if (bitmap.pitch >= 0)
        return bitmap.buffer + std::size_t(y) * std::size_t(bitmap.pitch);
    // With a negative pitch the rows lie bottom first in memory: of 10 rows with pitch -16, the
    // top one starts at byte 9 * 16 = 144.
    return bitmap.buffer + std::size_t(std::int32_t(bitmap.rows) - 1 - y) * std::size_t(-bitmap.pitch);
}

// The glyph slot's rendering as one coverage byte per pixel: as it is, or
// converted (1-bit and 2- or 4-bit levels spread over 0 to 255) into a
// bitmap of FreeType's that goes with this object.
class CoverageBitmap
{
public:
    CoverageBitmap(FT_Library library, const FT_Bitmap& rendered)
        : m_library(library)
    {
        // Comes before any return, because the destructor hands this bitmap to FreeType on each
        // path.
        FT_Bitmap_Init(&m_converted);
        if (!rendered.buffer) {
            // A glyph without pixels (a space, or a bitmap-font glyph with no
            // rows or columns) has no buffer; one that claims pixels without
            // a buffer is broken and is refused rather than read.
            if (rendered.rows == 0 || rendered.width == 0)
                m_bitmap = &m_converted;
            return;
        }
        if (rendered.pixel_mode == FT_PIXEL_MODE_GRAY && rendered.num_grays == 256) {
            // Points into the caller's bitmap without copying, so the glyph slot must not be
            // loaded again while this object is in use.
            m_bitmap = &rendered;
            return;
        }
        // An alignment of 1 leaves no padding between the converted rows.
        if (FT_Bitmap_Convert(library, &rendered, &m_converted, 1) != 0)
            return;
        // The highest level is one less than the number of grays. A 2-bit bitmap has levels 0 to
        // 3, so level 1 becomes 255 / 3 = 85; a 1-bit one goes straight to 0 or 255. The lower
        // limit of 1 avoids dividing by zero.
        const std::uint32_t levels = m_converted.num_grays > 1 ? m_converted.num_grays - 1u : 1u;
        const std::size_t bytes = std::size_t(m_converted.rows) * std::size_t(m_converted.pitch);
        for (std::size_t i = 0; i < bytes; ++i)
            m_converted.buffer[i] = std::uint8_t(m_converted.buffer[i] * 255u / levels);
        m_bitmap = &m_converted;
    }
    ~CoverageBitmap() { FT_Bitmap_Done(m_library, &m_converted); }
    // A copy would release the same converted buffer a second time.
    CoverageBitmap(const CoverageBitmap&) = delete;
    CoverageBitmap& operator=(const CoverageBitmap&) = delete;

    // Null when FreeType could not convert it.
    const FT_Bitmap* get() const { return m_bitmap; }

private:
    FT_Library m_library;
    FT_Bitmap m_converted;
    const FT_Bitmap* m_bitmap = nullptr;
};

// The region-map word of an effect.
std::uint32_t styleWord(const GlyphEffect& effect)
{
    // Glow takes the low byte, blurY the next and blurX the one above, so values under 256 don't
    // mix: glow 3, blurX 2 and blurY 1 give 131072 + 256 + 3 = 131331.
    return effect.glow + effect.blurX * 65536u + effect.blurY * 256u;
}

// The smallest power of two not below n: 33 gives 64, 64 stays 64, and 0 or less gives 1.
std::int32_t nextPowerOfTwo(std::int32_t n)
{
    std::int32_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

const std::array<std::uint8_t, 256> sqrt_table = makeSqrtTable();

FreeTypeGlyphProvider::FreeTypeGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight, float glyphScale)
    : m_glyphScale(glyphScale)
{
    // FreeType allocates and frees through this record, so it has to outlive the library.
    m_memory = static_cast<FT_Memory>(heapAlloc(sizeof(FT_MemoryRec_)));
    m_memory->user = nullptr;
    m_memory->alloc = vantle_ft_alloc;
    m_memory->free = vantle_ft_free;
    m_memory->realloc = vantle_ft_realloc;
    const FT_Error error = FT_New_Library(m_memory, &m_library);
    if (error != 0) {
        std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
        std::exit(1);
    }
    // FT_New_Library gives a library without modules; until the default ones are added it has no
    // font drivers or renderers.
    FT_Add_Default_Modules(m_library);
    // Without a usable cache size m_cache stays null, and getGlyph then makes a separate bitmap
    // for each glyph.
    if (cacheWidth > 0 && cacheHeight > 0)
        m_cache.reset(new TextureCache(cacheWidth, cacheHeight, 1, false));
}

FreeTypeGlyphProvider::~FreeTypeGlyphProvider()
{
    // Faces close with their entities, before the library goes.
    m_faces.clear();
    if (m_cache)
        m_cache->reset();
    m_cache.reset();
    m_scratch.clear();
    const FT_Error error = FT_Done_Library(m_library);
    if (error != 0)
        std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
    // Freed last, because FT_Done_Library still releases its memory through these callbacks.
    heapFree(m_memory, sizeof(FT_MemoryRec_));
}

std::int32_t FreeTypeGlyphProvider::pixelSize(std::int32_t size) const
{
    const float scaled = float(size) * m_glyphScale;
    // FreeType is never asked for a size of 0 or a giant one.
    if (!(scaled >= 1.0f) || scaled >= float(limits::kGlyphPixelSize + 1))
        return 0;
    return std::int32_t(scaled);
}

// FreeType reads from the given bytes for as long as the face is open and doesn't copy them. The
// buffer is therefore handed out through memory along with the face; on each failure it is freed
// here and memory is left unchanged.
FT_Face FreeTypeGlyphProvider::openFromMemory(const String& fileName, MemBuf** memory)
{
    File file(fileName.c_str(), "rb");
    if (file.error() != File::kNoError)
        return nullptr;
    file.seek_to_end();
    const std::int32_t size = file.tell();
    file.seek(0);
    if (size <= 0 || size > limits::kFontFileBytes)
        return nullptr;
    std::unique_ptr<MemBuf> bytes(new MemBuf());
    if (!bytes->resize(size))
        return nullptr;
    file.readToBuffer(bytes.get(), size);
    // The position reaches size only if the whole file was read, so a short read is refused before
    // FreeType sees the buffer.
    if (file.tell() != size)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(m_library, bytes->data(), size, 0, &face) != 0)
        return nullptr;
    *memory = bytes.release();
    return face;
}

// FreeType opens the file itself here, so it needs a path the C library can use. The stream serves
// only to resolve that path; if it can't open the file, the name is used as it stands, provided
// File can open it.
FT_Face FreeTypeGlyphProvider::openByPath(const String& fileName)
{
    char path[kPathBuffer];
    brum::FileStreamImpl stream;
    if (stream.Open(fileName.c_str(), brum::ios::READ)) {
        std::uint32_t location = 0;
        const char* resolved = stream.GetPath(location);
        // A longer path is refused, never cut.
        if (!resolved || std::strlen(resolved) >= kPathBuffer)
            return nullptr;
        // The length test above leaves room for the terminator, so at most 255 characters are
        // copied. The copy is made before the stream that supplied the pointer is closed.
        std::strcpy(path, resolved);
        stream.Close();
    } else {
        File file(fileName.c_str(), "rb");
        if (file.error() != File::kNoError || std::size_t(fileName.length()) >= kPathBuffer)
            return nullptr;
        std::strcpy(path, fileName.c_str());
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path, 0, &face) != 0)
        return nullptr;
    return face;
}

face_entity* FreeTypeGlyphProvider::getFaceEntity(const String& name, bool bold, bool italic)
{
    m_key = fontKey(name, bold, italic);
    auto found = m_faces.find(m_key);
    // The stored entity may be null, which marks a name and style known to have no file; it saves
    // searching and logging again for each glyph.
    if (found != m_faces.end())
        return found.value().get();
    HostInterface::FontFileInfo info;
    if (!findFontFile(name, bold, italic, &info)) {
        logError("can't find font file '%s'\n", name.c_str());
        m_faces.set(m_key, SmartPtr<face_entity>());
        return nullptr;
    }
    // Several names or styles can lead to one file, for instance when bold has no file of its own;
    // its open face is then used again.
    if (face_entity* shared = shareEntityOfFile(m_faces, m_key, info.fileName))
        return shared;
    MemBuf* memory = nullptr;
    FT_Face face = nullptr;
    // Font names come from movies: the file stays inside the data folder.
    if (isContainedPath(info.fileName.c_str()))
        face = info.loadIntoMemory ? openFromMemory(info.fileName, &memory) : openByPath(info.fileName);
    // Unlike a name without a file, a file that could not be opened isn't remembered, so the next
    // request tries it again.
    if (!face) {
        logError("some error opening font '%s'\n", info.fileName.c_str());
        return nullptr;
    }
    // The entity takes over the face and, for a font loaded into memory, the buffer under it;
    // memory is null when FreeType opened the path.
    SmartPtr<face_entity> entity(new face_entity(info.fileName, face, memory));
    m_faces.set(m_key, entity);
    return entity.get();
}

// The caller owns the image. Its sides are powers of two, at least 4 wide and 1 high, so a glyph
// without pixels still gives a valid blank image; a stride of 21 with 30 rows gives 32 by 32.
ImageAlpha* FreeTypeGlyphProvider::makeGlyphImage(const FT_Bitmap& bitmap) const
{
    const std::int32_t stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    const std::int32_t rows = std::int32_t(bitmap.rows);
    const std::int32_t width = nextPowerOfTwo(stride > 4 ? stride : 4);
    const std::int32_t height = rows <= 1 ? 1 : nextPowerOfTwo(rows);
    auto* image = new ImageAlpha(width, height);
    // The glyph rarely fills the image, and what the row copies leave out must be transparent.
    std::memset(image->data(), 0, std::size_t(image->pitch()) * std::size_t(height));
    // A row is never read past its stride, whatever the width claims.
    const std::size_t rowBytes = bitmap.width < unsigned(stride) ? bitmap.width : unsigned(stride);
    for (std::int32_t y = 0; y < rows; ++y)
        std::memcpy(image->scanline(y), bitmapRow(bitmap, y), rowBytes);
    return image;
}

BitmapInfo* FreeTypeGlyphProvider::getGlyph(std::uint32_t code, const String& name, bool bold, bool italic,
                                            std::int32_t size, float* bounds, float* advance)
{
    face_entity* entity = getFaceEntity(name, bold, italic);
    if (!entity || !isGlyphRequest(code, size))
        return nullptr;
    const std::uint32_t key = glyphKey(code, size);
    // Bounds and advance are worked out once per character and size; later requests skip FreeType.
    BitmapGlyphRecord* record = entity->findRecord(key);
    if (!record) {
        FT_Face face = entity->getFace();
        const std::int32_t pixels = pixelSize(size);
        // The face may still be set to another glyph's size. Index 0 is FreeType's missing-glyph
        // box, so a character the font lacks is refused here rather than drawn as a box.
        if (pixels == 0 || !entity->setPixelSize(pixels) || FT_Get_Char_Index(face, code) == 0)
            return nullptr;
        std::unique_ptr<BitmapGlyphRecord> made(new BitmapGlyphRecord());
        if (m_cache) {
            // Loaded without rendering, since only the metrics are needed here; placeGlyph renders
            // when the glyph goes into the cache.
            if (FT_Load_Char(face, code, 0) != 0)
                return nullptr;
            const FT_Glyph_Metrics& metrics = face->glyph->metrics;
            // FreeType's metrics are in 64ths of a pixel, and one pixel is added on each side: a
            // width of 640 is 10 pixels and asks for a cell of 12.
            std::int32_t cellWidth = std::int32_t(metrics.width / 64 + 2);
            std::int32_t cellHeight = std::int32_t(metrics.height / 64 + 2);
            TextureCache::alignSize(cellWidth, cellHeight);
            // The share of the cell that glyph and margin cover: if alignSize made the 12 pixels
            // 16, this is 12 / 16 = 0.75.
            made->extentU = float((metrics.width + 128) / 64) / float(cellWidth);
            made->extentV = float((metrics.height + 128) / 64) / float(cellHeight);
        } else {
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
                return nullptr;
            const CoverageBitmap coverage(m_library, face->glyph->bitmap);
            const FT_Bitmap* bitmap = coverage.get();
            if (!bitmap)
                return nullptr;
            std::unique_ptr<ImageAlpha> image(makeGlyphImage(*bitmap));
            made->bitmap = render::createBitmapInfoAlpha(image->width(), image->height(), image->data());
            // The image was rounded up to powers of two, so only part of it holds the glyph: 24
            // columns in a width of 32 give 0.75.
            made->extentU = float(bitmap->width) / float(made->bitmap->getWidth());
            made->extentV = float(bitmap->rows) / float(made->bitmap->getHeight());
        }
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        // The origin is a fraction of the texture, shifted by the one-pixel margin (64 units).
        // With width 640, extent 0.75 and bearing 0 it is 0.75 * 64 / 768 = 0.0625, one pixel of
        // 16. A glyph without width keeps the record's initial value.
        if (metrics.width > 0)
            made->originU = -(made->extentU * float(metrics.horiBearingX - 64) / float(metrics.width + 128));
        // Measured from the top: bearing 640, height 640 and extent 0.75 give 704 / 768 * 0.75 =
        // 0.6875, which is 11 pixels of 16, ten of bearing and one of margin.
        if (metrics.height > 0)
            made->originV = float(metrics.horiBearingY + 64) / float(metrics.height + 128) * made->extentV;
        // Turns 64ths of a pixel into 1024ths of an EM: at size 32 and scale 1, an advance of 16
        // pixels is 1024 units and gives 16 / 32 * 1024 = 512. Size can't be 0 here, as pixelSize
        // has refused it.
        made->advance = 16.0f / float(size) * float(metrics.horiAdvance);
        record = made.release();
        // The entity takes over the record, so the pointer stays usable below.
        entity->addRecord(key, record);
    }
    record->getBounds(bounds);
    *advance = record->advance;
    // With a cache this is the texture all its glyphs share; getGlyphRegion tells where in it the
    // glyph lies.
    return m_cache ? m_cache->getBitmap() : record->bitmap.get();
}

bool FreeTypeGlyphProvider::getGlyphRegion(TextureCache* cache, std::uint32_t code, face_entity* entity,
                                           std::int32_t size, const GlyphEffect& effect, float* rect)
{
    if (!cache || !entity || !isGlyphRequest(code, size))
        return false;
    // The effect is part of the key, so the same character plain and with a glow takes two
    // regions.
    const TextureCache::Key key = glyphRegionKey(entity->getSerial(), glyphKey(code, size), styleWord(effect));
    // Three attempts, from cheap to costly: take free space; flush rendering and evict older
    // regions; empty the whole cache and start again. The flush comes before eviction and reset
    // because drawing that is still waiting may use the texels they give up.
    if (!cache->findUsed(key) && !placeGlyph(cache, code, entity, size, effect, false)) {
        flushRendering();
        if (!placeGlyph(cache, code, entity, size, effect, true)) {
            cache->reset();
            placeGlyph(cache, code, entity, size, effect, false);
        }
    }
    // Looked up again because placeGlyph returns no region; this also settles whether the last
    // attempt worked.
    const TextureCache::Region* region = cache->findUsed(key);
    if (!region)
        return false;
    glyphRegionRect(*cache, region, rect);
    return true;
}

bool FreeTypeGlyphProvider::placeGlyph(TextureCache* cache, std::uint32_t code, face_entity* entity,
                                       std::int32_t size, const GlyphEffect& effect, bool evict)
{
    if (!cache || !entity || !isGlyphRequest(code, size) || !lockGlyphCache(cache))
        return false;
    FT_Face face = entity->getFace();
    const std::int32_t pixels = pixelSize(size);
    if (pixels == 0 || !entity->setPixelSize(pixels) || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
        return false;
    const CoverageBitmap coverage(m_library, face->glyph->bitmap);
    const FT_Bitmap* bitmap = coverage.get();
    if (!bitmap)
        return false;

    // Effects are scaled like the glyph, so their reach keeps its proportion to the letter. One
    // that scales to 0 is drawn as if it were absent.
    const std::uint8_t glow = scaledEffect(effect.glow, m_glyphScale);
    const std::uint8_t blurX = scaledEffect(effect.blurX, m_glyphScale);
    const std::uint8_t blurY = scaledEffect(effect.blurY, m_glyphScale);
    const std::int32_t stride = bitmap->pitch < 0 ? -bitmap->pitch : bitmap->pitch;
    const std::int32_t rows = std::int32_t(bitmap->rows);
    const std::int32_t columns = std::int32_t(bitmap->width);
    // One pixel of margin on each side. A glow or blur adds its radius plus one on each side as
    // well: 10 rows with a glow of 2 need 10 + 2 + 6 = 18 before alignment.
    std::int32_t width = stride + 2;
    std::int32_t height = rows + 2;
    if (glow > 0) {
        width += 2 * (glow + 1);
        height += 2 * (glow + 1);
    } else if (blurX > 0 || blurY > 0) {
        width += 2 * (blurX + 1);
        height += 2 * (blurY + 1);
    }
    TextureCache::alignSize(width, height);
    TextureCache::Region* region = evict ? cache->evict(width, height) : cache->allocate(width, height);
    if (!region)
        return false;
    // The key must be built exactly as in getGlyphRegion, which finds the new region by it.
    std::uint8_t* topLeft =
        takeGlyphRegion(cache, region, glyphRegionKey(entity->getSerial(), glyphKey(code, size), styleWord(effect)));

    // Coverage from (1, 1) of the region: alpha bytes, or white with the
    // coverage as alpha.
    const std::int32_t bpp = cache->getBytesPerPixel();
    const std::size_t pitch = std::size_t(cache->getWidth()) * std::size_t(bpp);
    // Coordinates start inside the margin: (0, 0) lands on the region's second row and column.
    auto put = [&](std::int32_t x, std::int32_t y, std::uint8_t value) {
        std::uint8_t* p = topLeft + std::size_t(y + 1) * pitch + std::size_t(x + 1) * std::size_t(bpp);
        if (bpp == 1) {
            *p = value;
        } else {
            p[0] = p[1] = p[2] = 255;
            p[3] = value;
        }
    };

    if (glow == 0 && blurX == 0 && blurY == 0) {
        for (std::int32_t y = 0; y < rows; ++y) {
            const std::uint8_t* row = bitmapRow(*bitmap, y);
            for (std::int32_t x = 0; x < columns; ++x)
                put(x, y, row[x]);
        }
    } else if (glow > 0) {
        m_scratch.resize(width * height);
        std::memset(m_scratch.data(), 0, std::size_t(width) * std::size_t(height));
        // Offsets 0 to 2g + 1 both ways: the 2 (g + 1) pixels the cell grew by.
        const std::int32_t reach = 2 * glow;
        for (std::int32_t py = 0; py <= reach + 1; ++py)
            for (std::int32_t px = 0; px <= reach + 1; ++px) {
                const std::int32_t dx = px - glow;
                const std::int32_t dy = py - glow;
                // The weight falls evenly with |dx| + |dy| from 255 at the centre to 0 at a
                // distance of 2 * glow. With glow 2 and distance 1 it is 255 / 4 * 3 = 191;
                // farther corners go negative and are clamped to 0.
                float v = 255.0f / float(reach) * float(reach - (dx < 0 ? -dx : dx) - (dy < 0 ? -dy : dy));
                v = v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
                // Taking the root twice flattens the falloff, so the glow stays strong near the
                // letter: 191 becomes 220, then 236, a weight of about 0.93.
                const float weight = float(sqrt_table[sqrt_table[std::int32_t(v)]]) / 255.0f;
                for (std::int32_t y = 0; y < rows; ++y) {
                    const std::uint8_t* row = bitmapRow(*bitmap, y);
                    std::uint8_t* out = m_scratch.data() + std::size_t(y + py) * std::size_t(width) + px;
                    for (std::int32_t x = 0; x < columns; ++x) {
                        const float raised = weight * float(row[x]);
                        const std::uint8_t value = raised >= 255.0f ? 255 : std::uint8_t(raised);
                        // The strongest copy counts rather than the sum, so overlapping copies
                        // don't fill up to solid white.
                        if (value > out[x])
                            out[x] = value;
                    }
                }
            }
        // put shifts by one, so the last row and column are left out to stay inside the region: at
        // width 16, x ends at 14 and lands in column 15.
        for (std::int32_t y = 0; y < height - 1; ++y)
            for (std::int32_t x = 0; x < width - 1; ++x)
                put(x, y, m_scratch[y * width + x]);
    } else {
        // The scratch buffer holds source and destination one after the other, each widened by the
        // blur on both sides. A 32 by 32 region with a blur of 2 gives 36 * 36 = 1296 bytes for
        // each half.
        const std::int32_t halfPitch = width + 2 * blurX;
        const std::int32_t half = halfPitch * (height + 2 * blurY);
        m_scratch.resize(2 * half);
        std::memset(m_scratch.data(), 0, std::size_t(2 * half));
        // The glyph is set in by the blur radius, leaving room for it to spread left and up as
        // well.
        for (std::int32_t y = 0; y < rows; ++y)
            std::memcpy(m_scratch.data() + std::size_t(y + blurY) * std::size_t(halfPitch) + blurX,
                        bitmapRow(*bitmap, y), std::size_t(columns));
        const FilterRecord blur = FilterRecord::blur(float(blurX), float(blurY));
        FilterJob job;
        job.filter = &blur;
        job.source = ImageView{m_scratch.data(), 0, 0, width - 1, height - 1, halfPitch, 1};
        job.destination = ImageView{m_scratch.data() + half, 0, 0, width - 1, height - 1, halfPitch, 1};
        applyFilter(job);
        // Stops one short in both directions, as for the glow, because of the shift in put.
        for (std::int32_t y = 0; y < height - 1; ++y) {
            const std::uint8_t* row = job.destination.row(y);
            for (std::int32_t x = 0; x < width - 1; ++x)
                put(x, y, row[x]);
        }
    }
    return true;
}

} // namespace vantle
