/*
 * Calls the mesh builders on a recording driver and compares their vertices and indices with
 * numbers worked out by hand. SReadBack maps a mesh's buffers and copies the contents into plain
 * vectors, so the checks don't need the mesh to stay alive. The attribute mask given to a builder
 * decides which of those vectors are filled. DescribingDriver keeps the creation parameters in
 * call order, which shows the type, usage and size a builder asked for.
 */
#include "RecordingVideoDriver.h"

#include "zanith/scene/CMesh.h"
#include "zanith/scene/geometryCreator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zanith;
using scene::IMesh;

namespace {

constexpr std::uint32_t AllAttributes = 0x30003; // Position, TexCoord0, Normal, Color0

// A driver that keeps the description of every buffer it makes.
class DescribingDriver : public videotest::RecordingDriver
{
public:
    // Copies the parameters before passing them on, so created[0] describes the first buffer made.
    // The copied ClientData pointer is only good for a null check; the tests don't read through
    // it.
    boost::intrusive_ptr<video::IBuffer> createBuffer(const video::IBuffer::SCreationParameters& p) override
    {
        created.push_back(p);
        return RecordingDriver::createBuffer(p);
    }
    std::vector<video::IBuffer::SCreationParameters> created;
};

// What one mesh buffer holds, read back through its streams.
struct SReadBack
{
    // An attribute whose mapped data is null leaves its vector empty, which is how a test sees
    // that a mesh lacks it. The vectors that are filled have one entry per vertex and share the
    // same index.
    explicit SReadBack(const scene::CMeshBuffer& buffer)
    {
        scene::SMappedStream position, texCoord, normal, color;
        scene::mapVertexStreams(buffer, &position, &texCoord, &normal, &color, 0);
        const std::uint32_t count = buffer.VertexStreams->vertexCount;
        for (std::uint32_t k = 0; k < count; ++k) {
            if (position.data)
                positions.emplace_back(position.at<float>(k)[0], position.at<float>(k)[1], position.at<float>(k)[2]);
            if (normal.data)
                normals.emplace_back(normal.at<float>(k)[0], normal.at<float>(k)[1], normal.at<float>(k)[2]);
            if (texCoord.data)
                uvs.emplace_back(texCoord.at<float>(k)[0], texCoord.at<float>(k)[1]);
            // Colours are read as raw 32-bit values and so are compared with SColor's color
            // member, not with an SColor.
            if (color.data)
                colors.push_back(*color.at<std::uint32_t>(k));
        }
        // Indices are read as 16-bit without looking at IndexType, so this only fits meshes that
        // use EIT_16BIT.
        video::IBuffer& indexBuffer = *buffer.PrimitiveStream.IndexBuffer;
        const std::uint16_t* data = static_cast<const std::uint16_t*>(indexBuffer.map(0, 0, indexBuffer.getSize()));
        // The copy has to be made before unmap, after which the mapped pointer must not be used.
        indices.assign(data, data + buffer.PrimitiveStream.IndexCount);
        indexBuffer.unmap();
    }

    std::vector<core::vector3df> positions;
    std::vector<core::vector3df> normals;
    std::vector<std::pair<float, float>> uvs;
    std::vector<std::uint32_t> colors;
    std::vector<std::uint16_t> indices;
};

// Can be given a temporary mesh: it lives until the full expression ends, and by then the result
// holds its own copies.
SReadBack readBack(const IMesh& mesh, std::uint32_t i = 0) { return SReadBack(*mesh.getMeshBuffer(i)); }

// Each test gets a new fixture and so a new driver, which means created starts empty and its
// positions can be relied on.
struct GeometryCreatorTest : ::testing::Test
{
    GeometryCreatorTest() : driver(new DescribingDriver) {}
    boost::intrusive_ptr<DescribingDriver> driver;
    const video::SColor red{0xFF0000FFu};
};

} // namespace

// Every builder's vertex and index counts, and indices that stay inside the
// vertices: 16-bit indices never wrap.
TEST_F(GeometryCreatorTest, CountsAndIndexRanges)
{
    video::IVideoDriver* d = driver.get();
    struct Case
    {
        const char* name;
        // Building is deferred to the loop, so a failure is reported with its case name and only
        // one of these meshes exists at a time.
        std::function<boost::intrusive_ptr<IMesh>()> build;
        // With n segments a cylinder has 4n + 1 vertices, or 4n + 2 with a top: 4 * 3 + 1 = 13. A
        // cone has 2n + 2, so 4 gives 10. A hill plane has one more vertex than tiles along each
        // axis: (3 + 1) * (2 + 1) = 12.
        std::uint32_t vertices;
        // A cylinder takes 18n indices, or 24n with a top; a cone takes 12n; a hill plane takes 6
        // per tile, so 3 x 2 tiles give 36.
        std::uint32_t indices;
    };
    // A sphere of s segments and r rings has r * (s + 1) + 2 vertices and 6 * r * s indices: 16 x
    // 16 gives 16 * 17 + 2 = 274 and 1536. Large requests are reduced to stay within 32768
    // vertices: 300 x 200 becomes 162 segments (200 * 163 + 2 = 32602), and 200 x 300 becomes 163
    // rings (163 * 201 + 2 = 32765). 1 x 1 is raised to 2 x 2, giving 2 * 3 + 2 = 8.
    const Case cases[] = {
        {"cube", [&] { return scene::buildCubeMesh(AllAttributes, d, 1, red, 4); }, 24, 36},
        {"plane", [&] { return scene::buildPlaneMesh(AllAttributes, d, 2, red, 4); }, 4, 6},
        {"frustum", [&] { return scene::buildFrustumMesh(0x20001, d, -1, 1, -1, 1, 1, 10, red, 4); }, 8, 36},
        {"sphere 16x16", [&] { return scene::buildSphereMesh(AllAttributes, d, 5, 16, 16, 4, {}, red); }, 274, 1536},
        {"sphere 300x200", [&] { return scene::buildSphereMesh(AllAttributes, d, 1, 300, 200, 4, {}, red); }, 32602,
         194400},
        {"sphere 200x300", [&] { return scene::buildSphereMesh(AllAttributes, d, 1, 200, 300, 4, {}, red); }, 32765,
         195600},
        {"sphere 1x1", [&] { return scene::buildSphereMesh(AllAttributes, d, 1, 1, 1, 4, {}, red); }, 8, 24},
        // So many segments that the rings would drop below two.
        {"sphere 40000x40000", [&] { return scene::buildSphereMesh(1, d, 1, 40000, 40000, 4, {}, red); }, 32768,
         196584},
        {"cylinder 1 top", [&] { return scene::buildCylinderMesh(AllAttributes, d, 1, 2, 1, red, true, 0, 4); }, 6,
         24},
        {"cylinder 3", [&] { return scene::buildCylinderMesh(AllAttributes, d, 1, 2, 3, red, false, 0, 4); }, 13, 54},
        {"cylinder 16383 top", [&] { return scene::buildCylinderMesh(1, d, 1, 2, 16383, red, true, 0, 4); }, 65534,
         393192},
        {"cone 4", [&] { return scene::buildConeMesh(0x30001, d, 1, 2, 4, red, red, 0, 4); }, 10, 48},
        {"cone 32767", [&] { return scene::buildConeMesh(1, d, 1, 2, 32767, red, red, 0, 4); }, 65536, 393204},
        {"hill plane 3x2", [&] { return scene::buildHillPlaneMesh(AllAttributes, d, {1, 1}, {3, 2}, nullptr, nullptr, 1, {1, 1}, {1, 1}); }, 12, 36},
        {"hill plane 255x255", [&] { return scene::buildHillPlaneMesh(1, d, {1, 1}, {255, 255}, nullptr, nullptr, 0, {1, 1}, {1, 1}); }, 65536, 390150},
    };
    for (const Case& c : cases) {
        const boost::intrusive_ptr<IMesh> mesh = c.build();
        ASSERT_TRUE(mesh) << c.name;
        // Must hold before buffer 0 is fetched and dereferenced below.
        ASSERT_EQ(mesh->getMeshBufferCount(), 1u) << c.name;
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(0);
        EXPECT_EQ(buffer->VertexStreams->vertexCount, c.vertices) << c.name;
        // VertexEnd is one past the last vertex, so it equals the count for a mesh that starts at
        // vertex 0.
        EXPECT_EQ(buffer->PrimitiveStream.VertexEnd, c.vertices) << c.name;
        EXPECT_EQ(buffer->PrimitiveStream.IndexCount, c.indices) << c.name;
        EXPECT_EQ(buffer->PrimitiveStream.IndexType, video::EIT_16BIT);
        EXPECT_EQ(buffer->PrimitiveStream.PrimitiveType, video::EPT_TRIANGLES);
        const SReadBack data(*buffer);
        // Stops the case on a mismatch; the expected counts are all above 0, so max_element below
        // never returns the end iterator.
        ASSERT_EQ(data.indices.size(), c.indices);
        EXPECT_LT(*std::max_element(data.indices.begin(), data.indices.end()), c.vertices) << c.name;
        EXPECT_EQ(mesh->getMaterial(0), nullptr);
    }
}

// Counts of 0 and requests past 16-bit indices are refused with a null mesh.
TEST_F(GeometryCreatorTest, RefusedRequests)
{
    video::IVideoDriver* d = driver.get();
    EXPECT_FALSE(scene::buildCylinderMesh(1, d, 1, 2, 0, red, true, 0, 4));
    // 4 * 16384 + 2 = 65538 vertices, more than the 65536 that a 16-bit index can address. One
    // segment fewer fits, as the next line shows.
    EXPECT_FALSE(scene::buildCylinderMesh(1, d, 1, 2, 16384, red, true, 0, 4));
    EXPECT_TRUE(scene::buildCylinderMesh(1, d, 1, 2, 16383, red, false, 0, 4));
    EXPECT_FALSE(scene::buildConeMesh(1, d, 1, 2, 0, red, red, 0, 4));
    // 2 * 32768 + 2 = 65538 vertices; the largest cone, with 32767 segments, uses exactly 65536.
    EXPECT_FALSE(scene::buildConeMesh(1, d, 1, 2, 32768, red, red, 0, 4));
    // An arrow consists of two parts with a segment count each, and a 0 in either one refuses the
    // whole mesh.
    EXPECT_FALSE(scene::buildArrowMesh(1, d, 0, 4, 3, 2, 0.1f, 0.3f, red, red, 4));
    EXPECT_FALSE(scene::buildArrowMesh(1, d, 4, 0, 3, 2, 0.1f, 0.3f, red, red, 4));
    EXPECT_FALSE(scene::buildHillPlaneMesh(1, d, {1, 1}, {0, 3}, nullptr, nullptr, 0, {1, 1}, {1, 1}));
    EXPECT_FALSE(scene::buildHillPlaneMesh(1, d, {1, 1}, {3, 0}, nullptr, nullptr, 0, {1, 1}, {1, 1}));
    // 257 * 256 = 65792 vertices is too many, although 255 tiles on both axes give exactly 65536.
    EXPECT_FALSE(scene::buildHillPlaneMesh(1, d, {1, 1}, {256, 255}, nullptr, nullptr, 0, {1, 1}, {1, 1}));
    // A missing driver is refused in the same way as a bad count, with a null mesh.
    EXPECT_FALSE(scene::buildCubeMesh(1, nullptr, 1, red, 4));
}

// The buffers: indices in an owned block of 2 bytes each, vertices interleaved
// in one owned block, everything a builder does not write zero.
TEST_F(GeometryCreatorTest, BuffersAndLayout)
{
    const boost::intrusive_ptr<IMesh> cube = scene::buildCubeMesh(AllAttributes, driver.get(), 1, red, 2);
    // One buffer for the indices and one for all vertex attributes. The index buffer is created
    // first, and the checks below depend on that order.
    ASSERT_EQ(driver->created.size(), 2u);
    const video::IBuffer::SCreationParameters& indices = driver->created[0];
    EXPECT_EQ(indices.Type, video::EBT_INDEX);
    EXPECT_EQ(indices.Usage, 2u);
    // 36 indices of 2 bytes each.
    EXPECT_EQ(indices.Size, 72u);
    EXPECT_NE(indices.ClientData, nullptr);
    EXPECT_EQ(driver->created[1].Type, video::EBT_VERTEX);
    EXPECT_EQ(driver->created[1].Usage, 2u);
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = cube->getMeshBuffer(0);
    // The attributes are interleaved, so the buffer of stream 0 is the whole vertex block and its
    // size covers all four attributes.
    const video::IBuffer& vertices = *buffer->VertexStreams->streams[0].buffer;
    // Position 12 + TexCoord0 8 + Normal 12 + Color0 4 bytes.
    EXPECT_EQ(vertices.getSize(), 24u * 36u);
    EXPECT_TRUE(vertices.getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);
    EXPECT_TRUE(buffer->PrimitiveStream.IndexBuffer->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);

    // The cone writes no texture coordinates and the frustum neither those nor normals.
    const SReadBack cone = readBack(*scene::buildConeMesh(AllAttributes, driver.get(), 1, 2, 3, red, red, 0, 4));
    // The mask asks for texture coordinates, so the stream exists even though the cone builder
    // never writes it; its memory must read as zero.
    for (const auto& uv : cone.uvs)
        EXPECT_EQ(uv, std::make_pair(0.0f, 0.0f));
    const SReadBack frustum =
        readBack(*scene::buildFrustumMesh(AllAttributes, driver.get(), -1, 1, -1, 1, 1, 2, red, 4));
    // Normals and texture coordinates were both requested, so they have equal length and one loop
    // can index both.
    for (std::size_t k = 0; k < frustum.normals.size(); ++k) {
        EXPECT_EQ(frustum.normals[k], core::vector3df(0, 0, 0));
        EXPECT_EQ(frustum.uvs[k], std::make_pair(0.0f, 0.0f));
    }
}

// Checks selected entries of the fixed vertex and index tables. The size argument is the full edge
// length, so a cube of 2 reaches from -1 to 1.
TEST_F(GeometryCreatorTest, CubeAndPlaneFollowTheirTables)
{
    const boost::intrusive_ptr<IMesh> cube = scene::buildCubeMesh(AllAttributes, driver.get(), 2, red, 4);
    EXPECT_EQ(cube->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(scene::buildCubeMesh(1, driver.get(), 1, red, 4)->getBoundingBox(),
              core::aabbox3df(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
    const SReadBack c = readBack(*cube);
    // Each face has four vertices of its own and two triangles that share the diagonal from its
    // first to its third vertex; the second face repeats the pattern with 4 added.
    const std::vector<std::uint16_t> firstFaces = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::vector<std::uint16_t>(c.indices.begin(), c.indices.begin() + 12), firstFaces);
    // The last index belongs to the sixth face, whose vertices start at 20, and names its fourth
    // vertex: 20 + 3 = 23.
    EXPECT_EQ(c.indices[35], 23u);
    EXPECT_EQ(c.positions[1], core::vector3df(-1, 1, -1));
    EXPECT_EQ(c.positions[6], core::vector3df(1, 1, 1));
    EXPECT_EQ(c.positions[23], core::vector3df(-1, -1, 1));
    // Vertex 5 lies in the second face (5 / 4 = 1) and vertex 18 in the fifth (18 / 4 = 4), so
    // these check one normal per face, not an average at the corners.
    EXPECT_EQ(c.normals[5], core::vector3df(1, 0, 0));
    EXPECT_EQ(c.normals[18], core::vector3df(0, 1, 0));
    EXPECT_EQ(c.uvs[6], std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(c.uvs[7], std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(c.colors[13], red.color);

    const SReadBack p = readBack(*scene::buildPlaneMesh(AllAttributes, driver.get(), 4, red, 4));
    EXPECT_EQ(p.indices, std::vector<std::uint16_t>({0, 2, 1, 0, 3, 2}));
    // Size 4 is centred on the origin, so the corners lie at 2 and -2.
    EXPECT_EQ(p.positions[1], core::vector3df(2, 0, -2));
    EXPECT_EQ(p.uvs[3], std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(p.normals[2], core::vector3df(0, 1, 0));
}

// The frustum's far rectangle is the near one scaled by far / near, computed
// from each call's own arguments.
TEST_F(GeometryCreatorTest, FrustumVolume)
{
    // The four sides all differ, so a mixed-up side would show. The scale is 10 / 2 = 5: the near
    // corner (-1, -3) becomes (-5, -15), and (2, 4) becomes (10, 20).
    const SReadBack a = readBack(*scene::buildFrustumMesh(0x20001, driver.get(), -1, 2, -3, 4, 2, 10, red, 4));
    EXPECT_EQ(a.positions[0], core::vector3df(-1, -3, -2));
    EXPECT_EQ(a.positions[2], core::vector3df(2, 4, -2));
    EXPECT_EQ(a.positions[4], core::vector3df(-5, -15, -10));
    EXPECT_EQ(a.positions[6], core::vector3df(10, 20, -10));
    // The second group of six indices uses only vertices 4 to 7, so it is the far rectangle.
    EXPECT_EQ(std::vector<std::uint16_t>(a.indices.begin() + 6, a.indices.begin() + 12),
              std::vector<std::uint16_t>({5, 4, 7, 5, 7, 6}));
    // A second call with a ratio of 3 shows that nothing is carried over from the first, which
    // used 5.
    const SReadBack b = readBack(*scene::buildFrustumMesh(0x20001, driver.get(), -1, 1, -1, 1, 1, 3, red, 4));
    EXPECT_EQ(b.positions[4], core::vector3df(-3, -3, -3));
    EXPECT_EQ(b.colors[7], red.color);
}

TEST_F(GeometryCreatorTest, SphereRingsPolesAndSeam)
{
    const core::vector3df centre(1, 2, 3);
    const boost::intrusive_ptr<IMesh> mesh = scene::buildSphereMesh(AllAttributes, driver.get(), 5, 16, 16, 4, centre, red);
    const core::aabbox3df& box = mesh->getBoundingBox();
    // The centre's y of 2 minus and plus the radius of 5. Only the y extent is tested, as it is
    // fixed by the poles.
    EXPECT_NEAR(box.MinEdge.Y, -3, 1e-5f);
    EXPECT_NEAR(box.MaxEdge.Y, 7, 1e-5f);
    const SReadBack s = readBack(*mesh);
    // 16 segments plus the vertex repeated at the seam.
    const std::uint32_t pitch = 17;
    // The poles follow the 16 rings: 16 * 17 = 272 is the north pole and 273 the south. The
    // closing cap triangles at the end are therefore 272, 16, 15 at the top and 270, 255, 273 at
    // the bottom, where 255 is the first vertex of the last ring.
    const std::uint32_t north = 16 * pitch;
    EXPECT_EQ(s.positions[north], core::vector3df(1, 7, 3));
    EXPECT_EQ(s.positions[north + 1], core::vector3df(1, -3, 3));
    EXPECT_EQ(s.uvs[north], std::make_pair(0.5f, 0.0f));
    EXPECT_EQ(s.uvs[north + 1], std::make_pair(0.5f, 1.0f));
    EXPECT_EQ(s.normals[north + 1], core::vector3df(0, -1, 0));
    for (std::uint32_t ring = 0; ring < 16; ++ring) {
        const std::uint32_t first = ring * pitch;
        // The seam vertex repeats the ring's first one at u = 1.
        EXPECT_EQ(s.positions[first + 16], s.positions[first]);
        EXPECT_EQ(s.uvs[first + 16].first, 1.0f);
        EXPECT_EQ(s.uvs[first + 16].second, s.uvs[first].second);
        // Every vertex lies on the sphere and u is the same down each column.
        for (std::uint32_t i = 0; i < 16; ++i) {
            EXPECT_NEAR((s.positions[first + i] - centre).getLength(), 5.0f, 1e-4f);
            EXPECT_EQ(s.uvs[first + i].first, s.uvs[i].first);
        }
        // The v coordinate grows by 1/16 per ring, from 0.0625 on ring 0 to 1 on ring 15.
        EXPECT_NEAR(s.uvs[first].second, float(ring + 1) / 16, 1e-6f);
    }
    // The caps close onto the poles.
    EXPECT_EQ(std::vector<std::uint16_t>(s.indices.end() - 6, s.indices.end()),
              std::vector<std::uint16_t>({std::uint16_t(north), 16, 15, std::uint16_t(15 * pitch + 15),
                                          std::uint16_t(15 * pitch), std::uint16_t(north + 1)}));
}

TEST_F(GeometryCreatorTest, CylinderConeAndArrow)
{
    // Radius 2, height 3, 4 segments, a top, and a sideways shift of 0.5 that moves the upper
    // vertices only: vertex 0 stays at x = 2 while vertex 1 above it is at 2.5.
    const SReadBack cyl = readBack(*scene::buildCylinderMesh(AllAttributes, driver.get(), 2, 3, 4, red, true, 0.5f, 4));
    EXPECT_EQ(cyl.positions[0], core::vector3df(2, 0, 0));
    EXPECT_EQ(cyl.positions[1], core::vector3df(2.5f, 3, 0));
    // Each segment gives two columns, so 4 segments place 8 columns pi / 4 apart. Even vertices
    // are at the bottom and odd ones at the top, which makes vertex 2 the base of the second
    // column.
    EXPECT_NEAR(cyl.positions[2].X, 2 * std::cos(3.1415927f / 4), 1e-6f);
    // The second of 8 columns has u = 1 / 8; vertex 5, on top of the third, has 2 / 8.
    EXPECT_EQ(cyl.uvs[2], std::make_pair(0.125f, 0.0f));
    EXPECT_EQ(cyl.uvs[5], std::make_pair(0.25f, 1.0f));
    // The 4 * 4 = 16 side vertices come first, then the centre of the base, then the centre of the
    // top, which is shifted like the top rim.
    EXPECT_EQ(cyl.positions[16], core::vector3df(0, 0, 0));
    EXPECT_EQ(cyl.positions[17], core::vector3df(0.5f, 3, 0));
    EXPECT_EQ(cyl.normals[17], core::vector3df(0, 1, 0));
    EXPECT_EQ(std::vector<std::uint16_t>(cyl.indices.begin(), cyl.indices.begin() + 6),
              std::vector<std::uint16_t>({2, 0, 1, 2, 1, 3}));

    const SReadBack cone = readBack(*scene::buildConeMesh(0x30001, driver.get(), 1, 2, 4, red, video::SColor(7), 0.25f, 4));
    // The rim takes vertices 0 to 7, followed by the apex at 8 and the base centre at 9. Only the
    // apex gets the shift of 0.25.
    EXPECT_EQ(cone.positions[8], core::vector3df(0.25f, 2, 0));
    EXPECT_EQ(cone.positions[9], core::vector3df(0, 0, 0));
    EXPECT_EQ(cone.colors[8], red.color);
    EXPECT_EQ(cone.colors[9], 7u);
    EXPECT_EQ(std::vector<std::uint16_t>(cone.indices.begin(), cone.indices.begin() + 3),
              std::vector<std::uint16_t>({0, 8, 1}));
    // The last base triangle runs from rim vertex 7 back to 0, closing the circle without a
    // repeated vertex.
    EXPECT_EQ(std::vector<std::uint16_t>(cone.indices.end() - 3, cone.indices.end()),
              std::vector<std::uint16_t>({9, 7, 0}));

    // The arrow: a shaft and a head moved up by the shaft's height, its apex at the full height.
    const boost::intrusive_ptr<IMesh> arrow =
        scene::buildArrowMesh(0x30001, driver.get(), 6, 8, 5, 3, 0.2f, 0.6f, red, video::SColor(9), 4);
    ASSERT_EQ(arrow->getMeshBufferCount(), 2u);
    // The mesh box must span both parts: its bottom comes from the shaft and its top from the
    // head.
    EXPECT_EQ(arrow->getBoundingBox().MaxEdge.Y, 5.0f);
    EXPECT_EQ(arrow->getBoundingBox().MinEdge.Y, 0.0f);
    const SReadBack head = readBack(*arrow, 1);
    // The head has 8 segments and so 16 rim vertices, which puts its apex at 16 and its base
    // centre at 17, resting on the shaft's height of 3.
    EXPECT_EQ(head.positions[16], core::vector3df(0, 5, 0));
    EXPECT_EQ(head.positions[17], core::vector3df(0, 3, 0));
    EXPECT_EQ(head.colors[16], 9u);
    EXPECT_EQ(head.colors[17], red.color);
}

TEST_F(GeometryCreatorTest, HillPlane)
{
    // Flat without hill height; normals from the triangles face +y.
    const SReadBack flat = readBack(*scene::buildHillPlaneMesh(AllAttributes, driver.get(), {2, 1}, {2, 4}, nullptr,
                                                               nullptr, 0, {1, 1}, {3, 2}));
    for (std::size_t k = 0; k < flat.positions.size(); ++k) {
        EXPECT_EQ(flat.positions[k].Y, 0.0f);
        EXPECT_EQ(flat.normals[k], core::vector3df(0, 1, 0));
        // No colour is passed to this builder, and every vertex comes out opaque white.
        EXPECT_EQ(flat.colors[k], 0xFFFFFFFFu);
    }
    // Two tiles of width 2 and four of depth 1 span 4 by 4, centred on the origin. Vertices
    // advance along z first, so there are 3 columns of 5 and vertex 14 is the opposite corner.
    EXPECT_EQ(flat.positions[0], core::vector3df(-2, 0, -2));
    EXPECT_EQ(flat.positions[14], core::vector3df(2, 0, 2));
    EXPECT_EQ(flat.uvs[0], std::make_pair(0.0f, 1.0f));
    // With repeat counts of 3 and 2, u runs from 0 to 3 and v from 1 down to 1 - 2 = -1.
    EXPECT_EQ(flat.uvs[14], std::make_pair(3.0f, -1.0f));
    EXPECT_EQ(std::vector<std::uint16_t>(flat.indices.begin(), flat.indices.begin() + 6),
              std::vector<std::uint16_t>({0, 1, 5, 1, 6, 5}));

    // Hills follow the sine rule; without the normal bit there are no normals.
    const boost::intrusive_ptr<IMesh> hills = scene::buildHillPlaneMesh(
        0x20003, driver.get(), {1, 1}, {4, 4}, nullptr, nullptr, 2, {1, 1}, {1, 1});
    const SReadBack h = readBack(*hills);
    EXPECT_TRUE(h.normals.empty());
    // Vertex (x = 1, z = 2): sin(-1 * pi / 2) * 2 * cos(0) = -2.
    EXPECT_NEAR(h.positions[1 * 5 + 2].Y, -2.0f, 1e-5f);
    // Vertex (x = 3, z = 2) is on the other side of the centre: sin(1 * pi / 2) * 2 * cos(0) = 2.
    EXPECT_NEAR(h.positions[3 * 5 + 2].Y, 2.0f, 1e-5f);
    // The call names no usage, so 4 is the value the builder itself puts on the buffer.
    EXPECT_EQ(driver->created.back().Usage, 4u);

    // Tiles of size 0 give a flat axis instead of a division by 0.
    const SReadBack line = readBack(*scene::buildHillPlaneMesh(AllAttributes, driver.get(), {0, 1}, {2, 2}, nullptr,
                                                               nullptr, 2, {1, 1}, {1, 1}));
    // All vertices share one x here, so triangles can collapse to zero area; the normals computed
    // from them have to stay finite as well as the heights.
    for (std::size_t k = 0; k < line.positions.size(); ++k) {
        EXPECT_TRUE(std::isfinite(line.positions[k].Y));
        EXPECT_TRUE(std::isfinite(line.normals[k].X));
    }
}
