// Database meshes (in memory and on demand), the checked on-demand block,
// the database mesh node and the command node.

#include "DatabaseMeshFixtures.h"

#include "zanith/collada/CCommandSceneNode.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/scene/CSceneGraphCuller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using meshtest::DatabaseMeshFixture;
using meshtest::ScriptedMesh;

namespace {

using DatabaseMeshTest = DatabaseMeshFixture;

std::uint32_t countLines(const RecordingLogger& log, const std::string& text, std::int32_t level)
{
    return static_cast<std::uint32_t>(
        std::count(log.lines.begin(), log.lines.end(), std::make_pair(text, level)));
}

bool loggedPrefix(const RecordingLogger& log, const std::string& prefix)
{
    for (const auto& line : log.lines)
        if (line.first.compare(0, prefix.size(), prefix) == 0 && line.second == 3)
            return true;
    return false;
}

} // namespace

// In memory: one buffer per group over the file's data, shared by every mesh
// of the geometry unless the factory says otherwise; the box from the block.
TEST_F(DatabaseMeshTest, MeshesOfAGeometryShareItsBuffers)
{
    const CColladaDatabase db = openDatabase("memory.bsdb", meshtest::buildMemoryDatabase());
    const res::SRecord geometry = db.findGeometry("geo");
    ASSERT_TRUE(geometry);
    boost::intrusive_ptr<CMesh> first = meshOf(factory.createMesh(db, driver.get(), geometry));
    boost::intrusive_ptr<CMesh> second = meshOf(factory.createMesh(db, driver.get(), geometry));
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->getIdentifier(), "geo");
    EXPECT_EQ(first->getMeshType(), 0u);
    EXPECT_EQ(first->getBoundingBox(), core::aabbox3df(0, 0, 0, 101, 101, 101));
    ASSERT_NE(first->getGeometryData(), nullptr);
    EXPECT_EQ(first->getSharedBlock(), nullptr);
    ASSERT_EQ(first->getMeshBufferCount(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(first->getMeshBuffer(i));
        EXPECT_EQ(first->getMeshBuffer(i), second->getMeshBuffer(i));
        EXPECT_EQ(first->getMaterial(i), nullptr);
        EXPECT_EQ(first->getMaterialVertexAttributeMap(i), nullptr);
    }
    // The vertices are read from the file, not copied.
    const video::IBuffer& vertices = *first->getMeshBuffer(1)->VertexStreams->streams[0].buffer;
    EXPECT_FALSE(vertices.getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);
    EXPECT_EQ(first->getMeshBuffer(1)->PrimitiveStream.VertexEnd, 3u);
    EXPECT_EQ(first->getMeshBuffer(2), nullptr);

    // Materials: out of range ignored; the clone shares entries and box.
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial("m");
    first->setMaterial(2, material, nullptr);
    first->setMaterial(1, material, nullptr);
    EXPECT_EQ(first->getMaterial(1), material);
    const boost::intrusive_ptr<scene::IMesh> copy = first->clone();
    EXPECT_EQ(copy->getMeshBuffer(0), first->getMeshBuffer(0));
    EXPECT_EQ(copy->getMaterial(1), material);
    EXPECT_EQ(copy->getBoundingBox(), first->getBoundingBox());
    EXPECT_STREQ(static_cast<CMesh&>(*copy).getIdentifier(), "");

    // A factory that does not share makes new buffers per mesh.
    struct Unshared : CColladaFactory
    {
        bool useSharedMeshBuffers(const CColladaDatabase&, const res::SRecord&) override { return false; }
    } unshared;
    boost::intrusive_ptr<CMesh> own = meshOf(unshared.createMesh(db, driver.get(), geometry));
    ASSERT_EQ(own->getMeshBufferCount(), 2u);
    EXPECT_NE(own->getMeshBuffer(0), first->getMeshBuffer(0));
    EXPECT_EQ(own->getMeshBuffer(0)->PrimitiveStream.IndexBuffer, first->getMeshBuffer(0)->PrimitiveStream.IndexBuffer);
}

// On demand: the first mesh reads the block, every mesh (and clone) takes a
// use, the last one frees it and the next mesh reads it again.
TEST_F(DatabaseMeshTest, OnDemandBlockLivesWithItsLastUser)
{
    const meshtest::SOnDemandDatabase file = meshtest::buildOnDemandDatabase();
    const CColladaDatabase db = openDatabase("demand.bsdb", file.builder);
    const res::SRecord geometry = db.findGeometry("geo");
    boost::intrusive_ptr<CMesh> first = meshOf(factory.createMesh(db, driver.get(), geometry));
    ASSERT_TRUE(first);
    res::COnDemandBlock* block = first->getSharedBlock();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(first->getMeshBufferCount(), 2u);
    ASSERT_TRUE(first->getMeshBuffer(1));
    EXPECT_EQ(first->getBoundingBox(), core::aabbox3df(0, 0, 0, 101, 101, 101));
    boost::intrusive_ptr<CMesh> second = meshOf(factory.createMesh(db, driver.get(), geometry));
    EXPECT_EQ(second->getSharedBlock(), block);
    EXPECT_EQ(block->getUseCount(), 2);
    EXPECT_EQ(block->getLoadCount(), 1u);
    EXPECT_EQ(second->getMeshBuffer(1), first->getMeshBuffer(1));

    // A clone keeps the block after every mesh built from the geometry is gone.
    boost::intrusive_ptr<scene::IMesh> copy = first->clone();
    EXPECT_EQ(block->getUseCount(), 3);
    first.reset();
    second.reset();
    EXPECT_TRUE(block->isLoaded());
    float position[3];
    const boost::intrusive_ptr<scene::CMeshBuffer> kept = copy->getMeshBuffer(1);
    std::memcpy(position, kept->VertexStreams->streams[0].buffer->getClientData(), sizeof position);
    EXPECT_EQ(position[0], 0.0f);
    copy.reset();
    EXPECT_FALSE(block->isLoaded());
    EXPECT_EQ(block->getUseCount(), 0);

    boost::intrusive_ptr<CMesh> again = meshOf(factory.createMesh(db, driver.get(), geometry));
    ASSERT_EQ(again->getMeshBufferCount(), 2u);
    EXPECT_TRUE(again->getMeshBuffer(0));
    EXPECT_EQ(block->getLoadCount(), 2u);
}

// The last mesh of an on-demand geometry: buffers held elsewhere take a copy
// of their data (one message per buffer), the others are simply dropped.
TEST_F(DatabaseMeshTest, LastMeshCopiesOutBuffersHeldElsewhere)
{
    const meshtest::SOnDemandDatabase file = meshtest::buildOnDemandDatabase();
    const CColladaDatabase db = openDatabase("demand.bsdb", file.builder);
    boost::intrusive_ptr<CMesh> mesh = meshOf(factory.createMesh(db, driver.get(), db.findGeometry("geo")));
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    const boost::intrusive_ptr<video::IBuffer> indices = mesh->getMeshBuffer(1)->PrimitiveStream.IndexBuffer;
    const boost::intrusive_ptr<video::IBuffer> untouched = mesh->getMeshBuffer(0)->PrimitiveStream.IndexBuffer;
    ASSERT_TRUE(indices && untouched);
    const std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(indices->getClientData()),
                                          static_cast<const std::uint8_t*>(indices->getClientData()) +
                                              indices->getSize());
    untouched->ownClientData(); // owns its data already: nothing to copy
    log.lines.clear();
    mesh.reset();

    EXPECT_EQ(countLines(log, "Dynamic Index Data is used somewhere else, clone the data", 1), 1u);
    EXPECT_EQ(countLines(log, "Dyanmic Source Data is used somewhere else, clone the data", 1), 0u);
    EXPECT_TRUE(indices->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);
    EXPECT_EQ(std::memcmp(indices->getClientData(), bytes.data(), bytes.size()), 0);

    // The vertex buffer held beyond its streams.
    mesh = meshOf(factory.createMesh(db, driver.get(), db.findGeometry("geo")));
    const boost::intrusive_ptr<video::IBuffer> vertices = mesh->getMeshBuffer(0)->VertexStreams->streams[0].buffer;
    log.lines.clear();
    mesh.reset();
    EXPECT_EQ(countLines(log, "Dyanmic Source Data is used somewhere else, clone the data", 1), 1u);
    EXPECT_EQ(countLines(log, "Dynamic Index Data is used somewhere else, clone the data", 1), 0u);
    ASSERT_TRUE(vertices->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);
    float last[3];
    std::memcpy(last, static_cast<const std::uint8_t*>(vertices->getClientData()) + 5 * 12, sizeof last);
    EXPECT_EQ(last[0], 101.0f);
}

// The block's descriptor and relocation entries come from the file: each bad
// one refuses the block (no buffers, one error line) without reading past
// what was read.
TEST_F(DatabaseMeshTest, HostileOnDemandBlocksAreRefused)
{
    struct Case
    {
        const char* name;
        void (*spoil)(meshtest::SOnDemandDatabase&);
        bool loads;
    } cases[] = {
        {"negative count", [](meshtest::SOnDemandDatabase& f) { f.setDescriptor(-1, f.position, f.size); }, false},
        {"entries beyond the size", [](meshtest::SOnDemandDatabase& f) { f.setDescriptor(100000, f.position, f.size); }, false},
        {"block before the tail", [](meshtest::SOnDemandDatabase& f) { f.setDescriptor(f.count, 0, f.size); }, false},
        {"block past the end", [](meshtest::SOnDemandDatabase& f) { f.setDescriptor(f.count, f.position, f.size + 8); }, false},
        {"field outside the data", [](meshtest::SOnDemandDatabase& f) { f.setEntry(0, 0x7FFFFFF0); }, false},
        {"reference outside block and image", [](meshtest::SOnDemandDatabase& f) { f.setDataWord(0x0c, 0x40000000); }, false},
        // No entries and a size that is not a multiple of 4: the data is read
        // whole into a block of its own size.
        {"odd size without entries", [](meshtest::SOnDemandDatabase& f) { f.dropEntries(3); }, true},
    };
    for (const Case& c : cases) {
        meshtest::SOnDemandDatabase file = meshtest::buildOnDemandDatabase();
        c.spoil(file);
        const std::string name = std::string("hostile") + std::to_string(&c - cases) + ".bsdb";
        const CColladaDatabase db = openDatabase(name, file.builder);
        log.lines.clear();
        boost::intrusive_ptr<CMesh> mesh = meshOf(factory.createMesh(db, driver.get(), db.findGeometry("geo")));
        ASSERT_TRUE(mesh) << c.name;
        EXPECT_EQ(mesh->getMeshBufferCount(), c.loads ? 2u : 0u) << c.name;
        EXPECT_EQ(loggedPrefix(log, "On-demand block refused"), !c.loads) << c.name;
    }
}

// A relocated reference may also land in the file's image; resolve() follows
// it there.
TEST_F(DatabaseMeshTest, OnDemandReferencesResolveIntoTheImage)
{
    meshtest::SOnDemandDatabase file = meshtest::buildOnDemandDatabase(true);
    const CColladaDatabase db = openDatabase("image.bsdb", file.builder);
    boost::intrusive_ptr<CMesh> mesh = meshOf(factory.createMesh(db, driver.get(), db.findGeometry("geo")));
    ASSERT_TRUE(mesh && mesh->getSharedBlock());
    const res::COnDemandBlock& block = *mesh->getSharedBlock();
    EXPECT_EQ(block.resolve(file.imageField, 4), db.getRoot().getData());
    EXPECT_EQ(block.resolve(0x3c, 56), block.getData() + file.records.primitives[0]);
    EXPECT_EQ(block.resolve(block.getSize() - 2, 4), nullptr);
}

// Registration asks the mesh to prepare each buffer: 4 and 16 register (twice
// with the mesh flag), 5 refreshes the box, others register nothing.
TEST_F(DatabaseMeshTest, NodeRegistersWhatTheMeshPrepares)
{
    boost::intrusive_ptr<ScriptedMesh> mesh = makeScriptedMesh(5);
    mesh->buffers[4].reset();
    mesh->registerAnswers = {16, 4, 5, 8, 16};
    boost::intrusive_ptr<CMeshSceneNode> node = addNode(mesh);
    node->setMeshNodeFlag(true);

    EXPECT_TRUE(node->onRegisterSceneNode(7));
    EXPECT_EQ(mesh->countCalls, 1);
    EXPECT_EQ(mesh->boxQueries, 1);
    const std::vector<std::string> expected = {"register 7",  "prepare 0 0", "prepare 0 1", "prepare 0 2",
                                               "prepare 0 3"};
    EXPECT_EQ(mesh->calls, expected);
    ASSERT_EQ(registerer.registrations.size(), 4u);
    const std::uint32_t data[4] = {1, 1, 2, 2};
    const std::uint32_t passes[4] = {3, 8, 3, 8};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(registerer.registrations[k].renderData, data[k]);
        EXPECT_EQ(registerer.registrations[k].pass, passes[k]);
        EXPECT_EQ(registerer.registrations[k].context, 7u);
        EXPECT_EQ(registerer.registrations[k].material, mesh->materials[data[k] - 1].get());
        EXPECT_EQ(registerer.registrations[k].layer, 0x7FFFFFFF);
    }
}

// Drawing buffer d - 1: the mesh sets the transformation, prepares the buffer
// unless its flag says its data is made elsewhere (any buffer index), then
// the draw, then the drawn notice when the answer asked for it.
TEST_F(DatabaseMeshTest, NodeDrawsOneBufferPerCall)
{
    boost::intrusive_ptr<ScriptedMesh> mesh = makeScriptedMesh(41);
    mesh->drawAnswers.assign(41, 16);
    mesh->drawAnswers[1] = 5;
    boost::intrusive_ptr<CMeshSceneNode> node = addNode(mesh);
    node->setPosition(core::vector3df(3, 0, 0));
    node->updateAbsolutePosition();

    node->render(2);
    std::vector<std::string> expected = {"transform", "prepare 1 1", "drawn 1"};
    EXPECT_EQ(mesh->calls, expected);
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].streams, mesh->buffers[1]->VertexStreams.get());
    EXPECT_EQ(driver->draws[0].material, mesh->materials[1].get());
    EXPECT_EQ(driver->draws[0].map, mesh->maps[1].get());
    EXPECT_EQ(driver->draws[0].world.getTranslation(), core::vector3df(3, 0, 0));

    // A flagged buffer is not prepared: the answer counts as 0.
    mesh->calls.clear();
    mesh->setBufferFlag(40, true);
    EXPECT_TRUE(mesh->getBufferFlag(40));
    EXPECT_FALSE(mesh->getBufferFlag(39));
    EXPECT_FALSE(mesh->getBufferFlag(1000));
    node->render(41);
    expected = {"transform"};
    EXPECT_EQ(mesh->calls, expected);
    EXPECT_EQ(driver->draws.size(), 2u);

    // Render data 0 wraps to no buffer; without scene manager nothing at all.
    mesh->calls.clear();
    node->render(0);
    EXPECT_EQ(mesh->calls, expected);
    EXPECT_EQ(driver->draws.size(), 2u);
    boost::intrusive_ptr<CMeshSceneNode> loose(new CMeshSceneNode(mesh, res::SRecord(), 0, core::vector3df(),
                                                                  core::quaternion(), core::vector3df(1, 1, 1)));
    mesh->calls.clear();
    loose->render(1);
    EXPECT_TRUE(mesh->calls.empty());
}

// A node draws to the driver of the draw in progress: a batch compilation
// gives the scene another driver for its draws, which must record them
// while the scene's own driver draws nothing.
TEST_F(DatabaseMeshTest, NodeDrawsToTheDriverOfTheDrawInProgress)
{
    boost::intrusive_ptr<ScriptedMesh> mesh = makeScriptedMesh(1);
    boost::intrusive_ptr<CMeshSceneNode> node = addNode(mesh);
    boost::intrusive_ptr<videotest::DrawRecordingDriver> compiling{videotest::makeDrawRecordingDriver()};
    scene->setCurrentVideoDriver(compiling.get());
    node->render(1);
    scene->setCurrentVideoDriver(driver.get());
    ASSERT_EQ(compiling->draws.size(), 1u);
    EXPECT_EQ(compiling->draws[0].streams, mesh->buffers[0]->VertexStreams.get());
    EXPECT_TRUE(driver->draws.empty());
    node->render(1);
    EXPECT_EQ(driver->draws.size(), 1u);
}

// With ESNF_BOX_FROM_VERTICES the box covers every position of every buffer
// under the absolute transformation, and the children's boxes.
TEST_F(DatabaseMeshTest, NodeBoxFromVertices)
{
    boost::intrusive_ptr<ScriptedMesh> mesh = makeScriptedMesh(2);
    fillPositions(*mesh->buffers[0], {{0, 0, 0}, {1, 2, 3}});
    fillPositions(*mesh->buffers[1], {{100, -5, 0}, {90, 0, 1}});
    mesh->box = core::aabbox3df(0, 0, 0, 1, 1, 1);
    boost::intrusive_ptr<CMeshSceneNode> node = addNode(mesh);
    node->setPosition(core::vector3df(10, 0, 0));
    node->updateAbsolutePosition();
    EXPECT_EQ(node->getTransformedBoundingBox(0), core::aabbox3df(10, 0, 0, 11, 1, 1));

    boost::intrusive_ptr<ScriptedMesh> childMesh = makeScriptedMesh(1);
    childMesh->box = core::aabbox3df(-50, 0, 0, -49, 1, 1);
    boost::intrusive_ptr<CMeshSceneNode> child(new CMeshSceneNode(childMesh, res::SRecord(), 0, core::vector3df(),
                                                                  core::quaternion(), core::vector3df(1, 1, 1)));
    node->addChild(child);
    child->updateAbsolutePosition();
    node->setFlagBits(scene::ESNF_BOX_FROM_VERTICES | scene::ESNF_BOX_DIRTY);
    EXPECT_EQ(node->getTransformedBoundingBox(0), core::aabbox3df(-40, -5, 0, 110, 2, 3));
    EXPECT_FALSE(node->getFlags() & scene::ESNF_BOX_DIRTY);
    node->removeAll();
}

TEST_F(DatabaseMeshTest, NodeIdentityAndAnimation)
{
    boost::intrusive_ptr<ScriptedMesh> mesh = makeScriptedMesh(2, "geometryId");
    boost::intrusive_ptr<CMeshSceneNode> node = addNode(mesh);
    EXPECT_STREQ(node->getUID(), "geometryId");
    EXPECT_EQ(node->getType(), scene::makeTypeCode('d', 'a', 'e', 'm'));
    EXPECT_EQ(node->clone(), nullptr);
    node->setMesh(nullptr);
    EXPECT_EQ(node->getMesh(), mesh);
    EXPECT_EQ(node->getValuePair(0), 0xFFFF);
    EXPECT_EQ(node->getValuePair(1), 0xFFFF);
    EXPECT_EQ(node->getAutomaticCulling(0), 2u);
    node->setAutomaticCulling(0, 9);
    EXPECT_EQ(node->getAutomaticCulling(0), 9u);
    EXPECT_EQ(node->queryPartValue(1), 3);
    EXPECT_EQ(node->queryPartValue(3), -1);
    EXPECT_EQ(node->getMaterialCount(), 2u);

    mesh->calls.clear();
    node->clearFlagBits(scene::ESNF_ANIMATION_ENABLED);
    node->onAnimate(10);
    EXPECT_TRUE(mesh->calls.empty());
    node->setFlagBits(scene::ESNF_ANIMATION_ENABLED);
    node->onAnimate(20);
    EXPECT_EQ(mesh->calls, std::vector<std::string>{"animate 20"});

    boost::intrusive_ptr<CMeshSceneNode> empty(new CMeshSceneNode(nullptr, res::SRecord(), 0, core::vector3df(),
                                                                  core::quaternion(), core::vector3df(1, 1, 1)));
    EXPECT_STREQ(empty->getUID(), "");
    EXPECT_EQ(empty->getMaterialCount(), 0u);
    EXPECT_EQ(empty->getMaterial(0), nullptr);
}

// Command nodes draw their record's geometry and keep its two names
// interned; a record naming no geometry gives a node that draws nothing.
TEST_F(DatabaseMeshTest, CommandNodes)
{
    const CColladaDatabase db = openDatabase("commands.bsdb", meshtest::buildMemoryDatabase(true));
    std::vector<boost::intrusive_ptr<CCommandSceneNode>> nodes;
    for (std::uint32_t i = 0; i < 3; ++i) {
        CColladaFactory::NodePtr node = factory.createCommandSceneNode(db, driver.get(), db.getCommandNode(i));
        nodes.push_back(boost::dynamic_pointer_cast<CCommandSceneNode>(node));
        ASSERT_TRUE(nodes.back()) << i;
        EXPECT_EQ(node->getType(), scene::makeTypeCode('d', 'a', 'c', 'd'));
        EXPECT_EQ(node->getID(), 0);
    }
    ASSERT_TRUE(nodes[0]->getMesh());
    EXPECT_EQ(nodes[0]->getMesh()->getMeshBufferCount(), 2u);
    EXPECT_STREQ(nodes[0]->getFirstName().c_str(), "open");
    EXPECT_STREQ(nodes[0]->getSecondName().c_str(), "door");
    EXPECT_EQ(nodes[0]->getFirstName(), nodes[2]->getFirstName());
    EXPECT_NE(nodes[0]->getSecondName(), nodes[2]->getSecondName());
    EXPECT_STREQ(nodes[0]->getUID(), "geo");

    // The missing geometry: no mesh, nothing registered or drawn.
    EXPECT_EQ(nodes[1]->getMesh(), nullptr);
    scene->getRootSceneNode()->addChild(nodes[1]);
    EXPECT_TRUE(nodes[1]->onRegisterSceneNode(0));
    nodes[1]->render(1);
    EXPECT_TRUE(registerer.registrations.empty());
    EXPECT_TRUE(driver->draws.empty());
    scene->getRootSceneNode()->addChild(nodes[0]);
    nodes[0]->onRegisterSceneNode(0);
    EXPECT_EQ(registerer.registrations.size(), 2u);
}

namespace {

// The least skinned mesh: only the shared state of the base.
struct StateOnlySkin : ISkinnedMesh
{
    StateOnlySkin() : ISkinnedMesh(CColladaDatabase(boost::intrusive_ptr<CResFile>())) {}
    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return 0; }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    std::uint32_t getMeshType() const override { return EMT_SKINNED; }
    const scene::SGeometryBlock* getGeometryData() const override { return nullptr; }
    bool prepareBuffer(std::uint32_t, std::uint32_t) override { return false; }
    bool isSoftwareSkinned() override { return false; }
    bool isBufferSoftwareSkinned(std::uint32_t) const override { return false; }
    void skinBuffer(std::uint32_t) override {}
    void updateJointMatrices(std::uint32_t, video::CMaterial*) override {}
    void bindRoot(CRootSceneNode*) override {}
    const core::CMatrix4& getBindShapeMatrix() const override { return core::IdentityMatrix; }
    void setState(std::uint32_t state) { m_state = state; }
    core::aabbox3df box{0, 0, 0, 1, 1, 1};
};

} // namespace

// The skinning state word through one animation step each.
TEST(SkinnedMeshState, StepUpdatesFollowTheEnabledState)
{
    const struct
    {
        std::uint32_t before;
        bool processed;
        std::uint32_t after;
    } steps[] = {
        {0x1, false, 0x1 | 0x2 | 0x4 | 0x10}, // enabled: skins and is active
        {0x2, true, 0x4 | 0x10},              // just switched off, data processed: one more step
        {0x2, false, 0x0},                    // just switched off, bind pose
        {0x8 | 0x1, false, 0x1 | 0x2},        // forced off: the request holds for this step
        {0x20 | 0x10, false, 0x0},            // box moved: no longer active
    };
    for (const auto& s : steps) {
        StateOnlySkin skin;
        skin.setState(s.before);
        skin.updateSkinningState(s.processed);
        EXPECT_EQ(skin.getSkinningState(), s.after) << std::hex << s.before;
    }
    StateOnlySkin skin;
    EXPECT_EQ(skin.getSkinningState(), 0x3u);
    skin.requestSkinning(true);
    EXPECT_EQ(skin.getSkinningState(), 0x3u | 0x8 | 0x4);
    skin.setSkinningEnabled(false);
    skin.setState(0x2);
    skin.setSkinningActive(false);
    EXPECT_EQ(skin.getSkinningState(), 0x2u);
    skin.setSkinningActive(true);
    EXPECT_EQ(skin.getSkinningState(), 0x2u | 0x4 | 0x10);
    EXPECT_EQ(skin.getBufferInfluenceCount(3), 255);
    // The box is in drawing space already, and re-expressed once per step.
    core::CMatrix4 far;
    far.setTranslation(core::vector3df(50, 0, 0));
    EXPECT_EQ(skin.getTransformedBoundingBox(far), skin.box);
    core::aabbox3df box(0, 0, 0, 1, 1, 1);
    skin.setState(0);
    skin.updateBoundingBox(box);
    EXPECT_EQ(box, core::aabbox3df(0, 0, 0, 1, 1, 1)); // both matrices identity
    EXPECT_EQ(skin.getSkinningState(), 0x20u);
}
