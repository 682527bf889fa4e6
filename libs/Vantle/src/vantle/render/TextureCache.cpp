/*
 * Divides one bitmap into rectangular regions measured in whole cells and hands them out by key. A
 * region is represented by its top-left cell in m_cells, and the free list and the used map only
 * point into that array. allocate takes from the free list and evict from the used map; either way
 * the region is in neither until addUsed records it. Free neighbours are not merged again: reset
 * is what restores one region covering the whole bitmap.
 */
#include "vantle/render/TextureCache.h"

#include "vantle/core/ImageRGBA.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/render/PlayerContext.h"

#include <cstring>

namespace vantle {

bool TextureCache::Key::operator==(const Key& other) const
{
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

TextureCache::TextureCache(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, bool renderTarget)
    : m_width(width)
    , m_height(height)
    , m_bytesPerPixel(bytesPerPixel)
{
    // Rounds the members in place first, since the bitmap's size and the cell grid are both
    // derived from them.
    alignSize(m_width, m_height);
    BitmapInfo::Params params;
    params.width = params.imageWidth = m_width;
    params.height = params.imageHeight = m_height;
    // One byte per pixel selects the alpha format even when renderTarget is set.
    if (bytesPerPixel == 1) {
        params.format = BitmapInfo::Params::ALPHA;
        params.name = "TextureCacheAlpha";
        m_bitmap = render::createBitmapInfo(params);
    } else if (!renderTarget) {
        ImageRGBA image(m_width, m_height);
        // The byte count uses the image's pitch, which may be larger than the pixels of a row
        // need.
        if (image.data())
            std::memset(image.data(), 0, std::size_t(image.pitch()) * std::size_t(m_height));
        params.format = BitmapInfo::Params::RGBA;
        params.rgba = &image;
        params.name = "TextureCacheRGBA";
        m_bitmap = render::createBitmapInfo(params);
    } else {
        params.format = BitmapInfo::Params::RENDER_TARGET;
        params.name = "TextureCacheTarget";
        m_bitmap = render::createBitmapInfo(params);
    }
    m_bitmap->addRef();
    m_bitmap->enableMipmaps();
    reset();
}

TextureCache::~TextureCache()
{
    delete m_usedRegions;
    // A bitmap still mapped is unlocked before the reference to it is given up.
    if (mappedPixels)
        m_bitmap->unlock();
    m_bitmap->dropRef();
}

void TextureCache::alignSize(std::int32_t& width, std::int32_t& height)
{
    // Above the largest multiple of 16 an int holds, the side stays at it.
    constexpr std::int32_t kLargest = INT32_MAX - INT32_MAX % kCellSize;
    for (std::int32_t* side : {&width, &height}) {
        // A side of 17 becomes (17 + 15) / 16 * 16 = 32, while 16 or less, zero and negative sides
        // included, becomes 16. There is thus at least one cell, which reset relies on.
        if (*side <= kCellSize)
            *side = kCellSize;
        else
            *side = *side > kLargest ? kLargest : (*side + kCellSize - 1) / kCellSize * kCellSize;
    }
}

void TextureCache::reset()
{
    // The map and the free list are emptied before the cells are rebuilt, because both hold
    // pointers into m_cells.
    delete m_usedRegions;
    m_usedRegions = nullptr;
    m_freeRegions.resize(0);
    ++clock;
    invalidationStamp = clock;
    if (mappedPixels)
        std::memset(mappedPixels, 0, std::size_t(m_width) * std::size_t(m_height) * std::size_t(m_bytesPerPixel));
    const std::int32_t columns = cellsPerRow();
    const std::int32_t rows = m_height / kCellSize;
    m_cells.resize(columns * rows);
    for (Region& cell : m_cells)
        cell = Region();
    // Cell 0 now stands for the whole grid; the other cells carry no size until split makes them
    // the corner of a region.
    m_cells[0].width = columns;
    m_cells[0].height = rows;
    m_freeRegions.push_back(&m_cells[0]);
}

namespace {

// Whole cells for a side in texels; 0 for a side that asks for nothing.
std::int32_t cellsFor(std::int32_t texels)
{
    if (texels <= 0)
        return 0;
    // Adding the remainder test instead of 15 texels avoids overflow near the largest int: 33
    // texels give 2 + 1 = 3 cells.
    return texels / TextureCache::kCellSize + (texels % TextureCache::kCellSize != 0);
}

} // namespace

TextureCache::Region* TextureCache::allocate(std::int32_t width, std::int32_t height)
{
    // Rounded up: a region never holds less than was asked for.
    const std::int32_t cw = cellsFor(width);
    const std::int32_t ch = cellsFor(height);
    if (cw == 0 || ch == 0)
        return nullptr;
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < m_freeRegions.size(); ++i) {
        const Region* r = m_freeRegions[i];
        if (cw > r->width || ch > r->height)
            continue;
        // A later fit replaces the best unless it is at least as large both
        // ways: the best ends as one no other fit beats in both dimensions.
        if (best < 0 || !(r->width >= m_freeRegions[best]->width && r->height >= m_freeRegions[best]->height))
            best = i;
    }
    if (best < 0)
        return nullptr;
    Region* region = m_freeRegions[best];
    // Closes the gap while keeping the order of the list, then drops the last slot.
    for (std::int32_t i = best; i + 1 < m_freeRegions.size(); ++i)
        m_freeRegions[i] = m_freeRegions[i + 1];
    m_freeRegions.resize(m_freeRegions.size() - 1);
    if (region->width > cw || region->height > ch)
        split(region, cw, ch);
    return region;
}

TextureCache::Region* TextureCache::evict(std::int32_t width, std::int32_t height)
{
    const std::int32_t cw = cellsFor(width);
    const std::int32_t ch = cellsFor(height);
    if (!m_usedRegions || cw == 0 || ch == 0)
        return nullptr;
    // Looks for the lowest stamp among the regions large enough; on a tie the first one met stays.
    // Null means that no single used region is large enough.
    RegionMap::iterator oldest = m_usedRegions->end();
    for (RegionMap::iterator it = m_usedRegions->begin(); it != m_usedRegions->end(); ++it) {
        const Region* r = it.value();
        if (r->width < cw || r->height < ch)
            continue;
        if (oldest == m_usedRegions->end() || r->stamp < oldest.value()->stamp)
            oldest = it;
    }
    if (oldest == m_usedRegions->end())
        return nullptr;
    Region* region = oldest.value();
    // The key is copied out first, because the iterator must not be used once its entry is
    // removed.
    const Key key = oldest.key();
    m_usedRegions->remove(key);
    if (region->width > cw || region->height > ch)
        split(region, cw, ch);
    invalidationStamp = clock;
    return region;
}

void TextureCache::split(Region* region, std::int32_t cellWidth, std::int32_t cellHeight)
{
    // Cuts the request from the top-left corner. In a grid 8 cells wide, a 4 by 3 region at cell 0
    // cut to 2 by 1 leaves a 2 by 1 region at cell 2 and a 4 by 2 region at cell 8. The original
    // size is needed for both pieces, so it is overwritten last.
    const std::int32_t i = getCellIndex(region);
    const std::int32_t n = cellsPerRow();
    if (region->width - cellWidth > 0) {
        Region& right = m_cells[i + cellWidth];
        right.stamp = 0;
        right.width = region->width - cellWidth;
        right.height = cellHeight;
        m_freeRegions.push_back(&right);
    }
    if (region->height - cellHeight > 0) {
        Region& below = m_cells[i + n * cellHeight];
        below.stamp = 0;
        below.width = region->width;
        below.height = region->height - cellHeight;
        m_freeRegions.push_back(&below);
    }
    region->width = cellWidth;
    region->height = cellHeight;
}

void TextureCache::getRegionOrigin(const Region* region, std::int32_t* x, std::int32_t* y) const
{
    // In a grid 8 cells wide, cell 10 lies in column 2 of row 1, so its origin is (32, 16) in
    // texels.
    const std::int32_t i = getCellIndex(region);
    const std::int32_t n = cellsPerRow();
    *x = kCellSize * (i % n);
    *y = kCellSize * (i / n);
}

TextureCache::Region* TextureCache::findUsed(const Key& key) const
{
    if (!m_usedRegions)
        return nullptr;
    const RegionMap& used = *m_usedRegions;
    RegionMap::const_iterator it = used.find(key);
    return it != used.end() ? it.value() : nullptr;
}

void TextureCache::addUsed(const Key& key, Region* region)
{
    // The map is made on first use, so findUsed and evict both accept a null one.
    if (!m_usedRegions)
        m_usedRegions = new RegionMap();
    m_usedRegions->set(key, region);
}

void unlockGlyphCaches(PlayerContext* context)
{
    if (!context)
        return;
    for (TextureCache* cache : {context->getAlphaGlyphCache(), context->getBitmapGlyphCache()}) {
        if (!cache || !cache->mappedPixels)
            continue;
        // The pointer is cleared along with the unlock, so a second call skips this cache, reset
        // no longer writes through it and the destructor does not unlock again.
        cache->getBitmap()->unlock();
        cache->mappedPixels = nullptr;
        cache->uploaded = 1;
    }
}

} // namespace vantle
