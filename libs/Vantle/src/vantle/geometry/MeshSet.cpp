/*
 * Turns a shape's paths into layers of fill meshes and line strips, and draws them. Building feeds
 * each path to a collector for every style it names, then tessellates the collectors into the
 * set's last layer: fills when a sub-shape ends, lines after each drawn path. The order of these
 * steps therefore decides which layer the triangles land in. Drawing sets the matrix and colour
 * transform once on the render handler, then walks the layers in the order they were made.
 */
#include "vantle/geometry/MeshSet.h"

#include "vantle/core/log.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStrip.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Mesh.h"
#include "vantle/geometry/PathCollector.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/geometry/TesselatorAccepter.h"
#include "vantle/render/tessellator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantle {

namespace {

// A line style's width in whole pixels, its low 16 bits; a width that is
// negative or not finite counts as 0.
std::uint16_t strokeWidth(float width)
{
    // Written as a negated comparison so that NaN also gives 0.
    if (!(width >= 0.0f) || !std::isfinite(width))
        return 0;
    // Clamped before the cast, which is undefined beyond 32 bits: 3.7 gives 3, 65537 gives 1, and
    // anything huge gives 65535.
    return std::uint16_t(width >= 4294967295.0f ? 0xFFFFFFFFu : std::uint32_t(width));
}

// Whether every coordinate of the path is finite and within what a shape
// record can hold.
bool hasShapeCoordinates(const Path& path)
{
    if (!PathCollector::isShapeCoordinate(path.startX) || !PathCollector::isShapeCoordinate(path.startY))
        return false;
    for (const Edge& edge : path.edges) {
        for (const float v : {edge.cx, edge.cy, edge.ax, edge.ay}) {
            if (!PathCollector::isShapeCoordinate(v))
                return false;
        }
    }
    return true;
}

} // namespace

MeshSet::MeshSet(ShapeCharacterDef* shape, float tolerance)
    : m_tolerance(tolerance)
{
    tessellate(this, shape, tolerance);
}

MeshSet::MeshSet(float tolerance)
    : m_tolerance(tolerance)
{
}

MeshSet::~MeshSet()
{
    for (Layer& layer : m_layers) {
        for (Mesh* mesh : layer.meshes)
            delete mesh;
        for (LineStrip* strip : layer.lineStrips)
            delete strip;
    }
}

void MeshSet::tessellate(MeshSet* set, ShapeCharacterDef* shape, float tolerance)
{
    TessellateFunction function = getTessellateFunction();
    // With no tessellator installed the set just stays empty, without even a layer.
    if (!function || !shape)
        return;
    function(set, shape, tolerance);
}

void MeshSet::build(MeshSet* set, ShapeCharacterDef* shape, float tolerance)
{
    if (!set || !shape)
        return;
    const bool fringes = getTessellatorFlagA() != 0;
    const bool solidStrokes = getTessellatorFlagB() != 0;
    // The accepters keep the caller's tolerance; only the collectors get the lowered t, for
    // example 16 instead of 20.
    TesselatorAccepter fill(false, false, false, false, false, tolerance);
    TesselatorAccepter outline(false, true, false, false, false, tolerance);
    TesselatorAccepter solid(false, false, false, false, true, tolerance);
    TesselatorAccepter fringe(false, true, false, true, false, tolerance);
    float t = tolerance;
    if (fringes || solidStrokes)
        t *= 0.8f;
    // Also true for NaN, so the collectors get a positive tolerance.
    if (!(t > 0.0f))
        t = 1.0f;

    const array<FillStyle>& fillStyles = shape->getFillStyles();
    const array<LineStyle>& lineStyles = shape->getLineStyles();
    const array<Path>& paths = shape->getPaths();
    // Paths with a coordinate that is not finite or beyond the shape range
    // are left out whole (one line per shape); the edges of the others, as
    // often as collectors take them, size the point budget.
    std::vector<bool> refused(std::size_t(paths.size()), false);
    std::int64_t edgeCount = 0;
    for (std::int32_t p = 0; p < paths.size(); ++p) {
        const Path& path = paths[p];
        if (path.isEmpty())
            continue;
        if (!hasShapeCoordinates(path)) {
            refused[std::size_t(p)] = true;
            continue;
        }
        // Style numbers are 1-based and 0 means none, so a path of 10 edges with two fills and a
        // line counts 30.
        const std::int64_t takers = (path.fill0 > 0 ? 1 : 0) + (path.fill1 > 0 ? 1 : 0) + (path.line > 0 ? 1 : 0);
        edgeCount += takers * std::int64_t(path.edges.size());
    }
    if (std::find(refused.begin(), refused.end(), true) != refused.end())
        logError("shape paths refused: a coordinate is not finite or beyond the shape range\n");
    // Shared by pointer among the collectors, so it has to outlive them and is declared first.
    PathCollector::PointBudget budget = PathCollector::budgetForEdges(edgeCount);
    std::vector<PathCollector> fills;
    std::vector<PathCollector> lines;
    // A shape without fill styles still gets one collector, so paths that name fill 1 are
    // gathered.
    const std::int32_t fillCount = fillStyles.size() > 0 ? fillStyles.size() : 1;
    for (std::int32_t i = 0; i < fillCount; ++i)
        fills.emplace_back(PathCollector::FILL, i, t, &budget);
    for (std::int32_t j = 0; j < lineStyles.size(); ++j)
        lines.emplace_back(PathCollector::LINE, j, t, &budget);

    // The first sub-shape's layer; the loop adds one only when a following path starts a new
    // shape.
    set->newLayer();
    for (std::int32_t p = 0; p < paths.size(); ++p) {
        const Path& path = paths[p];
        const bool last = p + 1 == paths.size();
        const bool subShapeEnds = last || paths[p + 1].newShape;
        const bool drawn = !path.isEmpty() && !refused[std::size_t(p)];
        if (drawn) {
            // The same edges can go to three collectors; the last field keeps the fill0 side (1)
            // apart from the fill1 side (0).
            const struct
            {
                std::int32_t style;
                std::vector<PathCollector>& collectors;
                std::uint8_t side;
            } sides[] = {{path.fill0, fills, 1}, {path.fill1, fills, 0}, {path.line, lines, 0}};
            for (const auto& entry : sides) {
                // A style number beyond its list is skipped for that role only; the path's other
                // roles are still gathered.
                if (entry.style <= 0 || entry.style > std::int32_t(entry.collectors.size()))
                    continue;
                PathCollector& collector = entry.collectors[std::size_t(entry.style - 1)];
                collector.moveTo(path.startX, path.startY, entry.side);
                for (const Edge& edge : path.edges) {
                    if (edge.isStraight())
                        collector.lineTo(edge.ax, edge.ay);
                    else
                        collector.curveTo(edge.cx, edge.cy, edge.ax, edge.ay);
                }
                collector.endPath();
            }
        }
        // Fills are triangulated at the end of each sub-shape, also when its
        // last path has no edges.
        if (subShapeEnds) {
            for (PathCollector& collector : fills) {
                PathCollector::tesselate(&collector, set, &fill);
                const std::int32_t style = collector.getStyle();
                // The size test comes first because the lone collector of a shape without fill
                // styles has style 0 and nothing to look up.
                const bool bitmap = style < fillStyles.size() && fillStyles[style].type >= FillStyle::BITMAP_FIRST &&
                    fillStyles[style].type <= FillStyle::BITMAP_LAST;
                if (fringes && (fillStyles.size() == 0 || !bitmap))
                    PathCollector::tesselate(&collector, set, &fringe);
                collector.clear();
            }
        }
        if (drawn) {
            // Unlike fills, lines are finished after each drawn path, so a collector here holds at
            // most that path.
            for (std::int32_t j = 0; j < std::int32_t(lines.size()); ++j) {
                PathCollector& collector = lines[std::size_t(j)];
                if (!solidStrokes) {
                    PathCollector::tesselate(&collector, set, &outline);
                } else if (collector.hasPaths()) {
                    // The fraction of a pixel is dropped first: a width of 3.7 passes 30, and one
                    // below 1 passes 0.
                    collector.strokeLastPath(10.0f * float(strokeWidth(lineStyles[j].width)));
                    collector.setStyle(fillStyles.size() + j);
                    PathCollector::tesselate(&collector, set, &solid);
                    PathCollector::tesselate(&collector, set, &fringe);
                    collector.setStyle(j);
                }
                collector.clear();
            }
        }
        // Only after this sub-shape's fills and lines are in, because the builders work on the
        // last layer.
        if (!last && paths[p + 1].newShape)
            set->newLayer();
    }
}

void MeshSet::display(const Matrix& matrix, const CxForm& cxForm, array<FillStyle>& fillStyles,
    array<LineStyle>& lineStyles) const
{
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    handler->currentMatrix = matrix;
    handler->currentCxForm = cxForm;
    for (const Layer& layer : m_layers) {
        // Within a layer fills come before strips, so strokes lie over their own sub-shape and
        // under the layers that follow.
        for (int j = 0; j < layer.meshes.size(); ++j) {
            if (layer.meshes[j] && j < fillStyles.size())
                layer.meshes[j]->display(fillStyles[j], 1.0f);
        }
        for (const LineStrip* strip : layer.lineStrips) {
            const int style = strip->getStyle();
            if (style >= 0 && style < lineStyles.size())
                strip->display(lineStyles[style], 1.0f);
        }
    }
}

void MeshSet::newLayer()
{
    m_layers.push_back(Layer());
}

MeshSet::Layer& MeshSet::lastLayer()
{
    if (m_layers.size() == 0)
        newLayer();
    return m_layers.back();
}

Mesh* MeshSet::getMesh(int style)
{
    if (style < 0)
        return nullptr;
    Layer& layer = lastLayer();
    // The list is indexed by style, so gaps are filled with null: asking for 3 in an empty layer
    // leaves slots 0 to 2 null.
    while (layer.meshes.size() < style + 1)
        layer.meshes.push_back(nullptr);
    if (!layer.meshes[style])
        layer.meshes[style] = new Mesh();
    return layer.meshes[style];
}

void MeshSet::setTriangleStrip(int style, const float* points, int count)
{
    if (Mesh* mesh = getMesh(style))
        mesh->setTriangleStrip(points, count);
}

void MeshSet::addLineStrip(int style, const float* points, int count)
{
    lastLayer().lineStrips.push_back(new LineStrip(style, points, count));
}

} // namespace vantle
