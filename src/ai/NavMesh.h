#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/NavMeshEdge.h"
#include "zanith/core/vector3d.h"

class DataStream;
class NavMeshPathFindingNode;
class Stream;

namespace zanith {
namespace scene {
class CMeshBuffer;
class CSceneManager;
} // namespace scene
} // namespace zanith

// The walkable surface of a level: vertices, triangle edges and one
// path-finding node per triangle, read from the level's navigation-mesh file
// (little-endian: counts N, E, V; V vertices of three floats; E edges of four
// i16; N node records of three i16 corners, three i16 edges, an i8 flag byte,
// i32 link count K, i32 direct count D and K links of f32 cost, i16 node).
//
// A file is outside data: it is checked whole (counts within the 16-bit
// numbers, every record inside the file, vertices and costs finite) before
// anything is allocated, and refused whole with one log line.
class NavMesh
{
public:
    using vector3df = zanith::core::vector3df;

    // Numbers are 16-bit: a mesh holds at most this many of each.
    static constexpr std::int32_t k_maxEntries = 32767;

    // Reads the numbered resource's file; the mesh stays empty when it does
    // not open or is refused.
    explicit NavMesh(std::int32_t resourceId);
    // Builds the mesh from the level's floor model: its first mesh node
    // (found through the scene manager under the model's root), that mesh's
    // first buffer moved by the node's absolute position, and its index
    // list. Problems are logged and the mesh keeps what could be built.
    NavMesh(std::int32_t floorModelId, zanith::scene::CSceneManager* sceneManager);
    // An empty mesh, filled by Load(Stream&).
    NavMesh();
    virtual ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    bool Load(std::int32_t resourceId);
    // Reads a whole mesh file from the stream (name is for the log line).
    // On refusal the mesh is left empty.
    bool Load(Stream& stream, const char* name);
    bool Load(const std::uint8_t* bytes, std::size_t size, const char* name);
    void Save(DataStream& stream) const;
    // The whole file through the framework's atomic replace.
    bool Save(const char* path) const;

    // The floor build from the floor's vertex positions (already moved to
    // the floor node's place) and its 16-bit index list.
    void BuildFromGeometry(const vector3df* positions, std::int32_t positionCount, const std::uint16_t* indices,
                           std::int32_t indexCount);
    // Welds the corners, makes a node per usable triangle with its steepness
    // flags, finds the shared edges, repairs T-junctions, links the nodes and
    // builds the secondary links. The last argument has no effect.
    void BuildNodes(const std::uint16_t* indices, std::int32_t indexCount, std::int32_t unused);
    // Splits the node of the long edge where the short edge's far end lies
    // on it; the position has no effect.
    bool SplitAtTJunction(std::int32_t longEdge, std::int32_t shortEdge, const vector3df& junction);

    std::int32_t GetVertexCount() const { return static_cast<std::int32_t>(m_vertices.size()); }
    std::int32_t GetEdgeCount() const { return static_cast<std::int32_t>(m_edges.size()); }
    std::int32_t GetNodeCount() const { return static_cast<std::int32_t>(m_nodes.size()); }
    // Out of range: the zero vector, or null. Inline: the path search and
    // the point tests ask them at every step.
    vector3df GetVertex(std::int32_t i) const
    {
        return i >= 0 && i < GetVertexCount() ? m_vertices[static_cast<std::size_t>(i)] : vector3df();
    }
    const NavMeshEdge* GetEdge(std::int32_t i) const
    {
        return i >= 0 && i < GetEdgeCount() ? &m_edges[static_cast<std::size_t>(i)] : nullptr;
    }
    NavMeshEdge* GetEdge(std::int32_t i)
    {
        return i >= 0 && i < GetEdgeCount() ? &m_edges[static_cast<std::size_t>(i)] : nullptr;
    }
    NavMeshPathFindingNode* GetNode(std::int32_t i) const
    {
        return i >= 0 && i < GetNodeCount() ? m_nodes[static_cast<std::size_t>(i)] : nullptr;
    }
    // The node's number in this mesh, -1 when it is not one of its nodes.
    std::int32_t GetNodeNumber(const NavMeshPathFindingNode* node) const;

    // (a, b) when vertex a is smaller than vertex b in all three coordinates,
    // else (b, a).
    void OrderEdge(std::int16_t a, std::int16_t b, NavMeshEdge& edge) const;

    // The mesh constructed last (cleared when that mesh goes).
    static NavMesh* s_instance;

private:
    void Clear();
    // The floor build from one engine mesh buffer; name is the node's.
    void BuildFromMeshBuffer(zanith::scene::CMeshBuffer& buffer, const vector3df& offset, const char* name);
    // The table entries beyond 32767 are refused with one log line.
    bool HasRoom(std::size_t count, const char* what) const;
    std::int32_t FindEdge(std::int16_t a, std::int16_t b, std::int32_t except) const;

    // A new node of the number at the end of the node table.
    NavMeshPathFindingNode* AddNode(std::int16_t number);

    // Nodes are made side by side in blocks, in table order: the path
    // search reads the nodes of nearby numbers together, and a node apart
    // on the heap would cost a line and a page of its own.
    struct NodeBlock;

    std::vector<vector3df> m_vertices;
    std::vector<NavMeshEdge> m_edges;
    std::vector<NavMeshPathFindingNode*> m_nodes;
    std::vector<std::unique_ptr<NodeBlock>> m_nodeBlocks;
};
