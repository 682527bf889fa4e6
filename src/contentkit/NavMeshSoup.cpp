/*
 * Gathers loose triangles and turns them into the linked tables of a navigation mesh. The Add
 * methods only append to the triangle list; Build then does the matching in one pass, merging
 * corners into shared vertices and pairing sides through a map of edges seen so far. A triangle's
 * place in the list is its node number, so the order of adding fixes the numbering.
 */
#include "contentkit/NavMeshSoup.h"

#include <cmath>
#include <map>
#include <tuple>

namespace contentkit {

namespace {

// Rounds to the nearest hundredth so that nearly equal coordinates compare equal: 1.004 gives 100,
// while 1.006 gives 101.
long Key(float v) { return std::lround(v * 100.0f); }

float Distance(const NavMeshSoup::Point& a, const NavMeshSoup::Point& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

} // namespace

std::int32_t NavMeshSoup::Add(Point a, Point b, Point c, std::int8_t flags)
{
    triangles.push_back({{a, b, c}, flags});
    return static_cast<std::int32_t>(triangles.size() - 1);
}

void NavMeshSoup::AddSquare(float x0, float z0, float x1, float z1, float y, std::int8_t flags)
{
    // Both triangles turn the same way round, so the diagonal runs from (x0, z1) to (x1, z0) in
    // this one and back again in the next.
    Add({x0, y, z0}, {x0, y, z1}, {x1, y, z0}, flags);
    Add({x1, y, z0}, {x0, y, z1}, {x1, y, z1}, flags);
}

void NavMeshSoup::AddGrid(std::int32_t columns, std::int32_t rows, float cell, float y, float x0, float z0,
                          const std::vector<std::pair<std::int32_t, std::int32_t>>& holes)
{
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c) {
            bool hole = false;
            for (const auto& h : holes)
                hole = hole || (h.first == c && h.second == r);
            // Neighbouring cells compute their common border with the same expression, so its
            // corners get the same keys and the cells link. A hole adds no triangles, which leaves
            // the sides around it as boundaries.
            if (!hole)
                AddSquare(x0 + c * cell, z0 + r * cell, x0 + (c + 1) * cell, z0 + (r + 1) * cell, y);
        }
}

NavMeshFileBuilder NavMeshSoup::Build() const
{
    NavMeshFileBuilder b;
    std::map<std::tuple<long, long, long>, std::int16_t> vertexAt;
    const auto vertex = [&](const Point& p) {
        const auto key = std::make_tuple(Key(p.x), Key(p.y), Key(p.z));
        auto it = vertexAt.find(key);
        if (it != vertexAt.end())
            return it->second;
        const std::int16_t v = b.AddVertex(p.x, p.y, p.z);
        vertexAt.emplace(key, v);
        return v;
    };
    std::map<std::tuple<long, long, long, long, long, long>, std::int16_t> edgeAt;
    // Sized before the loop so that the node reference stays valid and links can be added to
    // earlier nodes.
    b.nodes.resize(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const Triangle& tri = triangles[t];
        NavMeshFileBuilder::Node& node = b.nodes[t];
        node.flags = tri.flags;
        for (int k = 0; k < 3; ++k)
            node.corners[k] = vertex(tri.corners[k]);
        for (int k = 0; k < 3; ++k) {
            const Point& p = tri.corners[k];
            const Point& q = tri.corners[(k + 1) % 3];
            // Without matchHeights the height counts as 0, so a side at y 0 and one at y 2 above
            // it share the key. The ends are then sorted, because neighbours usually walk their
            // common side in opposite directions.
            auto ends = std::make_pair(std::make_tuple(Key(p.x), matchHeights ? Key(p.y) : 0L, Key(p.z)),
                                       std::make_tuple(Key(q.x), matchHeights ? Key(q.y) : 0L, Key(q.z)));
            if (ends.second < ends.first)
                std::swap(ends.first, ends.second);
            const auto key = std::tuple_cat(ends.first, ends.second);
            auto it = edgeAt.find(key);
            // An edge takes two nodes at most. A third triangle on the same side fails this test
            // and gets a new edge, which replaces the full one in the map, so a fourth would pair
            // with the third.
            if (it != edgeAt.end() && b.edges[static_cast<std::size_t>(it->second)].nodeB < 0) {
                NavMeshFileBuilder::Edge& edge = b.edges[static_cast<std::size_t>(it->second)];
                edge.nodeB = static_cast<std::int16_t>(t);
                node.edges[k] = it->second;
                const std::size_t other = static_cast<std::size_t>(edge.nodeA);
                const float d = Distance(Centre(tri), Centre(triangles[other]));
                node.links.push_back({d, edge.nodeA});
                b.nodes[other].links.push_back({d, static_cast<std::int16_t>(t)});
                continue;
            }
            // Starts as a boundary with nodeB at -1, and stays one unless a later side matches.
            // The vertices are this triangle's, even when the partner lies at another height.
            b.edges.push_back({static_cast<std::int16_t>(t), -1, node.corners[k], node.corners[(k + 1) % 3]});
            node.edges[k] = static_cast<std::int16_t>(b.edges.size() - 1);
            edgeAt[key] = node.edges[k];
        }
    }
    return b;
}

NavMeshSoup::Point NavMeshSoup::Centre(const Triangle& t)
{
    return {(t.corners[0].x + t.corners[1].x + t.corners[2].x) / 3.0f,
            (t.corners[0].y + t.corners[1].y + t.corners[2].y) / 3.0f,
            (t.corners[0].z + t.corners[1].z + t.corners[2].z) / 3.0f};
}

} // namespace contentkit
