// Cameras built from scene-database camera records: their set-up from the
// record and the database's up axis, and the free camera's per-frame target
// and up vector.

#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CColladaFactoryWrapperBase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CEmptySceneNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

struct DatabaseCameraTest : ::testing::Test
{
    DatabaseCameraTest()
    {
        // Tests reuse names such as camera0.bsdb with other bytes, so the static checker is
        // cleared here and again at the end. The data path has to point at the temporary folder
        // before the first open().
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
    }
    ~DatabaseCameraTest() override
    {
        // Databases go before the manager, and both before the checker is cleared. Left to the
        // member destructors, they would still be alive when Clear() runs.
        databases.clear();
        manager.reset();
        brum::CrcChecker::Clear();
    }

    // A database of one camera record; answers the record in the loaded file.
    res::SRecord open(const SceneDatabaseBuilder::Camera& camera, std::uint32_t upAxis = 1)
    {
        SceneDatabaseBuilder b;
        b.upAxis(upAxis);
        const Record r = b.cameras({camera});
        // The count of open databases makes the name unique: camera0.bsdb, then camera1.bsdb. A
        // test that opens several files does not overwrite one that is still loaded.
        const std::string name = "camera" + std::to_string(databases.size()) + ".bsdb";
        folder.write(name, b.buildText());
        // The fixture owns the database until its destructor, so the returned record and the
        // reference from db() stay usable for the whole test. The vector holds pointers, so its
        // growth moves no database.
        databases.emplace_back(new CColladaDatabase(name.c_str()));
        EXPECT_TRUE(databases.back()->getResFile());
        return databases.back()->getRoot().advance(r, 52);
    }
    // The database opened last. open() must have run first, because back() on an empty vector is
    // undefined; a second open() changes the answer.
    const CColladaDatabase& db() const { return *databases.back(); }

    // A free camera made by the engine factory.
    boost::intrusive_ptr<CCameraFreeSceneNode> freeCamera(const SceneDatabaseBuilder::Camera& camera)
    {
        // A statement of its own: as arguments of one call, open() and db() would be evaluated in
        // an unspecified order.
        const res::SRecord record = open(camera);
        CColladaFactory factory;
        const scene::ISceneNode::Ptr node = factory.createCameraSceneNode(db(), record);
        boost::intrusive_ptr<CCameraFreeSceneNode> free(dynamic_cast<CCameraFreeSceneNode*>(node.get()));
        EXPECT_TRUE(free);
        return free;
    }

    // Declaration order is construction order: the file system takes the address of frameworkFs
    // and the manager takes the file system, so neither may move above what it points to.
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    std::vector<std::unique_ptr<CColladaDatabase>> databases;
};

// EXPECT_FLOAT_EQ allows 4 ULPs, which around an expected 0 is practically an exact match. Results
// of a rotation, with rounding left near 0, need EXPECT_NEAR instead.
void expectVector(const core::vector3df& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.X, x);
    EXPECT_FLOAT_EQ(actual.Y, y);
    EXPECT_FLOAT_EQ(actual.Z, z);
}

} // namespace

TEST_F(DatabaseCameraTest, ConstructionTakesTheRecordAndTheUpAxis)
{
    SceneDatabaseBuilder::Camera perspective;
    perspective.id = "cam-persp";
    perspective.value = 0.75f;
    perspective.aspect = 1.5f;
    perspective.nearPlane = 0.25f;
    perspective.farPlane = 512.0f;
    const res::SRecord record = open(perspective, 2);
    // Taken after open(), so that the check sees only the one reference the camera adds, however
    // many are held already.
    const std::uint32_t before = db().getResFile()->getReferenceCount();

    const boost::intrusive_ptr<CCameraSceneNode> camera(new CCameraSceneNode(db(), record));
    EXPECT_EQ(db().getResFile()->getReferenceCount(), before + 1); // the camera's database copy
    EXPECT_EQ(camera->getID(), 0);
    expectVector(camera->getPosition(), 0, 0, 0);
    expectVector(camera->getTarget(), 0, 0, 100);
    EXPECT_FALSE(camera->getTargetNode());
    expectVector(camera->getUpVector(), 0, 0, 1);
    EXPECT_STREQ(camera->getUID(), "cam-persp");
    EXPECT_EQ(camera->getType(), 0x63656164u);
    EXPECT_FALSE(camera->isOrthogonal());
    EXPECT_FLOAT_EQ(camera->getFOV(), 0.75f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.5f);
    EXPECT_FLOAT_EQ(camera->getNearValue(), 0.25f);
    EXPECT_FLOAT_EQ(camera->getFarValue(), 512.0f);

    // Orthographic: the magnification is set and the field of view stays the
    // engine's default.
    SceneDatabaseBuilder::Camera ortho;
    ortho.id = "cam-ortho";
    // Projection 1 sends the record's value to the magnification; the camera above, with the
    // default projection, got its 0.75 as the field of view.
    ortho.projection = 1;
    ortho.value = 2.0f;
    const res::SRecord orthoRecord = open(ortho);
    const boost::intrusive_ptr<CCameraSceneNode> flat(new CCameraSceneNode(db(), orthoRecord));
    const scene::CCameraSceneNode engineDefaults(0, core::vector3df(), core::vector3df(0, 0, 100), false);
    EXPECT_TRUE(flat->isOrthogonal());
    EXPECT_FLOAT_EQ(flat->getMagnification(), 2.0f);
    EXPECT_FLOAT_EQ(flat->getFOV(), engineDefaults.getFOV());
}

TEST_F(DatabaseCameraTest, UpAxisChoosesTheUpVector)
{
    const scene::CCameraSceneNode engineDefaults(0, core::vector3df(), core::vector3df(0, 0, 100), false);
    // 0, 1 and 2 give the x, y and z axis. 3 is the first value past them and 0xFFFFFFFF the
    // largest; both must leave the up vector that the engine's constructor sets.
    const struct
    {
        std::uint32_t axis;
        core::vector3df up;
    } cases[] = {{0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 1}}, {3, engineDefaults.getUpVector()},
                 {0xFFFFFFFFu, engineDefaults.getUpVector()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        SceneDatabaseBuilder::Camera record;
        record.id = "c";
        const res::SRecord r = open(record, c.axis);
        const boost::intrusive_ptr<CCameraSceneNode> camera(new CCameraSceneNode(db(), r));
        EXPECT_EQ(camera->getUpVector(), c.up);
    }
}

TEST_F(DatabaseCameraTest, FactoryBuildsFreeCamerasAlsoThroughAWrapper)
{
    SceneDatabaseBuilder::Camera record;
    record.id = "free";
    const res::SRecord r = open(record);
    CColladaFactory factory;
    CColladaFactoryWrapperBase wrapper(&factory);
    const scene::ISceneNode::Ptr node = wrapper.createCameraSceneNode(db(), r);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getType(), 0x43656164u);
    EXPECT_STREQ(node->getUID(), "free");
    // A null record yields a null node, not a camera with default values.
    EXPECT_FALSE(factory.createCameraSceneNode(db(), res::SRecord()));
}

// Target = the position plus s times the viewing direction, s being the
// largest of x, y, 1 and z of the position, signs included.
TEST_F(DatabaseCameraTest, FreeCameraAimsFromItsTransformation)
{
    // In the second case s = max(10, 250, 1, 40) = 250, so z becomes 40 - 250 = -210. In the third
    // no coordinate exceeds 1, so s = 1 and z goes from -3 to -4; the size of -500 does not count.
    const struct
    {
        core::vector3df position;
        core::vector3df direction;
        core::vector3df target;
    } cases[] = {
        {{0, 0, 0}, {0, 0, -1}, {0, 0, -1}},
        {{10, 250, 40}, {0, 0, -1}, {10, 250, -210}},
        {{-500, -20, -3}, {0, 0, -1}, {-500, -20, -4}},
        {{0.5f, 0.25f, 7}, {1, 0, 0}, {7.5f, 0.25f, 7}},     // z is compared last
        {{300, -2, 20}, {0, 1, 0}, {300, 298, 20}},          // x starts the comparison
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.X << " " << c.position.Y << " " << c.position.Z);
        SceneDatabaseBuilder::Camera record;
        record.id = "free";
        record.direction[0] = c.direction.X;
        record.direction[1] = c.direction.Y;
        record.direction[2] = c.direction.Z;
        const auto camera = freeCamera(record);
        camera->setPosition(c.position);
        camera->updateAbsolutePosition();
        EXPECT_TRUE(camera->onRegisterSceneNode(0));
        expectVector(camera->getTarget(), c.target.X, c.target.Y, c.target.Z);
    }
}

TEST_F(DatabaseCameraTest, FreeCameraTurnsItsUpVectorWithoutNormalising)
{
    SceneDatabaseBuilder::Camera record;
    record.id = "free";
    const auto camera = freeCamera(record);
    expectVector(camera->getUpVector(), 0, 1, 0);

    // Scaled by 2 and turned a quarter about z: up (0, 1, 0) becomes (-2, 0, 0);
    // the direction (0, 0, -1) stays along z, twice as long.
    camera->setScale(core::vector3df(2, 2, 2));
    // The sine and cosine of 45 degrees make a turn of 90 degrees about z. The constants are
    // rounded, hence the tolerance in the checks below.
    camera->setRotation(core::quaternion(0, 0, 0.70710677f, 0.70710677f));
    camera->setPosition(core::vector3df(1, 2, 3));
    camera->updateAbsolutePosition();
    camera->onRegisterSceneNode(0);
    EXPECT_NEAR(camera->getUpVector().X, -2.0f, 1e-5f);
    EXPECT_NEAR(camera->getUpVector().Y, 0.0f, 1e-5f);
    EXPECT_NEAR(camera->getUpVector().Z, 0.0f, 1e-5f);
    // s = max(1, 2, 1, 3) = 3: target = (1, 2, 3) + 3 * (0, 0, -2).
    EXPECT_NEAR(camera->getTarget().X, 1.0f, 1e-5f);
    EXPECT_NEAR(camera->getTarget().Y, 2.0f, 1e-5f);
    EXPECT_NEAR(camera->getTarget().Z, -3.0f, 1e-5f);
}

TEST_F(DatabaseCameraTest, FreeCameraReplacesASetTargetAndIgnoresTrackedNodes)
{
    SceneDatabaseBuilder::Camera record;
    record.id = "free";
    const auto camera = freeCamera(record);
    const scene::ISceneNode::Ptr other(new scene::CEmptySceneNode(3));
    other->setPosition(core::vector3df(50, 50, 50));
    // The node gets a place well off the camera's axis, so a camera that followed it would show it
    // in its target or rotation.
    other->updateAbsolutePosition();
    camera->setTrackedNode(other);

    camera->setTarget(core::vector3df(9, 9, 9));
    expectVector(camera->getTarget(), 9, 9, 9);
    camera->updateAbsolutePosition();
    camera->onRegisterSceneNode(0);
    // At the origin s is 1, so the target is (0, 0, 0) + 1 * (0, 0, -1); the (9, 9, 9) set above
    // is gone.
    expectVector(camera->getTarget(), 0, 0, -1);
    // The view was built from that target: the camera looks down -z.
    const core::CMatrix4& view = camera->getViewMatrix();
    const core::vector3df ahead = view.transformVect(core::vector3df(0, 0, -5));
    const core::vector3df behind = view.transformVect(core::vector3df(0, 0, 5));
    // Unequal depths show that the view runs along z; a camera looking along x or y would give
    // both points the same depth. Which sign lies ahead is left open.
    EXPECT_NE(ahead.Z, behind.Z);
    EXPECT_FLOAT_EQ(camera->getRotation().W, 1.0f); // not turned towards the tracked node
}
