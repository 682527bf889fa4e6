/*
 * Checks how a light node and its light object share state, using real nodes, a recording driver
 * and a scene manager. The node looks at the light's type and radius when its bounding box is
 * requested, and that request also updates its culling mode, so the tests change the light, ask
 * for the box and then check culling. In the other direction the light takes its transformation
 * from the node until the node dies, and then keeps a matrix of its own. The fixture counts matrix
 * blocks around the test bodies to catch one that is not given back.
 */
#include "RecordingVideoDriver.h"

#include "zanith/core/MemoryPools.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CDefaultSceneNodeFactory.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/renderLists.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using namespace zanith;
using scene::CLightSceneNode;

namespace {

// Compares with the count at the start rather than with zero, so blocks already held elsewhere in
// the process do not matter. Locals of a test body are destroyed before TearDown runs, so nodes
// and lights held there must have released their matrices by then.
class LightSceneNodeTest : public ::testing::Test
{
protected:
    void SetUp() override { blocksBefore = memory::getMatrix4BlocksInUse(); }
    void TearDown() override { EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore); }

    std::size_t blocksBefore = 0;
};

// A box centred on the origin with half-edge h. Expected boxes are in the node's own space: the
// node placed at (1, 2, 3) below still has a centred one.
core::aabbox3df cube(float h) { return core::aabbox3df(-h, -h, -h, h, h, h); }

TEST_F(LightSceneNodeTest, BoxAndCullingModeFollowTypeAndRadius)
{
    boost::intrusive_ptr<CLightSceneNode> node(new CLightSceneNode());
    EXPECT_EQ(node->getType(), 0x7468676Cu);
    // The half-edge is the squared radius over two. For the default radius that is about FLT_MAX /
    // 24, so the square itself, about FLT_MAX / 12, still fits in a float.
    const float r = video::CLight::DefaultRadius;
    EXPECT_EQ(node->getBoundingBox(0), cube(r * r * 0.5f));
    EXPECT_NEAR(node->getBoundingBox(0).MaxEdge.X / (FLT_MAX / 24.0f), 1.0f, 1e-5f);
    EXPECT_EQ(node->getAutomaticCulling(0), 1u);
    EXPECT_EQ(node->getFlags() & scene::ESNF_CULLING_MASK, 0u);

    // The rows share one node and their order matters: the largest radius keeps the 4.5 box of the
    // row before, and ambient keeps the empty box and mode 0 left by directional. The half-edge is
    // the larger of the radius and its square over two, so 10 gives 50 and 3 gives 4.5, but 1
    // gives 1 and not 0.5. The square of 1e30 overflows a float and is held at FLT_MAX.
    struct SCase
    {
        const char* what;
        std::uint16_t type;
        float radius;
        core::aabbox3df box;
        std::uint32_t culling;
    };
    const SCase cases[] = {
        {"point, radius 10", video::ELT_POINT, 10.0f, cube(50.0f), 1},
        {"spot, radius 1: never smaller than its range", video::ELT_SPOT, 1.0f, cube(1.0f), 1},
        {"spot, radius 3", video::ELT_SPOT, 3.0f, cube(4.5f), 1},
        {"point, largest radius: culling off, box kept", video::ELT_POINT, FLT_MAX, cube(4.5f), 0},
        {"directional", video::ELT_DIRECTIONAL, 10.0f, core::aabbox3df(0, 0, 0, 0, 0, 0), 0},
        {"ambient: nothing changes", video::ELT_AMBIENT, 10.0f, core::aabbox3df(0, 0, 0, 0, 0, 0), 0},
        {"huge radius: held at the largest float", video::ELT_POINT, 1e30f, cube(FLT_MAX), 1},
    };
    for (const SCase& c : cases) {
        // The box is recomputed only when the type changed: pass through another type first.
        node->getLight()->Type = c.type == video::ELT_AMBIENT ? video::ELT_AMBIENT : 99;
        node->getBoundingBox(0);
        node->getLight()->Radius = c.radius;
        node->getLight()->Type = c.type;
        EXPECT_EQ(node->getBoundingBox(0), c.box) << c.what;
        EXPECT_EQ(node->getAutomaticCulling(0), c.culling) << c.what;
    }
    // A new radius alone leaves the box.
    node->getLight()->Type = video::ELT_DIRECTIONAL;
    // The last row left the node on the point type. Without this read the switch back to point
    // would go unnoticed and the FLT_MAX box would stay.
    node->getBoundingBox(0);
    node->getLight()->Type = video::ELT_POINT;
    node->getLight()->Radius = 10.0f;
    EXPECT_EQ(node->getBoundingBox(0), cube(50.0f));
    node->getLight()->Radius = 20.0f;
    // Recomputing would have given 20 * 20 / 2 = 200.
    EXPECT_EQ(node->getBoundingBox(0), cube(50.0f));

    // The first argument does not select a separate slot: a mode set under 3 is read back under 0.
    // The mode is kept apart from the node's flags, whose culling bits stay clear.
    node->setAutomaticCulling(3, 5);
    EXPECT_EQ(node->getAutomaticCulling(0), 5u);
    EXPECT_EQ(node->getFlags() & scene::ESNF_CULLING_MASK, 0u);

    const video::SColorf colour(1.0f, 0.5f, 0.0f, 1.0f);
    boost::intrusive_ptr<CLightSceneNode> coloured(new CLightSceneNode(7, core::vector3df(1, 2, 3), colour, 10.0f));
    EXPECT_EQ(coloured->getID(), 7);
    EXPECT_EQ(coloured->getLight()->Radius, 10.0f);
    EXPECT_EQ(coloured->getLight()->DiffuseColor, colour);
    // Specular is 0.7 of the diffuse colour plus about 0.3 of white, alpha included: green is 0.5
    // * 0.7 + 0.3 = 0.65.
    const float white = 255.0f * 0.0011764706f;
    EXPECT_EQ(coloured->getLight()->SpecularColor,
              video::SColorf(0.7f + white, 0.35f + white, white, 0.7f + white));
    EXPECT_FLOAT_EQ(coloured->getLight()->SpecularColor.g, 0.65f);
    EXPECT_EQ(coloured->getBoundingBox(0), cube(50.0f));
}

TEST_F(LightSceneNodeTest, TheLightFollowsTheNodeAndOutlivesIt)
{
    boost::intrusive_ptr<video::CLight> kept;
    {
        boost::intrusive_ptr<CLightSceneNode> node(new CLightSceneNode());
        // The light owns no matrix while it follows the node.
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore);
        node->setPosition(core::vector3df(4, 5, 6));
        // The light reads the node's absolute transformation, which setPosition alone does not
        // bring up to date here.
        node->updateAbsolutePosition();
        EXPECT_EQ(node->getLight()->getTransformation().getTranslation(), core::vector3df(4, 5, 6));
        EXPECT_TRUE(node->getLight()->isAttached());
        // While attached, the light refuses a matrix of its own and says so by returning false.
        EXPECT_FALSE(node->getLight()->setAbsoluteTransformation(core::CMatrix4()));
        kept = node->getLight();
    }
    EXPECT_EQ(kept->getReferenceCount(), 1);
    EXPECT_FALSE(kept->isAttached());
    EXPECT_EQ(kept->getTransformation().getTranslation(), core::vector3df(4, 5, 6));
    // The extra block is the matrix the light took over, with the last translation, when its node
    // died. Dropping the last reference gives it back.
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 1);
    kept.reset();
}

// Stores the reported (node, part) pairs in call order, which lets the test see that a light
// registers as a single part, number 0. The pointers are raw and keep no node alive.
class RecordingConsumer : public scene::ICullingDataConsumer
{
public:
    void process(scene::ISceneNode* node, std::uint32_t part) override { seen.emplace_back(node, part); }
    std::vector<std::pair<scene::ISceneNode*, std::uint32_t>> seen;
};

TEST_F(LightSceneNodeTest, RegistersInTheLightListAndHandsItsLightToTheDriver)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver = videotest::makeInitialisedDriver();
    // With a limit of 1 the second light is already one too many, which the render calls below
    // depend on.
    ASSERT_EQ(driver->getLimits().MaxDynamicLights, 1u);
    {
        boost::intrusive_ptr<scene::CSceneManager> scene(new scene::CSceneManager(driver.get(), nullptr, nullptr));
        boost::intrusive_ptr<CLightSceneNode> first(new CLightSceneNode());
        boost::intrusive_ptr<CLightSceneNode> second(new CLightSceneNode());
        scene->getRootSceneNode()->addChild(first);
        scene->getRootSceneNode()->addChild(second);

        EXPECT_TRUE(first->onRegisterSceneNode(0));
        ASSERT_EQ(scene->getLightList().size(), 1u);
        EXPECT_EQ(scene->getLightList()[0].node, first.get());

        RecordingConsumer consumer;
        first->registerNode(consumer);
        ASSERT_EQ(consumer.seen.size(), 1u);
        EXPECT_EQ(consumer.seen[0], std::make_pair(static_cast<scene::ISceneNode*>(first.get()), 0u));

        // Rendering a light node adds its light to the driver's list, so the list is emptied first
        // to count from zero, and again before the nodes are destroyed.
        driver->resetDynamicLights();
        first->render(0);
        second->render(0); // beyond the driver's maximum: ignored
        EXPECT_EQ(driver->getDynamicLightCount(), 1u);
        EXPECT_EQ(driver->getDynamicLight(0), first->getLight());
        driver->resetDynamicLights();
    }
    driver.reset();
    core::SSharedString::poolHook(false);
}

TEST_F(LightSceneNodeTest, AttributesInTheLightGroupAndClones)
{
    boost::intrusive_ptr<CLightSceneNode> node(new CLightSceneNode(3, core::vector3df(1, 0, 0), {0.5f, 0.5f, 0.5f, 1}, 4));
    node->setName("lamp");
    node->updateAbsolutePosition();
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    node->serializeAttributes(attributes.get(), nullptr);
    EXPECT_STREQ(attributes->getString("Name").c_str(), "lamp");
    // The light's values are written inside the Light group, so Radius is found only after
    // entering it. The group is left again below so that the reading node starts from the top
    // level.
    EXPECT_FALSE(attributes->existsAttribute("Radius"));
    attributes->enterGroup("Light");
    EXPECT_EQ(attributes->getFloat("Radius"), 4.0f);
    attributes->setEnum("Type", "Directional", nullptr);
    attributes->leaveGroup();

    boost::intrusive_ptr<CLightSceneNode> read(new CLightSceneNode());
    read->deserializeAttributes(attributes.get(), nullptr);
    EXPECT_EQ(read->getLight()->Radius, 4.0f);
    EXPECT_EQ(read->getLight()->Type, video::ELT_DIRECTIONAL);
    EXPECT_EQ(read->getBoundingBox(0), core::aabbox3df(0, 0, 0, 0, 0, 0));

    // Mode 4 is neither of the values that the light type sets (0 or 1), so finding it in the
    // clone shows that it was copied.
    node->setAutomaticCulling(0, 4);
    const scene::ISceneNode::Ptr copy = node->clone();
    ASSERT_TRUE(copy);
    CLightSceneNode* clone = static_cast<CLightSceneNode*>(copy.get());
    EXPECT_EQ(clone->getParent(), nullptr);
    EXPECT_STREQ(clone->getName(), "lamp");
    EXPECT_NE(clone->getLight(), node->getLight());
    EXPECT_EQ(clone->getLight()->Radius, 4.0f);
    EXPECT_EQ(clone->getAutomaticCulling(0), 4u);
    EXPECT_EQ(clone->getBoundingBox(0), cube(8.0f));
    // Equal addresses show that the cloned light follows the clone and not the original node.
    EXPECT_EQ(&clone->getLight()->getTransformation(), &clone->getAbsoluteTransformation());
    EXPECT_EQ(clone->getLight()->getTransformation().getTranslation(), core::vector3df(1, 0, 0));

    scene::CDefaultSceneNodeFactory factory(nullptr, nullptr);
    const scene::ISceneNode::Ptr made = factory.createSceneNodeByName("light", nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getType(), scene::ESNT_LIGHT);
}

} // namespace
