#pragma once

#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/TextureCache.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vantle {

class Character;
class Root;

// An optional cache of characters that carry filters: each is drawn once,
// through the render handler, into a region of a 256 x 256 RGBA texture
// cache, read back (the handler's reservedHook2), and from then on drawn as
// one textured quad. A host that wants it creates the one instance, runs
// update once per frame before the movie is drawn and asks drawCached before
// drawing a filtered character. Cached images are not refreshed when their
// character changes; only a full cache renders its entries again.
class FilterEngine : public TextureCache
{
public:
    struct Entry
    {
        // Entries outlive nothing: one whose character is gone is dropped
        // before the next rendering, so a new character at the same address
        // never takes its image.
        weak_ptr<Character> character;
        Rect bounds;
        Region* region = nullptr;
        std::uint8_t dirty = 1;
    };
    using EntryMap = std::unordered_map<Character*, Entry>;

    static FilterEngine* s_instance;
    // Makes the one engine when there is none (its texture too).
    static void createInstance();
    static void destroyInstance();

    // Finds the movie's filtered characters (visible ones, not under a
    // transparent or invisible parent), gives new ones a region and renders
    // every dirty entry into its region.
    void update(Root* root);
    // Draws the character from its cached image: true when it was drawn
    // (its own drawing is then skipped), false when it must draw itself (it
    // is being cached right now, or has no cached region).
    bool drawCached(Character* character);

    // The side of a region for a bounds extent: its integer part raised to a
    // multiple of 16, at least 16.
    static std::int32_t regionSide(float extent);
    // Read-back pixels (first and third byte as the GPU gives them) turned
    // into the cache's: a pixel of alpha 0 or 255 swaps its first and third
    // bytes; any other is also divided by sqrt_table[alpha] / 255.
    static void convertReadBack(std::uint8_t* pixels, std::int32_t count);

    const EntryMap& getEntries() const { return m_entries; }
    const array<Character*>& getCharacters() const { return m_characters; }
    Character* getDrawing() const { return m_drawing; }

private:
    FilterEngine();
    void collect(Character* character);
    Region* regionFor(const Rect& bounds);
    void render(Entry& entry, Root* root);

    array<Character*> m_characters;
    std::vector<std::uint8_t> m_pixels;
    EntryMap m_entries;
    Character* m_drawing = nullptr;
};

} // namespace vantle
