/*
 * Builds static collision from numbered triangle parts and answers questions about single
 * triangles. Parts come from stored data through LoadMeshes or from render segments through
 * AddSegmentTree, and both paths end in AddPart, which checks them and takes their buffers.
 * Compile then wraps those buffers, without copying, in one Bullet shape on a fixed body and puts
 * it in the world; AddPart refuses parts after that. The getters take a part and triangle number
 * and find corners, texture coordinates, room or surface. Positions are held in metres and handed
 * out in game units.
 */
#include "physics/PhysicsEnvironmentMesh.h"

#include "render/BatchSegmentGroup.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "records/RecordReader.h"
#include "render/MeshBufferReader.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "services/GameServices.h"
#include "render/CustomMaterialUserData.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMesh.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/ITexture.h"

namespace {

// The quantised tree keeps 10 bits of part and 21 bits of triangle index;
// larger meshes take the full tree so that parts never alias.
constexpr std::int32_t kQuantisedMaxParts = 1 << 10;
constexpr std::int32_t kQuantisedMaxTriangles = 1 << 21;

// Texture coordinates in 1/256, truncated (and held to the 16-bit range).
std::int16_t ToFixed(float c)
{
    const float scaled = c * 256.0f;
    // The negated comparison also catches NaN, which fails every ordered comparison and must not
    // reach the cast below.
    if (!(scaled > -32768.0f))
        return -32768;
    if (!(scaled < 32767.0f))
        return 32767;
    // The cast drops the fraction towards zero: 1.5 gives 384, and -0.3 gives -76.8, stored as
    // -76.
    return static_cast<std::int16_t>(scaled);
}

// Pairs a texture name tag with the surface number it selects. ResolveSurface compares exactly
// four characters, so a tag of another length would not match.
struct SurfaceTag
{
    const char* tag;
    std::int32_t type;
};
constexpr SurfaceTag kSurfaceTags[] = {{"_gen", 0}, {"_con", 1}, {"_woo", 2}, {"_met", 3},
                                       {"_gla", 4}, {"_sof", 5}, {"_wat", 6}};

} // namespace

PhysicsEnvironmentMesh::PhysicsEnvironmentMesh(PhysicsManager* manager) : m_manager(manager)
{
    // The record is a member and Compile gives the body its address, so this object must not move
    // while the body exists.
    m_userData.kind = PhysicsUserData::kLevelCollision;
    m_userData.object = this;
}

PhysicsEnvironmentMesh::~PhysicsEnvironmentMesh()
{
    // The body refers to the shape and the shape to the buffers: it leaves
    // the world before they go.
    if (m_system)
        m_system->RemoveFromWorld();
    // Written out so that the release order does not hang on the order in which the members are
    // declared. The parts' arrays go later, with the remaining members.
    m_system.reset();
    m_shape.reset();
    m_meshInterface.reset();
}

// Appends one part, or logs the reason and drops its arrays; a refused part uses up no number. The
// arrays are owned from here on, while surface is a plain pointer that may be null. A part with no
// vertices and no indices is accepted.
bool PhysicsEnvironmentMesh::AddPart(std::int32_t vertexCount, std::unique_ptr<Vertex[]> vertices,
                                     std::int32_t indexCount, std::unique_ptr<std::uint16_t[]> indices,
                                     CustomMaterialUserData* surface)
{
    const char* refused = nullptr;
    if (m_compiled)
        refused = "the mesh is compiled";
    else if (vertexCount < 0 || vertexCount > kMaxPartVertices || (vertexCount > 0 && !vertices))
        refused = "bad vertex count";
    else if (indexCount < 0 || indexCount % 3 != 0 || (indexCount > 0 && !indices))
        refused = "bad index count";
    // Both scans rely on the tests above, which establish that an array exists when its count is
    // above 0, and they stop at the first refusal.
    for (std::int32_t i = 0; !refused && i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            refused = "index past the vertices";
    for (std::int32_t i = 0; !refused && i < vertexCount; ++i)
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].z))
            refused = "vertex without a position";
    if (refused) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: PhysicsEnvironmentMesh part %d refused: %s\n", GetPartCount() + 1, refused);
        return false;
    }
    m_parts.push_back(Part{vertexCount, indexCount, std::move(vertices), std::move(indices), surface});
    // Taken after the push, so a part's indices are weighted by its number counted from 1: parts
    // of 6 and 9 indices add 1 x 6 and 2 x 9, 24 in all. The 64-bit factor keeps the product from
    // overflowing.
    m_indexTotal += std::int64_t(GetPartCount()) * indexCount;
    return true;
}

bool PhysicsEnvironmentMesh::LoadMeshes(std::int32_t resourceIndex)
{
    const std::string what = std::to_string(resourceIndex);
    ResStream stream(resourceIndex);
    if (!stream.IsOpen()) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Cannot open level mesh %s\n", what.c_str());
        return false;
    }
    RecordReader in(&stream);
    return ReadMeshes(in, what.c_str());
}

bool PhysicsEnvironmentMesh::LoadMeshes(const void* data, std::int32_t size, const char* what)
{
    RecordReader in(data, size);
    return ReadMeshes(in, what);
}

// Reads a part count, then for each part a vertex count, the vertices, an index count and 16-bit
// indices. A bad count or short read ends the load, but parts added earlier stay. A part that
// AddPart refuses makes the result false while reading goes on.
bool PhysicsEnvironmentMesh::ReadMeshes(RecordReader& in, const char* what)
{
    bool complete = true;
    const std::int32_t parts = in.ReadInt();
    // A part takes at least its two 4-byte counts, hence the 8. Counts are tested before they size
    // an allocation.
    if (in.IsBad() || parts < 0 || !in.CheckCount(parts, 8)) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Level mesh %s: bad part count\n", what);
        return false;
    }
    for (std::int32_t part = 0; part < parts; ++part) {
        const std::int32_t vertexCount = in.ReadInt();
        if (in.IsBad() || vertexCount < 0 || vertexCount > kMaxPartVertices
            || !in.CheckCount(vertexCount, sizeof(Vertex))) {
            AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Level mesh %s: part %d has a bad vertex count\n", what, part + 1);
            return false;
        }
        std::unique_ptr<Vertex[]> vertices(new Vertex[static_cast<std::size_t>(vertexCount)]);
        // Read as raw memory, so the layout of Vertex has to match the stored record byte for
        // byte.
        in.Read(vertices.get(), vertexCount * static_cast<std::int32_t>(sizeof(Vertex)));
        const std::int32_t indexCount = in.ReadInt();
        if (in.IsBad() || indexCount < 0 || !in.CheckCount(indexCount, 2)) {
            AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Level mesh %s: part %d has a bad index count\n", what, part + 1);
            return false;
        }
        std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[static_cast<std::size_t>(indexCount)]);
        in.Read(indices.get(), indexCount * 2);
        if (in.IsBad()) {
            AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Level mesh %s: part %d is cut short\n", what, part + 1);
            return false;
        }
        // The file's words are little-endian, as this machine's are.
        complete &= AddPart(vertexCount, std::move(vertices), indexCount, std::move(indices), nullptr);
    }
    return complete;
}

// Adds each segment in the tree as a part of its own, marked with room. A surface of -1 uses the
// record of each segment's material; another value applies to all of them. A refused segment is
// logged and the walk goes on.
void PhysicsEnvironmentMesh::AddSegmentTree(BatchMesh* mesh, const BatchSegmentGroup* group, std::int32_t surface,
                                            std::int32_t room)
{
    if (!mesh || !group)
        return;
    // Surfaces are settled before any segment is added, because AddMeshBuffer keeps texture
    // coordinates only if the record already has its collision texture.
    if (surface == -1)
        for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
            ResolveSurface(mesh->getMaterial(i).get());
    // Depth first without recursion: a deep tree cannot exhaust the stack.
    std::vector<const BatchSegmentGroup*> pending{group};
    while (!pending.empty()) {
        const BatchSegmentGroup* node = pending.back();
        pending.pop_back();
        for (const std::uint32_t* id = node->SegmentsBegin(); id != node->SegmentsEnd(); ++id) {
            SegmentRange range;
            // Stays in place when the id has no segment; AddMeshBuffer then tests it against the
            // buffer count.
            range.buffer = BatchMesh::InvalidBuffer;
            if (const BatchMesh::SSegment* segment = mesh->getSegment(*id)) {
                range.buffer = mesh->getSegmentBufferIndex(*id);
                range.firstVertex = segment->FirstVertex;
                range.endVertex = segment->EndVertex;
                range.firstIndex = segment->FirstIndex;
                range.indexCount = segment->EndIndex - segment->FirstIndex;
            }
            // AddPart is not told the room, so it is written into the newest part, once the count
            // shows that one was added.
            const std::size_t before = m_parts.size();
            if (AddMeshBuffer(mesh, range, surface) && m_parts.size() > before)
                m_parts.back().room = room;
        }
        // Pushed last to first so that the first child is popped next. Parts are thus numbered in
        // the order a recursive walk would give.
        for (BatchSegmentGroup* const* child = node->ChildrenEnd(); child != node->ChildrenBegin();)
            if (*--child)
                pending.push_back(*child);
    }
}

// Turns one segment of a render buffer into a part: checks its ranges, picks the surface record,
// copies the vertices in metres and makes the indices relative to the segment's first vertex.
bool PhysicsEnvironmentMesh::AddMeshBuffer(zanith::scene::IMesh* mesh, const SegmentRange& segment,
                                           std::int32_t surface)
{
    using namespace zanith::video;
    const boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer =
        segment.buffer < mesh->getMeshBufferCount() ? mesh->getMeshBuffer(segment.buffer) : nullptr;
    CVertexStreams* streams = buffer ? buffer->VertexStreams.get() : nullptr;
    const CPrimitiveStream* primitives = buffer ? &buffer->PrimitiveStream : nullptr;
    // The end is one past the last vertex: a range of 100 to 160 has 60 vertices, numbered 0 to 59
    // in the part.
    const std::uint32_t first = segment.firstVertex;
    const std::uint32_t last = segment.endVertex;
    const char* refused = nullptr;
    // This test comes first because the later ones read through primitives, which is null without
    // a buffer. The index range is summed in 64 bits so that a large firstIndex cannot wrap round
    // and pass.
    if (!streams || streams->streams.empty())
        refused = "no vertex streams";
    else if (last <= first || last - first > static_cast<std::uint32_t>(kMaxPartVertices))
        refused = "bad vertex range";
    else if (!primitives->IndexBuffer || primitives->PrimitiveType != EPT_TRIANGLES
             || (primitives->IndexType != EIT_16BIT && primitives->IndexType != EIT_32BIT))
        refused = "not an indexed triangle list";
    else if (segment.indexCount % 3 != 0 || std::uint64_t(segment.firstIndex) + segment.indexCount > primitives->IndexCount)
        refused = "bad index range";
    if (refused) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: PhysicsEnvironmentMesh segment of buffer %u refused: %s\n",
                      segment.buffer, refused);
        return false;
    }

    // The part's surface: the material's record, or a record of the given value.
    CustomMaterialUserData* record = nullptr;
    if (surface == -1) {
        const boost::intrusive_ptr<CMaterial> material = mesh->getMaterial(segment.buffer);
        record = material ? CustomMaterialUserData::Of(*material) : nullptr;
    } else {
        // The part holds only a plain pointer, so the record is owned here. Each one is allocated
        // separately and keeps its address when the vector grows.
        m_fixedSurfaces.push_back(std::make_unique<CustomMaterialUserData>(nullptr));
        record = m_fixedSurfaces.back().get();
        record->SetCollisionMaterialId(surface);
    }

    MeshBufferReader positions;
    if (!positions.OpenPositions(*streams, first, last)) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: PhysicsEnvironmentMesh segment of buffer %u refused: %s\n",
                      segment.buffer, "positions cannot be read");
        return false;
    }
    MeshBufferReader coordinates;
    bool withCoordinates = false;
    // Coordinates are kept only for a record with a collision texture. If the stream is absent or
    // cannot be opened they stay 0 and the part is still added.
    if (surface == -1 && record && record->GetCollisionMaterialTexture()) {
        const std::uint32_t index = streams->findStream(EVA_TEXCOORD0);
        const float* decode = (streams->flags & (0x8u << (EVA_TEXCOORD0 - 1))) ? streams->getScaleOffset(EVA_TEXCOORD0) : nullptr;
        withCoordinates = index < streams->streams.size() && coordinates.Open(streams->streams[index], first, last, decode);
    }

    const std::uint32_t count = last - first;
    std::unique_ptr<Vertex[]> vertices(new Vertex[count]);
    for (std::uint32_t v = 0; v < count; ++v) {
        Vertex& out = vertices[v];
        out.x = positions.Get(first + v, 0) * PhysicsManager::kToPhysics;
        out.y = positions.Get(first + v, 1) * PhysicsManager::kToPhysics;
        out.z = positions.Get(first + v, 2) * PhysicsManager::kToPhysics;
        out.u = withCoordinates ? ToFixed(coordinates.Get(first + v, 0)) : 0;
        out.v = withCoordinates ? ToFixed(coordinates.Get(first + v, 1)) : 0;
    }

    // Indices are gathered as 32-bit values and narrowed only after the first vertex is
    // subtracted, so a segment far into a large buffer still fits 16 bits: index 70010 with first
    // 70000 becomes 10.
    std::vector<std::uint32_t> read;
    if (!MeshBufferReader::ReadIndices(*primitives, segment.firstIndex, segment.indexCount, read)) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: PhysicsEnvironmentMesh segment of buffer %u refused: %s\n",
                      segment.buffer, "indices cannot be read");
        return false;
    }
    std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[segment.indexCount]);
    bool inRange = true;
    for (std::uint32_t i = 0; i < segment.indexCount; ++i) {
        const std::uint32_t index = read[i];
        // An index below first would wrap in the subtraction; the flag records it and the whole
        // array is dropped after the loop.
        inRange &= index >= first && index < last;
        indices[i] = static_cast<std::uint16_t>(index - first);
    }
    if (!inRange) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: PhysicsEnvironmentMesh segment of buffer %u refused: %s\n",
                      segment.buffer, "index outside the vertex range");
        return false;
    }
    return AddPart(static_cast<std::int32_t>(count), std::move(vertices), static_cast<std::int32_t>(segment.indexCount),
                   std::move(indices), record);
}

// Has an effect once. Without triangles it warns and leaves m_compiled false, so parts can still
// be added and the call repeated.
void PhysicsEnvironmentMesh::Compile(std::int32_t treeResourceIndex, bool writeFile)
{
    (void)treeResourceIndex;
    (void)writeFile;
    if (m_compiled)
        return;
    auto meshInterface = std::make_unique<btTriangleIndexVertexArray>();
    std::int32_t triangles = 0;
    std::int32_t largestPart = 0;
    for (const Part& part : m_parts) {
        btIndexedMesh mesh;
        mesh.m_numTriangles = part.indexCount / 3;
        // Bullet keeps these bare pointers and reads through them later, so the parts' arrays must
        // outlive the shape.
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(part.indices.get());
        mesh.m_triangleIndexStride = 3 * sizeof(std::uint16_t);
        mesh.m_numVertices = part.vertexCount;
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(part.vertices.get());
        // Stepping by a whole Vertex skips u and v, and needs x, y and z to lie together at the
        // start of the struct.
        mesh.m_vertexStride = sizeof(Vertex);
        // Bullet reads indices of this type as unsigned, so values above 32767 are still valid.
        mesh.m_indexType = PHY_SHORT;
        mesh.m_vertexType = PHY_FLOAT;
        // Every part keeps its number, even one without triangles.
        meshInterface->addIndexedMesh(mesh, PHY_SHORT);
        triangles += mesh.m_numTriangles;
        largestPart = std::max(largestPart, mesh.m_numTriangles);
    }
    if (triangles == 0) {
        AKLogger::Log(AKLP_PHYSIC, 2, "WARNING: PhysicsEnvironmentMesh has no triangles\n");
        return;
    }
    // Exactly 1024 parts still fit, as their numbers run from 0 to 1023. The largest single part
    // decides the triangle test, not the total.
    const bool quantised = GetPartCount() <= kQuantisedMaxParts && largestPart < kQuantisedMaxTriangles;
    // Moved into the member first, since the shape keeps the raw address of the interface.
    m_meshInterface = std::move(meshInterface);
    m_shape = std::make_shared<btBvhTriangleMeshShape>(m_meshInterface.get(), quantised, true);
    m_shape->setMargin(0.0f);
    m_shape->setUserIndex(static_cast<int>(kLevelShapeUserValue));

    PhysicsBody::Desc desc;
    desc.name = "PhysicsEnvironmentMesh";
    // As filter info this is layer 1 in system group 0, so CollisionFilter goes by the layer table
    // alone for this body.
    desc.filterInfo = 1;
    desc.motionType = PhysicsBody::kMotionFixed;
    desc.friction = 1.0f;
    desc.restitution = 0.0f;
    m_system = new PhysicsSystem();
    // The user data is set before the system enters the world, so the body is not met there
    // without its record.
    m_system->AddBody(std::make_unique<PhysicsBody>(desc, m_shape))->SetUserData(&m_userData);
    m_manager->AddToWorld(m_system.get());
    m_compiled = true;
}

// Null until Compile has made the system, whose first body is the mesh.
PhysicsBody* PhysicsEnvironmentMesh::GetBody() const { return m_system ? m_system->GetBody(0) : nullptr; }

// Finds the three corner indices of a triangle, or null if either number is out of range; triangle
// 2 starts at index 6. The getters below rely on this check before they touch m_parts.
const std::uint16_t* PhysicsEnvironmentMesh::TriangleIndices(std::int32_t part, std::int32_t triangle) const
{
    if (part < 0 || part >= GetPartCount())
        return nullptr;
    const Part& p = m_parts[static_cast<std::size_t>(part)];
    if (triangle < 0 || triangle >= p.indexCount / 3)
        return nullptr;
    return p.indices.get() + 3 * triangle;
}

// Writes the corners as x, y, z triples in index order. On a bad number it returns false and
// leaves out untouched.
bool PhysicsEnvironmentMesh::GetTriangle(std::int32_t part, std::int32_t triangle, float out[9]) const
{
    const std::uint16_t* indices = TriangleIndices(part, triangle);
    if (!indices)
        return false;
    const Vertex* vertices = m_parts[static_cast<std::size_t>(part)].vertices.get();
    for (int corner = 0; corner < 3; ++corner) {
        const Vertex& v = vertices[indices[corner]];
        out[corner * 3] = v.x * PhysicsManager::kToGame;
        out[corner * 3 + 1] = v.y * PhysicsManager::kToGame;
        out[corner * 3 + 2] = v.z * PhysicsManager::kToGame;
    }
    return true;
}

bool PhysicsEnvironmentMesh::GetTriangleUV(std::int32_t part, std::int32_t triangle, float out[6]) const
{
    const std::uint16_t* indices = TriangleIndices(part, triangle);
    if (!indices)
        return false;
    const Vertex* vertices = m_parts[static_cast<std::size_t>(part)].vertices.get();
    for (int corner = 0; corner < 3; ++corner) {
        // Undoes ToFixed apart from the lost fraction: 384 gives 1.5 again, while -76 gives
        // -0.296875.
        out[corner * 2] = vertices[indices[corner]].u * (1.0f / 256.0f);
        out[corner * 2 + 1] = vertices[indices[corner]].v * (1.0f / 256.0f);
    }
    return true;
}

// Gives -1 for a part number out of range.
std::int32_t PhysicsEnvironmentMesh::GetPartRoom(std::int32_t part) const
{
    return part >= 0 && part < GetPartCount() ? m_parts[static_cast<std::size_t>(part)].room : -1;
}

// Null can mean a part number out of range or a part without a record, as those from ReadMeshes
// are.
CustomMaterialUserData* PhysicsEnvironmentMesh::GetPartSurface(std::int32_t part) const
{
    return part >= 0 && part < GetPartCount() ? m_parts[static_cast<std::size_t>(part)].surface : nullptr;
}

// Gives a material's record its collision surface, trying a "_col" map, then a tag in the diffuse
// texture's name, then 0. A record that already has one is left alone, so materials can be passed
// repeatedly.
void PhysicsEnvironmentMesh::ResolveSurface(zanith::video::CMaterial* material)
{
    if (!material)
        return;
    CustomMaterialUserData* record = CustomMaterialUserData::Of(*material);
    if (!record || record->HasCollisionMaterial())
        return;
    const GameServices* services = GameServices::Get();
    if (!services || !services->SurfaceSwitch()) {
        record->SetCollisionMaterialId(0);
        return;
    }
    const zanith::video::CMaterialRenderer* renderer = material->getMaterialRenderer().get();
    // The sampler is sought under two names and then by its texture semantic; each later try runs
    // only if the one before found nothing.
    std::uint16_t id = renderer ? renderer->getParameterID("diffuse-sampler") : zanith::video::CMaterialRenderer::InvalidParameter;
    if (renderer && id == zanith::video::CMaterialRenderer::InvalidParameter)
        id = renderer->getParameterID("Diffuse");
    if (renderer && id == zanith::video::CMaterialRenderer::InvalidParameter)
        id = renderer->getParameterIDBySemantic(zanith::video::ESPT_TEXTURE, 0, true);
    zanith::video::ITexture* texture = nullptr;
    if (id == zanith::video::CMaterialRenderer::InvalidParameter || !material->getParameter(id, 0, texture)
        || !texture) {
        record->SetCollisionMaterialId(0);
        return;
    }

    // A copy, so cutting off the folder and normalising do not touch the texture's own name.
    std::string name = texture->getName();
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    FileManager::NormalizeName(&name[0]);
    const std::size_t last = name.rfind('_');
    if (last != std::string::npos) {
        // The part after the last underscore is replaced: "floor_woo_01" looks for
        // "floor_woo_col".
        const std::string mapName = name.substr(0, last) + "_col";
        const std::int32_t map = FileManager::s_mgr ? FileManager::s_mgr->FindFile(mapName.c_str()) : -1;
        if (map >= 0)
            record->LoadCollisionMaterialTexture(map);
        // Also reached when a map was found but gave the record no collision material. With
        // "floor_woo_01" the base is "floor_woo", whose last four characters "_woo" select 2.
        if (!record->HasCollisionMaterial()) {
            const std::string base = name.substr(0, last);
            const std::size_t tagStart = base.rfind('_');
            if (tagStart != std::string::npos && base.size() - tagStart == 4)
                for (const SurfaceTag& tag : kSurfaceTags)
                    if (base.compare(tagStart, 4, tag.tag) == 0)
                        record->SetCollisionMaterialId(tag.type);
        }
    }
    // Catches names without an underscore or a known tag, so a record that gets this far ends with
    // a surface.
    if (!record->HasCollisionMaterial())
        record->SetCollisionMaterialId(0);
}
