/*
 * Checks the scene collision manager's queries: a ray against triangles, an ellipsoid sliding
 * among triangles, conversion between screen and world points, and picking nodes by their boxes.
 * Triangles come from a ListSelector, which also records the box, matrix and size it was asked
 * for, so a test can check the question as well as the answer. Output arguments are often preset
 * to recognisable values, which shows whether a call wrote them. QueryScene supplies the scene,
 * camera and manager, and some tests change that state step by step, so the order of their checks
 * matters.
 */
#include "VectorExpectations.h"
#include "SceneQueryFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zanith;
using core::triangle3df;
using core::vector3df;
using test::ListSelector;

using zanith::test::expectNear;
namespace {

constexpr float kTolerance = 1e-4f;

boost::intrusive_ptr<ListSelector> selectorOf(std::vector<triangle3df> triangles)
{
    return new ListSelector(std::move(triangles));
}

// A triangle in the plane z = at around the z axis.
triangle3df facing(float at, float size = 1.0f)
{
    // With size 1 the corners are (-1, -1), (1, -1) and (0, 1) in X and Y, so the bottom edge lies
    // at Y = -1 and the z axis passes through the inside.
    return triangle3df({-size, -size, at}, {size, -size, at}, {0.0f, size, at});
}

// Put into output arguments before a call; no case yields this point, so finding it unchanged
// shows that nothing was written. The triangle below is built from it and must stay after it.
const vector3df kUntouched(123.0f, 456.0f, 789.0f);
const triangle3df kUntouchedTriangle(kUntouched, kUntouched, kUntouched);

} // namespace

TEST(SceneCollisionManager, RayCollisionTable)
{
    struct Case {
        const char* what;
        std::vector<triangle3df> triangles;
        core::line3df ray;
        int hitIndex; // -1: no hit
        vector3df point;
    };
    // The two halves share the diagonal from (-1, -1) to (1, 1), and the rays at (0.5, 0.5) hit
    // exactly on it, at the same distance for both.
    const triangle3df square[2] = {triangle3df({-1, -1, 5}, {1, -1, 5}, {1, 1, 5}),
                                   triangle3df({-1, -1, 5}, {1, 1, 5}, {-1, 1, 5})};
    const Case cases[] = {
        {"straight through", {facing(5)}, {0, 0, 0, 0, 0, 10}, 0, {0, 0, 5}},
        {"backwards through", {facing(5)}, {0, 0, 10, 0, 0, 0}, 0, {0, 0, 5}},
        {"beside the triangle", {facing(5)}, {3, 0, 0, 3, 0, 10}, -1, {}},
        // The inside test includes the edges and the corners.
        {"on an edge", {facing(5)}, {0, -1, 0, 0, -1, 10}, 0, {0, -1, 5}},
        {"on a corner", {facing(5)}, {1, -1, 0, 1, -1, 10}, 0, {1, -1, 5}},
        // Only points strictly between the ends count.
        {"starts on the triangle", {facing(5)}, {0, 0, 5, 0, 0, 10}, -1, {}},
        {"ends on the triangle", {facing(5)}, {0, 0, 0, 0, 0, 5}, -1, {}},
        {"stops short", {facing(5)}, {0, 0, 0, 0, 0, 4}, -1, {}},
        {"parallel to the plane", {facing(5)}, {-1, 0, 5, 1, 0, 5}, -1, {}},
        {"zero-length ray", {facing(5)}, {0, 0, 5, 0, 0, 5}, -1, {}},
        {"nearer one wins whatever the order", {facing(8), facing(3), facing(6)}, {0, 0, 0, 0, 0, 10}, 1, {0, 0, 3}},
        // The diagonal of a square lies in both triangles: the first one wins.
        {"tie keeps the first", {square[0], square[1]}, {0.5f, 0.5f, 0, 0.5f, 0.5f, 10}, 0, {0.5f, 0.5f, 5}},
        {"tie keeps the first, reversed", {square[1], square[0]}, {0.5f, 0.5f, 0, 0.5f, 0.5f, 10}, 0, {0.5f, 0.5f, 5}},
        {"degenerate triangle", {triangle3df({0, 0, 5}, {0, 0, 5}, {0, 0, 5})}, {0, 0, 0, 0, 0, 10}, -1, {}},
        {"nothing selected", {}, {0, 0, 0, 0, 0, 10}, -1, {}},
    };
    // One manager serves the whole table, so a case also runs with whatever triangle list the
    // cases before it left behind.
    test::QueryScene fixture;
    for (const Case& c : cases) {
        boost::intrusive_ptr<ListSelector> selector = selectorOf(c.triangles);
        vector3df point = kUntouched;
        triangle3df triangle = kUntouchedTriangle;
        const bool hit = fixture.collisions().findRayCollision(c.ray, selector, point, triangle);
        EXPECT_EQ(hit, c.hitIndex >= 0) << c.what;
        if (c.hitIndex >= 0) {
            expectNear(point, c.point, c.what);
            // Compared exactly: the selector's own triangle is returned, with no rounding from a
            // change of space.
            EXPECT_EQ(triangle, c.triangles[std::size_t(c.hitIndex)]) << c.what;
        } else {
            EXPECT_EQ(point, kUntouched) << c.what;
            EXPECT_EQ(triangle, kUntouchedTriangle) << c.what;
        }
    }
}

TEST(SceneCollisionManager, RayCollisionAsksTheSegmentBoxAndKeepsItsList)
{
    test::QueryScene fixture;
    scene::CSceneCollisionManager& manager = fixture.collisions();
    vector3df point;
    triangle3df triangle;
    EXPECT_FALSE(manager.findRayCollision({0, 0, 0, 0, 0, 10}, nullptr, point, triangle));

    std::vector<triangle3df> many;
    for (int i = 0; i < 50; ++i)
        many.push_back(facing(100.0f + float(i)));
    boost::intrusive_ptr<ListSelector> big = selectorOf(many);
    // The segment ends at Z = 6, well before the triangles that start at Z = 100, so this is a
    // miss and what counts is the query. Ordering the ends per axis gives X from -1 to 2, Y from 3
    // to 5 and Z from -4 to 6.
    EXPECT_FALSE(manager.findRayCollision({2, 3, -4, -1, 5, 6}, big, point, triangle));
    ASSERT_EQ(big->queries.size(), 1u);
    EXPECT_EQ(big->queries[0].box, core::aabbox3df(-1, 3, -4, 2, 5, 6));
    EXPECT_FALSE(big->queries[0].hasMatrix);
    EXPECT_EQ(big->queries[0].size, 50);
    const std::size_t capacity = manager.getTriangleCapacity();
    EXPECT_GE(capacity, 50u);

    // A smaller selector neither shrinks the list nor is asked for more than it holds.
    boost::intrusive_ptr<ListSelector> small = selectorOf({facing(5)});
    EXPECT_TRUE(manager.findRayCollision({0, 0, 0, 0, 0, 10}, small, point, triangle));
    EXPECT_EQ(small->queries[0].size, 1);
    EXPECT_EQ(manager.getTriangleCapacity(), capacity);
}

// A zero in any component of the radius ends the call early, since ellipsoid space divides by each
// radius. The position comes back without velocity or gravity added, and falling keeps the value
// it came in with.
TEST(SceneCollisionManager, SlidingWithoutSelectorOrRadiusChangesNothing)
{
    test::QueryScene fixture;
    boost::intrusive_ptr<ListSelector> walls = selectorOf(test::wallX(2));
    for (const vector3df& radius : {vector3df(1, 0, 1), vector3df(0, 1, 1), vector3df(1, 1, 0)}) {
        triangle3df triangle = kUntouchedTriangle;
        bool falling = true;
        const vector3df result = fixture.collisions().computeSlidingPosition(
            walls, {1, 2, 3}, radius, {10, 0, 0}, triangle, falling, 0.1f, {0, -1, 0});
        EXPECT_EQ(result, vector3df(1, 2, 3));
        EXPECT_EQ(triangle, kUntouchedTriangle);
        EXPECT_TRUE(falling);
    }
    triangle3df triangle = kUntouchedTriangle;
    bool falling = true;
    EXPECT_EQ(fixture.collisions().computeSlidingPosition(nullptr, {1, 2, 3}, {1, 1, 1}, {10, 0, 0}, triangle,
                                                          falling, 0.1f, {0, -1, 0}),
              vector3df(1, 2, 3));
    EXPECT_TRUE(falling);
    // No query was recorded, so the radius is checked before the selector is asked for triangles.
    EXPECT_TRUE(walls->queries.empty());
}

TEST(SceneCollisionManager, SlidingTable)
{
    struct Case {
        const char* what;
        std::vector<triangle3df> triangles;
        vector3df position, radius, velocity, gravity;
        vector3df expected;
        bool falling;
        bool triangleWritten;
    };
    std::vector<triangle3df> corner = test::wallX(5);
    for (const triangle3df& t : test::wallZ(5))
        corner.push_back(t);
    // The sliding distance of 0.1 counts in ellipsoid space. For the ellipsoid, the wall at 10
    // less the radius 2 gives 8, and 0.1 times 2 takes off another 0.2: 7.8. The unit sphere gets
    // 10 - 1 - 0.1 = 8.9, and on the floor its centre rests at 0 + 1 + 0.1 = 1.1.
    const Case cases[] = {
        {"free motion", {}, {0, 0, 0}, {1, 1, 1}, {3, 4, 5}, {0, 0, 0}, {3, 4, 5}, false, false},
        {"falls through empty space", {}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, -2, 0}, {1, -2, 0}, true, false},
        // Head-on: the sphere stops the sliding distance short of the face.
        {"head-on into a wall", test::wallX(10), {0, 0, 0}, {1, 1, 1}, {20, 0, 0}, {0, 0, 0}, {8.9f, 0, 0}, false,
         true},
        // The triangle reports the last pass only: the fall touches nothing.
        {"hits a wall, then falls", test::wallX(10), {0, 0, 0}, {1, 1, 1}, {20, 0, 0}, {0, -1, 0}, {8.9f, -1, 0},
         true, false},
        // An ellipsoid is measured in its own space: radius 2 along x touches at x = 8.
        {"ellipsoid head-on", test::wallX(10), {0, 0, 0}, {2, 1, 1}, {20, 0, 0}, {0, 0, 0}, {7.8f, 0, 0}, false,
         true},
        // At an angle it keeps the motion along the wall.
        // Contact after 0.4 of the motion, moved back by the sliding distance along it.
        {"slides along a wall", test::wallX(5), {0, 0, 0}, {1, 1, 1}, {10, 0, 10}, {0, 0, 0},
         {4.0f - 0.1f / std::sqrt(2.0f), 0, 10}, false, true},
        {"rests on a floor", test::floorY(0), {0, 1.5f, 0}, {1, 1, 1}, {0, 0, 0}, {0, -1, 0}, {0, 1.1f, 0}, false,
         true},
        {"walks over a floor", test::floorY(0), {0, 1.1f, 0}, {1, 1, 1}, {2, 0, 0}, {0, -1, 0}, {2, 1.1f, 0},
         false, true},
        // Both walls at once: it stays where it first touched them.
        {"stays in a corner", corner, {0, 0, 0}, {1, 1, 1}, {10, 0, 10}, {0, 0, 0},
         {4.0f - 0.1f / std::sqrt(2.0f), 0, 4.0f - 0.1f / std::sqrt(2.0f)}, false, true},
    };
    test::QueryScene fixture;
    for (const Case& c : cases) {
        boost::intrusive_ptr<ListSelector> selector = selectorOf(c.triangles);
        triangle3df triangle = kUntouchedTriangle;
        // Starts as the opposite of the expected value, so a call that leaves it alone fails.
        bool falling = !c.falling;
        const vector3df result = fixture.collisions().computeSlidingPosition(
            selector, c.position, c.radius, c.velocity, triangle, falling, 0.1f, c.gravity);
        expectNear(result, c.expected, c.what);
        EXPECT_EQ(falling, c.falling) << c.what;
        if (!c.triangleWritten) {
            EXPECT_EQ(triangle, kUntouchedTriangle) << c.what;
            continue;
        }
        // The triangle comes back in world units: one of the selector's.
        bool known = false;
        // Scaling into ellipsoid space and back can cost precision, hence the tolerance where the
        // ray test compares exactly.
        for (const triangle3df& t : c.triangles) {
            known = known || (t.pointA.getDistanceFrom(triangle.pointA) < kTolerance &&
                              t.pointB.getDistanceFrom(triangle.pointB) < kTolerance &&
                              t.pointC.getDistanceFrom(triangle.pointC) < kTolerance);
        }
        EXPECT_TRUE(known) << c.what;
    }
}

TEST(SceneCollisionManager, SlidingStepsOfOnePassShareTheirQuery)
{
    test::QueryScene fixture;
    std::vector<triangle3df> corner = test::wallX(5);
    for (const triangle3df& t : test::wallZ(5))
        corner.push_back(t);
    boost::intrusive_ptr<ListSelector> selector = selectorOf(corner);
    triangle3df triangle;
    bool falling = true;
    fixture.collisions().computeSlidingPosition(selector, {0, 0, 0}, {2, 1, 4}, {10, 0, 10}, triangle, falling, 0.1f,
                                                {0, 0, 0});
    // Several steps (the corner turns the motion twice), at most six, all with
    // the pass's box grown by the radii and the ellipsoid-space scale.
    ASSERT_GE(selector->queries.size(), 2u);
    EXPECT_LE(selector->queries.size(), 6u);
    for (const ListSelector::Query& q : selector->queries) {
        // The motion runs from 0 to 10 in X and Z. Grown by the radii 2, 1 and 4 it spans -2 to
        // 12, -1 to 1 and -4 to 14. Later steps ask with the same box, although the motion left
        // over has become shorter or turned.
        EXPECT_EQ(q.box, core::aabbox3df(-2, -1, -4, 12, 1, 14));
        ASSERT_TRUE(q.hasMatrix);
        // The diagonal holds 1 / radius, so 1/2, 1/1 and 1/4, which turns the ellipsoid into a
        // unit sphere. Element 12 being zero shows that there is no shift along X.
        EXPECT_EQ(q.matrix[0], 0.5f);
        EXPECT_EQ(q.matrix[5], 1.0f);
        EXPECT_EQ(q.matrix[10], 0.25f);
        EXPECT_EQ(q.matrix[15], 1.0f);
        EXPECT_EQ(q.matrix[12], 0.0f);
    }
}

TEST(SceneCollisionManager, ScreenAndWorldPoints)
{
    test::QueryScene fixture;
    scene::CSceneCollisionManager& manager = fixture.collisions();

    // A null camera stands for the scene's active one, and (320, 240) is the middle of the 640 x
    // 480 view, so the ray leaves along the camera's axis.
    const core::line3df centre = manager.screenPointToRay({320, 240}, nullptr);
    expectNear(centre.start, {0, 0, 0}, "centre start");
    EXPECT_NEAR(centre.end.X, 0.0f, 1e-2f);
    EXPECT_NEAR(centre.end.Y, 0.0f, 1e-2f);
    EXPECT_NEAR(centre.end.Z, fixture.camera->getFarValue(), 1.0f);

    // Projection and the ray through a screen point agree.
    for (const core::vector2di point : {core::vector2di(100, 50), core::vector2di(600, 400), core::vector2di(0, 0)}) {
        const core::line3df ray = manager.screenPointToRay(point, fixture.camera);
        // The halfway point is as good as another, since the points of one ray project to the same
        // pixel. The tolerance of 1 allows for rounding to whole pixels.
        const core::vector2di back = manager.worldPointToScreen(ray.start + (ray.end - ray.start) * 0.5f, nullptr);
        EXPECT_NEAR(back.X, point.X, 1) << point.X;
        EXPECT_NEAR(back.Y, point.Y, 1) << point.Y;
    }
    EXPECT_EQ(manager.worldPointToScreen({0, 0, 50}, nullptr), core::vector2di(320, 240));
    // Behind the camera the answer is (-10000, -10000), different from the (-1000, -1000) given
    // without a camera, so callers can tell the two apart.
    EXPECT_EQ(manager.worldPointToScreen({0, 0, -50}, nullptr), core::vector2di(-10000, -10000));
    // Far off the screen the answer stops at the ends of the integer range.
    const core::vector2di far = manager.worldPointToScreen({-1e30f, -1e30f, 50}, nullptr);
    EXPECT_EQ(far.X, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(far.Y, std::numeric_limits<std::int32_t>::max());

    // An odd viewport halves toward zero.
    fixture.driver->getCurrentRenderTarget()->setViewPort(core::recti(0, 0, 641, 481));
    EXPECT_EQ(manager.worldPointToScreen({0, 0, 50}, nullptr), core::vector2di(320, 240));

    // An empty viewport has no rays.
    const core::line3df zero(0, 0, 0, 0, 0, 0);
    // Left and right are both 10, so the width is 0 while the height is still 290: one empty side
    // is enough for the zero ray, and picking then finds nothing.
    fixture.driver->getCurrentRenderTarget()->setViewPort(core::recti(10, 10, 10, 300));
    EXPECT_EQ(manager.screenPointToRay({5, 5}, nullptr), zero);
    EXPECT_EQ(manager.pickNodeAtScreenPoint({5, 5}, 0, false), nullptr);

    // Without any camera.
    fixture.driver->getCurrentRenderTarget()->setViewPort(core::recti(0, 0, 640, 480));
    fixture.scene->setActiveCamera(nullptr);
    EXPECT_EQ(manager.screenPointToRay({320, 240}, nullptr), zero);
    EXPECT_EQ(manager.worldPointToScreen({0, 0, 50}, nullptr), core::vector2di(-1000, -1000));
    EXPECT_EQ(manager.pickNodeAtScreenPoint({320, 240}, 0, false), nullptr);
}

TEST(SceneCollisionManager, OrthogonalRaysStartOnTheScreenPlane)
{
    test::QueryScene fixture;
    core::CMatrix4 orthogonal;
    // The view is 64 wide and 48 high, with depths from 1 to 100: z = -1 gives (-2 + 101) / -99 =
    // -1 and z = -100 gives (-200 + 101) / -99 = 1.
    orthogonal[0] = 2.0f / 64.0f;
    orthogonal[5] = 2.0f / 48.0f;
    orthogonal[10] = 2.0f / (1.0f - 100.0f);
    orthogonal[14] = (100.0f + 1.0f) / (1.0f - 100.0f);
    fixture.camera->setProjectionMatrix(orthogonal, true);
    fixture.camera->updateViewAndFrustum();
    // Pixel (0, 0) lies half a view from the centre: 64 / 2 = 32 and 48 / 2 = 24. The absolute
    // values below leave the signs of the axes open.
    const core::line3df ray = fixture.collisions().screenPointToRay({0, 0}, nullptr);
    // The top-left pixel of a 64 x 48 view; every ray runs along the view.
    EXPECT_NEAR(std::fabs(ray.start.X), 32.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(ray.start.Y), 24.0f, 1e-3f);
    EXPECT_NEAR(ray.end.X, ray.start.X, 1e-3f);
    EXPECT_NEAR(ray.end.Y, ray.start.Y, 1e-3f);
    EXPECT_GT(ray.end.Z, ray.start.Z);
}

TEST(SceneCollisionManager, PickingByBoxes)
{
    test::QueryScene fixture;
    scene::ISceneNode* root = fixture.scene->getRootSceneNode();
    auto add = [](scene::ISceneNode* parent, const char* name, std::int32_t id, float z) {
        boost::intrusive_ptr<test::TestNode> node(new test::TestNode(name, id, vector3df(0, 0, z)));
        parent->addChild(node);
        // Picking works on absolute transformations, so a new node needs them refreshed right
        // after it gets its parent.
        node->refreshAbsolutePosition(true);
        return node;
    };
    boost::intrusive_ptr<test::TestNode> far = add(root, "far", 1, 40);
    boost::intrusive_ptr<test::TestNode> near = add(root, "near", 1, 20);
    boost::intrusive_ptr<test::TestNode> hidden = add(root, "hidden", 1, 10);
    // Sits at Z = 10 - 5 = 5, closer than the other nodes, so a search that entered hidden
    // subtrees would return it.
    boost::intrusive_ptr<test::TestNode> underHidden = add(hidden.get(), "under hidden", 1, -5);
    hidden->setVisible(false);
    boost::intrusive_ptr<test::TestNode> aside = add(root, "aside", 1, 30);
    aside->setPosition(vector3df(5, 0, 30));
    aside->refreshAbsolutePosition(true);
    auto name = [](const scene::ISceneNode::Ptr& node) { return node ? std::string(node->getName()) : "none"; };

    const core::line3df ray(0, 0, 0, 0, 0, 100);
    // hidden at 10 is skipped and aside at 30 is off the ray by 5, so near at 20 wins over far at
    // 40.
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 0, false, nullptr)), "near");

    // Masked and debug nodes are not picked themselves, but their children are.
    near->setID(2);
    // near now has ID 2 and is turned down by the mask 1. The child stands at Z = 20 + 1 = 21,
    // just behind it, and becomes the nearest node left.
    boost::intrusive_ptr<test::TestNode> child = add(near.get(), "child of masked", 1, 1);
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 1, false, nullptr)), "child of masked");
    near->setID(1);
    near->setIsDebugObject(true);
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 1, true, nullptr)), "child of masked");
    // With debug nodes allowed again, near at 20 comes before its child at 21.
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 1, false, nullptr)), "near");
    near->setIsDebugObject(false);

    // A given root limits the search to its subtree (the root itself is not
    // tested); children of a hidden root are not truly visible.
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 0, false, near)), "child of masked");
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 0, false, far)), "none");
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 0, false, hidden)), "none");

    // A node without an inverse is skipped with its subtree.
    near->setScale(vector3df(0, 0, 0));
    near->refreshAbsolutePosition(true);
    EXPECT_EQ(name(fixture.collisions().pickNodeAlongRay(ray, 0, false, nullptr)), "far");


    // Through the screen's centre and along the camera's line of sight.
    EXPECT_EQ(name(fixture.collisions().pickNodeAtScreenPoint({320, 240}, 0, false)), "far");
    EXPECT_EQ(name(fixture.collisions().pickNodeInCameraView(fixture.camera, 0, false)), "far");
    EXPECT_EQ(name(fixture.collisions().pickNodeInCameraView(nullptr, 0, false)), "none");
}

TEST(SceneCollisionManager, OutlivesItsScene)
{
    // A holder of the manager past the scene gets the neutral answers.
    boost::intrusive_ptr<scene::CSceneCollisionManager> kept;
    {
        test::QueryScene fixture;
        // The manager's reference is what leaves the block; the fixture goes at the closing brace,
        // and by then the manager must have let go of its scene pointer.
        kept = fixture.scene->getSceneCollisionManager();
    }
    EXPECT_EQ(kept->getSceneManager(), nullptr);
    // The same value as with no active camera, so a caller needs no separate check for a scene
    // that is gone.
    EXPECT_EQ(kept->worldPointToScreen({0, 0, 50}, nullptr), core::vector2di(-1000, -1000));
    EXPECT_EQ(kept->screenPointToRay({1, 1}, nullptr), core::line3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(kept->pickNodeAlongRay({0, 0, 0, 0, 0, 1}, 0, false, nullptr), nullptr);
}
