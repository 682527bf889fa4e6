/*
 * Stores the tessellated triangles of a fill and turns each list into a draw record for the render
 * handler. The builders copy the caller's data into the mesh's own arrays, and display then lends
 * pointers to those arrays to the handler through a record on the stack. Coordinates are flat x, y
 * pairs, so a vertex count is half a float count.
 */
#include "vantle/geometry/Mesh.h"

#include "vantle/core/log.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/FillStyle.h"

#include <limits>

namespace vantle {

namespace {

constexpr int kMaxCount = 65535;

// Hands one record to the render handler when its counts fit the record's
// 16-bit fields; a list too long for them is left out with a log line
// rather than drawn cut short.
void draw(std::uint8_t kind, const array<float>& vertices, const array<std::uint16_t>* indices,
    const std::uint8_t* coverage, const Rect& bounds)
{
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    const int vertexCount = vertices.size() / 2;
    const int indexCount = indices ? indices->size() : 0;
    if (vertexCount > kMaxCount || indexCount > kMaxCount) {
        logError("mesh of %d vertices and %d indices is too large to draw\n", vertexCount, indexCount);
        return;
    }
    DrawRecord record;
    record.kind = kind;
    record.vertices = vertices.data();
    record.indices = indices ? indices->data() : nullptr;
    record.vertexCount = std::uint16_t(vertexCount);
    record.indexCount = std::uint16_t(indexCount);
    record.coverage = coverage;
    record.bounds = bounds;
    handler->drawIndexed(record);
}

} // namespace

Rect pointBounds(const float* points, int count)
{
    Rect r;
    // An inverted box, so the first point sets all four sides. With no points it comes back
    // inverted, and a NaN coordinate fails both comparisons and is ignored.
    r.xMin = r.yMin = std::numeric_limits<float>::max();
    r.xMax = r.yMax = -std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        const float x = points[2 * i];
        const float y = points[2 * i + 1];
        r.xMin = x < r.xMin ? x : r.xMin;
        r.xMax = x > r.xMax ? x : r.xMax;
        r.yMin = y < r.yMin ? y : r.yMin;
        r.yMax = y > r.yMax ? y : r.yMax;
    }
    return r;
}

void Mesh::display(FillStyle& style, float ratio) const
{
    if (m_strip.size() != 0) {
        style.apply(0, ratio);
        draw(DrawRecord::TRIANGLE_STRIP, m_strip, nullptr, nullptr, m_bounds);
    }
    if (m_vertices.size() != 0) {
        style.apply(0, ratio);
        draw(DrawRecord::INDEXED_TRIANGLES, m_vertices, &m_indices, nullptr, m_bounds);
    }
    // No style is applied for the fringe, so it has to come after the lists that set one.
    if (m_coverageVertices.size() != 0)
        draw(DrawRecord::INDEXED_TRIANGLES, m_coverageVertices, &m_coverageIndices, m_coverage.data(), m_bounds);
}

void Mesh::setTriangleStrip(const float* points, int count)
{
    if (count < 0)
        count = 0;
    m_strip.resize(0);
    for (int i = 0; i < 2 * count; ++i)
        m_strip.push_back(points[i]);
    m_bounds = pointBounds(m_strip.data(), count);
}

void Mesh::addTriangles(const float* floats, int floatCount, const std::uint16_t* indices, int indexCount)
{
    for (int i = 0; i < floatCount; ++i)
        m_vertices.push_back(floats[i]);
    // Indices count from the start of the whole list; a caller adding a second batch must have
    // numbered it past the vertices already held.
    for (int i = 0; i < indexCount; ++i)
        m_indices.push_back(indices[i]);
    m_bounds = pointBounds(m_vertices.data(), m_vertices.size() / 2);
}

void Mesh::addCoverageTriangles(const float* floats, const std::uint8_t* coverage, int floatCount,
    const std::uint16_t* indices, int indexCount)
{
    // Taken before anything is appended: with 4 vertices held, new indices 0, 1, 2 become 4, 5, 6.
    const int before = m_coverageVertices.size() / 2;
    for (int i = 0; i < floatCount / 2; ++i)
        m_coverage.push_back(coverage[i]);
    for (int i = 0; i < floatCount; ++i)
        m_coverageVertices.push_back(floats[i]);
    // The sum wraps past 65535, but an index that high takes more vertices than draw accepts, so
    // such a list is left out.
    for (int i = 0; i < indexCount; ++i)
        m_coverageIndices.push_back(std::uint16_t(indices[i] + before));
}

} // namespace vantle
