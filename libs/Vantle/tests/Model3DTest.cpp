/*
 * Drives 3D models through the native methods that scripts call and checks the engine scene behind
 * them. The fixture builds a player on a driver without a screen and writes a scene and two
 * animation files; its call() passes arguments over the environment's stack. Results are read from
 * the model's accessors, from the lines the host captured and from the engine's log. Later tests
 * add listeners for timeline ends, some under a stopped engine clock, and the last one lets
 * compiled script do the driving.
 */
#include "support/CapturingHost.h"
#include "support/DisplayFixtures.h"
#include "support/AbcFixtures.h"
#include "support/Model3DScript.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/limits.h"
#include "vantle/display/ASModel3D.h"
#include "vantle/display/ASParticleSystem.h"
#include "vantle/display/display3D.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASModel3DEvent.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/call_method.h"

#include "AnimationPackageBuilders.h"
#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CSceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using vantle::ASModel3D;
using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::CallLog;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;
namespace core = zanith::core;
namespace scene = zanith::scene;
namespace collada = zanith::collada;

namespace {

using Native = void (*)(const vantle::FunctionCall&);

// Every database root of the test gets three materials, of which only the
// second has a technique named "Glow" (its second, index 1).
class TechniqueFactory : public collada::CColladaFactory
{
public:
    // Builds the renderers once; the materials made from them later are new for each root. All
    // passes share one shader, so the renderers differ in their techniques alone: "plain" has one,
    // "glowing" and "other" have two with different second names.
    explicit TechniqueFactory(zanith::video::IVideoDriver* driver)
    {
        using materialtest::buildRenderer;
        shader = new materialtest::FakeShader(1, driver, {}, 0);
        const materialtest::SPassSpec pass(shader, {}, false);
        renderers.push_back(buildRenderer(driver, "plain", {}, {{"main", {pass}}}));
        renderers.push_back(buildRenderer(driver, "glowing", {}, {{"main", {pass}}, {"Glow", {pass}}}));
        renderers.push_back(buildRenderer(driver, "other", {}, {{"main", {pass}}, {"Shine", {pass}}}));
    }
    // Extends what the base class builds. The materials are added in the order of the renderers,
    // so the one that knows "Glow" is material 1 of the root. The vector is not emptied between
    // calls: after two roots it holds six materials, and an older root that is still in use keeps
    // its own.
    boost::intrusive_ptr<collada::CRootSceneNode> createRootSceneNode(const collada::CColladaDatabase& db) override
    {
        boost::intrusive_ptr<collada::CRootSceneNode> root = CColladaFactory::createRootSceneNode(db);
        // Held here as meshes would hold them: the root keeps a material only
        // while someone else does.
        for (const auto& renderer : renderers) {
            materials.push_back(zanith::video::CMaterial::allocate(renderer, "m", 0));
            root->addMaterial(zanith::res::SRecord(), materials.back());
        }
        return root;
    }

    boost::intrusive_ptr<zanith::video::IShader> shader;
    std::vector<boost::intrusive_ptr<zanith::video::CMaterialRenderer>> renderers;
    std::vector<boost::intrusive_ptr<zanith::video::CMaterial>> materials;
};

// A version-3 player over a 64 x 64 root whose context draws with a driver
// without a screen; its folder "menu" (no separator) holds a scene database
// and two animation files in a temporary folder that the engine reads.
struct VantleModel3D : ::testing::Test
{
    // Sets up in order of dependence: the data path before files are used, the driver in the
    // context before the player is made from it, and the player before the root and the
    // environment that take it.
    VantleModel3D()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        core::SSharedString::poolHook(true);
        driver = new materialtest::MaterialDriver();
        factory.reset(new TechniqueFactory(driver.get()));
        // The default factory is a static member that outlives the test, so the old value is kept
        // for the destructor to put back.
        previousFactory = collada::CColladaDatabase::DefaultFactory;
        collada::CColladaDatabase::DefaultFactory = factory.get();

        context->setVideoDriver(driver.get());
        player = new vantle::Player(context.get());
        player->setAS3(true);
        player->setWorkdir("menu");
        root = new vantle::Root(player, nullptr);
        root->setMovieSize(64, 64);
        root->setFieldOfView(55.0f);
        player->setRoot(root);
        env.reset(new vantle::ASEnvironment(player));

        // The player's folder "menu" goes in front of script file names as it is, so "hero.bsdb"
        // in a load call means the file "menuhero.bsdb" written here.
        folder.write("menuhero.bsdb", zanith::test::SceneDatabaseBuilder().buildText());
        // walk: clips idle (0-1000 ms) and walk (0-500 ms), and a timed event
        // that keeps its timeline running without tracks; jump: up and down.
        zanith::test::SceneDatabaseBuilder walk;
        walk.table(walk.root(), 36, 0, 32);
        zanith::test::writeClipTable(walk, {{"idle", 0, 1000}, {"walk", 0, 500}});
        walk.relative(walk.root(), collada::CSceneNodeAnimatorSet::EventsBlockOffset,
            zanith::test::writeEventsBlock(walk, 4, {{50, {"step"}}}));
        folder.write("menuwalk.bsdb", walk.buildText());
        // Both clips lie on one timeline, up from 0 to 300 ms and down from 300 to 800 ms, so
        // "down" is a clip that does not start at zero.
        folder.write("menujump.bsdb", zanith::test::writeAnimationLibrary({{"up", 0, 300}, {"down", 300, 800}}));
    }
    // Members are destroyed only after this body has run. Without the explicit resets the pool
    // hook would be switched off and the checker cleared while player, driver and resource manager
    // still lived. The default factory is put back before the factory it points to is deleted.
    ~VantleModel3D() override
    {
        env.reset();
        root = nullptr;
        player = nullptr;
        context = nullptr;
        collada::CColladaDatabase::DefaultFactory = previousFactory;
        factory.reset();
        driver.reset();
        manager.reset();
        core::SSharedString::poolHook(false);
        brum::CrcChecker::Clear();
    }

    // Creates an object by class name as the script engine does. The class may be any whose
    // objects count as models, such as "ParticleSystem". The returned pointer takes its own
    // reference before the local one goes.
    SmartPtr<ASModel3D> make(const char* className = "Model3D")
    {
        SmartPtr<ASObject> made(
            player->getAS3Engine().createObject(String("quorin.extensions"), String(className)));
        EXPECT_TRUE(made && made->is(vantle::CLASS_MODEL_3D)) << className;
        return SmartPtr<ASModel3D>(static_cast<ASModel3D*>(made.get()));
    }

    // Calls a native method over the environment's stack, as a script call would. The arguments
    // are pushed last to first, so the first one ends on top and getTopIndex() is its index: for
    // a, b, c the pushes are c, b, a. Dropping them afterwards leaves the stack as it was. A
    // method that sets no result leaves the default value, which tests see as undefined. The
    // receiver may be null.
    ASValue call(Native native, ASObject* self, std::vector<ASValue> args)
    {
        // Testing before decrementing lets the unsigned index reach 0 without wrapping: two
        // arguments give 1, then 0, and an empty list skips the loop.
        for (std::size_t i = args.size(); i-- > 0;)
            env->push(args[i]);
        ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.thisPtr = self;
        fn.env = env.get();
        fn.nargs = std::int32_t(args.size());
        fn.firstArgBottomIndex = env->getTopIndex();
        native(fn);
        env->drop(fn.nargs);
        return result;
    }

    ASValue list(std::vector<ASValue> elements)
    {
        SmartPtr<vantle::ASArray> array(new vantle::ASArray(player));
        for (const ASValue& element : elements)
            array->pushBack(element);
        return objectValue(array.get());
    }

    // Loads hero with the walk and jump animations.
    void loadAnimated(ASModel3D* model)
    {
        // The order of the list fixes the animation indexes that later tests use: walk is 0 and
        // jump is 1.
        call(ASModel3D::load, model, {stringValue("hero.bsdb"), list({stringValue("walk.bsdb"), stringValue("jump.bsdb")})});
        // A fatal assertion in a helper returns from the helper only; the test that called it goes
        // on.
        ASSERT_NE(model->getBlender(), nullptr);
    }

    // A whole collection whose roots are the player's and kept.
    void collect(std::vector<ASObject*> kept = {})
    {
        // The marks have to be set between startCollect and collectAll, as they tell the
        // collection what is still reached. Objects that a test wants to keep and that hang on
        // neither the engine's roots nor the global object must be passed in.
        player->startCollect();
        player->getAS3Engine().markRoots();
        ASObject::markReached(player->getGlobal());
        for (ASObject* object : kept)
            ASObject::markReached(object);
        player->collectAll();
    }

    // Animator i owns two neighbouring slots of the blender: 2 * i for its setA and 2 * i + 1 for
    // its setB. For animator 0 these are slots 0 and 1.
    static float weight(ASModel3D* model, std::uint32_t slot) { return model->getBlender()->getWeight(slot); }

    // Compares addresses and looks at direct children only, so a node further down the tree does
    // not count.
    static bool hasChild(scene::ISceneNode* parent, scene::ISceneNode* child)
    {
        for (const scene::ISceneNode& node : parent->getChildren())
            if (&node == child)
                return true;
        return false;
    }

    // Finds the text anywhere within a logged line. The log is not cleared by the tests, so a
    // match may come from any earlier step of the same test.
    bool engineLogged(const std::string& text) const
    {
        return std::any_of(engineLog.lines.begin(), engineLog.lines.end(),
            [&](const auto& line) { return line.first.find(text) != std::string::npos; });
    }
    // Returns the text of all captured host lines and drops their level, so a plain message would
    // show up here as well. Tests that expect particular refusals clear session.host.lines first.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> texts;
        for (const auto& line : session.host.lines)
            texts.push_back(line.text);
        return texts;
    }

    // Declared first and therefore destroyed last, so the host is still there for whatever the
    // other members log on their way out.
    vantle_test::PlayerSession session;
    zanith::test::TempFolder folder;
    brum::Fs frameworkFs;
    // Member initialisers run in the order of declaration: the file system needs frameworkFs, and
    // the manager below needs the file system. Moving these lines would hand out pointers to
    // members that do not exist yet.
    boost::intrusive_ptr<zanith::io::CBrumFileSystem> fileSystem{new zanith::io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    zanith::test::RecordingLogger engineLog;
    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
    std::unique_ptr<TechniqueFactory> factory;
    collada::CColladaFactory* previousFactory = nullptr;
    SmartPtr<vantle::PlayerContext> context{new vantle::PlayerContext()};
    SmartPtr<vantle::Player> player;
    SmartPtr<vantle::Root> root;
    std::unique_ptr<vantle::ASEnvironment> env;
};

} // namespace

TEST_F(VantleModel3D, ConstructionMakesAPrivateSceneWithACameraOnTheFocalDistance)
{
    SmartPtr<ASModel3D> model = make();
    EXPECT_EQ(model->getClass(), player->getAS3Engine().findClass(String("quorin.extensions"), String("Model3D"), false));
    for (int id : {67, 4, 1, 57, 0})
        EXPECT_TRUE(model->is(id)) << id;
    // 68 is the id that particle systems answer to in a later test; a plain model must not.
    EXPECT_FALSE(model->is(68));

    scene::CSceneManager* manager3d = model->getSceneManager();
    ASSERT_NE(manager3d, nullptr);
    EXPECT_EQ(manager3d->getVideoDriver(), driver.get());
    ASSERT_NE(model->getRootNode(), nullptr);
    // A loaded database root reports this type, as the load test shows. A new model has a root
    // node too, but an empty one of another type.
    EXPECT_NE(model->getRootNode()->getType(), 0x72656164u);
    EXPECT_TRUE(hasChild(manager3d->getRootSceneNode(), model->getRootNode()));
    scene::CCameraSceneNode* camera = model->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(manager3d->getActiveCamera(), camera);
    EXPECT_TRUE(hasChild(manager3d->getRootSceneNode(), camera));
    EXPECT_EQ(camera->getUpVector(), core::vector3df(0, 1, 0));
    // The camera sits on the negative z axis and looks at the origin, so the plane z = 0 is
    // exactly the perspective distance away from it.
    EXPECT_EQ(camera->getPosition(), core::vector3df(0, 0, -root->getPerspectiveDistance()));
    EXPECT_EQ(camera->getTarget(), core::vector3df(0, 0, 0));
    EXPECT_EQ(model->getScale(), 1.0f);
    EXPECT_EQ(model->getAnimatorCount(), 0);
}

TEST_F(VantleModel3D, LoadBuildsTheDatabaseSceneWithItsAnimations)
{
    SmartPtr<ASModel3D> model = make();
    // The number is no file name: it stands for the folder itself, which is
    // no animation file.
    call(ASModel3D::load, model.get(),
        {stringValue("hero.bsdb"), list({stringValue("walk.bsdb"), numberValue(5), stringValue("jump.bsdb")})});

    scene::ISceneNode* rootNode = model->getRootNode();
    ASSERT_NE(rootNode, nullptr);
    EXPECT_EQ(rootNode->getType(), 0x72656164u);
    // The negative y scale mirrors the loaded scene vertically: a point at (1, 2, 3) lands at (1,
    // -2, 3).
    EXPECT_EQ(rootNode->getScale(), core::vector3df(1, -1, 1));
    EXPECT_TRUE(hasChild(model->getSceneManager()->getRootSceneNode(), rootNode));
    // The message ends with the bare folder because the number added no file name to it. The
    // failed entry is skipped and the remaining ones are still added, which leaves two libraries
    // out of three list elements.
    EXPECT_TRUE(engineLogged("CAnimationSet::addAnimationLibrary: Unable to add url: menu\n"));
    ASSERT_NE(model->getAnimationSet(), nullptr);
    EXPECT_EQ(model->getAnimationSet()->Libraries.size(), 2u);

    // One animator on blender slots 0 and 1, the blender on the root node.
    ASSERT_EQ(model->getAnimatorCount(), 1);
    collada::CSceneNodeAnimatorBlender* blender = model->getBlender();
    EXPECT_EQ(blender->getChildCount(), 2u);
    // The first set of the pair starts as the current one at full weight; the second stays at zero
    // until a cross-fade brings it in.
    EXPECT_EQ(blender->getWeight(0), 1.0f);
    EXPECT_EQ(blender->getWeight(1), 0.0f);
    EXPECT_EQ(blender->getChild(0), model->getAnimator(0)->setA.get());
    EXPECT_EQ(blender->getChild(1), model->getAnimator(0)->setB.get());
    ASSERT_EQ(rootNode->getAnimators().size(), 1u);
    EXPECT_EQ(rootNode->getAnimators().front().get(), blender);

    // Without a list: an empty set, no blender, no animators.
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb")});
    // The model still had its blender and animator from the first load, so this also shows that a
    // new load drops them. The set itself exists even when there is nothing to put in it.
    ASSERT_NE(model->getAnimationSet(), nullptr);
    EXPECT_TRUE(model->getAnimationSet()->Libraries.empty());
    EXPECT_EQ(model->getBlender(), nullptr);
    EXPECT_EQ(model->getAnimatorCount(), 0);
    // A list that is no array counts as none.
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb"), stringValue("walk.bsdb")});
    EXPECT_EQ(model->getBlender(), nullptr);
}

TEST_F(VantleModel3D, FileNamesStayInsideThePlayersFolder)
{
    SmartPtr<ASModel3D> model = make();
    scene::ISceneNode* fresh = model->getRootNode();
    for (const char* name : {"/etc/hero.bsdb", "../hero.bsdb", "c:hero.bsdb"}) {
        session.host.lines.clear();
        call(ASModel3D::load, model.get(), {stringValue(name)});
        // The refusal has to come before the old scene is given up: the root node must still be
        // the one from construction.
        EXPECT_EQ(errors(), std::vector<std::string>{"error: refused file name '" + std::string(name) + "'\n"});
        EXPECT_EQ(model->getRootNode(), fresh) << name;
    }
    // A refused animation file is left out like a missing one.
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb"), list({stringValue("../walk.bsdb")})});
    EXPECT_EQ(model->getAnimationSet()->Libraries.size(), 0u);
    // The animator is made because an array was passed, not because its files could be added;
    // without an array there would be none.
    EXPECT_EQ(model->getAnimatorCount(), 1);

    // A name that is no string names the folder itself: no scene root.
    call(ASModel3D::load, model.get(), {numberValue(3)});
    EXPECT_EQ(model->getRootNode(), nullptr);
    EXPECT_NE(model->getSceneManager(), nullptr);
    // Lights hang under the root node, so while that is missing no light is made, even though the
    // scene manager exists.
    call(ASModel3D::addLight, model.get(), {});
    EXPECT_EQ(model->getLightCount(), 0);
    // Without a name nothing happens: the loaded scene stays.
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb")});
    scene::ISceneNode* loaded = model->getRootNode();
    ASSERT_NE(loaded, nullptr);
    call(ASModel3D::load, model.get(), {});
    EXPECT_EQ(model->getRootNode(), loaded);
}

// Walks through what an unload takes away and what it leaves: the model loses its parent, scene,
// lights and animators, while its list of child models stays.
TEST_F(VantleModel3D, UnloadReleasesTheSceneButKeepsChildModels)
{
    SmartPtr<ASModel3D> parent = make();
    SmartPtr<ASModel3D> model = make();
    SmartPtr<ASModel3D> child = make();
    call(ASModel3D::addChildNode, parent.get(), {objectValue(model.get())});
    loadAnimated(model.get());
    // Attached a second time because the load in between detached the model from its parent.
    call(ASModel3D::addChildNode, parent.get(), {objectValue(model.get())});
    call(ASModel3D::addChildNode, model.get(), {objectValue(child.get())});
    call(ASModel3D::addLight, model.get(), {});
    boost::intrusive_ptr<collada::CSceneNodeAnimatorSet> set = model->getAnimator(0)->setA;

    call(ASModel3D::unload, model.get(), {});
    EXPECT_EQ(model->getParentModel(), nullptr);
    EXPECT_EQ(parent->getChildModels().size(), 0);
    EXPECT_EQ(model->getLightCount(), 0);
    EXPECT_EQ(model->getAnimatorCount(), 0);
    EXPECT_EQ(model->getBlender(), nullptr);
    EXPECT_EQ(model->getAnimationSet(), nullptr);
    EXPECT_EQ(model->getRootNode(), nullptr);
    EXPECT_EQ(model->getCamera(), nullptr);
    EXPECT_EQ(model->getSceneManager(), nullptr);
    ASSERT_EQ(model->getChildModels().size(), 1);
    EXPECT_EQ(model->getChildModels()[0].get(), child.get());
    // The child's nodes left the released scene for the child's own.
    EXPECT_EQ(child->getRootNode()->getSceneManager(), child->getSceneManager());
    EXPECT_EQ(child->getParentModel(), model.get());
    // The set outlives its animator: its timeline's end reaches nothing.
    set->getTimelineController()->update(2500.0f);

    // Drawing shows the 2D children alone; advancing runs no scene.
    CallLog log;
    // Creating the handler is enough: while it is in scope, what is drawn gets recorded in the
    // log.
    vantle_test::RecordingRenderHandler handler(log);
    SmartPtr<vantle_test::LoggingCharacter> shape(new vantle_test::LoggingCharacter(player, nullptr, &log, "shape"));
    model->addChildObject(shape.get());
    model->advance(0.1f);
    model->display();
    // The 3D part of a draw would add "flush" and "restore" to the log. Their absence shows that
    // the unloaded model skipped it.
    EXPECT_EQ(log, (CallLog{"advance shape", "draw shape"}));
}

TEST_F(VantleModel3D, ChildModelsHangUnderOneParentWithoutCycles)
{
    SmartPtr<ASModel3D> a = make();
    SmartPtr<ASModel3D> b = make();
    SmartPtr<ASModel3D> child = make();
    call(ASModel3D::addChildNode, a.get(), {objectValue(child.get())});
    // Attaching a child to the parent it already has must leave one entry in the list, not two.
    call(ASModel3D::addChildNode, a.get(), {objectValue(child.get())});
    ASSERT_EQ(a->getChildModels().size(), 1);
    EXPECT_EQ(child->getParentModel(), a.get());
    EXPECT_TRUE(hasChild(a->getRootNode(), child->getRootNode()));

    // Attaching to another parent moves it.
    call(ASModel3D::addChildNode, b.get(), {objectValue(child.get())});
    EXPECT_EQ(a->getChildModels().size(), 0);
    EXPECT_FALSE(hasChild(a->getRootNode(), child->getRootNode()));
    EXPECT_EQ(child->getParentModel(), b.get());
    EXPECT_TRUE(hasChild(b->getRootNode(), child->getRootNode()));

    // A model under itself or under its own child would close a loop in the
    // engine's scene graph.
    session.host.lines.clear();
    call(ASModel3D::addChildNode, child.get(), {objectValue(child.get())});
    // The child hangs under b at this point, so taking b as its own child would give b, child, b
    // and so on without end.
    call(ASModel3D::addChildNode, child.get(), {objectValue(b.get())});
    // One line for each refused call, and the lists and parents checked below are as they were
    // before.
    EXPECT_EQ(errors(), std::vector<std::string>(2, "error: addChildNode refused: the model holds its new parent\n"));
    EXPECT_EQ(child->getChildModels().size(), 0);
    EXPECT_EQ(b->getParentModel(), nullptr);

    // Only a child of the receiver is removed; arguments that are no model do nothing.
    call(ASModel3D::removeChildNode, a.get(), {objectValue(child.get())});
    // The child belongs to b, so asking a to remove it must leave it where it is.
    call(ASModel3D::addChildNode, b.get(), {numberValue(1)});
    call(ASModel3D::removeChildNode, b.get(), {});
    EXPECT_EQ(child->getParentModel(), b.get());
    call(ASModel3D::removeChildNode, b.get(), {objectValue(child.get())});
    EXPECT_EQ(child->getParentModel(), nullptr);
    EXPECT_FALSE(hasChild(b->getRootNode(), child->getRootNode()));
    // Top-level again, it draws its nodes in its own scene.
    EXPECT_TRUE(hasChild(child->getSceneManager()->getRootSceneNode(), child->getRootNode()));

    // Loading a child detaches it first.
    call(ASModel3D::addChildNode, a.get(), {objectValue(child.get())});
    call(ASModel3D::load, child.get(), {stringValue("hero.bsdb")});
    EXPECT_EQ(child->getParentModel(), nullptr);
    EXPECT_EQ(a->getChildModels().size(), 0);
}

// Compares the matrices a draw sets with ones computed here from the same inputs: the top model's
// placement, the child's placement relative to it, and the camera's projection.
TEST_F(VantleModel3D, DrawingPlacesTheSceneUnderTheStageCamera)
{
    SmartPtr<ASModel3D> model = make();
    SmartPtr<ASModel3D> child = make();
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb")});
    call(ASModel3D::addChildNode, model.get(), {objectValue(child.get())});
    // A quarter turn with an offset of 10 and 20. It is not symmetric, so a transposed matrix
    // would show up, which a plain scale would not reveal.
    vantle::Matrix turned;
    turned.m[0][0] = 0;
    turned.m[0][1] = -1;
    turned.m[0][2] = 10;
    turned.m[1][0] = 1;
    turned.m[1][1] = 0;
    turned.m[1][2] = 20;
    model->setMatrix(turned);
    vantle::Matrix shifted;
    shifted.m[0][2] = 4;
    child->setMatrix(shifted);
    // The member name is matched without regard to case: "Scale" and "SCALE" both set the model's
    // scale.
    EXPECT_TRUE(model->putMember(String("Scale"), numberValue(2)));
    EXPECT_TRUE(child->putMember(String("SCALE"), numberValue(3)));
    ASValue read;
    // The scale can be set this way but not read back: the read has to fail or give something
    // other than the 2 just stored.
    EXPECT_FALSE(model->getMember(String("scale"), &read) && read.toNumber() == 2);

    CallLog log;
    vantle_test::RecordingRenderHandler handler(log);
    SmartPtr<vantle_test::LoggingCharacter> shape(new vantle_test::LoggingCharacter(player, nullptr, &log, "shape"));
    model->addChildObject(shape.get());
    model->display();
    // The 2D children come first; "flush" and "restore" then bracket the engine's 3D frame.
    EXPECT_EQ(log, (CallLog{"draw shape", "flush", "restore"}));
    // A child model draws nothing itself.
    log.clear();
    child->display();
    EXPECT_TRUE(log.empty());

    // translate(-w/2, -h/2, 0) x world, in the engine's layout, x diag(s, s, s, 1).
    auto expected = [](const vantle::Matrix4& m, float s) {
        // The player's matrix keeps row r, column c at index 4 * r + c and the engine's at 4 * c +
        // r, so row 0, column 3 moves from index 3 to 12. Multiplying by diag(s, s, s, 1) from the
        // right scales the first three columns and leaves the last one alone.
        core::CMatrix4 e;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                e[unsigned(4 * c + r)] = m.m[4 * r + c] * (c < 3 ? s : 1.0f);
        return e;
    };
    vantle::Matrix4 placed;
    // Half of the 64 x 64 movie. The stage's centre (32, 32) moves to the origin, which is the
    // point the camera looks at.
    placed.translate(-32, -32, 0);
    vantle::Matrix4 world;
    vantle::getWorld3DMatrix(model.get(), &world);
    placed.multiply(world);
    EXPECT_TRUE(model->getRootNode()->getRelativeTransformation().equals(expected(placed, 2), 1e-4f));
    vantle::Matrix4 local;
    // The child is placed by its local matrix and its own scale, without the centring step. It
    // gets that step through its parent's node, and applying it again would shift it twice.
    vantle::getLocal3DMatrix(child.get(), &local);
    EXPECT_TRUE(child->getRootNode()->getRelativeTransformation().equals(expected(local, 3), 1e-4f));
    // The absolute positions were refreshed down the tree.
    EXPECT_TRUE(child->getRootNode()->getAbsoluteTransformation().equals(
        model->getRootNode()->getAbsoluteTransformation() * child->getRootNode()->getRelativeTransformation(), 1e-3f));

    const float d = root->getPerspectiveDistance();
    // The near distance is the sine of half the field of view: 55 * pi / 360 is 27.5 degrees in
    // radians, which gives about 0.46.
    const float n = std::sin(55.0f * 3.14159265358979f / 360.0f);
    const float f = 200000.0f;
    core::CMatrix4 p;
    // The five entries set below are the only ones that differ from zero, whatever the matrix held
    // after construction.
    for (unsigned i = 0; i < 16; ++i)
        p[i] = 0;
    // With depth d, a point 32 units off the axis gives 32 * 2 * d / 64 = d, and dividing by w = d
    // gives 1, the edge of the view. The stage at the perspective distance thus fills the picture
    // exactly. The minus sign mirrors both axes.
    p[0] = -2 * d / 64;
    p[5] = -2 * d / 64;
    p[10] = (n + f) / (n - f);
    p[11] = -1;
    p[14] = 2 * n * f / (n - f);
    EXPECT_EQ(model->getCamera()->getProjectionMatrix(), p);

    // A movie without area gets no 3D drawing.
    log.clear();
    // The projection divides by the movie's width and height, so with a width of 0 the 3D part is
    // left out while the 2D children are still drawn.
    root->setMovieSize(0, 64);
    model->display();
    EXPECT_EQ(log, (CallLog{"draw shape"}));
}

TEST_F(VantleModel3D, BoundsAndHitsAreThoseOfThe2DChildren)
{
    SmartPtr<ASModel3D> model = make();
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb")});
    vantle::Rect bounds = vantle::Rect::empty();
    model->getLocalBounds(&bounds);
    // An empty rectangle has its minimum above its maximum. It stays that way because the loaded
    // scene adds nothing to the bounds of a model without 2D children.
    EXPECT_GT(bounds.xMin, bounds.xMax);
    EXPECT_FALSE(model->hitTestPoint(0, 0, true));
    EXPECT_FALSE(model->hitTestPoint(0, 0, false));
}

TEST_F(VantleModel3D, TechniqueChangesOnlyMaterialsThatKnowIt)
{
    SmartPtr<ASModel3D> model = make();
    // Before a load the root is an empty node: nothing to change.
    call(ASModel3D::setTechnique, model.get(), {stringValue("Glow")});
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb")});
    scene::ISceneNode* rootNode = model->getRootNode();
    // Collects the technique index of each material of the root, going up until getMaterial
    // returns null.
    auto techniques = [&] {
        std::vector<int> out;
        for (std::uint32_t i = 0; rootNode->getMaterial(i); ++i)
            out.push_back(rootNode->getMaterial(i)->getBaseTechnique());
        return out;
    };
    ASSERT_EQ(techniques(), (std::vector<int>{0, 0, 0}));
    call(ASModel3D::setTechnique, model.get(), {stringValue("Glow")});
    EXPECT_EQ(techniques(), (std::vector<int>{0, 1, 0}));
    // The second material must stay on "Glow": a name that no material knows does not reset what
    // was chosen before.
    for (ASValue name : {stringValue("Unknown"), numberValue(1)}) {
        call(ASModel3D::setTechnique, model.get(), {name});
        EXPECT_EQ(techniques(), (std::vector<int>{0, 1, 0}));
    }
}

TEST_F(VantleModel3D, LightsHangUnderTheRootAndTakeTheirColour)
{
    SmartPtr<ASModel3D> model = make();
    call(ASModel3D::load, model.get(), {stringValue("hero.bsdb")});
    call(ASModel3D::addLight, model.get(), {});
    call(ASModel3D::addLight, model.get(), {});
    ASSERT_EQ(model->getLightCount(), 2);
    for (int i = 0; i < 2; ++i) {
        scene::CLightSceneNode* light = model->getLight(i);
        const zanith::video::CLight& data = *light->getLight();
        EXPECT_EQ(data.AmbientColor, zanith::video::SColorf(1, 1, 1, 1));
        EXPECT_EQ(data.DiffuseColor, zanith::video::SColorf(1, 1, 1, 1));
        EXPECT_EQ(data.SpecularColor.r, 1.0f);
        EXPECT_EQ(light->getAutomaticCulling(0), 0u);
        EXPECT_EQ(light->getParent(), model->getRootNode());
    }

    // The first argument picks the light and the others are red, green, blue and alpha: light 1
    // turns red while light 0 has to stay white. The position call works the same way, with an
    // index followed by x, y and z.
    call(ASModel3D::setLightDiffuse, model.get(), {numberValue(1), numberValue(1), numberValue(0), numberValue(0), numberValue(1)});
    call(ASModel3D::setLightPosition, model.get(), {numberValue(0), numberValue(1), numberValue(2), numberValue(3)});
    EXPECT_EQ(model->getLight(1)->getLight()->DiffuseColor, zanith::video::SColorf(1, 0, 0, 1));
    EXPECT_EQ(model->getLight(0)->getLight()->DiffuseColor, zanith::video::SColorf(1, 1, 1, 1));
    EXPECT_EQ(model->getLight(0)->getPosition(), core::vector3df(1, 2, 3));

    // Another index, missing arguments or a value that is no number change nothing.
    call(ASModel3D::setLightDiffuse, model.get(), {numberValue(2), numberValue(0), numberValue(0), numberValue(0), numberValue(0)});
    call(ASModel3D::setLightDiffuse, model.get(), {numberValue(0), numberValue(0), numberValue(0), numberValue(0)});
    call(ASModel3D::setLightPosition, model.get(), {numberValue(-1), numberValue(5), numberValue(5), numberValue(5)});
    // One coordinate is missing here and the next call has one that is not a number. In both cases
    // the whole position is left alone instead of being changed in part.
    call(ASModel3D::setLightPosition, model.get(), {numberValue(0), numberValue(5), numberValue(5)});
    call(ASModel3D::setLightPosition, model.get(), {numberValue(0), numberValue(NAN), numberValue(5), numberValue(5)});
    EXPECT_EQ(model->getLight(0)->getLight()->DiffuseColor, zanith::video::SColorf(1, 1, 1, 1));
    EXPECT_EQ(model->getLight(0)->getPosition(), core::vector3df(1, 2, 3));

    // At most 32 lights, with one line for each refused one.
    session.host.lines.clear();
    // Two lights exist already, so 31 more calls ask for 33 in all: exactly one is refused and
    // logs its line.
    for (int i = 0; i < 31; ++i)
        call(ASModel3D::addLight, model.get(), {});
    EXPECT_EQ(model->getLightCount(), 32);
    EXPECT_EQ(errors(), std::vector<std::string>{"error: addLight refused: a model has at most 32 lights\n"});
}

TEST_F(VantleModel3D, AnimatorCountAddsAnimatorsUpToTheCap)
{
    SmartPtr<ASModel3D> model = make();
    // Without a blender nothing is added.
    EXPECT_TRUE(model->putMember(String("animatorCount"), numberValue(3)));
    EXPECT_EQ(model->getAnimatorCount(), 0);
    loadAnimated(model.get());
    EXPECT_TRUE(model->putMember(String("ANIMATORCOUNT"), numberValue(3)));
    ASSERT_EQ(model->getAnimatorCount(), 3);
    collada::CSceneNodeAnimatorBlender* blender = model->getBlender();
    // Each animator takes two slots, so three of them make six. The one from the load is kept and
    // two are added behind it.
    ASSERT_EQ(blender->getChildCount(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(model->getAnimator(i)->index, i);
        EXPECT_EQ(blender->getChild(std::uint32_t(2 * i)), model->getAnimator(i)->setA.get());
        EXPECT_EQ(blender->getChild(std::uint32_t(2 * i + 1)), model->getAnimator(i)->setB.get());
        EXPECT_EQ(blender->getWeight(std::uint32_t(2 * i)), 1.0f);
        EXPECT_EQ(blender->getWeight(std::uint32_t(2 * i + 1)), 0.0f);
    }
    // A lower count removes nothing: the three animators stay, and the number cannot be read back
    // either.
    model->putMember(String("animatorCount"), numberValue(1));
    EXPECT_EQ(model->getAnimatorCount(), 3);
    ASValue read;
    EXPECT_FALSE(model->getMember(String("animatorCount"), &read) && read.toNumber() == 1);

    session.host.lines.clear();
    // The request is cut to the cap and not refused as a whole: the model ends with 32 animators
    // on 64 slots. The message names the number asked for and comes once, not once for each
    // animator left out.
    model->putMember(String("animatorCount"), numberValue(1e9));
    EXPECT_EQ(model->getAnimatorCount(), ASModel3D::kMaxAnimators);
    EXPECT_EQ(blender->getChildCount(), 64u);
    EXPECT_EQ(errors(), std::vector<std::string>{"error: animatorCount 1000000000 refused: a model has at most 32 animators\n"});
}

// Traces one fade from setA to setB with a transition of 500 ms and an animator weight of 2. The
// two slot weights add up to 2 at every step checked once the fade has begun.
TEST_F(VantleModel3D, CrossFadesRunOnMovieTime)
{
    SmartPtr<ASModel3D> model = make();
    loadAnimated(model.get());
    ASModel3D::Animator* animator = model->getAnimator(0);
    call(ASModel3D::setTransitionTime, model.get(), {numberValue(500)});
    call(ASModel3D::setWeight, model.get(), {numberValue(2)});
    // Without an argument the weight stays at the 2 set before.
    call(ASModel3D::setWeight, model.get(), {});
    EXPECT_EQ(animator->weight, 2.0f);
    // An idle animator's weight shows at the next cross-fade only.
    EXPECT_EQ(weight(model.get(), 0), 1.0f);

    call(ASModel3D::setCurrentAnimation, model.get(), {numberValue(1)});
    EXPECT_EQ(animator->setB->getAnimationIndex(), 1);
    // 250 of 500 ms is half of the fade, so each side has half of the weight: 2 * 0.5 = 1.
    model->advance(0.25f);
    EXPECT_FLOAT_EQ(weight(model.get(), 0), 1.0f);
    EXPECT_FLOAT_EQ(weight(model.get(), 1), 1.0f);
    // Until the fade is over, the outgoing set counts as the current one, so the answer is still
    // animation 0.
    EXPECT_EQ(call(ASModel3D::getCurrentAnimation, model.get(), {}).toNumber(), 0);

    // Restarting in the middle goes back to the outgoing set.
    call(ASModel3D::setCurrentAnimation, model.get(), {numberValue(1)});
    // The time starts again from zero: 50 of 500 ms is a tenth, so setA gets 2 * 0.9 = 1.8 and
    // setB 2 * 0.1 = 0.2.
    model->advance(0.05f);
    EXPECT_FLOAT_EQ(weight(model.get(), 0), 1.8f);
    EXPECT_FLOAT_EQ(weight(model.get(), 1), 0.2f);
    // 50 + 500 ms goes past the end of the fade. The weights stop at 0 and 2 instead of
    // overshooting to -0.2 and 2.2, and setB becomes the current set.
    model->advance(0.5f);
    EXPECT_FLOAT_EQ(weight(model.get(), 0), 0.0f);
    EXPECT_FLOAT_EQ(weight(model.get(), 1), 2.0f);
    EXPECT_FALSE(animator->transitioning);
    EXPECT_EQ(call(ASModel3D::getCurrentAnimation, model.get(), {}).toNumber(), 1);
    EXPECT_EQ(animator->currentSet(), animator->setB.get());

    // Indexes outside the set's animations or the model's animators, and a
    // missing animation, do nothing.
    for (std::vector<ASValue> args : std::vector<std::vector<ASValue>>{
             {numberValue(2)}, {numberValue(-1)}, {numberValue(0), numberValue(1)}, {}}) {
        call(ASModel3D::setCurrentAnimation, model.get(), args);
        EXPECT_FALSE(animator->transitioning) << args.size();
    }
    // The model has animator 0 only, so asking for animator 1 gives undefined, not an index that
    // could be mistaken for an animation.
    EXPECT_TRUE(call(ASModel3D::getCurrentAnimation, model.get(), {numberValue(1)}).isUndefined());
    EXPECT_TRUE(call(ASModel3D::getCurrentAnimation, ASObject::newOp(player), {}).isUndefined());
}

TEST_F(VantleModel3D, TransitionTimeIsWholeMillisecondsOfAtLeastOne)
{
    SmartPtr<ASModel3D> model = make();
    loadAnimated(model.get());
    model->putMember(String("animatorCount"), numberValue(2));
    // The argument is cut to whole milliseconds and then raised to at least 1: 2.9 becomes 2 and
    // thus 0.002 s, while 0, -40, text that is no number and a missing argument all end at 0.001
    // s. The lower bound keeps the transition time from being zero.
    struct Case
    {
        std::vector<ASValue> args;
        float seconds;
    } cases[] = {
        {{numberValue(250)}, 0.25f},
        {{}, 0.001f},
        {{numberValue(0)}, 0.001f},
        {{numberValue(-40)}, 0.001f},
        {{stringValue("soon")}, 0.001f},
        {{numberValue(2.9)}, 0.002f},
    };
    for (const Case& c : cases) {
        // A value that no case expects is planted first, so a call that leaves the field alone
        // fails the check.
        model->getAnimator(0)->transitionTime = 9;
        call(ASModel3D::setTransitionTime, model.get(), c.args);
        EXPECT_EQ(model->getAnimator(0)->transitionTime, c.seconds) << c.args.size();
    }
    call(ASModel3D::setTransitionTime, model.get(), {numberValue(100), numberValue(1)});
    // Written as a product because 100 * 0.001f need not round to the same float as 0.1f, and the
    // comparison is exact.
    EXPECT_EQ(model->getAnimator(1)->transitionTime, float(100) * 0.001f);
    // With a count of 2 the last animator is 1, so this call names one that does not exist and
    // must simply return.
    call(ASModel3D::setTransitionTime, model.get(), {numberValue(100), numberValue(2)});
}

TEST_F(VantleModel3D, ClipsAndLoopingGoToTheTimelines)
{
    SmartPtr<ASModel3D> model = make();
    loadAnimated(model.get());
    ASModel3D::Animator* animator = model->getAnimator(0);
    // The names fit the roles at the start. Each finished fade swaps the sets, so after the first
    // one the timeline called "other" is that of the current set.
    boost::intrusive_ptr<scene::ITimelineController> current = animator->setA->getTimelineController();
    boost::intrusive_ptr<scene::ITimelineController> other = animator->setB->getTimelineController();

    // The clip goes to the timeline of the current set, and the call also starts a cross-fade.
    call(ASModel3D::setClip, model.get(), {numberValue(1)});
    EXPECT_EQ(current->getCurrentClip(), 1);
    EXPECT_TRUE(animator->transitioning);
    // A whole second outlasts the transition, so the fade ends and setB is current for the next
    // calls.
    model->advance(1.0f);

    // Clip indexes outside the timeline's clips, or no clip, do nothing, not
    // even a restart.
    for (std::vector<ASValue> args : std::vector<std::vector<ASValue>>{{numberValue(2)}, {numberValue(-1)}, {}}) {
        call(ASModel3D::setClip, model.get(), args);
        EXPECT_FALSE(animator->transitioning) << args.size();
    }
    // By name on the set that is current now (setB after the fade).
    call(ASModel3D::setClip, model.get(), {stringValue("WALK")});
    EXPECT_EQ(other->getCurrentClip(), 1);
    model->advance(1.0f);
    // setA is current again after the second fade. A name that is unknown is reported by the
    // engine and leaves the timeline on clip 1, yet the fade starts all the same, unlike with an
    // index out of range.
    call(ASModel3D::setClip, model.get(), {stringValue("nope")});
    EXPECT_TRUE(engineLogged("Unknown animation clip: nope"));
    EXPECT_TRUE(animator->transitioning);
    EXPECT_EQ(current->getCurrentClip(), 1);

    // An argument that is undefined counts as false and switches looping off on both sets, whereas
    // a call with no argument changes nothing. In the last call the second argument is the
    // animator's index.
    call(ASModel3D::setLoop, model.get(), {ASValue()});
    EXPECT_FALSE(current->isLooping());
    EXPECT_FALSE(other->isLooping());
    call(ASModel3D::setLoop, model.get(), {});
    EXPECT_FALSE(current->isLooping());
    call(ASModel3D::setLoop, model.get(), {numberValue(1), numberValue(0)});
    EXPECT_TRUE(current->isLooping());
    EXPECT_TRUE(other->isLooping());
}

namespace {

// Kept at namespace level because the listener is a plain function that cannot carry state of its
// own. Tests that read the lists have to clear them first.
std::vector<std::string> s_ends;
// The pointers are not owned and serve only to tell whether two ends came with the same event
// object.
std::vector<ASObject*> s_endEvents;

// Writes one line for each event: its type, then animator, animation and clip. "timeline_end 1 1
// 0" would mean that animator 1 reached the end of clip 0 of animation 1. The members are read by
// name, as a script would read them.
void recordEnd(const vantle::FunctionCall& fn)
{
    ASObject* event = fn.arg(0).toObject();
    s_endEvents.push_back(event);
    std::string line = static_cast<vantle::ASEvent*>(event)->m_type.c_str();
    for (const char* name : {"animatorID", "animationID", "currentClipIndex"}) {
        ASValue value;
        event->getMember(String(name), &value);
        line += " " + std::to_string(int(value.toNumber()));
    }
    s_ends.push_back(line);
}

} // namespace

TEST_F(VantleModel3D, TimelineEndsRaiseTheOnePreMadeEvent)
{
    SmartPtr<ASModel3D> model = make();
    loadAnimated(model.get());
    model->putMember(String("animatorCount"), numberValue(2));
    ASValue listener = vantle_test::nativeValue(player, recordEnd);
    model->addListener(String("timeline_end"), listener.toFunction(), false, 0, false);
    s_ends.clear();
    s_endEvents.clear();

    // Animator 1 plays jump (animation 1) on its incoming set; its clip
    // "down" loops from 300 to 800 ms.
    call(ASModel3D::setCurrentAnimation, model.get(), {numberValue(1), numberValue(1)});
    ASModel3D::Animator* animator = model->getAnimator(1);
    boost::intrusive_ptr<scene::ITimelineController> timeline = animator->setB->getTimelineController();
    timeline->setCurrentClip(1);
    // Four steps of 300 ms make 1200 ms in a clip 500 ms long. Its end is passed after 500 and
    // after 1000 ms, which gives two events.
    for (int i = 0; i < 4; ++i)
        timeline->update(300.0f);
    EXPECT_EQ(s_ends, (std::vector<std::string>{"timeline_end 1 1 1", "timeline_end 1 1 1"}));
    ASSERT_EQ(s_endEvents.size(), 2u);
    // Both ends were reported with the same object, so a listener that holds on to the event will
    // see its values change later.
    EXPECT_EQ(s_endEvents[0], s_endEvents[1]);

    // Without looping the end comes once.
    s_ends.clear();
    boost::intrusive_ptr<scene::ITimelineController> first = model->getAnimator(0)->setA->getTimelineController();
    call(ASModel3D::setLoop, model.get(), {numberValue(0)});
    // 1600 ms run past the end of the idle clip at 1000 ms. Since it does not loop any more, the
    // end is reported once.
    for (int i = 0; i < 4; ++i)
        first->update(400.0f);
    EXPECT_EQ(s_ends, (std::vector<std::string>{"timeline_end 0 0 0"}));

    // A model that is gone raises nothing, and its sets, which the test
    // still holds, call back no more.
    s_ends.clear();
    vantle::weak_ptr<ASModel3D> gone(model.get());
    // The collection that follows also takes a model that cyclic references would keep alive. The
    // timeline survives, as the test holds it, and its callback must not reach the model that is
    // gone.
    model = nullptr;
    collect();
    ASSERT_EQ(gone.get(), nullptr);
    timeline->update(900.0f);
    EXPECT_TRUE(s_ends.empty());
}

namespace {

int s_stops = 0;

// Stops the event at once: no later listener of this end hears it.
void stopEnd(const vantle::FunctionCall& fn)
{
    ++s_stops;
    static_cast<vantle::ASEvent*>(fn.arg(0).toObject())->m_stopImmediate = true;
}

} // namespace

// The event object is shared by all ends of a model, so a stop flag set by a listener has to be
// cleared before the next dispatch. Otherwise the second end would reach nobody and the count
// would stay at 1.
TEST_F(VantleModel3D, AListenerThatStopsOneTimelineEndHearsTheNext)
{
    SmartPtr<ASModel3D> model = make();
    loadAnimated(model.get());
    ASValue stopper = vantle_test::nativeValue(player, stopEnd);
    ASValue listener = vantle_test::nativeValue(player, recordEnd);
    // The stopper has priority 1 and so runs before the recording listener with priority 0, which
    // must hear neither end.
    model->addListener(String("timeline_end"), stopper.toFunction(), false, 1, false);
    model->addListener(String("timeline_end"), listener.toFunction(), false, 0, false);
    s_stops = 0;
    s_ends.clear();
    boost::intrusive_ptr<scene::ITimelineController> timeline = model->getAnimator(0)->setA->getTimelineController();
    // The idle clip loops: it ends at 1000 and at 2000 ms.
    for (int i = 0; i < 6; ++i)
        timeline->update(400.0f);
    EXPECT_EQ(s_stops, 2);
    EXPECT_TRUE(s_ends.empty());
}

TEST_F(VantleModel3D, AdvanceRunsTheAnimationsOnEngineTime)
{
    SmartPtr<ASModel3D> model = make();
    loadAnimated(model.get());
    ASValue listener = vantle_test::nativeValue(player, recordEnd);
    model->addListener(String("timeline_end"), listener.toFunction(), false, 0, false);
    s_ends.clear();
    boost::intrusive_ptr<scene::ITimelineController> timeline = model->getAnimator(0)->setA->getTimelineController();

    // The engine clock, not the movie's step, moves the timeline (100 ms at
    // most per step); the idle clip's end at 1000 ms raises the event.
    zanith::os::Timer::stop();
    zanith::os::Timer::setTime(5000);
    model->advance(0.0f);
    // The first advance lets the scene take up the clock, so progress is measured from here and
    // not from zero.
    const float start = timeline->getCurrentTime();
    zanith::os::Timer::setTime(5050);
    model->advance(1.0f);
    // The clock went on by 50 ms while the movie's step was a whole second. The timeline has to
    // follow the clock.
    EXPECT_FLOAT_EQ(timeline->getCurrentTime() - start, 50.0f);
    // From 5000 to 6200 the clock covers 1200 ms in steps of at most 100, which stays within the
    // limit for one step. That passes the end at 1000 ms once and does not reach a second one at
    // 2000.
    for (std::uint32_t t = 5100; t <= 6200; t += 100) {
        zanith::os::Timer::setTime(t);
        model->advance(0.0f);
    }
    // The timer is shared by the whole process, so it has to run again for the tests that follow.
    zanith::os::Timer::start();
    EXPECT_EQ(s_ends, (std::vector<std::string>{"timeline_end 0 0 0"}));
}

TEST_F(VantleModel3D, ParticleSystemsKeepTheirPartsAcrossUnloads)
{
    SmartPtr<ASModel3D> particles = make("ParticleSystem");
    EXPECT_TRUE(particles->is(68));
    EXPECT_TRUE(particles->is(67));
    EXPECT_EQ(particles->getClass(),
        player->getAS3Engine().findClass(String("quorin.extensions"), String("ParticleSystem"), false));
    // The model's methods reach it through the super class.
    ASValue method;
    EXPECT_TRUE(particles->getMember(String("addLight"), &method) && method.isFunction());

    loadAnimated(particles.get());
    call(ASModel3D::addLight, particles.get(), {});
    // The same call empties a plain model, but a particle system keeps its scene, its light and
    // its animator.
    call(ASModel3D::unload, particles.get(), {});
    EXPECT_NE(particles->getSceneManager(), nullptr);
    EXPECT_EQ(particles->getLightCount(), 1);
    EXPECT_EQ(particles->getAnimatorCount(), 1);

    // A second load with animations replaces the blender and its animators;
    // the lights stay.
    collada::CSceneNodeAnimatorBlender* old = particles->getBlender();
    // Raised to two first, so that the single animator found after the load is seen to come from
    // that load.
    particles->putMember(String("animatorCount"), numberValue(2));
    loadAnimated(particles.get());
    EXPECT_NE(particles->getBlender(), old);
    EXPECT_EQ(particles->getAnimatorCount(), 1);
    EXPECT_EQ(particles->getBlender()->getChildCount(), 2u);
    EXPECT_EQ(particles->getLightCount(), 1);
    // The kept light lights the new scene, not the released one.
    EXPECT_EQ(particles->getLight(0)->getParent(), particles->getRootNode());
    EXPECT_EQ(particles->getLight(0)->getSceneManager(), particles->getSceneManager());
    // Hung under a model, a reloaded particle system is drawn by it with
    // its new scene.
    SmartPtr<ASModel3D> parent = make();
    call(ASModel3D::addChildNode, parent.get(), {objectValue(particles.get())});
    scene::ISceneNode* before = particles->getRootNode();
    call(ASModel3D::load, particles.get(), {stringValue("hero.bsdb")});
    // A plain model is detached by a load; a particle system stays under its parent, whose node
    // has to exchange the old root for the new one.
    EXPECT_EQ(particles->getParentModel(), parent.get());
    EXPECT_FALSE(hasChild(parent->getRootNode(), before));
    EXPECT_TRUE(hasChild(parent->getRootNode(), particles->getRootNode()));
    // Loading by file keeps the animators with their blender, and they play
    // the animations they were made with.
    static_cast<vantle::ASParticleSystem*>(particles.get())->loadFile(String("menuhero.bsdb"));
    EXPECT_EQ(particles->getAnimatorCount(), 1);
    EXPECT_NE(particles->getBlender(), nullptr);
    EXPECT_TRUE(particles->getAnimationSet()->Libraries.empty());
    call(ASModel3D::setCurrentAnimation, particles.get(), {numberValue(1)});
    EXPECT_EQ(particles->getAnimator(0)->incomingSet()->getAnimationIndex(), 1);
}

TEST_F(VantleModel3D, ScriptMadeEventsReadZeroAndMembersAreReadOnly)
{
    SmartPtr<ASObject> made(player->getAS3Engine().createObject(String("quorin.extensions"), String("Model3DEvent")));
    ASSERT_TRUE(made && made->is(vantle::CLASS_MODEL_3D_EVENT));
    EXPECT_TRUE(made->is(vantle::CLASS_EVENT));
    EXPECT_FALSE(made->is(vantle::CLASS_MODEL_3D));
    auto* event = static_cast<vantle::ASModel3DEvent*>(made.get());
    ASValue value;
    for (const char* name : {"animatorID", "ANIMATIONID"}) {
        ASSERT_TRUE(event->getMember(String(name), &value)) << name;
        EXPECT_EQ(value.toNumber(), 0) << name;
    }
    // The class's constant is hidden from enumeration.
    vantle::ASClass* cls = player->getAS3Engine().findClass(String("quorin.extensions"), String("Model3DEvent"), false);
    ASSERT_TRUE(cls->getMember(String("TIMELINE_END"), &value));
    EXPECT_STREQ(value.toString().c_str(), "timeline_end");
    vantle::array<ASValue> keys;
    cls->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    // Never dispatched: no clip to report.
    ASSERT_TRUE(event->getMember(String("currentClipIndex"), &value));
    EXPECT_TRUE(value.isUndefined());
    // With no place for the value the call only tells whether the member exists.
    EXPECT_TRUE(event->getMember(String("animationid"), nullptr));
    // The field is set from C++ and the write through the member that follows must not replace it:
    // the read still gives 4.
    event->animatorID = 4;
    event->putMember(String("animatorID"), numberValue(9));
    ASSERT_TRUE(event->getMember(String("AnimatorId"), &value));
    EXPECT_EQ(value.toNumber(), 4);
}

namespace {

// What a "timeline_end" listener does to its model while the model's scene
// is being animated.
ASModel3D* s_changedModel = nullptr;
// Chooses what the listener does: load the scene again or unload it.
bool s_reloads = false;

// Acts once. Clearing the pointer at the end turns further calls into no-ops and tells the test's
// loop that the listener has run.
void changeModel(const vantle::FunctionCall&)
{
    if (!s_changedModel)
        return;
    if (s_reloads) {
        SmartPtr<vantle::ASArray> walk(new vantle::ASArray(s_changedModel->getPlayer()));
        walk->pushBack(stringValue("walk.bsdb"));
        s_changedModel->loadModel(String("menuhero.bsdb"), walk.get());
    } else {
        s_changedModel->unloadModel();
    }
    s_changedModel = nullptr;
}

} // namespace

TEST_F(VantleModel3D, ListenersMayUnloadOrReloadTheModelWhileItsSceneRuns)
{
    // Both rounds use a new model: the listener unloads it in the first and loads it again in the
    // second. Either way the scene is released while advance() is still animating it, so the
    // running frame must not go on with freed nodes.
    for (bool reloads : {false, true}) {
        SmartPtr<ASModel3D> model = make();
        loadAnimated(model.get());
        SmartPtr<ASModel3D> child = make();
        call(ASModel3D::addChildNode, model.get(), {objectValue(child.get())});
        call(ASModel3D::addLight, model.get(), {});
        ASValue listener = vantle_test::nativeValue(player, changeModel);
        model->addListener(String("timeline_end"), listener.toFunction(), false, 0, false);
        s_changedModel = model.get();
        s_reloads = reloads;

        // The idle clip ends at 1000 ms of engine time, inside the advance.
        zanith::os::Timer::stop();
        zanith::os::Timer::setTime(10000);
        model->advance(0.0f);
        // The clock may run 1200 ms, enough for the end at 1000 ms, and the loop stops as soon as
        // the listener has acted. If it never does, the check below fails instead of the loop
        // running on.
        for (std::uint32_t t = 10100; t <= 11200 && s_changedModel; t += 100) {
            zanith::os::Timer::setTime(t);
            model->advance(0.1f);
        }
        zanith::os::Timer::start();
        EXPECT_EQ(s_changedModel, nullptr) << reloads;
        EXPECT_EQ(model->getSceneManager() != nullptr, reloads);
        EXPECT_EQ(model->getAnimatorCount(), reloads ? 1 : 0);
        // The light added before is gone in both rounds: a plain model drops its lights on a
        // reload as well.
        EXPECT_EQ(model->getLightCount(), 0);
        // The child stays listed; its nodes are in its own scene.
        EXPECT_EQ(model->getChildModels().size(), 1);
        EXPECT_EQ(child->getRootNode()->getSceneManager(), child->getSceneManager());
        if (reloads) {
            EXPECT_FALSE(hasChild(model->getRootNode(), child->getRootNode()));
        }

        // The next frames run and draw the scene that is there now.
        model->advance(0.1f);
        model->display();
        model->removeListener(String("timeline_end"), listener.toFunction(), false);
    }
}

TEST_F(VantleModel3D, APlayerWithoutAVideoDriverMakesModelsThatDrawNothing)
{
    // Scripts can make models in any player, also one whose host gave no
    // engine driver.
    for (bool withContext : {false, true}) {
        // One round has a player without a given context, the other a player whose context never
        // got a driver.
        SmartPtr<vantle::PlayerContext> bareContext(new vantle::PlayerContext());
        SmartPtr<vantle::Player> bare(withContext ? new vantle::Player(bareContext.get()) : new vantle::Player());
        bare->setAS3(true);
        bare->setWorkdir("menu");
        SmartPtr<vantle::Root> bareRoot(new vantle::Root(bare, nullptr));
        bareRoot->setMovieSize(64, 64);
        bare->setRoot(bareRoot);
        SmartPtr<ASObject> made(bare->getAS3Engine().createObject(String("quorin.extensions"), String("Model3D")));
        ASSERT_TRUE(made && made->is(vantle::CLASS_MODEL_3D));
        auto* model = static_cast<ASModel3D*>(made.get());
        ASSERT_NE(model->getSceneManager(), nullptr);

        // The fixture's calls go through an environment of the bare player.
        std::unique_ptr<vantle::ASEnvironment> kept(std::move(env));
        env.reset(new vantle::ASEnvironment(bare));
        SmartPtr<vantle::ASArray> walk(new vantle::ASArray(bare));
        walk->pushBack(stringValue("walk.bsdb"));
        call(ASModel3D::load, model, {stringValue("hero.bsdb"), objectValue(walk.get())});
        call(ASModel3D::addLight, model, {});
        call(ASModel3D::setTechnique, model, {stringValue("Glow")});
        call(ASModel3D::setCurrentAnimation, model, {numberValue(0)});
        CallLog log;
        vantle_test::RecordingRenderHandler handler(log);
        model->advance(0.1f);
        model->display();
        // The draw brackets the engine's frame, which draws nothing.
        EXPECT_EQ(log, (CallLog{"flush", "restore"})) << withContext;
        call(ASModel3D::unload, model, {});
        // Ends the bare environment while its player is still alive and brings back the fixture's
        // for the next round and for the teardown.
        env = std::move(kept);
        walk = nullptr;
        made = nullptr;
        bareRoot = nullptr;
    }
}

TEST_F(VantleModel3D, MethodsDoNothingOnOtherReceiversOrAnUnloadedModel)
{
    // load has to stay the first entry: the loop over the unloaded model starts at index 1 to
    // leave it out.
    const Native natives[] = {ASModel3D::load, ASModel3D::unload, ASModel3D::addChildNode,
        ASModel3D::removeChildNode, ASModel3D::setCurrentAnimation, ASModel3D::setClip,
        ASModel3D::setTransitionTime, ASModel3D::setLoop, ASModel3D::setWeight, ASModel3D::getCurrentAnimation,
        ASModel3D::setTechnique, ASModel3D::addLight, ASModel3D::setLightPosition, ASModel3D::setLightDiffuse};
    SmartPtr<ASModel3D> other = make();
    SmartPtr<ASObject> plain(ASObject::newOp(player));
    const std::vector<ASValue> args = {stringValue("hero.bsdb"), numberValue(0), numberValue(1), numberValue(1),
        numberValue(1)};
    for (Native native : natives) {
        // An object that is no model and a missing receiver both have to be turned away before the
        // arguments are used.
        EXPECT_TRUE(call(native, plain.get(), args).isUndefined());
        EXPECT_TRUE(call(native, nullptr, args).isUndefined());
    }

    // Unloaded, a model has no scene: every method but "load" finds nothing
    // to change, with or without arguments, and it draws no 3D content.
    SmartPtr<ASModel3D> model = make();
    loadAnimated(model.get());
    call(ASModel3D::unload, model.get(), {});
    for (std::size_t i = 1; i < sizeof natives / sizeof natives[0]; ++i) {
        call(natives[i], model.get(), {});
        // addChildNode stands just before removeChildNode in the table, so the model recorded as a
        // child by one is taken off again by the next.
        call(natives[i], model.get(), {objectValue(other.get()), numberValue(0), numberValue(1), numberValue(1),
                                          numberValue(1)});
    }
    EXPECT_EQ(model->getSceneManager(), nullptr);
    EXPECT_EQ(model->getLightCount(), 0);
    EXPECT_EQ(model->getAnimatorCount(), 0);
    // A child is recorded without nodes to hang.
    call(ASModel3D::addChildNode, model.get(), {objectValue(other.get())});
    ASSERT_EQ(model->getChildModels().size(), 1);
    EXPECT_EQ(other->getParentModel(), model.get());
    // The unloaded parent has no root node to hang anything under, so the child's nodes stay in
    // the child's own scene.
    EXPECT_TRUE(hasChild(other->getSceneManager()->getRootSceneNode(), other->getRootNode()));
    CallLog log;
    vantle_test::RecordingRenderHandler handler(log);
    model->advance(0.1f);
    model->display();
    EXPECT_TRUE(log.empty());
}

TEST_F(VantleModel3D, ChainsOfChildModelsStopAtTheDisplayDepth)
{
    // Each model of the chain hangs under the one before; the chain holds
    // at most as many models as a display tree may be deep.
    std::vector<SmartPtr<ASModel3D>> chain;
    chain.push_back(make());

    session.host.lines.clear();
    // The chain starts with one model and this loop offers 256 more. Those at index 1 to 255 fit
    // and bring it to 256 models; the one at index 256 is refused, which gives exactly one line.
    for (std::int32_t i = 0; i < vantle::limits::kDisplayDepth; ++i) {
        chain.push_back(make());
        call(ASModel3D::addChildNode, chain[chain.size() - 2].get(), {objectValue(chain.back().get())});
    }
    EXPECT_EQ(errors(), std::vector<std::string>{"error: addChildNode refused: model tree deeper than 256\n"});
    EXPECT_EQ(chain.back()->getParentModel(), nullptr);
    EXPECT_EQ(chain[chain.size() - 2]->getParentModel(), chain[chain.size() - 3].get());
    // A model that brings its own child counts with it: chain[k] is k + 1
    // deep, so the pair fits under chain[253] and not under chain[254].
    SmartPtr<ASModel3D> pair = make();
    SmartPtr<ASModel3D> below = make();
    call(ASModel3D::addChildNode, pair.get(), {objectValue(below.get())});
    session.host.lines.clear();
    // chain[254] is 255 deep and the pair adds two, which makes 257. Under chain[253] it comes to
    // 254 + 2 = 256 and just fits.
    call(ASModel3D::addChildNode, chain[254].get(), {objectValue(pair.get())});
    EXPECT_EQ(errors(), std::vector<std::string>{"error: addChildNode refused: model tree deeper than 256\n"});
    EXPECT_EQ(pair->getParentModel(), nullptr);
    call(ASModel3D::addChildNode, chain[253].get(), {objectValue(pair.get())});
    EXPECT_EQ(pair->getParentModel(), chain[253].get());
    // Nor can two chains that fit alone be joined past the cap.
    call(ASModel3D::removeChildNode, chain[253].get(), {objectValue(pair.get())});
    session.host.lines.clear();
    // The receiver is 2 deep, below its own parent, and chain[1] brings 255 models with it: 2 +
    // 255 = 257. The refusal must come before chain[1] is taken from its old parent.
    call(ASModel3D::addChildNode, below.get(), {objectValue(chain[1].get())});
    EXPECT_EQ(errors(), std::vector<std::string>{"error: addChildNode refused: model tree deeper than 256\n"});
    EXPECT_EQ(chain[1]->getParentModel(), chain[0].get());

    // The whole chain is placed and drawn from its top model.
    CallLog log;
    vantle_test::RecordingRenderHandler handler(log);
    chain.front()->display();
    EXPECT_EQ(log, (CallLog{"flush", "restore"}));
    // This is the last model that was accepted, at index 255. After the draw its nodes belong to
    // the scene of the model at the top.
    scene::ISceneNode* deepest = chain[chain.size() - 2]->getRootNode();
    EXPECT_EQ(deepest->getSceneManager(), chain.front()->getSceneManager());
    // Collected from the top, every model takes its nodes back.
    chain.front() = nullptr;
    // The other models are passed as kept, so only the top one can be collected.
    std::vector<ASObject*> kept(chain.begin() + 1, chain.end());
    collect(kept);
    EXPECT_EQ(chain[1]->getParentModel(), nullptr);
    EXPECT_EQ(chain[1]->getRootNode()->getSceneManager(), chain[1]->getSceneManager());
}

TEST_F(VantleModel3D, ScriptsMakeModelsAndTheirSubclassesAndCallTheirMethods)
{
    // A menu's own class of model, whose methods drive it by name.
    vantle_test::Model3DScript script;
    vantle_test::AbcDefinition definition(player);
    vantle::abc_def* abc = vantle_test::loadAbc(definition, script.b);
    ASSERT_NE(abc, nullptr);
    // Runs a method of the loaded script by its index and always passes one argument, even to
    // methods that need none. Without a receiver "this" is undefined. The argument is dropped
    // again after the call, so the stack is level between runs.
    auto run = [&](std::uint32_t method, ASObject* self, const ASValue& argument) {
        env->push(argument);
        ASValue function;
        function.setObject(abc->m_method[method].get());
        const ASValue result = vantle::call_method(
            function, env.get(), self ? objectValue(self) : ASValue(), 1, env->getTopIndex(), "test");
        env->drop(1);
        return result;
    };

    SmartPtr<ASModel3D> hero;
    for (bool subclass : {false, true}) {
        ASObject* object = run(script.make, nullptr, vantle_test::boolValue(subclass)).toObject();
        ASSERT_TRUE(object && object->is(vantle::CLASS_MODEL_3D)) << subclass;
        // Holds the model beyond the call that made it. After the loop this is the instance of the
        // subclass "Hero", which the rest of the test drives.
        hero = static_cast<ASModel3D*>(object);
        EXPECT_STREQ(hero->getClass()->getName().c_str(), subclass ? "Hero" : "Model3D");
        ASSERT_NE(hero->getRootNode(), nullptr);
        EXPECT_EQ(hero->getRootNode()->getType(), 0x72656164u) << subclass;
        EXPECT_EQ(hero->getLightCount(), 1);
        EXPECT_EQ(hero->getAnimatorCount(), 3);
        EXPECT_EQ(hero->getScale(), 2.0f);
        ASSERT_NE(hero->getAnimator(2), nullptr);
        // The script started an animation on animator 2 only, so animator 0 must not be fading.
        EXPECT_TRUE(hero->getAnimator(2)->transitioning);
        EXPECT_FALSE(hero->getAnimator(0)->transitioning);
    }

    SmartPtr<ASModel3D> child = make();
    // The script returns the current animation it read. It is 0 although a fade is under way,
    // because the outgoing set counts as current until the fade ends.
    const ASValue current = run(script.drive, hero.get(), objectValue(child.get()));
    EXPECT_EQ(current.toNumber(), 0);
    ASModel3D::Animator* animator = hero->getAnimator(0);
    EXPECT_EQ(animator->transitionTime, 0.25f);
    EXPECT_EQ(animator->weight, 0.5f);
    EXPECT_TRUE(animator->transitioning);
    EXPECT_EQ(animator->currentSet()->getTimelineController()->getCurrentClip(), 1);
    EXPECT_FALSE(animator->setA->getTimelineController()->isLooping());
    EXPECT_FALSE(animator->setB->getTimelineController()->isLooping());
    // Material 1 is the one whose renderer has a technique named "Glow", at index 1.
    EXPECT_EQ(hero->getRootNode()->getMaterial(1)->getBaseTechnique(), 1);
    EXPECT_EQ(hero->getLight(0)->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(hero->getLight(0)->getLight()->DiffuseColor, zanith::video::SColorf(1, 0, 0, 1));
    ASSERT_EQ(hero->getChildModels().size(), 1);
    EXPECT_EQ(child->getParentModel(), hero.get());
    EXPECT_TRUE(hasChild(hero->getRootNode(), child->getRootNode()));

    run(script.drop, hero.get(), ASValue());
    EXPECT_EQ(hero->getSceneManager(), nullptr);
    // Nothing was cleared on the way, so not a single line reached the host from building the
    // models to the unload.
    EXPECT_EQ(errors(), std::vector<std::string>{});
}
