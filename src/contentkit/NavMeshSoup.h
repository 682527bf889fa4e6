#pragma once

#include "contentkit/NavMeshFileBuilder.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace contentkit {

// Triangle soups made into navigation-mesh files: each triangle a node,
// sides that two triangles share linked (both nodes on one edge, a direct
// link each way at the distance between the centres), the other sides
// boundary edges. Sides are shared when their ends match in x and z (so that
// walks cross between heights), or in all three coordinates when asked.
class NavMeshSoup
{
public:
    struct Point
    {
        float x, y, z;
    };
    struct Triangle
    {
        Point corners[3];
        std::int8_t flags = 0;
    };

    std::vector<Triangle> triangles;
    // Sides are shared only when their ends match in all three coordinates.
    bool matchHeights = false;

    std::int32_t Add(Point a, Point b, Point c, std::int8_t flags = 0);
    // The square [x0, x1] x [z0, z1] at the height as two triangles, split
    // from (x0, z1) to (x1, z0): the first holds (x0, z0), the second (x1, z1).
    void AddSquare(float x0, float z0, float x1, float z1, float y, std::int8_t flags = 0);
    // columns x rows cells from (x0, z0) at the height; holes are (column,
    // row) cells left out.
    void AddGrid(std::int32_t columns, std::int32_t rows, float cell, float y = 0.0f, float x0 = 0.0f,
                 float z0 = 0.0f, const std::vector<std::pair<std::int32_t, std::int32_t>>& holes = {});

    NavMeshFileBuilder Build() const;

    static Point Centre(const Triangle& t);
};

} // namespace contentkit
