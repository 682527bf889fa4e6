/*
 * Checks the geometry types and the colour types against values worked out by hand. Tables of
 * cases cover the intersection and angle queries, and each test builds its own objects. Several
 * tests preload the output argument with a marker value, to show that a failed query leaves it
 * alone.
 */
#include "zanith/core/aabbox3d.h"
#include "zanith/core/dimension2d.h"
#include "zanith/core/line2d.h"
#include "zanith/core/line3d.h"
#include "zanith/core/plane3d.h"
#include "zanith/core/rect.h"
#include "zanith/core/triangle3d.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/core/vector4d.h"
#include "zanith/video/SColor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

using namespace zanith::core;
using zanith::video::SColor;
using zanith::video::SColorf;

TEST(Vector3d, LengthOperations)
{
    vector3df v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.getLength(), 5.0f);
    v.setLength(10);
    EXPECT_TRUE(v.equals(vector3df(6, 0, 8), 1e-5f));
    v.normalize();
    EXPECT_TRUE(v.equals(vector3df(0.6f, 0, 0.8f), 1e-6f));

    // A zero vector has no direction, and dividing by its length would give NaN, so both calls
    // must leave it as it is.
    vector3df zero;
    zero.normalize();
    EXPECT_EQ(zero, vector3df(0, 0, 0));
    zero.setLength(5);
    EXPECT_EQ(zero, vector3df(0, 0, 0));

    EXPECT_EQ(vector3df(1, 0, 0).crossProduct(vector3df(0, 1, 0)), vector3df(0, 0, 1));
    EXPECT_EQ(vector3di(1, 2, 3).dotProduct(vector3di(4, -5, 6)), 12);
}

TEST(Vector3d, RotateXZAboutCentre)
{
    vector3df p(2, 7, 1);
    // The offset from the centre is (1, 0) in x and z. A quarter turn makes it (0, 1), which gives
    // x = 1 and z = 2; Y is not touched.
    p.rotateXZBy(90, vector3df(1, 0, 1));
    // x' = cx + cos a (x - cx) - sin a (z - cz), z' = cz + sin a (x - cx) + cos a (z - cz)
    EXPECT_TRUE(p.equals(vector3df(1, 7, 2), 1e-6f));
}

TEST(Vector3d, HorizontalAngle)
{
    struct Case
    {
        vector3df dir;
        float pitch;
        float yaw;
    };
    // Yaw is measured from +z towards +x, and negative angles are wrapped by 360: looking up 45
    // degrees is a pitch of -45, reported as 315.
    const Case cases[] = {
        {{0, 0, 1}, 0, 0},
        {{1, 0, 0}, 0, 90},
        {{0, 0, -1}, 0, 180},
        {{-1, 0, 0}, 0, 270},
        {{0, 1, 1}, 315, 0}, // looking up 45 degrees
        {{0, -1, 1}, 45, 0},
    };
    for (const Case& c : cases) {
        const vector3df a = c.dir.getHorizontalAngle();
        EXPECT_NEAR(a.X, c.pitch, 1e-4f) << c.dir.X << " " << c.dir.Y << " " << c.dir.Z;
        EXPECT_NEAR(a.Y, c.yaw, 1e-4f);
        EXPECT_EQ(a.Z, 0.0f);
    }
}

TEST(Aabbox3d, EmptyBoxGrowsByPoints)
{
    aabbox3df box;
    // The edges start inverted at the float limits, so the first point replaces both through plain
    // minimum and maximum, without a special case.
    EXPECT_EQ(box.MinEdge, vector3df(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.MaxEdge, vector3df(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_TRUE(box.isEmpty());

    box.addInternalPoint(vector3df(1, 2, 3));
    EXPECT_EQ(box, aabbox3df(vector3df(1, 2, 3)));
    box.addInternalPoint(vector3df(-1, 5, 0));
    EXPECT_EQ(box, aabbox3df(-1, 2, 0, 1, 5, 3));
    // Merging an empty box changes nothing, because its edges lose every minimum and maximum.
    box.addInternalBox(aabbox3df());
    EXPECT_EQ(box, aabbox3df(-1, 2, 0, 1, 5, 3));
    EXPECT_EQ(box.getCenter(), vector3df(0, 3.5f, 1.5f));
    EXPECT_FALSE(box.isEmpty());
}

TEST(Aabbox3d, Intersections)
{
    const aabbox3df box(0, 0, 0, 2, 2, 2);
    EXPECT_TRUE(box.intersectsWithBox(aabbox3df(2, 2, 2, 3, 3, 3))); // touching corner
    EXPECT_FALSE(box.intersectsWithBox(aabbox3df(2.1f, 0, 0, 3, 1, 1)));
    EXPECT_TRUE(box.isPointInside(vector3df(2, 0, 1)));
    EXPECT_FALSE(box.isPointInside(vector3df(2, -0.001f, 1)));

    struct Case
    {
        vector3df start;
        vector3df end;
        bool hits;
    };
    // In the last case x is within the box from 1/3 of the way and y until 2/3, but z leaves it at
    // 1/4, so the three ranges never overlap. The third case has zero length, which leaves no
    // direction to divide by.
    const Case segments[] = {
        {{-1, 1, 1}, {3, 1, 1}, true},     // through
        {{-1, 1, 1}, {-0.5f, 1, 1}, false}, // stops short
        {{1, 1, 1}, {1, 1, 1}, true},       // a point inside
        {{-1, 3, 1}, {3, 3, 1}, false},     // parallel, outside
        {{-1, -1, 1}, {3, 3, 1}, true},     // diagonal
        {{3, 0, 1}, {0, 3, 5}, false},      // misses in z
    };
    for (const Case& c : segments)
        EXPECT_EQ(box.intersectsWithLine(c.start, c.end), c.hits) << c.start.X << "," << c.start.Y;
}

TEST(Plane3d, DistanceAndLineIntersection)
{
    // D is minus the dot product of point and normal, here -2, so a distance is normal * p + D: 5
    // - 2 = 3 for the point below.
    const plane3df plane(vector3df(0, 2, 0), vector3df(0, 1, 0));
    EXPECT_FLOAT_EQ(plane.D, -2.0f);
    EXPECT_FLOAT_EQ(plane.getDistanceTo(vector3df(5, 5, 5)), 3.0f);
    EXPECT_EQ(plane.classifyPointRelation(vector3df(0, 1, 0)), ISREL3D_BACK);
    EXPECT_EQ(plane.classifyPointRelation(vector3df(9, 2, 9)), ISREL3D_PLANAR);

    vector3df hit(42, 42, 42);
    // The second argument is a direction, not an end point: from (1, 0, 1) along (1, 1, 0), y
    // reaches 2 after two steps, at (3, 2, 1).
    ASSERT_TRUE(plane.getIntersectionWithLine(vector3df(1, 0, 1), vector3df(1, 1, 0), hit));
    EXPECT_TRUE(hit.equals(vector3df(3, 2, 1), 1e-6f));
    hit.set(42, 42, 42);
    EXPECT_FALSE(plane.getIntersectionWithLine(vector3df(1, 0, 1), vector3df(1, 0, 0), hit));
    EXPECT_EQ(hit, vector3df(42, 42, 42));

    // Through three points: normal (b - a) x (c - a), normalised.
    const plane3df tri(vector3df(0, 0, 1), vector3df(1, 0, 1), vector3df(0, 1, 1));
    EXPECT_TRUE(tri.Normal.equals(vector3df(0, 0, 1), 1e-6f));
    EXPECT_FLOAT_EQ(tri.D, -1.0f);
}

TEST(Plane3d, ThreePlanes)
{
    // x = 1, y = 2, z = 3, the normals not all of unit length.
    const plane3df px(vector3df(2, 0, 0), -2);
    const plane3df py(vector3df(0, 1, 0), -2);
    // This constructor takes the normal and D as they are: 3z - 9 = 0 gives z = 3.
    const plane3df pz(vector3df(0, 0, 3), -9);
    vector3df p(7, 7, 7);
    ASSERT_TRUE(px.getIntersectionWithPlanes(py, pz, p));
    EXPECT_TRUE(p.equals(vector3df(1, 2, 3), 1e-5f));

    // Slanted planes.
    const plane3df a(vector3df(0, 0, 0), vector3df(1, 1, 0).normalize());
    const plane3df b(vector3df(1, 0, 0), vector3df(0, 1, 1).normalize());
    const plane3df c(vector3df(0, 0, 2), vector3df(1, 0, 1).normalize());
    // The expected point is not written out; a zero distance to all three planes proves it. The
    // normals are made unit length so that these distances are true lengths.
    ASSERT_TRUE(a.getIntersectionWithPlanes(b, c, p));
    EXPECT_NEAR(a.getDistanceTo(p), 0, 1e-5f);
    EXPECT_NEAR(b.getDistanceTo(p), 0, 1e-5f);
    EXPECT_NEAR(c.getDistanceTo(p), 0, 1e-5f);

    // The first two parallel, or their common line parallel to the third.
    p.set(7, 7, 7);
    EXPECT_FALSE(px.getIntersectionWithPlanes(plane3df(vector3df(1, 0, 0), 5), pz, p));
    // The first two planes meet in the line x = 1, y = 2, which runs along z, and the third plane
    // x + y + 1 = 0 also runs along z.
    EXPECT_FALSE(px.getIntersectionWithPlanes(py, plane3df(vector3df(1, 1, 0), 1), p));
    EXPECT_EQ(p, vector3df(7, 7, 7));
}

TEST(Triangle3d, PointsAndLines)
{
    const triangle3df t(vector3df(0, 0, 0), vector3df(4, 0, 0), vector3df(0, 4, 0));
    EXPECT_TRUE(t.isPointInside(vector3df(1, 1, 0)));
    // The long edge is x + y = 4, so (2, 2) lies on it and counts as inside, while (3, 3) is
    // beyond it.
    EXPECT_TRUE(t.isPointInside(vector3df(2, 2, 0))); // on the edge
    EXPECT_FALSE(t.isPointInside(vector3df(3, 3, 0)));
    EXPECT_FALSE(t.isPointInside(vector3df(-0.1f, 1, 0)));
    EXPECT_FLOAT_EQ(t.getArea(), 8.0f);
    // The corner order gives a normal along +z, so a look direction of -z meets the front.
    EXPECT_TRUE(t.isFrontFacing(vector3df(0, 0, -1)));

    vector3df hit;
    EXPECT_TRUE(t.getIntersectionWithLimitedLine(line3df(1, 1, 5, 1, 1, -5), hit));
    EXPECT_TRUE(hit.equals(vector3df(1, 1, 0), 1e-6f));
    EXPECT_FALSE(t.getIntersectionWithLimitedLine(line3df(1, 1, 5, 1, 1, 1), hit)); // stops above
    EXPECT_FALSE(t.getIntersectionWithLimitedLine(line3df(3, 3, 5, 3, 3, -5), hit)); // beside

    // The three queries end in different regions: on the face, at a corner and on the long edge.
    EXPECT_EQ(t.closestPointOnTriangle(vector3df(1, 1, 3)), vector3df(1, 1, 0));
    EXPECT_EQ(t.closestPointOnTriangle(vector3df(-2, -2, 0)), vector3df(0, 0, 0));
    EXPECT_TRUE(t.closestPointOnTriangle(vector3df(3, 3, 0)).equals(vector3df(2, 2, 0), 1e-6f));

    EXPECT_TRUE(pointsOnSameSide(vector3df(1, 1, 0), vector3df(2, 5, 0), vector3df(0, 0, 0), vector3df(1, 0, 0)));
    EXPECT_FALSE(pointsOnSameSide(vector3df(1, 1, 0), vector3df(2, -5, 0), vector3df(0, 0, 0), vector3df(1, 0, 0)));
}

TEST(Line2d, Intersection)
{
    struct Case
    {
        line2df a;
        line2df b;
        bool hits;
        vector2df at;
    };
    // In the third case the full lines cross at (1.5, 1.5), but a ends at (1, 1). The collinear
    // pair overlaps from x = 1 to 4 and still counts as a miss, as it has no single crossing
    // point.
    const Case cases[] = {
        {{0, 0, 4, 4}, {0, 4, 4, 0}, true, {2, 2}},
        {{0, 0, 4, 0}, {4, 0, 4, 3}, true, {4, 0}}, // meeting at an end point
        {{0, 0, 1, 1}, {3, 0, 0, 3}, false, {}},    // would meet beyond a's end
        {{0, 0, 4, 0}, {0, 1, 4, 1}, false, {}},    // parallel
        {{0, 0, 4, 0}, {1, 0, 6, 0}, false, {}},    // collinear
    };
    for (const Case& c : cases) {
        vector2df out(-9, -9);
        EXPECT_EQ(c.a.intersectWith(c.b, out), c.hits);
        if (c.hits) {
            EXPECT_TRUE(out.equals(c.at, 1e-6f));
        }
    }
    EXPECT_EQ(line3df(0, 0, 0, 10, 0, 0).getClosestPoint(vector3df(4, 3, 0)), vector3df(4, 0, 0));
    // The foot of the perpendicular would be at x = -3, so the answer is held at the segment's
    // start.
    EXPECT_EQ(line2df(0, 0, 10, 0).getClosestPoint(vector2df(-3, 3)), vector2df(0, 0));
}

TEST(Rect, ClipAndCollide)
{
    recti r(0, 0, 10, 10);
    EXPECT_EQ(r.getWidth(), 10);
    EXPECT_TRUE(r.isRectCollided(recti(5, 5, 20, 20)));
    // Unlike the 3D box, where a touching corner counts as a hit, rectangles must overlap by some
    // area.
    EXPECT_FALSE(r.isRectCollided(recti(10, 0, 20, 10))); // shares an edge only
    r.clipAgainst(recti(5, -5, 20, 8));
    EXPECT_EQ(r, recti(5, 0, 10, 8));
    // Clipping against a rectangle that lies apart would leave the left edge beyond the right one;
    // the result must instead be valid with no area.
    r.clipAgainst(recti(50, 50, 60, 60));
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.getArea(), 0);

    recti flipped(10, 10, 0, 0);
    flipped.repair();
    EXPECT_EQ(flipped, recti(0, 0, 10, 10));
    EXPECT_EQ(dimension2du(4, 3).getArea(), 12u);
}

TEST(SColor, ChannelLayout)
{
    const SColor c(0x11, 0x22, 0x33, 0x44);
    // Red is the lowest byte of the word and alpha the highest; red comes first in memory on a
    // little-endian machine.
    EXPECT_EQ(c.color, 0x44332211u);
    unsigned char bytes[4];
    std::memcpy(bytes, &c.color, 4);
    EXPECT_EQ(bytes[0], 0x11); // red first in memory
    EXPECT_EQ(bytes[3], 0x44);
    SColor d = c;
    d.setGreen(0xAB);
    EXPECT_EQ(d.color, 0x4433AB11u);

    const SColorf f(SColor(255, 127, 0, 255));
    EXPECT_EQ(f, SColorf(1.0f, 127 * 0.003921569f, 0.0f, 1.0f));
    // All 256 values are tried because scaling down and up again can land just below v, and
    // cutting off the fraction would then give v - 1.
    for (unsigned v = 0; v < 256; ++v) {
        const SColor back = SColorf(SColor(v, v, v, v)).toSColor();
        EXPECT_EQ(back, SColor(v, v, v, v)) << v;
    }
    // 0.5 * 255 = 127.5 becomes 127, so the fraction is dropped, and values outside 0 to 1 are
    // clamped.
    EXPECT_EQ(SColorf(0.5f, -1.0f, 2.0f, 1.0f).toSColor(), SColor(127, 0, 255, 255));
}
