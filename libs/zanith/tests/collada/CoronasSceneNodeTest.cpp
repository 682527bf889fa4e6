// Corona nodes: construction from the corona record, size and attributes,
// registration, the quad computed at each draw and the depth state around it.

#include "VectorExpectations.h"
#include "DrawRecordingDriver.h"
#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "RecordingRegisterer.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CCoronasSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICullingDataConsumer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using RS = video::detail::renderpass::SRenderState;

using zanith::test::expectNear;
namespace {

// Notes the depth function and the changed byte in force at each draw.
class DepthRecordingDriver : public videotest::DrawRecordingDriver
{
public:
    // One entry per draw, in draw order: the depth function first, then whether the render state
    // was marked changed.
    std::vector<std::pair<std::uint32_t, bool>> depthAtDraw;

protected:
    void drawPrimitivesImpl(video::CVertexStreams& streams, const video::CPrimitiveStream& primitives,
                            std::uint32_t flag) override
    {
        // Recorded before the base class handles the draw, so the pair shows the state the draw
        // was issued with, not what the node restores afterwards.
        depthAtDraw.emplace_back(getMaterialRenderStates().get(RS::DepthFunc), isMaterialRenderStateDirty());
        DrawRecordingDriver::drawPrimitivesImpl(streams, primitives, flag);
    }
};

using Registerer = zanith::test::RecordingRegisterer;

class Consumer : public scene::ICullingDataConsumer
{
public:
    // Keeps each call in order and does nothing else, so a test can check both the count and the
    // arguments.
    void process(scene::ISceneNode* node, std::uint32_t part) override { calls.emplace_back(node, part); }
    std::vector<std::pair<scene::ISceneNode*, std::uint32_t>> calls;
};

// A factory whose materials come from one renderer.
class MaterialFactory : public CColladaFactory
{
public:
    // Must be set before a material is created; tests that bind none leave it null.
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    // Ignores the record and returns a new, unnamed material on each call. Two equal pointers
    // therefore mean that the root reused its entry rather than asking the factory again.
    boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase&, video::IVideoDriver*,
                                                          const res::SRecord&, CRootSceneNode*) override
    {
        return video::CMaterial::allocate(renderer, nullptr, 0);
    }
};

// Runs corona nodes against a driver that records draws instead of making them, so vertices and
// render states can be compared as numbers. make() writes a small database and creates a node from
// it through the factory; useCamera() or useIdentityView() then puts the matrices into the driver,
// which must happen before render() computes a quad. The camera is attached to the scene once and
// shared by all nodes of a test.
struct CoronasSceneNodeTest : ::testing::Test
{
    CoronasSceneNodeTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        video::SDriverLimits limits;
        video::IVideoDriver::resetLimits(limits);
        core::SSharedString::poolHook(true);
        // The driver gets its limits and a framebuffer before the scene manager is built on it.
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
        scene = new scene::CSceneManager(driver.get(), nullptr, nullptr);
        scene->getRootSceneNode()->addChild(camera);
        scene->setActiveCamera(camera);
    }
    ~CoronasSceneNodeTest() override
    {
        // Nodes and the root are dropped before the scene and the databases they were created
        // from, and the driver goes only after all of them. The file manager follows the
        // databases.
        nodes.clear();
        root.reset();
        scene.reset();
        camera.reset();
        factory.renderer.reset();
        databases.clear();
        driver.reset();
        manager.reset();
        // Undoes the hook set in the constructor, once the objects released above are gone.
        core::SSharedString::poolHook(false);
        brum::CrcChecker::Clear();
    }

    // A node from a new database; withRoot gives it a root of that database.
    boost::intrusive_ptr<CCoronasSceneNode> make(const SceneDatabaseBuilder::Corona& corona, bool withRoot = false)
    {
        // The database holds one corona and one material entry, the latter named "glow-material"
        // so that tests can find it through the root.
        SceneDatabaseBuilder b;
        const auto r = b.coronas({corona});
        const auto material = b.table(b.root(), 120, 1, 36);
        b.string(material, 0, "glow-material");
        // Numbered by the databases made so far, corona0.bsdb and then corona1.bsdb, so a test
        // that calls make() in a loop does not overwrite a file an earlier database was read from.
        const std::string name = "corona" + std::to_string(databases.size()) + ".bsdb";
        folder.write(name, b.buildText());
        // The database stays in the fixture because the node and the root are built from a
        // reference to it. Holding it by unique_ptr keeps its address fixed when the vector grows.
        databases.emplace_back(new CColladaDatabase(name.c_str(), &factory));
        EXPECT_TRUE(databases.back()->getResFile());
        if (withRoot)
            root = new CRootSceneNode(*databases.back());
        const scene::ISceneNode::Ptr node =
            factory.createCoronasSceneNode(*databases.back(), driver.get(), databases.back()->getRoot().advance(r, 36),
                                           withRoot ? root.get() : nullptr);
        // The factory returns the base type. EXPECT is used because ASSERT cannot appear in a
        // function that returns a value; on a wrong type the caller gets null.
        boost::intrusive_ptr<CCoronasSceneNode> corona_(dynamic_cast<CCoronasSceneNode*>(node.get()));
        EXPECT_TRUE(corona_);
        if (corona_) {
            // Being under the scene's root lets the node reach the scene's active camera and node
            // registerer, which the tests switch on and off through the scene.
            scene->getRootSceneNode()->addChild(corona_);
            nodes.push_back(corona_);
        }
        return corona_;
    }

    // Projection and view as the camera leaves them in the driver.
    void useCamera(const core::vector3df& position, const core::vector3df& target)
    {
        // The camera is not rendered here, so its matrices are copied to the driver by hand. The
        // order matters: position and target first, then the updates, and only then are the
        // matrices read.
        camera->setPosition(position);
        camera->setTarget(target);
        camera->updateAbsolutePosition();
        camera->updateViewAndFrustum();
        driver->setTransform(video::ETS_PROJECTION, camera->getProjectionMatrix());
        driver->setTransform(video::ETS_VIEW, camera->getViewMatrix());
    }

    // Identity projection and view with the camera at the origin looking down
    // -z: the unprojection is the identity and D = (0, 0, 1).
    void useIdentityView()
    {
        camera->setPosition(core::vector3df(0, 0, 0));
        camera->setTarget(core::vector3df(0, 0, -1));
        camera->updateAbsolutePosition();
        // These replace what the camera would have supplied: the camera still gives its position
        // and viewing direction, while the matrices used for projecting come from the driver.
        driver->setTransform(video::ETS_PROJECTION, core::CMatrix4());
        driver->setTransform(video::ETS_VIEW, core::CMatrix4());
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    // Built in declaration order: frameworkFs, then this wrapper around it, then the manager that
    // takes the wrapper.
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    // Declared ahead of the databases, which are given its address.
    MaterialFactory factory;
    boost::intrusive_ptr<DepthRecordingDriver> driver{new DepthRecordingDriver};
    boost::intrusive_ptr<scene::CSceneManager> scene;
    // The fixture holds its own reference, so the camera survives being removed as the active
    // camera and is released after the scene.
    boost::intrusive_ptr<scene::CCameraSceneNode> camera{
        new scene::CCameraSceneNode(1, core::vector3df(), core::vector3df(0, 0, -1), false)};
    std::vector<std::unique_ptr<CColladaDatabase>> databases;
    std::vector<boost::intrusive_ptr<CCoronasSceneNode>> nodes;
    boost::intrusive_ptr<CRootSceneNode> root;
};

core::vector3df position(const CCoronasSceneNode& node, int i)
{
    // Copies the position of corner i, which must be 0 to 3, since the node has four vertices.
    const float* p = node.getVertices()[i].Position;
    return core::vector3df(p[0], p[1], p[2]);
}

} // namespace

TEST_F(CoronasSceneNodeTest, ConstructionFromTheRecord)
{
    SceneDatabaseBuilder::Corona record;
    record.id = "glow";
    record.width = 3;
    record.height = 4;
    record.speed = 0.5f;
    record.offset = 0.25f;
    const auto node = make(record);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getID(), -1);
    EXPECT_STREQ(node->getName(), "glow");
    EXPECT_EQ(node->getType(), 0x736E7263u);
    EXPECT_EQ(node->getWidth(), 3.0f);
    EXPECT_EQ(node->getHeight(), 4.0f);
    EXPECT_EQ(node->getRotationSpeed(), 0.5f);
    EXPECT_EQ(node->getRotationOffset(), 0.25f);
    // Construction binds no material; that takes a separate bindMaterial() call.
    EXPECT_FALSE(node->getMaterial(0));
    // A minimum above the maximum is an empty box: the node reports no extent of its own, as its
    // quad only exists once a draw has computed it.
    EXPECT_EQ(node->getBoundingBox(0).MinEdge.X, FLT_MAX);
    EXPECT_EQ(node->getBoundingBox(0).MaxEdge.Z, -FLT_MAX);

    // Matches the corner order of the quad: vertices 0 and 1 lie on the right side with U = 1, 2
    // and 3 on the left with U = 0, and the upper corners 1 and 3 have V = 0.
    const float uv[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const CCoronasSceneNode::SVertex& v = node->getVertices()[i];
        EXPECT_EQ(v.TexCoord[0], uv[i][0]);
        EXPECT_EQ(v.TexCoord[1], uv[i][1]);
        EXPECT_EQ(v.Color, 0xFFFFFFFFu);
        // All four corners stay at the origin until the first render computes them.
        EXPECT_EQ(position(*node, i), core::vector3df(0, 0, 0));
    }

    // Streams over the node's own array, read in place: position, one texture
    // coordinate, normal and colour, 36 bytes a vertex.
    const auto& streams = node->getVertexStreams();
    ASSERT_TRUE(streams);
    EXPECT_EQ(streams->vertexCount, 4u);
    EXPECT_EQ(streams->texCoordCount, 1u);
    // Four bits are set, one for each of the four streams checked next.
    EXPECT_EQ(streams->attributeMask, 0x30003u);
    ASSERT_EQ(streams->streams.size(), 4u);
    const video::IBuffer* buffer = streams->streams[0].buffer.get();
    ASSERT_TRUE(buffer);
    for (const video::SVertexStream& s : streams->streams) {
        EXPECT_EQ(s.buffer.get(), buffer);
        // Three position floats, two texture floats, three normal floats and a 4 byte colour: 12 +
        // 8 + 12 + 4 = 36. All streams share one interleaved buffer, so they share the stride too.
        EXPECT_EQ(s.stride, 36u);
    }
    // Four vertices of 36 bytes.
    EXPECT_EQ(buffer->getSize(), 144u);
    EXPECT_EQ(buffer->getUsage(), video::EBU_NONE);
    // The buffer points at the node's array instead of a copy, so corners rewritten by render()
    // are seen by the next draw without an upload, and the pointer is good only as long as the
    // node.
    EXPECT_EQ(buffer->getClientData(), static_cast<const void*>(node->getVertices()));
}

TEST_F(CoronasSceneNodeTest, SizeAndAttributes)
{
    const auto node = make({"c"});
    // A zero width or height is replaced by 1, each on its own: (0, 5) becomes (1, 5) and (2, 0)
    // becomes (2, 1).
    node->setSize(0, 5);
    EXPECT_EQ(node->getWidth(), 1.0f);
    EXPECT_EQ(node->getHeight(), 5.0f);
    node->setSize(2, 0);
    EXPECT_EQ(node->getWidth(), 2.0f);
    EXPECT_EQ(node->getHeight(), 1.0f);

    boost::intrusive_ptr<io::CAttributes> out(new io::CAttributes(nullptr));
    node->setSize(6, 7);
    node->serializeAttributes(out.get(), nullptr);
    EXPECT_EQ(out->getAttributeCount(), 3);
    EXPECT_EQ(out->getFloat("Width"), 6.0f);
    EXPECT_EQ(out->getFloat("Height"), 7.0f);
    EXPECT_EQ(out->getColor("VColor").color, 0xFFFFFFFFu);

    boost::intrusive_ptr<io::CAttributes> in(new io::CAttributes(nullptr));
    // Width is left out on purpose, to show what a missing attribute does to a size that was 6
    // before.
    in->addColor("VColor", video::SColor(0x80402010u), false);
    in->addFloat("Height", 9.0f, false);
    node->deserializeAttributes(in.get(), nullptr);
    EXPECT_EQ(node->getWidth(), 1.0f); // absent: 0, then setSize
    EXPECT_EQ(node->getHeight(), 9.0f);
    // The colour is written to the first vertex only; the second keeps its white.
    EXPECT_EQ(node->getVertices()[0].Color, 0x80402010u);
    EXPECT_EQ(node->getVertices()[1].Color, 0xFFFFFFFFu);

    boost::intrusive_ptr<io::CAttributes> none(new io::CAttributes(nullptr));
    // An empty set does not keep the old values: the height of 9 falls back to 0 and then to 1
    // through setSize(), and the missing colour is read as 0, which also replaces the one set
    // above.
    node->deserializeAttributes(none.get(), nullptr);
    EXPECT_EQ(node->getWidth(), 1.0f);
    EXPECT_EQ(node->getHeight(), 1.0f);
    EXPECT_EQ(node->getVertices()[0].Color, 0u);
}

TEST_F(CoronasSceneNodeTest, RegistersEveryFrameWithItsMaterial)
{
    // No parameters and no passes are needed, because this test compares material pointers and
    // never draws.
    factory.renderer = materialtest::buildRenderer(driver.get(), "r", {}, {});
    const auto node = make({"c"}, true);
    // The material comes from the root's list, made by the root when missing;
    // a record without an answer keeps the one bound before.
    node->bindMaterial(databases.back()->getMaterial(0), driver.get());
    const boost::intrusive_ptr<video::CMaterial> bound = node->getMaterial(0);
    ASSERT_TRUE(bound);
    EXPECT_EQ(root->findMaterial("glow-material"), bound);
    // The factory would return a different object if asked again, so the same pointer shows that
    // the root's list answered.
    node->bindMaterial(databases.back()->getMaterial(0), driver.get());
    EXPECT_EQ(node->getMaterial(0), bound);
    // An empty record finds nothing, and the node keeps its material instead of losing it.
    node->bindMaterial(res::SRecord(), nullptr);
    EXPECT_EQ(node->getMaterial(0), bound);

    Registerer registerer;
    // The registerer is a local object, so it is taken off the scene again before the test ends
    // and the pointer would dangle.
    scene->setNodeRegisterer(&registerer);
    EXPECT_TRUE(node->onRegisterSceneNode(5));
    // The second call with the same context is recorded as well: the node does not filter repeated
    // registrations.
    EXPECT_TRUE(node->onRegisterSceneNode(5));
    scene->setNodeRegisterer(nullptr);
    ASSERT_EQ(registerer.calls.size(), 2u);
    const Registerer::SCall& call = registerer.calls[0];
    EXPECT_EQ(call.node, node.get());
    EXPECT_EQ(call.context, 5u);
    EXPECT_EQ(call.material, bound.get());
    // Render data 1 is the value with which render() draws; 0 would only compute the quad.
    EXPECT_EQ(call.renderData, 1u);
    EXPECT_EQ(call.pass, 3u);
    EXPECT_EQ(call.position, nullptr);
    // The largest signed 32-bit value.
    EXPECT_EQ(call.layer, 0x7FFFFFFF);

    // Culling data takes a different path from render registration: registerNode() reports the
    // node once, as part 0, without a material.
    Consumer consumer;
    node->registerNode(consumer);
    ASSERT_EQ(consumer.calls.size(), 1u);
    EXPECT_EQ(consumer.calls[0], std::make_pair(static_cast<scene::ISceneNode*>(node.get()), 0u));
}

// With identity matrices the unprojection is the identity: a node at
// (1, 2, 4) has the screen point (0.5, 1), the centre C = (0.5, 1, -1), and a
// 1 by 2 corona has the half extents (2, 0, 0) and (0, 4, 0) before it turns
// about D = (0, 0, 1).
TEST_F(CoronasSceneNodeTest, QuadFollowsTheScreenPointAndSpins)
{
    // A quarter turn in radians, half of pi. It carries the right extent (2, 0, 0) to (0, 2, 0)
    // and the up extent (0, 4, 0) to (-4, 0, 0), as the expected values below show.
    const float quarter = 1.5707964f;
    const struct
    {
        const char* name;
        float speed, offset;
        core::vector3df node;
        core::vector3df r, u; // the turned half extents
    } cases[] = {
        {"still", 0, 0, {1, 2, 4}, {2, 0, 0}, {0, 4, 0}},
        {"offset", 0, quarter, {1, 2, 4}, {0, 2, 0}, {-4, 0, 0}},
        {"negative offset turns alike", 0, -quarter, {1, 2, 4}, {0, 2, 0}, {-4, 0, 0}},
        // Distance 4: 6.25 turns per 100 units is a quarter turn; 25 a whole one.
        {"speed", 6.25f, 0, {0, 0, 4}, {0, 2, 0}, {-4, 0, 0}},
        {"whole turn", 25.0f, 0, {0, 0, 4}, {2, 0, 0}, {0, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDatabaseBuilder::Corona record;
        record.id = "c";
        record.width = 1;
        record.height = 2;
        record.speed = c.speed;
        record.offset = c.offset;
        // Each case gets its own node and database, while the driver is shared, so the final check
        // on draws covers all the cases together.
        const auto node = make(record);
        node->setPosition(c.node);
        // The absolute position must be refreshed after the move, as nothing traverses the scene
        // here.
        node->updateAbsolutePosition();
        useIdentityView();
        node->render(0);
        // The node's X and Y are divided by its Z and doubled: (1, 2, 4) gives 2 * 1 / 4 = 0.5 and
        // 2 * 2 / 4 = 1. Each case keeps Z at 4, so the division is defined.
        const core::vector3df centre(2 * c.node.X / c.node.Z, 2 * c.node.Y / c.node.Z, -1);
        // For "still" this corner is (0.5, 1, -1) + (2, 0, 0) - (0, 4, 0) = (2.5, -3, -1); for
        // "offset" it is (0.5, 1, -1) + (0, 2, 0) - (-4, 0, 0) = (4.5, 3, -1).
        expectNear(position(*node, 0), centre + c.r - c.u);
        expectNear(position(*node, 1), centre + c.r + c.u);
        expectNear(position(*node, 2), centre - c.r - c.u);
        expectNear(position(*node, 3), centre - c.r + c.u);
        // The normal is D at all four corners and does not change with the spin, since the quad
        // turns about that very axis.
        for (int i = 0; i < 4; ++i)
            expectNear(core::vector3df(node->getVertices()[i].Normal[0], node->getVertices()[i].Normal[1],
                                       node->getVertices()[i].Normal[2]),
                       core::vector3df(0, 0, 1));
    }
    EXPECT_TRUE(driver->draws.empty()); // render data 0 computes only
}

TEST_F(CoronasSceneNodeTest, DrawsOverEverythingAndRestoresTheDepthFunction)
{
    const auto node = make({"c"});
    node->setPosition(core::vector3df(0, 0, -50));
    node->updateAbsolutePosition();
    useCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, -1));

    RS& states = driver->getMaterialRenderStates();
    ASSERT_EQ(states.get(RS::DepthFunc), 3u);
    // Cleared first, so that a changed mark seen at the draw was made by render() itself.
    driver->clearMaterialRenderStateDirty();
    node->render(1);
    ASSERT_EQ(driver->draws.size(), 1u);
    const auto& draw = driver->draws[0];
    EXPECT_EQ(draw.streams, node->getVertexStreams().get());
    EXPECT_EQ(draw.primitives.PrimitiveType, video::EPT_TRIANGLE_STRIP);
    EXPECT_EQ(draw.primitives.IndexCount, 4u);
    EXPECT_EQ(draw.primitives.IndexType, video::EIT_NONE);
    // The corners are computed in world space, so the world matrix must be identity; the node's
    // own transform would move the quad a second time.
    EXPECT_EQ(draw.world, core::CMatrix4());
    ASSERT_EQ(driver->depthAtDraw.size(), 1u);
    // During the draw the function is 7, "Always", and marked changed so that the driver applies
    // it.
    EXPECT_EQ(driver->depthAtDraw[0], std::make_pair(7u, true));
    EXPECT_EQ(driver->getMaterialRenderStates().get(RS::DepthFunc), 3u);
    // Putting 3 back is a change too and has to be marked, or the following draw could still run
    // with 7.
    EXPECT_TRUE(driver->isMaterialRenderStateDirty());

    // Straight ahead, the quad lies on the view axis, facing the camera, two
    // units in front of it.
    core::vector3df centre;
    for (int i = 0; i < 4; ++i) {
        // Opposite corners cancel out in the sum, so a quarter of it is the centre of the quad
        // whatever its size or spin.
        centre += position(*node, i);
        EXPECT_NEAR(position(*node, i).Z, -2.0f, 1e-4f);
    }
    expectNear(centre * 0.25f, core::vector3df(0, 0, -2));

    // Already "Always": nothing is marked changed.
    driver->getMaterialRenderStates().set(RS::DepthFunc, 7);
    // With 7 already in force the node has nothing to switch or restore, so both the draw and the
    // state after it must be unmarked.
    driver->clearMaterialRenderStateDirty();
    node->render(1);
    ASSERT_EQ(driver->depthAtDraw.size(), 2u);
    EXPECT_EQ(driver->depthAtDraw[1], std::make_pair(7u, false));
    EXPECT_FALSE(driver->isMaterialRenderStateDirty());
}

// A node in the camera plane or behind the camera has no screen position: the
// frame draws nothing and the vertices stay as they were.
TEST_F(CoronasSceneNodeTest, NodeBehindTheCameraIsNotDrawn)
{
    const auto node = make({"c"});
    useCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, -1));
    node->setPosition(core::vector3df(0, 0, -50));
    node->updateAbsolutePosition();
    // Computes one valid quad from a node ahead of the camera, as the reference for the frames
    // that must leave it untouched.
    node->render(0);
    std::vector<core::vector3df> before;
    for (int i = 0; i < 4; ++i)
        before.push_back(position(*node, i));

    // The first point is behind the camera; the second is the camera's own position and the third
    // is beside it in its plane. The last two have no depth along the view, so dividing by it
    // would give infinities or NaN.
    for (const core::vector3df& p : {core::vector3df(3, 1, 50), core::vector3df(0, 0, 0), core::vector3df(1, 1, 0)}) {
        SCOPED_TRACE(testing::Message() << p.X << " " << p.Y << " " << p.Z);
        node->setPosition(p);
        node->updateAbsolutePosition();
        // Uses render data 1, which would draw, so the empty draw list shows that the node gave
        // up.
        node->render(1);
        EXPECT_TRUE(driver->draws.empty());
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isfinite(position(*node, i).X));
            // Compared exactly, without a tolerance, because the vertices must not have been
            // written at all.
            EXPECT_EQ(position(*node, i), before[i]);
        }
    }

    // Without an active camera nothing happens either.
    scene->setActiveCamera(nullptr);
    // Back to the spot where the quad could be computed before, so only the missing camera can
    // explain that nothing is drawn.
    node->setPosition(core::vector3df(0, 0, -50));
    node->updateAbsolutePosition();
    node->render(1);
    EXPECT_TRUE(driver->draws.empty());
}

// A corona instance of a database scene binds the materials its bindings name
// by index, through the scene's root.
TEST_F(CoronasSceneNodeTest, DatabaseInstanceBindsItsMaterials)
{
    factory.renderer = materialtest::buildRenderer(driver.get(), "r", {}, {});
    SceneDatabaseBuilder b;
    SceneDatabaseBuilder::Corona record;
    record.id = "glow";
    b.coronas({record});
    // Two entries of 36 bytes, so the second name is written 36 bytes after the first.
    const auto materials = b.table(b.root(), 120, 2, 36);
    b.string(materials, 0, "first");
    b.string(materials + 36, 0, "second");
    const auto instance = b.add(20);
    // The instance refers to the corona by its id with a leading "#".
    b.string(instance, 4, "#glow");
    const auto binding = b.table(instance, 12, 1, 68);
    // The binding holds index 1, the second material. Using 1 rather than 0 tells a real lookup
    // apart from a default to the first entry.
    b.u32(binding, 8, 1);
    folder.write("instance.bsdb", b.buildText());
    databases.emplace_back(new CColladaDatabase("instance.bsdb", &factory));
    const CColladaDatabase& db = *databases.back();
    root = new CRootSceneNode(db);

    const scene::ISceneNode::Ptr node = db.createCoronas(driver.get(), db.getRoot().advance(instance, 20), root.get());
    auto* corona = dynamic_cast<CCoronasSceneNode*>(node.get());
    ASSERT_TRUE(corona);
    // The name comes from the corona record the instance refers to.
    EXPECT_STREQ(corona->getName(), "glow");
    ASSERT_TRUE(corona->getMaterial(0));
    EXPECT_EQ(corona->getMaterial(0), root->findMaterial("second"));
    // The root makes materials on demand: "first" is in the database, but no binding names it, so
    // it was never created.
    EXPECT_FALSE(root->findMaterial("first"));
}
