#pragma once

#include "vantle/core/array.h"
#include "vantle/core/hash.h"

#include <cstdint>

namespace vantle {

class BitmapInfo;
class PlayerContext;

// Small images (glyphs, cached bitmaps) packed into one shared texture on a
// grid of 16 x 16 texel cells: regions are handed out best-fit from a list of
// free rectangles with guillotine splits, the oldest used region can be taken
// back, and an owner's 16-byte key maps to the region holding its image. The
// cache is emptied as a whole; regions are never merged back.
class TextureCache
{
public:
    static constexpr std::int32_t kCellSize = 16;

    // One cell entry; a region starts at its cell and spans width x height
    // cells.
    struct Region
    {
        // Meaningful for used regions only: the owner's clock when it took it.
        std::uint64_t stamp = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    // What an owner files its image under.
    struct Key
    {
        std::uint8_t bytes[16] = {};
        bool operator==(const Key& other) const;
    };
    using RegionMap = hash<Key, Region*>;

    // An alpha cache for one byte per pixel, else an RGBA cache (or a render
    // target with the flag set), of the size aligned by alignSize.
    TextureCache(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, bool renderTarget);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Each side becomes the next multiple of 16 at or above it, at least 16.
    static void alignSize(std::int32_t& width, std::int32_t& height);

    // Forgets every region: the map goes, one free region covers the
    // texture, the clock advances and regions held before are invalid.
    void reset();
    // A region of at least width x height texels (whole cells, rounded up)
    // from the free list, or null (the cache unchanged).
    Region* allocate(std::int32_t width, std::int32_t height);
    // The oldest used region of at least width x height texels, taken back
    // from its owner, or null.
    Region* evict(std::int32_t width, std::int32_t height);
    // Shrinks region to width x height cells; the remainders become free.
    void split(Region* region, std::int32_t cellWidth, std::int32_t cellHeight);

    // The texel origin of a region: column i mod n, row i div n of its cell
    // i, n cells per row. Every owner places its pixels through it, since
    // the row length need not be a power of two.
    void getRegionOrigin(const Region* region, std::int32_t* x, std::int32_t* y) const;
    std::int32_t getCellIndex(const Region* region) const { return std::int32_t(region - m_cells.data()); }

    // The region filed under key, or null; filing makes the map when absent.
    Region* findUsed(const Key& key) const;
    void addUsed(const Key& key, Region* region);
    // Null until the first filing and after reset.
    const RegionMap* getUsedRegions() const { return m_usedRegions; }
    const array<Region*>& getFreeRegions() const { return m_freeRegions; }

    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    std::int32_t getBytesPerPixel() const { return m_bytesPerPixel; }
    BitmapInfo* getBitmap() const { return m_bitmap; }

    // Owners stamp a region with the clock when they take it, then advance it.
    std::uint64_t clock = 0;
    // The clock when regions last stopped being valid (reset, evict): holders
    // of geometry built from regions compare it with what they saw.
    std::uint64_t invalidationStamp = 0;
    // The texture's pixels while an owner has them locked, else null.
    std::uint8_t* mappedPixels = nullptr;
    // Set each time unlockGlyphCaches unlocks the texture; the HUD clears it.
    std::uint8_t uploaded = 0;

private:
    std::int32_t cellsPerRow() const { return m_width / kCellSize; }

    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_bytesPerPixel;
    array<Region> m_cells;
    array<Region*> m_freeRegions;
    RegionMap* m_usedRegions = nullptr;
    BitmapInfo* m_bitmap = nullptr;
};

// Unlocks the mapped glyph caches of context (its FreeType and bitmap glyph
// providers') and marks them uploaded: the renderer calls it before it draws.
void unlockGlyphCaches(PlayerContext* context);

} // namespace vantle
