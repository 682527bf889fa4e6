// The two skin techniques driven directly on the mesh buffers of a skinned
// scene database: skinning on the processor into dedicated or pooled stream
// output, and joint matrices and weight masks for a vertex shader.

#include "DatabaseMeshFixtures.h"
#include "MaterialBuilders.h"
#include "SkinnedMeshFiles.h"

#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/os/Timer.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/geometryCreator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace zanith;
using namespace zanith::collada;
using collada::detail::CHardwareMatrixSkinTechnique;
using collada::detail::CSoftwareSkinTechnique;
using collada::detail::ISkinTechnique;
using collada::detail::SBufferEntry;
using collada::detail::SSkinState;

using skintest::ScopedNode;

namespace {

constexpr std::uint32_t P = 1u << video::EVA_POSITION;
constexpr std::uint32_t N = 1u << video::EVA_NORMAL;
constexpr std::uint32_t T = 1u << video::EVA_TANGENT0;
constexpr std::uint32_t B = 1u << video::EVA_BINORMAL0;
constexpr std::uint32_t SkinStreams = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);

// A program that reads the given vertex attributes and has the given parameters.
class MaskShader : public materialtest::FakeShader
{
public:
    MaskShader(std::uint32_t mask, std::vector<video::SShaderParameterDef> stage0 = {})
        : FakeShader(1, nullptr, std::move(stage0), 0)
    {
        m_vertexAttributeMask = mask;
    }
};

// A driver whose dedicated stream output can be refused.
class RefusingDriver : public videotest::RecordingDriver
{
public:
    std::uint32_t createStreamBuffers(std::uint32_t vertexCount, std::uint32_t mask, video::CVertexStreams& streams,
                                      video::CDriverBinding*& binding, std::uint32_t usage, std::uint32_t second,
                                      bool flag, std::uint32_t hint) override
    {
        if (refuse)
            return 8;
        return RecordingDriver::createStreamBuffers(vertexCount, mask, streams, binding, usage, second, flag, hint);
    }
    bool refuse = false;
};

core::vector3df transformed(const core::CMatrix4& m, const core::vector3df& v, bool translate)
{
    core::vector3df r(m[0] * v.X + m[4] * v.Y + m[8] * v.Z, m[1] * v.X + m[5] * v.Y + m[9] * v.Z,
                      m[2] * v.X + m[6] * v.Y + m[10] * v.Z);
    if (translate)
        r += core::vector3df(m[12], m[13], m[14]);
    return r;
}

struct SkinTechniquesTest : meshtest::DatabaseMeshFixture
{
    SkinTechniquesTest()
    {
        os::Timer::TickCount = 100;
        root->addChild(hip);
        hip->addChild(knee);
        root->addChild(kneeTwin);
        // hip at x = 1; knee at x = 2 in the world, turned 90° about z.
        hip->setPosition(core::vector3df(1, 0, 0));
        knee->setPosition(core::vector3df(1, 0, 0));
        knee->setRotation(core::quaternion(core::vector3df(0, 0, 1.57079633f)));
        kneeTwin->setPosition(core::vector3df(0, 7, 0));
        updateNodes();
    }

    void updateNodes()
    {
        hip->updateAbsolutePosition();
        knee->updateAbsolutePosition();
        kneeTwin->updateAbsolutePosition();
    }

    // Opens the database of the skin and makes buffer b's source and entry.
    void open(const test::Skin& skin = skintest::twoJointSkin())
    {
        mesh.reset();
        db.reset(new CColladaDatabase(
            openDatabase("skin" + std::to_string(++opened) + ".bsdb", skintest::buildSkinDatabase(skin))));
        record = SSkinRecord(db->findController("skin").relative(8, SSkinRecord::Size));
        ASSERT_TRUE(record.check());
        mesh = db->createMesh(driver.get(), db->findGeometry("geo"));
        ASSERT_TRUE(mesh);
        state.Slots = &db->getResFile()->getRuntimeSlots();
        state.Flags = SSkinState::ESF_BIND_JOINTS;
    }

    SBufferEntry entryFor(std::uint32_t b, const boost::intrusive_ptr<video::CMaterial>& material)
    {
        SBufferEntry entry;
        entry.FirstInfluenceVertex = 3 * b;
        entry.Material = material;
        return entry;
    }

    // The skinned positions (or normals) of buffer b computed here, vertex by
    // vertex from the skin's influence lists.
    std::vector<core::vector3df> reference(std::uint32_t b, bool normals)
    {
        const boost::intrusive_ptr<scene::CMeshBuffer> source = mesh->getMeshBuffer(b);
        scene::SMappedStream position, normal;
        EXPECT_TRUE(scene::mapVertexStreams(*source, &position, nullptr, &normal, nullptr, 0));
        const std::uint32_t first = source->PrimitiveStream.VertexStart;
        std::vector<core::vector3df> out(source->PrimitiveStream.VertexEnd, core::vector3df(0, 0, 0));
        const std::uint32_t lists = std::min(record.getJointListCount(b), record.getJointCount());
        for (std::uint32_t k = 0; k < lists; ++k) {
            core::CMatrix4 joint = core::IdentityMatrix;
            if (k < state.Joints.size() && state.Joints[k])
                joint = *state.Joints[k];
            const core::CMatrix4 palette = joint * record.getInverseBindMatrix(k);
            const SSkinRecord::SJointList list = record.getJointList(b, k);
            for (std::uint32_t i = 0; i < list.Count; ++i) {
                const std::uint32_t v = first + list.getVertex(i);
                if (v >= out.size())
                    continue;
                const float* x = normals ? normal.at<float>(v) : position.at<float>(v);
                out[v] += transformed(palette, core::vector3df(x[0], x[1], x[2]), !normals) * list.getWeight(i);
            }
        }
        return out;
    }

    // The output's values of one attribute for vertices first to end - 1.
    static std::vector<core::vector3df> outputOf(scene::CMeshBuffer& output, std::uint32_t attribute)
    {
        const video::CVertexStreams& streams = *output.VertexStreams;
        const video::SVertexStream& s = streams.streams[streams.findStream(attribute)];
        std::vector<core::vector3df> out;
        if (!s.buffer)
            return out;
        const auto* data = static_cast<const std::uint8_t*>(s.buffer->map(0, 0, s.buffer->getSize()));
        for (std::uint32_t v = 0; v < output.PrimitiveStream.VertexEnd; ++v) {
            float x[3];
            std::memcpy(x, data + s.offset + v * (s.stride ? s.stride : 12u), 12);
            out.emplace_back(x[0], x[1], x[2]);
        }
        s.buffer->unmap();
        return out;
    }

    static void expectNear(const std::vector<core::vector3df>& a, const std::vector<core::vector3df>& b,
                           std::uint32_t from = 0)
    {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t v = from; v < a.size(); ++v) {
            SCOPED_TRACE(v);
            EXPECT_NEAR(a[v].X, b[v].X, 1e-5f);
            EXPECT_NEAR(a[v].Y, b[v].Y, 1e-5f);
            EXPECT_NEAR(a[v].Z, b[v].Z, 1e-5f);
        }
    }

    boost::intrusive_ptr<ScopedNode> root{new ScopedNode("root")};
    boost::intrusive_ptr<ScopedNode> hip{new ScopedNode("hip")};
    boost::intrusive_ptr<ScopedNode> knee{new ScopedNode("knee")};
    boost::intrusive_ptr<ScopedNode> kneeTwin{new ScopedNode("knee2")};
    std::unique_ptr<CColladaDatabase> db;
    int opened = 0;
    SSkinRecord record;
    boost::intrusive_ptr<scene::IMesh> mesh;
    SSkinState state;
    CColladaFactory::SSkinnedBufferConfig usage;
};

} // namespace

// Dedicated output: storage made once at preparation for the streams the
// program reads, filled at registration once per tick; the result is the
// weighted blend of the joints' transforms.
TEST_F(SkinTechniquesTest, SoftwareDedicatedOutputSkinsOncePerTick)
{
    open();
    CSoftwareSkinTechnique technique(&record, &state);
    technique.setRootNode(root.get());
    technique.setSkinOncePerTick(true);
    SBufferEntry entry = entryFor(1, makeMaterial("m"));
    const boost::intrusive_ptr<scene::CMeshBuffer> source = mesh->getMeshBuffer(1);
    usage.Usage = 1;
    usage.Second = 2;
    usage.Flag = true;

    EXPECT_TRUE(technique.prepare(entry, source.get(), driver.get(), false, usage, 9));
    EXPECT_TRUE(technique.isOncePerTick());
    ASSERT_EQ(driver->streamCreations.size(), 1u);
    const auto& creation = driver->streamCreations[0];
    EXPECT_EQ(creation.vertexCount, source->VertexStreams->vertexCount);
    EXPECT_EQ(creation.mask, P | N);
    EXPECT_EQ(creation.usage, 1u);
    EXPECT_EQ(creation.second, 2u);
    EXPECT_TRUE(creation.flag);
    EXPECT_EQ(creation.hint, 9u);
    scene::CMeshBuffer& output = *entry.OutputBuffer;
    ASSERT_TRUE(output.DriverBinding);
    const video::CVertexStreams& streams = *output.VertexStreams;
    const boost::intrusive_ptr<video::IBuffer> storage =
        streams.streams[streams.findStream(video::EVA_POSITION)].buffer;
    ASSERT_TRUE(storage);
    EXPECT_NE(storage, source->VertexStreams->streams[source->VertexStreams->findStream(video::EVA_POSITION)].buffer);
    EXPECT_EQ(streams.getStreamMask() & SkinStreams, SkinStreams);

    EXPECT_EQ(technique.process(0, 1, driver.get(), entry, source.get()), 5u);
    EXPECT_EQ(driver->streamRequests.back().mode, 1u);
    EXPECT_EQ(entry.LastSkinnedTick, 100);
    ASSERT_EQ(state.Joints.size(), 2u);
    EXPECT_EQ(state.Joints[1], &knee->getAbsoluteTransformation());
    const std::vector<core::vector3df> skinned = outputOf(output, video::EVA_POSITION);
    expectNear(skinned, reference(1, false));
    expectNear(outputOf(output, video::EVA_NORMAL), reference(1, true));
    // Vertex 3 (buffer vertex 0) at (3, 1): a quarter stays with the hip, the
    // rest turns about the knee at x = 2 to (1, 1).
    EXPECT_NEAR(skinned[0].X, 0.25f * 3 + 0.75f * 1, 1e-5f);
    EXPECT_NEAR(skinned[0].Y, 0.25f * 1 + 0.75f * 1, 1e-5f);

    // The same tick skins nothing more; the next one does.
    knee->setRotation(core::quaternion(core::vector3df(0, 0, 0)));
    updateNodes();
    EXPECT_EQ(technique.process(0, 1, driver.get(), entry, source.get()), 5u);
    expectNear(outputOf(output, video::EVA_POSITION), skinned);
    os::Timer::TickCount = 101;
    technique.process(0, 1, driver.get(), entry, source.get());
    expectNear(outputOf(output, video::EVA_POSITION), reference(1, false));
    EXPECT_NEAR(outputOf(output, video::EVA_POSITION)[0].X, 3.f, 1e-5f);

    // Drawing a buffer with dedicated output has nothing to do.
    EXPECT_EQ(technique.process(1, 1, driver.get(), entry, source.get()), 16u);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
}

// Pooled output: a pool buffer lent at each draw and skinned every time it is
// asked; an exhausted pool answers 8 and skins nothing; without a dedicated
// storage registration has nothing to do.
TEST_F(SkinTechniquesTest, SoftwarePooledOutputBorrowsAtEachDraw)
{
    open();
    CSoftwareSkinTechnique technique(&record, &state);
    technique.setRootNode(root.get());
    technique.setSkinOncePerTick(true);
    SBufferEntry entry = entryFor(0, makeMaterial("m"));
    const boost::intrusive_ptr<scene::CMeshBuffer> source = mesh->getMeshBuffer(0);

    EXPECT_FALSE(technique.prepare(entry, source.get(), driver.get(), true, usage, 0));
    EXPECT_FALSE(technique.isOncePerTick());
    EXPECT_TRUE(driver->streamCreations.empty());
    scene::CMeshBuffer& output = *entry.OutputBuffer;
    EXPECT_FALSE(output.VertexStreams->streams[output.VertexStreams->findStream(video::EVA_POSITION)].buffer);

    EXPECT_EQ(technique.process(0, 0, driver.get(), entry, source.get()), 16u);
    EXPECT_EQ(entry.LastSkinnedTick, -1);

    EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 4u);
    EXPECT_EQ(driver->streamRequests.back().mode, 0u);
    EXPECT_EQ(driver->streamRequests.back().mask, P | N | T | B); // no program: every skinned stream
    EXPECT_TRUE(driver->holdsLentStreamBuffer(*output.VertexStreams, P));
    expectNear(outputOf(output, video::EVA_POSITION), reference(0, false));
    expectNear(outputOf(output, video::EVA_NORMAL), reference(0, true));
    EXPECT_EQ(entry.LastSkinnedTick, 99); // a second pass of the tick skins again
    driver->releaseStreamBuffer(0, *output.VertexStreams, P | N, nullptr);

    hip->setPosition(core::vector3df(1, 5, 0));
    updateNodes();
    EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 4u);
    expectNear(outputOf(output, video::EVA_POSITION), reference(0, false));
    driver->releaseStreamBuffer(0, *output.VertexStreams, P | N, nullptr);

    driver->setStreamBufferPoolLimit(0);
    EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 8u);
    EXPECT_EQ(entry.LastSkinnedTick, 99);
    EXPECT_FALSE(output.VertexStreams->streams[output.VertexStreams->findStream(video::EVA_POSITION)].buffer);

    // A driver that cannot make dedicated storage leaves the buffer skinned at each draw.
    boost::intrusive_ptr<RefusingDriver> refusing(new RefusingDriver);
    refusing->refuse = true;
    SBufferEntry other = entryFor(0, makeMaterial("m"));
    EXPECT_FALSE(technique.prepare(other, source.get(), refusing.get(), false, usage, 0));
    EXPECT_FALSE(technique.isOncePerTick());
}

// The streams asked for: all four skinned attributes, or positions and
// normals under the driver's restriction, always within what the program
// reads; a program that does not read normals gets positions only.
TEST_F(SkinTechniquesTest, SoftwareAsksForTheStreamsTheProgramReads)
{
    open();
    struct Case
    {
        const char* name;
        bool restricted;
        std::uint32_t reads;
        std::uint32_t asked;
    };
    const Case cases[] = {
        {"everything", false, P | N | T | B | SkinStreams, P | N | T | B},
        {"restricted", true, P | N | T | B | SkinStreams, P | N},
        {"positions only", false, P | SkinStreams, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const boost::intrusive_ptr<video::CMaterialRenderer> shaded = materialtest::buildRenderer(
            driver.get(), "shaded", {materialtest::param("f", video::ESPT_CONSTANT, video::ESPVT_FLOAT)},
            {{"main", {{new MaskShader(c.reads), {}, false}}}});
        CSoftwareSkinTechnique technique(&record, &state);
        technique.setRootNode(root.get());
        SBufferEntry entry = entryFor(0, video::CMaterial::allocate(shaded, "m", 0));
        const boost::intrusive_ptr<scene::CMeshBuffer> source = mesh->getMeshBuffer(0);
        driver->setStreamOutputRestricted(c.restricted);
        technique.prepare(entry, source.get(), driver.get(), true, usage, 0);
        driver->scriptedStreamAnswers = {8};
        EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 8u);
        EXPECT_EQ(driver->streamRequests.back().mask, c.asked);
        EXPECT_EQ(driver->streamRequests.back().first, source->PrimitiveStream.VertexStart);
        EXPECT_EQ(driver->streamRequests.back().end, source->PrimitiveStream.VertexEnd);

        // With the normals left out they are not written.
        EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 4u);
        expectNear(outputOf(*entry.OutputBuffer, video::EVA_POSITION), reference(0, false));
        const std::vector<core::vector3df> normals = outputOf(*entry.OutputBuffer, video::EVA_NORMAL);
        if (c.reads & N)
            expectNear(normals, reference(0, true));
        else
            EXPECT_TRUE(normals.empty());
        driver->releaseStreamBuffer(1, *entry.OutputBuffer->VertexStreams, P | N | T | B, nullptr);
    }
}

// Influence lists of hostile data: vertices past the buffer's end are skipped
// (reported once per buffer), lists beyond the skin's joints are ignored, and
// joints without a node count as the identity.
TEST_F(SkinTechniquesTest, SoftwareSkipsInfluencesOutsideTheBuffer)
{
    test::Skin skin = skintest::twoJointSkin();
    skin.bufferLists[0][1].push_back({1.f, 3});     // past the end of three vertices
    skin.bufferLists[0][1].push_back({1.f, 60000}); // far past it
    skin.bufferLists[0].push_back({{5.f, 0}});      // a third list for two joints
    open(skin);
    ASSERT_EQ(record.getJointListCount(0), 3u);
    kneeTwin->addChild(new ScopedNode("unrelated"));
    knee->remove(); // "knee" is not found: identity

    CSoftwareSkinTechnique technique(&record, &state);
    technique.setRootNode(root.get());
    SBufferEntry entry = entryFor(0, makeMaterial("m"));
    const boost::intrusive_ptr<scene::CMeshBuffer> source = mesh->getMeshBuffer(0);
    technique.prepare(entry, source.get(), driver.get(), true, usage, 0);
    for (int draw = 0; draw < 2; ++draw) {
        EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 4u);
        driver->releaseStreamBuffer(0, *entry.OutputBuffer->VertexStreams, P | N, nullptr);
    }
    ASSERT_EQ(state.Joints.size(), 2u);
    EXPECT_EQ(state.Joints[1], nullptr);
    EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 4u);
    expectNear(outputOf(*entry.OutputBuffer, video::EVA_POSITION), reference(0, false));
    int reports = 0;
    for (const auto& line : log.lines)
        if (line.first.find("past the buffer's end") != std::string::npos && line.second == 2)
            ++reports;
    EXPECT_EQ(reports, 1);
}

// A bone remap of the skin state makes the vertices of the joint bound to
// its source follow its target: the knee's vertices go with the knee's twin,
// and without the remap they come back.
TEST_F(SkinTechniquesTest, RemappedJointsMoveTheVerticesTheyDrive)
{
    open();
    CSoftwareSkinTechnique technique(&record, &state);
    technique.setRootNode(root.get());
    SBufferEntry entry = entryFor(0, makeMaterial("m"));
    const boost::intrusive_ptr<scene::CMeshBuffer> source = mesh->getMeshBuffer(0);
    technique.prepare(entry, source.get(), driver.get(), true, usage, 0);
    const auto skin = [&] {
        ++os::Timer::TickCount;
        EXPECT_EQ(technique.process(1, 0, driver.get(), entry, source.get()), 4u);
        std::vector<core::vector3df> out = outputOf(*entry.OutputBuffer, video::EVA_POSITION);
        driver->releaseStreamBuffer(0, *entry.OutputBuffer->VertexStreams, P | N, nullptr);
        return out;
    };
    const std::vector<core::vector3df> own = skin();

    state.Remaps[3] = {{&knee->getAbsoluteTransformation(), &kneeTwin->getAbsoluteTransformation()}};
    state.Flags |= SSkinState::ESF_BIND_JOINTS;
    const std::vector<core::vector3df> remapped = skin();
    ASSERT_EQ(state.Joints.size(), 2u);
    EXPECT_EQ(state.Joints[0], &hip->getAbsoluteTransformation());
    EXPECT_EQ(state.Joints[1], &kneeTwin->getAbsoluteTransformation());
    expectNear(remapped, reference(0, false));
    ASSERT_EQ(remapped.size(), own.size());
    bool moved = false;
    for (std::size_t v = 0; v < own.size(); ++v)
        moved = moved || (remapped[v] - own[v]).getLength() > 1.f;
    EXPECT_TRUE(moved) << "a vertex the knee drives follows its twin";

    state.Remaps[3].clear();
    state.Flags |= SSkinState::ESF_BIND_JOINTS;
    expectNear(skin(), own);
}

// Rebinding looks joints up under substitute names for one call and never
// writes the skin record; any number of joints and names of any length.
TEST_F(SkinTechniquesTest, SoftwareRebindsJointsUnderSubstituteNames)
{
    open();
    CSoftwareSkinTechnique technique(&record, &state);
    technique.setRootNode(root.get());
    technique.invalidateJoints();
    ASSERT_EQ(state.Joints.size(), 2u);
    EXPECT_EQ(state.Joints[1], &knee->getAbsoluteTransformation());

    const char* const from[] = {"nothing", "knee", "knee"};
    const char* const to[] = {"hip", "knee2", "hip"};
    technique.rebindJoints(from, to, 3);
    EXPECT_EQ(state.Joints[0], &hip->getAbsoluteTransformation());
    EXPECT_EQ(state.Joints[1], &kneeTwin->getAbsoluteTransformation());
    EXPECT_STREQ(record.getJointScopeId(1), "knee");
    EXPECT_EQ(state.Flags & SSkinState::ESF_BIND_JOINTS, 0u);

    // Names that match no joint bind every joint under its own name.
    technique.rebindJoints(to, from, 1);
    EXPECT_EQ(state.Joints[1], &knee->getAbsoluteTransformation());

    // Twenty joints renamed to long names at once.
    test::Skin many = skintest::twoJointSkin();
    many.joints.clear();
    std::vector<std::string> oldNames, newNames;
    for (int j = 0; j < 20; ++j) {
        oldNames.push_back("j" + std::to_string(j));
        newNames.push_back(std::string(300, char('a' + j)));
        many.joints.push_back(oldNames.back());
        root->addChild(new ScopedNode(newNames.back()));
    }
    open(many);
    std::vector<const char*> o, n;
    for (int j = 0; j < 20; ++j) {
        o.push_back(oldNames[j].c_str());
        n.push_back(newNames[j].c_str());
    }
    CSoftwareSkinTechnique renamed(&record, &state);
    renamed.setRootNode(root.get());
    renamed.rebindJoints(o.data(), n.data(), 20);
    ASSERT_EQ(state.Joints.size(), 20u);
    for (int j = 0; j < 20; ++j) {
        ASSERT_TRUE(state.Joints[j]) << j;
        EXPECT_EQ(state.Joints[j], &root->getSceneNodeFromScopeID(newNames[j].c_str())->getAbsoluteTransformation());
        EXPECT_EQ(record.getJointScopeId(j), oldNames[j]);
    }
}

// A skinned mesh drawing from pool buffers gives every loan back after the
// draw, also for a material without a program (which borrows for every
// skinned stream); a mesh destroyed between a loan and the end of its draw
// gives it back as it goes.
TEST_F(SkinTechniquesTest, SkinnedMeshGivesPooledLoansBack)
{
    open();
    boost::intrusive_ptr<CRootSceneNode> sceneRoot(new CRootSceneNode(*db));
    const auto makeReady = [&] {
        const CColladaFactory::MeshPtr made =
            factory.createSkinnedMesh(*db, driver.get(), db->findController("skin"), sceneRoot.get());
        boost::intrusive_ptr<ISkinnedMesh> skinned(dynamic_cast<ISkinnedMesh*>(made.get()));
        if (!skinned || skinned->getMeshBufferCount() != 2)
            return boost::intrusive_ptr<ISkinnedMesh>();
        for (std::uint32_t i = 0; i < 2; ++i)
            skinned->setMaterial(i, makeMaterial("m"), nullptr);
        skinned->setBufferUsage(driver.get(), true, usage, nullptr);
        skinned->bindRoot(sceneRoot.get());
        skinned->setSkinningEnabled(true);
        skinned->onAnimate(0);
        skinned->onRegisterSceneNode(0);
        return skinned;
    };

    boost::intrusive_ptr<ISkinnedMesh> skinned = makeReady();
    ASSERT_TRUE(skinned);
    for (std::uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        skinned->onPrepareBuffer(0, driver.get(), i);
        ASSERT_EQ(skinned->onPrepareBuffer(1, driver.get(), i), std::uint32_t(IMesh::EPA_WRITTEN));
        EXPECT_EQ(driver->getLentStreamBufferCount(), 1u);
        skinned->onBufferDrawn(driver.get(), i);
        EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
    }

    skinned = makeReady();
    ASSERT_TRUE(skinned);
    for (std::uint32_t i = 0; i < 2; ++i)
        ASSERT_EQ(skinned->onPrepareBuffer(1, driver.get(), i), std::uint32_t(IMesh::EPA_WRITTEN));
    EXPECT_EQ(driver->getLentStreamBufferCount(), 2u);
    skinned.reset();
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
}

namespace {

std::vector<video::SShaderParameterDef> skinParameters(std::uint16_t bones)
{
    return {materialtest::param("bones", CHardwareMatrixSkinTechnique::BoneMatricesSemantic, video::ESPVT_FLOAT4X4,
                                bones),
            materialtest::param("weights", CHardwareMatrixSkinTechnique::WeightMaskSemantic, video::ESPVT_FLOAT4)};
}

} // namespace

// A technique is served when its programs read both skin streams and its
// first pass has a "Bone Matrices" array for every joint.
TEST_F(SkinTechniquesTest, HardwareSupportsTechniquesWithEnoughBoneMatrices)
{
    open();
    const boost::intrusive_ptr<video::IShader> skinning(new MaskShader(P | N | SkinStreams, skinParameters(2)));
    const boost::intrusive_ptr<video::IShader> wide(new MaskShader(P | SkinStreams, skinParameters(300)));
    const boost::intrusive_ptr<video::IShader> bonesOnly(new MaskShader(P, skinParameters(2)));
    const boost::intrusive_ptr<video::IShader> weightsOnly(
        new MaskShader(P | (1u << video::EVA_SKIN_WEIGHTS), skinParameters(2)));
    const boost::intrusive_ptr<video::IShader> readsSkin(new MaskShader(P | SkinStreams));
    struct Case
    {
        const char* name;
        std::vector<boost::intrusive_ptr<video::IShader>> passes;
        std::int32_t joints;
        bool supported;
    };
    const Case cases[] = {
        {"joints equal to the array", {skinning}, 2, true},
        {"one joint more", {skinning}, 3, false},
        {"skin streams read by a later pass", {bonesOnly, readsSkin}, 2, true},
        {"bone matrices only in a later pass", {readsSkin, skinning}, 2, false},
        {"only the weights read", {weightsOnly}, 2, false},
        {"no program", {nullptr}, 2, false},
        {"more joints than indices can name", {wide}, 256, false},
        {"255 joints", {wide}, 255, true},
    };
    CHardwareMatrixSkinTechnique technique(&record, &state);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<video::SRenderPass> passes;
        for (const auto& shader : c.passes)
            passes.emplace_back(shader);
        const video::STechnique t("t", static_cast<std::uint8_t>(passes.size()), passes.data());
        EXPECT_EQ(technique.supportsTechnique(&t, c.joints), c.supported);
    }
    EXPECT_FALSE(technique.supportsTechnique(nullptr, 1));

    // Support turns an existing blend-data buffer static.
    SBufferEntry entry = entryFor(0, nullptr);
    technique.prepareOutputBuffer(mesh->getMeshBuffer(0).get(), entry, record, driver.get());
    const boost::intrusive_ptr<video::IBuffer> blend = ISkinTechnique::getBlendDataBuffer(record, state.Slots);
    ASSERT_TRUE(blend);
    EXPECT_EQ(blend->getUsage(), video::EBU_NONE);
    video::SRenderPass pass(skinning);
    const video::STechnique t("t", 1, &pass);
    EXPECT_FALSE(technique.supports(&t, 3));
    EXPECT_EQ(blend->getUsage(), video::EBU_NONE);
    EXPECT_TRUE(technique.supports(&t, 2));
    EXPECT_EQ(blend->getUsage(), video::EBU_STATIC);

    // Five influences per vertex do not fit the four joint-index bytes.
    test::Skin five = skintest::twoJointSkin();
    five.influenceCount = 5;
    open(five);
    CHardwareMatrixSkinTechnique wider(&record, &state);
    EXPECT_FALSE(wider.supportsTechnique(&t, 2));
}

// At each draw the joints' skinning matrices go to the bone array from the
// entry's offset on and the weight mask enables the entry's influences;
// registration writes nothing.
TEST_F(SkinTechniquesTest, HardwareWritesBoneMatricesAndWeightMask)
{
    open();
    const boost::intrusive_ptr<video::CMaterialRenderer> shaded = materialtest::buildRenderer(
        driver.get(), "skinned", skinParameters(4),
        {{"main", {{new MaskShader(P | N | SkinStreams, skinParameters(4)), {}, false}}}});
    const boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(shaded, "m", 0);
    const std::uint16_t bones = shaded->getParameterIDBySemantic(CHardwareMatrixSkinTechnique::BoneMatricesSemantic);
    const std::uint16_t weights = shaded->getParameterIDBySemantic(CHardwareMatrixSkinTechnique::WeightMaskSemantic);
    CHardwareMatrixSkinTechnique technique(&record, &state);
    technique.setRootNode(root.get());
    SBufferEntry entry = entryFor(1, material);
    entry.JointOffset = 1;
    const boost::intrusive_ptr<scene::CMeshBuffer> source = mesh->getMeshBuffer(1);
    EXPECT_FALSE(technique.prepare(entry, source.get(), driver.get(), false, usage, 0));
    ASSERT_TRUE(entry.OutputBuffer);
    EXPECT_TRUE(driver->streamCreations.empty());
    EXPECT_EQ(ISkinTechnique::getBlendDataBuffer(record, state.Slots)->getUsage(), video::EBU_STATIC);

    const core::CMatrix4 marker = core::CMatrix4().setTranslation(core::vector3df(9, 9, 9));
    for (std::uint32_t u = 0; u < 4; ++u)
        material->setParameter(bones, u, marker);
    EXPECT_EQ(technique.process(0, 1, driver.get(), entry, source.get()), 16u);
    core::CMatrix4 written;
    material->getParameter(bones, 1u, written);
    EXPECT_EQ(written, marker);

    EXPECT_EQ(technique.process(1, 1, driver.get(), entry, source.get()), 16u);
    material->getParameter(bones, 0u, written);
    EXPECT_EQ(written, marker);
    const core::CMatrix4* joints[2] = {&hip->getAbsoluteTransformation(), &knee->getAbsoluteTransformation()};
    for (std::uint32_t u = 0; u < 2; ++u) {
        material->getParameter(bones, u + 1, written);
        const core::CMatrix4 expected = *joints[u] * record.getInverseBindMatrix(u);
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(written[e], expected[e], 1e-6f) << u << " " << e;
        EXPECT_EQ(written[3], 0.f);
        EXPECT_EQ(written[15], 1.f);
    }
    material->getParameter(bones, 3u, written);
    EXPECT_EQ(written, marker);

    // The weight mask: the skin's influences for 255, else the entry's, at most four.
    const std::pair<std::uint8_t, core::vector4df> masks[] = {
        {255, core::vector4df(1, 1, 0, 0)}, {2, core::vector4df(1, 1, 0, 0)}, {3, core::vector4df(1, 1, 1, 0)},
        {0, core::vector4df(0, 0, 0, 0)},   {9, core::vector4df(1, 1, 1, 1)},
    };
    for (const auto& m : masks) {
        entry.InfluenceCount = m.first;
        technique.update(1, entry, source.get());
        core::vector4df value;
        material->getParameter(weights, 0u, value);
        EXPECT_EQ(value, m.second) << int(m.first);
    }

    // A joint without a node counts as the identity: its matrix is the inverse bind.
    knee->remove();
    technique.invalidateJoints();
    state.Flags |= SSkinState::ESF_BIND_JOINTS;
    technique.update(1, entry, source.get());
    EXPECT_EQ(state.Joints[1], nullptr);
    material->getParameter(bones, 2u, written);
    EXPECT_EQ(written, record.getInverseBindMatrix(1));
}
