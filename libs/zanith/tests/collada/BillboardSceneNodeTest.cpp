/*
 * Tests how billboard nodes are read from a database file and how they turn toward the active
 * camera. The fixture writes small database files into a temporary folder, opens them through the
 * resource manager, and has the factory build a node from a record's offset. Most tests then hang
 * the node under a shared parent, place the camera, bring parent and billboard up to date in that
 * order, and read the result from the columns of the absolute matrix. Nodes hold database handles,
 * so they have to be released before the databases, and the databases before the manager.
 */
#include "VectorExpectations.h"
#include "RecordingLogger.h"
#include "SceneConstructionBuilders.h"
#include "SceneDatabaseBuilder.h"
#include "SceneManagerFixtures.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CBillboardSceneNode.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;
using core::vector3df;

using zanith::test::expectNear;
namespace {

// The members follow the layout of the block in the file: mode at byte 0, reference at 4, front at
// 8 to 19 and up at 20 to 31.
struct SBlock
{
    // The tests use 2 for turning about the up axis alone and 0 for facing the camera fully.
    std::int32_t mode;
    std::int32_t reference;
    vector3df front;
    vector3df up;
};

// A billboard node record with its block; position, rotation and scale at
// their identity values unless the test changes them on the node.
Record billboardRecord(SceneDatabaseBuilder& b, const SBlock& block)
{
    const Record r = b.add(CSceneNode::RecordSize);
    b.string(r, 4, "board");
    // The rotation is a quaternion at bytes 24 to 39, so byte 36 is its fourth component, and a 1
    // there with zeros before it means no rotation. The scale follows at 40, 44 and 48.
    b.f32(r, 36, 1);
    for (std::uint32_t k = 0; k < 3; ++k)
        b.f32(r, 40 + 4 * k, 1);
    b.u32(r, 52, 1);
    const Record data = b.add(CBillboardSceneNode::BlockSize);
    b.i32(data, 0, block.mode);
    b.i32(data, 4, block.reference);
    // Flattened so that one loop can write both vectors: front.Z is value 2 and lands at byte 16,
    // up.Y is value 4 and lands at byte 24.
    const float values[6] = {block.front.X, block.front.Y, block.front.Z, block.up.X, block.up.Y, block.up.Z};
    for (std::uint32_t k = 0; k < 6; ++k)
        b.f32(data, 8 + 4 * k, values[k]);
    // Byte 76 of the node record links to the block. This link is what makes the record a
    // billboard, as the scene construction test shows.
    b.relative(r, 76, data);
    return r;
}

// Each axis takes four consecutive floats in M, so c = 2 reads elements 8, 9 and 10. The result is
// the image of a local axis, and its length is the scale along that axis.
vector3df column(const core::CMatrix4& m, int c)
{
    return vector3df(m.M[4 * c], m.M[4 * c + 1], m.M[4 * c + 2]);
}

// A database file with the billboards, a scene with a camera, and a parent
// node the billboards hang under.
struct BillboardTest : ::testing::Test
{
    BillboardTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        // The checker's state is static and outlives a fixture, so it is cleared both before and
        // after each test.
        brum::CrcChecker::Clear();
        video::SDriverLimits limits;
        video::IVideoDriver::resetLimits(limits);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
        scene = new scene::CSceneManager(driver.get(), nullptr, nullptr);
        scene->getRootSceneNode()->addChild(parent);
    }
    ~BillboardTest() override
    {
        // Nodes first: they hold the database handles.
        scene.reset();
        camera.reset();
        parent.reset();
        // The databases go while the manager that keeps their files is still there.
        databases.clear();
        manager.reset();
        brum::CrcChecker::Clear();
    }

    // Writes the block into a file of its own and returns the node built from it. The result is
    // null if the node is not a billboard; the expectation reports that but does not stop the
    // test.
    boost::intrusive_ptr<CBillboardSceneNode> make(const SBlock& block)
    {
        SceneDatabaseBuilder b;
        const Record r = billboardRecord(b, block);
        // A fresh name for each call, because the manager shares one loaded file between handles
        // of the same path. Reusing a name could give the second billboard the first one's block.
        const std::string name = "board" + std::to_string(++files) + ".bsdb";
        folder.write(name, b.buildText());
        // Held through unique_ptr, so a database keeps its address when the vector grows, and it
        // lives as long as the fixture needs it.
        databases.emplace_back(new CColladaDatabase(name.c_str()));
        EXPECT_TRUE(databases.back()->getResFile());
        CColladaFactory factory;
        // The builder's record is an offset from the root, so advancing the loaded root by it
        // finds the same record in the file.
        scene::ISceneNode::Ptr node = factory.createBillboardSceneNode(*databases.back(),
                                                              databases.back()->getRoot().advance(r, CSceneNode::RecordSize));
        boost::intrusive_ptr<CBillboardSceneNode> board(dynamic_cast<CBillboardSceneNode*>(node.get()));
        EXPECT_TRUE(board);
        return board;
    }

    // Creates the camera on the first call and makes it active; later calls move the same one. The
    // absolute position is updated before the view matrix that is derived from it.
    void placeCamera(const vector3df& position, const vector3df& target)
    {
        if (!camera) {
            camera = new scene::CCameraSceneNode(-1, position, target, false);
            scene->getRootSceneNode()->addChild(camera);
            scene->setActiveCamera(camera);
        }
        camera->setPosition(position);
        camera->setTarget(target);
        camera->updateAbsolutePosition();
        camera->updateViewAndFrustum();
    }

    // Brings the parent and then the billboard up to date.
    void update(CBillboardSceneNode& board)
    {
        parent->updateAbsolutePosition();
        // Moving the camera changes nothing in the node's own transformation, so the node is
        // marked dirty by hand to make it compute its facing again.
        board.setFlagBits(scene::ESNF_ABSOLUTE_DIRTY);
        EXPECT_TRUE(board.updateAbsolutePosition());
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    std::vector<std::unique_ptr<CColladaDatabase>> databases;
    int files = 0;
    boost::intrusive_ptr<videotest::RecordingDriver> driver{new videotest::RecordingDriver()};
    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::CEmptySceneNode> parent{new scene::CEmptySceneNode(0)};
    boost::intrusive_ptr<scene::CCameraSceneNode> camera;
};

const vector3df X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// Stands for a database mesh node of a given box.
struct SMeshStandIn : scene::CEmptySceneNode
{
    explicit SMeshStandIn(const core::aabbox3df& box) : CEmptySceneNode(0) { setBoundingBox(box); }
    // Reports the mesh type so that the billboard's box computation can take this child for a
    // mesh.
    std::uint32_t getType() const override { return ESNT_DAE_MESH; }
};

} // namespace

TEST_F(BillboardTest, FactoryBuildsTheNodeFromItsRecord)
{
    boost::intrusive_ptr<CBillboardSceneNode> board = make({2, 7, Z, Y});
    // A null node has to stop the test here, since the lines below go through the pointer.
    ASSERT_TRUE(board);
    EXPECT_EQ(board->getType(), scene::makeTypeCode('d', 'a', 'e', 'b'));
    EXPECT_STREQ(board->getName(), "board");
    EXPECT_EQ(board->getOrientationMode(), 2);
    EXPECT_EQ(board->getFacingReference(), 7);
}

// Two sibling records differ in the link at byte 76: the first has none and becomes a plain node,
// the second has one and becomes a billboard that still carries its name, position and child.
TEST_F(BillboardTest, SceneConstructionBuildsBillboardsForRecordsWithABlock)
{
    SceneDatabaseBuilder b;
    const Record roots = visualScene(b, "vs", "Main", 2);
    writeNode(b, roots, {"plain", "Plain", {0, 0, 0}, {1, 1, 1}, true});
    // Records of one table lie back to back, so the second root is one record size after the
    // first.
    const Record board = roots + CSceneNode::RecordSize;
    writeNode(b, board, {"flare", "Flare", {1, 2, 3}, {1, 1, 1}, true});
    const Record data = b.add(CBillboardSceneNode::BlockSize);
    // Mode 2 with front (0, 0, 1) and up (0, 1, 0): byte 16 is front.Z and byte 24 is up.Y. The
    // reference at byte 4 is not written.
    b.i32(data, 0, 2);
    b.f32(data, 16, 1);
    b.f32(data, 24, 1);
    b.relative(board, 76, data);
    // The child table sits at byte 56 of the node, beside the block link, so a billboard can have
    // both.
    const Record inner = b.table(board, 56, 1, CSceneNode::RecordSize);
    writeNode(b, inner, {"quad", "Quad", {0, 0, 0}, {1, 1, 1}, true});
    folder.write("scene.bsdb", b.buildText());
    const CColladaDatabase db("scene.bsdb");
    ASSERT_TRUE(db.getResFile());

    const boost::intrusive_ptr<CRootSceneNode> root = db.constructScene(nullptr, 0);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getChildren().size(), 2u);
    EXPECT_EQ(root->getChildren().front().getType(), ESNT_DAE_NODE);
    auto* flare = dynamic_cast<CBillboardSceneNode*>(&*std::next(root->getChildren().begin()));
    ASSERT_NE(flare, nullptr);
    EXPECT_STREQ(flare->getName(), "Flare");
    EXPECT_EQ(flare->getPosition(), vector3df(1, 2, 3));
    EXPECT_EQ(flare->getOrientationMode(), 2);
    ASSERT_EQ(flare->getChildren().size(), 1u);
    EXPECT_STREQ(flare->getChildren().front().getName(), "Quad");
}

TEST_F(BillboardTest, BoundingBoxCoversEveryFacing)
{
    struct SCase
    {
        SBlock block;
        core::aabbox3df expected;
    };
    // Child box (-1, 2, -3)..(3, 4, 1): R = |(3, 4, 1)| = sqrt(26).
    const float r = std::sqrt(26.0f);
    // In mode 2 the box keeps the child's own extent along a unit up axis and takes the radius,
    // about 5.1, along the other two. With up = Y the height stays 2 to 4 while X and Z become -r
    // to r. When no such axis can be used, all three take the radius.
    const SCase cases[] = {
        {{2, 0, Z, Y}, core::aabbox3df(-r, 2, -r, r, 4, r)},
        {{2, 0, Z, X}, core::aabbox3df(-1, -r, -r, 3, r, r)},
        {{2, 0, X, Z}, core::aabbox3df(-r, -r, -3, r, r, 1)},
        {{2, 0, Z, vector3df(0, 2, 0)}, core::aabbox3df(-r, -r, -r, r, r, r)},  // not a unit axis
        {{0, 0, Z, Y}, core::aabbox3df(-r, -r, -r, r, r, r)},                   // full billboard
    };
    for (const SCase& c : cases) {
        boost::intrusive_ptr<CBillboardSceneNode> board = make(c.block);
        boost::intrusive_ptr<SMeshStandIn> child(new SMeshStandIn(core::aabbox3df(-1, 2, -3, 3, 4, 1)));
        board->addChild(child);
        // The box is computed on request, after the child is in place.
        board->computeBoundingBox();
        const core::aabbox3df& box = board->getBoundingBox(0);
        expectNear(box.MinEdge, c.expected.MinEdge);
        expectNear(box.MaxEdge, c.expected.MaxEdge);
    }
}

// No camera is ever placed, so even a mode 0 block leaves the node unturned. With the parent at
// (5, 0, 0) and scale 2, the position (1, 2, 3) becomes (5 + 2, 4, 6) = (7, 4, 6), and the first
// axis is just the scaled X axis.
TEST_F(BillboardTest, WithoutCameraTheNodeIsAPlainTransformNode)
{
    boost::intrusive_ptr<CBillboardSceneNode> board = make({0, 2, Z, Y});
    parent->setPosition(vector3df(5, 0, 0));
    parent->setScale(vector3df(2, 2, 2));
    parent->addChild(board);
    board->setPosition(vector3df(1, 2, 3));
    update(*board);
    expectNear(board->getAbsolutePosition(), vector3df(7, 4, 6));
    expectNear(column(board->getAbsoluteTransformation(), 0), vector3df(2, 0, 0));
}

TEST_F(BillboardTest, FullBillboardFacesTheCamera)
{
    // Facing reference 2: the node's axes follow the camera's view axes
    // wherever the camera is.
    boost::intrusive_ptr<CBillboardSceneNode> screen = make({0, 2, Z, Y});
    // Any other reference: the front axis points at the camera's position.
    boost::intrusive_ptr<CBillboardSceneNode> eye = make({0, 0, Z, Y});
    parent->setPosition(vector3df(0, 0, 10));
    parent->addChild(screen);
    parent->addChild(eye);

    const vector3df positions[] = {vector3df(0, 0, 0), vector3df(30, 5, 10), vector3df(-4, 20, 40)};
    for (const vector3df& position : positions) {
        // The target lies a little off the pivot (0, 0, 10), so the view direction and the
        // direction from pivot to camera differ. Otherwise the two references could give the same
        // front and the test could not tell them apart.
        placeCamera(position, vector3df(0, 1, 10.5f));
        update(*screen);
        update(*eye);
        const float* view = camera->getViewMatrix().M;
        const core::CMatrix4& m = screen->getAbsoluteTransformation();
        // The view matrix turns world into camera space, so the camera's axes in world space are
        // its rows: elements 0, 4 and 8 make up the first.
        expectNear(column(m, 0), vector3df(view[0], view[4], view[8]));
        expectNear(column(m, 1), vector3df(view[1], view[5], view[9]));
        expectNear(column(m, 2), vector3df(view[2], view[6], view[10]));
        expectNear(screen->getAbsolutePosition(), vector3df(0, 0, 10));

        const vector3df toCamera = (position - vector3df(0, 0, 10)).normalize();
        expectNear(column(eye->getAbsoluteTransformation(), 2), toCamera);
        // The first axis has to be perpendicular to the front, or the facing would be sheared and
        // not a pure rotation.
        EXPECT_NEAR(column(eye->getAbsoluteTransformation(), 0).dotProduct(toCamera), 0.0f, 1e-5f);
        EXPECT_TRUE(screen->isAbsoluteNotIdentity());
    }
}

// The pivot is the parent's origin at (1, 0, 1). The camera's offset from it is flattened along
// the up axis: (11, 50, 1) gives (10, 50, 0), which leaves X as the front.
TEST_F(BillboardTest, AxisBillboardTurnsOnlyAboutItsUpAxis)
{
    boost::intrusive_ptr<CBillboardSceneNode> board = make({2, 0, Z, Y});
    parent->setPosition(vector3df(1, 0, 1));
    parent->addChild(board);
    // The node's own relative transformation is applied before the facing.
    board->setPosition(vector3df(0, 0, 2));

    struct SCase
    {
        vector3df camera;
        vector3df front;
    };
    const SCase cases[] = {
        {vector3df(11, 50, 1), X},                                  // height does not tilt it
        {vector3df(1, -3, -9), -Z},                                 // behind: half a turn
        {vector3df(-9, 0, 1), -X},                                  // the negative sense of turn
        {vector3df(4, 2, 4), vector3df(1, 0, 1).normalize()},
    };
    for (const SCase& c : cases) {
        placeCamera(c.camera, vector3df(1, 0, 1));
        update(*board);
        const core::CMatrix4& m = board->getAbsoluteTransformation();
        expectNear(column(m, 1), Y);
        expectNear(column(m, 2), c.front);
        // The offset (0, 0, 2) is turned along with the node, so it ends up two units along the
        // front. With front X the node lies at (3, 0, 1).
        expectNear(board->getAbsolutePosition(), vector3df(1, 0, 1) + c.front * 2);
    }
}

TEST_F(BillboardTest, TransformedBoxFollowsTheParentNotTheCamera)
{
    boost::intrusive_ptr<CBillboardSceneNode> board = make({0, 0, Z, Y});
    board->addChild(new SMeshStandIn(core::aabbox3df(-1, -1, 0, 1, 1, 0)));
    board->computeBoundingBox();
    parent->setPosition(vector3df(0, 0, 10));
    parent->addChild(board);

    placeCamera(vector3df(10, 0, 10), vector3df(0, 0, 10));
    update(*board);
    // A copy and not a reference, so that the second update cannot change the values it is
    // compared with.
    const core::aabbox3df first = board->getTransformedBoundingBox(0);
    placeCamera(vector3df(-3, 7, 2), vector3df(0, 0, 10));
    update(*board);
    const core::aabbox3df second = board->getTransformedBoundingBox(0);
    // The flat box has its farthest corner at (1, 1, 0), which gives a radius of sqrt(2). Around
    // the pivot at z = 10 the box spans about 8.59 to 11.41 in z, wherever the camera stands.
    const float r = std::sqrt(2.0f);
    expectNear(first.MinEdge, vector3df(-r, -r, 10 - r));
    expectNear(first.MaxEdge, vector3df(r, r, 10 + r));
    expectNear(second.MinEdge, first.MinEdge);
    expectNear(second.MaxEdge, first.MaxEdge);
}

TEST_F(BillboardTest, DegenerateBlockHidesTheSubtreeAtThePivot)
{
    // Front and up parallel, and a block that does not lie in the file: the
    // facing has no rotation left, but the pivot stays and nothing else breaks.
    boost::intrusive_ptr<CBillboardSceneNode> parallel = make({0, 0, Y, Y});
    RecordingLogger logger;
    parent->setPosition(vector3df(3, 4, 5));
    parent->addChild(parallel);
    placeCamera(vector3df(0, 0, 0), vector3df(3, 4, 5));
    // Updated twice to show that the collapsed matrix is stable and that the second pass adds no
    // message.
    for (int i = 0; i < 2; ++i) {
        update(*parallel);
        const core::CMatrix4& m = parallel->getAbsoluteTransformation();
        for (int c = 0; c < 3; ++c)
            expectNear(column(m, c), vector3df(0, 0, 0));
        expectNear(parallel->getAbsolutePosition(), vector3df(3, 4, 5));
    }
    // The content error is said once per node, not once per frame.
    std::size_t said = 0;
    for (const auto& line : logger.lines)
        said += line.first.find("Billboard \"board\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1u);

    SceneDatabaseBuilder b;
    const Record r = billboardRecord(b, {0, 0, Z, Y});
    // Replaces the link to the block with a distance of one mebibyte, far past the end of this
    // small file.
    b.i32(r, 76, 0x100000);
    folder.write("far.bsdb", b.buildText());
    const CColladaDatabase db("far.bsdb");
    ASSERT_TRUE(db.getResFile());
    // Built directly from the record, without the factory that make() goes through.
    boost::intrusive_ptr<CBillboardSceneNode> far(
        new CBillboardSceneNode(db, db.getRoot().advance(r, CSceneNode::RecordSize)));
    EXPECT_EQ(far->getOrientationMode(), 0);
    parent->addChild(far);
    update(*far);
    expectNear(column(far->getAbsoluteTransformation(), 0), vector3df(0, 0, 0));
    // Detached because db is a local: the parent belongs to the fixture and would otherwise keep
    // the node, and its handle, past the end of the test.
    far->remove();
}
