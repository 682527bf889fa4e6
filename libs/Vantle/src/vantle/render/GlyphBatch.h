#pragma once

#include "vantle/core/array.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/render/MovieVertex.h"

#include <cstdint>

namespace vantle {

class BitmapInfo;
class Character;

// The quads a text laid out, kept so the text is not laid out again every
// frame: runs of quads sharing a glyph texture and a colour, with their
// positions, texture coordinates and 16-bit indices relative to the first
// vertex of their run. The renderer draws a batch as a whole.
class GlyphBatch
{
public:
    // Above this a run's 16-bit indices would wrap: a run never holds more.
    static constexpr std::int32_t kRunVertexLimit = 65536;

    struct Run
    {
        std::int32_t kind = 1;
        // Owned by its glyph cache.
        BitmapInfo* texture = nullptr;
        RGBA color;
        // The same colour for glyph quads, opaque white for coloured vertices.
        RGBA secondColor;
        std::int32_t firstVertex = 0;
        std::int32_t vertexCount = 0;
        std::int32_t firstIndex = 0;
        std::int32_t indexCount = 0;
    };
    // A vertex that carries its own colour.
    struct ColoredVertex
    {
        float x = 0.0f;
        float y = 0.0f;
        RGBA color;
        float extra[3] = {};
    };
    static_assert(sizeof(ColoredVertex) == 24, "the renderer's 24-byte vertex");

    // What a text keeps beside its batch: a flag that forces a new layout
    // and the invalidation stamps of its context's glyph caches as last seen.
    struct Validity
    {
        std::uint8_t dirty = 0;
        std::uint64_t alphaCacheStamp = 0;
        std::uint64_t bitmapCacheStamp = 0;
    };

    // Appends vertexCount positions (x, y, z) and texture coordinates (u, v)
    // and indexCount indices relative to the first of these vertices; they
    // join the last run when it has the same texture and colour.
    void addQuads(BitmapInfo* texture, const float* positions, const float* texCoords, const RGBA& color,
        std::int32_t vertexCount, const std::uint16_t* indices, std::int32_t indexCount);
    // The same for vertices with colours of their own.
    void addColoredQuads(BitmapInfo* texture, const ColoredVertex* vertices, const RGBA& color,
        std::int32_t vertexCount, const std::uint16_t* indices, std::int32_t indexCount);

    // True when the batch may be drawn without a new layout: no glyph cache
    // of character's player context was reset or gave a region away since
    // validity last saw it. Updates the stamps validity keeps.
    static bool isCurrent(Validity& validity, const Character* character);

    const array<Run>& getRuns() const { return m_runs; }
    // The renderer writes the runs' drawn colours (second colour).
    array<Run>& getRuns() { return m_runs; }
    const array<float>& getPositions() const { return m_positions; }
    const array<float>& getTexCoords() const { return m_texCoords; }
    const array<ColoredVertex>& getColoredVertices() const { return m_coloredVertices; }
    const array<std::uint16_t>& getIndices() const { return m_indices; }

    // The renderer's vertices of the batch, which it fills from the positions
    // and texture coordinates and keeps between frames.
    array<MovieVertex> vertices;
    // Set when quads are added; the text code sets them when a text moves or
    // changes colour, the renderer clears them once it has rewritten the
    // vertices.
    std::uint8_t positionsChanged = 1;
    std::uint8_t colorsChanged = 1;

private:
    // Adds the indices for vertexCount new vertices that start at base,
    // joining the last run when it matches, else starting one.
    void addIndices(BitmapInfo* texture, const RGBA& color, const RGBA& secondColor, std::int32_t base,
        std::int32_t vertexCount, const std::uint16_t* indices, std::int32_t indexCount);

    array<Run> m_runs;
    array<float> m_positions;
    array<float> m_texCoords;
    array<ColoredVertex> m_coloredVertices;
    array<std::uint16_t> m_indices;
};

} // namespace vantle
