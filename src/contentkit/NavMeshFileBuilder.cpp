/*
 * Collects vertices, edges and nodes in public tables and writes them out as one byte block.
 * Callers fill the tables in any order, since nothing is written until Build, which leaves them
 * unchanged.
 */
#include "contentkit/NavMeshFileBuilder.h"

namespace contentkit {

std::int16_t NavMeshFileBuilder::AddVertex(float x, float y, float z)
{
    vertices.push_back({x, y, z});
    return static_cast<std::int16_t>(vertices.size() - 1);
}

Bytes NavMeshFileBuilder::Build() const
{
    RecordWriter out;
    // A set count replaces only the number written, never the table: nodeCount 5 with two nodes
    // writes 5, then two node records.
    out.Word(nodeCount.value_or(static_cast<std::int32_t>(nodes.size())));
    out.Word(edgeCount.value_or(static_cast<std::int32_t>(edges.size())));
    out.Word(vertexCount.value_or(static_cast<std::int32_t>(vertices.size())));
    for (const Vertex& v : vertices)
        out.Real(v.x).Real(v.y).Real(v.z);
    for (const Edge& e : edges)
        for (std::int16_t value : {e.nodeA, e.nodeB, e.vertexA, e.vertexB})
            out.Half(static_cast<std::uint16_t>(value));
    for (const Node& n : nodes) {
        for (std::int16_t c : n.corners)
            out.Half(static_cast<std::uint16_t>(c));
        for (std::int16_t e : n.edges)
            out.Half(static_cast<std::uint16_t>(e));
        out.Flag(static_cast<std::uint8_t>(n.flags));
        // Both link numbers fall back to the list's size independently, so setting one leaves the
        // other at the real count.
        out.Word(n.storedCount.value_or(static_cast<std::int32_t>(n.links.size())));
        out.Word(n.direct.value_or(static_cast<std::int32_t>(n.links.size())));
        for (const Link& l : n.links)
            out.Real(l.cost).Half(static_cast<std::uint16_t>(l.node));
    }
    return out.Get();
}

} // namespace contentkit
