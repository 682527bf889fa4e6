/*
 * Builds physics files in memory from body specs, reads them back with PhysicsFile::Read and
 * checks the result. Chain() supplies one valid system of three bodies: the first test reads it
 * untouched and compares the Bullet shapes, bodies and constraints with the spec, and the second
 * damages one field or byte at a time and expects a refusal with a given reason. Both tests repeat
 * numbers and body indices from Chain(), so a change there has to be carried into them.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsFile.h"
#include "support/LevelKitPhysics.h"

namespace {

using Systems = std::vector<boost::intrusive_ptr<PhysicsSystem>>;

// A ragdoll-like system: a capsule root, a sphere joined to it by a
// breakable ragdoll joint and a box hinged to the sphere.
std::vector<gametest::PhysicsBodySpec> Chain()
{
    gametest::PhysicsBodySpec root;
    root.name = "Ragdoll_Bip01 Pelvis";
    root.shape = PhysicsFile::kShapeCapsule;
    // For a capsule size[0] is the radius and size[1] half the height of its cylinder part; the
    // reading test gets them back from getRadius() and getHalfHeight().
    root.size[0] = 0.2f;
    root.size[1] = 0.3f;
    root.mass = 10.0f;
    root.filterInfo = 5;
    root.motionType = PhysicsBody::kMotionDynamic;
    root.position[1] = 1.0f;
    root.friction = 0.8f;
    root.restitution = 0.1f;
    gametest::PhysicsBodySpec head;
    head.name = "Ragdoll_Bip01 Head";
    head.shape = PhysicsFile::kShapeSphere;
    head.size[0] = 0.15f;
    head.mass = 4.0f;
    head.motionType = PhysicsBody::kMotionDynamic;
    head.position[1] = 1.6f;
    head.rotation[0] = 0.0f;
    // With x, z and w at zero this quaternion has length 2 and comes out as (0, 1, 0, 0), a half
    // turn about y.
    head.rotation[1] = 2.0f; // normalised when read
    head.rotation[3] = 0.0f;
    gametest::PhysicsConstraintSpec neck;
    neck.kind = PhysicsFile::kConstraintRagdoll;
    // The parent is an index into the same system's body list, here the root.
    neck.parent = 0;
    // Both pivots meet at one height: 1.6 - 0.15 on the head and 1.0 + 0.45 on the root are both
    // 1.45 m.
    neck.pivotChild[1] = -0.15f;
    neck.pivotParent[1] = 0.45f;
    neck.breakingImpulse = 50.0f;
    head.constraints.push_back(neck);
    gametest::PhysicsBodySpec hat;
    hat.name = "Hat";
    // Shape and size stay at the spec's defaults, which give a box.
    hat.mass = 0.5f;
    hat.motionType = PhysicsBody::kMotionKeyframed;
    hat.position[1] = 1.8f;
    gametest::PhysicsConstraintSpec hinge;
    hinge.kind = PhysicsFile::kConstraintHinge;
    hinge.parent = 1;
    // The first limit is above the second, and the reader accepts the pair in that order.
    hinge.limits[0] = 1.0f;
    hinge.limits[1] = -1.0f;
    hat.constraints.push_back(hinge);
    return {root, head, hat};
}

TEST(PhysicsFile, ReadsBodiesShapesAndConstraints)
{
    gametest::PhysicsBodySpec plain;
    plain.name = "";
    // Two systems in one file: the chain, then a single body with default values and an empty
    // name.
    const gametest::Bytes bytes = gametest::BuildPhysicsFile({Chain(), {plain}});
    Systems systems;
    const char* error = nullptr;
    ASSERT_TRUE(PhysicsFile::Read(bytes.data(), static_cast<std::int32_t>(bytes.size()), systems, &error)) << error;
    ASSERT_EQ(systems.size(), 2u);
    const PhysicsSystem& chain = *systems[0];
    ASSERT_EQ(chain.GetBodyCount(), 3);
    ASSERT_EQ(chain.GetConstraintCount(), 2);

    const PhysicsBody& root = *chain.GetBody(0);
    EXPECT_EQ(root.GetName(), "Ragdoll_Bip01 Pelvis");
    EXPECT_EQ(root.GetShape()->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(static_cast<const btCapsuleShape*>(root.GetShape())->getRadius(), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<const btCapsuleShape*>(root.GetShape())->getHalfHeight(), 0.3f);
    EXPECT_EQ(root.GetMass(), 10.0f);
    // Bullet keeps the inverse of the mass, so the value is turned round before it is compared.
    EXPECT_FLOAT_EQ(1.0f / root.GetRigidBody()->getInvMass(), 10.0f);
    EXPECT_EQ(root.GetFilterInfo(), 5u);
    EXPECT_EQ(root.GetMotionType(), PhysicsBody::kMotionDynamic);
    EXPECT_EQ(root.GetRigidBody()->getCenterOfMassPosition(), btVector3(0, 1, 0));
    EXPECT_FLOAT_EQ(root.GetRigidBody()->getFriction(), 0.8f);
    EXPECT_FLOAT_EQ(root.GetRigidBody()->getRestitution(), 0.1f);
    EXPECT_EQ(root.GetSystem(), systems[0].get());

    const PhysicsBody& head = *chain.GetBody(1);
    EXPECT_EQ(head.GetShape()->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    const btQuaternion turn = head.GetRigidBody()->getOrientation();
    EXPECT_NEAR(turn.y(), 1.0f, 1e-6f);
    const PhysicsBody& hat = *chain.GetBody(2);
    EXPECT_EQ(hat.GetMotionType(), PhysicsBody::kMotionKeyframed);
    EXPECT_TRUE(hat.GetRigidBody()->isKinematicObject());
    // The mass from the file is still reported although the body is kinematic.
    EXPECT_EQ(hat.GetMass(), 0.5f);

    // Constraints belong to their child: body A is the child.
    const btTypedConstraint* neck = chain.GetConstraint(0);
    EXPECT_EQ(neck->getConstraintType(), CONETWIST_CONSTRAINT_TYPE);
    EXPECT_EQ(&neck->getRigidBodyA(), head.GetRigidBody());
    EXPECT_EQ(&neck->getRigidBodyB(), root.GetRigidBody());
    EXPECT_EQ(neck->getBreakingImpulseThreshold(), 50.0f);
    const btTypedConstraint* hinge = chain.GetConstraint(1);
    EXPECT_EQ(hinge->getConstraintType(), HINGE_CONSTRAINT_TYPE);
    EXPECT_EQ(&hinge->getRigidBodyB(), head.GetRigidBody());
    // The hinge spec sets no breaking impulse, so the threshold has to stay practically infinite;
    // a small one would let the joint snap.
    EXPECT_GT(hinge->getBreakingImpulseThreshold(), 1e30f);

    EXPECT_EQ(systems[1]->GetBody(0)->GetName(), "");
    EXPECT_EQ(systems[1]->GetBody(0)->GetShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);

    // No systems is a file without physics data, not a damaged one.
    const gametest::Bytes empty = gametest::BuildPhysicsFile({});
    // The vector still holds the two systems of the first read, so finding it empty afterwards
    // shows that Read replaces its contents instead of appending.
    EXPECT_TRUE(PhysicsFile::Read(empty.data(), static_cast<std::int32_t>(empty.size()), systems, &error));
    EXPECT_TRUE(systems.empty());
}

TEST(PhysicsFile, RefusesDamagedFilesWhole)
{
    using Edit = std::function<void(std::vector<gametest::PhysicsBodySpec>&)>;
    struct Case
    {
        const char* error;
        Edit edit;
    };
    const float nan = std::nanf("");
    // Each edit breaks one rule of an otherwise valid chain. A zero quaternion cannot be
    // normalised, parent 1 is the head itself, and parent 3 is one past the last index, 2.
    const std::vector<Case> cases = {
        {"bad mass", [](auto& b) { b[0].mass = -1.0f; }},
        {"bad position", [nan](auto& b) { b[1].position[2] = nan; }},
        {"bad rotation", [](auto& b) { b[1].rotation[1] = b[1].rotation[3] = 0.0f; }},
        {"bad motion type", [](auto& b) { b[2].motionType = 3; }},
        {"bad shape", [](auto& b) { b[2].size[1] = 0.0f; }},
        {"bad shape", [](auto& b) { b[2].shape = 9; }},
        {"bad friction or restitution", [](auto& b) { b[0].restitution = -0.5f; }},
        {"bad constraint parent", [](auto& b) { b[1].constraints[0].parent = 1; }},
        {"bad constraint parent", [](auto& b) { b[1].constraints[0].parent = 3; }},
        {"bad constraint kind", [](auto& b) { b[1].constraints[0].kind = 2; }},
        {"bad axis", [](auto& b) { b[2].constraints[0].axisParent[0] = 0.0f; }},
        {"bad limits", [](auto& b) { b[2].constraints[0].limits[2] = INFINITY; }},
        {"bad breaking impulse", [](auto& b) { b[1].constraints[0].breakingImpulse = -2.0f; }},
    };
    for (const Case& c : cases) {
        std::vector<gametest::PhysicsBodySpec> bodies = Chain();
        c.edit(bodies);
        const gametest::Bytes bytes = gametest::BuildPhysicsFile({bodies});
        Systems systems;
        const char* error = nullptr;
        EXPECT_FALSE(PhysicsFile::Read(bytes.data(), static_cast<std::int32_t>(bytes.size()), systems, &error));
        EXPECT_STREQ(error, c.error);
        // Nothing may be handed over, even when the damage sits in the last body and the ones
        // before it were readable.
        EXPECT_TRUE(systems.empty());
    }

    // Framing: magic, version, counts larger than the bytes, a system
    // without bodies, bytes after the end, and every cut.
    const gametest::Bytes good = gametest::BuildPhysicsFile({Chain()});
    // A null error accepts any reason and checks only that the file is refused.
    auto refuse = [](gametest::Bytes bytes, const char* error) {
        Systems systems;
        const char* why = nullptr;
        EXPECT_FALSE(PhysicsFile::Read(bytes.data(), static_cast<std::int32_t>(bytes.size()), systems, &why));
        if (error) {
            EXPECT_STREQ(why, error);
        }
    };
    gametest::Bytes bytes = good;
    bytes[0] ^= 1;
    refuse(bytes, "not a physics file");
    refuse(gametest::BuildPhysicsFile({Chain()}, 2), "unknown version");
    bytes = good;
    // The system count starts at byte 8, after the magic and the version, so this claims at least
    // 255 systems.
    bytes[8] = 0xFF;
    refuse(bytes, "bad system count");
    bytes = good;
    bytes[12] = 0;
    refuse(bytes, "bad body count");
    bytes = good;
    // The first system's body count starts at byte 12, low byte first: 3 becomes 0x7F03, or 32,515
    // bodies, more than the remaining bytes can hold.
    bytes[13] = 0x7F;
    refuse(bytes, "bad body count");
    bytes = good;
    bytes.push_back(0);
    refuse(bytes, "bytes after the last system");
    // Cuts run from an empty buffer to one byte short. The reason depends on where the cut falls,
    // so none is named.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        refuse(gametest::Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)), nullptr);
}

} // namespace
