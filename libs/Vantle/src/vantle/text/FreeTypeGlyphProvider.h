#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"
#include "vantle/text/GlyphEffect.h"
#include "vantle/text/face_entity.h"

#include <array>
#include <cstdint>
#include <memory>

struct FT_LibraryRec_;
struct FT_MemoryRec_;
struct FT_Bitmap_;

namespace vantle {

class BitmapInfo;
class ImageAlpha;
class TextureCache;

// Renders the glyphs of outline font files through FreeType (its memory
// from the player's allocator): the host's font lookup turns a font name and
// style into a file, opened once as a face entity; glyph metrics come from
// FreeType, and glyphs are rendered, plain or with a glow or blur, into the
// provider's alpha texture cache when text draws them. Without a cache (made
// only when both sides are positive) each glyph gets a small texture of its
// own. Every pixel and effect size is multiplied by the glyph scale first.
class FreeTypeGlyphProvider
{
public:
    // A FreeType that cannot start ends the process with status 1.
    FreeTypeGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight, float glyphScale);
    ~FreeTypeGlyphProvider();
    FreeTypeGlyphProvider(const FreeTypeGlyphProvider&) = delete;
    FreeTypeGlyphProvider& operator=(const FreeTypeGlyphProvider&) = delete;

    // The face of the font's file, or null. Keys are the name with "B" for
    // bold and "I" for italic, compared exactly. A font the host does not
    // know is logged and remembered as null; a file that does not open is
    // logged and tried again at the next request. Two keys naming one file
    // share its face.
    face_entity* getFaceEntity(const String& name, bool bold, bool italic);

    // The glyph of code at size: the cache's bitmap (or the glyph's own
    // without a cache), its bounds (origin u, extent u, origin v, extent v)
    // and its advance in font units of a 1024-unit EM; null when the font or
    // the character is missing or the size is out of range.
    BitmapInfo* getGlyph(std::uint32_t code, const String& name, bool bold, bool italic, std::int32_t size,
                         float* bounds, float* advance);

    // Writes the texel rectangle (x0, x1, y0, y1) of the glyph with effect
    // in cache into rect, placing it first when it is not there: in a free
    // region, else (after flushing the renderer's pending drawing) in the
    // region placed longest ago, else in the emptied cache. False, rect left
    // alone, when it still has no place.
    bool getGlyphRegion(TextureCache* cache, std::uint32_t code, face_entity* entity, std::int32_t size,
                        const GlyphEffect& effect, float* rect);
    // Renders the glyph with effect into a region of cache, a free one or
    // (evict) the one placed longest ago.
    bool placeGlyph(TextureCache* cache, std::uint32_t code, face_entity* entity, std::int32_t size,
                    const GlyphEffect& effect, bool evict);

    // An alpha image of a power-of-two size (at least 4 wide; 1 high for a
    // bitmap of at most one row) holding an 8-bit FreeType bitmap's rows at
    // the top left, the rest 0.
    ImageAlpha* makeGlyphImage(const FT_Bitmap_& bitmap) const;

    // Where placeGlyph puts the picture of a glyph with effect, against the
    // plain glyph's cell: shifted right and down by (*x, *y) texels, the
    // halo reaching as far on the far sides. The scaled glow (truncated to
    // a byte) in both directions when positive, else the scaled blurs.
    void getEffectShift(const GlyphEffect& effect, std::int32_t* x, std::int32_t* y) const
    {
        const std::int32_t glow = scaledEffect(effect.glow, m_glyphScale);
        *x = glow > 0 ? glow : scaledEffect(effect.blurX, m_glyphScale);
        *y = glow > 0 ? glow : scaledEffect(effect.blurY, m_glyphScale);
    }
    // The effect size in pixels after the glyph scale: truncated, modulo 256.
    static std::uint8_t scaledEffect(std::uint8_t value, float scale)
    {
        const float scaled = float(value) * scale;
        return std::uint8_t(std::int64_t(scaled > 0.0f ? scaled : 0.0f) % 256);
    }

    TextureCache* getGlyphCache() const { return m_cache.get(); }
    float getGlyphScale() const { return m_glyphScale; }
    // Forgets every face answer, so the host is asked again.
    void clearFaces() { m_faces.clear(); }

private:
    // size x glyph scale, truncated; 0 when out of range.
    std::int32_t pixelSize(std::int32_t size) const;
    FT_FaceRec_* openFromMemory(const String& fileName, MemBuf** memory);
    FT_FaceRec_* openByPath(const String& fileName);

    FT_MemoryRec_* m_memory = nullptr;
    FT_LibraryRec_* m_library = nullptr;
    float m_glyphScale;
    String m_key;
    string_hash<SmartPtr<face_entity>> m_faces;
    std::unique_ptr<TextureCache> m_cache;
    array<std::uint8_t> m_scratch;
};

// Entry i is the integer part of the square root of 255 x i.
extern const std::array<std::uint8_t, 256> sqrt_table;

} // namespace vantle
