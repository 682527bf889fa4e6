/*
 * Records pen commands as styles and paths in the canvas's own arrays and turns them into meshes
 * on request. Setting a style or moving the pen starts a path; lines and curves append edges to
 * the current one, opening a path if there is none. The current fill and line are 1-based indexes
 * with 0 for none, while the current path is a 0-based index with -1 for none. Drawing calls
 * clearMeshes, and createMeshSet copies the own arrays into the inherited ones before the base
 * class builds from them.
 */
#include "vantle/geometry/Canvas.h"

#include "vantle/geometry/MeshSet.h"
#include "vantle/render/tessellator.h"
#include "vantle/script/ClassId.h"

#include <algorithm>

namespace vantle {

Canvas::Canvas(Player* player)
    : ShapeCharacterDef(player)
{
}

Canvas::~Canvas() = default;

void Canvas::copyFrom(const Canvas& other)
{
    ShapeCharacterDef::operator=(other);
    m_penX = other.m_penX;
    m_penY = other.m_penY;
    m_currentFill = other.m_currentFill;
    m_currentLine = other.m_currentLine;
    m_currentPath = other.m_currentPath;
    m_outlineMode = other.m_outlineMode;
    m_ownFillStyles = other.m_ownFillStyles;
    m_ownLineStyles = other.m_ownLineStyles;
    m_ownPaths = other.m_ownPaths;
    for (int i = 0; i < 2; ++i) {
        m_drawnMin[i] = other.m_drawnMin[i];
        m_drawnMax[i] = other.m_drawnMax[i];
    }
    clearMeshes();
}

void Canvas::takeIntoBound(float x, float y)
{
    m_drawnMin[0] = std::min(m_drawnMin[0], x);
    m_drawnMin[1] = std::min(m_drawnMin[1], y);
    m_drawnMax[0] = std::max(m_drawnMax[0], x);
    m_drawnMax[1] = std::max(m_drawnMax[1], y);
}

// The same bound as computing it over every path and edge.
void Canvas::updateBound()
{
    m_bound.xMin = m_drawnMin[0] * 0.05f;
    m_bound.xMax = m_drawnMax[0] * 0.05f;
    m_bound.yMin = m_drawnMin[1] * 0.05f;
    m_bound.yMax = m_drawnMax[1] * 0.05f;
}

bool Canvas::is(int classId) const
{
    return classId == CLASS_CANVAS || classId == CLASS_CHARACTER_DEF;
}

void Canvas::closePath()
{
    if (m_currentPath < 0 || m_currentPath >= m_ownPaths.size())
        return;
    Path& path = m_ownPaths[m_currentPath];
    if (path.isEmpty())
        return;
    const Edge& last = path.edges.back();
    // For a path from (0, 0) through (100, 0) to (100, 50) this adds a straight edge back to (0,
    // 0); the pen stays where it was.
    if (last.ax != path.startX || last.ay != path.startY)
        path.edges.push_back(Edge(path.startX, path.startY, path.startX, path.startY));
}

void Canvas::addPath(bool newShape)
{
    if (m_currentPath >= 0 && m_currentFill >= 1)
        closePath();
    Path path;
    path.startX = m_penX;
    path.startY = m_penY;
    path.fill0 = m_currentFill;
    path.fill1 = 0;
    path.line = m_currentLine;
    path.newShape = newShape;
    m_ownPaths.push_back(path);
    takeIntoBound(path.startX, path.startY);
    m_currentPath = m_ownPaths.size() - 1;
    clearMeshes();
}

void Canvas::moveTo(float x, float y)
{
    if (x == m_penX && y == m_penY)
        return;
    m_penX = x;
    m_penY = y;
    addPath(false);
}

void Canvas::appendEdge(const Edge& edge, float penX, float penY)
{
    if (m_currentPath < 0)
        addPath(true);
    // Taken only after addPath, whose push_back may move the paths in memory.
    Path& path = m_ownPaths[m_currentPath];
    // A path's first edge has zero length and sits at the old pen position, so it is added before
    // the pen moves: lineTo(100, 0) from (0, 0) stores the anchors (0, 0) and (100, 0).
    if (path.isEmpty()) {
        path.edges.push_back(Edge(m_penX, m_penY, m_penX, m_penY));
        takeIntoBound(m_penX, m_penY);
    }
    m_penX = penX;
    m_penY = penY;
    path.edges.push_back(edge);
    takeIntoBound(edge.ax, edge.ay);
    clearMeshes();
    updateBound();
}

void Canvas::lineTo(float x, float y)
{
    appendEdge(Edge(x, y, x, y), x, y);
}

void Canvas::curveTo(float cx, float cy, float ax, float ay)
{
    appendEdge(Edge(cx, cy, ax, ay), ax, ay);
}

void Canvas::beginFill(const RGBA& color)
{
    FillStyle style;
    style.color = color;
    m_ownFillStyles.push_back(style);
    m_currentFill = m_ownFillStyles.size();
    addPath(true);
}

void Canvas::lineStyle(unsigned width, const RGBA& color)
{
    LineStyle style;
    style.width = float(width);
    style.color = color;
    m_ownLineStyles.push_back(style);
    m_currentLine = m_ownLineStyles.size();
    addPath(true);
}

void Canvas::selectLineStyle(std::int32_t index)
{
    m_currentLine = index >= 0 && index <= m_ownLineStyles.size() ? index : 0;
    addPath(true);
}

void Canvas::endFill()
{
    if (m_currentPath >= 0)
        closePath();
    // With no current path, the next edge opens a new one, unfilled but still with the current
    // line style.
    m_currentPath = -1;
    m_currentFill = 0;
    updateBound();
}

void Canvas::clear()
{
    m_ownFillStyles.resize(0);
    m_ownLineStyles.resize(0);
    m_ownPaths.resize(0);
    // Inverted limits let the first point taken in become both minimum and maximum.
    m_drawnMin[0] = m_drawnMin[1] = 1e10f;
    m_drawnMax[0] = m_drawnMax[1] = -1e10f;
    m_currentLine = 0;
    m_currentFill = 0;
    m_penX = 0.0f;
    m_penY = 0.0f;
    m_currentPath = -1;
    clearMeshes();
}

MeshSet* Canvas::createMeshSet(float tolerance)
{
    // Refilled on each call, so the outline changes below, made only to these copies, do not pile
    // up.
    m_fillStyles = m_ownFillStyles;
    m_lineStyles = m_ownLineStyles;
    m_paths = m_ownPaths;
    if (!m_outlineMode)
        return ShapeCharacterDef::createMeshSet(tolerance);
    // The tessellator flags outlive this call, so their old values are kept and put back after the
    // build.
    const int flagA = getTessellatorFlagA();
    const int flagB = getTessellatorFlagB();
    setTessellatorFlagA(1);
    setTessellatorFlagB(1);
    MeshSet* set = ShapeCharacterDef::createMeshSet(tolerance);
    setTessellatorFlagA(flagA);
    setTessellatorFlagB(flagB);
    // Outlines become fills of their line colour.
    for (Path& path : m_paths) {
        if (path.line == 0)
            continue;
        if (path.newShape && path.line > 0 && path.line <= m_lineStyles.size()) {
            FillStyle fill;
            fill.color = m_lineStyles[path.line - 1].color;
            m_fillStyles.push_back(fill);
        }
        path.line = 0;
        path.fill0 = m_fillStyles.size();
    }
    return set;
}

} // namespace vantle
