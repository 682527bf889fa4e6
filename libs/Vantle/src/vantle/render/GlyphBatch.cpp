/*
 * Collects a text's quads into flat arrays and groups them in runs that can each be drawn with one
 * texture and colour. Both add functions append their vertices first and then pass the index of
 * the first new one to addIndices, which extends the last run or starts another. Separately,
 * isCurrent compares cache stamps to tell whether a stored batch still matches the glyph textures.
 */
#include "vantle/render/GlyphBatch.h"

#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/TextureCache.h"
#include "vantle/vantle.h"

namespace vantle {

namespace {

bool sameColor(const RGBA& a, const RGBA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

void GlyphBatch::addQuads(BitmapInfo* texture, const float* positions, const float* texCoords, const RGBA& color,
    std::int32_t vertexCount, const std::uint16_t* indices, std::int32_t indexCount)
{
    if (vertexCount < 0 || indexCount < 0)
        return;
    // Three floats make a vertex, so 12 stored floats put the next vertex at 4. It is taken before
    // the append, which would move it.
    const std::int32_t base = m_positions.size() / 3;
    for (std::int32_t i = 0; i < vertexCount * 3; ++i)
        m_positions.push_back(positions[i]);
    for (std::int32_t i = 0; i < vertexCount * 2; ++i)
        m_texCoords.push_back(texCoords[i]);
    addIndices(texture, color, color, base, vertexCount, indices, indexCount);
}

void GlyphBatch::addColoredQuads(BitmapInfo* texture, const ColoredVertex* vertices, const RGBA& color,
    std::int32_t vertexCount, const std::uint16_t* indices, std::int32_t indexCount)
{
    if (vertexCount < 0 || indexCount < 0)
        return;
    // Coloured vertices are numbered within their own array, apart from the plain positions.
    const std::int32_t base = m_coloredVertices.size();
    for (std::int32_t i = 0; i < vertexCount; ++i)
        m_coloredVertices.push_back(vertices[i]);
    addIndices(texture, color, RGBA(), base, vertexCount, indices, indexCount);
}

void GlyphBatch::addIndices(BitmapInfo* texture, const RGBA& color, const RGBA& secondColor, std::int32_t base,
    std::int32_t vertexCount, const std::uint16_t* indices, std::int32_t indexCount)
{
    positionsChanged = 1;
    colorsChanged = 1;
    const std::int32_t start = m_indices.size();
    m_indices.resize(start + indexCount);
    if (m_runs.size() > 0) {
        Run& last = m_runs[m_runs.size() - 1];
        // A run that would pass 65,536 vertices is closed: its indices are
        // 16-bit and relative to its first vertex.
        if (last.kind == 1 && last.texture == texture && sameColor(last.color, color)
            && last.vertexCount + vertexCount <= kRunVertexLimit) {
            // The given indices count from the new vertices and are shifted to count from the
            // run's start. With the run starting at vertex 8 and the new quad at 12, index 2
            // becomes 12 - 8 + 2 = 6.
            for (std::int32_t i = 0; i < indexCount; ++i)
                m_indices[start + i] = std::uint16_t(base - last.firstVertex + indices[i]);
            last.vertexCount += vertexCount;
            last.indexCount += indexCount;
            return;
        }
    }
    // The new run starts at base, so the indices already fit it unchanged.
    for (std::int32_t i = 0; i < indexCount; ++i)
        m_indices[start + i] = indices[i];
    Run run;
    run.texture = texture;
    run.color = color;
    run.secondColor = secondColor;
    run.firstVertex = base;
    run.vertexCount = vertexCount;
    run.firstIndex = start;
    run.indexCount = indexCount;
    m_runs.push_back(run);
}

bool GlyphBatch::isCurrent(Validity& validity, const Character* character)
{
    const Player* player = character ? character->getPlayer() : nullptr;
    const PlayerContext* context = player ? player->getContext() : nullptr;
    if (!context)
        context = getDefaultPlayerContext();
    // The flag is only read here; clearing it is left to the caller.
    bool dirty = validity.dirty != 0;
    // Without a context there are no stamps to compare and the flag alone decides.
    if (!context)
        return !dirty;
    if (const TextureCache* alpha = context->getAlphaGlyphCache()) {
        if (alpha->invalidationStamp != validity.alphaCacheStamp) {
            dirty = true;
            validity.alphaCacheStamp = alpha->invalidationStamp;
        }
    }
    if (const TextureCache* bitmap = context->getBitmapGlyphCache()) {
        // The new stamp is stored at once, so a cache change is reported by a single call. A
        // caller that gets false must lay the text out again, as the next call may answer true.
        // The alpha stamp is handled first so that this early return does not leave it stale.
        if (bitmap->invalidationStamp != validity.bitmapCacheStamp) {
            validity.bitmapCacheStamp = bitmap->invalidationStamp;
            return false;
        }
    }
    return !dirty;
}

} // namespace vantle
