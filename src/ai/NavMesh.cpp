/*
 * Holds a triangle mesh for path finding as tables of vertices, edges and nodes that refer to each
 * other by 16-bit number. The tables are filled either from a saved file, whose bytes are checked
 * in full before a record is stored, or from floor geometry, which is turned into nodes, cut at
 * T-junctions and then linked. Both clear the old tables first, so bytes that fail the check leave
 * the mesh empty. Save writes the layout that Load reads. The mesh constructed or built last is
 * the shared instance, and destroying an older one does not disturb it.
 */
#include "ai/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <new>
#include <utility>

#include "ai/NavMeshPathFindingNode.h"
#include "brum/ReplaceFile.h"
#include "records/RecordReader.h"
#include "render/MeshBufferReader.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/ContentLimits.h"
#include "resources/DataStream.h"
#include "resources/FileStream.h"
#include "shell/Application.h"
#include "level/SceneObject.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/IMesh.h"

using zanith::core::vector3df;

NavMesh* NavMesh::s_instance = nullptr;

namespace {

// Sizes in bytes on file. A vertex is three floats and an edge four 16-bit numbers. A node is six
// 16-bit numbers, a flag byte and two 32-bit counts, 12 + 1 + 8 = 21; each link after it is a
// float and a 16-bit number, 4 + 2 = 6.
constexpr std::int32_t kVertexSize = 12;
constexpr std::int32_t kEdgeSize = 8;
constexpr std::int32_t kNodeSize = 21;
constexpr std::int32_t kLinkSize = 6;

// Why the file cannot be a mesh, or null when every count, record and value
// fits what is there. Nothing is allocated here.
const char* CheckMeshFile(const std::uint8_t* bytes, std::size_t size)
{
    RecordReader in(bytes, static_cast<std::int32_t>(size));
    const std::int32_t n = in.ReadInt();
    const std::int32_t e = in.ReadInt();
    const std::int32_t v = in.ReadInt();
    if (in.IsBad())
        return "shorter than its header";
    if (n < 0 || e < 0 || v < 0 || n > NavMesh::k_maxEntries || e > NavMesh::k_maxEntries ||
        v > NavMesh::k_maxEntries)
        return "count outside 0 to 32767";
    if (!in.CheckCount(v, kVertexSize))
        return "vertices past the end";
    for (std::int32_t i = 0; i < v * 3; ++i)
        if (!std::isfinite(in.ReadFloat()))
            return "vertex not finite";
    // For the nodes this is a first bound, taken before the edges are skipped. The loop tests them
    // again, because each node's links use up a varying number of bytes.
    if (!in.CheckCount(e, kEdgeSize) || !in.CheckCount(n, kNodeSize))
        return "counts larger than the file";
    in.Skip(kEdgeSize * e);
    for (std::int32_t i = 0; i < n; ++i) {
        if (!in.CheckCount(n - i, kNodeSize))
            return "node record past the end";
        in.Skip(13);
        const std::int32_t k = in.ReadInt();
        in.ReadInt();
        if (k < 0)
            return "negative link count";
        if (!in.CheckCount(k, kLinkSize))
            return "link records past the end";
        for (std::int32_t j = 0; j < k; ++j) {
            if (!std::isfinite(in.ReadFloat()))
                return "link cost not finite";
            in.ReadS16();
        }
    }
    return in.IsBad() ? in.GetError() : nullptr;
}

} // namespace

NavMesh::NavMesh() { s_instance = this; }

// Delegating first makes this the shared instance before anything is read; it remains so, with
// empty tables, when the load fails.
NavMesh::NavMesh(std::int32_t resourceId) : NavMesh() { Load(resourceId); }

// The first mesh node and its first buffer are used; others are logged and ignored. Each early
// return leaves an empty mesh that is still the shared instance.
NavMesh::NavMesh(std::int32_t floorModelId, zanith::scene::CSceneManager* sceneManager) : NavMesh()
{
    using namespace zanith::scene;
    // The model is only needed while its geometry is read.
    const auto floor = std::make_unique<SceneObject>(floorModelId, 2);
    std::vector<ISceneNode::Ptr> nodes;
    if (sceneManager && floor->m_rootNode)
        sceneManager->getSceneNodesFromType(ESNT_MESH, nodes, floor->m_rootNode);
    if (nodes.empty()) {
        AKLogger::LogGeneral("ERROR: no floor mesh found");
        return;
    }
    if (nodes.size() > 1)
        AKLogger::LogGeneral("WARNING: floor contains more than one mesh");
    const auto* node = dynamic_cast<const IMeshSceneNode*>(nodes.front().get());
    const boost::intrusive_ptr<IMesh> mesh = node ? node->getMesh() : nullptr;
    const char* name = nodes.front()->getName() ? nodes.front()->getName() : "";
    const boost::intrusive_ptr<CMeshBuffer> buffer =
        mesh && mesh->getMeshBufferCount() > 0 ? mesh->getMeshBuffer(0) : nullptr;
    if (!buffer) {
        AKLogger::LogGeneral("ERROR: floor mesh %s cannot be read: %s\n", name, "no mesh buffer");
        return;
    }
    if (mesh->getMeshBufferCount() > 1)
        AKLogger::LogGeneral("ERROR: %s has more than one material: not supported", name);
    BuildFromMeshBuffer(*buffer, nodes.front()->getAbsolutePosition(), name);
}

// Raw storage for 256 nodes, built in place one after another. A block stays where it was
// allocated, so the pointers in m_nodes remain valid while the mesh grows, which they would not
// with a growing vector of nodes.
struct NavMesh::NodeBlock
{
    static constexpr std::size_t k_count = 256;

    ~NodeBlock()
    {
        for (std::size_t i = 0; i < used; ++i)
            std::launder(reinterpret_cast<NavMeshPathFindingNode*>(bytes + i * sizeof(NavMeshPathFindingNode)))
                ->~NavMeshPathFindingNode();
    }

    alignas(NavMeshPathFindingNode) std::byte bytes[k_count * sizeof(NavMeshPathFindingNode)];
    std::size_t used = 0;
};

// Callers pass the present size of m_nodes, so a node's number equals its place in that table.
NavMeshPathFindingNode* NavMesh::AddNode(std::int16_t number)
{
    if (m_nodeBlocks.empty() || m_nodeBlocks.back()->used == NodeBlock::k_count)
        m_nodeBlocks.push_back(std::make_unique<NodeBlock>());
    NodeBlock& block = *m_nodeBlocks.back();
    auto* node = new (block.bytes + block.used * sizeof(NavMeshPathFindingNode)) NavMeshPathFindingNode(this, number);
    // Counted after construction: if the constructor throws, the block will not later destroy a
    // node that was never built.
    ++block.used;
    m_nodes.push_back(node);
    return node;
}

NavMesh::~NavMesh()
{
    Clear();
    // Outside callers must not reach a mesh that has gone.
    if (s_instance == this)
        s_instance = nullptr;
}

void NavMesh::Clear()
{
    m_nodes.clear();
    m_nodeBlocks.clear();
    m_edges.clear();
    m_vertices.clear();
}

// A path that is empty or cannot be opened returns before anything is cleared, so the current
// tables stay.
bool NavMesh::Load(std::int32_t resourceId)
{
    const char* path = Application::GetResourcePath(resourceId);
    FileStream file;
    if (!path || !path[0] || !file.Open(path, FileStream::kRead))
        return false;
    const bool loaded = Load(file, path);
    file.Close();
    return loaded;
}

bool NavMesh::Load(Stream& stream, const char* name)
{
    const std::int32_t size = stream.GetSize();
    if (size <= 0 || size > contentlimits::kMaxAllocation) {
        Clear();
        AKLogger::LogGeneral("ERROR: navigation mesh %s refused: size %d\n", name, size);
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::int32_t got = 0;
    // Read may deliver less than asked, so the loop goes on until size is reached or a call brings
    // nothing. A shortened input goes on with the count received, and the check of the bytes
    // decides whether that is enough.
    while (got < size) {
        const std::int32_t n = stream.Read(bytes.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    return Load(bytes.data(), static_cast<std::size_t>(got), name);
}

bool NavMesh::Load(const std::uint8_t* bytes, std::size_t size, const char* name)
{
    Clear();
    if (size > static_cast<std::size_t>(contentlimits::kMaxAllocation)) {
        AKLogger::LogGeneral("ERROR: navigation mesh %s refused: %s\n", name, "larger than the content limit");
        return false;
    }
    // The check walks the whole input first, so the reads below need no end tests and a refusal
    // cannot leave a half-filled mesh.
    if (const char* why = CheckMeshFile(bytes, size)) {
        AKLogger::LogGeneral("ERROR: navigation mesh %s refused: %s\n", name, why);
        return false;
    }
    RecordReader in(bytes, static_cast<std::int32_t>(size));
    const std::int32_t n = in.ReadInt();
    const std::int32_t e = in.ReadInt();
    const std::int32_t v = in.ReadInt();
    m_vertices.resize(static_cast<std::size_t>(v));
    for (vector3df& vertex : m_vertices) {
        vertex.X = in.ReadFloat();
        vertex.Y = in.ReadFloat();
        vertex.Z = in.ReadFloat();
    }
    // Edges need the vertices in place, because OrderEdge looks them up to work out each midpoint,
    // which the file does not hold.
    m_edges.resize(static_cast<std::size_t>(e));
    for (NavMeshEdge& edge : m_edges) {
        edge.nodeA = in.ReadS16();
        edge.nodeB = in.ReadS16();
        // The numbers are read into locals since C++ does not fix the order in which function
        // arguments are evaluated; two reads inside one call could change places. The same goes
        // for a node's vertices and a link's cost below.
        const std::int16_t a = in.ReadS16();
        const std::int16_t b = in.ReadS16();
        OrderEdge(a, b, edge);
    }
    m_nodes.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        NavMeshPathFindingNode* node = AddNode(static_cast<std::int16_t>(i));
        const std::int16_t a = in.ReadS16();
        const std::int16_t b = in.ReadS16();
        const std::int16_t d = in.ReadS16();
        node->SetVertices(a, b, d);
        for (int s = 0; s < 3; ++s)
            node->AddEdge(in.ReadS16());
        node->SetFlagByte(static_cast<std::uint8_t>(in.ReadS8()));
        const std::int32_t k = in.ReadInt();
        const std::int32_t direct = in.ReadInt();
        for (std::int32_t j = 0; j < k; ++j) {
            const float cost = in.ReadFloat();
            node->AddNeighbour(in.ReadS16(), cost);
        }
        // A direct count beyond the links kept would read past the table.
        const std::int32_t kept = node->GetDirectNeighbourCount();
        node->SetDirectNeighbourCount(static_cast<std::uint8_t>(std::clamp(direct, 0, kept)));
    }
    return true;
}

// Has to stay field for field in step with Load and CheckMeshFile. A lone triangle without links
// takes 12 bytes of counts, 36 of vertices, 24 of edges and 21 for its node, 93 in all.
void NavMesh::Save(DataStream& stream) const
{
    stream.WriteInt(GetNodeCount());
    stream.WriteInt(GetEdgeCount());
    stream.WriteInt(GetVertexCount());
    for (const vector3df& vertex : m_vertices) {
        stream.WriteFloat(vertex.X);
        stream.WriteFloat(vertex.Y);
        stream.WriteFloat(vertex.Z);
    }
    for (const NavMeshEdge& edge : m_edges) {
        stream.WriteU16(static_cast<std::uint16_t>(edge.nodeA));
        stream.WriteU16(static_cast<std::uint16_t>(edge.nodeB));
        stream.WriteU16(static_cast<std::uint16_t>(edge.vertexLo));
        stream.WriteU16(static_cast<std::uint16_t>(edge.vertexHi));
    }
    for (const auto& node : m_nodes) {
        for (int i = 0; i < 3; ++i)
            stream.WriteU16(static_cast<std::uint16_t>(node->GetVertexIndex(i)));
        for (int i = 0; i < 3; ++i)
            stream.WriteU16(static_cast<std::uint16_t>(node->GetEdgeIndex(i)));
        stream.WriteU8(static_cast<std::uint8_t>(node->GetFlags()));
        stream.WriteInt(node->GetNeighbourCount());
        stream.WriteInt(node->GetDirectNeighbourCount());
        for (std::int32_t i = 0; i < node->GetNeighbourCount(); ++i) {
            stream.WriteFloat(node->GetNeighbourCost(i));
            stream.WriteU16(static_cast<std::uint16_t>(node->GetNeighbourIndex(i)));
        }
    }
}

bool NavMesh::Save(const char* path) const
{
    BufferStream buffer(BufferStream::kReadWrite, 0, nullptr);
    DataStream data(&buffer, 0);
    Save(data);
    const std::int32_t size = buffer.Tell();
    return brum::ReplaceFileAtomically(path, buffer.GetBuffer(), static_cast<std::size_t>(size));
}

std::int32_t NavMesh::GetNodeNumber(const NavMeshPathFindingNode* node) const
{
    return node && node->GetMesh() == this ? node->GetNumber() : -1;
}

// This is no plain sort: a becomes vertexLo only when it is smaller in X, Y and Z at once. On a
// level floor the Y values are equal, so b becomes vertexLo, and the same pair passed the other
// way round comes out reversed. A search for an edge therefore has to compare both ways round, as
// FindEdge does.
void NavMesh::OrderEdge(std::int16_t a, std::int16_t b, NavMeshEdge& edge) const
{
    const vector3df va = GetVertex(a);
    const vector3df vb = GetVertex(b);
    const bool smaller = va.X < vb.X && va.Y < vb.Y && va.Z < vb.Z;
    edge.vertexLo = smaller ? a : b;
    edge.vertexHi = smaller ? b : a;
    edge.midpoint = (GetVertex(edge.vertexLo) + GetVertex(edge.vertexHi)) * 0.5f;
}

namespace {

// Build constants of the floor build.
constexpr float kWeldDistanceSQ = 0.01f * 0.01f;
// Compared with half the length of a cross product, which is the area of the triangle itself: legs
// of 2 and 1 at a right angle give 1 and stay, legs of 1 and 1 give 0.5 and go.
constexpr float kMinimumHalfArea = 1.0f;
constexpr float kJunctionTolerance = 0.01f;

// Positions as the level editor shows them.
vector3df Editor(const vector3df& p) { return vector3df(p.X * 0.01f, -p.Z * 0.01f, p.Y * 0.01f); }

// Gives 0 unless the normal's X or Z part is over four times its Y part; steeper triangles are
// graded by height. For (0, 0, 0), (100, 0, 0) and (0, 60, 10) the normal is (0, -1000, 6000):
// 6000 exceeds 4 * 1000, and the height of 60 gives 2.
std::uint8_t SteepnessFlag(const vector3df& a, const vector3df& b, const vector3df& c)
{
    const vector3df n = (b - a).crossProduct(c - a);
    const float ny = std::fabs(n.Y) * 4.0f;
    if (!(std::fabs(n.X) > ny || std::fabs(n.Z) > ny))
        return 0;
    const float h = std::max({a.Y, b.Y, c.Y}) - std::min({a.Y, b.Y, c.Y});
    if (h >= 115.0f)
        return 1;
    if (h >= 52.0f)
        return 2;
    if (h >= 45.0f)
        return 4;
    return 8;
}

// The point of segment [a, b] nearest to p.
vector3df ClosestOnSegment(const vector3df& a, const vector3df& b, const vector3df& p)
{
    const vector3df ab = b - a;
    const float length = ab.getLengthSQ();
    if (length <= 0.0f)
        return a;
    // The clamp keeps the result between the ends: with a at 0, b at 10 and p at 15 on one line,
    // 1.5 becomes 1 and the answer is b.
    const float t = std::clamp((p - a).dotProduct(ab) / length, 0.0f, 1.0f);
    return a + ab * t;
}

} // namespace

bool NavMesh::HasRoom(std::size_t count, const char* what) const
{
    // count is the size before one more entry is added, so a table can reach k_maxEntries but not
    // pass it.
    if (count < static_cast<std::size_t>(k_maxEntries))
        return true;
    AKLogger::LogGeneral("ERROR: floor has more than %d %s: the rest are dropped\n", k_maxEntries, what);
    return false;
}

// Accepts the ends either way round and returns the lowest match. except leaves one edge out; -1
// leaves out none, as edge numbers start at 0.
std::int32_t NavMesh::FindEdge(std::int16_t a, std::int16_t b, std::int32_t except) const
{
    for (std::int32_t k = 0; k < GetEdgeCount(); ++k) {
        const NavMeshEdge& e = m_edges[static_cast<std::size_t>(k)];
        if (k != except && ((e.vertexLo == a && e.vertexHi == b) || (e.vertexLo == b && e.vertexHi == a)))
            return k;
    }
    return -1;
}

void NavMesh::BuildFromGeometry(const vector3df* positions, std::int32_t positionCount, const std::uint16_t* indices,
                                std::int32_t indexCount)
{
    Clear();
    s_instance = this;
    if (positionCount > k_maxEntries) {
        AKLogger::LogGeneral("ERROR: floor has more than %d %s: the rest are dropped\n", k_maxEntries, "vertices");
        positionCount = k_maxEntries;
    }
    // A negative count gives an empty table. Triangles that refer to vertices cut off above are
    // dropped in BuildNodes.
    m_vertices.assign(positions, positions + std::max(positionCount, 0));
    BuildNodes(indices, indexCount, 0);
}

void NavMesh::BuildFromMeshBuffer(zanith::scene::CMeshBuffer& buffer, const vector3df& offset, const char* name)
{
    using namespace zanith::video;
    CVertexStreams* streams = buffer.VertexStreams.get();
    const CPrimitiveStream& primitives = buffer.PrimitiveStream;
    // One beyond the tables' limit is read, so that the build reports the rest as dropped.
    const std::uint32_t vertexCount =
        streams ? std::min<std::uint32_t>(streams->vertexCount, static_cast<std::uint32_t>(k_maxEntries) + 1) : 0;
    // The chain stops at the first failure, so the indices are read only when the earlier tests
    // have passed. A refusal returns before the build, and the mesh keeps its present tables.
    const char* refused = nullptr;
    MeshBufferReader reader;
    std::vector<std::uint32_t> read;
    if (!streams)
        refused = "no vertex streams";
    else if (primitives.PrimitiveType != EPT_TRIANGLES)
        refused = "not a triangle list";
    else if (vertexCount > 0 && !reader.OpenPositions(*streams, 0, vertexCount))
        refused = "positions cannot be read";
    else if (!MeshBufferReader::ReadIndices(primitives, 0, primitives.IndexCount, read))
        refused = "indices cannot be read";
    if (refused) {
        AKLogger::LogGeneral("ERROR: floor mesh %s cannot be read: %s\n", name, refused);
        return;
    }
    std::vector<vector3df> positions(vertexCount);
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        positions[v] = vector3df(reader.Get(v, 0), reader.Get(v, 1), reader.Get(v, 2)) + offset;
    // An index beyond 16 bits lies beyond every vertex the tables can hold:
    // the build drops its triangle with its log line.
    std::vector<std::uint16_t> indices(read.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        indices[i] = static_cast<std::uint16_t>(std::min<std::uint32_t>(read[i], 0xFFFF));
    BuildFromGeometry(positions.data(), static_cast<std::int32_t>(vertexCount), indices.data(),
                      static_cast<std::int32_t>(indices.size()));
}

// The phases depend on their order. Splits add nodes and edges and change which node owns an edge,
// so edge slots and links are filled only when no split can follow, and the secondary links come
// once each node has its direct ones.
void NavMesh::BuildNodes(const std::uint16_t* indices, std::int32_t indexCount, std::int32_t /*unused*/)
{
    const std::int32_t vertexCount = GetVertexCount();
    // Looks for the lowest-numbered earlier vertex closer than 0.01, comparing squares against
    // 0.0001, and falls back on the vertex itself. m_vertices is not compacted, so the input's
    // numbering holds.
    const auto weld = [&](std::int32_t index) {
        const vector3df& p = m_vertices[static_cast<std::size_t>(index)];
        for (std::int32_t j = 0; j < index; ++j)
            if (m_vertices[static_cast<std::size_t>(j)].getDistanceFromSQ(p) < kWeldDistanceSQ)
                return j;
        return index;
    };
    // Phase 1: triangles, their nodes and their edges (an edge met again by
    // its two vertex numbers takes the second node).
    std::map<std::pair<std::int16_t, std::int16_t>, std::int32_t> edgeOf;
    bool full = false;
    for (std::int32_t t = 0; t + 2 < indexCount && !full; t += 3) {
        if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount || indices[t + 2] >= vertexCount) {
            AKLogger::LogGeneral("WARNING: floor triangle %d refers to a vertex beyond %d: dropped\n", t / 3,
                                 vertexCount);
            continue;
        }
        const auto a = static_cast<std::int16_t>(weld(indices[t]));
        const auto b = static_cast<std::int16_t>(weld(indices[t + 1]));
        const auto c = static_cast<std::int16_t>(weld(indices[t + 2]));
        if (a == b || b == c || c == a)
            continue;
        const vector3df va = GetVertex(a), vb = GetVertex(b), vc = GetVertex(c);
        if ((vb - va).crossProduct(vc - va).getLength() * 0.5f < kMinimumHalfArea)
            continue;
        // A triangle can add three edges, so the test looks two past the present size: with a
        // limit of 32767, a table of 32764 still has room for three more and one of 32765 has not.
        if (!HasRoom(m_nodes.size(), "triangles") || !HasRoom(m_edges.size() + 2, "edges")) {
            full = true;
            break;
        }
        const auto number = static_cast<std::int16_t>(m_nodes.size());
        NavMeshPathFindingNode* node = AddNode(number);
        node->SetFlagByte(SteepnessFlag(va, vb, vc));
        node->SetVertices(a, b, c);
        const std::int16_t ends[3][2] = {{a, b}, {b, c}, {c, a}};
        for (const auto& end : ends) {
            // Sorting the pair lets both directions meet under one key. Triangles (0, 1, 2) and
            // (2, 1, 3) share edge 1-2: the first, node 0, creates it as nodeA, and the second
            // finds it and puts 1 in nodeB.
            const auto key = std::minmax(end[0], end[1]);
            auto it = edgeOf.find(key);
            if (it != edgeOf.end()) {
                m_edges[static_cast<std::size_t>(it->second)].nodeB = number;
                continue;
            }
            NavMeshEdge edge;
            OrderEdge(end[0], end[1], edge);
            edge.nodeA = number;
            edgeOf.emplace(key, GetEdgeCount());
            m_edges.push_back(edge);
        }
    }

    // Phase 2: T-junctions (edges the splits append are reached too).
    for (std::int32_t i = 0; i < GetEdgeCount(); ++i) {
        for (std::int32_t j = 0; j < GetEdgeCount(); ++j) {
            if (j == i)
                continue;
            const NavMeshEdge ei = m_edges[static_cast<std::size_t>(i)];
            const NavMeshEdge ej = m_edges[static_cast<std::size_t>(j)];
            const bool loShared = ej.vertexLo == ei.vertexLo || ej.vertexLo == ei.vertexHi;
            const bool hiShared = ej.vertexHi == ei.vertexLo || ej.vertexHi == ei.vertexHi;
            // Equal answers mean that the edges share no end or both, and neither case is a
            // T-junction. With one shared, p is the other end of edge j: if edge i runs from x 0
            // to 10 and edge j from 0 to 4, p at 4 lies on i, which is to be cut there.
            if (loShared == hiShared)
                continue;
            const vector3df p = GetVertex(loShared ? ej.vertexHi : ej.vertexLo);
            const vector3df lo = GetVertex(ei.vertexLo), hi = GetVertex(ei.vertexHi);
            if (p.Y < std::min(lo.Y, hi.Y) || p.Y > std::max(lo.Y, hi.Y))
                continue;
            if (ClosestOnSegment(lo, hi, p).getDistanceFrom(p) >= kJunctionTolerance)
                continue;
            if (SplitAtTJunction(i, j, p))
                break;
            AKLogger::LogGeneral("Warning:: Failed trying to split an invalid node. Check the floor.");
        }
    }

    // Phase 3: edge slots and direct links.
    for (std::int32_t e = 0; e < GetEdgeCount(); ++e) {
        const NavMeshEdge& edge = m_edges[static_cast<std::size_t>(e)];
        // An edge with a single owner is a border: it fills a slot of that node but makes no link.
        // Slots fill in order of edge number, and both directions of a link cost the same, the
        // distance between the two node positions.
        NavMeshPathFindingNode* a = GetNode(edge.nodeA);
        NavMeshPathFindingNode* b = GetNode(edge.nodeB);
        if (a)
            a->AddEdge(static_cast<std::int16_t>(e));
        if (b)
            b->AddEdge(static_cast<std::int16_t>(e));
        if (a && b) {
            const float d = a->GetPosition().getDistanceFrom(b->GetPosition());
            a->AddNeighbour(edge.nodeB, d);
            b->AddNeighbour(edge.nodeA, d);
        }
    }
    for (const auto& node : m_nodes)
        node->SetDirectNeighbourCount(static_cast<std::uint8_t>(node->GetDirectNeighbourCount()));

    // Phase 4: secondary links and the check of every node's edges.
    for (std::int32_t n = 0; n < GetNodeCount(); ++n) {
        NavMeshPathFindingNode* node = m_nodes[static_cast<std::size_t>(n)];
        node->BuildSecondaryLinks(n);
        // Such a node is reported at its place in editor units but stays in the mesh.
        if (node->GetEdgeIndex(0) < 0 || node->GetEdgeIndex(1) < 0 || node->GetEdgeIndex(2) < 0) {
            const vector3df p = Editor(node->GetPosition());
            AKLogger::LogGeneral("WARNING:: Invalid Node near: %f, %f, %f", static_cast<double>(p.X),
                                 static_cast<double>(p.Y), static_cast<double>(p.Z));
        }
    }
}

// Cuts the triangle on the long edge s-q at p, the unshared end of the short edge. With c as the
// third corner, the old node keeps s, p, c and a new one takes p, q, c. The long edge's entry
// shrinks to p-q, and c-p becomes the edge between the two halves. False means that no cut was
// made.
bool NavMesh::SplitAtTJunction(std::int32_t longEdge, std::int32_t shortEdge, const vector3df& /*junction*/)
{
    NavMeshEdge* i = GetEdge(longEdge);
    NavMeshEdge* j = GetEdge(shortEdge);
    if (!i || !j)
        return false;
    const std::int16_t nodeNumber = i->nodeA >= 0 ? i->nodeA : i->nodeB;
    NavMeshPathFindingNode* n = GetNode(nodeNumber);
    if (!n)
        return false;
    if (j->nodeA >= 0)
        j->nodeB = nodeNumber;
    else if (j->nodeB >= 0)
        j->nodeA = nodeNumber;
    const bool sharedLo = j->vertexLo == i->vertexLo || j->vertexLo == i->vertexHi;
    const std::int16_t s = sharedLo ? j->vertexLo : j->vertexHi;
    const std::int16_t p = sharedLo ? j->vertexHi : j->vertexLo;
    if (s != i->vertexLo && s != i->vertexHi)
        return false;
    const std::int16_t q = s == i->vertexLo ? i->vertexHi : i->vertexLo;
    std::int16_t c = -1;
    for (std::int32_t k = 0; k < 3; ++k)
        if (n->GetVertexIndex(k) != s && n->GetVertexIndex(k) != q)
            c = n->GetVertexIndex(k);
    if (c < 0 || q < 0 || m_edges.empty())
        return false;
    std::int32_t towardsC = -1;
    for (std::int32_t k = 0; k < GetEdgeCount(); ++k) {
        const NavMeshEdge& e = m_edges[static_cast<std::size_t>(k)];
        if ((e.vertexLo == q && e.vertexHi != s) || (e.vertexHi == q && e.vertexLo != s))
            towardsC = k;
        // If p-q is in the table already, shrinking the long edge to the same ends would give that
        // pair two entries, so the cut is refused.
        if (k != longEdge && ((e.vertexLo == p && e.vertexHi == q) || (e.vertexLo == q && e.vertexHi == p))) {
            const vector3df a = Editor(n->GetCorner(0)), b = Editor(n->GetCorner(1)), d = Editor(n->GetCorner(2));
            AKLogger::LogGeneral("Warning:: Invalid triangle in the floor. Will cause problems with PF.\nposition:\t[(%f, "
                                 "%f, %f),\n\t\t(%f, %f, %f),\n\t\t(%f, %f, %f)]",
                                 static_cast<double>(a.X), static_cast<double>(a.Y), static_cast<double>(a.Z),
                                 static_cast<double>(b.X), static_cast<double>(b.Y), static_cast<double>(b.Z),
                                 static_cast<double>(d.X), static_cast<double>(d.Y), static_cast<double>(d.Z));
            return false;
        }
    }
    // Room in both tables is tested before the triangle changes, so a full one cannot leave it
    // half cut.
    if (towardsC < 0 || !HasRoom(m_nodes.size(), "triangles") || !HasRoom(m_edges.size(), "edges"))
        return false;
    const auto m = static_cast<std::int16_t>(m_nodes.size());
    OrderEdge(p, q, *i);
    i->nodeA = m;
    i->nodeB = -1;
    n->SetVertices(s, p, c);
    NavMeshPathFindingNode* split = AddNode(m);
    split->SetFlagByte(static_cast<std::uint8_t>(n->GetFlags()));
    split->SetVertices(p, q, c);
    NavMeshEdge& qc = m_edges[static_cast<std::size_t>(towardsC)];
    qc.nodeA = m;
    qc.nodeB = -1;
    // c-p may be in the table already; that entry is then used instead of a duplicate.
    const std::int32_t cp = FindEdge(c, p, -1);
    if (cp >= 0) {
        m_edges[static_cast<std::size_t>(cp)].nodeB = m;
    } else {
        NavMeshEdge edge;
        OrderEdge(p, c, edge);
        edge.nodeA = nodeNumber;
        edge.nodeB = m;
        // push_back may move the table and leave i, j and qc dangling, so it comes after the last
        // write through them. n stays valid across AddNode because node blocks do not move.
        m_edges.push_back(edge);
    }
    return true;
}
