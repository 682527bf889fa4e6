/*
 * Tests how a PhysicsObject is built from a file resource or a box, placed, moved and asked for
 * its contacts, with a Bullet world doing the simulation. The fixture mounts a handful of
 * generated physics files and builds a manager; a test then creates an object for an owner, places
 * it to bring it into the world, steps the manager, and compares the Bullet body or the taken
 * contact with expected numbers. Positions go in as game units and come out of Bullet as metres,
 * 100 units to the metre. Creating an object does not put it in the world, so a test that
 * simulates has to place it first.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "level/SceneObject.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"

namespace {

// The level spans 10 m each way from the origin.

enum Resource : std::int32_t { kHeavyFile = 1, kMasslessFile, kPairFile, kEmptyFile, kBodilessFile };

// A game matrix (axis images in rows, translation in elements 12-14, game units).
void MatrixOf(const btQuaternion& rotation, const btVector3& translation, float out[16])
{
    // Bullet keeps the image of each axis in a column, so the indices are swapped to get rows. For
    // 30 degrees about y, row 0 becomes (0.866, 0, -0.5), which is where x goes. The last row
    // first gets 0, 0, 0, 1, and its first three elements are then overwritten with the
    // translation.
    const btMatrix3x3 basis(rotation);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = row < 3 && column < 3 ? basis[column][row] : row == column ? 1.0f : 0.0f;
    for (int i = 0; i < 3; ++i)
        out[12 + i] = translation[i];
}

btQuaternion AboutY(float degrees) { return btQuaternion(btVector3(0, 1, 0), degrees * SIMD_PI / 180.0f); }

// Owns everything a PhysicsObject refers to, so a test body holds just the objects themselves.
// These are locals of the test and are destroyed before the fixture's members, while the manager
// and the owners still exist.
class PhysicsObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gametest::PhysicsBodySpec heavy;
        heavy.name = "Heavy";
        heavy.size[0] = heavy.size[1] = heavy.size[2] = 0.1f;
        heavy.mass = 1.0f;
        heavy.motionType = PhysicsBody::kMotionDynamic;
        // Just the name is set, so mass and motion type keep the defaults of the spec. The tests
        // expect such a body to be keyframed and on layer 3, against layer 2 for the heavy one.
        gametest::PhysicsBodySpec still;
        still.name = "Still";
        resources.Set(kHeavyFile, gametest::BuildPhysicsFile({{heavy}}));
        resources.Set(kMasslessFile, gametest::BuildPhysicsFile({{still}}));
        resources.Set(kPairFile, gametest::BuildPhysicsFile({{heavy, still}}));
        // Two different ways to have no body: this list is empty, while the next one holds a
        // single entry that is itself empty.
        resources.Set(kEmptyFile, gametest::BuildPhysicsFile({}));
        resources.Set(kBodilessFile, gametest::BuildPhysicsFile({{}}));
        resources.Mount();
        manager = std::make_unique<PhysicsManager>(gametest::kPhysicsBounds);
    }

    // A game object whose own box is the given one around its position.
    GameObject* AddOwner(const std::string& name, const zanith::core::aabbox3df& localBox = {},
                         const zanith::core::vector3df& position = {})
    {
        // The vector holds pointers, so the address returned here stays valid when later calls
        // make the vector grow.
        owners.push_back(gametest::MakeObject(0, 0, name));
        owners.back()->m_localBox = localBox;
        owners.back()->m_position = position;
        return owners.back().get();
    }

    // An object with a box floor whose top is at y = 0 and that reaches 5 m
    // each way. The body is placed by its centre.
    std::unique_ptr<PhysicsObject> MakeFloor()
    {
        // Resource -1 means no file: the body is made from the owner's box. That box is 20 units
        // high, so a centre at -10 puts the top at -10 + 10 = 0.
        auto floor = PhysicsObject::Create(-1, AddOwner("Floor", {-500, -10, -500, 500, 10, 500}), manager.get(), -1);
        const float centre[3] = {0.0f, -10.0f, 0.0f};
        floor->SetPosition(centre);
        return floor;
    }

    // The height is in game units, so 50 starts the body half a metre above the floor's top.
    // Placing it also brings it into the world, and it falls from the next step on.
    std::unique_ptr<PhysicsObject> DropGrenade(float height)
    {
        auto grenade = PhysicsObject::Create(kHeavyFile, AddOwner("Grenade"), manager.get(), -1);
        const float position[3] = {0.0f, height, 0.0f};
        grenade->SetPosition(position);
        return grenade;
    }

    // Steps are 1/60 s long, so 60 of them simulate one second.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            manager->Step(PhysicsManager::kFixedStep);
    }

    // The cast is unchecked, so this may be called only for objects made from a box. Bullet stores
    // the extents of a box reduced by the collision margin; this getter adds the margin back and
    // gives the full half size.
    static btVector3 HalfExtents(const PhysicsObject& object)
    {
        return static_cast<const btBoxShape*>(object.GetBody()->GetShape())->getHalfExtentsWithMargin();
    }

    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
    // Members are destroyed in reverse order, so the manager goes before the owners, and the
    // owners before the resources. Keep the manager declared last.
    std::vector<std::unique_ptr<GameObject>> owners;
    std::unique_ptr<PhysicsManager> manager;
};

TEST_F(PhysicsObjectTest, BodiesTakeTheirShapeLayerAndMotionFromTheirSource)
{
    SceneObject model;
    // The depth of 300 differs from the owners' 100, so the extents of a body tell which of the
    // two boxes it was made from.
    model.m_boundingBox = zanith::core::aabbox3df(0, 0, 0, 100, 200, 300);
    struct Case
    {
        const char* name;
        std::int32_t resource;
        bool withModel;
        std::int32_t filterInfo;
        std::uint32_t expectedFilter;
        bool dynamic;
    };
    // A filter of -1 lets the object choose: 2 for a dynamic body, 3 for any other here. Another
    // value is kept as it is, such as 7 | 2 << 16, which is 131079 because the shift binds first.
    const std::vector<Case> cases = {
        {"OwnBox", -1, false, -1, 3, false},     {"ModelBox", -1, true, -1, 3, false},
        {"Heavy", kHeavyFile, false, -1, 2, true}, {"Massless", kMasslessFile, false, -1, 3, false},
        {"Given", kHeavyFile, false, 7 | 2 << 16, 7 | 2 << 16, true},
    };
    for (const Case& c : cases) {
        // A box 100 x 200 x 100 around the point (200, 300, 0).
        GameObject* owner = AddOwner(c.name, {-50, -100, -50, 50, 100, 50}, {200, 300, 0});
        owner->m_sceneObject = c.withModel ? &model : nullptr;
        auto object = PhysicsObject::Create(c.resource, owner, manager.get(), c.filterInfo);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->GetBody()->GetFilterInfo(), c.expectedFilter) << c.name;
        EXPECT_EQ(object->IsDynamic(), c.dynamic) << c.name;
        EXPECT_EQ(object->IsKeyframed(), !c.dynamic) << c.name;
        // A new object stays out of the world until it is given a position.
        EXPECT_EQ(object->GetWorldState(), PhysicsObject::kOutOfWorld) << c.name;
        EXPECT_FALSE(object->IsInWorld()) << c.name;
        const PhysicsUserData* data = object->GetBody()->GetUserData();
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->kind, PhysicsUserData::kGameObject) << c.name;
        // The user data leads from a body back to its PhysicsObject, not to the owning GameObject.
        EXPECT_EQ(data->object, object.get()) << c.name;
        // The model is a local of this test and dies before the owners do, so no owner may keep
        // pointing to it.
        owner->m_sceneObject = nullptr;
    }

    // A box body covers the box it is made from, no more.
    GameObject* owner = AddOwner("Sized", {-50, -100, -50, 50, 100, 50}, {200, 300, 0});
    auto own = PhysicsObject::Create(-1, owner, manager.get(), -1);
    // The box is 100 x 200 x 100 units, so its halves are 50, 100 and 50, or 0.5, 1 and 0.5 m.
    EXPECT_NEAR((HalfExtents(*own) - btVector3(0.5f, 1.0f, 0.5f)).length(), 0.0f, 1e-5f);
    EXPECT_NEAR((own->GetBody()->GetRigidBody()->getWorldTransform().getOrigin() - btVector3(2, 3, 0)).length(), 0.0f,
                1e-5f);
    owner->m_sceneObject = &model;
    auto fromModel = PhysicsObject::Create(-1, owner, manager.get(), -1);
    EXPECT_NEAR((HalfExtents(*fromModel) - btVector3(0.5f, 1.0f, 1.5f)).length(), 0.0f, 1e-5f);
    owner->m_sceneObject = nullptr;

    // Every body of a file's system belongs to the object and takes the layer by its own mass.
    auto pair = PhysicsObject::Create(kPairFile, AddOwner("Pair"), manager.get(), -1);
    ASSERT_EQ(pair->GetSystem()->GetBodyCount(), 2);
    PhysicsBody* second = pair->GetSystem()->GetBody(1);
    EXPECT_EQ(second->GetUserData(), pair->GetBody()->GetUserData());
    // The heavy first body is dynamic, yet this one gets layer 3: the choice is made for each
    // body, not once for the system.
    EXPECT_EQ(second->GetFilterInfo(), 3u);
    EXPECT_EQ(second->GetMotionType(), PhysicsBody::kMotionKeyframed);
}

TEST_F(PhysicsObjectTest, SourcesWithoutABodyAreRefused)
{
    struct Case
    {
        const char* name;
        std::int32_t resource;
        bool withOwner;
    };
    for (const Case& c : {Case{"NoData", kEmptyFile, true}, Case{"NoBodies", kBodilessFile, true},
                          Case{"Missing", 99, true}, Case{"NoOwner", -1, false}}) {
        // A new capture for each case keeps the message of one case from satisfying the check of
        // the next.
        gametest::ConsoleCapture console;
        auto object = PhysicsObject::Create(c.resource, c.withOwner ? AddOwner(c.name) : nullptr, manager.get(), -1);
        EXPECT_EQ(object, nullptr) << c.name;
        EXPECT_NE(console.Take().find("gets no physics body"), std::string::npos) << c.name;
    }
    // A refused object must leave nothing behind in the Bullet world.
    EXPECT_EQ(manager->GetWorld()->getNumCollisionObjects(), 0);
}

TEST_F(PhysicsObjectTest, PlacingPutsTheBodyInTheWorldAndTheBorderTakesItOut)
{
    auto object = PhysicsObject::Create(kHeavyFile, AddOwner("Crate"), manager.get(), -1);
    const float position[3] = {100.0f, 200.0f, -300.0f};
    object->SetPosition(position);
    EXPECT_EQ(object->GetWorldState(), PhysicsObject::kInWorld);
    EXPECT_TRUE(object->IsInWorld());
    const btTransform& placed = object->GetBody()->GetRigidBody()->getWorldTransform();
    EXPECT_NEAR((placed.getOrigin() - btVector3(1, 2, -3)).length(), 0.0f, 1e-5f);

    float matrix[16];
    MatrixOf(AboutY(30.0f), btVector3(-100, 0, 50), matrix);
    object->SetTransform(matrix);
    EXPECT_EQ(object->GetWorldState(), PhysicsObject::kInWorld);
    const btTransform& turned = object->GetBody()->GetRigidBody()->getWorldTransform();
    EXPECT_NEAR((turned.getOrigin() - btVector3(-1, 0, 0.5f)).length(), 0.0f, 1e-5f);
    // The shortest path treats a quaternion and its negative as the same rotation, so the sign
    // Bullet happens to store does not matter.
    EXPECT_NEAR(turned.getRotation().angleShortestPath(AboutY(30.0f)), 0.0f, 1e-4f);
    // A row of the game matrix is where that axis goes: x turns towards -z.
    EXPECT_NEAR((turned.getBasis() * btVector3(1, 0, 0) - btVector3(matrix[0], matrix[1], matrix[2])).length(), 0.0f,
                1e-5f);
    // Guards the direction of the turn: the element is -sin 30 = -0.5, and a transposed matrix
    // would have +0.5 here.
    EXPECT_LT(matrix[2], 0.0f);

    object->RemoveFromWorld();
    EXPECT_EQ(object->GetWorldState(), PhysicsObject::kOutOfWorld);
    EXPECT_FALSE(object->IsInWorld());

    // Placed outside the world box: reported, and out of the world again.
    gametest::ConsoleCapture console;
    const float outside[3] = {0.0f, 5000.0f, 0.0f};
    object->SetPosition(outside);
    // The warning gives the name of the body from the file, not the owner's name, Crate. Comparing
    // the whole text also proves that it is printed once.
    EXPECT_EQ(console.Take(), "WARNING: Entity Heavy exited broadphase border\n");
    EXPECT_EQ(object->GetWorldState(), PhysicsObject::kOutOfWorld);
    EXPECT_FALSE(object->IsInWorld());
    // And put back inside, it stays.
    object->SetPosition(position);
    EXPECT_EQ(object->GetWorldState(), PhysicsObject::kInWorld);
    EXPECT_TRUE(object->IsInWorld());
    // No step is run before the checks, so outside a step the removal has to take effect at once.
    object->RequestRemoval();
    EXPECT_EQ(object->GetWorldState(), PhysicsObject::kOutOfWorld);
    EXPECT_FALSE(object->IsInWorld());
}

TEST_F(PhysicsObjectTest, KeyframedBodyReachesItsTargetWithinTheTimeGiven)
{
    auto object = PhysicsObject::Create(-1, AddOwner("Door", {-10, -10, -10, 10, 10, 10}), manager.get(), -1);
    ASSERT_TRUE(object->IsKeyframed());
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    object->SetPosition(origin);
    btRigidBody* rigid = object->GetBody()->GetRigidBody();

    // The time is clamped to [1/60, 0.1] s before the velocities are taken.
    struct Case
    {
        float dt;
        float expectedDt;
    };
    float matrix[16];
    MatrixOf(btQuaternion::getIdentity(), btVector3(100, 50, 0), matrix);
    // No step runs inside the loop, so the body stays at the origin and each case covers the same
    // (1, 0.5, 0) m. A time of 0.05 gives (20, 10, 0) m/s, 0 gives (60, 30, 0) and 1 gives (10, 5,
    // 0). NAN has to end at the lower limit, although comparisons with it are false.
    for (const Case& c : {Case{0.05f, 0.05f}, Case{0.0f, 1.0f / 60.0f}, Case{1.0f, 0.1f}, Case{NAN, 1.0f / 60.0f}}) {
        object->MoveKeyframed(matrix, c.dt);
        EXPECT_NEAR((rigid->getLinearVelocity() - btVector3(1.0f, 0.5f, 0.0f) / c.expectedDt).length(), 0.0f, 1e-3f)
            << c.dt;
    }

    // Three fixed steps of 1/60 s carry it to a target 50 ms away.
    MatrixOf(AboutY(20.0f), btVector3(100, 50, 0), matrix);
    object->MoveKeyframed(matrix, 0.05f);
    Run(3);
    EXPECT_NEAR((rigid->getWorldTransform().getOrigin() - btVector3(1.0f, 0.5f, 0.0f)).length(), 0.0f, 1e-4f);
    // The tolerance is wider than for the position because the turning speed comes from a sine: 2
    // sin 10 degrees is 0.3473, while 20 degrees are 0.3491 rad, so the body stops about 0.002 rad
    // short.
    EXPECT_NEAR(rigid->getWorldTransform().getRotation().angleShortestPath(AboutY(20.0f)), 0.0f, 5e-3f);

    // From 170 degrees to -170 the body turns the short way, through 180.
    MatrixOf(AboutY(170.0f), btVector3(0, 0, 0), matrix);
    object->SetTransform(matrix);
    MatrixOf(AboutY(-170.0f), btVector3(0, 0, 0), matrix);
    object->MoveKeyframed(matrix, 0.1f);
    // The short way is +20 degrees, so the speed about y is positive: 2 sin 10 degrees / 0.1 s =
    // 3.47 rad/s. Dividing the angle itself would give 3.49 and miss the tolerance.
    EXPECT_NEAR(rigid->getAngularVelocity().y(), 2.0f * std::sin(10.0f * SIMD_PI / 180.0f) / 0.1f, 1e-3f);
}

TEST_F(PhysicsObjectTest, ContactsNameTheOtherObjectUntilTaken)
{
    auto floor = MakeFloor();
    auto grenade = DropGrenade(50.0f);
    PhysicsObject::Contact contact;
    grenade->TakeContact(contact);
    EXPECT_EQ(contact.kind, PhysicsObject::kContactNone);
    // The fourth element of the point is a flag: -1 when nothing is pending, 1 when a contact is.
    EXPECT_EQ(contact.point[3], -1.0f);

    Run(60);
    grenade->TakeContact(contact);
    EXPECT_EQ(contact.kind, PhysicsObject::kContactObject);
    EXPECT_EQ(contact.object, floor->GetOwner());
    EXPECT_EQ(contact.point[3], 1.0f);
    // On the floor's top, in game units.
    EXPECT_NEAR(contact.point[1], 0.0f, 1.0f);
    EXPECT_LT(std::fabs(contact.point[0]), 10.0f);
    // Both sides record the contact separately, so taking the grenade's leaves the floor's
    // pending.
    floor->TakeContact(contact);
    EXPECT_EQ(contact.kind, PhysicsObject::kContactObject);
    EXPECT_EQ(contact.object, grenade->GetOwner());

    // Taken: nothing pending until the next contact; the point stays.
    grenade->TakeContact(contact);
    // The floor's values were in the variable until the call above, which fetched the grenade's
    // own point again for the comparison below.
    const float lastY = contact.point[1];
    grenade->TakeContact(contact);
    EXPECT_EQ(contact.kind, PhysicsObject::kContactNone);
    EXPECT_EQ(contact.point[3], -1.0f);
    EXPECT_EQ(contact.point[1], lastY);
}

TEST_F(PhysicsObjectTest, IgnoredObjectIsPassedThroughWithoutAContact)
{
    auto floor = MakeFloor();
    // Ignoring from the start: the grenade falls through and out of the world box.
    {
        auto grenade = DropGrenade(50.0f);
        // Set before the first step, so no contact with the floor can be recorded. The grenade
        // keeps a link to the floor, which is declared first and therefore outlives it.
        grenade->SetIgnoredObject(floor.get());
        gametest::ConsoleCapture console;
        // At 9.8 m/s² the 10.5 m down to the lower border take about 1.5 s; 150 steps are 2.5 s.
        Run(150);
        PhysicsObject::Contact contact;
        grenade->TakeContact(contact);
        EXPECT_EQ(contact.kind, PhysicsObject::kContactNone);
        EXPECT_EQ(contact.point[3], -1.0f);
        floor->TakeContact(contact);
        EXPECT_EQ(contact.point[3], -1.0f);
        EXPECT_EQ(console.Take(), "WARNING: Entity Heavy exited broadphase border\n");
        EXPECT_EQ(grenade->GetWorldState(), PhysicsObject::kOutOfWorld);
        // Leaving the world also ends the ignoring, so an object put back later collides with the
        // floor again.
        EXPECT_EQ(grenade->GetIgnoredObject(), nullptr);
    }
    // Ignoring a body it already rests on lets it drop at once.
    auto grenade = DropGrenade(50.0f);
    Run(60);
    PhysicsObject::Contact contact;
    grenade->TakeContact(contact);
    // Taking the contact here also empties the slot, so the check after the next run sees only
    // contacts made while ignoring.
    ASSERT_EQ(contact.kind, PhysicsObject::kContactObject);
    grenade->SetIgnoredObject(floor.get());
    Run(30);
    grenade->TakeContact(contact);
    EXPECT_EQ(contact.point[3], -1.0f);
    // The floor reaches down to -0.2 m, so a body below -0.5 m has gone right through it.
    EXPECT_LT(grenade->GetBody()->GetRigidBody()->getWorldTransform().getOrigin().y(), -0.5f);
}

TEST_F(PhysicsObjectTest, LevelContactsGiveTheTouchedTriangle)
{
    PhysicsEnvironmentMesh* mesh = manager->GetEnvironmentMesh();
    ASSERT_TRUE(gametest::AddMeshPart(mesh, gametest::FloorPart(-3, 3, -5, 5, 0), nullptr));
    mesh->Compile(-1, false);
    auto grenade = DropGrenade(50.0f);
    Run(60);
    PhysicsObject::Contact contact;
    grenade->TakeContact(contact);
    // The level is not an object, so the kind stays none and only the flag in the point tells that
    // something was touched. Code that looks at the kind alone would miss level contacts.
    EXPECT_EQ(contact.kind, PhysicsObject::kContactNone);
    EXPECT_EQ(contact.point[3], 1.0f);
    // The grenade lands at x = z = 0, on the diagonal shared by the floor's two triangles, so
    // either may be reported. Corners are in game units, x, y, z for each: 3 m gives 300.
    const std::vector<float> first = {-300, 0, -500, 300, 0, -500, 300, 0, 500};
    const std::vector<float> second = {-300, 0, -500, 300, 0, 500, -300, 0, 500};
    const std::vector<float> touched(contact.triangle, contact.triangle + 9);
    EXPECT_TRUE(touched == first || touched == second) << touched[0] << " " << touched[2] << " " << touched[8];
}

} // namespace
