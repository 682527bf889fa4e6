#pragma once

#include "vantle/geometry/ShapeCharacterDef.h"

#include <cstdint>

namespace vantle {

// The shape behind the script drawing commands: its styles and paths are
// drawn by pen commands at run time (coordinates in twips, line widths in
// whole pixels). The inherited styles and paths are a working copy, taken
// from the canvas's own each time a mesh set is built; the pen commands keep
// the inherited bounds up to date.
class Canvas : public ShapeCharacterDef
{
public:
    explicit Canvas(Player* player);
    ~Canvas() override;
    // The shape part, the pen and the canvas's own styles and paths (a
    // duplicated clip's drawing).
    void copyFrom(const Canvas& other);

    // Kinds 24 (canvas) and 14 (character definition) only.
    bool is(int classId) const override;
    MeshSet* createMeshSet(float tolerance) override;

    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void curveTo(float cx, float cy, float ax, float ay);
    void beginFill(const RGBA& color);
    void endFill();
    void lineStyle(unsigned width, const RGBA& color);
    // Makes the line style of that 1-based index current (0, or an index of
    // no style: no line) and starts a new path with it.
    void selectLineStyle(std::int32_t index);
    void clear();
    // Starts a path at the pen with the current styles, closing a filled
    // path first.
    void addPath(bool newShape);
    // Joins the current path's last anchor back to its start.
    void closePath();

    // Draws stroked paths as filled outlines (set by the font renderer).
    void setOutlineMode(bool on) { m_outlineMode = on; }
    bool getOutlineMode() const { return m_outlineMode; }
    float getPenX() const { return m_penX; }
    float getPenY() const { return m_penY; }
    std::int32_t getCurrentFill() const { return m_currentFill; }
    std::int32_t getCurrentLine() const { return m_currentLine; }
    std::int32_t getCurrentPath() const { return m_currentPath; }
    const array<FillStyle>& getOwnFillStyles() const { return m_ownFillStyles; }
    const array<LineStyle>& getOwnLineStyles() const { return m_ownLineStyles; }
    const array<Path>& getOwnPaths() const { return m_ownPaths; }

private:
    void appendEdge(const Edge& edge, float penX, float penY);
    // The bound grows with every path start and edge anchor (in twips) as
    // they are drawn, so a long drawing does not walk all its paths again
    // at each command; the shape's bound is taken from it in pixels.
    void takeIntoBound(float x, float y);
    void updateBound();

    float m_penX = 0.0f;
    float m_penY = 0.0f;
    std::int32_t m_currentFill = 0;
    std::int32_t m_currentLine = 0;
    std::int32_t m_currentPath = -1;
    bool m_outlineMode = false;
    array<FillStyle> m_ownFillStyles;
    array<LineStyle> m_ownLineStyles;
    array<Path> m_ownPaths;
    float m_drawnMin[2] = {1e10f, 1e10f};
    float m_drawnMax[2] = {-1e10f, -1e10f};
};

} // namespace vantle
