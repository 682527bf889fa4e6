/*
 * Runs PhysicsManager against a real Bullet world: construction, collision layers, stepping, rays,
 * spheres, explosions, the world border, file loading and a mass drop onto a level mesh. The
 * shared fixture makes a fresh manager for each test, keeps the systems it adds alive and clears
 * the global call log, random source and material textures. The manager takes game units, 100 to
 * the metre, while bodies live in metres, so the two sides of a check often differ by that factor.
 * Effects on game objects are observed through TriggerRecorder, which writes to the call log, and
 * log output through a console capture.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsManagerBorder.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "objects/GameObject.h"
#include "physics/PhysicsObject.h"
#include "level/SceneEntity.h"
#include "support/CallLog.h"
#include "render/CollisionMaterialTexture.h"
#include "render/CustomMaterialUserData.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"

namespace {

// A game object that records each trigger it receives in the stand-in call
// log: "Trigger <name> user=<user name or null> event=<n>".
class TriggerRecorder : public GameObject
{
public:
    // release() gives up ownership, so the base receives the record as a raw pointer and nothing
    // in this class frees it.
    explicit TriggerRecorder(const std::string& name)
        : GameObject(0, MakeRecord(name).release(), nullptr, nullptr)
    {
    }

    void Trigger(GameObject* user, std::int32_t event, GameObject* triggerer) override
    {
        (void)triggerer;
        // A null user and a user without a name are both written as "null"; adding a null char
        // pointer to a std::string would be undefined.
        const char* userName = user ? user->GetName() : nullptr;
        CallLog::Record(std::string("Trigger ") + GetName() + " user=" + (userName ? userName : "null")
                               + " event=" + std::to_string(event));
    }

private:
    // Builds the bytes of a kind 0 record and parses them, so the object starts from data in the
    // file's own form. It is static because it runs while the base is being constructed, before
    // this object exists.
    static std::unique_ptr<Structs::GameObjectBasic> MakeRecord(const std::string& name)
    {
        gametest::BasicFields basic;
        basic.name = name;
        return gametest::ReadObjectRecord(gametest::BuildKindRecord(0, basic));
    }
};


// The level spans 10 m each way from the origin.

std::int32_t g_draw = 100;
// Returns g_draw on each call, so a test that installs it through GameRandom::Replace decides
// every draw beforehand.
std::int32_t FixedDraw() { return g_draw; }

// Tests get a manager with an empty world and add bodies through AddBox. The systems in held and
// the manager are dropped in TearDown, before the members of derived fixtures are destroyed.
class PhysicsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The call log is global, so entries left by an earlier test would otherwise count in this
        // one.
        CallLog::Clear();
        manager = std::make_unique<PhysicsManager>(gametest::kPhysicsBounds);
    }
    void TearDown() override
    {
        held.clear();
        manager.reset();
        // The random source and the material textures outlive the manager, so they are reset here
        // to keep one test from changing the next.
        GameRandom::Replace(nullptr);
        CollisionMaterialTexture::ClearAll();
    }

    // A body of its own system, added to the world; positions in metres.
    PhysicsBody* AddBox(const std::string& name, const btVector3& position, float half, float mass,
                        std::uint32_t filterInfo, PhysicsUserData* userData = nullptr, bool add = true)
    {
        const float at[3] = {position[0], position[1], position[2]};
        boost::intrusive_ptr<PhysicsSystem> system = gametest::BuildBoxSystem(name, at, half, mass, filterInfo, userData);
        PhysicsBody* body = system->GetBody(0);
        if (add)
            manager->AddToWorld(system.get());
        // The caller gets a borrowed pointer; this reference keeps the body's system alive until
        // TearDown, even after it is removed from the world.
        held.push_back(system);
        return body;
    }

    // Counts the world's fixed steps.
    std::int32_t CountSteps(float dt)
    {
        // Bullet calls the tick callback once for each internal step, and the callback finds the
        // counter through the world's user info. Both must be cleared before returning, since they
        // would otherwise point at a local that is gone.
        std::int32_t steps = 0;
        manager->GetWorld()->setInternalTickCallback(
            [](btDynamicsWorld* world, btScalar) { ++*static_cast<std::int32_t*>(world->getWorldUserInfo()); },
            &steps);
        manager->Step(dt);
        manager->GetWorld()->setInternalTickCallback(nullptr);
        return steps;
    }

    // Declared before the manager, so the filter is in place when the manager's constructor logs
    // and is the last of the three to go.
    gametest::LogFilterScope filters;
    std::unique_ptr<PhysicsManager> manager;
    std::vector<boost::intrusive_ptr<PhysicsSystem>> held;
};

TEST(PhysicsManagerConstruction, LogsItsStepsInOrder)
{
    gametest::LogFilterScope filters;
    gametest::ConsoleCapture console;
    {
        PhysicsManager manager(gametest::kPhysicsBounds);
        EXPECT_NE(manager.GetEnvironmentMesh(), nullptr);
        EXPECT_EQ(manager.GetWorld()->getSolverInfo().m_numIterations, 4);
        EXPECT_FLOAT_EQ(manager.GetWorld()->getGravity().y(), -9.8f);
    }
    // The manager has been destroyed by now, so an exact match also shows that its destructor
    // prints nothing under this filter.
    EXPECT_EQ(console.Take(), "PhysicsManager 1\nPhysicsManager 2\nPhysicsManager 3\nPhysicsManager 4\n"
                              "PhysicsManager 5\nPhysicsManager 6\nPhysicsManager 7\nPhysicsManager 8\n"
                              "PhysicsManager 9\nPhysicsManager 10\nPhysicsManager END\n");
    // They are general lines of level 0.
    gametest::LogFilterScope above(true, 1);
    // One capture covers two managers. The first is built with the level limit at 1, above the
    // lines' level 0; the second with the limit back at 0 but the general category off. Either
    // condition alone has to silence the lines.
    gametest::ConsoleCapture quiet;
    PhysicsManager again(gametest::kPhysicsBounds);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, false);
    AKLogger::s_akLogLevel = 0;
    PhysicsManager off(gametest::kPhysicsBounds);
    EXPECT_EQ(quiet.Take(), "");
}

TEST_F(PhysicsManagerTest, LayerTableAnsweredPairByPair)
{
    // Layers 0 to 9 as the game uses them; 10 to 31 collide with everything.
    const std::vector<std::set<int>> rows = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 5, 6, 9}, {0, 1, 2, 3, 4, 5, 6, 9}, {0, 2, 5, 6, 9},
        {0, 2},                         {0, 1, 2, 3, 5, 9}, {0, 1, 2, 3, 6, 9},       {0, 7},
        {0, 8, 9},                      {0, 1, 2, 3, 5, 6, 8, 9}};
    // Each pair is asked in both orders, so the table has to be symmetric: a layer added to one
    // row must also be added to the other layer's row. Layers 5 and 6, for example, skip each
    // other in both.
    const CollisionFilter& filter = manager->GetFilter();
    for (std::uint32_t a = 0; a < 32; ++a)
        for (std::uint32_t b = 0; b < 32; ++b) {
            // The tests for 10 and above come first, which also keeps rows[a] from being read past
            // its ten entries.
            const bool expected = a >= 10 || b >= 10 || rows[a].count(static_cast<int>(b)) != 0;
            EXPECT_EQ(filter.IsCollisionEnabled(a, b), expected) << a << "-" << b;
        }
}

TEST(CollisionFilter, SameSystemGroupSkipsTheNamedSubSystem)
{
    CollisionFilter filter;
    const std::uint32_t group = filter.GetNewSystemGroup();
    EXPECT_EQ(group, 1u);
    // The arguments are layer, group, own sub-system and the sub-system to skip. The forearm is 2
    // and skips 1, the upper arm; the hand is 3 and skips 2, so it still collides with the upper
    // arm. One side naming the other is enough, whichever comes first in the call.
    const std::uint32_t upperArm = CollisionFilter::CalcFilterInfo(5, group, 1, 0);
    const std::uint32_t forearm = CollisionFilter::CalcFilterInfo(5, group, 2, 1);
    const std::uint32_t hand = CollisionFilter::CalcFilterInfo(5, group, 3, 2);
    EXPECT_FALSE(filter.IsCollisionEnabled(upperArm, forearm));
    EXPECT_FALSE(filter.IsCollisionEnabled(forearm, upperArm));
    EXPECT_TRUE(filter.IsCollisionEnabled(upperArm, hand));
    // Another group, or none, follows the layers alone.
    EXPECT_TRUE(filter.IsCollisionEnabled(forearm, CollisionFilter::CalcFilterInfo(5, 2, 1, 0)));
    // The layer table can still forbid a pair that the group rule allows: upper arm and hand
    // collided until layer 5 was cut off from itself.
    filter.DisableCollisionsBetween(5, 5);
    EXPECT_FALSE(filter.IsCollisionEnabled(upperArm, hand));
    EXPECT_FALSE(filter.IsCollisionEnabled(5, 5));
}

TEST_F(PhysicsManagerTest, StepRunsFixedStepsUpToFour)
{
    // Time adds up between calls. A zero frame runs nothing, 1/60 s runs one step, and two frames
    // of 1/120 s run none and then one.
    EXPECT_EQ(CountSteps(0.0f), 0);
    EXPECT_EQ(manager->GetFrameTime(), PhysicsManager::kFixedStep);
    EXPECT_EQ(CountSteps(1.0f / 60.0f), 1);
    EXPECT_EQ(CountSteps(1.0f / 120.0f), 0);
    EXPECT_EQ(CountSteps(1.0f / 120.0f), 1);

    // Six steps due: four run, and the backlog is dropped.
    EXPECT_EQ(CountSteps(0.1f), 4);
    EXPECT_EQ(manager->GetAccumulatedTime(), 0.0);
    EXPECT_EQ(manager->GetSimulatedTime(), 0.0);
    // 0.07 s is 4.2 steps: four run, and as no whole step is left over, the remaining 0.0033 s is
    // kept. Time is dropped only when more than four steps are due, as in the 0.1 s frame before.
    EXPECT_EQ(CountSteps(0.07f), 4);
    EXPECT_GT(manager->GetAccumulatedTime(), 0.0);

    // The kept frame time is clamped to [1/60, 0.1]; a frame time that is
    // not a number steps nothing and leaves the sums usable.
    manager->Step(0.2f);
    EXPECT_EQ(manager->GetFrameTime(), 0.1f);
    manager->Step(0.001f);
    EXPECT_EQ(manager->GetFrameTime(), PhysicsManager::kFixedStep);
    EXPECT_EQ(CountSteps(std::nanf("")), 0);
    EXPECT_EQ(CountSteps(-1.0f), 0);
    EXPECT_EQ(manager->GetFrameTime(), PhysicsManager::kFixedStep);
    // A NaN added to the running sum would stay there and stop all later steps, so a normal frame
    // is tried after the bad ones. Time left from earlier frames may add to it, hence at least
    // one.
    EXPECT_GE(CountSteps(1.0f / 60.0f), 1);
}

TEST_F(PhysicsManagerTest, BoxSystemCoversTheBoxItIsGiven)
{
    // Three minima, then three maxima, in game units. Here they give a centre of (2, 0, 0.2) m and
    // half sizes of 1, 0.5 and 0.2 m.
    const float box[6] = {100.0f, -50.0f, 0.0f, 300.0f, 50.0f, 40.0f};
    boost::intrusive_ptr<PhysicsSystem> system = manager->CreateBoxSystem(box, true);
    ASSERT_TRUE(system);
    ASSERT_EQ(system->GetBodyCount(), 1);
    PhysicsBody* body = system->GetBody(0);
    EXPECT_TRUE(body->IsInWorld());
    EXPECT_EQ(body->GetMotionType(), PhysicsBody::kMotionFixed);
    EXPECT_EQ(body->GetMass(), 0.0f);
    EXPECT_EQ(body->GetRigidBody()->getFriction(), 1.0f);
    btVector3 low;
    btVector3 high;
    body->GetRigidBody()->getAabb(low, high);
    const float expectedLow[3] = {1.0f, -0.5f, 0.0f};
    const float expectedHigh[3] = {3.0f, 0.5f, 0.4f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], expectedLow[i], 1e-5f) << i;
        EXPECT_NEAR(high[i], expectedHigh[i], 1e-5f) << i;
    }

    // An empty box (minimum above maximum) makes no body.
    const float empty[6] = {3.4e38f, 3.4e38f, 3.4e38f, -3.4e38f, -3.4e38f, -3.4e38f};
    gametest::ConsoleCapture console;
    // The result is a null pointer, and the reason goes to the log. The limits lie so near the
    // float range that maximum minus minimum overflows to minus infinity.
    EXPECT_FALSE(manager->CreateBoxSystem(empty, true));
    EXPECT_NE(console.Take().find("the box has no size"), std::string::npos);
}

TEST_F(PhysicsManagerTest, ClosestRayMissWritesNothing)
{
    // The crate reaches 100 units from the origin, so the first ray, at x = 500, passes well
    // beside it.
    AddBox("Crate", btVector3(0, 0, 0), 1.0f, 0.0f, 2);
    const float from[3] = {500.0f, 500.0f, 0.0f};
    const float down[3] = {0.0f, -1000.0f, 0.0f};
    // Each output starts with its own impossible value, so any write on a miss shows up in the
    // checks.
    float distance = -1.0f;
    float triangle[9];
    std::fill(triangle, triangle + 9, -2.0f);
    float point[3] = {-3.0f, -3.0f, -3.0f};
    std::int32_t surface = -4;
    EXPECT_FALSE(manager->CastRayClosest(from, down, &distance, triangle, point, &surface, 7));
    EXPECT_EQ(distance, -1.0f);
    EXPECT_EQ(surface, -4);
    EXPECT_EQ(point[1], -3.0f);
    EXPECT_EQ(triangle[8], -2.0f);
    EXPECT_EQ(manager->GetLastRayHit(), nullptr);

    // The same ray over the crate, but with a filter that skips its layer.
    const float over[3] = {0.0f, 500.0f, 0.0f};
    // The crate is on layer 2, and layers 2 and 7 do not collide in the layer table, so a ray cast
    // as layer 7 passes through it.
    EXPECT_FALSE(manager->CastRayClosest(over, down, &distance, triangle, point, &surface, 7));
    EXPECT_EQ(distance, -1.0f);
}

TEST_F(PhysicsManagerTest, ClosestRayOnABodyGivesSurfaceSevenAndThePointAsTriangle)
{
    TriggerRecorder soldier("Soldier");
    PhysicsObject object(-1, &soldier, manager.get(), -1);
    PhysicsUserData data{PhysicsUserData::kGameObject, &object};
    PhysicsBody* near = AddBox("HitBody", btVector3(0, 0, 0), 1.0f, 0.0f, 7, &data);
    // This box lies under the first on the same ray, so the test also shows that the nearest hit
    // is the one reported.
    AddBox("Behind", btVector3(0, -3, 0), 1.0f, 0.0f, 7);
    const float from[3] = {10.0f, 500.0f, -20.0f};
    // This is a direction and not an end point: the hit keeps x = 10 and z = -20. The upper box's
    // top face is at 100 units, so from 500 the distance is 400.
    const float down[3] = {0.0f, -1000.0f, 0.0f};
    float distance = 0.0f;
    float triangle[9];
    float point[3];
    std::int32_t surface = 0;
    ASSERT_TRUE(manager->CastRayClosest(from, down, &distance, triangle, point, &surface, 7));
    EXPECT_NEAR(point[0], 10.0f, 1e-3f);
    EXPECT_NEAR(point[1], 100.0f, 1e-2f);
    EXPECT_NEAR(point[2], -20.0f, 1e-3f);
    EXPECT_NEAR(distance, 400.0f, 1e-2f);
    EXPECT_EQ(surface, PhysicsManager::kSurfaceObject);
    // A box body has no level triangle to report, so all three corners receive the hit point; i %
    // 3 runs through x, y and z for each corner.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(triangle[i], point[i % 3]) << i;
    EXPECT_EQ(manager->GetLastRayHit(), near);
    EXPECT_EQ(PhysicsManager::GetUserData(near), &data);
    // Without user data a body answers the shared empty record; surface may be null.
    EXPECT_EQ(PhysicsManager::GetUserData(nullptr)->kind, PhysicsUserData::kNone);
    EXPECT_TRUE(manager->CastRayClosest(from, down, &distance, triangle, point, nullptr, 7));
}

// Adds a compiled level mesh with three floors to the base fixture, one for each way a surface is
// found: no material record gives 0, a typed record gives its number, and a mapped record is
// looked up in a small texture.
class LevelSurfaceTest : public PhysicsManagerTest
{
protected:
    static constexpr std::int32_t kMap = 4;

    void SetUp() override
    {
        // The base goes first because it creates the manager whose mesh is filled below.
        PhysicsManagerTest::SetUp();
        // Four columns and two rows: row 0 is 10 to 13, row 1 is 20 to 23.
        resources.Set(kMap, gametest::BuildCollisionMaterialTexture(4, 2, {10, 11, 12, 13, 20, 21, 22, 23}));
        // The texture has to be set and mounted before the mapped record loads it by its resource
        // number.
        resources.Mount();
        typed.SetCollisionMaterialId(4);
        mapped.LoadCollisionMaterialTexture(kMap);
        ASSERT_NE(mapped.GetCollisionMaterialTexture(), nullptr);
        PhysicsEnvironmentMesh* mesh = manager->GetEnvironmentMesh();
        // Three floors at y = 0 side by side: no record, a typed record, and
        // a mapped record whose u is -0.25 everywhere and whose v runs from
        // 0 at z = -5 m to 1 at z = 5 m.
        AddFloor(mesh, gametest::FloorPart(-9, -3, -5, 5, 0), nullptr);
        AddFloor(mesh, gametest::FloorPart(-3, 3, -5, 5, 0), &typed);
        // The last four numbers are texture coordinates in 256ths: -64 / 256 is a u of -0.25, and
        // v runs from 0 / 256 to 256 / 256.
        AddFloor(mesh, gametest::FloorPart(3, 9, -5, 5, 0, -64, -64, 0, 256), &mapped);
        // All parts have to be added before this call, which builds the body that rays can hit.
        mesh->Compile(-1, false);
        ASSERT_TRUE(mesh->IsCompiled());
    }

    static void AddFloor(PhysicsEnvironmentMesh* mesh, const gametest::MeshPartSpec& part, CustomMaterialUserData* record)
    {
        // A failed ASSERT leaves only this function, so SetUp would go on to the next floor with
        // the test already marked as failed.
        ASSERT_TRUE(gametest::AddMeshPart(mesh, part, record));
    }

    // Casts straight down from 300 units above the floor, with x and z in game units, and returns
    // the surface found. The hit must be at height 0 and distance 300; the triangle goes to the
    // caller's array.
    std::int32_t SurfaceBelow(float x, float z, float triangle[9])
    {
        const float from[3] = {x, 300.0f, z};
        const float down[3] = {0.0f, -600.0f, 0.0f};
        float distance = 0.0f;
        float point[3];
        // No floor has surface -9, so a surface that was never written would not match an expected
        // value.
        std::int32_t surface = -9;
        EXPECT_TRUE(manager->CastRayClosest(from, down, &distance, triangle, point, &surface, 2));
        EXPECT_NEAR(point[1], 0.0f, 1e-3f);
        EXPECT_NEAR(distance, 300.0f, 1e-2f);
        return surface;
    }

    gametest::LevelResources resources;
    CustomMaterialUserData typed{nullptr};
    CustomMaterialUserData mapped{nullptr};
};

TEST_F(LevelSurfaceTest, LevelHitsReportTheTriangleAndItsSurface)
{
    float triangle[9];
    // x = -600 is -6 m, on the floor without a record.
    EXPECT_EQ(SurfaceBelow(-600.0f, 0.0f, triangle), 0);
    EXPECT_EQ(SurfaceBelow(0.0f, 100.0f, triangle), 4);
    // The triangle is the floor's, in game units, and holds the hit point.
    const float first[9] = {-300, 0, -500, 300, 0, -500, 300, 0, 500};
    const float second[9] = {-300, 0, -500, 300, 0, 500, -300, 0, 500};
    // The floor is a rectangle made of two triangles, and either one is accepted, but the corners
    // must come in this order and match exactly, without a tolerance.
    EXPECT_TRUE(std::equal(triangle, triangle + 9, first) || std::equal(triangle, triangle + 9, second));
    EXPECT_EQ(manager->GetLastRayHit(), manager->GetEnvironmentMesh()->GetBody());

    // u = -0.25 folds to 0.75: column 3 of 4; v picks the row.
    EXPECT_EQ(SurfaceBelow(600.0f, -400.0f, triangle), 13); // v = 0.1
    // z = 250 is 2.5 m, so v = (2.5 + 5) / 10 = 0.75. Of two rows, 0.75 x 2 = 1.5 picks row 1,
    // where column 3 holds 23. At z = -400 v is 0.1, which picks row 0 and 13.
    EXPECT_EQ(SurfaceBelow(600.0f, 250.0f, triangle), 23);  // v = 0.75
}

TEST(PhysicsManagerSurfaces, TriangleCoordinatesAndFolding)
{
    const float a[3] = {0, 0, 0};
    const float b[3] = {10, 0, 0};
    const float c[3] = {0, 0, 10};
    const float ta[2] = {0, 0};
    const float tb[2] = {1, 0};
    const float tc[2] = {0, 2};
    // The point's weights are 0.25 for a, 0.25 for b and 0.5 for c, so u = 0.25 x 1 and v = 0.5 x
    // 2.
    const float point[3] = {2.5f, 0, 5};
    float uv[2];
    ASSERT_TRUE(PhysicsManager::TriangleUVAt(point, a, b, c, ta, tb, tc, uv));
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 1.0f);
    // A triangle without area gives no coordinates (the record's type stands).
    EXPECT_FALSE(PhysicsManager::TriangleUVAt(point, a, b, b, ta, tb, tc, uv));
    // All corners in one point is the second way to have no area; the weights would need a
    // division by zero in both.
    EXPECT_FALSE(PhysicsManager::TriangleUVAt(point, a, a, a, ta, tb, tc, uv));

    struct Fold
    {
        double in;
        double out;
    };
    // Folding keeps the fraction above the next lower whole number, so results lie from 0 up to
    // but not including 1. For -1e-300 that fraction rounds to exactly 1.0, which would index one
    // past the last texel, so 0 is expected; NaN gives 0 as well.
    for (const Fold& f : {Fold{-0.25, 0.75}, Fold{-1.0, 0.0}, Fold{1.0, 0.0}, Fold{2.5, 0.5}, Fold{0.5, 0.5},
                          Fold{-1e-300, 0.0}, Fold{std::nan(""), 0.0}})
        EXPECT_DOUBLE_EQ(PhysicsManager::FoldCoordinate(f.in), f.out) << f.in;
}

TEST_F(PhysicsManagerTest, RayAndSphereTriggerTheOwnersOfObjectBodies)
{
    TriggerRecorder shooter("Shooter");
    TriggerRecorder left("Left");
    TriggerRecorder right("Right");
    TriggerRecorder far("Far");
    PhysicsObject leftObject(-1, &left, manager.get(), -1);
    PhysicsObject rightObject(-1, &right, manager.get(), -1);
    PhysicsObject farObject(-1, &far, manager.get(), -1);
    // Its body is a game object's by kind but has no owner to notify, so hitting it must do
    // nothing.
    PhysicsObject ownerless(-1, nullptr, manager.get(), -1);
    PhysicsUserData leftData{PhysicsUserData::kGameObject, &leftObject};
    PhysicsUserData rightData{PhysicsUserData::kGameObject, &rightObject};
    PhysicsUserData farData{PhysicsUserData::kGameObject, &farObject};
    PhysicsUserData ownerlessData{PhysicsUserData::kGameObject, &ownerless};
    // The pointer field takes objects of unrelated types, so the cast settles which base's address
    // is stored for a ragdoll bone.
    PhysicsUserData boneData{PhysicsUserData::kRagdollBone, static_cast<SceneEntity*>(&far)};
    AddBox("Left", btVector3(-2, 0, 0), 0.5f, 0.0f, 7, &leftData);
    AddBox("Right", btVector3(2, 0, 0), 0.5f, 0.0f, 7, &rightData);
    AddBox("Far", btVector3(0, 0, 6), 0.5f, 0.0f, 7, &farData);
    AddBox("Ownerless", btVector3(0, 0, 0), 0.5f, 0.0f, 7, &ownerlessData);
    AddBox("Bone", btVector3(4, 0, 0), 0.5f, 0.0f, 7, &boneData);
    // The wall has no user data and is the only body here on layer 2.
    AddBox("Wall", btVector3(5, 0, 0), 0.5f, 0.0f, 2);

    auto triggered = [] {
        // Copies the calls and then clears the log, so each check sees only what happened since
        // the last one. A multiset ignores the order in which bodies were found but still notices
        // an owner triggered twice.
        std::multiset<std::string> calls(CallLog::Calls().begin(), CallLog::Calls().end());
        CallLog::Clear();
        return calls;
    };
    const std::multiset<std::string> both = {"Trigger Left user=Shooter event=3", "Trigger Right user=Shooter event=3"};

    const float from[3] = {-800.0f, 0.0f, 0.0f};
    const float along[3] = {1600.0f, 0.0f, 0.0f};
    // The ray runs along x through Left, Ownerless, Right and Bone and does not stop at the first
    // hit. Only the two object bodies with owners answer; Far lies 6 m to the side.
    manager->CastRay(&shooter, 3, from, along, 7);
    EXPECT_EQ(triggered(), both);

    const float centre[3] = {0.0f, 0.0f, 0.0f};
    // A radius of 200 units is 2 m, which reaches the boxes centred at 2 m but neither Bone nor
    // Far.
    manager->NotifyObjectsInSphere(&shooter, 3, centre, 200.0f, 7);
    EXPECT_EQ(triggered(), both);
    // Layer 7 does not reach layer 2: a wider sphere adds only Far.
    manager->NotifyObjectsInSphere(&shooter, 1, centre, 600.0f, 7);
    // The sphere now reaches Bone too, but a ragdoll bone triggers nothing here, so the three
    // calls are Left, Right and Far.
    EXPECT_EQ(triggered().size(), 3u);
    manager->NotifyObjectsInSphere(&shooter, 1, centre, 600.0f, 2);
    // Cast as layer 2 the sphere can find only the wall, as layers 2 and 7 do not collide, and the
    // wall has no owner to trigger.
    EXPECT_TRUE(triggered().empty());
}

// An owner of a body that is no game object: the physics world reaches its
// owners through SceneEntity alone.
class HitEntity : public SceneEntity
{
public:
    Structs::GameObjectBasic* GetDescriptor() override { return nullptr; }
    const zanith::core::vector3df& GetEntityPosition() const override { return position; }
    // A cube of 100 units a side centred on the position. It is what the physics body is made
    // from, since the entity offers no model.
    void GetBoundingBox(zanith::core::aabbox3df& box, bool) override
    {
        box = zanith::core::aabbox3df(position - zanith::core::vector3df(50, 50, 50),
                                      position + zanith::core::vector3df(50, 50, 50));
    }
    SceneObject* GetEntityModel() const override { return nullptr; }
    PhysicsObject* GetEntityPhysics() const override { return nullptr; }
    const char* GetEntityName() override { return "Entity"; }
    // Flags are merged and events appended, so a test sees all hits since it last reset them; the
    // source is only that of the latest hit.
    void TakePhysicsHit(GameObject* source, std::int32_t eventBit, std::uint32_t hitFlags) override
    {
        shotFlags |= hitFlags;
        events.push_back(eventBit);
        lastSource = source;
    }
    // The remaining overrides only satisfy the interface, and the tests that use this class do not
    // depend on their answers.
    SceneRoom* GetEntityRoom() const override { return nullptr; }
    void SetEntityRoom(SceneRoom*) override {}
    ScenePortal* GetEntityPortal() const override { return nullptr; }
    void SetEntityPortal(ScenePortal*) override {}
    SceneEntity* GetNextEntity() const override { return nullptr; }
    void PlaceBehind(SceneEntity*) override {}
    void MoveToListEnd() override {}
    DrawOffer OfferToDraw(const SceneRoom*) override { return {nullptr, nullptr}; }
    void MarkEntityDrawn() override {}
    bool GetShadowFloor(float&) const override { return false; }
    void ShadeBlob(float, float&, float&) override {}

    // In game units, like the bounding box computed from it.
    zanith::core::vector3df position;
    std::uint32_t shotFlags = 0;
    std::vector<std::int32_t> events;
    GameObject* lastSource = nullptr;
};

TEST_F(PhysicsManagerTest, RaysAndSpheresReachAnEntityThatIsNoGameObject)
{
    TriggerRecorder shooter("Shooter");
    HitEntity entity;
    entity.position = {200.0f, 0.0f, 0.0f};
    // Its box around its position makes its body (no model, no file).
    PhysicsObject body(-1, &entity, manager.get(), 7);
    ASSERT_TRUE(body.HasBody());
    const float at[3] = {200.0f, 0.0f, 0.0f};
    body.SetPosition(at);
    // The world is stepped once between placing the body and casting at it. The entity's box spans
    // 150 to 250 on x, well within a ray that runs from -800 to 800.
    manager->Step(1.0f / 60.0f);

    const float from[3] = {-800.0f, 0.0f, 0.0f};
    const float along[3] = {1600.0f, 0.0f, 0.0f};
    manager->CastRay(&shooter, 3, from, along, 7);
    EXPECT_EQ(entity.events, std::vector<std::int32_t>{3});
    // The shot flag comes with the ray alone; the sphere below delivers its event with no flags.
    EXPECT_EQ(entity.shotFlags, SceneEntity::kHitFlagShot);
    EXPECT_EQ(entity.lastSource, &shooter);

    // A sphere triggers it without marking it shot.
    entity.shotFlags = 0;
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    manager->NotifyObjectsInSphere(nullptr, 5, centre, 400.0f, 7);
    EXPECT_EQ(entity.events, (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(entity.shotFlags, 0u);
    // The sphere was given no source, so the null has to replace the shooter recorded by the ray.
    EXPECT_EQ(entity.lastSource, nullptr);
}

TEST_F(PhysicsManagerTest, ExplosionPushesBodiesWithMassWhoseCentreIsInside)
{
    GameRandom::Replace(FixedDraw);
    g_draw = 100; // no jitter
    PhysicsBody* pushed = AddBox("Pushed", btVector3(1, 0, 0), 0.25f, 1.0f, 2);
    PhysicsBody* fixed = AddBox("Fixed", btVector3(-1, 0, 0), 0.25f, 0.0f, 2);
    // The box's lower face is at 2.7 m, inside the 3 m radius, but its centre at 3.2 m is not. The
    // centre decides, so this body stays at rest.
    PhysicsBody* outside = AddBox("Outside", btVector3(0, 3.2f, 0), 0.5f, 1.0f, 2);
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    manager->ApplyExplosionImpulse(centre, 300.0f, 50.0f);
    // (50 / 3) x (3 - 1) along +x on a mass of 1.
    EXPECT_NEAR(pushed->GetRigidBody()->getLinearVelocity().x(), 100.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(pushed->GetRigidBody()->getLinearVelocity().y(), 0.0f, 1e-5f);
    // A mass of zero makes the body static, so it gets no velocity although its centre is 1 m from
    // the explosion.
    EXPECT_EQ(fixed->GetRigidBody()->getLinearVelocity().length(), 0.0f);
    EXPECT_EQ(outside->GetRigidBody()->getLinearVelocity().length(), 0.0f);

    // No radius, no impulse.
    pushed->GetRigidBody()->setLinearVelocity(btVector3(0, 0, 0));
    // The push is strength / radius x (radius - distance), so a radius of zero would divide by
    // zero if it were not turned away first.
    manager->ApplyExplosionImpulse(centre, 0.0f, 50.0f);
    EXPECT_EQ(pushed->GetRigidBody()->getLinearVelocity().length(), 0.0f);
}

TEST_F(PhysicsManagerTest, ExplosionJittersTheCentreByTheBoxAndTheDraw)
{
    GameRandom::Replace(FixedDraw);
    // Centre at 2.9 m in a 3 m sphere; the box with its tolerance is 2 m a
    // side, so each draw d moves each coordinate by 2 x 0.00125 x (d % 200 - 100).
    struct Case
    {
        std::int32_t draw;
        bool pushed;
    };
    // Draw 100 moves nothing. Draw 0 moves each coordinate by -0.25 m, giving a distance of about
    // 2.67 m, still inside. Draw 199 adds 0.2475 m to each and gives about 3.17 m, outside the 3 m
    // radius. Draw 399 leaves the same remainder as 199, so it must behave alike.
    for (const Case& c : {Case{100, true}, Case{0, true}, Case{199, false}, Case{399, false}}) {
        PhysicsBody* body = AddBox("Near the edge", btVector3(2.9f, 0, 0), 0.5f, 1.0f, 2);
        g_draw = c.draw;
        const float centre[3] = {0.0f, 0.0f, 0.0f};
        manager->ApplyExplosionImpulse(centre, 300.0f, 50.0f);
        EXPECT_EQ(body->GetRigidBody()->getLinearVelocity().length() > 0.0f, c.pushed) << c.draw;
        // Each round adds its own body at the same spot, so the old one is taken out before the
        // next is added.
        body->GetSystem()->RemoveFromWorld();
    }
}

TEST_F(PhysicsManagerTest, BorderExitDependsOnTheBodysKind)
{
    // An object's own body is covered with the objects (PhysicsObjectTest).
    TriggerRecorder crate("Crate");
    // The crate records triggers, so the empty call lists below show that leaving the border does
    // not trigger the owner of a bone or of level collision.
    PhysicsUserData boneData{PhysicsUserData::kRagdollBone, static_cast<SceneEntity*>(&crate)};
    PhysicsUserData levelData{PhysicsUserData::kLevelCollision, &crate};
    struct Case
    {
        const char* name;
        PhysicsUserData* data;
        bool staysInWorld;
        std::vector<std::string> calls;
    };
    // Only the body without user data is taken out of the world; bones and level collision are
    // reported and stay.
    const std::vector<Case> cases = {{"Bone", &boneData, true, {}},
                                     {"Level", &levelData, true, {}},
                                     {"Prop", nullptr, false, {}}};
    for (const Case& c : cases) {
        CallLog::Clear();
        gametest::ConsoleCapture console;
        // Half of it past the world box's top at 10 m.
        PhysicsBody* body = AddBox(c.name, btVector3(0, 10, 0), 0.5f, 0.0f, 2, c.data);
        // No step has run yet: adding a body that already crosses the border is enough to report
        // it.
        EXPECT_EQ(console.Take(), "WARNING: Entity " + std::string(c.name) + " exited broadphase border\n");
        EXPECT_EQ(body->IsInWorld(), c.staysInWorld) << c.name;
        EXPECT_EQ(CallLog::Calls(), c.calls) << c.name;
    }
}

TEST_F(PhysicsManagerTest, FallingBodyIsReportedOnceWhenItLeaves)
{
    // A body marked as level collision stays in the world: it is not reported again.
    PhysicsUserData data{PhysicsUserData::kLevelCollision, manager->GetEnvironmentMesh()};
    // The lower face starts at -9.8 m, just inside the border at -10 m, so the body enters without
    // a warning.
    PhysicsBody* body = AddBox("Falling", btVector3(0, -9.3f, 0), 0.5f, 1.0f, 2, &data);
    ASSERT_TRUE(body->IsInWorld());
    gametest::ConsoleCapture console;
    // 120 steps are two seconds, in which a free fall covers about 9.8 x 2 x 2 / 2 = 19.6 m, far
    // beyond the 0.2 m left to the border. The exact match below fails if the warning comes again
    // on a later step.
    for (int i = 0; i < 120; ++i)
        manager->Step(1.0f / 60.0f);
    EXPECT_EQ(console.Take(), "WARNING: Entity Falling exited broadphase border\n");
    EXPECT_TRUE(body->IsInWorld());
    EXPECT_LT(body->GetRigidBody()->getCenterOfMassPosition().y(), -10.0f);
}

TEST_F(PhysicsManagerTest, KitErrorsAreLoggedAndPrinted)
{
    gametest::ConsoleCapture console;
    PhysicsManager::ReportKitError("solver failed");
    // The message comes out twice: once as it is, followed by an empty line, and once with the
    // prefix.
    EXPECT_EQ(console.Take(), "solver failed\n\nPHYSICS ERROR: solver failed\n");
}

TEST_F(PhysicsManagerTest, SystemsHeldElsewhereLeaveTheWorldWithTheManager)
{
    PhysicsBody* body = AddBox("Kept", btVector3(0, 0, 0), 0.5f, 1.0f, 2);
    // A reference of the test's own keeps the system alive past the manager, so the body can still
    // be read. The manager has to detach it on the way out, or the system would keep a pointer to
    // a destroyed world.
    boost::intrusive_ptr<PhysicsSystem> kept(body->GetSystem());
    manager.reset();
    EXPECT_FALSE(body->IsInWorld());
    EXPECT_EQ(kept->GetWorld(), nullptr);
}

// Adds numbered resources to the base fixture, so LoadPhysicsFile reads files that a test has
// built in memory.
class PhysicsFileLoadTest : public PhysicsManagerTest
{
protected:
    gametest::LevelResources resources;
};

TEST_F(PhysicsFileLoadTest, LayerZeroBodiesTakeALayerByMassAndEverySystemIsAdded)
{
    gametest::PhysicsBodySpec still;
    still.name = "Still";
    gametest::PhysicsBodySpec heavy;
    heavy.name = "Heavy";
    heavy.mass = 2.0f;
    heavy.motionType = PhysicsBody::kMotionDynamic;
    heavy.position[1] = 2.0f;
    // The layer sits in the low bits and the group starts at bit 16, so this is layer 0 in group
    // 3. Loading must fill in the layer and leave the group alone.
    heavy.filterInfo = 3u << 16;
    gametest::PhysicsBodySpec bone;
    bone.name = "Bone";
    bone.mass = 1.0f;
    bone.motionType = PhysicsBody::kMotionDynamic;
    bone.filterInfo = 5 | 2u << 16;
    bone.position[0] = 3.0f;
    gametest::PhysicsBodySpec other;
    other.name = "Other";
    other.position[2] = 4.0f;
    // Resource 1 holds two systems, resource 2 is valid but empty, resource 3 has the wrong
    // leading bytes, and resource 4 is never set.
    resources.Set(1, gametest::BuildPhysicsFile({{still, heavy, bone}, {other}}));
    resources.Set(2, gametest::BuildPhysicsFile({}));
    resources.Set(3, gametest::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9});
    resources.Mount();

    PhysicsSystem* system = manager->LoadPhysicsFile(1, true);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->GetBodyCount(), 3);
    EXPECT_EQ(system->GetBody(0)->GetName(), "Still");
    // Layer 0 is replaced by mass: 1 for a body without mass, 2 for one with mass. A body that
    // names a layer, such as the bone on 5, keeps it.
    EXPECT_EQ(system->GetBody(0)->GetFilterInfo(), 1u);
    EXPECT_EQ(system->GetBody(1)->GetFilterInfo(), 2u | 3u << 16);
    EXPECT_EQ(system->GetBody(2)->GetFilterInfo(), 5u | 2u << 16);
    // Three bodies of the first system and one of the second: the call returns only the first
    // system but adds both.
    EXPECT_EQ(manager->GetWorld()->getNumCollisionObjects(), 4);
    EXPECT_EQ(system->GetReferenceCount(), 1u); // the manager's

    // Loading the same resource again builds a new system instead of returning the first, and
    // without the add flag it belongs to no world.
    PhysicsSystem* apart = manager->LoadPhysicsFile(1, false);
    ASSERT_NE(apart, nullptr);
    EXPECT_NE(apart, system);
    EXPECT_EQ(apart->GetWorld(), nullptr);

    struct Refusal
    {
        std::int32_t resource;
        const char* line;
    };
    for (const Refusal& r : {Refusal{2, "holds no physics data"}, Refusal{3, "refused: not a physics file"},
                             Refusal{4, "ERROR: Cannot load physics file 4\n"}}) {
        gametest::ConsoleCapture console;
        EXPECT_EQ(manager->LoadPhysicsFile(r.resource, true), nullptr) << r.resource;
        EXPECT_NE(console.Take().find(r.line), std::string::npos) << r.resource;
    }
    // Neither the load kept apart nor the three refusals may have added anything.
    EXPECT_EQ(manager->GetWorld()->getNumCollisionObjects(), 4);

    // Refusals are errors (level 3) of the physics category.
    gametest::LogFilterScope physicsOnly(false, 3);
    AKLogger::SetCategoryEnabled(AKLP_PHYSIC, true);
    gametest::ConsoleCapture console;
    EXPECT_EQ(manager->LoadPhysicsFile(3, true), nullptr);
    AKLogger::SetCategoryEnabled(AKLP_PHYSIC, false);
    EXPECT_EQ(manager->LoadPhysicsFile(3, true), nullptr);
    const std::string out = console.Take();
    // The first and last occurrence are the same, so the line was printed once: by the load with
    // the category on and not by the one with it off. They would also be equal if the line were
    // missing, hence the next check.
    EXPECT_EQ(out.find("refused: not a physics file"), out.rfind("refused: not a physics file")) << out;
    EXPECT_NE(out.find("refused: not a physics file"), std::string::npos) << out;
}

// Found from outside: of 1,000 boxes of 0.3 m dropped from up to 12 m onto a
// 20,000-triangle level mesh, 16 passed through it in a step and left the
// world; later, of 1,000 small bodies piled over the mesh, the lowest were
// pressed through it by the ones above. Bodies of the level kit's sizes (the
// drop box and ragdoll pelvis, the forearm, the crate), scattered from high
// or piled in columns: none may end under the floor.
TEST(PhysicsManagerDrop, BodiesDroppedOrPiledStayAboveTheLevelMesh)
{
    gametest::LogFilterScope quiet(false, 4);
    // Half sizes in metres. Bodies take them in turn by index, and with 100 bodies to a layer a
    // column changes size from one layer to the next.
    const std::vector<btVector3> kitSizes = {btVector3(0.15f, 0.15f, 0.15f), btVector3(0.2f, 0.05f, 0.05f),
                                             btVector3(0.5f, 0.5f, 0.5f)};
    struct Case
    {
        const char* what;
        std::vector<btVector3> halves;
        bool piled;
        int steps;
    };
    const Case cases[] = {
        {"small boxes scattered from up to 12 m", {btVector3(0.15f, 0.15f, 0.15f)}, false, 600},
        {"the kit's bodies piled ten high", kitSizes, true, 240},
    };
    for (const Case& c : cases) {
        // Game units: 60 m to each side, 20 m down and 60 m up.
        const float bounds[6] = {-6000.0f, -2000.0f, -6000.0f, 6000.0f, 6000.0f, 6000.0f};
        PhysicsManager manager(bounds);
        CustomMaterialUserData record{nullptr};
        gametest::AddGridMesh(manager.GetEnvironmentMesh(), &record);
        std::uint32_t seed = 177;
        // A small generator with a fixed seed, so the scatter is the same on every run. It takes
        // 16 bits from the middle of the state and scales 0 to 65,535 onto the range from low to
        // high.
        const auto draw = [&seed](float low, float high) {
            seed = seed * 1103515245u + 12345u;
            return low + (high - low) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        constexpr int kBodies = 1000;
        // Piles: 10 x 10 columns a metre and a bit apart, ten bodies each.
        constexpr int kColumns = 10;
        constexpr float kSpacing = 1.05f;
        std::vector<boost::intrusive_ptr<PhysicsSystem>> bodies;
        for (int i = 0; i < kBodies; ++i) {
            // Body 237 is column 37 in layer 2: x = (7 - 5) x 1.05 + 0.02 = 2.12 m, z = (3 - 5) x
            // 1.05 = -2.1 m, and it starts 3.1 m above the floor at that x. Each layer is shifted
            // by a centimetre, so the columns lean slightly.
            const int column = i % (kColumns * kColumns);
            const int layer = i / (kColumns * kColumns);
            const float x = c.piled ? (column % kColumns - kColumns / 2) * kSpacing + 0.01f * layer : draw(-40.0f, 40.0f);
            const float z = c.piled ? (column / kColumns - kColumns / 2) * kSpacing : draw(-40.0f, 40.0f);
            const float at[3] = {x, gametest::GridHeight(x) + (c.piled ? 1.0f + layer * kSpacing : draw(0.5f, 12.0f)), z};
            const btVector3& half = c.halves[static_cast<std::size_t>(i) % c.halves.size()];
            bodies.push_back(gametest::BuildBoxSystem("Body", at, half, 1.0f, 2));
            manager.AddToWorld(bodies.back().get());
        }
        // Each call passes exactly one fixed step, so 600 calls are ten simulated seconds and 240
        // are four.
        for (int step = 0; step < c.steps; ++step)
            manager.Step(PhysicsManager::kFixedStep);

        int under = 0;
        for (const auto& body : bodies) {
            // The position is read from the body after the last step. The floor's height depends
            // on x alone, so it is looked up where the body ended and not where it was dropped.
            const btVector3& at = body->GetBody(0)->GetRigidBody()->getWorldTransform().getOrigin();
            // A body that slid off the grid's edge fell legitimately; one
            // through the floor has its centre under it.
            if (gametest::OverGrid(at.x(), at.z()) && at.y() < gametest::GridHeight(at.x()))
                ++under;
        }
        EXPECT_EQ(under, 0) << c.what;
    }
}

} // namespace
