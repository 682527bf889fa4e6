/*
 * Checks how a triangle selector turns mesh buffers into a flat list of triangles and answers box,
 * line and whole-list queries on it. The helpers build a buffer in memory from plain vectors, wrap
 * several buffers as a mesh, or copy a query's result into a vector of the right length. Each test
 * constructs a selector from these and compares counts and corner points with values worked out by
 * hand on a unit quad. Where a node is involved, the selector is built first and the node moved
 * afterwards, since that order is what separates a following selector from a baked one.
 */
#include "SceneTestNodes.h"

#include "CpuBuffer.h"
#include "RecordingLogger.h"

#include "zanith/video/material/CMaterial.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CTriangleSelector.h"
#include "zanith/scene/IMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using core::triangle3df;
using core::vector3df;

namespace {

using buffertest::bytesOf;
using buffertest::CpuBuffer;

// A triangle-list mesh buffer over float3 positions and indices of a type.
template <class Index>
boost::intrusive_ptr<scene::CMeshBuffer> makeBuffer(const std::vector<float>& positions, const std::vector<Index>& indices,
                                                   std::uint32_t components = 3,
                                                   std::uint32_t valueType = video::EVAVT_FLOAT,
                                                   std::vector<std::uint8_t> rawPositions = {})
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer());
    const std::uint32_t componentSize = video::detail::SVertexAttributeTypeInspection::ValueTypeSize[valueType];
    if (rawPositions.empty())
        rawPositions = bytesOf(positions);
    // The count comes from the byte size, so it has to be taken before the bytes are moved into
    // the buffer below. The quad's 12 floats are 48 bytes, and 48 / (3 * 4) gives 4 vertices; six
    // shorts read in pairs are 12 bytes and give 3.
    const std::uint32_t vertexCount = static_cast<std::uint32_t>(rawPositions.size() / (components * componentSize));
    buffer->VertexStreams = new video::CVertexStreams(vertexCount, 1);
    video::SVertexStream& stream = buffer->VertexStreams->streams[0];
    stream.buffer = new CpuBuffer(video::EBT_VERTEX, std::move(rawPositions));
    stream.valueType = static_cast<std::uint16_t>(valueType);
    stream.componentCount = static_cast<std::uint16_t>(components);
    stream.stride = static_cast<std::uint16_t>(components * componentSize);
    video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
    primitives.PrimitiveType = video::EPT_TRIANGLES;
    // Without indices the count is the number of vertices drawn.
    primitives.IndexCount = static_cast<std::uint32_t>(indices.empty() ? vertexCount : indices.size());
    // With no indices the index buffer stays unset, and the vertices are drawn in their stored
    // order.
    if (!indices.empty()) {
        primitives.IndexBuffer = new CpuBuffer(video::EBT_INDEX, bytesOf(indices));
        // The index type follows from the element size of the vector, so a caller picks 8, 16 or
        // 32 bits just by the type it passes.
        primitives.IndexType = sizeof(Index) == 1 ? video::EIT_8BIT : sizeof(Index) == 2 ? video::EIT_16BIT : video::EIT_32BIT;
    }
    return buffer;
}

// The smallest mesh a selector can be built from: tests fill the public buffer list directly.
// Materials are absent and setting one is ignored, and a clone is null, so it suits only code that
// reads geometry.
class TestMesh : public scene::IMesh
{
public:
    boost::intrusive_ptr<IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t i) const override
    {
        // An index past the end yields null rather than reading outside the vector.
        return i < buffers.size() ? buffers[i] : nullptr;
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    void setBoundingBox(const core::aabbox3df& b) override { box = b; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }

    std::vector<boost::intrusive_ptr<scene::CMeshBuffer>> buffers;
    core::aabbox3df box;
};

// The unit quad in the plane z = 0 as two triangles.
const std::vector<float> QuadPositions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
// The two triangles share the diagonal from (0, 0) to (1, 1): the first covers the side where x >=
// y, the second the side where y >= x. The line cases further down depend on this split.
const std::vector<std::uint16_t> QuadIndices{0, 1, 2, 0, 2, 3};

// Returns just the triangles the selector wrote. The array has at least one element, so even a
// size of 0 passes a real pointer. The count starts at -1, so a call that left it unwritten would
// make the resize throw instead of looking like an empty result.
std::vector<triangle3df> query(scene::CTriangleSelector& selector, std::int32_t size, const core::CMatrix4* transform = nullptr)
{
    std::vector<triangle3df> out(static_cast<std::size_t>(size > 0 ? size : 1));
    std::int32_t count = -1;
    selector.getTriangles(out.data(), size, count, transform);
    out.resize(static_cast<std::size_t>(count));
    return out;
}

} // namespace

TEST(TriangleSelector, ReadsBuffersOfEveryIndexAndValueType)
{
    // The range ends far beyond the six indices, yet two triangles are expected: the excess must
    // add nothing.
    scene::CTriangleSelector selector(makeBuffer(QuadPositions, QuadIndices), nullptr, false, 0, 65535);
    ASSERT_EQ(selector.getTriangleCount(), 2);
    const std::vector<triangle3df> all = query(selector, 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], triangle3df(vector3df(0, 0, 0), vector3df(1, 1, 0), vector3df(0, 1, 0)));
    // The size argument caps the output: one slot gives one triangle, none gives an empty result.
    EXPECT_EQ(query(selector, 1).size(), 1u);
    EXPECT_TRUE(query(selector, 0).empty());
    EXPECT_EQ(selector.end() - selector.begin(), 2);

    // 8- and 32-bit indices read as such; the same triangles.
    scene::CTriangleSelector bytes(makeBuffer(QuadPositions, std::vector<std::uint8_t>{0, 1, 2, 0, 2, 3}), nullptr, false, 0, 6);
    scene::CTriangleSelector words(makeBuffer(QuadPositions, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}), nullptr, false, 0, 6);
    EXPECT_EQ(query(bytes, 10), all);
    EXPECT_EQ(query(words, 10), all);

    // An index past the vertices adds no triangle; the others stay.
    scene::CTriangleSelector damaged(makeBuffer(QuadPositions, std::vector<std::uint16_t>{0, 1, 9, 0, 2, 3}), nullptr, false, 0, 6);
    // Index 9 is outside the four vertices, so 0, 1, 9 is dropped while 0, 2, 3 remains.
    EXPECT_EQ(damaged.getTriangleCount(), 1);

    // Short positions, two components: z is 0; other primitive types add nothing.
    const std::vector<std::int16_t> shorts{-1, 2, 3, 4, 5, -6};
    scene::CTriangleSelector flat(makeBuffer(std::vector<float>{}, std::vector<std::uint16_t>{}, 2, video::EVAVT_SHORT, bytesOf(shorts)),
                                  nullptr, false, 0, 3);
    ASSERT_EQ(flat.getTriangleCount(), 1);
    EXPECT_EQ(*flat.begin(), triangle3df(vector3df(-1, 2, 0), vector3df(3, 4, 0), vector3df(5, -6, 0)));
    boost::intrusive_ptr<scene::CMeshBuffer> strip = makeBuffer(QuadPositions, QuadIndices);
    // The type has to change before the selector is constructed from the buffer on the next line.
    strip->PrimitiveStream.PrimitiveType = video::EPT_TRIANGLE_STRIP;
    EXPECT_EQ(scene::CTriangleSelector(strip, nullptr, false, 0, 6).getTriangleCount(), 0);
}

TEST(TriangleSelector, MeshesKeepEveryIndex)
{
    boost::intrusive_ptr<TestMesh> mesh(new TestMesh());
    std::vector<float> positions(3 * 3, 0.0f);
    // 65536 indices are one more than a 16-bit count can hold. They make 21845 whole triangles,
    // and the one index left over adds none. All corners coincide, so the total also shows that
    // degenerate triangles are kept.
    mesh->buffers.push_back(makeBuffer(positions, std::vector<std::uint16_t>(65536, 1)));
    mesh->buffers.push_back(makeBuffer(positions, std::vector<std::uint32_t>(90000, 2)));
    scene::CTriangleSelector selector(mesh, nullptr, false);
    EXPECT_EQ(selector.getTriangleCount(), 21845 + 30000);
}

TEST(TriangleSelector, BoxAndLineQueries)
{
    scene::CTriangleSelector selector(makeBuffer(QuadPositions, QuadIndices), nullptr, false, 0, 6);
    std::vector<triangle3df> out(4);
    std::int32_t count = 0;

    // Inclusive bounds: a box touching the quad's plane from above selects both.
    selector.getTriangles(out.data(), 4, count, core::aabbox3df(0.2f, 0.2f, 0.0f, 0.3f, 0.3f, 1.0f), nullptr);
    EXPECT_EQ(count, 2);
    // Raising the box's floor by 0.01 lifts it off the plane z = 0, and both triangles drop out.
    selector.getTriangles(out.data(), 4, count, core::aabbox3df(0.2f, 0.2f, 0.01f, 0.3f, 0.3f, 1.0f), nullptr);
    EXPECT_EQ(count, 0);
    selector.getTriangles(out.data(), 1, count, core::aabbox3df(-1, -1, -1, 2, 2, 2), nullptr);
    EXPECT_EQ(count, 1); // stops when the array is full

    struct Case
    {
        core::line3df line;
        std::int32_t hits;
    };
    // At (0.8, 0.2) x is greater than y, so only the first triangle is crossed; (0.5, 0.5) lies on
    // the diagonal and counts for both. Merely reaching the plane with an end point is not a hit.
    const Case cases[] = {
        {core::line3df(0.8f, 0.2f, 1.0f, 0.8f, 0.2f, -1.0f), 1},  // through the first triangle
        {core::line3df(0.5f, 0.5f, 1.0f, 0.5f, 0.5f, -1.0f), 2},  // on the shared edge: both
        {core::line3df(0.8f, 0.2f, 1.0f, 0.8f, 0.2f, 0.0f), 0},   // ends on the triangle
        {core::line3df(0.1f, 0.2f, 0.0f, 0.9f, 0.2f, 0.0f), 0},   // lies in its plane
        {core::line3df(2.0f, 2.0f, 1.0f, 2.0f, 2.0f, -1.0f), 0},  // misses
    };
    for (const Case& c : cases) {
        selector.getTriangles(out.data(), 4, count, c.line, nullptr);
        EXPECT_EQ(count, c.hits) << c.line.start.X << "," << c.line.start.Y << "," << c.line.end.Z;
    }

    // A transform moves the output only.
    core::CMatrix4 moved;
    // The line still spans z from 1 to -1 and hits the quad at z = 0; only the returned corners
    // are shifted, to z = 5.
    moved.setTranslation(vector3df(0, 0, 5));
    selector.getTriangles(out.data(), 4, count, cases[0].line, &moved);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0].pointA.Z, 5.0f);
}

TEST(TriangleSelector, FollowsItsNode)
{
    // The selectors receive a raw pointer to the node. Declared first, it is destroyed after them.
    boost::intrusive_ptr<test::TestNode> node(new test::TestNode("node"));
    scene::CTriangleSelector following(makeBuffer(QuadPositions, QuadIndices), node.get(), false, 0, 6);
    scene::CTriangleSelector baked(makeBuffer(QuadPositions, QuadIndices), node.get(), true, 0, 6);
    core::CMatrix4 there;
    there.setTranslation(vector3df(10, 0, 0));
    // Both selectors exist before the node moves, so the corner (1, 0, 0) becomes (11, 0, 0) for
    // the following one and stays put for the baked one.
    node->setAbsoluteTransformation(there);

    EXPECT_EQ(query(following, 4)[0].pointB, vector3df(11, 0, 0));
    EXPECT_EQ(query(baked, 4)[0].pointB, vector3df(1, 0, 0));
    std::vector<triangle3df> out(4);
    std::int32_t count = 0;
    // World x = 10.8 is 0.8 relative to the moved node, inside the first triangle. The baked quad
    // still ends at x = 1, so the same line misses it.
    following.getTriangles(out.data(), 4, count, core::line3df(10.8f, 0.2f, 1, 10.8f, 0.2f, -1), nullptr);
    EXPECT_EQ(count, 1);
    baked.getTriangles(out.data(), 4, count, core::line3df(10.8f, 0.2f, 1, 10.8f, 0.2f, -1), nullptr);
    EXPECT_EQ(count, 0);

    // A flattened node has no inverse: the query is answered in world space.
    core::CMatrix4 flat;
    flat.setScale(vector3df(2, 2, 0));
    flat.setTranslation(vector3df(0, 0, 3));
    node->setAbsoluteTransformation(flat);
    // The quad now covers 0 to 2 in x and y at z = 3. The box lies wholly on the first triangle's
    // side of the diagonal, but both triangles have the same bounds, hence two results.
    following.getTriangles(out.data(), 4, count, core::aabbox3df(1.5f, 0.1f, 2.5f, 1.9f, 0.2f, 3.5f), nullptr);
    EXPECT_EQ(count, 2); // both triangles' bounds overlap the box
    EXPECT_EQ(out[0].pointB, vector3df(2, 0, 3));
    // This box would overlap the quad as stored, around z = 0. Getting nothing shows that the
    // comparison uses the transformed corners.
    following.getTriangles(out.data(), 4, count, core::aabbox3df(0.5f, 0.1f, -0.5f, 0.9f, 0.2f, 0.5f), nullptr);
    EXPECT_EQ(count, 0);
}
