#pragma once

#include <cstdint>
#include <vector>

namespace vantle {

class MeshSet;
class TesselatorAccepter;

// The flattened paths of one style while a mesh set is built, in twips:
// each path a run of points with the side flag it was collected with.
class PathCollector
{
public:
    enum Kind : std::uint8_t
    {
        FILL = 0,
        LINE = 1,
    };
    struct CollectedPath
    {
        std::uint8_t side = 0;
        std::vector<float> points; // x, y pairs
    };
    // What all collectors of one build may still add: the points of curves
    // stop being split once it runs out (a curve then becomes its chord), so
    // that a hostile shape cannot take unbounded time and memory.
    struct PointBudget
    {
        std::int64_t remaining = kShapePointBudget;
        bool logged = false;
    };
    static constexpr std::int64_t kShapePointBudget = 1 << 16;
    // A shape's budget grows with its edges: each edge a collector takes may
    // add this many points on average (drawn curves need a few dozen even
    // when zoomed in), so that a few hostile curves cannot make tens of
    // thousands of points, and the crossings among them, for the
    // tessellator, whose work grows faster than its points.
    static constexpr std::int64_t kPointsPerEdge = 64;
    // The budget of a build whose collectors take edgeCount edges in all.
    static PointBudget budgetForEdges(std::int64_t edgeCount);
    // The largest coordinate (twips) a shape record can hold: its fields are
    // signed and at most 31 bits wide. Paths with a coordinate beyond it, or
    // one that is not finite, are refused before tessellation.
    static constexpr float kMaxShapeCoordinate = 1073741824.0f;
    static bool isShapeCoordinate(float v) { return v >= -kMaxShapeCoordinate && v <= kMaxShapeCoordinate; }
    // Curves are split at most this deep: 65,536 points a curve.
    static constexpr std::int32_t kMaxCurveDepth = 16;

    PathCollector(Kind kind, std::int32_t style, float tolerance, PointBudget* budget);

    // Starts a path at (x, y) with the side flag.
    void moveTo(float x, float y, std::uint8_t side);
    void lineTo(float x, float y);
    // A quadratic edge from the pen through (cx, cy) to (ax, ay), flattened
    // within the tolerance.
    void curveTo(float cx, float cy, float ax, float ay);
    // Appends the points gathered since moveTo as a path.
    void endPath();
    void clear();
    // Replaces the paths by the outline of the last one stroked halfWidth
    // (twips) to each side: square ends, the outer side of a corner
    // bevelled and the inner side mitred, as one closed polygon.
    void strokeLastPath(float halfWidth);

    // One tessellation pass over the paths into the set through accepter.
    static void tesselate(PathCollector* collector, MeshSet* set, TesselatorAccepter* accepter);

    Kind getKind() const { return m_kind; }
    std::int32_t getStyle() const { return m_style; }
    void setStyle(std::int32_t style) { m_style = style; }
    float getTolerance() const { return m_tolerance; }
    std::vector<CollectedPath>& getPaths() { return m_paths; }
    bool hasPaths() const { return !m_paths.empty(); }

private:
    void addPoint(float x, float y);
    void split(float x0, float y0, float cx, float cy, float ax, float ay, std::int32_t depth);
    // Joins fill paths whose ends meet into one path each.
    void joinOpenPaths();

    Kind m_kind;
    std::int32_t m_style;
    float m_tolerance;
    std::vector<CollectedPath> m_paths;
    std::uint8_t m_side = 0;
    std::vector<float> m_points;
    float m_penX = 0.0f;
    float m_penY = 0.0f;
    PointBudget* m_budget;
};

} // namespace vantle
