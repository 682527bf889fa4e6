/*
 * Checks a terrain node from decoding a heightmap to the vertices it would draw. A test builds a
 * node, loads a small generated PNG and reads back the two vertex copies: the base mesh, which
 * stays in grid units, and the render buffer, into which position, rotation, scale and texture
 * scales are baked. The setters rewrite the render buffer from the node's current values, so the
 * checks depend on the order of the calls before them. The attribute test works on real files in a
 * data folder instead, because it covers how heightmap names are resolved, saved and reopened by a
 * clone.
 */
#include "MaterialBuilders.h"
#include "TerrainFixtures.h"
#include "TextureFileFixture.h"

#include "zanith/io/CAttributes.h"
#include "zanith/scene/CMesh.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using namespace terraintest;
using scene::CTerrainSceneNode;

namespace {

// Both the whole text and the level must match one recorded line, so a message logged at another
// level counts as absent.
bool logged(const test::RecordingLogger& logger, const std::string& line, std::int32_t level)
{
    return std::any_of(logger.lines.begin(), logger.lines.end(),
                       [&](const std::pair<std::string, std::int32_t>& l) { return l.first == line && l.second == level; });
}

// Vertex (x, z) of a grid of side size.
std::uint32_t vertex(std::int32_t size, std::int32_t x, std::int32_t z) { return std::uint32_t(x * size + z); }

// A good map is loaded first, so that a refused load has something to destroy: size, file name and
// patch count must all come through each failure unchanged.
TEST(TerrainSceneNode, LoadingRefusesWhatCannotBeAGridAndKeepsTheTerrain)
{
    TerrainScene fixture;
    boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain();
    // 17 pixels give 16 cells a side, which is exactly one patch of 17 vertices.
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(17, 17, black(), "first.png"), video::SColor(0xFFFFFFFF), 0));
    ASSERT_EQ(terrain->getTerrainData().Size, 17);

    struct SCase
    {
        const char* what;
        boost::intrusive_ptr<io::IReadFile> file;
    };
    // The grid's side is the image's width, so a map one pixel wide has no cell, however tall it
    // is. The too wide map is one pixel high, which keeps the image small although its width is
    // over the bound.
    const SCase cases[] = {
        {"null file", nullptr},
        {"not an image", memoryFile(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, "junk.png")},
        {"one pixel wide", heightmapFile(1, 4, black(), "thin.png")},
        {"wider than the bound", heightmapFile(CTerrainSceneNode::MaxHeightmapSize + 1, 1, black(), "wide.png")},
    };
    for (const SCase& c : cases) {
        // Emptied for each case, so that the message found below cannot stem from an earlier one.
        fixture.logger.lines.clear();
        EXPECT_FALSE(terrain->loadHeightMap(c.file, video::SColor(0xFFFFFFFF), 0)) << c.what;
        EXPECT_TRUE(logged(fixture.logger, "Unable to load heightmap.", 1)) << c.what;
        EXPECT_EQ(terrain->getTerrainData().Size, 17) << c.what;
        EXPECT_EQ(terrain->getHeightmapFileName(), "first.png") << c.what;
        EXPECT_EQ(terrain->getTerrainData().PatchCount, 1) << c.what;
    }

    // Outside a scene and without a driver of its own there is nothing to decode with.
    boost::intrusive_ptr<CTerrainSceneNode> alone(new CTerrainSceneNode(
        nullptr, -1, 4, 17, 17, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)));
    // The map itself is a good one, the same size as the first, so the refusal can only come from
    // the node's surroundings. With no grid loaded, the height query then has no cell to answer
    // from.
    EXPECT_FALSE(alone->loadHeightMap(heightmapFile(17, 17, black()), video::SColor(0xFFFFFFFF), 0));
    EXPECT_EQ(alone->getHeight(0, 0), CTerrainSceneNode::NoHeight);
}

// A level L steps over 2^L vertices, so a patch of 2^n + 1 vertices allows n levels at most: 33
// vertices are 32 cells, hence 5. A smaller requested maximum wins, as in {17, 2}. A size not of
// that form, such as 20, sets no limit of its own, and the request is only capped at 30. Sizes 1
// and 0 give 4 because they are replaced by 17 first.
TEST(TerrainSceneNode, MaximumLevelIsLimitedByPatchSize)
{
    struct SCase
    {
        std::int32_t patchSize, maxLOD, expected;
    };
    const SCase cases[] = {{9, 17, 3},  {17, 17, 4}, {33, 17, 5}, {65, 17, 6}, {129, 10, 7},
                           {20, 17, 17}, {17, 2, 2},  {20, 40, 30}, {1, 17, 4}, {0, 17, 4}};
    TerrainScene fixture;
    const boost::intrusive_ptr<io::IReadFile> file = heightmapFile(17, 17, black());
    for (const SCase& c : cases) {
        boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain(c.patchSize, c.maxLOD);
        // One file object serves every case and the previous load has read from it, so it must be
        // rewound or the decoder would not start at the image's header.
        file->seek(0, false);
        ASSERT_TRUE(terrain->loadHeightMap(file, video::SColor(0xFFFFFFFF), 0)) << c.patchSize;
        EXPECT_EQ(terrain->getTerrainData().MaxLOD, c.expected) << c.patchSize << " " << c.maxLOD;
    }
    // Patch sizes below 2 are taken as 17.
    EXPECT_EQ(fixture.makeTerrain(1)->getTerrainData().PatchSize, 17);
}

// Heights are 0.3 R + 0.59 G + 0.11 B of pixel (size - 1 - x, z); texture
// coordinates run (1 - x step, z step); the render copy is moved and scaled.
TEST(TerrainSceneNode, GridFromTheHeightmap)
{
    TerrainScene fixture;
    // Position, TexCoord0, Normal and Color0.
    boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain(17, 17, 0x30003);
    // Position and scale are set before any grid exists, so the load itself has to bake them into
    // the render copy; no setter runs afterwards to do it.
    terrain->setPosition(core::vector3df(100, 5, -50));
    terrain->setScale(core::vector3df(2, 0.5f, 3));
    // The two varying channels follow different axes with different steps, so swapped axes or a
    // missing mirror change the height. The largest values, 160 and 112 at index 16, still fit a
    // byte.
    const PixelFunction ramp = [](std::uint32_t x, std::uint32_t y) { return video::SColor(x * 10, y * 7, 3, 255); };
    fixture.logger.lines.clear();
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(17, 17, ramp), video::SColor(0x11223344), 0));
    EXPECT_TRUE(std::any_of(fixture.logger.lines.begin(), fixture.logger.lines.end(), [](const auto& l) {
        return l.second == 1 && l.first.rfind("Generated terrain data (17x17) in ", 0) == 0 &&
               l.first.size() > 8 && l.first.compare(l.first.size() - 8, 8, " seconds") == 0;
    }));

    const VertexReader base(*terrain->getMesh()->getMeshBuffer(0));
    const VertexReader render(*terrain->getRenderBuffer());
    EXPECT_EQ(base.streams.vertexCount, 289u);
    EXPECT_EQ(render.streams.vertexCount, 289u);
    // Both borders and one inner line are sampled on each axis; the inner ones differ (3 and 5),
    // so exchanging x and z cannot go unnoticed.
    for (std::int32_t x : {0, 3, 16}) {
        for (std::int32_t z : {0, 5, 16}) {
            // Grid x runs against the image columns: x = 3 takes its height from column 13, and x
            // = 16 from column 0. Rows are not mirrored.
            const video::SColor c = ramp(std::uint32_t(16 - x), std::uint32_t(z));
            const float h = 0.3f * float(c.getRed()) + 0.59f * float(c.getGreen()) + 0.11f * float(c.getBlue());
            const std::uint32_t v = vertex(17, x, z);
            EXPECT_TRUE(near(base.position(v), core::vector3df(float(x), h, float(z)))) << x << "," << z;
            // The base copy keeps plain grid units while the render copy holds position + scale ×
            // grid: vertex (3, 5) lands at x = 100 + 6 = 106 and z = -50 + 15 = -35.
            EXPECT_TRUE(near(render.position(v), core::vector3df(100 + 2.0f * x, 5 + 0.5f * h, -50 + 3.0f * z)));
            const float* uv = render.attribute(video::EVA_TEXCOORD0, v);
            // The first coordinate falls as x grows, matching the mirrored columns: x = 3 gives 1
            // - 3/16 = 13/16, the place of column 13. A texture laid out like the heightmap
            // therefore lines up with the heights.
            EXPECT_FLOAT_EQ(uv[0], 1.0f - float(x) / 16.0f);
            EXPECT_FLOAT_EQ(uv[1], float(z) / 16.0f);
            std::uint32_t color;
            // The reader hands out float pointers, so the packed colour is copied out bytewise
            // rather than read through a pointer of the wrong type.
            std::memcpy(&color, render.attribute(video::EVA_COLOR0, v), 4);
            EXPECT_EQ(color, 0x11223344u);
        }
    }

    // Both copies own a block in buffers of usage "None"; the render copy draws
    // 16-bit indices of its own buffer.
    const video::SVertexStream& baseStream = base.streams.streams[base.streams.findStream(video::EVA_POSITION)];
    const video::SVertexStream& renderStream = render.streams.streams[render.streams.findStream(video::EVA_POSITION)];
    // Stops the test here if a buffer is missing, since the loop below dereferences both.
    ASSERT_TRUE(baseStream.buffer && renderStream.buffer);
    EXPECT_NE(baseStream.buffer, renderStream.buffer);
    for (const video::SVertexStream* s : {&baseStream, &renderStream}) {
        EXPECT_EQ(s->buffer->getUsage(), video::EBU_NONE);
        // 289 times the stride is the entire size, so the attributes are interleaved in one block
        // with no padding at its end.
        EXPECT_EQ(s->buffer->getSize(), 289u * s->stride);
        EXPECT_TRUE(s->buffer->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);
    }
    const video::CPrimitiveStream& primitives = terrain->getRenderBuffer()->PrimitiveStream;
    EXPECT_EQ(primitives.IndexType, video::EIT_16BIT);
    EXPECT_EQ(primitives.PrimitiveType, video::EPT_TRIANGLES);
    EXPECT_EQ(primitives.IndexBuffer->getUsage(), video::EBU_NONE);
    // One patch at full detail: 256 quads of 6 indices, 2 bytes each, which is 3072 bytes. Loading
    // only reserves this room; the count stays 0 until a registration with a camera has chosen the
    // patches to draw.
    EXPECT_EQ(primitives.IndexBuffer->getSize(), 16u * 16u * 6u * 2u);
    EXPECT_EQ(primitives.IndexCount, 0u);
    EXPECT_EQ(primitives.VertexEnd, 289u);
    // The base copy is only the source for rewriting the render copy, so it has no indices to draw
    // with.
    EXPECT_EQ(terrain->getMesh()->getMeshBuffer(0)->PrimitiveStream.IndexBuffer, nullptr);

    // A second load reuses the buffers and rebuilds everything.
    const video::IBuffer* indices = primitives.IndexBuffer.get();
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(33, 33, black(), "second.png"), video::SColor(0), 0));
    // The buffer object must be the same although four patches need four times the indices of one;
    // its storage may change, its identity may not.
    EXPECT_EQ(terrain->getRenderBuffer()->PrimitiveStream.IndexBuffer.get(), indices);
    EXPECT_EQ(terrain->getHeightmapFileName(), "second.png");
    EXPECT_EQ(terrain->getTerrainData().PatchCount, 2);
    // The node still has its position and scale from above, yet the base copy shows bare grid
    // coordinates.
    EXPECT_TRUE(near(VertexReader(*terrain->getMesh()->getMeshBuffer(0)).position(vertex(33, 32, 32)),
                     core::vector3df(32, 0, 32)));
}

// The first two widths have the same 15 patches a side and differ only in index type; the last two
// share the type and differ in patches. Each influence on the buffer size is thus seen by itself.
TEST(TerrainSceneNode, IndexWidthAndCapacityFollowTheVertexCount)
{
    struct SCase
    {
        std::uint32_t width;
        std::uint16_t indexType;
        std::int32_t patches;
    };
    // 255² = 65025 vertices take 16-bit indices; 256² = 65536 do not.
    const SCase cases[] = {{255, video::EIT_16BIT, 15}, {256, video::EIT_32BIT, 15}, {257, video::EIT_32BIT, 16}};
    TerrainScene fixture;
    for (const SCase& c : cases) {
        boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain();
        ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(c.width, c.width, black()), video::SColor(0), 0));
        const video::CPrimitiveStream& primitives = terrain->getRenderBuffer()->PrimitiveStream;
        EXPECT_EQ(primitives.IndexType, c.indexType) << c.width;
        EXPECT_EQ(terrain->getTerrainData().PatchCount, c.patches) << c.width;
        // Room for every patch at level 0. Width 255 needs 256 × 225 × 6 = 345600 indices, or
        // 691200 bytes at 16 bits; width 257 needs 393216 indices, or 1572864 bytes at 32 bits.
        const std::uint32_t capacity = 16u * 16u * std::uint32_t(c.patches * c.patches) * 6u;
        EXPECT_EQ(primitives.IndexBuffer->getSize(), capacity * video::getIndexTypeSize(c.indexType)) << c.width;
    }
}

// A map wider than tall reads black below its last row; one taller than wide
// uses only its first width rows.
TEST(TerrainSceneNode, NonSquareHeightmaps)
{
    TerrainScene fixture;
    const PixelFunction white = [](std::uint32_t, std::uint32_t) { return grey(100); };
    boost::intrusive_ptr<CTerrainSceneNode> wide = fixture.makeTerrain();
    ASSERT_TRUE(wide->loadHeightMap(heightmapFile(17, 5, white), video::SColor(0), 0));
    const VertexReader w(*wide->getMesh()->getMeshBuffer(0));
    // Row 4 is the last of the five rows in the image, so z = 4 still has its height and z = 5 is
    // the first without one.
    EXPECT_NEAR(w.position(vertex(17, 3, 4)).Y, 100.0f, 1e-3f);
    EXPECT_EQ(w.position(vertex(17, 3, 5)).Y, 0.0f);
    EXPECT_EQ(w.position(vertex(17, 3, 16)).Y, 0.0f);

    boost::intrusive_ptr<CTerrainSceneNode> tall = fixture.makeTerrain();
    // Rows from 17 on are much brighter, so a load that squeezed the whole image into the grid or
    // read too far down would raise some vertex above 10.
    const PixelFunction rows = [](std::uint32_t, std::uint32_t y) { return grey(y < 17 ? 10 : 250); };
    ASSERT_TRUE(tall->loadHeightMap(heightmapFile(17, 40, rows), video::SColor(0), 0));
    EXPECT_EQ(tall->getTerrainData().Size, 17);
    const VertexReader t(*tall->getMesh()->getMeshBuffer(0));
    for (std::uint32_t v = 0; v < 289; ++v)
        ASSERT_NEAR(t.position(v).Y, 10.0f, 1e-3f) << v;
}

// Smoothing works in place (heights replaced earlier in the pass are read) and
// never moves the border.
TEST(TerrainSceneNode, SmoothingInPlaceKeepsTheBorder)
{
    TerrainScene fixture;
    // Irregular heights: 8 × ((7 column + 3 row) mod 11).
    const PixelFunction field = [](std::uint32_t x, std::uint32_t y) { return grey(8 * ((x * 7 + y * 3) % 11)); };
    // The file is read three times, with 0, 1 and 5 smoothing passes, and rewound in between. A
    // side of 6 is less than one patch, but vertices are still built and smoothed.
    const boost::intrusive_ptr<io::IReadFile> file = heightmapFile(6, 6, field);
    boost::intrusive_ptr<CTerrainSceneNode> plain = fixture.makeTerrain();
    ASSERT_TRUE(plain->loadHeightMap(file, video::SColor(0), 0));
    file->seek(0, false);
    boost::intrusive_ptr<CTerrainSceneNode> smoothed = fixture.makeTerrain();
    ASSERT_TRUE(smoothed->loadHeightMap(file, video::SColor(0), 1));
    const VertexReader a(*plain->getMesh()->getMeshBuffer(0));
    const VertexReader b(*smoothed->getMesh()->getMeshBuffer(0));
    auto h = [](const VertexReader& r, std::int32_t x, std::int32_t z) { return r.position(vertex(6, x, z)).Y; };

    // Factor 0 keeps the heights as read.
    EXPECT_NEAR(h(a, 2, 3), 0.3f * 8 * ((3 * 7 + 3 * 3) % 11) + 0.59f * 8 * ((3 * 7 + 3 * 3) % 11) +
                                0.11f * 8 * ((3 * 7 + 3 * 3) % 11),
                1e-3f);
    // (1, 1) is the first inner vertex of the pass, so its four neighbours still have their
    // original heights 40, 16, 48 and 8, which average to 28. Its own height of 72 does not enter.
    const float first = (h(a, 0, 1) + h(a, 2, 1) + h(a, 1, 0) + h(a, 1, 2)) / 4.0f;
    // The next vertex (1, 2) tells in-place smoothing from smoothing into a copy: with the new 28
    // it becomes (64 + 40 + 28 + 32) / 4 = 41, with the old 72 it would be 52.
    EXPECT_FLOAT_EQ(h(b, 1, 1), first);
    // (1, 2) reads the already smoothed (1, 1).
    EXPECT_FLOAT_EQ(h(b, 1, 2), (h(a, 0, 2) + h(a, 2, 2) + first + h(a, 1, 3)) / 4.0f);

    file->seek(0, false);
    boost::intrusive_ptr<CTerrainSceneNode> many = fixture.makeTerrain();
    ASSERT_TRUE(many->loadHeightMap(file, video::SColor(0), 5));
    const VertexReader c(*many->getMesh()->getMeshBuffer(0));
    // Walks all four sides after five passes. The comparison is exact, because border heights must
    // be left alone rather than recomputed to nearly the same value.
    for (std::int32_t i = 0; i < 6; ++i)
        for (const auto& xz : {std::make_pair(0, i), std::make_pair(5, i), std::make_pair(i, 0), std::make_pair(i, 5)})
            EXPECT_EQ(h(c, xz.first, xz.second), h(a, xz.first, xz.second)) << xz.first << "," << xz.second;
}

// Normals sum both triangles of up to four cells, each cell split along
// (a, b)-(a + 1, b + 1); a flat map faces straight up.
TEST(TerrainSceneNode, NormalsFollowTheDrawnTriangles)
{
    TerrainScene fixture;
    // Bit 0 of the attribute mask is the position; the normal has to be asked for, or there would
    // be none to read.
    const std::uint32_t normalMask = 1 | (1u << video::EVA_NORMAL);
    boost::intrusive_ptr<CTerrainSceneNode> flat = fixture.makeTerrain(17, 17, normalMask);
    ASSERT_TRUE(flat->loadHeightMap(heightmapFile(17, 17, black()), video::SColor(0), 0));
    const VertexReader f(*flat->getRenderBuffer());
    for (std::uint32_t v = 0; v < 289; ++v)
        ASSERT_EQ(f.normal(v), core::vector3df(0, 1, 0)) << v;

    // One raised vertex (2, 2) of a 5 × 5 grid: of the cells around (1, 3), only
    // the triangle {(1, 2), (2, 2), (2, 3)} of cell (1, 2) is tilted.
    const PixelFunction bump = [](std::uint32_t x, std::uint32_t y) { return grey(x == 2 && y == 2 ? 100 : 0); };
    boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain(17, 17, normalMask);
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(5, 5, bump), video::SColor(0), 0));
    const VertexReader r(*terrain->getMesh()->getMeshBuffer(0));
    // Read back from the grid because the weighted sum of the three channels is rounded and need
    // not be exactly 100. The bump sits in the middle column, so mirroring leaves it in place.
    const float height = r.position(vertex(5, 2, 2)).Y;
    ASSERT_NEAR(height, 100.0f, 1e-3f);
    // The cross product of the edges (1, 0, 1) and (1, height, 0) of that triangle.
    const core::vector3df tilted = core::vector3df(-height, 1, height).normalize();
    // Four cells give eight triangles, seven of them flat. Unit normals are added, so a steep
    // triangle weighs no more than a flat one. The tilted triangle does not touch (1, 3), but
    // counts because its cell does.
    const core::vector3df expected = (core::vector3df(0, 7, 0) + tilted).normalize();
    EXPECT_TRUE(near(r.normal(vertex(5, 1, 3)), expected)) << r.normal(vertex(5, 1, 3)).X;
    // A corner far from the bump stays flat; normals are unit length.
    EXPECT_EQ(r.normal(vertex(5, 4, 0)), core::vector3df(0, 1, 0));
    EXPECT_NEAR(r.normal(vertex(5, 2, 1)).getLength(), 1.0f, 1e-5f);
}

// The setters bake position, rotation (about the pivot, which starts at the
// centre) and scale into the render copy; normals stay as they were.
TEST(TerrainSceneNode, TransformationRewritesTheRenderCopy)
{
    TerrainScene fixture;
    boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain(17, 17, 1 | (1u << video::EVA_NORMAL));
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(17, 17, black()), video::SColor(0), 0));
    // A reference to the node's own data, so the checks further down see what each setter has
    // changed.
    const CTerrainSceneNode::STerrainData& data = terrain->getTerrainData();
    EXPECT_EQ(data.Center, core::vector3df(8, 0, 8));
    EXPECT_EQ(data.RotationPivot, core::vector3df(8, 0, 8));

    // A quarter turn about y: rows (0, 0, -1), (0, 1, 0), (1, 0, 0).
    const float half = std::sqrt(0.5f);
    terrain->setRotation(core::quaternion(0, half, 0, half));
    // The patch centres have moved, so the levels chosen for the last camera no longer hold and
    // the next registration must choose anew.
    EXPECT_TRUE(terrain->isRecalculationForced());
    EXPECT_EQ(terrain->getRotation(), core::quaternion(0, half, 0, half));
    // The base node keeps the identity. The turn is already in the vertices, and the terrain is
    // drawn with an identity world transformation.
    EXPECT_EQ(terrain->ISceneNode::getRotation(), core::quaternion());
    // This reader is kept through the setters below, which must therefore rewrite the existing
    // vertex block for the later checks to see their effect.
    const VertexReader r(*terrain->getRenderBuffer());
    // Vertex (16, 0): q = (16, 0, 0) - (8, 0, 8) = (8, 0, -8); M q = (8, 0, 8); plus the pivot.
    EXPECT_TRUE(near(r.position(vertex(17, 16, 0)), core::vector3df(16, 0, 16)));
    // The same way for (0, 0): q = (-8, 0, -8), M q = (8, 0, -8), plus the pivot (16, 0, 0).
    EXPECT_TRUE(near(r.position(vertex(17, 0, 0)), core::vector3df(16, 0, 0)));
    EXPECT_EQ(r.normal(vertex(17, 16, 0)), core::vector3df(0, 1, 0));

    // Rotation and pivot are cleared first, so that the positions below show scale and translation
    // alone.
    terrain->setRotation(core::quaternion());
    terrain->setRotationPivot(core::vector3df(0, 0, 0));
    // Distances are squared and grow with the scales of x and z multiplied: (17 × 2) × (17 × 3) =
    // 1734 for level 0. The height scale has no part in them.
    terrain->setScale(core::vector3df(2, 1, 3));
    EXPECT_EQ(terrain->getScale(), core::vector3df(2, 1, 3));
    EXPECT_TRUE(near(r.position(vertex(17, 16, 16)), core::vector3df(32, 0, 48)));
    // Distances and bounds follow at once; a hand-set pivot is kept.
    EXPECT_DOUBLE_EQ(data.LODDistanceThreshold[0], 289.0 * 6.0);
    EXPECT_EQ(data.BoundingBox, core::aabbox3df(0, 0, 0, 32, 0, 48));
    EXPECT_EQ(data.RotationPivot, core::vector3df(0, 0, 0));
    terrain->setPosition(core::vector3df(1, 2, 3));
    EXPECT_EQ(terrain->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_TRUE(near(r.position(vertex(17, 16, 16)), core::vector3df(33, 2, 51)));
    EXPECT_EQ(terrain->getBoundingBox(0), core::aabbox3df(1, 2, 3, 33, 2, 51));
}

// Exact at vertices, the cell's two triangles in between, and NoHeight
// outside the cells (the far edge included) or for a zero scale.
TEST(TerrainSceneNode, HeightQuery)
{
    TerrainScene fixture;
    boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain();
    // Before a heightmap is loaded there are no cells, so the query must give the marker instead
    // of reading vertices.
    EXPECT_EQ(terrain->getHeight(1, 1), CTerrainSceneNode::NoHeight);
    const PixelFunction bump = [](std::uint32_t x, std::uint32_t y) { return grey(x == 2 && y == 2 ? 100 : 0); };
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(5, 5, bump), video::SColor(0), 0));
    const float peak = VertexReader(*terrain->getMesh()->getMeshBuffer(0)).position(vertex(5, 2, 2)).Y;

    struct SCase
    {
        float x, z, expected;
    };
    // Within a cell the height lies on the plane of the triangle holding the point. Where only the
    // corner (2, 2) is raised, that comes to the smaller of the two fractions times the peak:
    // fractions 0.75 and 0.25 give 0.25. NaN and 1e30 are in no cell, and converting them to an
    // integer index is undefined in C++, so they have to be turned away beforehand.
    const SCase cases[] = {
        {2.0f, 2.0f, peak},            // a vertex
        {1.75f, 1.25f, 0.25f * peak},  // fx > fz: triangle (1,1), (2,1), (2,2)
        {1.25f, 1.75f, 0.25f * peak},  // fx < fz: triangle (1,1), (1,2), (2,2)
        {1.5f, 1.4f, 0.4f * peak},
        {0.0f, 0.0f, 0.0f},
        {-0.01f, 1.0f, CTerrainSceneNode::NoHeight},
        {4.0f, 1.0f, CTerrainSceneNode::NoHeight}, // the far edge
        {1.0f, 4.0f, CTerrainSceneNode::NoHeight},
        {std::nanf(""), 1.0f, CTerrainSceneNode::NoHeight},
        {1e30f, 1.0f, CTerrainSceneNode::NoHeight},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(terrain->getHeight(c.x, c.z), c.expected, 1e-3f) << c.x << "," << c.z;

    terrain->setPosition(core::vector3df(10, 5, 20));
    terrain->setScale(core::vector3df(2, 3, 4));
    // The query takes world coordinates: (14 - 10) / 2 = 2 and (28 - 20) / 4 = 2 lead to the peak
    // vertex, whose height is then scaled and moved back.
    EXPECT_NEAR(terrain->getHeight(14, 28), 5 + 3 * peak, 1e-3f);
    // With a zero scale the world x cannot be mapped back to the grid; at x = 10 the division
    // would be 0 / 0.
    terrain->setScale(core::vector3df(0, 1, 1));
    EXPECT_EQ(terrain->getHeight(10, 28), CTerrainSceneNode::NoHeight);
}

// The first scale belongs to TexCoord0, the second to TexCoord1. The base copy must keep unscaled
// coordinates, since each change is computed from them and would otherwise multiply onto the one
// before.
TEST(TerrainSceneNode, TextureScalesRewriteOnlyTheRenderCopy)
{
    TerrainScene fixture;
    // Two texture-coordinate sets.
    boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain(17, 17, 6);
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(17, 17, black()), video::SColor(0), 0));
    const VertexReader base(*terrain->getMesh()->getMeshBuffer(0));
    const VertexReader render(*terrain->getRenderBuffer());
    // Unscaled, this vertex has the coordinates (1 - 4/16, 8/16) = (0.75, 0.5). Scale 4 makes them
    // (0, 2) and scale 2 makes them (0.5, 1): the scale multiplies the step and not the leading 1.
    const std::uint32_t v = vertex(17, 4, 8);
    terrain->setTextureScales(4.0f, 2.0f);
    EXPECT_EQ(terrain->getTextureScale1(), 4.0f);
    EXPECT_FLOAT_EQ(render.attribute(video::EVA_TEXCOORD0, v)[0], 1.0f - 4.0f * 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(render.attribute(video::EVA_TEXCOORD0, v)[1], 8.0f * 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(render.attribute(video::EVA_TEXCOORD0 + 1, v)[0], 1.0f - 4.0f * 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(render.attribute(video::EVA_TEXCOORD0 + 1, v)[1], 8.0f * 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(base.attribute(video::EVA_TEXCOORD0, v)[0], 0.75f);
    EXPECT_FLOAT_EQ(base.attribute(video::EVA_TEXCOORD0 + 1, v)[1], 0.5f);

    // Scale 2 exactly 0: TexCoord1 follows TexCoord0.
    terrain->setTextureScales(3.0f, 0.0f);
    // Both sets now use scale 3, giving (1 - 12/16, 24/16) = (0.25, 1.5); a literal zero scale
    // would have collapsed the second set to (1, 0).
    EXPECT_FLOAT_EQ(render.attribute(video::EVA_TEXCOORD0 + 1, v)[0], render.attribute(video::EVA_TEXCOORD0, v)[0]);
    EXPECT_FLOAT_EQ(render.attribute(video::EVA_TEXCOORD0 + 1, v)[1], 1.5f);

    // Without texture coordinates nothing is stored.
    boost::intrusive_ptr<CTerrainSceneNode> bare = fixture.makeTerrain(17, 17, 1);
    bare->setTextureScales(5.0f, 5.0f);
    EXPECT_EQ(bare->getTextureScale1(), 1.0f);
}

// The "Heightmap" attribute names a file in the data folders; names that leave
// them are refused like a file that does not open.
TEST(TerrainSceneNode, AttributesLoadHeightmapsFromTheDataFolder)
{
    texturefiles::TextureFiles files;
    files.logger.threshold = 0;
    // Lies one level above the data folder and is a valid heightmap of side 9. If a name reached
    // it, the load would succeed and the terrain's size would change.
    files.folder.write("secret.png", texturefiles::text(heightmapPng(9, 9, black())));
    ::mkdir(files.folder.path("data/maps").c_str(), 0755);
    files.write("maps/hills.png", heightmapPng(17, 17, [](std::uint32_t x, std::uint32_t) { return grey(x); }));
    files.write("maps/dunes.png", heightmapPng(33, 33, black()));

    // This node is never added to a scene, so it is given a driver of its own; without one it
    // could not decode the image.
    boost::intrusive_ptr<CTerrainSceneNode> terrain(
        new CTerrainSceneNode(files.fileSystem, 7, 4, 17, 17, core::vector3df(0, 0, 0), core::quaternion(),
                              core::vector3df(1, 1, 1), files.driver.get()));
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    in->addString("Heightmap", "maps/hills.png", false);
    in->addFloat("TextureScale1", 0.0f, false); // counts as 1
    in->addFloat("TextureScale2", 3.0f, false);
    in->addString("Name", "ground", false);
    terrain->deserializeAttributes(in.get(), nullptr);
    EXPECT_EQ(terrain->getTerrainData().Size, 17);
    EXPECT_EQ(terrain->getHeightmapFileName(), "maps/hills.png");
    EXPECT_EQ(terrain->getTextureScale1(), 1.0f);
    EXPECT_EQ(terrain->getTextureScale2(), 3.0f);
    EXPECT_STREQ(terrain->getName(), "ground");

    // The same name again opens nothing.
    const int opens = files.fileSystem->opens;
    terrain->deserializeAttributes(in.get(), nullptr);
    EXPECT_EQ(files.fileSystem->opens, opens);

    struct SCase
    {
        const char* name;
        bool refused;
    };
    // The missing file has an acceptable name and fails only on opening. The others leave the
    // folder directly, after first entering a subfolder, or by an absolute path; in the third, the
    // first ".." only undoes "maps" and the second one leaves.
    const SCase bad[] = {{"maps/missing.png", false},
                         {"../secret.png", true},
                         {"maps/../../secret.png", true},
                         {"/etc/passwd", true}};
    for (const SCase& c : bad) {
        files.logger.lines.clear();
        const int before = files.fileSystem->opens;
        in->setString("Heightmap", c.name);
        terrain->deserializeAttributes(in.get(), nullptr);
        // Either kind of failure ends in this message; the refusal line checked next, at level 3,
        // is what tells them apart.
        EXPECT_TRUE(logged(files.logger, std::string("could not open heightmap: ") + c.name, 1)) << c.name;
        EXPECT_EQ(logged(files.logger, std::string("Heightmap file name outside the data folders refused: ") + c.name,
                         3),
                  c.refused)
            << c.name;
        // A refused name must be stopped before the file system is asked to open it. For the
        // merely missing file an attempt to open is allowed, so its count is not checked.
        if (c.refused) {
            EXPECT_EQ(files.fileSystem->opens, before) << c.name;
        }
        EXPECT_EQ(terrain->getTerrainData().Size, 17) << c.name;
    }

    // After all the failures a good name still loads, so a refused name leaves nothing behind that
    // blocks the next one.
    in->setString("Heightmap", "maps/dunes.png");
    terrain->deserializeAttributes(in.get(), nullptr);
    EXPECT_EQ(terrain->getTerrainData().Size, 33);

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    terrain->serializeAttributes(out.get(), nullptr);
    EXPECT_EQ(out->getString("Heightmap"), "maps/dunes.png");
    // The 0 read in above is written back as 1, the value it counts as.
    EXPECT_EQ(out->getFloat("TextureScale1"), 1.0f);
    EXPECT_EQ(out->getFloat("TextureScale2"), 3.0f);
    EXPECT_EQ(out->getString("Name"), "ground");
    // The base node's attributes come first.
    EXPECT_LT(out->findAttribute("Name"), out->findAttribute("Heightmap"));

    // A clone reopens the heightmap with maximum level 4 and patch size 17,
    // and takes the scales and the material.
    boost::intrusive_ptr<CTerrainSceneNode> wide(
        new CTerrainSceneNode(files.fileSystem, 3, 6, 9, 33, core::vector3df(1, 2, 3), core::quaternion(),
                              core::vector3df(2, 2, 2), files.driver.get()));
    // The name the file was opened under is what the clone later uses to open it again, so it has
    // to be one the file system can resolve.
    ASSERT_TRUE(wide->loadHeightMap(files.fileSystem->createAndOpenFile("maps/dunes.png"), video::SColor(0), 0));
    wide->setTextureScales(5.0f, 6.0f);
    // The smallest renderer a material can be allocated from here: one float parameter and a pass
    // without a shader. Nothing is drawn with it.
    const boost::intrusive_ptr<video::CMaterialRenderer> renderer = materialtest::buildRenderer(
        files.driver.get(), "r", {materialtest::param("f", video::ESPT_CONSTANT, video::ESPVT_FLOAT)},
        {{"main", {{nullptr, {}, false}}}});
    const boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(renderer, "ground", 0);
    // Set on the mesh after loading; the clone must end up with this same material object rather
    // than one of its own.
    wide->getMesh()->setMaterial(0, material, nullptr);
    const boost::intrusive_ptr<CTerrainSceneNode> copy =
        boost::dynamic_pointer_cast<CTerrainSceneNode>(wide->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getID(), 3);
    // The source was built with patch size 9 and maximum level 6, so these two values show that
    // the clone takes fixed ones. ID, position, texture scales and vertex attributes do carry
    // over.
    EXPECT_EQ(copy->getTerrainData().PatchSize, 17);
    EXPECT_EQ(copy->getTerrainData().MaxLOD, 4);
    EXPECT_EQ(copy->getTerrainData().Size, 33);
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copy->getTextureScale2(), 6.0f);
    EXPECT_EQ(copy->getMaterial(0), material);
    EXPECT_EQ(copy->getRenderBuffer()->VertexStreams->attributeMask,
              wide->getRenderBuffer()->VertexStreams->attributeMask);
}

} // namespace
