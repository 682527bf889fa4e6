// The skinned mesh of a skin controller and its node: construction from the
// image and from on-demand blocks, technique choice and preparation, the
// skinning states and matrices, the box that follows the joints, and the
// factory defaults. The techniques are recording fakes.

#include "DatabaseMeshFixtures.h"
#include "SceneConstructionBuilders.h"
#include "SkinnedMeshFiles.h"

#include "zanith/CZanithFactory.h"
#include "zanith/collada/CLODMeshSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CSkinnedMesh.h"
#include "zanith/collada/CSkinnedMeshSceneNode.h"
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CRangedBasedLODSelector.h"
#include "zanith/video/IBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using collada::detail::ISkinTechnique;
using collada::detail::SBufferEntry;
using collada::detail::SSkinState;
using skintest::ScopedNode;

namespace {

// What the recording techniques answer, and what they were asked.
struct TechniqueScript
{
    bool hardwareSupports = false;
    bool prepareAnswer = false;
    std::uint32_t processAnswer = 16;
    int supportsAsked = 0;
    std::vector<std::string> calls;
};

TechniqueScript* g_script = nullptr;

template <class Base>
class RecordingTechnique : public Base
{
public:
    RecordingTechnique(const SSkinRecord* skin, SSkinState* state, const char* name) : Base(skin, state), m_name(name)
    {
    }
    bool prepare(SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool,
                 const CColladaFactory::SSkinnedBufferConfig&, std::uint32_t hint) override
    {
        g_script->calls.push_back(m_name + " prepare " +
                                  std::to_string(source ? source->PrimitiveStream.VertexEnd : 0) + " from " +
                                  std::to_string(entry.FirstInfluenceVertex) + " hint " + std::to_string(hint));
        this->prepareOutputBuffer(source, entry, *this->getSkinRecord(), driver);
        return g_script->prepareAnswer;
    }
    void update(std::uint32_t index, SBufferEntry&, scene::CMeshBuffer*) override
    {
        g_script->calls.push_back(m_name + " update " + std::to_string(index));
    }
    void update(std::uint32_t index, SBufferEntry&, scene::CMeshBuffer*, video::CMaterial*) override
    {
        g_script->calls.push_back(m_name + " joints " + std::to_string(index));
    }
    bool supports(const video::STechnique*, std::int32_t) override
    {
        ++g_script->supportsAsked;
        return this->isSoftware() || g_script->hardwareSupports;
    }
    std::uint32_t process(std::uint32_t mode, std::uint32_t index, video::IVideoDriver*, SBufferEntry&,
                          scene::CMeshBuffer*) override
    {
        g_script->calls.push_back(m_name + " process " + std::to_string(mode) + " " + std::to_string(index));
        return g_script->processAnswer;
    }

private:
    std::string m_name;
};

struct RecordingEngineFactory : CZanithFactory
{
    collada::detail::CSoftwareSkinTechnique* createSoftwareSkinTechnique(const SSkinRecord* skin,
                                                                         SSkinState* state) override
    {
        return new RecordingTechnique<collada::detail::CSoftwareSkinTechnique>(skin, state, "software");
    }
    collada::detail::CHardwareMatrixSkinTechnique* createHardwareMatrixSkinTechnique(const SSkinRecord* skin,
                                                                                     SSkinState* state) override
    {
        return new RecordingTechnique<collada::detail::CHardwareMatrixSkinTechnique>(skin, state, "hardware");
    }
};

core::CMatrix4 matrixOf(const std::array<float, 16>& values)
{
    core::CMatrix4 m(core::CMatrix4::EM4CONST_NOTHING);
    std::copy(values.begin(), values.end(), m.M);
    return m;
}

core::CMatrix4 translated(float x, float y, float z) { return matrixOf(skintest::translation(x, y, z)); }

void expectNear(const core::CMatrix4& a, const core::CMatrix4& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.M[i], b.M[i], 1e-5f) << "element " << i;
}

bool logged(const test::RecordingLogger& log, const std::string& text, int level)
{
    return std::find(log.lines.begin(), log.lines.end(), std::make_pair(text, level)) != log.lines.end();
}

struct SkinnedMeshTest : meshtest::DatabaseMeshFixture
{
    SkinnedMeshTest() { g_script = &script; }
    ~SkinnedMeshTest() override
    {
        g_script = nullptr;
        CZanithFactory::Instance = savedFactory;
    }

    boost::intrusive_ptr<CSkinnedMesh> makeMesh(const CColladaDatabase& db, CRootSceneNode* root = nullptr)
    {
        return new CSkinnedMesh(db, driver.get(), db.findController("skin"), root, true);
    }
    // Every buffer gets a material of the test renderer, then the usage.
    void setUp(CSkinnedMesh& mesh, const std::uint32_t* hints = nullptr)
    {
        for (std::uint32_t i = 0; i < mesh.getMeshBufferCount(); ++i)
            mesh.setMaterial(i, makeMaterial("m"), nullptr);
        mesh.setBufferUsage(driver.get(), false, CColladaFactory::SSkinnedBufferConfig(), hints);
    }
    static const video::SVertexStream& stream(const scene::CMeshBuffer& buffer, std::uint32_t attribute)
    {
        const video::CVertexStreams& s = *buffer.VertexStreams;
        return s.streams[s.findStream(attribute)];
    }

    CZanithFactory* savedFactory = CZanithFactory::Instance;
    RecordingEngineFactory engineFactory;
    TechniqueScript script;
};

} // namespace

// The skin record is read in the image or in its on-demand block, which the
// meshes of one skin share: the last one frees it.
TEST_F(SkinnedMeshTest, ConstructionReadsTheSkinInTheImageAndInABlock)
{
    const CColladaDatabase files[] = {
        openDatabase("image.bsdb", skintest::buildSkinDatabase()),
        openDatabase("block.bsdb", skintest::buildOnDemandSkinDatabase().builder),
    };
    for (const CColladaDatabase& db : files) {
        SCOPED_TRACE(db.getResFile()->getPath());
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        EXPECT_STREQ(mesh->getIdentifier(), "skin");
        ASSERT_TRUE(mesh->getSkinRecord());
        ASSERT_TRUE(mesh->getSourceMesh());
        ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
        EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 5, 1, 0));
        EXPECT_EQ(mesh->getMeshType(), 2u);
        EXPECT_FALSE(mesh->clone());
        EXPECT_FALSE(mesh->getMaterial(2));
        EXPECT_FALSE(mesh->getMeshBuffer(0)); // nothing prepared yet
        EXPECT_EQ(mesh->getSkinTechnique(0), nullptr);
        EXPECT_EQ(mesh->getBufferInfluenceCount(1), 255);
        EXPECT_EQ(mesh->getBufferJointOffset(1), 0);
        EXPECT_EQ(mesh->getBindShapeMatrix().getTranslation(), core::vector3df(0, 0, 5));
        EXPECT_EQ(mesh->getSkinningState(), 0x3u);
        ASSERT_TRUE(mesh->getSoftwareTechnique() && mesh->getHardwareTechnique());
        EXPECT_TRUE(mesh->getSoftwareTechnique()->getSkinOncePerTick());
        EXPECT_EQ(mesh->getHardwareTechnique()->getSkinRecord(), &mesh->getSkinRecord());
        // Joints are bound once the root is known.
        EXPECT_EQ(mesh->getSkinState().Flags, 0u);

        if (db.getRoot().i32(0x80) <= 0) {
            EXPECT_EQ(mesh->getSkinBlock(), nullptr);
            continue;
        }
        const boost::intrusive_ptr<res::COnDemandBlock> block = mesh->getSkinBlock();
        ASSERT_TRUE(block);
        EXPECT_EQ(block->getUseCount(), 1);
        boost::intrusive_ptr<CSkinnedMesh> second = makeMesh(db);
        EXPECT_EQ(second->getSkinBlock(), block);
        EXPECT_EQ(second->getSkinRecord().getKey(), mesh->getSkinRecord().getKey());
        EXPECT_EQ(block->getUseCount(), 2);
        EXPECT_EQ(block->getLoadCount(), 1u);
        mesh.reset();
        EXPECT_TRUE(block->isLoaded());
        second.reset();
        EXPECT_FALSE(block->isLoaded());
        EXPECT_EQ(block->getUseCount(), 0);
    }
}

// Whatever is wrong with the skin, the mesh has no buffers, logs why, and
// every operation is harmless.
TEST_F(SkinnedMeshTest, UnreadableSkinsGiveAMeshWithoutBuffers)
{
    struct Case
    {
        const char* name;
        test::SceneDatabaseBuilder builder;
        const char* line;
    };
    std::vector<Case> cases;
    {
        test::SceneDatabaseBuilder b;
        skintest::addController(b); // leading nowhere
        cases.push_back({"no skin", std::move(b), "Skin record refused: no record"});
    }
    {
        test::Skin skin = skintest::twoJointSkin();
        skin.source = "#nothing";
        cases.push_back({"no source", skintest::buildSkinDatabase(skin),
                         "Skin controller \"skin\": source geometry \"nothing\" not found"});
    }
    {
        skintest::SOnDemandSkinDatabase f = skintest::buildOnDemandSkinDatabase();
        f.builder.i32(f.skinDescriptor, 4, 100000); // more relocation entries than the block holds
        cases.push_back(
            {"bad block", std::move(f.builder), "On-demand block refused: relocation entries larger than the block"});
    }

    {
        test::SceneDatabaseBuilder b;
        const test::SceneDatabaseBuilder::Record controller = skintest::addController(b);
        const test::SkinRecords records = b.skin(skintest::twoJointSkin());
        b.relative(controller, 8, records.record);
        b.i32(records.record, 84, 100000); // influences beyond the image
        cases.push_back({"bad record", std::move(b), "Skin record refused: influence records"});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CColladaDatabase db = openDatabase(std::string(c.name) + ".bsdb", c.builder);
        log.lines.clear();
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        // One line for one bad skin.
        ASSERT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](const auto& l) { return l.second >= 3; }), 1);
        EXPECT_EQ(log.lines[0].first.rfind(c.line, 0), 0u) << log.lines[0].first;
        EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
        EXPECT_EQ(mesh->getGeometryData(), nullptr);
        mesh->setMaterial(0, makeMaterial("m"), nullptr);
        EXPECT_EQ(mesh->setBufferUsage(driver.get(), true, {}, nullptr), 0u);
        mesh->onRegisterSceneNode(0);
        mesh->onAnimate(10);
        EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 0), IMesh::EPA_NOTHING);
        mesh->onBufferDrawn(driver.get(), 0);
        mesh->setSkinningEnabled(false);
        mesh->setSkinningEnabled(true);
        mesh->skinBuffer(0);
        mesh->updateJointMatrices(0, nullptr);
        EXPECT_FALSE(mesh->isSoftwareSkinned());
        EXPECT_FALSE(mesh->prepareBuffer(0, 0));
        boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(db));
        mesh->bindRoot(root.get());
        mesh->getBoundingBox();
        EXPECT_TRUE(script.calls.empty());
    }
}

// Preparation takes the largest groups first with the hints in that order;
// each buffer's skin streams start at its group's first influence record, and
// a group reaching past the influence records is left to the software
// technique.
TEST_F(SkinnedMeshTest, SetBufferUsagePreparesTheLargestGroupsFirst)
{
    script.hardwareSupports = true;
    const std::uint32_t hints[] = {7, 9};
    {
        const CColladaDatabase db = openDatabase(
            "fits.bsdb", skintest::buildSkinDatabase(skintest::twoJointSkin(8), skintest::skinGeometry({3, 5})));
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        for (std::uint32_t i = 0; i < 2; ++i)
            mesh->setMaterial(i, makeMaterial("m"), nullptr);
        const CColladaFactory::SSkinnedBufferConfig usage{1, 3, true};
        mesh->setBufferUsage(driver.get(), true, usage, hints);
        EXPECT_EQ(script.calls, (std::vector<std::string>{"hardware prepare 5 from 3 hint 7",
                                                          "hardware prepare 3 from 0 hint 9"}));
        EXPECT_EQ(mesh->getSkinTechnique(1), mesh->getHardwareTechnique());
        EXPECT_EQ(stream(*mesh->getMeshBuffer(1), video::EVA_SKIN_INDICES).offset, 3u * 12);
        EXPECT_EQ(stream(*mesh->getMeshBuffer(0), video::EVA_SKIN_WEIGHTS).offset, 4u);
        EXPECT_EQ(mesh->getBufferUsage().Second, 3u);
        // Pooled output, and a freshly built skin is active and runs.
        EXPECT_EQ(mesh->getSkinningState(), 0x3u | 0x4 | 0x10 | 0x80);
    }
    {
        // Six influence records for eight vertices.
        const CColladaDatabase db = openDatabase(
            "past.bsdb", skintest::buildSkinDatabase(skintest::twoJointSkin(6), skintest::skinGeometry({3, 5})));
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        log.lines.clear();
        setUp(*mesh);
        EXPECT_TRUE(logged(log, "Skin controller \"skin\": buffer 1 reaches past the skin's influence records", 3));
        EXPECT_EQ(mesh->getSkinTechnique(1), mesh->getSoftwareTechnique());
        EXPECT_EQ(mesh->getSkinTechnique(0), mesh->getHardwareTechnique());
        EXPECT_FALSE(stream(*mesh->getMeshBuffer(1), video::EVA_SKIN_INDICES).buffer);
    }
}

// A buffer's technique is chosen again only when its material's technique
// changes, and prepared again only then or after setMaterial.
TEST_F(SkinnedMeshTest, TechniqueChoiceIsCachedByTechniqueIndex)
{
    script.hardwareSupports = true;
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase());
    boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
    setUp(*mesh);
    EXPECT_EQ(script.supportsAsked, 2);
    EXPECT_EQ(script.calls.size(), 2u);
    EXPECT_FALSE(mesh->isSoftwareSkinned());

    mesh->onRegisterSceneNode(0);
    EXPECT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(script.supportsAsked, 2);

    // The same material again still makes the next registration prepare.
    mesh->setMaterial(1, mesh->getMaterial(1), nullptr);
    mesh->onRegisterSceneNode(0);
    EXPECT_EQ(script.calls.back(), "hardware prepare 3 from 3 hint 0");
    EXPECT_EQ(script.calls.size(), 3u);

    // Another technique the shader cannot skin: the processor does.
    script.hardwareSupports = false;
    mesh->getMaterial(0)->setTechnique(1);
    EXPECT_TRUE(mesh->isSoftwareSkinned());
    EXPECT_TRUE(mesh->isBufferSoftwareSkinned(0));
    EXPECT_FALSE(mesh->isBufferSoftwareSkinned(1));
    mesh->onRegisterSceneNode(0);
    EXPECT_EQ(script.calls.back(), "software prepare 3 from 0 hint 0");

    mesh->skinBuffer(0);
    mesh->updateJointMatrices(1, nullptr);
    EXPECT_EQ(script.calls.back(), "hardware joints 1");
    EXPECT_EQ(script.calls[script.calls.size() - 2], "software update 0");
}

// A skinned mesh in a level of a LOD mesh node is prepared when the node
// registers, as it is under its own node.
TEST_F(SkinnedMeshTest, ALevelOfALODNodePreparesItsSkin)
{
    script.hardwareSupports = true;
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase());
    boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
    setUp(*mesh);
    boost::intrusive_ptr<CLODMeshSceneNode> node(new CLODMeshSceneNode(
        new scene::CRangedBasedLODSelector, res::SRecord(), 0, core::vector3df(), core::quaternion(),
        core::vector3df(1, 1, 1)));
    scene->getRootSceneNode()->addChild(node);
    ASSERT_TRUE(node->appendMesh(0, mesh));

    // A new material makes the next registration prepare the buffer again.
    mesh->setMaterial(1, mesh->getMaterial(1), nullptr);
    script.calls.clear();
    node->onRegisterSceneNode(0);
    // Prepared first, then processed as the node registers each buffer.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"hardware prepare 3 from 3 hint 0", "hardware process 0 0",
                                                      "hardware process 0 1"}));
}

// Preparation, processing and the state bits of many buffers: indexes from 32
// on behave like the others.
TEST_F(SkinnedMeshTest, ProcessingFollowsTheRunStateForAnyNumberOfBuffers)
{
    const std::vector<std::uint32_t> groups(40, 3);
    const CColladaDatabase db = openDatabase(
        "many.bsdb", skintest::buildSkinDatabase(skintest::twoJointSkin(120), skintest::skinGeometry(groups)));
    boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
    ASSERT_EQ(mesh->getMeshBufferCount(), 40u);
    script.prepareAnswer = true;
    setUp(*mesh);
    EXPECT_TRUE(mesh->getBufferFlag(39));
    EXPECT_EQ(stream(*mesh->getMeshBuffer(39), video::EVA_SKIN_INDICES).offset, 39u * 3 * 12);

    script.calls.clear();
    script.processAnswer = 4;
    EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 35), 4u);
    EXPECT_EQ(script.calls, std::vector<std::string>{"software process 1 35"});
    EXPECT_TRUE(mesh->getSkinningState() & ISkinnedMesh::ESS_BOX_MOVED);

    // Not running: the technique is not asked; an output still holding a
    // lent buffer cannot be drawn.
    script.calls.clear();
    script.prepareAnswer = false;
    mesh->setMaterial(0, mesh->getMaterial(0), nullptr);
    mesh->onRegisterSceneNode(0); // buffer 0 drawn from the source again
    mesh->setSkinningEnabled(false);
    EXPECT_FALSE(mesh->getSkinningState() & ISkinnedMesh::ESS_RUN);
    script.calls.clear();
    EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 2), 16u);
    video::CVertexStreams& out = *mesh->getMeshBuffer(2)->VertexStreams;
    video::CDriverBinding* binding = nullptr;
    ASSERT_EQ(driver->acquireStreamBuffer(0, 0, 3, 1u << video::EVA_POSITION, out, binding), 4u);
    EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 2), IMesh::EPA_NOTHING);
    driver->releaseStreamBuffer(0, out, 1u << video::EVA_POSITION, nullptr);
    EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 2), 16u);
    EXPECT_TRUE(script.calls.empty());
}

// Software buffers draw the source's positions and normals while skinning is
// off, unless buffer 0 holds a processed (frozen) pose; switching on detaches
// them for the next skinning. Switching to the same value does nothing.
TEST_F(SkinnedMeshTest, SwitchingSkinningMovesTheSoftwareStreams)
{
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase());
    for (bool processed : {false, true}) {
        SCOPED_TRACE(processed);
        script.prepareAnswer = processed;
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        setUp(*mesh);
        const boost::intrusive_ptr<scene::CMeshBuffer> out = mesh->getMeshBuffer(1);
        const boost::intrusive_ptr<scene::CMeshBuffer> in = mesh->getSourceMesh()->getMeshBuffer(1);
        ASSERT_TRUE(out && in);
        ASSERT_TRUE(stream(*out, video::EVA_POSITION).buffer);

        mesh->setSkinningEnabled(true); // already on
        EXPECT_TRUE(stream(*out, video::EVA_POSITION).buffer);

        // As software skinning leaves them: written elsewhere.
        video::CVertexStreams& outStreams = *out->VertexStreams;
        video::SVertexStream& position = outStreams.streams[outStreams.findStream(video::EVA_POSITION)];
        position.buffer.reset();
        mesh->setSkinningEnabled(false);
        EXPECT_FALSE(mesh->isSkinningEnabled());
        if (processed) {
            EXPECT_FALSE(position.buffer);
            EXPECT_TRUE(mesh->getSkinningState() & ISkinnedMesh::ESS_RUN);
        } else {
            EXPECT_EQ(position.buffer, stream(*in, video::EVA_POSITION).buffer);
            EXPECT_EQ(position.offset, stream(*in, video::EVA_POSITION).offset);
            EXPECT_EQ(stream(*out, video::EVA_NORMAL).buffer, stream(*in, video::EVA_NORMAL).buffer);
            EXPECT_FALSE(mesh->getSkinningState() & ISkinnedMesh::ESS_RUN);
        }

        // A buffer prepared again while off makes the registration apply the
        // off switch once more.
        mesh->setMaterial(0, mesh->getMaterial(0), nullptr);
        mesh->onRegisterSceneNode(0);
        EXPECT_FALSE(mesh->getSkinningState() & ISkinnedMesh::ESS_REAPPLY_PENDING);

        mesh->setSkinningEnabled(true);
        EXPECT_EQ(mesh->getSkinState().Flags & 0xFFFFu, 0xFFFFu);
        if (!processed) {
            EXPECT_FALSE(stream(*out, video::EVA_POSITION).buffer);
            EXPECT_FALSE(stream(*out, video::EVA_NORMAL).buffer);
            EXPECT_EQ(stream(*out, video::EVA_POSITION).stride, stream(*in, video::EVA_POSITION).stride);
        }
    }
}

// The box: joint positions, or joint boxes moved by their joints; joints
// without a node and empty joint boxes do not count, however many joints.
TEST_F(SkinnedMeshTest, BoundingBoxFollowsTheJoints)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> joints;
        std::vector<std::array<float, 6>> boxes;
        core::aabbox3df expected;
    };
    std::vector<std::string> many;
    for (int j = 0; j < 300; ++j)
        many.push_back("j" + std::to_string(j));
    many[299] = "knee";
    const Case cases[] = {
        {"positions", {"hip", "knee"}, {}, core::aabbox3df(0, 0, 0, 10, 20, 0)},
        {"boxes", {"hip", "knee"}, {{{0, 0, 0, 1, 2, 3}}, {{1, 0, 0, 0, 0, 0}}}, core::aabbox3df(10, 0, 0, 11, 2, 3)},
        {"unbound joint", {"hip", "ankle"}, {}, core::aabbox3df(10, 0, 0, 10, 0, 0)},
        {"300 joints", many, {}, core::aabbox3df(0, 20, 0, 0, 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Skin skin = skintest::twoJointSkin();
        skin.joints = c.joints;
        skin.jointBoxes = c.boxes;
        const CColladaDatabase db = openDatabase(std::string(c.name) + ".bsdb", skintest::buildSkinDatabase(skin));
        boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(db));
        boost::intrusive_ptr<ScopedNode> hip(new ScopedNode("hip")), knee(new ScopedNode("knee"));
        root->addChild(hip);
        hip->addChild(knee);
        hip->setPosition(core::vector3df(10, 0, 0));
        knee->setPosition(core::vector3df(-10, 20, 0));
        hip->updateAbsolutePosition();
        knee->updateAbsolutePosition();

        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db, root.get());
        setUp(*mesh);
        mesh->bindRoot(root.get());
        EXPECT_EQ(mesh->getBoundingBox(), c.expected);
        EXPECT_EQ(mesh->getSkinState().Joints.size(), c.joints.size());

        // Bind pose: the source's box.
        mesh->setSkinningEnabled(false);
        mesh->onAnimate(0);
        EXPECT_FALSE(mesh->isSkinningActive());
        EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 5, 1, 0));
    }
}

// The mesh's bone remaps: an entry binds the joints of its sources to its
// targets (the box follows them), a second application replaces its pairs,
// a reset gives the joints back; entries past the seventh are refused.
TEST_F(SkinnedMeshTest, BoneRemapsBindSourceJointsToTheirTargetsUntilReset)
{
    const CColladaDatabase db = openDatabase("remap.bsdb", skintest::buildSkinDatabase(skintest::twoJointSkin()));
    boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(db));
    boost::intrusive_ptr<ScopedNode> hip(new ScopedNode("hip")), knee(new ScopedNode("knee")),
        hand(new ScopedNode("hand"));
    root->addChild(hip);
    hip->addChild(knee);
    root->addChild(hand);
    hip->setPosition(core::vector3df(10, 0, 0));
    knee->setPosition(core::vector3df(-10, 20, 0));
    hand->setPosition(core::vector3df(0, 0, 30));
    for (ScopedNode* node : {hip.get(), knee.get(), hand.get()})
        node->updateAbsolutePosition();

    boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db, root.get());
    setUp(*mesh);
    mesh->bindRoot(root.get());
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 10, 20, 0));

    scene::ISceneNode* from[] = {knee.get(), nullptr};
    scene::ISceneNode* to[] = {hand.get(), hip.get()};
    EXPECT_TRUE(mesh->applyBoneRemap(6, from, to, 2));
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 10, 0, 30)) << "the knee's joint is at the hand";
    ASSERT_EQ(mesh->getSkinState().Joints.size(), 2u);
    EXPECT_EQ(mesh->getSkinState().Joints[1], &hand->getAbsoluteTransformation());

    scene::ISceneNode* hipOnly[] = {knee.get()};
    scene::ISceneNode* toHip[] = {hip.get()};
    EXPECT_TRUE(mesh->applyBoneRemap(6, hipOnly, toHip, 1));
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(10, 0, 0, 10, 0, 0)) << "the pairs were replaced";

    // Binding again (a new root) keeps the remap.
    mesh->bindRoot(root.get());
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(10, 0, 0, 10, 0, 0));

    mesh->resetBoneRemap(6);
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 10, 20, 0));
    EXPECT_EQ(mesh->getSkinState().Joints[1], &knee->getAbsoluteTransformation());

    EXPECT_FALSE(mesh->applyBoneRemap(7, from, to, 1));
    mesh->resetBoneRemap(7);
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 10, 20, 0));
}

// The matrix the node draws with in each state, and the frozen box that
// follows the node.
TEST_F(SkinnedMeshTest, RenderTransformationFollowsTheSkinningState)
{
    test::Skin skin = skintest::twoJointSkin();
    skin.bindShape[3] = 7; // not part of an affine product
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase(skin));
    core::CMatrix4 node = translated(1, 2, 3);
    node.M[0] = 0; // a quarter turn about z
    node.M[1] = 1;
    node.M[4] = -1;
    node.M[5] = 0;

    // Bind pose: the node's matrix times the bind shape.
    {
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        setUp(*mesh);
        expectNear(mesh->getRenderTransformation(node), core::CMatrix4());
        mesh->setSkinningEnabled(false);
        mesh->onAnimate(0);
        expectNear(mesh->getRenderTransformation(node), node * translated(0, 0, 5));
        mesh->setTransform(driver.get(), node, core::aabbox3df());
        expectNear(driver->getTransform(video::ETS_WORLD), node * translated(0, 0, 5));
    }

    // Frozen: the step after switching off captures the node; the pose then
    // moves with it.
    const struct
    {
        const char* name;
        core::CMatrix4 capture;
        // The freeze matrix once inverted; a singular capture stays as it is.
        core::CMatrix4 frozen;
        bool invertible;
    } frozen[] = {
        {"moves rigidly", translated(5, 0, 0), translated(-5, 0, 0), true},
        {"singular capture kept", core::CMatrix4(core::CMatrix4::EM4CONST_ZERO),
         core::CMatrix4(core::CMatrix4::EM4CONST_ZERO), false},
    };
    for (const auto& f : frozen) {
        SCOPED_TRACE(f.name);
        script.prepareAnswer = true;
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        setUp(*mesh);
        mesh->onAnimate(0);
        mesh->setSkinningEnabled(false);
        mesh->onAnimate(0);
        ASSERT_TRUE(mesh->isSkinningActive());
        expectNear(mesh->getRenderTransformation(f.capture), core::CMatrix4());
        EXPECT_TRUE(mesh->getSkinningState() & ISkinnedMesh::ESS_INVERT_PENDING);
        mesh->onAnimate(0);
        ASSERT_FALSE(mesh->isSkinningActive());
        expectNear(mesh->getRenderTransformation(translated(7, 0, 0)), translated(7, 0, 0) * f.frozen);
        EXPECT_FALSE(mesh->getSkinningState() & ISkinnedMesh::ESS_INVERT_PENDING);
        if (!f.invertible)
            continue;
        // The box follows once per step: node matrix times the frozen inverse.
        core::aabbox3df box(0, 0, 0, 1, 1, 1);
        mesh->updateBoundingBox(box);
        EXPECT_EQ(box, core::aabbox3df(2, 0, 0, 3, 1, 1));
        mesh->updateBoundingBox(box);
        EXPECT_EQ(box, core::aabbox3df(2, 0, 0, 3, 1, 1));
    }
}

// Giving a drawn buffer back on an inactive mesh switches skinning on around
// it and leaves the enabled state as it was, also when it was on.
TEST_F(SkinnedMeshTest, BufferDrawnKeepsTheEnabledState)
{
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase());
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        script.prepareAnswer = true;
        boost::intrusive_ptr<CSkinnedMesh> mesh = makeMesh(db);
        setUp(*mesh);
        mesh->setSkinningEnabled(enabled);
        mesh->requestSkinning(false);
        ASSERT_FALSE(mesh->isSkinningActive());
        driver->streamReleases.clear();
        mesh->ISkinnedMesh::onBufferDrawn(driver.get(), 1);
        EXPECT_EQ(mesh->isSkinningEnabled(), enabled);
        EXPECT_FALSE(mesh->getBufferFlag(1));
        EXPECT_TRUE(mesh->getBufferFlag(0));
        ASSERT_EQ(driver->streamReleases.size(), 1u);
        EXPECT_EQ(driver->streamReleases[0].mode, 0u);
        EXPECT_EQ(driver->streamReleases[0].streams, mesh->getMeshBuffer(1)->VertexStreams.get());
    }
}

// The last mesh of an on-demand skin gives a blend-data buffer still held
// elsewhere its own copy of the data before the block goes.
TEST_F(SkinnedMeshTest, LastMeshOfABlockDetachesSharedBlendData)
{
    for (bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere);
        const CColladaDatabase db = openDatabase(std::string("block") + (heldElsewhere ? "1" : "0") + ".bsdb",
                                                 skintest::buildOnDemandSkinDatabase().builder);
        res::CRuntimeSlots& slots = db.getResFile()->getRuntimeSlots();
        boost::intrusive_ptr<CSkinnedMesh> first = makeMesh(db), second = makeMesh(db);
        setUp(*first);
        setUp(*second);
        const void* key = first->getSkinRecord().getKey();
        boost::intrusive_ptr<video::IBuffer> blend = ISkinTechnique::getBlendDataBuffer(first->getSkinRecord(), &slots);
        ASSERT_TRUE(blend);
        EXPECT_EQ(stream(*second->getMeshBuffer(0), video::EVA_SKIN_INDICES).buffer, blend);
        if (!heldElsewhere)
            blend.reset();
        log.lines.clear();
        first.reset();
        EXPECT_TRUE(slots.get(key, res::ERS_SKIN_BUFFER));
        second.reset();
        EXPECT_FALSE(slots.get(key, res::ERS_SKIN_BUFFER));
        EXPECT_EQ(logged(log, "Dyanmic Data is used somewhere else, clone the data", 1), heldElsewhere);
        if (blend) {
            EXPECT_TRUE(blend->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);
        }
    }
}

// The node draws and culls with the mesh's render transformation and keeps
// its world box up to date when the skin moves or is switched.
TEST_F(SkinnedMeshTest, NodeSeesTheRenderTransformation)
{
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase());
    boost::intrusive_ptr<CSkinnedMesh> mesh(boost::static_pointer_cast<CSkinnedMesh>(
        factory.createSkinnedMesh(db, driver.get(), db.findController("skin"), nullptr)));
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->getSoftwareTechnique()->getSkinOncePerTick());
    setUp(*mesh);
    const boost::intrusive_ptr<scene::ISceneNode> built = factory.createSkinnedMeshSceneNode(db, mesh);
    boost::intrusive_ptr<CSkinnedMeshSceneNode> node = boost::dynamic_pointer_cast<CSkinnedMeshSceneNode>(built);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getType(), 0x73656164u);
    EXPECT_EQ(node->getValuePair(0), 0xFFFE);
    EXPECT_EQ(node->getValuePair(1), 0xFFFE);
    EXPECT_FALSE(factory.createSkinnedMeshSceneNode(db, db.createMesh(driver.get(), db.findGeometry("geo"))));

    scene->getRootSceneNode()->addChild(node);
    node->setPosition(core::vector3df(0, 10, 0));
    node->updateAbsolutePosition();

    // Active: the identity, the mesh's world box as it is.
    node->onAnimate(0);
    EXPECT_TRUE(node->getAbsoluteTransformation().isIdentity());
    EXPECT_EQ(node->getTransformedBoundingBox(0), mesh->getBoundingBox());

    // Switched off in bind pose: the box moves with the node and the bind shape.
    node->setSkinningEnabled(false);
    node->onAnimate(0);
    EXPECT_FALSE(mesh->isSkinningActive());
    EXPECT_EQ(node->getAbsoluteTransformation().getTranslation(), core::vector3df(0, 10, 5));
    EXPECT_EQ(node->getTransformedBoundingBox(0), core::aabbox3df(0, 10, 5, 5, 11, 5));
    // Drawing uses the same matrix, derived once from the node's own.
    node->render(1);
    EXPECT_EQ(driver->getTransform(video::ETS_WORLD).getTranslation(), core::vector3df(0, 10, 5));
    // Neither active nor switched: nothing to recompute.
    node->onAnimate(0);
    EXPECT_FALSE(node->getFlags() & scene::ESNF_BOX_DIRTY);

    // An empty box is copied as it is.
    test::Skin skin = skintest::twoJointSkin();
    skin.source = "#nothing";
    const CColladaDatabase empty = openDatabase("empty.bsdb", skintest::buildSkinDatabase(skin));
    boost::intrusive_ptr<CSkinnedMeshSceneNode> bare = boost::dynamic_pointer_cast<CSkinnedMeshSceneNode>(
        factory.createSkinnedMeshSceneNode(empty, makeMesh(empty)));
    ASSERT_TRUE(bare);
    bare->setSkinningEnabled(false);
    bare->onAnimate(0);
    EXPECT_TRUE(bare->getTransformedBoundingBox(0).isEmpty());
    EXPECT_EQ(bare->getTransformedBoundingBox(0), core::aabbox3df());
}

// A scene with an instance of the skin controller: the default factory makes
// the skinned mesh and its node, the root binds the skin once the scene is
// built, and the mesh learns the factory's buffer usage.
TEST_F(SkinnedMeshTest, SceneConstructionBuildsSkinnedNodes)
{
    test::SceneDatabaseBuilder b = skintest::buildSkinDatabase();
    const test::SceneDatabaseBuilder::Record roots = test::visualScene(b, "vs", "Main", 1);
    test::writeNode(b, roots, {"a", "Alpha"});
    const test::SceneDatabaseBuilder::Record data = test::instance(b, test::instances(b, roots, 1), 0, 2);
    b.string(data, 4, "#skin");
    b.u32(data, 24, 1);
    const CColladaDatabase db = openDatabase("scene.bsdb", b);
    const boost::intrusive_ptr<CRootSceneNode> root = db.constructScene(driver.get(), 0);
    ASSERT_TRUE(root);
    // The node of a single instance takes the place of its node record.
    ASSERT_EQ(root->getChildren().size(), 1u);
    scene::ISceneNode& top = *root->getChildren().begin();
    ASSERT_EQ(top.getType(), ESNT_DAE_SKINNED_MESH);
    auto* node = static_cast<CSkinnedMeshSceneNode*>(&top);
    auto* mesh = dynamic_cast<CSkinnedMesh*>(node->getSkinnedMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getRootNode(), root.get());
    EXPECT_EQ(mesh->getHardwareTechnique()->getRootNode(), root.get());
    EXPECT_EQ(mesh->getSoftwareTechnique()->getRootNode(), root.get());
    EXPECT_TRUE(mesh->getSkinningState() & ISkinnedMesh::ESS_POOLED_OUTPUT);
    EXPECT_EQ(mesh->getBufferUsage().Usage, 2u);
}
