/*
 * Exercises saving a scene to XML and loading it back, from files in a temporary folder or from
 * text in memory, and checks the node tree, the callbacks and the log messages that result. The
 * fixture gives each test its own folder, file system and scene manager, and empties static state
 * before and after. A recording handler supplies user data during a save and notes the order of
 * callbacks during a load. The round trip test swaps in a new scene manager between the two steps,
 * so the names, positions and camera it then finds come from the file.
 */
#include "RecordingLogger.h"
#include "SceneManagerFixtures.h"
#include "TempFolder.h"

#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/IReadFile.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/ISceneUserDataHandler.h"

#include "brum/CrcChecker.h"
#include "brum/Fs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace zanith;
using test::EventLog;

namespace {

// A data folder of its own with an engine file system over it.
struct SceneFileTest : ::testing::Test
{
    SceneFileTest()
    {
        // Makes the temporary folder the data folder, so loads name files relative to it
        // ("scene.xml"), while saves pass the full path from folder.path().
        frameworkFs.SetDataPath(folder.path("").c_str());
        // Both of these are static and outlive a single test, so entries left by an earlier test
        // in the same process could otherwise change how files open here.
        brum::CrcChecker::Clear();
        io::CBrumFileSystem::ObfuscationMap.clear();
        scene = new scene::CSceneManager(nullptr, fileSystem, new scene::CSceneGraphCuller);
    }
    ~SceneFileTest() override
    {
        brum::CrcChecker::Clear();
        io::CBrumFileSystem::ObfuscationMap.clear();
    }

    bool load(const std::string& xml, scene::ISceneUserDataHandler* handler = nullptr)
    {
        // The bytes belong to xml, which outlives the read file: the file is released when this
        // method returns. The const_cast is there only because the parameter is a plain char
        // pointer.
        io::IReadFilePtr file = fileSystem->createMemoryReadFile(const_cast<char*>(xml.data()),
                                                                 static_cast<std::int32_t>(xml.size()), "test.xml", false);
        return scene->loadSceneFromReader(file.get(), handler);
    }

    // The saved file, written as UTF-32LE, narrowed to its ASCII characters.
    std::string savedText(const std::string& name) const
    {
        std::ifstream in(folder.path(name), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        // Four bytes make one character, low byte first: 3C 00 00 00 gives "<". A byte order mark,
        // FF FE 00 00, is dropped because its second byte is not zero, and the bound i + 3 ignores
        // an incomplete group at the end.
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            if (bytes[i] && !bytes[i + 1] && !bytes[i + 2] && !bytes[i + 3])
                text += bytes[i];
        return text;
    }

    // Text and level must match on the same line. The text may be any part of the message, but the
    // level must be equal, so a message logged at another severity does not count.
    static bool logged(const test::RecordingLogger& logger, const std::string& text, int level)
    {
        for (const auto& line : logger.lines)
            if (line.second == level && line.first.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The order of these members matters. The file system is built on the address of frameworkFs,
    // so it must come after it, and destruction in reverse releases the scene first and the folder
    // last.
    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<scene::CSceneManager> scene;
};

// Records what a load hands it and gives user data to save.
class RecordingHandler : public scene::ISceneUserDataHandler
{
public:
    explicit RecordingHandler(io::IFileSystem* fileSystem) : fileSystem(fileSystem) {}
    void onNodeLoaded(scene::ISceneNode* node) override { log.push_back(std::string("loaded ") + node->getName()); }
    void onUserDataRead(scene::ISceneNode* node, io::IAttributes* attributes) override
    {
        log.push_back(std::string("user data ") + node->getName() + " " + std::to_string(attributes->getInt("Score")));
    }
    // Only the node named "a" gets user data. Null for the others means nothing is stored for
    // them, which is why the round trip reads user data back exactly once.
    boost::intrusive_ptr<io::IAttributes> createUserDataAttributes(scene::ISceneNode* node) override
    {
        if (std::string(node->getName()) != "a")
            return nullptr;
        boost::intrusive_ptr<io::IAttributes> attributes = fileSystem->createEmptyAttributes(nullptr);
        attributes->addInt("Score", 42, false);
        return attributes;
    }
    // Not owned: the file system must outlive the handler. In these tests it does, as it belongs
    // to the fixture and the handlers are locals of the test body.
    io::IFileSystem* fileSystem;
    EventLog log;
};

// A node kind with materials and no attributes of its own.
class BareNode : public scene::CEmptySceneNode
{
public:
    BareNode() : CEmptySceneNode(3) {}
    // Writing nothing here is what lets a test see a node saved without an attributes element.
    void serializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions*) const override {}
    // Claims one material, so a save has a reason to open a materials element for this node.
    std::uint32_t getMaterialCount() const override { return 1; }
};

} // namespace

// Builds root, a, b under a, a debug pair and a camera, saves them, loads the file into a new
// scene manager and compares. The root's own name, ID and ambient light must survive as well as
// the nodes below it.
TEST_F(SceneFileTest, SavedScenesLoadBackWithoutDebugNodes)
{
    scene->getRootSceneNode()->setName("level");
    scene->getRootSceneNode()->setID(12);
    scene->setAmbientLight(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
    scene::ISceneNode::Ptr a = scene->addSceneNode("empty");
    a->setName("a");
    a->setPosition(core::vector3df(1, 2, 3));
    scene::ISceneNode::Ptr b = scene->addSceneNode("empty", a.get());
    b->setName("b");
    b->setVisible(false);
    scene::ISceneNode::Ptr debug = scene->addSceneNode("empty");
    debug->setName("debug");
    debug->setIsDebugObject(true);
    // This child is not marked as a debug object itself; it must vanish from the file because its
    // parent is one.
    scene->addSceneNode("empty", debug.get())->setName("under debug");
    scene::ISceneNode::Ptr camera = scene->addSceneNode("camera");
    camera->setName("eye");
    RecordingHandler handler(fileSystem.get());
    ASSERT_TRUE(scene->saveScene(folder.path("scene.xml").c_str(), &handler));

    const std::string text = savedText("scene.xml");
    // One search covers both nodes, since "under debug" also contains the word.
    EXPECT_EQ(text.find("debug"), std::string::npos);
    EXPECT_NE(text.find("<zanith_scene>"), std::string::npos);
    EXPECT_NE(text.find("<node type=\"empty\">"), std::string::npos);
    EXPECT_NE(text.find("<node type=\"camera\">"), std::string::npos);
    EXPECT_NE(text.find("<userData>"), std::string::npos);

    // Load into a fresh scene whose root sits somewhere else.
    scene = new scene::CSceneManager(nullptr, fileSystem, new scene::CSceneGraphCuller);
    scene->getRootSceneNode()->setPosition(core::vector3df(5, 5, 5));
    scene->getRootSceneNode()->setScale(core::vector3df(2, 2, 2));
    // Without this update the root's absolute transformation could still be the identity, and the
    // identity check after the load would prove nothing.
    scene->getRootSceneNode()->updateAbsolutePosition();
    RecordingHandler loaded(fileSystem.get());
    ASSERT_TRUE(scene->loadScene("scene.xml", &loaded));
    // The order is part of the contract: a's user data arrives before its child b is reported, a
    // node is reported after its children, and the root comes last, already under its loaded name.
    EXPECT_EQ(loaded.log, (EventLog{"user data a 42", "loaded b", "loaded a", "loaded eye", "loaded level"}));

    scene::ISceneNode* root = scene->getRootSceneNode();
    EXPECT_STREQ(root->getName(), "level");
    EXPECT_EQ(root->getID(), 12);
    EXPECT_EQ(scene->getAmbientLight().b, 0.75f);
    // The position (5, 5, 5) and scale (2, 2, 2) set above are gone: loading resets the root's
    // transformation.
    EXPECT_EQ(root->getPosition(), core::vector3df(0, 0, 0));
    EXPECT_EQ(root->getScale(), core::vector3df(1, 1, 1));
    EXPECT_TRUE(root->getAbsoluteTransformation().isIdentity());

    // Looked up by name because a and b above still point to nodes of the first scene.
    scene::ISceneNode::Ptr la = scene->getSceneNodeFromName("a");
    ASSERT_NE(la, nullptr);
    EXPECT_EQ(la->getParent(), root);
    EXPECT_EQ(la->getPosition(), core::vector3df(1, 2, 3));
    scene::ISceneNode::Ptr lb = scene->getSceneNodeFromName("b");
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lb->getParent(), la.get());
    EXPECT_FALSE(lb->isTrulyVisible());
    EXPECT_EQ(scene->getSceneNodeFromName("debug"), nullptr);
    EXPECT_EQ(scene->getSceneNodeFromName("under debug"), nullptr);
    ASSERT_NE(scene->getActiveCamera(), nullptr);
    EXPECT_STREQ(scene->getActiveCamera()->getName(), "eye");
}

TEST_F(SceneFileTest, AttributesOnlyWhenPresentAndEmptyMaterialsWhenTheNodeHasThem)
{
    boost::intrusive_ptr<BareNode> bare(new BareNode);
    scene->getRootSceneNode()->addChild(bare);
    // Materials are written only with a current driver.
    boost::intrusive_ptr<videotest::RecordingDriver> driver = videotest::makeInitialisedDriver();
    scene->setCurrentVideoDriver(driver.get());
    ASSERT_TRUE(scene->saveScene(folder.path("bare.xml").c_str()));
    const std::string text = savedText("bare.xml");
    // The root has attributes; the bare node has none, and an empty materials pair.
    const std::size_t node = text.find("<node type=\"empty\">");
    // Must stop the test on failure, since substr() throws when given npos.
    ASSERT_NE(node, std::string::npos);
    // Cutting at the bare node leaves out the root's attributes, which are written before it; the
    // whole text is searched for those at the end.
    const std::string tail = text.substr(node);
    EXPECT_EQ(tail.find("<attributes"), std::string::npos);
    EXPECT_NE(tail.find("<materials>"), std::string::npos);
    EXPECT_NE(tail.find("</materials>"), std::string::npos);
    EXPECT_NE(text.find("<attributes"), std::string::npos);
}

TEST_F(SceneFileTest, UnknownTypesAndElementsAreLoggedAndSkipped)
{
    test::RecordingLogger logger;
    RecordingHandler handler(fileSystem.get());
    // The dragon and the gizmo each wrap an empty node of a known type, to show that a skipped
    // element takes its whole content with it.
    const std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<zanith_scene>\n"
        " <node type=\"dragon\">\n"
        "  <attributes><string name=\"Name\" value=\"lost\"/></attributes>\n"
        "  <node type=\"empty\"><attributes><string name=\"Name\" value=\"orphan\"/></attributes></node>\n"
        " </node>\n"
        " <gizmo><node type=\"empty\"/></gizmo>\n"
        " <node type=\"empty\">\n"
        "  <attributes><string name=\"Name\" value=\"kept\"/></attributes>\n"
        "  <materials><attributes><int name=\"Shininess\" value=\"3\"/></attributes></materials>\n"
        "  <userData><attributes><int name=\"Score\" value=\"7\"/></attributes></userData>\n"
        "  <zanith_scene><node type=\"empty\"/></zanith_scene>\n"
        " </node>\n"
        " <node type=\"empty\"/>\n"
        "</zanith_scene>\n";
    EXPECT_TRUE(load(xml, &handler));
    EXPECT_TRUE(logged(logger, "Could not create scene node of unknown type: dragon", 1));
    EXPECT_TRUE(logged(logger, "Found unknown element in zanith scene file: gizmo", 1));
    EXPECT_EQ(scene->getSceneNodeFromName("lost"), nullptr);
    EXPECT_EQ(scene->getSceneNodeFromName("orphan"), nullptr);
    scene::ISceneNode::Ptr kept = scene->getSceneNodeFromName("kept");
    ASSERT_NE(kept, nullptr);
    // The nested scene element made nothing; the empty element after "kept" is its sibling.
    EXPECT_TRUE(kept->getChildren().empty());
    // These two are "kept" and the nameless node after it.
    EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), 2u);
    // The nameless node is reported with an empty name, and the root keeps its default name
    // because this file gives it no attributes.
    EXPECT_EQ(handler.log, (EventLog{"user data kept 7", "loaded kept", "loaded ", "loaded Scene Manager Root"}));

    // Without the scene element nothing is made.
    scene->clear();
    // A document without the scene element still counts as loaded; it just adds no nodes.
    EXPECT_TRUE(load("<other><node type=\"empty\"/></other>"));
    EXPECT_TRUE(scene->getRootSceneNode()->getChildren().empty());
}

TEST_F(SceneFileTest, FilesThatCannotBeOpenedOrLeaveTheDataFolderAreRefused)
{
    test::RecordingLogger logger;
    // The file really exists in the data folder, so the load by its plain name at the end shows
    // that the refusals come from the names and not from the setup.
    folder.write("inside.xml", "<zanith_scene><node type=\"empty\"/></zanith_scene>");
    for (const char* name : {"missing.xml", "../inside.xml", "/etc/passwd", ""}) {
        // Needed for the empty name: its expected text is only the message prefix, which a line
        // left from an earlier name would also match.
        logger.lines.clear();
        EXPECT_FALSE(scene->loadScene(name)) << name;
        EXPECT_TRUE(logged(logger, std::string("Unable to open scene file: ") + name, 3)) << name;
    }
    EXPECT_FALSE(scene->loadScene(nullptr));
    EXPECT_FALSE(scene->loadSceneFromReader(nullptr));
    EXPECT_TRUE(scene->getRootSceneNode()->getChildren().empty());
    EXPECT_TRUE(scene->loadScene("inside.xml"));
    EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), 1u);
    EXPECT_FALSE(scene->saveSceneToFile(nullptr));
}

TEST_F(SceneFileTest, NestingDeeperThanTheLimitIsSkipped)
{
    test::RecordingLogger logger;
    // With a limit of 100 this would give 150 nested nodes, of which 99 levels are expected to
    // load.
    const std::uint32_t depth = scene::CSceneManager::MaxSceneFileDepth + 50;
    std::string xml = "<zanith_scene>";
    for (std::uint32_t i = 0; i < depth; ++i)
        xml += "<node type=\"empty\">";
    for (std::uint32_t i = 0; i < depth; ++i)
        xml += "</node>";
    // A sibling after the deep chain shows that skipping stops at the right closing tag and
    // reading goes on from there.
    xml += "<node type=\"empty\"><attributes><string name=\"Name\" value=\"after\"/></attributes></node>";
    xml += "</zanith_scene>";
    EXPECT_TRUE(load(xml));

    std::uint32_t levels = 0;
    // Following the first child stays on the deep chain, because "after" was added to the root
    // later.
    for (scene::ISceneNode* node = scene->getRootSceneNode(); !node->getChildren().empty();
         node = &node->getChildren().front())
        ++levels;
    EXPECT_EQ(levels, scene::CSceneManager::MaxSceneFileDepth - 1);
    EXPECT_NE(scene->getSceneNodeFromName("after"), nullptr);
    EXPECT_TRUE(logged(logger, "nested deeper than", 2));
}
