/*
 * Checks a point light's stored state, its link to a scene node and its falloff. The colour's
 * luminance drives the rest: the range is 100 times the luminance, and the range decides whether a
 * point gets light at all. Distances count in units of 100 and are squared; below the range, the
 * contribution is the reciprocal of that square.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "graphics/PointLight.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using zanith::core::vector3df;

TEST(PointLights, ConstructionSetsColourRangeAndPriority)
{
    const PointLight none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.GetRange(), 0.0f);
    EXPECT_EQ(none.GetPriority(), 0u);
    EXPECT_EQ(none.GetNode(), nullptr);

    const PointLight fixed(vector3df(1, 2, 3), vector3df(1, 0, 0), 5);
    EXPECT_EQ(fixed.GetPosition(), vector3df(1, 2, 3));
    EXPECT_EQ(fixed.GetColour(), vector3df(1, 0, 0));
    // Pure red has luminance 0.3, so the range comes out as 100 × 0.3 = 30.
    EXPECT_FLOAT_EQ(fixed.GetRange(), 30.0f);
    EXPECT_EQ(fixed.GetPriority(), 5u);

    PointLight light;
    struct Case
    {
        vector3df colour;
        float luminance;
    };
    // Blue at twice full strength gives 2 × 0.11 = 0.22, so channels above 1 are not clamped.
    for (const Case& c : std::vector<Case>{{{1, 1, 1}, 1.0f}, {{0, 1, 0}, 0.59f}, {{0, 0, 2}, 0.22f}, {{0, 0, 0}, 0}}) {
        EXPECT_FLOAT_EQ(light.SetColour(c.colour), c.luminance);
        EXPECT_FLOAT_EQ(light.GetLuminance(), c.luminance);
        EXPECT_FLOAT_EQ(light.GetRange(), 100.0f * c.luminance);
    }
}

// The node's absolute position replaces the stored one; the null test looks
// at the stored position and colour only.
TEST(PointLights, AttachedLightsFollowTheirNode)
{
    boost::intrusive_ptr<zanith::scene::CEmptySceneNode> node(new zanith::scene::CEmptySceneNode(-1));
    node->setPosition(vector3df(10, 20, 30));
    // The light reads the node's absolute position, which has to be brought up to date after
    // setPosition.
    node->updateAbsolutePosition();
    PointLight light(node.get(), vector3df(0, 0, 0), 2);
    EXPECT_EQ(light.GetPosition(), vector3df(10, 20, 30));
    EXPECT_TRUE(light.IsNull());
    light.SetColour(vector3df(1, 1, 1));
    EXPECT_FALSE(light.IsNull());
    // The point is 500 away along Z: (500 / 100)² = 25 and 1 / 25 = 0.04.
    EXPECT_FLOAT_EQ(light.GetContribution(vector3df(10, 20, 530)), 0.04f);
    EXPECT_FALSE(PointLight(vector3df(0, 0, 1), vector3df(0, 0, 0), 0).IsNull());
}

TEST(PointLights, ContributionFallsOffAndStopsAtTheRange)
{
    const PointLight white(vector3df(100, 0, 0), vector3df(1, 1, 1), 0);
    const PointLight black(vector3df(100, 0, 0), vector3df(0, 0, 0), 0);
    struct Case
    {
        vector3df point;
        float white;
    };
    const std::vector<Case> cases = {
        {{600, 0, 0}, 0.04f},   // d² = 25
        {{100, 300, 400}, 0.04f},
        {{100, 0, 200}, 0.25f}, // d² = 4
        {{1099, 0, 0}, 1.0f / 99.8001f},
        {{1100, 0, 0}, 0.0f},   // d² = 100 is not below the range
        {{100, 0, 5000}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(white.GetContribution(c.point), c.white) << c.point.X << " " << c.point.Z;
        EXPECT_EQ(black.GetContribution(c.point), 0.0f);
    }
    // At the light itself d² is 0. White divides by it and gives infinity; black has range 0,
    // which 0 is not below, so it gives 0.
    EXPECT_EQ(white.GetContribution(vector3df(100, 0, 0)), std::numeric_limits<float>::infinity());
    EXPECT_EQ(black.GetContribution(vector3df(100, 0, 0)), 0.0f);
}

} // namespace
