/*
 * Builds small scene databases in memory, writes them to a temporary folder and opens them through
 * the resource manager, to check what a collada root node does with its contents. The tests cover
 * lookup by id, materials, light bindings, external scenes, camera targets, late skins and IK
 * solvers. Some make a bare root through the factory and fill it by hand; others let
 * constructScene build the whole tree. Both ways share the fixture's factory, whose call list
 * shows what was asked for and in which order, and its log, which shows the messages. The data
 * path has to be set before a database is opened, because the tests open files by relative name.
 */
#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "SceneConstructionBuilders.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CCameraTargetTrackerSceneNode.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CSceneNodeAnimatorIK.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace zanith;
using namespace zanith::test;
using collada::CColladaDatabase;
using collada::CRootSceneNode;
using collada::CSceneNode;
using Record = SceneDatabaseBuilder::Record;

namespace {

// A driver whose file system is the test's (external files are retried in the
// folder the driver's file system gives).
class FileSystemMaterialDriver : public materialtest::MaterialDriver
{
public:
    // The pointer is not counted, so the file system must outlive the driver. The fixture sees to
    // this by resetting the driver in its destructor body, before its members go.
    explicit FileSystemMaterialDriver(io::IFileSystem* fileSystem) : m_fileSystem(fileSystem) {}
    io::IFileSystem* getFileSystem() const override { return m_fileSystem; }

private:
    io::IFileSystem* m_fileSystem;
};

// Factory for the root tests. The renderer must be set before a material is created and
// outsideLight before bindings are resolved, since the overrides hand these out as they are.
class RootFactory : public RecordingFactory
{
public:
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    scene::ISceneNode::Ptr outsideLight;

    boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase&, video::IVideoDriver*,
                                                          const res::SRecord& material,
                                                          CRootSceneNode*) override
    {
        // Recorded on each call, so a material that was made twice would show up as two entries.
        calls.push_back(std::string("material ") + material.string(0));
        return video::CMaterial::allocate(renderer, nullptr, 0);
    }
    NodePtr resolveMaterialLight(const CColladaDatabase&, video::CMaterial*, std::uint16_t, std::uint32_t,
                                 const char* url) override
    {
        calls.push_back(std::string("resolve ") + url);
        // The match is on part of the URL, so "#far" and "other.bsdb#far" both give the same node,
        // while "#ghost" gives null.
        return std::strstr(url, "far") ? outsideLight : nullptr;
    }
    NodePtr createCameraSceneNode(const CColladaDatabase&, const res::SRecord&) override
    {
        // The camera test casts to this type to read the target node. The call is not recorded, so
        // it does not appear in the call lists the tests compare.
        return new scene::CCameraTargetTrackerSceneNode(-1, core::vector3df(), core::vector3df(0, 0, 1), false,
                                                        nullptr);
    }
};

struct RootSceneNodeTest : ::testing::Test
{
    // Prepares the state the tests rely on: the data path points at the temporary folder, and the
    // driver exists before the renderer that is built with it. The renderer has one light
    // parameter "l" of size 4, which the light test uses at indexes 0 to 3.
    RootSceneNodeTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        core::SSharedString::poolHook(true);
        driver = new FileSystemMaterialDriver(fileSystem.get());
        factory.renderer = materialtest::buildRenderer(
            driver.get(), "r", {materialtest::param("l", video::ESPT_LIGHT, video::ESPVT_LIGHT, 4)}, {});
    }
    // Members are destroyed only after this body has run, so what they hold is released here by
    // hand, while the pool hook is still on. The renderer and the light go before the driver, and
    // the manager goes last.
    ~RootSceneNodeTest() override
    {
        factory.renderer.reset();
        factory.outsideLight.reset();
        driver.reset();
        manager.reset();
        core::SSharedString::poolHook(false);
        brum::CrcChecker::Clear();
    }

    void write(const std::string& name, const SceneDatabaseBuilder& b) { folder.write(name, b.buildText()); }
    // Writes the builder's text under the name and opens it again by that name. The database gets
    // the fixture's factory, so what it creates lands in factory.calls.
    CColladaDatabase open(const std::string& name, const SceneDatabaseBuilder& b)
    {
        write(name, b);
        return CColladaDatabase(name.c_str(), &factory);
    }
    // Counts the level 3 lines that contain the text. A count rather than a yes or no lets the
    // tests tell a message given once from one given twice.
    std::size_t logged(const std::string& text) const
    {
        return static_cast<std::size_t>(std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& line) {
            return line.first.find(text) != std::string::npos && line.second == 3;
        }));
    }

    // The order of these members matters: the file system is built from frameworkFs and the
    // manager from the file system, and members are initialised in the order they are declared.
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    RecordingLogger log;
    RootFactory factory;
    boost::intrusive_ptr<FileSystemMaterialDriver> driver;
};

} // namespace

TEST_F(RootSceneNodeTest, RegistriesAndNodeAnswers)
{
    SceneDatabaseBuilder b;
    // One block for three node records. Record i starts at nodes + i * RecordSize, and the string
    // at its offset 0 is the id the lookups below go by.
    const Record nodes = b.add(3 * CSceneNode::RecordSize);
    b.string(nodes, 0, "Cam");
    b.string(nodes + CSceneNode::RecordSize, 0, "Lamp");
    b.string(nodes + 2 * CSceneNode::RecordSize, 0, "Emit");
    const Record material = b.table(b.root(), 120, 1, 36);
    b.string(material, 0, "mat");
    const CColladaDatabase db = open("root.bsdb", b);
    ASSERT_TRUE(db.getResFile());
    auto record = [&](std::uint32_t i) { return db.getRoot().advance(nodes + i * CSceneNode::RecordSize, 80); };
    boost::intrusive_ptr<CRootSceneNode> root = factory.createRootSceneNode(db);
    EXPECT_EQ(root->getType(), scene::makeTypeCode('d', 'a', 'e', 'r'));

    // The nodes are made straight from their records and registered by hand, so the registries are
    // tested without building a scene.
    scene::ISceneNode::Ptr camera(new CSceneNode(db, record(0)));
    scene::ISceneNode::Ptr light(new CSceneNode(db, record(1)));
    scene::ISceneNode::Ptr emitter(new CSceneNode(db, record(2)));
    root->addCamera(camera);
    root->addLight(light);
    root->addEmitter(emitter);
    // Cameras and emitters ignore case, lights do not.
    EXPECT_EQ(root->findCamera("CAM"), camera);
    EXPECT_EQ(root->findEmitter("emit"), emitter);
    EXPECT_EQ(root->findLight("Lamp"), light);
    EXPECT_FALSE(root->findLight("lamp"));

    root->setAutomaticCulling(0, 3);
    EXPECT_EQ(root->getAutomaticCulling(0), 3u);

    // Materials: none at first; made once, then found by the record's id.
    EXPECT_EQ(root->getMaterialCount(), 0u);
    EXPECT_FALSE(root->getMaterial(0));
    const res::SRecord materialRecord = db.findMaterial("mat");
    EXPECT_FALSE(root->getOrCreateMaterial(materialRecord, nullptr)); // no driver: nothing made
    auto first = root->getOrCreateMaterial(materialRecord, driver.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(root->getOrCreateMaterial(materialRecord, driver.get()), first);
    EXPECT_EQ(root->getOrCreateMaterialById("mat", driver.get()), first);
    EXPECT_FALSE(root->getOrCreateMaterialById("absent", driver.get()));
    // One entry for five requests: the call without a driver and the unknown id never reach the
    // factory, and the repeated requests are answered from the root's own list.
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"material mat"}));
    EXPECT_EQ(root->getMaterialCount(), 1u);
    EXPECT_EQ(root->getMaterial(0), first);
    // With one material, index 0 is the last valid one. An index past the end gives null, as index
    // 0 did while the list was empty.
    EXPECT_FALSE(root->getMaterial(1));
    EXPECT_EQ(first->getOwner(), root.get());

    // "Source" follows the base attributes.
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    root->serializeAttributes(attributes.get(), nullptr);
    EXPECT_TRUE(attributes->existsAttribute("Name"));
    EXPECT_EQ(attributes->getString("Source"), db.getResFile()->getPath());

    // A root that goes first leaves its materials without owner.
    root->addNamedNode("named", camera);
    // The test's own pointer keeps the material alive past the root, so the owner can still be
    // read. If the root did not clear it, it would point at a destroyed object.
    root.reset();
    EXPECT_EQ(first->getOwner(), nullptr);
}

// Bindings in order: a light of this scene by "#name", one the factory finds
// elsewhere (added under the root once, even when bound twice), and one that
// nobody has (one message); the list is emptied.
TEST_F(RootSceneNodeTest, LightParametersResolveInTheSceneThenThroughTheFactory)
{
    SceneDatabaseBuilder b;
    const Record lights = b.table(b.root(), 96, 2, 48);
    b.string(lights, 0, "lamp");
    b.string(lights + 48, 0, "far");
    const CColladaDatabase db = open("lights.bsdb", b);
    const auto root = factory.createRootSceneNode(db);
    // The lamp is created with the root and added under it, so "#lamp" can be found in the scene.
    // The far light is created without a root, so it can come only from the factory.
    auto lamp = db.createLight(db.findLight("lamp"), root.get());
    root->addChild(lamp);
    factory.outsideLight = factory.createLightSceneNode(db, db.findLight("far"));
    ASSERT_TRUE(lamp && factory.outsideLight);
    auto material = video::CMaterial::allocate(factory.renderer, nullptr, 0);
    const std::uint16_t id = factory.renderer->getParameterID("l");

    // Four bindings for one parameter, at indexes 0 to 3, so the outcome of each can be read back
    // on its own.
    root->queueMaterialLightBinding(material.get(), id, 0, "#lamp");
    root->queueMaterialLightBinding(material.get(), id, 1, "#far");
    root->queueMaterialLightBinding(material.get(), id, 2, "other.bsdb#far");
    root->queueMaterialLightBinding(material.get(), id, 3, "#ghost");
    root->resolveLightParameters();

    EXPECT_EQ(root->getPendingLightBindingCount(), 0u);
    // "#lamp" is missing here because it was found in the scene. The other three went to the
    // factory in the order they were queued.
    EXPECT_EQ(factory.calls,
              (std::vector<std::string>{"resolve #far", "resolve other.bsdb#far", "resolve #ghost"}));
    EXPECT_EQ(logged("failed to resolve light parameter"), 1u);
    EXPECT_EQ(factory.outsideLight->getParent(), root.get());
    // The lamp and the far light make two children. Index 1 and index 2 both bind the far light,
    // yet it is added once.
    EXPECT_EQ(root->getChildren().size(), 2u);
    EXPECT_EQ(root->getLightCount(), 2u);
    const auto* lampNode = static_cast<scene::CLightSceneNode*>(lamp.get());
    const auto* farNode = static_cast<scene::CLightSceneNode*>(factory.outsideLight.get());
    boost::intrusive_ptr<video::CLight> value;
    ASSERT_TRUE(material->getParameter(id, 0u, value));
    EXPECT_EQ(value, lampNode->getLight());
    ASSERT_TRUE(material->getParameter(id, 2u, value));
    EXPECT_EQ(value, farNode->getLight());
    // Reading index 3 succeeds but gives an empty light. The variable still held the far light
    // from the read before, so the null really comes from the material.
    ASSERT_TRUE(material->getParameter(id, 3u, value));
    EXPECT_FALSE(value);
}

TEST_F(RootSceneNodeTest, ExternalScenesAreLoadedBoundAndHidden)
{
    std::filesystem::create_directories(folder.path("sub"));
    SceneDatabaseBuilder external;
    const Record extNodes = visualScene(external, "vs", "External", 2);
    writeNode(external, extNodes, {"src", "Source"});
    writeNode(external, extNodes + CSceneNode::RecordSize, {"stay", "Stays"});
    // Each binding names a source node and the target it goes under. The first writes the target
    // in capitals and still has to find "target"; the second names a source that does not exist.
    const Record bindings = external.table(external.root(), 192, 2, 8);
    external.string(bindings, 0, "src");
    external.string(bindings, 4, "TARGET");
    external.string(bindings + 8, 0, "nosuch");
    external.string(bindings + 8, 4, "target");
    write("sub/ext.bsdb", external);

    SceneDatabaseBuilder b;
    writeNode(b, visualScene(b, "vs", "Main", 1), {"target", "Target"});
    // The same file is listed twice, by a name that does not exist in the data folder itself, so
    // it has to be looked up in "sub", where the main file lies.
    const Record files = b.table(b.root(), 184, 2, 4);
    b.string(files, 0, "ext.bsdb"); // only beside this file
    b.string(files + 4, 0, "ext.bsdb");
    const CColladaDatabase db = open("sub/main.bsdb", b);
    ASSERT_TRUE(db.getResFile());
    const auto root = db.constructScene(driver.get(), 0);
    ASSERT_TRUE(root);

    // The main scene's own node comes first, followed by one root for each of the two listings of
    // ext.bsdb.
    ASSERT_EQ(root->getChildren().size(), 3u);
    scene::ISceneNode* target = root->getSceneNodeFromUID("target").get();
    ASSERT_TRUE(target);
    // Each external scene is built on its own, so each gives its "src".
    ASSERT_EQ(target->getChildren().size(), 2u);
    for (const auto& bound : target->getChildren())
        EXPECT_STREQ(bound.getUID(), "src");
    // The failed binding is reported once for each time the external scene is built, so two
    // listings give two messages.
    EXPECT_EQ(logged("Binding [nosuch] to [target] failed, one of those 2 nodes was not found."), 2u);
    // Starts at the second child, because the first is the main scene's own node. The external
    // roots are hidden with the skip flag cleared as well, and the unbound "stay" node remains
    // under them.
    for (auto it = std::next(root->getChildren().begin()); it != root->getChildren().end(); ++it) {
        EXPECT_EQ(it->getType(), scene::ESNT_DATABASE_ROOT);
        EXPECT_EQ(it->getFlags() & scene::ESNF_VISIBLE, 0u);
        EXPECT_EQ(it->getFlags() & scene::ESNF_SKIP_WHILE_HIDDEN, 0u);
        EXPECT_TRUE(it->getSceneNodeFromUID("stay"));
    }
    // The external file is held once.
    const auto& dependencies = db.getResFile()->getDependencies();
    EXPECT_EQ(dependencies.size(), 1u);

    // The first missing file stops the rest.
    SceneDatabaseBuilder missing;
    writeNode(missing, visualScene(missing, "vs", "Main", 1), {"target", "Target"});
    const Record names = missing.table(missing.root(), 184, 2, 4);
    missing.string(names, 0, "nowhere.bsdb");
    // This file does exist in "sub" and would load if the loop went on, so a single child at the
    // end shows that it was not tried.
    missing.string(names + 4, 0, "ext.bsdb");
    log.lines.clear();
    const auto stopped = open("sub/missing.bsdb", missing).constructScene(driver.get(), 0);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(logged("External file [nowhere.bsdb] not found"), 1u);
    EXPECT_EQ(stopped->getChildren().size(), 1u);
}

TEST_F(RootSceneNodeTest, CamerasTrackTheirTargetAndLateSkinsBindAtOnce)
{
    SceneDatabaseBuilder b;
    // The camera record holds its own id at offset 0 and its target at offset 48. The target node
    // comes after the camera's holder in the scene, so it may not be there yet when the camera is
    // made.
    const Record camera = b.table(b.root(), 80, 1, 52);
    b.string(camera, 0, "cam");
    b.string(camera, 48, "#Goal");
    const Record nodes = visualScene(b, "vs", "Main", 2);
    writeNode(b, nodes, {"c", "CameraHolder"});
    b.string(instance(b, instances(b, nodes, 1), 0, 1), 4, "#cam");
    writeNode(b, nodes + CSceneNode::RecordSize, {"goal", "Goal"});
    const CColladaDatabase db = open("camera.bsdb", b);
    const auto root = db.constructScene(nullptr, 0);
    ASSERT_TRUE(root);
    auto* tracker = dynamic_cast<scene::CCameraTargetTrackerSceneNode*>(root->findCamera("").get());
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->getTargetNode(), root->getSceneNodeFromUID("goal"));

    EXPECT_EQ(root->getPendingSkinCount(), 0u);
    // constructScene has already finished this root, so a skin added now is not left waiting and
    // the pending count stays at 0.
    root->addPendingSkin(new FakeMesh(db, "late"));
    EXPECT_EQ(root->getPendingSkinCount(), 0u);
}

TEST_F(RootSceneNodeTest, TheIKAnimatorRunsAfterTheFrameAnimation)
{
    const CColladaDatabase db = open("ik.bsdb", SceneDatabaseBuilder());
    boost::intrusive_ptr<scene::CSceneManager> scene(
        new scene::CSceneManager(nullptr, nullptr, new scene::CSceneGraphCuller));
    {
        const auto root = factory.createRootSceneNode(db);
        // The root goes under the scene manager's root node, since the deferred animators are
        // counted and run by that manager.
        scene->getRootSceneNode()->addChild(root);
        root->onAnimate(0);
        EXPECT_EQ(scene->getDeferredAnimatorCount(), 0u);

        boost::intrusive_ptr<scene::CIKSolver> solver(new scene::CIKSolver("hand", scene::CIKSolver::TwoBoneLimb));
        // The same solver is added twice on purpose. The animator keeps both entries, so the count
        // is 2 and one removal takes away one of them.
        root->addIKSolver(solver);
        root->addIKSolver(solver);
        scene::CSceneNodeAnimatorIK* animator = root->getIKAnimator();
        ASSERT_TRUE(animator);
        EXPECT_EQ(animator->getIKSolverCount(), 2u);
        // With solvers present, onAnimate leaves the IK animator waiting in the scene manager. It
        // stays there until runDeferredAnimators empties the list, which is how IK comes after the
        // frame's animation.
        root->onAnimate(0);
        EXPECT_EQ(scene->getDeferredAnimatorCount(), 1u);
        scene->runDeferredAnimators(0);
        EXPECT_EQ(scene->getDeferredAnimatorCount(), 0u);

        // The animator holds the root: it goes with the last solver.
        root->removeIKSolver(solver);
        EXPECT_EQ(root->getIKAnimator(), animator);
        root->removeIKSolver(solver);
        EXPECT_FALSE(root->getIKAnimator());
        root->remove();
    }
}
