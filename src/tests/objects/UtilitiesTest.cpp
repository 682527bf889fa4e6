/*
 * Calls small helpers directly and compares the results with values worked out by hand: the owned
 * string copy, the geometry of segments and vectors, and the callback that stores a scene node in
 * material user data. The tests share no fixture and no state of their own, so each can run alone.
 * The table-driven ones print a case's name when it fails. The callback test builds its own mesh,
 * skinned and billboard nodes and passes them to the callback one by one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Memory/CustomAlloc.h"
#include "objects/Geometry.h"
#include "objects/MaterialUserDataCallback.h"
#include "records/AssignOwnedString.h"
#include "render/CustomMaterialUserData.h"
#include "support/CountingAllocator.h"
#include "support/LevelKitScene.h"
#include "zanith/collada/CSceneNode.h"

namespace {

TEST(AssignOwnedString, CopiesOrClearsAndFreesTheOldString)
{
    char* slot = nullptr;
    const char text[] = "Door_01";
    AssignOwnedString(slot, text);
    ASSERT_NE(slot, nullptr);
    // The slot must hold a copy of its own: a slot that pointed at the caller's text would later
    // free memory it does not own.
    EXPECT_NE(slot, text);
    EXPECT_STREQ(slot, "Door_01");
    AssignOwnedString(slot, "x");
    EXPECT_STREQ(slot, "x");
    // Empty and null texts leave the slot null; the old copy is freed (the
    // sanitizer reports it otherwise).
    AssignOwnedString(slot, "");
    EXPECT_EQ(slot, nullptr);
    AssignOwnedString(slot, "y");
    AssignOwnedString(slot, nullptr);
    EXPECT_EQ(slot, nullptr);

    // The slot is null again here, so no string from before the counting has to be freed while it
    // is in force.
    gametest::CountingAllocator counting;
    AssignOwnedString(slot, "abc");
    // Three characters and the terminating zero make 4 bytes.
    EXPECT_EQ(counting.Last(), 4u);
    // The caller owns what the slot holds, so the last copy is released by hand, while the
    // counting allocator is still in scope.
    CustomFree(slot);
}

TEST(Geometry, SegmentIntersection)
{
    struct Case
    {
        const char* what;
        float a[4];
        float b[4];
        bool crosses;
        float x, y;
    };
    // Each segment is x0, y0, x1, y1. Touching at an end counts as crossing, but parallel and
    // overlapping segments have no single point and count as apart. In the last case the segments
    // do share the origin, yet the determinant is 1e-4 * 1e-3 = 1e-7, below the limit of 1e-6, so
    // they are treated as parallel.
    const Case cases[] = {
        {"crossing", {0, 0, 4, 4}, {0, 4, 4, 0}, true, 2, 2},
        {"shared end point", {0, 0, 2, 0}, {2, 0, 2, 5}, true, 2, 0},
        {"end point on the other's middle", {0, 0, 4, 0}, {2, 0, 2, 3}, true, 2, 0},
        {"apart", {0, 0, 1, 0}, {2, -1, 2, 1}, false, 0, 0},
        {"beyond the second end", {0, 0, 1, 1}, {0, 3, 3, 3}, false, 0, 0},
        {"parallel", {0, 0, 4, 0}, {0, 1, 4, 1}, false, 0, 0},
        {"collinear overlap", {0, 0, 4, 0}, {2, 0, 6, 0}, false, 0, 0},
        {"determinant within 1e-6", {0, 0, 1e-4f, 0}, {0, 0, 0, 1e-3f}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The -7 marks show that the output is written only on a crossing; callers may keep an
        // earlier value in it.
        float out[2] = {-7, -7};
        EXPECT_EQ(Geometry::IntersectSegments2D(c.a, c.b, out), c.crosses) << c.what;
        if (c.crosses) {
            EXPECT_FLOAT_EQ(out[0], c.x) << c.what;
            EXPECT_FLOAT_EQ(out[1], c.y) << c.what;
        } else {
            EXPECT_EQ(out[0], -7.0f) << c.what;
            EXPECT_EQ(out[1], -7.0f) << c.what;
        }
    }
}

TEST(Geometry, ClosestPointDistanceAndLengths)
{
    struct Case
    {
        const char* what;
        float segment[4];
        float point[2];
        float x, y;
    };
    const Case cases[] = {
        {"inside", {0, 0, 10, 0}, {4, 3}, 4, 0},
        {"before the first end", {0, 0, 10, 0}, {-5, 2}, 0, 0},
        {"beyond the second end", {0, 0, 10, 0}, {12, -1}, 10, 0},
        {"zero length: the second end", {3, 4, 3, 4}, {0, 0}, 3, 4},
    };
    for (const Case& c : cases) {
        float out[2];
        Geometry::ClosestPointOnSegment2D(out, c.segment, c.point);
        EXPECT_FLOAT_EQ(out[0], c.x) << c.what;
        EXPECT_FLOAT_EQ(out[1], c.y) << c.what;
        // The distance must agree with the closest point: (4, 3) lies 3 from (4, 0), and (0, 0)
        // lies 5 from the segment that is only the point (3, 4).
        EXPECT_FLOAT_EQ(Geometry::DistanceToSegment2D(c.segment, c.point),
                        std::hypot(c.point[0] - c.x, c.point[1] - c.y))
            << c.what;
    }

    // The length is 5, so the components become 3/5 and -4/5.
    float v[2] = {3, -4};
    Geometry::Normalize2D(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[1], -0.8f);
    float zero[2] = {0, 0};
    // A zero vector has no direction and stays zero instead of becoming NaN; the function returns
    // the array it was given.
    EXPECT_EQ(Geometry::Normalize2D(zero), zero);
    EXPECT_EQ(zero[0], 0.0f);
    EXPECT_EQ(zero[1], 0.0f);
    EXPECT_FLOAT_EQ(Geometry::Length3D(2, 3, 6), 7.0f);
}

TEST(Geometry, AngleBetweenSegments)
{
    const float x[4] = {0, 0, 5, 0};
    const float y[4] = {1, 1, 1, 4};
    const float back[4] = {2, 2, -1, 2};
    const float diagonal[4] = {0, 0, 2, 2};
    const float point[4] = {1, 1, 1, 1};
    // Only directions count, not where the segments lie: y starts off the line of x and still
    // gives 90. A segment without length also gives 90, and back, which runs from x 2 to x -1,
    // gives 180.
    EXPECT_EQ(Geometry::AngleBetweenSegments2D(x, y), 90.0);
    EXPECT_EQ(Geometry::AngleBetweenSegments2D(x, point), 90.0);
    EXPECT_EQ(Geometry::AngleBetweenSegments2D(x, x), 0.0);
    EXPECT_EQ(Geometry::AngleBetweenSegments2D(x, back), 180.0);
    EXPECT_NEAR(Geometry::AngleBetweenSegments2D(x, diagonal), 45.0, 1e-5);
}

// Only "daem" and "daes" nodes are visited, and only materials with the
// game's user data get the node, at the irradiance centre's offset alone;
// the answer is always true.
TEST(MaterialUserDataCallback, StoresTheNodeInMeshMaterialsWithUserData)
{
    gametest::MaterialKit kit;
    auto* data = new CustomMaterialUserData(nullptr);
    auto* skinnedData = new CustomMaterialUserData(nullptr);
    auto* otherData = new CustomMaterialUserData(nullptr);
    boost::intrusive_ptr<gametest::MaterialNode> mesh(new gametest::MaterialNode("mesh", zanith::collada::ESNT_DAE_MESH));
    boost::intrusive_ptr<gametest::MaterialNode> skinned(
        new gametest::MaterialNode("skinned", zanith::collada::ESNT_DAE_SKINNED_MESH));
    boost::intrusive_ptr<gametest::MaterialNode> other(
        new gametest::MaterialNode("billboard", zanith::collada::ESNT_DAE_BILLBOARD));
    mesh->materials = {kit.Make("with data"), kit.Make("without data")};
    mesh->materials[0]->setUserData(data);
    skinned->materials = {kit.Make("skin")};
    skinned->materials[0]->setUserData(skinnedData);
    other->materials = {kit.Make("other")};
    other->materials[0]->setUserData(otherData);

    // Offsets that hold no node store nothing.
    for (std::uint32_t offset : {0u, 96u, 104u, 0xFFFFFFFCu}) {
        MaterialNodePair bad{offset, other.get()};
        EXPECT_TRUE(_CallSetMaterialUserDataNode(mesh.get(), &bad));
    }
    EXPECT_EQ(data->GetIrradianceCentre(), nullptr);

    // The billboard node is both the value to store and, further down, a node that is visited
    // itself and must be skipped.
    MaterialNodePair pair{CustomMaterialUserData::kIrradianceCentreOffset, other.get()};
    EXPECT_TRUE(_CallSetMaterialUserDataNode(mesh.get(), &pair));
    EXPECT_TRUE(_CallSetMaterialUserDataNode(skinned.get(), &pair));
    EXPECT_TRUE(_CallSetMaterialUserDataNode(other.get(), &pair));
    EXPECT_EQ(data->GetIrradianceCentre(), other.get());
    EXPECT_EQ(skinnedData->GetIrradianceCentre(), other.get());
    EXPECT_EQ(otherData->GetIrradianceCentre(), nullptr);
    // A material without user data is passed over, and none is created for it.
    EXPECT_EQ(mesh->materials[1]->getUserData(), nullptr);
    EXPECT_TRUE(_CallSetMaterialUserDataNode(nullptr, &pair));
}

} // namespace
