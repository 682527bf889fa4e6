// The flare billboards: their fields, the smooth interpolation, the
// screen-edge fade through a camera of known matrices, occlusion through a
// scripted ray cast, and the per-frame fades of brightness and size with what
// they write into the node; and the segment and triangle test they use.

#include "render/FlareBillboardSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "level/SceneObject.h"
#include "render/SegmentIntersectsTriangle.h"
#include "shell/Gameplay.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelSceneFixture.h"
#include "support/RayCastServices.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/SColor.h"

namespace {

using zanith::core::vector3df;
using zanith::scene::ISceneNode;

// Stands in for a broken position or brightness. The cases below expect both to end as zero,
// because a NaN compares false with everything and could slip through a plain range check.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using gametest::KnownCamera;

// One recorded occlusion ray.
struct Ray
{
    vector3df from;
    // Reaches from the start to the far end at full length, not as a unit direction: a flare at z
    // = 100 seen from the origin gives (0, 0, 100).
    vector3df vector;
    std::int32_t filter;
};

// A scene with the known camera, flares under its root, and the scripted ray
// cast: every cast is recorded and answered with `answer`.
class FlareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The camera's absolute position is brought up to date before it becomes the active one,
        // since the fades and rays are worked out from it without a scene update in between.
        boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(new KnownCamera);
        scene->getRootSceneNode()->addChild(camera);
        camera->updateAbsolutePosition();
        scene->SetActiveCamera(camera);
        // The callback reads `answer` at the time of the cast, so a test can change the obstacle
        // between two frames without installing a new caster.
        caster.emplace([this](const float from[3], const float vector[3], std::int32_t filter) {
            rays.push_back({{from[0], from[1], from[2]}, {vector[0], vector[1], vector[2]}, filter});
            return answer;
        });
    }
    void TearDown() override
    {
        // The caster goes first because its callback points into this fixture. Both steps must
        // also work when a test has done them already: some tests reset the caster or remove the
        // camera themselves.
        caster.reset();
        gametest::RemoveCamera(*scene);
    }

    // A glow mesh buffer of four vertices with a colour buffer of its own.
    static boost::intrusive_ptr<zanith::scene::CMeshBuffer> GlowBuffer()
    {
        gametest::MeshBufferSpec spec;
        // The flare writes its brightness into vertex colours, so the mesh needs a colour buffer
        // that can be read back afterwards.
        spec.colour = gametest::Colour::OwnBuffer;
        return gametest::KitMeshBuffer(nullptr, spec);
    }

    // A flare on a pivot node at the point, as the scene files place them
    // (a billboard's own offset turns with its facing).
    FlareBillboardSceneNode* Flare(const vector3df& at, bool sun = false)
    {
        // The result is a plain pointer. The pivot under the scene's root keeps the flare alive,
        // so it must not be used after the scene is gone.
        ISceneNode::Ptr pivot(new zanith::scene::CEmptySceneNode(-1));
        scene->getRootSceneNode()->addChild(pivot);
        boost::intrusive_ptr<FlareBillboardSceneNode> flare(
            new FlareBillboardSceneNode(database, zanith::res::SRecord(), sun));
        pivot->addChild(flare);
        Move(flare.get(), at);
        // The constructor hands out a running number that depends on how many flares were made
        // earlier. Zero makes the first visibility update a casting one, whatever the order of the
        // tests.
        flare->m_frameCount = 0;
        return flare.get();
    }
    static void Move(FlareBillboardSceneNode* flare, const vector3df& at)
    {
        // Moves the pivot, not the flare, then refreshes the absolute positions at once. Without
        // the refresh the next fade or ray would still use the old place.
        flare->getParent()->setPosition(at);
        SceneObject::RefreshAbsolutePositions(flare);
    }
    // A hit on a triangle across the z axis at z = depth.
    static RayCastResult Blocker(float depth)
    {
        RayCastResult hit;
        hit.distance = depth;
        // The z axis passes inside these corners, so a segment along it from the origin is blocked
        // once it reaches past the depth. The corners matter as much as the distance, because the
        // flare keeps them and tests against them later.
        const float corners[9] = {-10, -10, depth, 10, -10, depth, 0, 10, depth};
        std::copy(corners, corners + 9, hit.triangle);
        return hit;
    }

    boost::intrusive_ptr<CustomSceneManager> scene = gametest::MakeSceneManager();
    // Built over a null resource file; together with the empty records the flares are given, it
    // leaves them with nothing but their constructor defaults.
    const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
    std::vector<Ray> rays;
    // As default-constructed it reports no hit, so flares are unobstructed until a test assigns a
    // blocker.
    RayCastResult answer;
    // Optional so that a test can take the world away midway. It is declared after the rays and
    // the answer, and so is destroyed before them.
    std::optional<gametest::RayCastServices> caster;
};

TEST_F(FlareTest, StartsWithItsBandsRatesAndAFrameCounterOfItsOwn)
{
    // Read before the flares are made, so the expectations hold after other tests too. Consecutive
    // numbers also mean that two flares updated in step fall due for their casts on different
    // frames.
    const std::uint32_t next = FlareBillboardSceneNode::s_frameCountInit;
    boost::intrusive_ptr<FlareBillboardSceneNode> a(new FlareBillboardSceneNode(database, {}, false));
    boost::intrusive_ptr<FlareBillboardSceneNode> b(new FlareBillboardSceneNode(database, {}, true));
    EXPECT_EQ(a->m_frameCount, next);
    EXPECT_EQ(b->m_frameCount, next + 1);
    EXPECT_EQ(FlareBillboardSceneNode::s_frameCountInit, next + 2);
    EXPECT_FALSE(a->IsSun());
    EXPECT_TRUE(b->IsSun());
    EXPECT_EQ(a->getFlags() & zanith::scene::ESNF_SKIP_WHILE_HIDDEN, 0u);

    const FlareBillboardSceneNode& f = *a;
    // Paired by position with the list below, and the index in a failure message counts along
    // both. A field added to one must be added at the same place in the other, or the loop
    // compares the wrong pairs or reads past the end.
    const float expected[] = {1.0f, 1.0f, 2000.0f, 1000.0f, 1.0f, 2.0f, 500.0f, 2000.0f, 1.0f, 1.0f,
                              1.0f, 1.0f, 0.0f,    0.5f,    16.0f, 8.0f, 0.1f};
    const float actual[] = {f.m_brightnessFar,  f.m_brightnessNear,        f.m_brightnessFarDistance,
                            f.m_brightnessNearDistance, f.m_sizeNear,     f.m_sizeFar,
                            f.m_sizeNearDistance, f.m_sizeFarDistance,     f.m_brightness,
                            f.m_targetBrightness, f.m_size,                f.m_targetSize,
                            f.m_hiddenBrightnessFactor, f.m_hiddenSizeFactor, f.m_sizeRate,
                            f.m_brightnessRate,   f.m_edgeMargin};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "field " << i;
    EXPECT_FALSE(f.m_occluded);
    for (float corner : f.m_cachedTriangle)
        EXPECT_EQ(corner, 0.0f);
}

TEST(FlareSmoothLerp, ClampsAndEasesAtBothEnds)
{
    // The values follow t * t * (3 - 2t) with t held to 0..1. For t = 0.25 that is 0.0625 * 2.5 =
    // 0.15625, so 10 to 20 gives 11.5625, and 20 to 10 gives 18.4375.
    const struct {
        float t, expected;
    } cases[] = {{-1.0f, 10.0f}, {0.0f, 10.0f}, {0.25f, 11.5625f}, {0.5f, 15.0f}, {1.0f, 20.0f}, {3.0f, 20.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FlareBillboardSceneNode::SmoothLerp(10.0f, 20.0f, c.t), c.expected) << c.t;
    EXPECT_FLOAT_EQ(FlareBillboardSceneNode::SmoothLerp(20.0f, 10.0f, 0.25f), 18.4375f) << "downwards too";
}

TEST_F(FlareTest, TheEdgeFadeFallsOverTheOuterTenthOfTheScreen)
{
    FlareBillboardSceneNode* flare = Flare({0, 0, 100});
    // With this camera X and Y serve directly as screen coordinates from -1 to 1. At 0.95 the
    // flare is halfway through the margin of 0.1, giving 0.5, and two such axes multiply to 0.25.
    // The far depths and the NaN positions must give zero as well.
    const struct {
        vector3df at;
        float fade;
    } cases[] = {{{0, 0, 100}, 1.0f},       {{0.9f, -0.9f, 100}, 1.0f}, {{0.95f, 0, 100}, 0.5f},
                 {{-0.95f, 0.95f, 100}, 0.25f}, {{1.0f, 0, 100}, 0.0f},    {{0, -1.5f, 100}, 0.0f},
                 {{0, 0, 12000}, 0.0f},     {{0, 0, 20000}, 0.0f},      {{kNaN, 0, 100}, 0.0f},
                 {{0, 0, kNaN}, 0.0f}};
    for (const auto& c : cases) {
        Move(flare, c.at);
        EXPECT_NEAR(flare->ComputeEdgeFade(), c.fade, 1e-5f) << c.at.X << " " << c.at.Y << " " << c.at.Z;
    }
    gametest::RemoveCamera(*scene);
    // Back at the centre, where the fade was 1 with a camera, so the zero can come only from the
    // missing camera.
    Move(flare, {0, 0, 100});
    EXPECT_EQ(flare->ComputeEdgeFade(), 0.0f) << "no camera, nothing on screen";
}

TEST_F(FlareTest, OcclusionCastsEveryFourthFrameAndKeepsTheBlockingTriangle)
{
    FlareBillboardSceneNode* flare = Flare({0, 0, 100});
    answer = Blocker(50);
    std::vector<float> seen;
    // The counter runs from 0 to 7, so a test is due at 0 and 4. At 0 the kept triangle is still
    // all zeros and the ray is cast; at 4 the kept one blocks and saves the cast. The other frames
    // repeat the last result.
    for (int frame = 0; frame < 8; ++frame) {
        flare->UpdateVisibility();
        seen.push_back(flare->GetVisibility());
    }
    EXPECT_EQ(seen, std::vector<float>(8, 0.0f));
    ASSERT_EQ(rays.size(), 1u) << "frame 4 is answered by the kept triangle";
    EXPECT_EQ(rays[0].from, vector3df(0, 0, 0));
    EXPECT_EQ(rays[0].vector, vector3df(0, 0, 100));
    EXPECT_EQ(rays[0].filter, 9);
    // Index 2 is the z of the first corner, which shows that the hit's corners were copied into
    // the flare.
    EXPECT_EQ(flare->m_cachedTriangle[2], 50.0f);
    EXPECT_EQ(flare->m_frameCount, 8u);

    // In front of the obstacle the kept triangle no longer blocks: the next
    // fourth frame casts, hits nothing, and clears it.
    answer = RayCastResult();
    // The counter stands at 8, so the test is due at once. The segment now ends at 40, short of
    // the triangle at 50.
    Move(flare, {0, 0, 40});
    flare->UpdateVisibility();
    EXPECT_EQ(flare->GetVisibility(), 1.0f);
    EXPECT_EQ(rays.size(), 2u);
    EXPECT_FALSE(flare->m_occluded);
    for (float corner : flare->m_cachedTriangle)
        EXPECT_EQ(corner, 0.0f);
    // Counters 9 to 11, none of them due, so the number of rays stays at two.
    for (int frame = 0; frame < 3; ++frame) {
        flare->UpdateVisibility();
        EXPECT_EQ(flare->GetVisibility(), 1.0f) << "the last result holds";
    }
    EXPECT_EQ(rays.size(), 2u);

    // Partly faded at the edge, the fade scales the result.
    Move(flare, {0.95f, 0, 40});
    // The counter is 12, so this update casts the third ray. It hits nothing, and the result of 1
    // is scaled by the edge fade of 0.5.
    flare->UpdateVisibility();
    EXPECT_NEAR(flare->GetVisibility(), 0.5f, 1e-5f);

    // Off the screen there is no test and the counter stays.
    const std::uint32_t counter = flare->m_frameCount;
    Move(flare, {1.5f, 0, 40});
    flare->UpdateVisibility();
    EXPECT_EQ(flare->GetVisibility(), 0.0f);
    // The counter is the real proof here: at 13 no cast was due anyway, so the unchanged number of
    // rays alone would not show that the test was skipped.
    EXPECT_EQ(flare->m_frameCount, counter);
    EXPECT_EQ(rays.size(), 3u);
}

TEST_F(FlareTest, TheSunCastsFarAndWithoutAWorldEveryFlareIsVisible)
{
    // The offset has length 50 and so the direction (0, 0.6, 0.8). The ray runs 100000 units along
    // it, which gives (0, 60000, 80000), instead of stopping at the node as for other flares.
    FlareBillboardSceneNode* sun = Flare({0, 30, 40}, true);
    EXPECT_EQ(sun->TestOcclusion(), 1.0f);
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_NEAR(rays[0].vector.X, 0.0f, 1e-3f);
    EXPECT_NEAR(rays[0].vector.Y, 60000.0f, 1e-1f);
    EXPECT_NEAR(rays[0].vector.Z, 80000.0f, 1e-1f);

    caster.reset();
    ASSERT_EQ(Gameplay::s_instance, nullptr);
    FlareBillboardSceneNode* flare = Flare({0, 0, 100});
    // A stale blocked state and a counter that is due: the result must still be 1, so neither may
    // be looked at when there is no world.
    flare->m_occluded = true;
    EXPECT_EQ(flare->TestOcclusion(), 1.0f);
    EXPECT_EQ(flare->m_frameCount, 0u) << "no world, no test";
}

TEST_F(FlareTest, TheSizeFollowsTheDistance)
{
    FlareBillboardSceneNode* flare = Flare({0, 0, 100});
    // Between 500 and 2000 the size goes from 1 to 2: 1250 is halfway, and easing leaves the
    // middle at 1.5. Outside the band the end values hold.
    const struct {
        float distance, size;
    } cases[] = {{400.0f, 1.0f}, {500.0f, 1.0f}, {1250.0f, 1.5f}, {2000.0f, 2.0f}, {3000.0f, 2.0f}};
    for (const auto& c : cases) {
        Move(flare, {0, 0, c.distance});
        // A full second at a size rate of 16 allows a larger step than any of these changes, so
        // the size arrives at its target in one call.
        flare->onAnimate(1000.0f);
        EXPECT_FLOAT_EQ(flare->m_targetSize, c.size) << c.distance;
        EXPECT_FLOAT_EQ(flare->GetSize(), c.size) << c.distance;
        EXPECT_EQ(flare->getScale(), vector3df(c.size, c.size, c.size));
    }
}

TEST_F(FlareTest, AHiddenFlareFadesAtItsRatesAndItsChildrenGoWhenItIsDark)
{
    FlareBillboardSceneNode* flare = Flare({0, 0, 100});
    const auto glow = GlowBuffer();
    ISceneNode::Ptr child((new gametest::KitMeshNode("glow"))->Add(glow));
    flare->addChild(child);
    answer = Blocker(50);

    // The time is in milliseconds and the rates are per second: 8 * 0.016 = 0.128 for brightness
    // and 16 * 0.016 = 0.256 for size. The targets are the distance values times the hidden
    // factors 0 and 0.5.
    flare->onAnimate(16.0f);
    EXPECT_EQ(flare->m_targetBrightness, 0.0f);
    EXPECT_EQ(flare->m_targetSize, 0.5f);
    EXPECT_FLOAT_EQ(flare->GetBrightness(), 1.0f - 0.128f);
    EXPECT_FLOAT_EQ(flare->GetSize(), 1.0f - 0.256f);
    EXPECT_TRUE(child->isTrulyVisible());

    // Brightness needs seven more steps to reach zero and size one more to reach 0.5. The
    // remaining frames check that neither overshoots.
    for (int frame = 0; frame < 10; ++frame)
        flare->onAnimate(16.0f);
    EXPECT_EQ(flare->GetBrightness(), 0.0f) << "never past the target";
    EXPECT_EQ(flare->GetSize(), 0.5f);
    EXPECT_FALSE(child->isTrulyVisible());
    // Vertex 3 is the last of the four, so the colour must have been written to the end of the
    // buffer. Darkness changes the grey while alpha stays 255.
    EXPECT_EQ(gametest::VertexColour(*glow, 3), zanith::video::SColor(0, 0, 0, 255).color);
}

TEST_F(FlareTest, TheBrightnessBecomesTheGreyOfEveryVertex)
{
    FlareBillboardSceneNode* flare = Flare({0, 0, 100});
    const auto glow = GlowBuffer();
    ISceneNode::Ptr child((new gametest::KitMeshNode("glow"))->Add(glow));
    flare->addChild(child);
    // With zero rates the animation cannot move the values towards their targets, so the colours
    // come from exactly the numbers set in the loop.
    flare->m_brightnessRate = 0.0f;
    flare->m_sizeRate = 0.0f;
    // Grey is brightness times 255 with the fraction cut off: 0.5 gives 127.5 and so 127. NaN and
    // negative brightness become black. A size of zero hides the children even though the grey is
    // still written.
    const struct {
        float brightness, size;
        std::uint32_t grey;
        bool shown;
    } cases[] = {{0.5f, 1.0f, 127, true}, {1.0f, 1.0f, 255, true}, {0.0f, 1.0f, 0, false},
                 {0.5f, 0.0f, 127, false}, {kNaN, 1.0f, 0, false}, {-0.5f, 1.0f, 0, false}};
    for (const auto& c : cases) {
        flare->m_brightness = c.brightness;
        flare->m_size = c.size;
        flare->onAnimate(16.0f);
        EXPECT_EQ(gametest::VertexColour(*glow, 3), zanith::video::SColor(c.grey, c.grey, c.grey, 255).color)
            << c.brightness;
        EXPECT_EQ(child->isTrulyVisible(), c.shown) << c.brightness << " " << c.size;
    }
}

TEST(SegmentIntersectsTriangle, HitsInsideTheTriangleAndWithinTheSegmentOnly)
{
    // Lies in the plane z = 0 with its long edge along x + y = 10, so (9, 9) is outside while (0,
    // 5) on a short edge counts as a hit.
    const float triangle[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    const float flat[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const struct {
        const float* triangle;
        float start[3], end[3];
        bool hit;
    } cases[] = {
        {triangle, {1, 1, -1}, {1, 1, 1}, true},
        {triangle, {1, 1, 1}, {1, 1, -1}, true},
        {triangle, {0, 5, -1}, {0, 5, 1}, true},         // on an edge
        {triangle, {9, 9, -1}, {9, 9, 1}, false},        // beyond the long edge
        {triangle, {-1, 1, -1}, {-1, 1, 1}, false},      // beyond a short edge
        {triangle, {1, 1, -2}, {1, 1, -0.5f}, false},    // ends before the plane
        {triangle, {1, 1, 0.5f}, {1, 1, 2}, false},      // starts beyond it
        {triangle, {1, 1, 1}, {5, 1, 1}, false},         // parallel
        {triangle, {1, 1, 0}, {5, 1, 1e-7f}, false},     // all but parallel
        {flat, {1, 1, -1}, {1, 1, 1}, false},            // no area
    };
    for (const auto& c : cases) {
        // A filler that none of the expected points contain, so a hit reported without writing the
        // point fails. The hitting segments run parallel to z, which is why the point keeps the
        // start's x and y.
        float point[3] = {-7, -7, -7};
        EXPECT_EQ(SegmentIntersectsTriangle(c.triangle, c.start, c.end, point), c.hit)
            << c.start[0] << " " << c.start[1] << " " << c.start[2];
        if (c.hit) {
            EXPECT_FLOAT_EQ(point[0], c.start[0]);
            EXPECT_FLOAT_EQ(point[1], c.start[1]);
            EXPECT_FLOAT_EQ(point[2], 0.0f);
        }
    }
}

} // namespace
