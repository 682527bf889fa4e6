/*
 * Checks how a scene database is turned into a tree of nodes, from records written by a builder to
 * the finished root. A test lays out records at fixed offsets, writes them to a temporary folder,
 * opens the file and calls constructScene, then compares the tree, the root's lookups, the
 * factory's calls and the log. The factory's merge setting is read while the scene is built, so it
 * has to be set before construction. The tests also cover broken or circular content, which has to
 * end in a message and a usable scene, and the creation of controllers, force fields and materials
 * directly from the database.
 */
#include "RecordingLogger.h"
#include "SceneConstructionBuilders.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CLightSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

struct SceneConstructionTest : ::testing::Test
{
    // The data path must point at the temporary folder before a test opens a file. The checker is
    // cleared here and again at the end, so nothing carries over from one test to the next.
    SceneConstructionTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        core::SSharedString::poolHook(true);
    }
    // The manager is reset by hand because members are destroyed only after this body, when the
    // pool hook is already off.
    ~SceneConstructionTest() override
    {
        manager.reset();
        core::SSharedString::poolHook(false);
        brum::CrcChecker::Clear();
    }

    void write(const std::string& name, const SceneDatabaseBuilder& b) { folder.write(name, b.buildText()); }
    // Saves the builder's text first and then opens it by the same name, with the fixture's
    // factory recording what the database creates.
    CColladaDatabase open(const std::string& name, const SceneDatabaseBuilder& b)
    {
        write(name, b);
        return CColladaDatabase(name.c_str(), &factory);
    }
    // True if a line of exactly this level contains the text. Errors are expected at level 3, the
    // default.
    bool logged(const std::string& text, std::int32_t level = 3) const
    {
        return std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& line) {
            return line.first.find(text) != std::string::npos && line.second == level;
        });
    }
    // Compares whole entries, unlike the log search: "mesh box" does not count a longer call that
    // merely begins with it.
    std::size_t count(const std::string& call) const
    {
        return static_cast<std::size_t>(std::count(factory.calls.begin(), factory.calls.end(), call));
    }
    // The index must be below the number of children, since stepping past the end of the list is
    // undefined. Callers check the size first. The returned pointer does not keep the node alive.
    static scene::ISceneNode* child(scene::ISceneNode* node, std::size_t index)
    {
        auto it = node->getChildren().begin();
        std::advance(it, static_cast<std::ptrdiff_t>(index));
        return &*it;
    }
    // Lights table of count zero-filled records named by ids.
    static void lights(SceneDatabaseBuilder& b, const std::vector<std::string>& ids)
    {
        // Light records are 48 bytes apart: with the ids "l0" and "l1", the second is written at
        // first + 48.
        const Record first = b.table(b.root(), 96, static_cast<std::uint32_t>(ids.size()), 48);
        for (std::size_t i = 0; i < ids.size(); ++i)
            b.string(first + 48 * static_cast<std::uint32_t>(i), 0, ids[i]);
    }
    // Fills entry i with an instance of type 4, a light, that refers to a light of the same file
    // as "#id".
    static void lightInstance(SceneDatabaseBuilder& b, Record entries, std::uint32_t i, const std::string& id)
    {
        const Record data = instance(b, entries, i, 4);
        b.string(data, 4, "#" + id);
    }

    // Members are initialised in this order: the file system needs frameworkFs, and the manager
    // needs the file system.
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    RecordingFactory factory;
};

} // namespace

// The tree under the root: names and transforms from the records, a node with
// one instance merged with it (the instance keeps the node's name and
// transform and is registered under the node's id), lights registered.
TEST_F(SceneConstructionTest, BuildsTheVisualSceneUnderTheRoot)
{
    SceneDatabaseBuilder b;
    lights(b, {"lamp"});
    const Record roots = visualScene(b, "vs", "Main", 2);
    // The values are id, name, position, scale and visibility. Beta gets false for the last one,
    // which is checked below through its visible flag.
    SceneNodeSpec alpha{"a", "Alpha", {1, 2, 3}, {2, 2, 2}, true};
    writeNode(b, roots, alpha);
    // A table at offset 56 of a node record holds that node's children, so Beta ends up under
    // Alpha.
    const Record beta = b.table(roots, 56, 1, CSceneNode::RecordSize);
    writeNode(b, beta, {"b", "Beta", {0, 0, 0}, {1, 1, 1}, false});
    const Record gamma = roots + CSceneNode::RecordSize;
    writeNode(b, gamma, {"c", "Gamma", {5, 0, 0}, {1, 1, 1}, true});
    // Gamma has exactly one instance, the lamp, so the light node takes Gamma's place in the tree
    // instead of becoming its child.
    lightInstance(b, instances(b, gamma, 1), 0, "lamp");
    const CColladaDatabase db = open("scene.bsdb", b);
    ASSERT_TRUE(db.getResFile());

    const boost::intrusive_ptr<CRootSceneNode> root = db.constructScene(nullptr, 0);
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->getName(), "Main");
    EXPECT_EQ(std::string(root->getUID()), db.getResFile()->getPath());
    ASSERT_EQ(root->getChildren().size(), 2u);

    scene::ISceneNode* a = child(root.get(), 0);
    EXPECT_EQ(a->getType(), ESNT_DAE_NODE);
    EXPECT_STREQ(a->getName(), "Alpha");
    EXPECT_EQ(a->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(a->getScale(), core::vector3df(2, 2, 2));
    ASSERT_EQ(a->getChildren().size(), 1u);
    EXPECT_STREQ(child(a, 0)->getName(), "Beta");
    EXPECT_EQ(child(a, 0)->getFlags() & scene::ESNF_VISIBLE, 0u);

    scene::ISceneNode* c = child(root.get(), 1);
    EXPECT_EQ(c->getType(), scene::ESNT_LIGHT);
    EXPECT_STREQ(c->getName(), "Gamma");
    EXPECT_EQ(c->getPosition(), core::vector3df(5, 0, 0));
    // The merged node can be reached in two ways: as a light by the light's id "lamp", and as a
    // named node by the node's id "c". Alpha and Beta have no instances and are not in the named
    // list.
    EXPECT_EQ(root->findLight("lamp").get(), c);
    ASSERT_EQ(root->getNamedNodes().size(), 1u);
    EXPECT_STREQ(root->getNamedNodes()[0].first.c_str(), "c");
    EXPECT_EQ(root->getNamedNodes()[0].second.get(), c);

    EXPECT_TRUE(root->isConstructed());
    // Construction leaves the bounding box marked as out of date.
    EXPECT_NE(root->getFlags() & scene::ESNF_BOX_DIRTY, 0u);
    // Flags 0: no textures, no animator set.
    EXPECT_TRUE(factory.calls.empty());
    EXPECT_TRUE(root->getAnimators().empty());
}

TEST_F(SceneConstructionTest, FlagsLoadTexturesFirstAndAddTheAnimatorSet)
{
    SceneDatabaseBuilder b;
    // Two image records of 12 bytes, with the file name at offset 8. The textures are expected in
    // record order.
    const Record images = b.table(b.root(), 104, 2, 12);
    b.string(images, 8, "one.png");
    b.string(images + 12, 8, "two.png");
    b.table(b.root(), 36, 1, 32); // the document has animations
    writeNode(b, visualScene(b, "vs", "Main", 1), {"a", "A"});
    const CColladaDatabase db = open("scene.bsdb", b);

    // Flags 3 ask for both the textures and the animator set. The call list shows that the
    // textures come first.
    const auto root = db.constructScene(nullptr, 3);
    ASSERT_TRUE(root);
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"texture one.png", "texture two.png", "animator set"}));
    EXPECT_EQ(root->getAnimators().size(), 1u);

    // Without animations there is no set to add.
    SceneDatabaseBuilder still;
    writeNode(still, visualScene(still, "vs", "Still", 1), {"a", "A"});
    factory.calls.clear();
    // This document has neither images nor animations, so the factory gets no call and the root no
    // animator.
    const auto stillRoot = open("still.bsdb", still).constructScene(nullptr, 1);
    ASSERT_TRUE(stillRoot);
    EXPECT_TRUE(factory.calls.empty());
    EXPECT_TRUE(stillRoot->getAnimators().empty());
}

TEST_F(SceneConstructionTest, MergingFollowsTheFactoryAndTheInstanceCount)
{
    struct Case
    {
        bool merge;
        std::uint32_t instanceCount;
        bool merged;
    };
    // A merge needs both the factory's consent and exactly one instance. With two lights, one node
    // cannot stand for both, so the plain node stays and holds them as children; with merging off,
    // even a single light becomes a child.
    const Case cases[] = {{true, 1, true}, {true, 2, false}, {false, 1, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << "merge " << test.merge << ", instances " << test.instanceCount);
        SceneDatabaseBuilder b;
        lights(b, {"l0", "l1"});
        const Record node = visualScene(b, "vs", "Main", 1);
        writeNode(b, node, {"n", "Node", {7, 0, 0}});
        const Record entries = instances(b, node, test.instanceCount);
        for (std::uint32_t i = 0; i < test.instanceCount; ++i)
            lightInstance(b, entries, i, "l" + std::to_string(i));
        factory.merge = test.merge;
        const auto root = open("merge.bsdb", b).constructScene(nullptr, 0);
        ASSERT_TRUE(root);
        ASSERT_EQ(root->getChildren().size(), 1u);
        scene::ISceneNode* built = child(root.get(), 0);
        EXPECT_STREQ(built->getName(), "Node");
        // The position is the same in each case: a merged light takes over the node's 7, and an
        // unmerged node keeps it for itself.
        EXPECT_EQ(built->getPosition(), core::vector3df(7, 0, 0));
        EXPECT_EQ(root->getLightCount(), test.instanceCount);
        if (test.merged) {
            EXPECT_EQ(built->getType(), scene::ESNT_LIGHT);
            // Only a merged node needs an entry in the named list. When the plain node stays, the
            // list is empty.
            EXPECT_EQ(root->getNamedNodes().size(), 1u);
        } else {
            EXPECT_EQ(built->getType(), ESNT_DAE_NODE);
            EXPECT_EQ(built->getChildren().size(), test.instanceCount);
            EXPECT_TRUE(root->getNamedNodes().empty());
        }
        // Each pass writes merge.bsdb again with other content, so the manager has to let go of
        // the loaded file before the next open.
        manager->unloadAll();
    }
}

// Content can make construction recurse: a node reference naming its own
// ancestor, nesting without end, LOD groups containing themselves, and files
// naming each other as external files. Each is refused with one level-3 line
// and the rest of the scene is built.
TEST_F(SceneConstructionTest, RecursionFromContentIsBounded)
{
    {
        SCOPED_TRACE("node reference to an ancestor");
        SceneDatabaseBuilder b;
        const Record a = visualScene(b, "vs", "Main", 1);
        writeNode(b, a, {"a", "A"});
        const Record inner = b.table(a, 56, 1, CSceneNode::RecordSize);
        writeNode(b, inner, {"b", "B"});
        // An instance of type 10 refers to another node. This one sits in b and names a, which
        // contains b, so following it blindly would build a inside itself forever.
        const Record reference = instance(b, instances(b, inner, 1), 0, 10);
        b.string(reference, 4, "#a");
        // Merging is off so that b stays a node of its own, with the referenced tree below it.
        factory.merge = false;
        const auto root = open("self.bsdb", b).constructScene(nullptr, 0);
        ASSERT_TRUE(root);
        EXPECT_TRUE(logged("Scene node a refused: it contains itself"));
        // a > b > (tree of a refused: an empty root node)
        EXPECT_EQ(root->getChildren().size(), 1u);
    }
    {
        SCOPED_TRACE("deep nesting");
        log.lines.clear();
        SceneDatabaseBuilder b;
        Record node = visualScene(b, "vs", "Main", 1);
        // Twenty nodes more than the limit: with the limit of 256 from the message, 276 nodes are
        // written and 20 are left unbuilt.
        const std::uint32_t depth = CColladaDatabase::MaxNodeDepth + 20;
        for (std::uint32_t i = 0; i < depth; ++i) {
            writeNode(b, node, {"n" + std::to_string(i), ""});
            // The child table is added to the current record, and the loop then goes on with the
            // child. The last node gets no table, so the chain ends there.
            if (i + 1 < depth)
                node = b.table(node, 56, 1, CSceneNode::RecordSize);
        }
        const auto root = open("deep.bsdb", b).constructScene(nullptr, 0);
        ASSERT_TRUE(root);
        EXPECT_TRUE(logged("refused: nested deeper than 256"));
        std::uint32_t levels = 0;
        // Walks down the first children from the root. The root itself is not counted, so the
        // result is the number of nested nodes, which must equal the limit exactly.
        for (scene::ISceneNode* n = root.get(); !n->getChildren().empty(); n = child(n, 0))
            ++levels;
        EXPECT_EQ(levels, CColladaDatabase::MaxNodeDepth);
    }
    {
        SCOPED_TRACE("LOD group containing itself");
        log.lines.clear();
        SceneDatabaseBuilder b;
        // A controller of kind 3 is a LOD selector; the group below refers to it both by the URL
        // "#sel" and directly by its record.
        const Record controller = b.table(b.root(), 144, 1, 12);
        b.u32(controller, 0, 3);
        b.string(controller, 4, "sel");
        const Record node = visualScene(b, "vs", "Main", 1);
        writeNode(b, node, {"n", "N"});
        // An instance of type 15 is a LOD group. Its data holds the URL at offset 4, the main node
        // from offset 8, the table of children at 96 and the link to the controller at 104.
        const Record group = instance(b, instances(b, node, 1), 0, 15, 108);
        b.string(group, 4, "#sel");
        b.relative(group, 104, controller);
        writeNode(b, group + 8, {"main", "Main node"});
        const Record childEntry = b.table(group, 96, 1, 8);
        // The child entry points back at the group it belongs to, which makes the group its own
        // child.
        b.relative(childEntry, 4, group);
        factory.merge = false;
        const auto root = open("lod.bsdb", b).constructScene(nullptr, 0);
        ASSERT_TRUE(root);
        EXPECT_TRUE(logged("refused: it contains itself"));
        // The group is met again through its own child, yet its selector is made just once.
        EXPECT_EQ(count("selector sel"), 1u);
    }
    {
        SCOPED_TRACE("external files naming each other");
        log.lines.clear();
        SceneDatabaseBuilder first;
        writeNode(first, visualScene(first, "vs", "First", 1), {"x", "X"});
        first.string(first.table(first.root(), 184, 1, 4), 0, "second.bsdb");
        SceneDatabaseBuilder second;
        writeNode(second, visualScene(second, "vs", "Second", 1), {"y", "Y"});
        second.string(second.table(second.root(), 184, 1, 4), 0, "first.bsdb");
        // The second file must be on disk before the first is built, because the first loads it
        // during construction. The first is written by open itself.
        write("second.bsdb", second);
        const auto root = open("first.bsdb", first).constructScene(nullptr, 0);
        ASSERT_TRUE(root);
        // The first file loads the second, which loads the first again. That inner copy still gets
        // its node x, but its list of external files is refused, and this ends the circle.
        EXPECT_TRUE(logged("refused: the file is already loading them"));
        // first > x, second's root > (y, first's root > x)
        ASSERT_EQ(root->getChildren().size(), 2u);
        scene::ISceneNode* external = child(root.get(), 1);
        EXPECT_EQ(external->getType(), scene::ESNT_DATABASE_ROOT);
        EXPECT_EQ(external->getFlags() & scene::ESNF_VISIBLE, 0u);
    }
}

TEST_F(SceneConstructionTest, NodeReferencesAndGeometryInstancesOpenFilesBesideTheirOwn)
{
    SceneDatabaseBuilder prop;
    const Record propNode = visualScene(prop, "vs", "Prop", 1);
    writeNode(prop, propNode, {"crate", "Crate"});
    const Record geometry = prop.table(prop.root(), 132, 1, 16);
    prop.string(geometry, 0, "box");
    std::filesystem::create_directories(folder.path("sub"));
    write("sub/prop.bsdb", prop);

    SceneDatabaseBuilder b;
    const Record nodes = visualScene(b, "vs", "Level", 5);
    // Read these arrays by column. Node 0 refers to the crate node, and node 1 uses a geometry
    // that exists. Node 2 names a file that is not there, node 3 a path leading out of the folder,
    // and node 4 a geometry that prop.bsdb does not have.
    const char* files[] = {"prop.bsdb", "prop.bsdb", "missing.bsdb", "../prop.bsdb", "prop.bsdb"};
    const std::uint32_t types[] = {10, 3, 3, 3, 3};
    const char* urls[] = {"#crate", "#box", "#box", "#box", "#nothing"};
    for (std::uint32_t i = 0; i < 5; ++i) {
        writeNode(b, nodes + i * CSceneNode::RecordSize, {"n" + std::to_string(i), "N"});
        const Record data = instance(b, instances(b, nodes + i * CSceneNode::RecordSize, 1), 0, types[i]);
        b.string(data, 0, files[i]);
        b.string(data, 4, urls[i]);
        b.u32(data, 24, 1);
    }
    const CColladaDatabase db = open("sub/level.bsdb", b);
    ASSERT_TRUE(db.getResFile());
    const auto root = db.constructScene(nullptr, 0);
    ASSERT_TRUE(root);

    // The node reference: a root of its own holding the crate.
    ASSERT_TRUE(root->getSceneNodeFromUID("crate"));
    // Four of the instances are geometries, but only node 1 has both a usable file and a known id,
    // so one mesh and one mesh node are made.
    EXPECT_EQ(count("mesh box"), 1u);
    EXPECT_EQ(count("mesh node"), 1u);
    EXPECT_TRUE(logged("database " + db.getResFile()->getPath() + ": geometry file not found: missing.bsdb"));
    // The path with ".." gives two messages: the name itself is refused, and then the geometry
    // file is reported as not found.
    EXPECT_TRUE(logged("Scene database name refused: ../prop.bsdb"));
    EXPECT_TRUE(logged("database " + db.getResFile()->getPath() + ": geometry file not found: ../prop.bsdb"));
    const auto at = std::find_if(log.lines.begin(), log.lines.end(),
                                 [](const auto& line) { return line.first == "Geometry not found"; });
    // This message is spread over three lines: the text, then the file, then the id without its
    // "#". The checks make sure the two lines after it exist before they are read.
    ASSERT_NE(at, log.lines.end());
    ASSERT_LT(at + 2, log.lines.end());
    EXPECT_EQ(at[1].first, "prop.bsdb");
    EXPECT_EQ(at[2].first, "nothing");
}

TEST_F(SceneConstructionTest, ControllersForceFieldsAndMissingEffects)
{
    SceneDatabaseBuilder b;
    const Record controllers = b.table(b.root(), 144, 4, 12);
    // The kinds match the ids below: 0 is a skin, 1 a morph and 3 a LOD selector. Kind 2 is there
    // to show that the answer is none.
    const std::uint32_t kinds[] = {0, 1, 3, 2};
    const char* ids[] = {"skin", "morph", "sel", "other"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        b.u32(controllers + 12 * i, 0, kinds[i]);
        b.string(controllers + 12 * i, 4, ids[i]);
    }
    const Record forces = b.table(b.root(), 160, 5, 16);
    for (std::uint32_t i = 0; i < 5; ++i) {
        b.string(forces + 16 * i, 0, "f" + std::to_string(i));
        // The byte at offset 8 selects the kind of force. Values 0 to 3 are known and 4 is not.
        b.u8(forces + 16 * i, 8, static_cast<std::uint8_t>(i));
    }
    const CColladaDatabase db = open("things.bsdb", b);
    // The root comes from the factory and not from constructScene, so it does not count as
    // constructed yet, and a new skin has to wait in the pending list.
    const auto root = factory.createRootSceneNode(db);

    auto skin = db.createController(nullptr, db.findController("skin"), root.get());
    auto morph = db.createController(nullptr, db.findController("morph"), root.get());
    EXPECT_TRUE(skin && morph);
    EXPECT_EQ(root->getPendingSkinCount(), 1u);
    EXPECT_EQ(root->findMorphingMesh("morph"), morph.get());
    // Morphing meshes are looked up with regard to case.
    EXPECT_EQ(root->findMorphingMesh("MORPH"), nullptr);
    // The selector is made once and kept by the root; the answer is none.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(db.createController(nullptr, db.findController("sel"), root.get()));
    EXPECT_EQ(count("selector sel"), 1u);
    EXPECT_TRUE(root->getLODSelector(db.findController("sel")));
    EXPECT_FALSE(db.createController(nullptr, db.findController("other"), root.get()));
    // Pending skins are taken up when construction finishes; later ones at once.
    root->finishConstruction();
    EXPECT_EQ(root->getPendingSkinCount(), 0u);
    db.createController(nullptr, db.findController("skin"), root.get());
    EXPECT_EQ(root->getPendingSkinCount(), 0u);
    root->removeMorphingMesh(morph.get());
    EXPECT_EQ(root->findMorphingMesh("morph"), nullptr);

    factory.calls.clear();
    // f0 to f3 each give a force through a factory call of their own. f4 gives none, and the call
    // list shows that the factory was not asked for it.
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<bool>(db.createForceField(("#f" + std::to_string(i)).c_str())), i < 4);
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"gravity", "wind", "deflector", "vortex"}));

    // A missing effect: the message (its typo included), then the factory is
    // asked for its fallback.
    factory.calls.clear();
    // The result is null with this factory. What counts is that the fallback renderer was
    // requested and the message was logged.
    EXPECT_FALSE(db.createMaterial(nullptr, "glass", root.get()));
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"renderer glass (fallback)"}));
    EXPECT_TRUE(logged("Effect \"glass\" not found in databease \"" + db.getResFile()->getPath() +
                       "\", using pink wireframe."));
}
