/*
 * Builds a database with one light record and one plain node record, turns both into scene nodes
 * and hangs them below the root of a device that draws nothing. It then asks the factory for
 * lights by URL, by the material route and by the renderer route. The nodes must be in the
 * device's scene before the lookups, because the calls get no node to search from.
 */
#include "QuietApp.h"
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/EventManager.h"
#include "brum/Fs.h"
#include "brum/InputManager.h"
#include "zanith/CBrumDevice.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/CSceneManager.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::collada;
using Record = test::SceneDatabaseBuilder::Record;

namespace {

} // namespace

// Light references resolve by UID through the scene graph of the device the
// resource-file manager works with; only light nodes are answered.
TEST(ColladaFactoryLightTest, LightReferencesResolveToLightNodesOfTheDeviceScene)
{
    test::RecordingLogger logger;
    test::TempFolder folder;
    brum::EventManager events;
    brum::InputManager input;
    brum::Fs fs;
    fs.SetDataPath(folder.path("").c_str());
    test::QuietApp app(&events, &input, &fs);
    app.GetCreationSettings().glVersions = 0;  // the driver that draws nothing
    app.GetCreationSettings().width = 64;
    app.GetCreationSettings().height = 64;
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);

    test::SceneDatabaseBuilder b;
    const Record light = b.add(CLightSceneNode::RecordSize);
    b.string(light, 0, "lamp");
    b.i32(light, 8, 1);
    const Record node = b.add(CSceneNode::RecordSize);
    b.string(node, 0, "node");
    folder.write("scene.bsdb", b.buildText());
    {
        const CColladaDatabase db("scene.bsdb");
        ASSERT_TRUE(db.getResFile());
        scene::CSceneManager* sceneManager = device->getSceneManager();
        ASSERT_NE(sceneManager, nullptr);
        CColladaFactory factory;
        scene::ISceneNode::Ptr group = factory.createSceneNode(db, db.getRoot().advance(node, CSceneNode::RecordSize), nullptr);
        scene::ISceneNode::Ptr lamp = factory.createLightSceneNode(db, db.getRoot().advance(light, CLightSceneNode::RecordSize));
        ASSERT_TRUE(group && lamp);
        group->addChild(lamp);
        sceneManager->getRootSceneNode()->addChild(group);

        struct SCase
        {
            const char* url;
            bool found;
        };
        // The text before the hash does not decide the match: level.bsdb is not the file opened
        // here, yet its lamp is found, and a URL without a hash is taken whole as the UID. The
        // node called "node" is in the scene too, so its null answer comes from its kind and not
        // from its absence.
        for (const SCase& c : {SCase{"level.bsdb#lamp", true}, SCase{"#lamp", true}, SCase{"lamp", true},
                               SCase{"#node", false}, SCase{"#missing", false}, SCase{"", false}}) {
            SCOPED_TRACE(c.url);
            EXPECT_EQ(factory.resolveMaterialLight(db, nullptr, 0, 0, c.url), c.found ? lamp : nullptr);
            EXPECT_EQ(factory.resolveRendererLight(db, nullptr, 0, 0, c.url), c.found ? lamp : nullptr);
        }
        // Takes the group, and the lamp below it, out of the device's scene while db is still open
        // and before the device is released.
        group->remove();
    }
    device.reset();
}
