#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/PhysicsSystem.h"
#include "physics/PhysicsUserData.h"
#include "level/CBatchMesh.h"
#include "render/BatchSegmentExtraData.h"

class BatchSegmentGroup;

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
class PhysicsManager;
class PhysicsBody;
class RecordReader;
class CustomMaterialUserData;

namespace zanith {
namespace scene {
class IMesh;
}
namespace video {
class CMaterial;
}
} // namespace zanith

// The static collision geometry of a level: one fixed body (layer 1, named
// "PhysicsEnvironmentMesh", user data {kLevelCollision, this}) over a
// triangle mesh made of parts, under a bounding-volume tree built when it is
// compiled. Each part remembers the surface record of the material it came
// from, so that rays can tell what they hit. Made empty by the manager, then
// filled by level loading and compiled once. Main thread.
class PhysicsEnvironmentMesh
{
public:
    // x, y, z in physics metres, then the texture coordinates in 1/256 (0
    // when the part's material has no surface map).
    struct Vertex
    {
        float x;
        float y;
        float z;
        std::int16_t u;
        std::int16_t v;
    };
    static_assert(sizeof(Vertex) == 16, "vertices keep the 16-byte layout of the mesh file");

    // Indices are 16-bit: a part holds at most this many vertices.
    static constexpr std::int32_t kMaxPartVertices = 65536;
    static constexpr std::uint32_t kLevelShapeUserValue = 1;

    explicit PhysicsEnvironmentMesh(PhysicsManager* manager);
    virtual ~PhysicsEnvironmentMesh();
    PhysicsEnvironmentMesh(const PhysicsEnvironmentMesh&) = delete;
    PhysicsEnvironmentMesh& operator=(const PhysicsEnvironmentMesh&) = delete;

    // Reads a level mesh file: u32 part count, then per part u32 vertex count
    // V, V vertices of 16 bytes, u32 index count I, I u16 indices (a triangle
    // list), little-endian. Its parts have no surface record. A part whose
    // counts or indices do not fit is refused with a log line; reading stops
    // at the first count that the file cannot hold. False when anything was
    // refused.
    bool LoadMeshes(std::int32_t resourceIndex);
    // The same from a file's bytes; what names it in log lines.
    bool LoadMeshes(const void* data, std::int32_t size, const char* what);
    // Adds a part, taking both buffers: index count a multiple of 3, every
    // index below the vertex count, at most kMaxPartVertices vertices, finite
    // positions. False, with a log line, for a part that breaks these (or
    // comes after Compile).
    bool AddPart(std::int32_t vertexCount, std::unique_ptr<Vertex[]> vertices, std::int32_t indexCount,
                 std::unique_ptr<std::uint16_t[]> indices, CustomMaterialUserData* surface);
    // Adds the level geometry of one room's segment tree over the batch
    // mesh: every segment of the group, then the groups below it, depth
    // first. Surface -1 lets each material decide (and resolves every
    // material of the mesh first); another value is every part's type.
    // A segment the mesh does not have is refused like a missing buffer.
    using BatchMesh = zanith::scene::CBatchMesh<BatchSegmentExtraData>;
    // The parts made carry the room index given (-1: no room), which the
    // level tools' rays report.
    void AddSegmentTree(BatchMesh* mesh, const BatchSegmentGroup* group, std::int32_t surface,
                        std::int32_t room = -1);
    // Where one segment's geometry lies in its buffer of the batch mesh.
    struct SegmentRange
    {
        std::uint32_t buffer = 0;
        // Vertices [firstVertex, endVertex) of the buffer.
        std::uint32_t firstVertex = 0;
        std::uint32_t endVertex = 0;
        // Indices of the buffer's primitive stream, a triangle list.
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    // One segment as a part: positions x 0.01, texture coordinates x 256
    // when the material has a surface map (and surface is -1), indices made
    // relative to the segment's first vertex. False, with a log line, when
    // the buffer's data cannot be read as a triangle list over the range.
    bool AddMeshBuffer(zanith::scene::IMesh* mesh, const SegmentRange& segment, std::int32_t surface);
    // Builds the tree and puts the body in the manager's world. The mesh's
    // tree is always built here, so the tree file is neither read nor
    // written. Once; nothing (with a log line) without triangles.
    void Compile(std::int32_t treeResourceIndex, bool writeFile);
    // Decides the surface record of a level material when it is not decided:
    // a surface map named after its diffuse texture, else the texture name's
    // tag ("_gen" 0, "_con" 1, "_woo" 2, "_met" 3, "_gla" 4, "_sof" 5, "_wat"
    // 6), else 0; 0 with the application's surface switch off.
    static void ResolveSurface(zanith::video::CMaterial* material);

    std::int32_t GetPartCount() const { return static_cast<std::int32_t>(m_parts.size()); }
    // Sum over the parts of (part number from 1) x (its index count); 64-bit,
    // so that large levels cannot overflow it.
    std::int64_t GetIndexTotal() const { return m_indexTotal; }
    bool IsCompiled() const { return m_compiled; }
    PhysicsBody* GetBody() const;
    PhysicsUserData* GetUserData() { return &m_userData; }

    // A triangle's three vertices in game units; false outside the mesh.
    bool GetTriangle(std::int32_t part, std::int32_t triangle, float out[9]) const;
    // Its three vertices' texture coordinates (u, v pairs, 1/256 applied).
    bool GetTriangleUV(std::int32_t part, std::int32_t triangle, float out[6]) const;
    // Null for parts without a record and outside the mesh.
    CustomMaterialUserData* GetPartSurface(std::int32_t part) const;
    // The room index of a part; -1 for none and outside the mesh.
    std::int32_t GetPartRoom(std::int32_t part) const;

private:
    struct Part
    {
        std::int32_t vertexCount;
        std::int32_t indexCount;
        std::unique_ptr<Vertex[]> vertices;
        std::unique_ptr<std::uint16_t[]> indices;
        CustomMaterialUserData* surface;
        std::int32_t room = -1;
    };
    bool ReadMeshes(RecordReader& in, const char* what);
    const std::uint16_t* TriangleIndices(std::int32_t part, std::int32_t triangle) const;

    PhysicsManager* m_manager;
    std::vector<Part> m_parts;
    std::int64_t m_indexTotal = 0;
    // Records of the fixed surface values given to AddSegmentTree.
    std::vector<std::unique_ptr<CustomMaterialUserData>> m_fixedSurfaces;
    bool m_compiled = false;
    PhysicsUserData m_userData;
    std::unique_ptr<btTriangleIndexVertexArray> m_meshInterface;
    std::shared_ptr<btBvhTriangleMeshShape> m_shape;
    boost::intrusive_ptr<PhysicsSystem> m_system;
};
