#pragma once

#include "vantle/geometry/Edge.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Path.h"
#include "vantle/geometry/ShapeCharacterDef.h"

#include <cmath>
#include <cstdint>

namespace vantle_test {

// Writes styles and paths (twips) straight into a shape definition: fills
// and strokes of given kinds and widths, squares, circles of quadratic
// edges, and paths edge by edge.
class ShapeBuilder
{
public:
    explicit ShapeBuilder(vantle::ShapeCharacterDef* shape)
        : m_shape(shape)
    {
    }

    ShapeBuilder& fill(std::int32_t type = vantle::FillStyle::SOLID)
    {
        vantle::FillStyle style;
        style.type = type;
        m_shape->getFillStyles().push_back(style);
        return *this;
    }
    // Width in pixels.
    ShapeBuilder& line(float width)
    {
        vantle::LineStyle style;
        style.width = width;
        m_shape->getLineStyles().push_back(style);
        return *this;
    }
    // Starts a path with 1-based styles (0 none).
    ShapeBuilder& path(std::int32_t fill0, std::int32_t fill1, std::int32_t line, float x, float y,
        bool newShape = false)
    {
        vantle::Path p;
        p.fill0 = fill0;
        p.fill1 = fill1;
        p.line = line;
        p.startX = x;
        p.startY = y;
        p.newShape = newShape;
        m_shape->getPaths().push_back(p);
        return *this;
    }
    ShapeBuilder& lineTo(float x, float y) { return curveTo(x, y, x, y); }
    ShapeBuilder& curveTo(float cx, float cy, float ax, float ay)
    {
        m_shape->getPaths().back().edges.push_back(vantle::Edge(cx, cy, ax, ay));
        return *this;
    }
    // A closed square from (x, y), clockwise on screen (y down).
    ShapeBuilder& square(float x, float y, float side, std::int32_t fill0, std::int32_t fill1 = 0,
        std::int32_t line = 0, bool newShape = false)
    {
        return path(fill0, fill1, line, x, y, newShape)
            .lineTo(x + side, y)
            .lineTo(x + side, y + side)
            .lineTo(x, y + side)
            .lineTo(x, y);
    }
    // A closed circle of eight quadratic edges.
    ShapeBuilder& circle(float cx, float cy, float radius, std::int32_t fill0, std::int32_t fill1 = 0,
        std::int32_t line = 0)
    {
        const double step = M_PI / 4.0;
        const double control = radius / std::cos(step / 2.0);
        path(fill0, fill1, line, cx + radius, cy);
        for (int i = 1; i <= 8; ++i) {
            const double mid = (i - 0.5) * step;
            const double end = i * step;
            curveTo(float(cx + control * std::cos(mid)), float(cy + control * std::sin(mid)),
                i == 8 ? cx + radius : float(cx + radius * std::cos(end)), i == 8 ? cy : float(cy + radius * std::sin(end)));
        }
        return *this;
    }

private:
    vantle::ShapeCharacterDef* m_shape;
};

} // namespace vantle_test
