#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "level/BatchMeshFixture.h"
#include "render/BatchSegmentExtraData.h"
#include "support/ConsoleCapture.h"

using gametest::BatchScene;
using gametest::TriangleBuffer;
using Mesh = ManualBatchSceneNode::Mesh;
using zanith::core::aabbox3df;
using zanith::scene::SBatchMeshBatch;
using zanith::scene::SBatchMeshSegmentDescriptor;

namespace {

// The pass's layout: every attribute in one buffer.
const std::uint32_t kUsages[1] = {0};
const zanith::scene::SBatchBufferLayout kLayout{{}, kUsages, 1};

// A mesh whose box pool cannot grow.
class NoBoxMesh : public Mesh
{
protected:
    aabbox3df* allocateBox() override { return nullptr; }
};

SBatchMeshSegmentDescriptor Descriptor(std::uint32_t number, std::uint32_t firstVertex, std::uint32_t vertices,
                                       std::uint32_t firstIndex, std::uint32_t indices)
{
    SBatchMeshSegmentDescriptor d;
    d.SegmentIndex = number;
    d.FirstVertex = firstVertex;
    d.VertexCount = vertices;
    d.FirstIndex = firstIndex;
    d.IndexCount = indices;
    d.Flags = 0x61;
    return d;
}

class BatchMeshTest : public ::testing::Test
{
protected:
    // One batch of the given positions (three a segment, indices 0 1 2 of
    // each) with the material given.
    SBatchMeshBatch Batch(const std::vector<float>& positions, boost::intrusive_ptr<zanith::video::CMaterial> material,
                          std::uint32_t firstNumber)
    {
        std::vector<std::uint16_t> indices;
        for (std::uint16_t v = 0; v < positions.size() / 3; ++v)
            indices.push_back(v);
        SBatchMeshBatch batch;
        batch.Material = std::move(material);
        batch.MeshBuffer = TriangleBuffer(s.driver.get(), positions, indices);
        for (std::uint32_t k = 0; 9 * k < positions.size(); ++k)
            batch.Segments.push_back(Descriptor(firstNumber + k, 3 * k, 3, 3 * k, 3));
        return batch;
    }

    BatchScene s;
};

} // namespace

// A new mesh is empty with inverted boxes; copies are refused; accessors by
// buffer or segment number out of range answer nothing.
TEST_F(BatchMeshTest, AnEmptyMeshAnswersNothingAndStaysEmpty)
{
    boost::intrusive_ptr<Mesh> mesh(new Mesh());
    const aabbox3df& box = mesh->getBoundingBox();
    EXPECT_EQ(box.MinEdge.X, std::numeric_limits<float>::max());
    EXPECT_EQ(box.MaxEdge.X, -std::numeric_limits<float>::max());
    EXPECT_EQ(mesh->clone(), nullptr);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    EXPECT_EQ(mesh->getMeshBuffer(0), nullptr);
    EXPECT_EQ(mesh->getMaterial(0), nullptr);
    mesh->setMaterial(3, s.Material("m", "s"), nullptr);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    std::uint16_t first = 0, end = 0;
    EXPECT_FALSE(mesh->getSegmentVertexRange(0, first, end));
    EXPECT_FALSE(mesh->setSegmentEnabled(0, false));
    EXPECT_EQ(mesh->getSegment(0), nullptr);
    EXPECT_EQ(mesh->getSegment(0, 0), nullptr);
    EXPECT_EQ(mesh->getSegmentBufferIndex(0), Mesh::InvalidBuffer);
    EXPECT_FALSE(mesh->updateSegmentGeometry(0, nullptr, 1, true, nullptr, nullptr, nullptr));
    mesh->setBoundingBox(aabbox3df(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(mesh->getBoundingBox(), aabbox3df(1, 2, 3, 4, 5, 6));
}

// Build: blending batches go last; each segment's ranges end at their
// reserves; the table maps numbers to (buffer, index), numbers the batches
// do not hold to nothing; extra data is copied only from a source.
TEST_F(BatchMeshTest, BuildOrdersBuffersAndLaysOutSegments)
{
    const auto blended = s.Material("blended", "b", 1, false, 0, true);
    const auto plain = s.Material("plain", "s");
    std::vector<SBatchMeshBatch> batches;
    batches.push_back(Batch({0, 0, 0, 1, 0, 0, 0, 1, 0}, blended, 0));
    batches.push_back(Batch({5, 5, 5, 6, 5, 5, 5, 6, 5, 7, 7, 7, 8, 7, 7, 7, 8, 7}, plain, 1));
    BatchSegmentExtraData extra;
    extra.keyLow = 42;
    extra.keyHigh = 7;
    batches[1].Segments[1].ExtraDataSource = &extra;
    batches[1].Segments[1].RenderingLayer = 9;
    batches[1].Segments[1].Flags = 0x60;
    boost::intrusive_ptr<Mesh> mesh(new Mesh());
    mesh->build(batches, 5, s.driver.get(), kLayout);

    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    EXPECT_EQ(mesh->getOrdinaryBufferCount(), 1u);
    EXPECT_EQ(mesh->getMaterial(0), plain);
    EXPECT_EQ(mesh->getMaterial(1), blended);
    EXPECT_TRUE(mesh->getMaterialVertexAttributeMap(0));
    EXPECT_EQ(mesh->getSegmentTableSize(), 5u);
    struct Expect
    {
        std::uint32_t number, buffer, index;
    };
    for (const Expect& e : {Expect{0, 1, 0}, Expect{1, 0, 0}, Expect{2, 0, 1}}) {
        EXPECT_EQ(mesh->getSegmentBufferIndex(e.number), e.buffer) << e.number;
        EXPECT_EQ(mesh->getSegment(e.number), mesh->getSegment(e.buffer, e.index)) << e.number;
    }
    for (std::uint32_t unused : {3u, 4u, 5u}) {
        EXPECT_EQ(mesh->getSegment(unused), nullptr) << unused;
        EXPECT_EQ(mesh->getSegmentMeshBuffer(unused), nullptr) << unused;
    }

    std::uint16_t first = 0, end = 0;
    ASSERT_TRUE(mesh->getSegmentVertexRange(2, first, end));
    EXPECT_EQ(std::make_pair(first, end), std::make_pair(std::uint16_t(3), std::uint16_t(6)));
    ASSERT_TRUE(mesh->getSegmentVertexReserve(2, first, end));
    EXPECT_EQ(std::make_pair(first, end), std::make_pair(std::uint16_t(3), std::uint16_t(6)));
    std::uint32_t firstIndex = 0, endIndex = 0;
    ASSERT_TRUE(mesh->getSegmentIndexReserve(2, firstIndex, endIndex));
    EXPECT_EQ(std::make_pair(firstIndex, endIndex), std::make_pair(3u, 6u));
    Mesh::SSegmentInfo info;
    ASSERT_TRUE(mesh->getSegmentInfo(2, info));
    EXPECT_EQ(info.Segment, mesh->getSegment(2));
    EXPECT_EQ(info.VertexCount, 3u);
    EXPECT_EQ(info.IndexReserve, 3u);
    EXPECT_EQ(info.RenderingLayer, 9u);
    EXPECT_EQ(info.Flags, 0x60u);
    EXPECT_EQ(info.BoxOwner, nullptr);
    EXPECT_EQ(mesh->getSegment(2)->ExtraData.keyLow, 42u);
    EXPECT_EQ(mesh->getSegment(2)->ExtraData.keyHigh, 7u);
    EXPECT_EQ(mesh->getSegment(1)->ExtraData.Key(), 0u);
    EXPECT_EQ(mesh->getSegment(1)->LastRegistration, 0u);
    EXPECT_EQ(mesh->getSegmentMeshBuffer(2), batches[0].MeshBuffer) << "a batch of one kind keeps its buffer";
    EXPECT_EQ(mesh->getFixedSegmentCount(0), 2u);
    EXPECT_EQ(mesh->getInstancingCapacity(0), 0u);

    // Fixed boxes come from the positions; the mesh box is their union and
    // is kept once computed.
    EXPECT_EQ(*mesh->getSegment(2)->Box, aabbox3df(7, 7, 7, 8, 8, 7));
    EXPECT_EQ(mesh->getBoundingBox(), aabbox3df(0, 0, 0, 8, 8, 7));

    // Switching a segment off clears bit 0 only.
    ASSERT_TRUE(mesh->setSegmentEnabled(1, false));
    EXPECT_EQ(mesh->getSegment(1)->Flags, 0x60u);
    ASSERT_TRUE(mesh->setSegmentEnabled(1, true));
    EXPECT_EQ(mesh->getSegment(1)->Flags, 0x61u);
}

// Boxes: an empty vertex range gives an empty box that widens nothing;
// dynamic boxes are taken as they are when the boxes are computed; a box
// the pool cannot give leaves the segment without one, logged once.
TEST_F(BatchMeshTest, SegmentBoxesAndTheMeshBox)
{
    const auto plain = s.Material("plain", "s");
    aabbox3df moving(-5, -5, -5, -4, -4, -4);
    const auto source = TriangleBuffer(s.driver.get(), {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 1, 2});
    const auto build = [&](Mesh& mesh) {
        std::vector<SBatchMeshBatch> batches;
        batches.push_back(Batch({1, 1, 1, 2, 1, 1, 1, 2, 1}, plain, 0));
        batches[0].Segments.push_back(Descriptor(1, 3, 0, 3, 0));
        SBatchMeshSegmentDescriptor dynamic = Descriptor(2, 3, 0, 3, 0);
        dynamic.DynamicSource = source.get();
        dynamic.Box = &moving;
        batches[0].Segments.push_back(dynamic);
        mesh.build(batches, 3, s.driver.get(), kLayout);
    };
    boost::intrusive_ptr<Mesh> mesh(new Mesh());
    build(*mesh);
    ASSERT_NE(mesh->getSegment(1)->Box, nullptr);
    EXPECT_TRUE(mesh->getSegment(1)->Box->isEmpty());
    EXPECT_EQ(mesh->getSegment(2)->Box, &moving);
    EXPECT_EQ(mesh->getBoundingBox(), aabbox3df(-5, -5, -5, 2, 2, 1));
    moving = aabbox3df(10, 10, 10, 11, 11, 11);
    EXPECT_EQ(mesh->getBoundingBox(), aabbox3df(-5, -5, -5, 2, 2, 1)) << "cached";

    gametest::ConsoleCapture console;
    boost::intrusive_ptr<Mesh> starved(new NoBoxMesh());
    build(*starved);
    EXPECT_EQ(starved->getSegment(0)->Box, nullptr);
    EXPECT_EQ(starved->getSegment(1)->Box, nullptr);
    EXPECT_EQ(starved->getBoundingBox(), moving);
    const std::string printed = console.Take();
    const std::size_t at = printed.find("no memory for a batch segment box");
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(printed.find("no memory for a batch segment box", at + 1), std::string::npos) << "once";
}

// A segment rewritten with another geometry: vertices into its range,
// triangles from its first index, the ends moved, the reserves kept; a
// geometry larger than a reserve is refused and changes nothing.
TEST_F(BatchMeshTest, SegmentGeometryIsRewrittenWithinItsReserves)
{
    const auto plain = s.Material("plain", "s");
    std::vector<SBatchMeshBatch> batches;
    batches.push_back(Batch({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5}, plain, 0));
    boost::intrusive_ptr<Mesh> mesh(new Mesh());
    mesh->build(batches, 2, s.driver.get(), kLayout);
    const zanith::scene::CMeshBuffer& baked = *mesh->getMeshBuffer(0);

    EXPECT_TRUE(mesh->updateSegmentGeometry(1, nullptr, 0, true, nullptr, nullptr, nullptr)) << "mask 0: nothing";

    // Two vertices, one triangle, placed by the driver's world matrix.
    auto smaller = TriangleBuffer(s.driver.get(), {9, 9, 9, 8, 8, 8}, {1, 0, 1});
    zanith::core::CMatrix4 world;
    world.setTranslation(zanith::core::vector3df(100, 0, 0));
    s.driver->setTransform(zanith::video::ETS_WORLD, world);
    ASSERT_TRUE(mesh->updateSegmentGeometry(1, smaller.get(), 0xFFFFFFFFu, true, plain.get(), nullptr, s.driver.get()));
    const Mesh::SSegment& segment = *mesh->getSegment(1);
    EXPECT_EQ(segment.EndVertex, 5u);
    EXPECT_EQ(segment.VertexReserveEnd, 6u);
    EXPECT_EQ(segment.EndIndex, 6u);
    EXPECT_EQ(segment.IndexReserveEnd, 6u);
    EXPECT_TRUE(mesh->isIndexDataChanged(0));
    EXPECT_EQ(gametest::PositionsOf(baked, 3, 6), (std::vector<float>{109, 9, 9, 108, 8, 8, 5, 6, 5}));
    EXPECT_EQ(gametest::IndicesOf(baked, 3, 6), (std::vector<std::uint16_t>{4, 3, 4}));
    EXPECT_EQ(gametest::PositionsOf(baked, 0, 1), (std::vector<float>{0, 0, 0})) << "segment 0 untouched";

    // Four vertices do not fit segment 0's three; six indices neither.
    auto larger = TriangleBuffer(s.driver.get(), std::vector<float>(12, 3.0f), {0, 1, 2});
    auto moreIndices = TriangleBuffer(s.driver.get(), std::vector<float>(9, 3.0f), {0, 1, 2, 2, 1, 0});
    mesh->clearIndexDataChanged(0);
    for (const auto& source : {larger, moreIndices}) {
        EXPECT_FALSE(
            mesh->updateSegmentGeometry(0, source.get(), 0xFFFFFFFFu, true, plain.get(), nullptr, s.driver.get()));
        EXPECT_EQ(gametest::PositionsOf(baked, 0, 3), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
        EXPECT_EQ(mesh->getSegment(0)->EndVertex, 3u);
        EXPECT_FALSE(mesh->isIndexDataChanged(0));
    }
}
