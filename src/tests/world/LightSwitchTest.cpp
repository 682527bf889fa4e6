// The light switch: its transitions as level scripts start them, the curve
// kinds, the curve source, and the sets and blend it hands the level's
// irradiance simulator every update.

#include "world/LightSwitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "level/SceneObject.h"
#include "render/IrradianceSimulator.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace lightswitch_test {

class LightSwitchTest : public ::testing::Test
{
protected:
    LightSwitchTest()
    {
        level.rooms.scene.m_irradianceSimulator = new IrradianceSimulator(&level.rooms.scene);
        level.world.m_lightSimulator = new LightSwitch(&level.world);
        scripted = level.Add("Scripted");
    }
    ~LightSwitchTest() override
    {
        delete level.world.m_lightSimulator;
        level.world.m_lightSimulator = nullptr;
    }

    LightSwitch& light() { return *level.world.m_lightSimulator; }
    IrradianceSimulator& simulator() { return *level.rooms.scene.m_irradianceSimulator; }
    void Run(std::int32_t action, std::int32_t argument)
    {
        EXPECT_TRUE(scripted->ExecuteLevelAction(action, argument)) << action;
    }
    // Updates in steps of 100 ms for ms milliseconds; the blend the
    // simulator holds after them.
    float After(std::int32_t ms)
    {
        for (; ms > 0; ms -= 100)
            light().Update(100);
        return simulator().GetLightSetBlend();
    }

    gametest::LogFilterScope filters{false};
    gametest::RoomsWorld level;
    GameObject* scripted = nullptr;
};

TEST_F(LightSwitchTest, ALevelStartsInItsFirstSetAndEveryUpdateTellsTheSimulator)
{
    EXPECT_EQ(light().GetBlend(), 0.0f);
    EXPECT_TRUE(light().IsReversed());
    EXPECT_EQ(light().GetProgress(), 1.0f);
    simulator().SetLightSets(5, 6);
    simulator().SetLightSetBlend(0.5f);
    light().m_firstSet = 2;
    light().m_secondSet = 3;
    light().Update(16);
    EXPECT_EQ(simulator().GetLightSetA(), 2);
    EXPECT_EQ(simulator().GetLightSetB(), 3);
    EXPECT_EQ(simulator().GetField().GetLightSetB(), 3);
    EXPECT_EQ(simulator().GetLightSetBlend(), 0.0f);
}

TEST_F(LightSwitchTest, ScriptedTransitionsRunForwardAndBack)
{
    Run(461, 1);
    Run(463, 2000);
    EXPECT_FLOAT_EQ(After(500), 0.25f);
    EXPECT_FLOAT_EQ(After(1500), 1.0f);
    EXPECT_FLOAT_EQ(After(1000), 1.0f) << "the blend stays at the end";

    // Back at once after forward: progress restarts reversed.
    Run(463, 1000);
    After(300);
    Run(462, 1000);
    EXPECT_FLOAT_EQ(light().GetBlend(), 1.0f);
    EXPECT_FLOAT_EQ(After(400), 0.6f);
    EXPECT_FLOAT_EQ(After(600), 0.0f);

    // A duration of 0 completes on the next update.
    Run(463, 0);
    EXPECT_FLOAT_EQ(light().GetBlend(), 0.0f);
    light().Update(0);
    EXPECT_FLOAT_EQ(simulator().GetLightSetBlend(), 1.0f);
}

TEST_F(LightSwitchTest, CurveKindsShapeTheProgress)
{
    struct Case
    {
        std::int32_t kind;
        float p;
        float value;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {0, 0.5f, 0.0f},   {0, 0.999f, 0.0f},  {0, 1.0f, 1.0f},    {1, 0.3f, 0.3f},
        {2, 0.5f, 0.25f},  {3, 0.5f, 0.125f},  {12, 0.5f, 0.75f},  {13, 0.5f, 0.875f},
        {20, 0.25f, (1.0f - std::cos(pi * 0.25f)) * 0.5f},         {7, 0.4f, 0.4f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LightSwitch::Curve(c.kind, c.p), c.value) << c.kind << " at " << c.p;

    // A step switches only when the whole duration has run.
    Run(461, 0);
    Run(463, 1000);
    EXPECT_EQ(After(900), 0.0f);
    EXPECT_EQ(After(100), 1.0f);
    // Reversed, the curve is mirrored.
    Run(461, 2);
    Run(462, 1000);
    EXPECT_FLOAT_EQ(After(500), 0.75f);
}

TEST_F(LightSwitchTest, ACurveSourceDrivesTheBlendByItsChildsHeight)
{
    GameObject* source = level.Add("Dimmer");
    source->m_sceneObject = new SceneObject();
    source->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
    scripted->SetLinkedObject(source);
    Run(464, 0);
    ASSERT_EQ(light().GetCurveSource(), source);
    EXPECT_EQ(After(100), 0.0f) << "a root without a child leaves the first set";

    zanith::scene::ISceneNode::Ptr child(new zanith::scene::CEmptySceneNode(-1));
    source->m_sceneObject->GetRootNode()->addChild(child);
    child->setPosition(zanith::core::vector3df(4, 0.4f, 9));
    // The reverse flag does not apply, and no transition has to run.
    EXPECT_TRUE(light().IsReversed());
    EXPECT_FLOAT_EQ(After(100), 0.4f);
    child->setPosition(zanith::core::vector3df(0, 0.7f, 0));
    EXPECT_FLOAT_EQ(After(100), 0.7f);

    // The world's removal hook: the switch forgets the object.
    level.manager().RemoveObject(source);
    EXPECT_EQ(light().GetCurveSource(), nullptr);
    EXPECT_EQ(After(100), 0.0f);
    delete source;
}

} // namespace lightswitch_test
