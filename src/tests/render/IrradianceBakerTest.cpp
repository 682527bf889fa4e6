// Baked irradiance: which nodes are baked and from which sample, the vertex
// colours written for turned normals, the colour stream a buffer gets when it
// has none of its own, and the buffers that are left alone.

#include "render/IrradianceBaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "records/RecordReader.h"
#include "render/IrradianceField.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/IrradianceFileWriter.h"
#include "support/LevelKit.h"
#include "support/LevelKitMeshes.h"
#include "support/LogFilterScope.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/SSharedString.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

namespace irradiancebaker_test {

using gametest::Colour;
using gametest::FlatSample;
using gametest::KitMeshBuffer;
using gametest::KitMeshNode;
using gametest::MeshBufferSpec;
using gametest::VertexColour;
using zanith::core::CMatrix4;
using zanith::core::vector3df;
using MeshBufferPtr = boost::intrusive_ptr<zanith::scene::CMeshBuffer>;
using NodePtr = boost::intrusive_ptr<KitMeshNode>;

// The word a baked vertex holds for irradiance rgb, over the old alpha.
std::uint32_t Word(const vector3df& rgb, std::uint32_t alpha)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, ends at 0
    // together with the negative values.
    const auto byte = [](float c) -> std::uint32_t {
        if (!(c >= 0.0f))
            return 0;
        // The cap comes before the scaling, so 5.0 gives 255 and not 1275. The cast drops the
        // fraction: 0.5 * 255 = 127.5 becomes 127 (0x7F), where rounding would give 0x80 and
        // disagree with the literal words expected further down.
        return std::uint32_t(std::min(c, 1.0f) * 255.0f);
    };
    // Red sits in the lowest byte, then green, then blue; of the old word just the top byte
    // survives. Grey 0.5 over 0x80123456 gives 0x807F7F7F.
    return byte(rgb.X) | byte(rgb.Y) << 8 | byte(rgb.Z) << 16 | (alpha & 0xFF000000u);
}

// gtest builds a fresh fixture for each test, so volumes, buffers and created-buffer lists do not
// carry over. Members are constructed in the order they are declared, and that order matters: the
// baker is handed the field and the materials are handed the driver, so field and driver must come
// first.
class IrradianceBakerTest : public ::testing::Test
{
protected:
    // Two single-point volumes far apart: "near" around x = -100 at level
    // 0.05, "far" around x = 100 at level 0.15; the default elsewhere.
    void SetUp() override
    {
        // Paired with poolHook(false) in TearDown. gtest calls TearDown even when the assertion
        // below fails, so the hook does not stay on for the next test. The fixture's members are
        // destroyed later still, with the hook already off.
        zanith::core::SSharedString::poolHook(true);
        // Boxes are given as minimum x, y, z and then maximum x, y, z. Both volumes use spacing 0,
        // which means a single lattice point, so one sample per light set is what the file has to
        // hold.
        const float nearBox[6] = {-110, -10, -10, -90, 10, 10};
        const float farBox[6] = {90, -10, -10, 110, 10, 10};
        const auto bytes = gametest::IrradianceFileBytes(
            5, FlatSample(0.5f), {gametest::UniformVolume(1, nearBox, 0.0f, {0.05f}, 1),
                                  gametest::UniformVolume(2, farBox, 0.0f, {0.15f}, 1)});
        RecordReader in(bytes.data(), std::int32_t(bytes.size()));
        // A fatal failure here makes gtest skip the test body, so no test goes on to compare
        // colours against a field that was not filled.
        ASSERT_TRUE(field.Read(in, "test"));
    }
    void TearDown() override { zanith::core::SSharedString::poolHook(false); }

    // A buffer of n vertices with normals and the colour stream asked for.
    MeshBufferPtr Buffer(const std::vector<vector3df>& normals, Colour colour, std::uint32_t colourBytes = 0)
    {
        // A colourBytes of 0 leaves the kit to size the colour buffer for the vertices; another
        // value forces that size, which is how a buffer too short for its vertices is made.
        MeshBufferSpec spec;
        spec.vertices = std::uint32_t(normals.size());
        spec.normals = true;
        spec.colour = colour;
        spec.colourBytes = colourBytes;
        MeshBufferPtr buffer = KitMeshBuffer(driver.get(), spec);
        auto& streams = *buffer->VertexStreams;
        auto& normal = streams.streams[streams.findStream(zanith::video::EVA_NORMAL)];
        // One copy for the whole array: this relies on the normal stream starting at the front of
        // its own buffer, with three packed floats (12 bytes) per vertex.
        std::memcpy(normal.buffer->getClientData(), normals.data(), normals.size() * 12);
        return buffer;
    }
    // Fills the whole colour buffer with one word, whatever the stride. It needs a colour stream
    // with a buffer to itself: on a buffer shared with positions it would overwrite them as well.
    static void SetColours(const MeshBufferPtr& buffer, std::uint32_t word)
    {
        auto& streams = *buffer->VertexStreams;
        auto& colour = streams.streams[streams.findStream(zanith::video::EVA_COLOR0)];
        auto* bytes = static_cast<std::uint8_t*>(colour.buffer->getClientData());
        // Writes whole words only, so a size that is no multiple of 4 is not overrun: a buffer of
        // 7 bytes gets one word and its last 3 bytes stay as they were.
        for (std::uint32_t i = 0; i + 4 <= colour.buffer->getSize(); i += 4)
            std::memcpy(bytes + i, &word, 4);
    }
    // A plain ("daen") root at position with a unit box.
    static NodePtr Root(const vector3df& position)
    {
        NodePtr root(new KitMeshNode("root", zanith::collada::ESNT_DAE_NODE));
        root->setPosition(position);
        return root;
    }
    // Expected colours go through IrradianceSample's own evaluation, so a test built on this fixes
    // which sample and which normal are used, and not the lighting formula itself.
    static vector3df Evaluate(const IrradianceSample& s, const vector3df& n)
    {
        vector3df out;
        IrradianceSample::Evaluate(s, n, out, nullptr);
        return out;
    }

    gametest::LogFilterScope filters;
    IrradianceField field{false};
    // Constructed before SetUp reads the file, so the volumes have to be looked up in the field at
    // bake time; a copy of the field taken here would hold none of them.
    IrradianceBaker baker{field};
    boost::intrusive_ptr<gametest::KitDriver> driver{new gametest::KitDriver()};
    gametest::KitMaterials materials{driver.get()};
};

TEST_F(IrradianceBakerTest, EveryMeshKindUnderTheNodeIsBakedFromTheSampleAtItsBoxCentre)
{
    // The root sits in the far volume; one child mesh sits in the near one.
    NodePtr root = Root(vector3df(100, 0, 0));
    // The first four kinds count as meshes. The last is a plain node that carries a buffer all the
    // same, to show that the node's kind decides and not the presence of a mesh.
    const std::uint32_t kinds[] = {zanith::collada::ESNT_DAE_MESH, zanith::collada::ESNT_DAE_SKINNED_MESH,
                                   zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH, zanith::scene::ESNT_MESH,
                                   zanith::collada::ESNT_DAE_NODE};
    std::vector<MeshBufferPtr> buffers;
    std::vector<KitMeshNode*> nodes;
    for (std::uint32_t kind : kinds) {
        // The local pointer goes away at the end of each pass. The raw pointer kept in nodes stays
        // usable because the parent holds the node once addChild has run.
        NodePtr node(new KitMeshNode("m", kind));
        buffers.push_back(Buffer({{0, 1, 0}}, Colour::OwnBuffer));
        node->Add(buffers.back());
        // Pushed before the parent is picked: with one entry the parent is the root, otherwise it
        // is nodes[size - 2], the node added one pass earlier.
        nodes.push_back(node.get());
        // Each under the previous: the walk goes depth first.
        (nodes.size() == 1 ? static_cast<zanith::scene::ISceneNode*>(root.get()) : nodes[nodes.size() - 2])
            ->addChild(node);
    }
    // Relative to the root at x = 100 this puts the first mesh at x = -100, in the middle of the
    // near volume, and the nodes chained below it move along. A sample taken per mesh would give
    // level 0.05; the expected 0.15 shows that one sample, taken at the baked node, serves the
    // whole subtree.
    nodes[0]->setPosition(vector3df(-200, 0, 0));
    // Positions were set by hand and no scene update runs here, so the absolute transforms must be
    // brought up to date before the bake depends on them.
    root->refreshAbsolutePosition(true);

    const std::vector<zanith::scene::ISceneNode*> found = IrradianceBaker::GetMeshNodes(root.get());
    EXPECT_EQ(found, (std::vector<zanith::scene::ISceneNode*>{nodes[0], nodes[1], nodes[2], nodes[3]}));

    baker.Bake(root.get());
    // The alpha is 0 because the kit's colour buffers start zeroed; the plain node's buffer still
    // reading 0 below rests on the same fact.
    const std::uint32_t expected = Word(Evaluate(FlatSample(0.15f), {0, 1, 0}), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(VertexColour(*buffers[i], 0), expected) << "mesh kind " << i;
    EXPECT_EQ(VertexColour(*buffers[4], 0), 0u) << "a plain node is not a mesh";
}

TEST_F(IrradianceBakerTest, NormalsAreTurnedByTheNodesMatrixWithoutNormalising)
{
    // x' = -y, y' = x, z' = 2z: a quarter turn about z and a stretch along z.
    CMatrix4 m;
    // Elements 0 to 2 are the image of the x axis, 4 to 6 that of y and 8 to 10 that of z. So
    // (0.6, 0.8, 0) turns into 0.6 * (0, 1, 0) + 0.8 * (-1, 0, 0) = (-0.8, 0.6, 0).
    m[0] = 0.0f;
    m[1] = 1.0f;
    m[4] = -1.0f;
    m[5] = 0.0f;
    m[10] = 2.0f;
    // The translation moves the mesh into the far volume, hence the 0.15 sample below. It must not
    // reach the normals: none of the turned vectors contains the 100.
    m[12] = 100.0f;
    const std::vector<vector3df> normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0.6f, 0.8f, 0}};
    MeshBufferPtr buffer = Buffer(normals, Colour::OwnBuffer);
    // The baked node is itself a mesh node here.
    NodePtr mesh(new KitMeshNode("mesh_root"));
    mesh->setRelativeTransformation(m);
    mesh->Add(buffer);
    mesh->refreshAbsolutePosition(true);
    baker.Bake(mesh.get());

    const IrradianceSample s = FlatSample(0.15f);
    // The z normals come out with length 2. Normalising them would hand (0, 0, 1) to the
    // evaluation in place of (0, 0, 2).
    const vector3df turned[] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 2}, {0, 0, -2}, {-0.8f, 0.6f, 0}};
    for (std::size_t v = 0; v < normals.size(); ++v)
        EXPECT_EQ(VertexColour(*buffer, std::uint32_t(v)), Word(Evaluate(s, turned[v]), 0)) << "vertex " << v;
    // The sample's frame looks down the engine's -z: +z and -z are told apart.
    EXPECT_NE(VertexColour(*buffer, 2), VertexColour(*buffer, 3));
}

TEST_F(IrradianceBakerTest, ChannelsClampToBytesAndKeepTheAlphaByte)
{
    struct Case
    {
        float level;
        std::uint32_t rgb;
    };
    // A default sample of (level, level, level) everywhere.
    const Case cases[] = {{5.0f, 0xFFFFFF}, {-1.0f, 0x000000}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {0.5f, 0x7F7F7F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        IrradianceSample constant;
        // A constant sample gives the same colour for every direction, so both vertices must agree
        // although their normals differ.
        IrradianceSample::MakeConstant(constant, vector3df(c.level, c.level, c.level));
        const auto bytes = gametest::IrradianceFileBytes(3, constant, {});
        RecordReader in(bytes.data(), std::int32_t(bytes.size()));
        // A field without volumes answers with its default sample wherever it is asked, so the
        // node needs no placing. It is declared before the baker that is built on it.
        IrradianceField flat(false);
        flat.Read(in, "test");
        IrradianceBaker constantBaker(flat);
        NodePtr node(new KitMeshNode("mesh"));
        MeshBufferPtr buffer = Buffer({{0, 1, 0}, {1, 0, 0}}, Colour::OwnBuffer);
        // Alpha 0x80 has to survive, while the 0x123456 below it has to vanish completely; OR-ing
        // the new colour onto the old word would leave some of those bits behind.
        SetColours(buffer, 0x80123456u);
        node->Add(buffer);
        constantBaker.Bake(node.get());
        EXPECT_EQ(VertexColour(*buffer, 0), 0x80000000u | c.rgb);
        EXPECT_EQ(VertexColour(*buffer, 1), 0x80000000u | c.rgb);
    }
}

// The buffers come out in the order no buffer/baked, no buffer/plain, shared/baked, shared/plain.
// An even index therefore means a renderer that has the baked technique, which is what the b % 2
// check at the end relies on.
TEST_F(IrradianceBakerTest, AColourStreamWithoutItsOwnBufferGetsOneAndTheBakedTechniquesMapEntry)
{
    // A colour stream without buffer and one inside the normals' buffer, each
    // under a renderer with the baked technique and one without it.
    auto baked = materials.Make("lit", "a", {"default", "_BakedIrradiance"});
    auto plain = materials.Make("plain", "b", {"default"});
    NodePtr node(new KitMeshNode("mesh"));
    std::vector<MeshBufferPtr> buffers;
    std::vector<boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap>> maps;
    for (const bool withoutBuffer : {true, false})
        for (const auto& material : {baked, plain}) {
            buffers.push_back(Buffer({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, Colour::OwnBuffer));
            auto& streams = *buffers.back()->VertexStreams;
            auto& colour = streams.streams[streams.findStream(zanith::video::EVA_COLOR0)];
            // empty() is a command here, not a question: it strips the stream of its buffer while
            // the colour stream itself stays in the set.
            if (withoutBuffer)
                colour.empty();
            else
                colour.buffer = streams.streams[streams.findStream(zanith::video::EVA_NORMAL)].buffer;
            maps.push_back(zanith::video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer(),
                                                                               &streams));
            // Added to the mesh directly, so that the test keeps hold of the very map the bake is
            // expected to change.
            node->mesh->addMeshBuffer(buffers.back(), material, maps.back());
        }
    std::vector<std::uint8_t> mapsBefore;
    // For an attribute the map holds the index of the stream that feeds it. The value is noted
    // before the bake to prove that maps without the baked technique are not touched.
    for (const auto& map : maps)
        mapsBefore.push_back(map->get(0, 0)->Map[zanith::video::EVA_COLOR0]);
    // Forget the buffers made during setup, so that the list holds just those the bake creates:
    // one for each of the four mesh buffers, 3 vertices * 4 bytes = 12 bytes each.
    driver->created.clear();
    baker.Bake(node.get());

    ASSERT_EQ(driver->created.size(), 4u);
    for (const auto& p : driver->created) {
        EXPECT_EQ(p.Type, zanith::video::EBT_VERTEX);
        EXPECT_EQ(p.Usage, std::uint32_t(zanith::video::EBU_NONE));
        EXPECT_EQ(p.Size, 12u);
        EXPECT_NE(p.ClientData, nullptr);
        EXPECT_EQ(p.InitialState, 1);
        EXPECT_EQ(p.HostBufferCount, 1);
    }
    const std::uint32_t lit = Word(Evaluate(field.GetDefaultSample(), {0, 1, 0}), 0xFF000000u);
    for (std::size_t b = 0; b < buffers.size(); ++b) {
        SCOPED_TRACE(b);
        const auto& streams = *buffers[b]->VertexStreams;
        const std::uint32_t colourIndex = streams.findStream(zanith::video::EVA_COLOR0);
        const auto& colour = streams.streams[colourIndex];
        // Baking into the shared buffer would write colours over the normals, so the stream has to
        // be moved to a buffer of its own and its layout reset to four packed bytes from offset 0.
        EXPECT_NE(colour.buffer, streams.streams[streams.findStream(zanith::video::EVA_NORMAL)].buffer);
        EXPECT_EQ(colour.offset, 0u);
        EXPECT_EQ(colour.valueType, zanith::video::EVAVT_UBYTE);
        EXPECT_EQ(colour.componentCount, 4);
        EXPECT_EQ(colour.stride, 4);
        EXPECT_FALSE(streams.flags & zanith::video::CVertexStreams::EVSF_SINGLE_BUFFER);
        // The new buffer starts opaque white: the bake keeps its alpha.
        for (std::uint32_t v = 0; v < 3; ++v)
            EXPECT_EQ(VertexColour(*buffers[b], v), lit);
        // Technique 1 is "_BakedIrradiance", second in the list given to Make, and pass 0 is its
        // first pass. With the plain renderer there is just technique 0, whose entry must equal
        // the one noted earlier.
        if (b % 2 == 0)
            EXPECT_EQ(maps[b]->get(1, 0)->Map[zanith::video::EVA_COLOR0], colourIndex);
        else
            EXPECT_EQ(maps[b]->get(0, 0)->Map[zanith::video::EVA_COLOR0], mapsBefore[b]);
    }
}

// The stream has no buffer, so the bake has to give it one, and the renderer has just "default" to
// offer. Nothing in the test creates the baked technique's name, so finding it in the pool
// afterwards would mean that the lookup had added it. The null attribute map must not stop the
// colours from being written.
TEST_F(IrradianceBakerTest, TheBakedTechniqueIsLookedUpWithoutMakingItsName)
{
    NodePtr node(new KitMeshNode("mesh"));
    MeshBufferPtr unbuffered = Buffer({{0, 1, 0}}, Colour::OwnBuffer);
    unbuffered->VertexStreams->streams[unbuffered->VertexStreams->findStream(zanith::video::EVA_COLOR0)].empty();
    node->mesh->addMeshBuffer(unbuffered, materials.Make("other", "d", {"default"}), nullptr);
    baker.Bake(node.get());
    EXPECT_EQ(VertexColour(*unbuffered, 0), Word(Evaluate(field.GetDefaultSample(), {0, 1, 0}), 0xFF000000u));
    EXPECT_FALSE(zanith::core::SSharedString::acquire("_BakedIrradiance", false));
}

TEST_F(IrradianceBakerTest, AColourKeptInsideThePositionBufferIsWrittenInItsOwnPlace)
{
    NodePtr node(new KitMeshNode("mesh"));
    MeshBufferPtr buffer = Buffer({{0, 1, 0}, {1, 0, 0}}, Colour::SharesPositions);
    auto& streams = *buffer->VertexStreams;
    auto& positions = streams.streams[streams.findStream(zanith::video::EVA_POSITION)];
    const float xyz[2][3] = {{1, 2, 3}, {4, 5, 6}};
    auto* bytes = static_cast<std::uint8_t*>(positions.buffer->getClientData());
    for (int v = 0; v < 2; ++v) {
        // Each vertex takes 16 bytes: 12 of position and then the colour word. A bake that assumed
        // packed colours, 4 bytes apart, would write vertex 1 into the y of vertex 0.
        std::memcpy(bytes + v * 16, xyz[v], 12);
        const std::uint32_t old = 0x40000000u;
        std::memcpy(bytes + v * 16 + 12, &old, 4);
    }
    node->Add(buffer);
    driver->created.clear();
    // A uniform grey of 0.5 everywhere.
    IrradianceSample grey;
    IrradianceSample::MakeConstant(grey, vector3df(0.5f, 0.5f, 0.5f));
    const auto file = gametest::IrradianceFileBytes(3, grey, {});
    RecordReader in(file.data(), std::int32_t(file.size()));
    IrradianceField uniform(false);
    ASSERT_TRUE(uniform.Read(in, "test"));
    IrradianceBaker(uniform).Bake(node.get());

    // Sharing with positions is different from sharing with normals: here the colour has its own 4
    // bytes in each vertex, so no new buffer is called for.
    EXPECT_TRUE(driver->created.empty()) << "the stream keeps its buffer";
    EXPECT_EQ(VertexColour(*buffer, 0), 0x407F7F7Fu);
    EXPECT_EQ(VertexColour(*buffer, 1), 0x407F7F7Fu);
    for (int v = 0; v < 2; ++v)
        EXPECT_EQ(std::memcmp(bytes + v * 16, xyz[v], 12), 0) << "position " << v;
}

TEST_F(IrradianceBakerTest, BuffersThatCannotBeBakedSafelyAreLeftAlone)
{
    NodePtr node(new KitMeshNode("mesh"));
    // No colour stream; no normal stream; two colour buffers one vertex
    // short; normals of four floats; and one buffer that bakes.
    MeshBufferSpec noColour;
    noColour.normals = true;
    MeshBufferSpec noNormals;
    noNormals.colour = Colour::OwnBuffer;
    // Two vertices need 8 bytes of colour. The buffer of 4 lacks the second vertex entirely and
    // the one of 7 lacks a single byte; both must be refused as a whole, first vertex included.
    std::vector<MeshBufferPtr> buffers = {KitMeshBuffer(driver.get(), noColour),
                                          KitMeshBuffer(driver.get(), noNormals),
                                          Buffer({{0, 1, 0}, {0, 1, 0}}, Colour::OwnBuffer, 4),
                                          Buffer({{0, 1, 0}, {0, 1, 0}}, Colour::OwnBuffer, 7),
                                          Buffer({{0, 1, 0}}, Colour::OwnBuffer),
                                          Buffer({{0, 1, 0}}, Colour::OwnBuffer)};
    auto& wide = buffers[4]->VertexStreams->streams[buffers[4]->VertexStreams->findStream(zanith::video::EVA_NORMAL)];
    wide.componentCount = 4;
    // Starts at 1 because buffer 0 has no colour stream to fill.
    for (std::size_t b = 1; b < buffers.size(); ++b)
        SetColours(buffers[b], 0x11223344u);
    for (const auto& b : buffers)
        node->Add(b);
    // A refused buffer must not be given new storage either: a missing colour stream is left
    // missing, unlike a stream that exists but has no buffer.
    driver->created.clear();
    gametest::ConsoleCapture console;
    baker.Bake(node.get());
    const std::string printed = console.Take();

    EXPECT_TRUE(driver->created.empty());
    for (std::size_t b = 1; b < 5; ++b)
        EXPECT_EQ(VertexColour(*buffers[b], 0), 0x11223344u) << "buffer " << b;
    // The last buffer comes after all the refused ones, so its change shows that a refusal skips
    // one buffer and does not end the bake.
    EXPECT_NE(VertexColour(*buffers[5], 0), 0x11223344u);
    const std::string line = "ERROR: baked irradiance skipped: colour buffer of 4 bytes for 2 vertices";
    // Both short buffers could be reported, but the first one met, with 4 bytes, is the one named.
    // This check also backs the next: with no message at all, find and rfind would both return
    // npos and compare equal.
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(printed.find("baked irradiance skipped"), printed.rfind("baked irradiance skipped"))
        << "one line per bake";
}

} // namespace
