/*
 * Checks how a morphing mesh blends a base geometry and weighted targets into positions and
 * normals, and where the blended vertices are stored. The fixture writes a small scene database
 * from a MorphSpec, opens it and creates the "morph" controller under a root scene node. A test
 * then chooses the storage with setBufferUsage, which has to come before a blend, and blends
 * either directly through blendBuffer or through onPrepareBuffer. The result is read back from the
 * vertex streams and compared with a sum computed here in the same order. Later tests cover
 * on-demand data shared between meshes and level-of-detail nodes built by scene construction.
 */
#include "DatabaseMeshFixtures.h"
#include "MorphingMeshFiles.h"

#include "zanith/collada/CLODMeshSceneNode.h"
#include "zanith/collada/CMorphingMesh.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/video/material/CMaterialRenderer.h"

#include <cmath>
#include <limits>

namespace {

using namespace zanith;
using namespace morphtest;
using meshtest::DatabaseMeshFixture;

// Own storage that keeps its client copy, so the tests can read it back.
const collada::CColladaFactory::SSkinnedBufferConfig KeepCopy{2, 2, true};

// Holds one open database and one root at a time. A further build() replaces both, while a mesh
// from an earlier build may still be held by the test.
struct MorphingMeshTest : DatabaseMeshFixture
{
    // Tests that build more than once give each spec its own file name. The result is null if the
    // controller could not be made or is not a morphing mesh, so callers check it before use.
    boost::intrusive_ptr<collada::CMorphingMesh> build(const MorphSpec& spec, const char* name = "m.bsdb")
    {
        database = openDatabase(name, buildMorphDatabase(spec));
        // The root is handed to the controller's creation because the mesh is listed there under
        // its identifier, which is how findMorphingMesh finds it.
        root = factory.createRootSceneNode(database);
        return boost::dynamic_pointer_cast<collada::CMorphingMesh>(
            database.createController(driver.get(), database.findController("morph"), root.get()));
    }
    // The blended positions (or normals) of buffer 0.
    static std::vector<core::vector3df> output(collada::CMorphingMesh& mesh, std::uint32_t attribute)
    {
        std::vector<core::vector3df> out;
        const video::CVertexStreams& streams = *mesh.getMeshBuffer(0)->VertexStreams;
        // findStream answers the number of streams for an attribute that is absent, which would
        // index past the end here. Callers must ask for attributes the mesh has.
        const video::SVertexStream& s = streams.streams[streams.findStream(attribute)];
        if (!s.buffer)
            return out;
        // The values are copied out while the buffer is mapped, so the returned list stays valid
        // after unmap() and after later blends.
        const auto* data = static_cast<const std::uint8_t*>(s.buffer->map(0, 0, s.buffer->getSize()));
        for (std::uint32_t v = 0; v < 3; ++v) {
            core::vector3df p;
            // A stride of 0 means tightly packed, that is 12 bytes for three floats: vertex 2 is
            // then read 24 bytes after the stream's offset. memcpy makes no demand on the
            // alignment of the data.
            std::memcpy(&p.X, data + s.offset + (s.stride ? s.stride : 12) * v, 12);
            out.push_back(p);
        }
        s.buffer->unmap();
        return out;
    }
    // A material whose shader reads positions, normals and a texture coordinate.
    boost::intrusive_ptr<video::CMaterial> shadedMaterial()
    {
        // The mask sets bits 0, 1 and 16. Positions and normals are bits 0 and 16, so the texture
        // coordinate on bit 1 is an attribute the shader reads but the mesh does not blend.
        struct MaskShader : materialtest::FakeShader
        {
            explicit MaskShader(video::IVideoDriver* d) : FakeShader(1, d, {}, 0) { m_vertexAttributeMask = 0x10003; }
        };
        auto shaded = materialtest::buildRenderer(driver.get(), "shaded", {},
                                                  {{"main", {{new MaskShader(driver.get()), {}, false}}}});
        return video::CMaterial::allocate(shaded, "s", 0);
    }

    // Counts the log lines that contain the text, so a test can tell a message said once from one
    // repeated.
    std::size_t logged(const char* needle) const
    {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            n += line.first.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }

    // Starts on a null file as a placeholder until a test assigns an opened database.
    collada::CColladaDatabase database{boost::intrusive_ptr<collada::CResFile>()};
    // Declared after the database, so it is destroyed before it.
    boost::intrusive_ptr<collada::CRootSceneNode> root;
};

// The weighted sum, in float, in the blend's order.
std::vector<core::vector3df> expected(const std::vector<std::pair<std::uint32_t, float>>& terms, bool normals)
{
    std::vector<core::vector3df> out(3);
    bool first = true;
    for (const auto& term : terms) {
        for (std::uint32_t v = 0; v < 3; ++v) {
            const core::vector3df s =
                normals ? normalOf(GeometryScale[term.first], v) : positionOf(GeometryScale[term.first], v);
            const float w = term.second;
            // A weight of exactly 1 takes the source unchanged, without a multiplication.
            core::vector3df t = w == 1.0f ? s : core::vector3df(w * s.X, w * s.Y, w * s.Z);
            // The first term is assigned and not added to zero, and later ones are added in list
            // order. Float sums depend on the order, so the terms must be listed as the blend adds
            // them.
            out[v] = first ? t : core::vector3df(out[v].X + t.X, out[v].Y + t.Y, out[v].Z + t.Z);
        }
        first = false;
    }
    return out;
}

// A size mismatch ends this helper before the loop can index past the shorter list; the calling
// test goes on. A stream without storage shows up here as size 0 against 3.
void expectNear(const std::vector<core::vector3df>& actual, const std::vector<core::vector3df>& wanted)
{
    ASSERT_EQ(actual.size(), wanted.size());
    for (std::size_t v = 0; v < wanted.size(); ++v) {
        EXPECT_FLOAT_EQ(actual[v].X, wanted[v].X) << "vertex " << v;
        EXPECT_FLOAT_EQ(actual[v].Y, wanted[v].Y) << "vertex " << v;
        EXPECT_FLOAT_EQ(actual[v].Z, wanted[v].Z) << "vertex " << v;
    }
}

TEST_F(MorphingMeshTest, BlendsPositionsAndNormalsByMethodAndWeights)
{
    // One blend: weights runs parallel to targets, and terms lists the sources that should really
    // contribute, which may be fewer.
    struct SCase
    {
        const char* name;
        std::int32_t method;
        std::vector<std::uint32_t> targets;
        std::vector<float> weights;
        // (geometry, weight) in the order the blend adds them.
        std::vector<std::pair<std::uint32_t, float>> terms;
    };
    const float tiny = 1e-7f;
    // Targets are geometry indices, and geometry 0 is the base. Method 0 gives the base what the
    // target weights leave of 1, as in 1 - (0.25 + 0.5) = 0.25. Method 1 takes the base whole and
    // adds the weighted targets on top. With 0.5 and 0.5 under method 0 nothing is left for the
    // base, so it drops out of the terms.
    const SCase cases[] = {
        {"normalized", 0, {1, 2}, {0.25f, 0.5f}, {{0, 0.25f}, {1, 0.25f}, {2, 0.5f}}},
        {"relative", 1, {1, 2}, {0.25f, 0.5f}, {{0, 1.0f}, {1, 0.25f}, {2, 0.5f}}},
        {"normalized to one skips the base", 0, {1, 2}, {0.5f, 0.5f}, {{1, 0.5f}, {2, 0.5f}}},
        // The base weight is -1e-7: too small to start with, but a later tiny weight still counts.
        {"tiny weights", 0, {1, 2}, {1.0f, tiny}, {{1, 1.0f}, {2, tiny}}},
        {"zero weight skipped", 1, {1, 2}, {0.0f, 1.0f}, {{0, 1.0f}, {2, 1.0f}}},
        {"no targets copies the base", 0, {}, {}, {{0, 1.0f}}},
        // An index beyond the geometry table gives no mesh and adds nothing.
        {"missing target", 1, {1, 77}, {0.5f, 0.5f}, {{0, 1.0f}, {1, 0.5f}}},
    };
    int file = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        MorphSpec spec;
        spec.method = c.method;
        spec.targets = c.targets;
        spec.weights = c.weights;
        auto mesh = build(spec, ("m" + std::to_string(file++) + ".bsdb").c_str());
        ASSERT_TRUE(mesh);
        // The base counts as a target too, at index 0. A target whose geometry is missing keeps
        // its place, so {1, 77} still gives 3.
        ASSERT_EQ(mesh->getTargetCount(), c.targets.size() + 1);
        mesh->setBufferUsage(driver.get(), false, KeepCopy, nullptr);
        mesh->blendBuffer(0);
        expectNear(output(*mesh, video::EVA_POSITION), expected(c.terms, false));
        // Normals are the same plain weighted sum as positions; the expected values are not
        // brought back to unit length.
        expectNear(output(*mesh, video::EVA_NORMAL), expected(c.terms, true));
    }
}

TEST_F(MorphingMeshTest, UnusableSourcesAndWeightsLeaveTheOutputSound)
{
    // A target with fewer vertices than the base is left out (said once);
    // NaN weights leave the output as it was.
    MorphSpec spec;
    spec.method = 1;
    // Geometry 3 is the short one. It is put first so that the blend has to carry on past it to
    // geometry 1.
    spec.targets = {3, 1};
    spec.weights = {1.0f, 0.5f};
    auto mesh = build(spec);
    ASSERT_TRUE(mesh);
    mesh->setBufferUsage(driver.get(), false, KeepCopy, nullptr);
    mesh->blendBuffer(0);
    // The second blend meets the short target again, which is what makes the count of one message
    // below meaningful.
    mesh->blendBuffer(0);
    // The weight of the left-out target is simply lost: the base stays at 1 and geometry 1 at 0.5.
    expectNear(output(*mesh, video::EVA_POSITION), expected({{0, 1.0f}, {1, 0.5f}}, false));
    EXPECT_EQ(logged("fewer vertices"), 1u);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto method0 = build(MorphSpec(), "nan.bsdb");
    method0->setBufferUsage(driver.get(), false, KeepCopy, nullptr);
    // This first blend fills the output with ordinary values, so there is something to preserve
    // when the weights turn to NaN.
    method0->blendBuffer(0);
    const auto before = output(*method0, video::EVA_POSITION);
    *method0->getTargetWeight(0) = nan;
    *method0->getTargetWeight(1) = nan;
    method0->blendBuffer(0);
    expectNear(output(*method0, video::EVA_POSITION), before);

    // A base without normals: only positions are blended.
    MorphSpec flat;
    flat.baseNormals = false;
    auto positionsOnly = build(flat, "flat.bsdb");
    positionsOnly->setBufferUsage(driver.get(), false, KeepCopy, nullptr);
    positionsOnly->blendBuffer(0);
    expectNear(output(*positionsOnly, video::EVA_POSITION), expected({{0, 0.25f}, {1, 0.25f}, {2, 0.5f}}, false));
    const video::CVertexStreams& streams = *positionsOnly->getMeshBuffer(0)->VertexStreams;
    // An index equal to the number of streams is findStream's answer for not found, so the blended
    // buffer has no normal stream at all.
    EXPECT_EQ(streams.findStream(video::EVA_NORMAL), streams.streams.size());
}

TEST_F(MorphingMeshTest, BaseThatNamesNothingOrItselfLeavesAMeshWithoutBuffers)
{
    // One source names nothing in the file and another is the controller's own identifier, which
    // would make the mesh its own base.
    for (const char* source : {"#nothing", "#morph", ""}) {
        SCOPED_TRACE(source);
        MorphSpec spec;
        spec.source = source;
        // The leading # is dropped for the file name, so "#nothing" is stored as snothing.bsdb.
        auto mesh = build(spec, (std::string("s") + (*source ? source + 1 : "empty") + ".bsdb").c_str());
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
        EXPECT_EQ(mesh->setBufferUsage(driver.get(), false, KeepCopy, nullptr), 0u);
        // There is no buffer 0 here, so preparing, blending, finishing a draw and setting a
        // material must all return without touching one. The material is not kept either.
        EXPECT_EQ(mesh->onPrepareBuffer(0, driver.get(), 0), collada::IMesh::EPA_NOTHING);
        mesh->blendBuffer(0);
        mesh->onBufferDrawn(driver.get(), 0);
        mesh->setMaterial(0, makeMaterial("m"), nullptr);
        EXPECT_FALSE(mesh->getMaterial(0));
    }
}

TEST_F(MorphingMeshTest, OwnStorageIsBlendedOnceWhileRegistering)
{
    auto mesh = build(MorphSpec());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getMeshType(), 1u);
    EXPECT_FALSE(mesh->clone());
    EXPECT_STREQ(mesh->getIdentifier(), "morph");
    // The root lists the mesh under its identifier and hands back the very same object.
    EXPECT_EQ(root->findMorphingMesh("morph"), mesh.get());

    // The second argument false asks for storage of the mesh's own. The configuration reaches the
    // driver unchanged: usage 1, second value 3 and the flag.
    mesh->setBufferUsage(driver.get(), false, {1, 3, true}, nullptr);
    ASSERT_EQ(driver->streamCreations.size(), 1u);
    // Bits 0 and 16 are set, for positions and normals, the two attributes that are blended. The
    // three vertices are those of the base.
    EXPECT_EQ(driver->streamCreations[0].mask, 0x10001u);
    EXPECT_EQ(driver->streamCreations[0].vertexCount, 3u);
    EXPECT_EQ(driver->streamCreations[0].usage, 1u);
    EXPECT_EQ(driver->streamCreations[0].second, 3u);
    EXPECT_TRUE(driver->streamCreations[0].flag);
    // The flag tells that the buffer has storage at the moment; with own storage it is set right
    // away.
    EXPECT_TRUE(mesh->getBufferFlag(0));

    // New storage starts out dirty, so this first registration blends into it and answers that the
    // buffer is ready.
    EXPECT_EQ(mesh->onPrepareBuffer(0, driver.get(), 0), collada::IMesh::EPA_READY);
    const auto first = expected({{0, 0.25f}, {1, 0.25f}, {2, 0.5f}}, false);
    expectNear(output(*mesh, video::EVA_POSITION), first);
    // Not dirty any more: a new weight does not blend again.
    *mesh->getTargetWeight(0) = 0.0f;
    // Writing through the weight pointer does not mark the buffer dirty, so the earlier result is
    // kept. Code that changes weights cannot count on registration alone to blend again.
    EXPECT_EQ(mesh->onPrepareBuffer(0, driver.get(), 0), collada::IMesh::EPA_READY);
    expectNear(output(*mesh, video::EVA_POSITION), first);
    // A mesh with storage of its own does not borrow any from the driver.
    EXPECT_TRUE(driver->streamRequests.empty());

    // The scene may go before the mesh: the mesh then has no list to leave.
    root = nullptr;
    // The local mesh would normally be destroyed before the fixture's root; clearing root first
    // forces the opposite order.
    mesh = nullptr;
}

TEST_F(MorphingMeshTest, PerDrawStorageIsBorrowedBlendedAndGivenBack)
{
    auto mesh = build(MorphSpec());
    ASSERT_TRUE(mesh);
    const auto material = shadedMaterial();
    mesh->setMaterial(0, material, nullptr);
    // A material set on the morphing mesh is passed on to its base, target 0.
    EXPECT_EQ(mesh->getTarget(0).mesh->getMaterial(0), material);
    // With true nothing is created up front: the buffer flag stays clear until a draw borrows
    // storage.
    mesh->setBufferUsage(driver.get(), true, {}, nullptr);
    EXPECT_TRUE(driver->streamCreations.empty());
    EXPECT_FALSE(mesh->getBufferFlag(0));

    // The own buffer shares the base's indices and primitive stream; its
    // position and normal records wait for storage.
    const auto own = mesh->getMeshBuffer(0);
    const auto base = mesh->getTarget(0).mesh->getMeshBuffer(0);
    // The mesh has a buffer object of its own, because its streams are replaced by blended ones
    // while the base must stay as it was loaded.
    ASSERT_TRUE(own && base && own != base);
    EXPECT_EQ(own->PrimitiveStream.IndexBuffer, base->PrimitiveStream.IndexBuffer);
    EXPECT_EQ(own->PrimitiveStream.VertexEnd, base->PrimitiveStream.VertexEnd);
    const video::CVertexStreams& streams = *own->VertexStreams;
    // Attributes 0 and 16 match the bits of the mask 0x10001. The records already describe three
    // floats, but have no buffer, and a stride of 0 until storage arrives.
    for (std::uint32_t attribute : {0u, 16u}) {
        const video::SVertexStream& s = streams.streams[streams.findStream(attribute)];
        EXPECT_FALSE(s.buffer);
        EXPECT_EQ(s.valueType, video::EVAVT_FLOAT);
        EXPECT_EQ(s.componentCount, 3u);
        EXPECT_EQ(s.stride, 0u);
    }

    // The first argument 1 is the draw-time call: it borrows storage, blends into it and reports
    // that the data was written.
    EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 0), collada::IMesh::EPA_WRITTEN);
    ASSERT_EQ(driver->streamRequests.size(), 1u);
    EXPECT_EQ(driver->streamRequests[0].mode, 0u);
    EXPECT_EQ(driver->streamRequests[0].end, 3u);
    // The shader reads 0x10003, yet the request leaves out bit 1, since the texture coordinate is
    // not blended.
    EXPECT_EQ(driver->streamRequests[0].mask, 0x10001u);
    EXPECT_TRUE(mesh->getBufferFlag(0));
    EXPECT_TRUE(driver->holdsLentStreamBuffer(streams, 0x10001));
    expectNear(output(*mesh, video::EVA_NORMAL), expected({{0, 0.25f}, {1, 0.25f}, {2, 0.5f}}, true));

    // After the draw the storage goes back with the same mode it was requested with. A missed call
    // would leave the driver's count of lent buffers above zero.
    mesh->onBufferDrawn(driver.get(), 0);
    ASSERT_EQ(driver->streamReleases.size(), 1u);
    EXPECT_EQ(driver->streamReleases[0].mode, 0u);
    EXPECT_FALSE(mesh->getBufferFlag(0));
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);

    // Registering without own storage asks for dedicated storage (mode 1)
    // and answers what the driver says.
    driver->scriptedStreamAnswers = {collada::IMesh::EPA_NOTHING};
    EXPECT_EQ(mesh->onPrepareBuffer(0, driver.get(), 0), collada::IMesh::EPA_NOTHING);
    EXPECT_EQ(driver->streamRequests.back().mode, 1u);
    // The driver refused, so the mesh must not claim to have storage.
    EXPECT_FALSE(mesh->getBufferFlag(0));
}

TEST_F(MorphingMeshTest, OnDemandDataIsSharedFreedWithTheLastMeshAndReadAgain)
{
    MorphSpec spec;
    spec.onDemand = true;
    auto first = build(spec);
    ASSERT_TRUE(first);
    // A plain pointer that is read again after both meshes are gone, so the block itself has to
    // outlive them; what comes and goes is its data.
    res::COnDemandBlock* block = first->getSharedBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(first->getTargetCount(), 3u);
    auto second = boost::dynamic_pointer_cast<collada::CMorphingMesh>(
        database.createController(driver.get(), database.findController("morph"), root.get()));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getSharedBlock(), block);
    // The count goes up by one for each mesh on the block, while the data was read a single time.
    EXPECT_EQ(block->getUseCount(), 2);
    EXPECT_EQ(block->getLoadCount(), 1u);

    // One mesh is left, so the data has to stay. Releasing the second mesh frees it.
    first.reset();
    EXPECT_TRUE(block->isLoaded());
    second.reset();
    EXPECT_FALSE(block->isLoaded());
    // The meshes also left the root's list, so the name no longer finds anything.
    EXPECT_FALSE(root->findMorphingMesh("morph"));

    auto again = boost::dynamic_pointer_cast<collada::CMorphingMesh>(
        database.createController(driver.get(), database.findController("morph"), root.get()));
    ASSERT_TRUE(again);
    // The same block is filled a second time; the counter keeps running and is not reset when the
    // data is freed.
    EXPECT_EQ(block->getLoadCount(), 2u);
    again->setBufferUsage(driver.get(), false, KeepCopy, nullptr);
    again->blendBuffer(0);
    // Blending after the reload proves that the data itself is back, beyond what the counters say.
    expectNear(output(*again, video::EVA_POSITION), expected({{0, 0.25f}, {1, 0.25f}, {2, 0.5f}}, false));
}

TEST_F(MorphingMeshTest, UnreadableOnDemandDataGivesAMeshWithoutBase)
{
    MorphSpec spec;
    spec.onDemand = true;
    SceneDatabaseBuilder b = buildMorphDatabase(spec);
    // The block claims more bytes than the file has.
    b.tail(Bytes(8, 0));
    database = openDatabase("bad.bsdb", b);
    root = factory.createRootSceneNode(database);
    auto mesh = boost::dynamic_pointer_cast<collada::CMorphingMesh>(
        database.createController(driver.get(), database.findController("morph"), root.get()));
    // A failed read still gives a mesh, but one with no shared block and no buffers, so callers
    // must check the buffer count and not just the pointer.
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->getSharedBlock());
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    // The message may be logged more than once, so this asks for at least one.
    EXPECT_GE(logged("on-demand data cannot be read"), 1u);
}

TEST_F(MorphingMeshTest, SceneConstructionBuildsLODMeshNodesOverGeometryAndMorphInstances)
{
    database = openDatabase("scene.bsdb", buildLODSceneDatabase());
    const auto scene = database.constructScene(driver.get(), 0);
    ASSERT_TRUE(scene);
    const auto lod = boost::dynamic_pointer_cast<collada::CLODMeshSceneNode>(
        scene->getSceneNodeFromType(collada::ESNT_DAE_LOD_MESH));
    ASSERT_TRUE(lod);
    EXPECT_TRUE(scene->getLODSelector(database.findController("sel")));
    ASSERT_EQ(lod->getLevelCount(), 2u);
    ASSERT_EQ(lod->getLevel(0).size(), 1u);
    ASSERT_EQ(lod->getLevel(1).size(), 1u);
    // Level 0 holds the plain geometry instance and level 1 the morph instance.
    EXPECT_STREQ(lod->getLevel(0)[0]->getIdentifier(), "base");
    EXPECT_EQ(lod->getLevel(1)[0]->getMeshType(), collada::IMesh::EMT_MORPHING);

    // Construction configured the morphing meshes: per-draw storage by default.
    std::uint32_t morphs = 0;
    for (const auto& mesh : {lod->getLevel(1)[0]}) {
        ++morphs;
        EXPECT_TRUE(mesh->getMeshBuffer(0));
        // No storage is held until a draw borrows it, which tells per-draw storage from own
        // storage, where the flag is set at once.
        EXPECT_FALSE(mesh->getBufferFlag(0));
    }
    EXPECT_EQ(morphs, 1u);
    EXPECT_TRUE(scene->findMorphingMesh("morph"));
}

} // namespace
