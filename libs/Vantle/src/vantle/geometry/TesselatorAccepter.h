#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"

#include <cstdint>
#include <vector>

struct GLUtesselator;

namespace vantle {

class MeshSet;

// What the polygon tessellator reports into: the primitives of one pass
// (triangles, strips and fans, or outlines) gathered as pixel vertices
// (the input's twips x 0.05) with indices, one triangle strip, or outline
// points, and moved into a mesh set when the pass ends.
class TesselatorAccepter : public HeapAllocated
{
public:
    // OpenGL primitive kinds the tessellator reports.
    enum Mode : std::int32_t
    {
        LINE_LOOP = 2,
        LINE_STRIP = 3,
        TRIANGLES = 4,
        TRIANGLE_STRIP = 5,
        TRIANGLE_FAN = 6,
    };
    // The most vertices one pass may give a mesh: its indices are 16 bits.
    static constexpr std::int32_t kMaxVertices = 65536;

    // Winding: |w| >= 2 when absGeqTwo, else non-zero when nonZero, else odd.
    // boundaryOnly collects outlines (line strips, or with edgeFringe the
    // edge fringe) instead of triangles; stripOutput joins every primitive
    // into one triangle strip. tolerance is the mesh set's (the fringe's
    // width follows it).
    TesselatorAccepter(bool stripOutput, bool boundaryOnly, bool absGeqTwo, bool edgeFringe, bool nonZero,
        float tolerance);
    ~TesselatorAccepter();
    TesselatorAccepter(const TesselatorAccepter&) = delete;
    TesselatorAccepter& operator=(const TesselatorAccepter&) = delete;

    // The region covered by both triangles (three x, y points each) as one
    // triangle strip in output (emptied first), in their coordinates x 0.05.
    static void intersectTriangles(TesselatorAccepter* accepter, const float* a, const float* b, array<float>& output);

    // Ends the pass's polygon and moves its result into set as style's
    // triangles, line strip or edge fringe; the output is cleared.
    void endPolygon(MeshSet* set, std::int32_t style);

    // The fringe point of outline point i (of count points, x, y pairs) on
    // the side away from the fill; avg receives the bisector of the two
    // edges at it.
    void computeFringePoint(const float* outline, std::int32_t count, std::int32_t i, float* point, float* avg) const;

    // (x, y) made a unit vector; a zero vector stays zero.
    static void normalise(double& x, double& y);

    // Starts a pass: the pool and the arrays are emptied.
    void clear();
    // Feeds one point (twips) of the contour being fed.
    void feed(float x, float y);

    GLUtesselator* getTessellator() const { return m_tessellator; }
    bool isBoundaryOnly() const { return m_boundaryOnly != 0; }
    const std::vector<float>& getOutputVertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& getOutputIndices() const { return m_indices; }

    // The tessellator's callbacks, polygon data = the accepter.
    static void callbackBegin(unsigned int kind, void* accepter);
    static void callbackVertex(void* vertex, void* accepter);
    static void callbackCombine(double coordinates[3], void* neighbours[4], float weights[4], void** out,
        void* accepter);
    static void callbackError(unsigned int error, void* accepter);
    static void callbackEndTris(void* accepter);
    static void callbackEndStrip(void* accepter);

    std::int32_t mode = 0;
    // 1 when the path being fed has the fill on its first side.
    std::uint8_t side = 0;

private:
    void endTris();
    void endStrip();
    void addFringe(MeshSet* set, std::int32_t style);

    std::vector<float> m_primitive;
    std::vector<float> m_vertices;
    // 32 bits while the pass runs; a pass that outgrows 16-bit indices is
    // dropped when it ends, never wrapped.
    std::vector<std::uint32_t> m_indices;
    std::uint8_t m_boundaryOnly = 0;
    std::uint8_t m_stripOutput = 0;
    std::uint8_t m_edgeFringe = 0;
    float m_tolerance = 1.0f;
    GLUtesselator* m_tessellator = nullptr;
};

// The accepter the render handler keeps to intersect triangles: strip
// output, winding |w| >= 2, tolerance 1.
TesselatorAccepter* createClipAccepter();
void destroyClipAccepter(TesselatorAccepter* accepter);

} // namespace vantle
