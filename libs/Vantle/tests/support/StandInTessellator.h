#pragma once

#include "vantle/geometry/Mesh.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/render/tessellator.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vantle_test {

// The tessellator seam: each path is flattened (curves cut into chords
// within the tolerance), a filled path becomes a triangle fan in the mesh of
// its fill style, and a stroked path one line strip. A path with the
// new-shape flag starts a new layer. It records the tolerances it was asked
// for and the mode flags it ran with.
struct StandInTessellator
{
    StandInTessellator()
        : m_previous(vantle::getTessellateFunction())
    {
        vantle::setTessellateFunction(&tessellate);
        tolerances().clear();
        modeFlags().clear();
    }
    ~StandInTessellator() { vantle::setTessellateFunction(m_previous); }
    StandInTessellator(const StandInTessellator&) = delete;
    StandInTessellator& operator=(const StandInTessellator&) = delete;

    static std::vector<float>& tolerances()
    {
        static std::vector<float> asked;
        return asked;
    }

    // The two mode flags at each build, as flag A + 2 * flag B.
    static std::vector<int>& modeFlags()
    {
        static std::vector<int> seen;
        return seen;
    }

    // The path's outline as points (x, y pairs, twips).
    static std::vector<float> flatten(const vantle::Path& path, float tolerance)
    {
        std::vector<float> points{path.startX, path.startY};
        float px = path.startX;
        float py = path.startY;
        for (const vantle::Edge& e : path.edges) {
            if (!e.isStraight()) {
                // Chord error of a quadratic over 1/n of it: |p - 2c + a| / (4 n^2).
                const float dx = px - 2.0f * e.cx + e.ax;
                const float dy = py - 2.0f * e.cy + e.ay;
                const float bend = std::sqrt(dx * dx + dy * dy);
                float n = std::ceil(std::sqrt(bend / (4.0f * tolerance)));
                n = n >= 1.0f ? (n <= 64.0f ? n : 64.0f) : 1.0f;
                for (int i = 1; i < int(n); ++i) {
                    const float t = float(i) / n;
                    const float u = 1.0f - t;
                    points.push_back(u * u * px + 2.0f * u * t * e.cx + t * t * e.ax);
                    points.push_back(u * u * py + 2.0f * u * t * e.cy + t * t * e.ay);
                }
            }
            points.push_back(e.ax);
            points.push_back(e.ay);
            px = e.ax;
            py = e.ay;
        }
        return points;
    }

    static void tessellate(vantle::MeshSet* set, vantle::ShapeCharacterDef* shape, float tolerance)
    {
        tolerances().push_back(tolerance);
        modeFlags().push_back(vantle::getTessellatorFlagA() + 2 * vantle::getTessellatorFlagB());
        set->newLayer();
        for (const vantle::Path& path : shape->getPaths()) {
            if (path.newShape)
                set->newLayer();
            if (path.isEmpty())
                continue;
            const std::vector<float> points = flatten(path, tolerance);
            const int count = int(points.size() / 2);
            const int fill = path.fill0 > 0 ? path.fill0 : path.fill1;
            if (fill > 0 && count >= 3 && count <= 65535) {
                std::vector<std::uint16_t> indices;
                for (int i = 1; i + 1 < count; ++i) {
                    indices.push_back(0);
                    indices.push_back(std::uint16_t(i));
                    indices.push_back(std::uint16_t(i + 1));
                }
                set->getMesh(fill - 1)->addTriangles(points.data(), int(points.size()), indices.data(),
                    int(indices.size()));
            }
            if (path.line > 0 && count >= 2)
                set->addLineStrip(path.line - 1, points.data(), count);
        }
    }

private:
    vantle::TessellateFunction m_previous;
};

} // namespace vantle_test
