#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"
#include "vantle/geometry/Rect.h"

#include <cstdint>

namespace vantle {

class FillStyle;

// The triangles of one fill style in one layer of a mesh set, in pixels: a
// triangle strip, indexed triangles, and coverage triangles (the edge
// fringe: one coverage byte per vertex, 1 on the outline and 0 outside it)
// drawn with whatever style the other two applied.
class Mesh : public HeapAllocated
{
public:
    // Each non-empty list becomes one draw record.
    void display(FillStyle& style, float ratio) const;

    // Replaces the strip with count points; the bounds follow the strip.
    void setTriangleStrip(const float* points, int count);
    // Appends to the indexed list; the indices stay as given.
    void addTriangles(const float* floats, int floatCount, const std::uint16_t* indices, int indexCount);
    // Appends to the coverage list; the indices are offset past the vertices
    // it already holds. The bounds do not change.
    void addCoverageTriangles(const float* floats, const std::uint8_t* coverage, int floatCount,
        const std::uint16_t* indices, int indexCount);

    const array<float>& getStrip() const { return m_strip; }
    const array<float>& getTriangleVertices() const { return m_vertices; }
    const array<std::uint16_t>& getTriangleIndices() const { return m_indices; }
    const array<float>& getCoverageVertices() const { return m_coverageVertices; }
    const array<std::uint16_t>& getCoverageIndices() const { return m_coverageIndices; }
    const array<std::uint8_t>& getCoverage() const { return m_coverage; }
    // Whether every corner of the fringe's outlines is an axis-aligned turn.
    bool isCoverageRectangular() const { return m_coverageRectangular != 0; }
    void setCoverageRectangular(bool rectangular) { m_coverageRectangular = rectangular ? 1 : 0; }
    const Rect& getBounds() const { return m_bounds; }

private:
    array<float> m_strip;
    array<float> m_vertices;
    array<std::uint16_t> m_indices;
    array<float> m_coverageVertices;
    array<std::uint16_t> m_coverageIndices;
    array<std::uint8_t> m_coverage;
    std::uint8_t m_coverageRectangular = 1;
    Rect m_bounds;
};

// The bounds of count points (x, y pairs): from the largest float and its
// negative, widened by each point.
Rect pointBounds(const float* points, int count);

} // namespace vantle
