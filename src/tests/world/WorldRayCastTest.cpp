#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "render/CollisionMaterialTexture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitPhysics.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"
#include "world/World.h"

namespace {

// Layer 1 (the level's); filter 2 hits it.
constexpr std::uint32_t kLayer = 1;
constexpr std::uint32_t kFilter = 2;

// A level floor at height 0 over [-10, 10] m (game units x 100) and a crate
// of a game object at (0, 5, 0) m, half 0.5 m; the World casts into it.
class WorldRayCast : public ::testing::Test
{
protected:
    WorldRayCast()
    {
        resources.Set(2, gametest::BuildLevelMesh({gametest::FloorPart(-10, 10, -10, 10, 0)}));
        resources.Mount();
        physics = std::make_unique<PhysicsManager>(gametest::kPhysicsBounds);
        // The crate's game side: its own box body stays out of the world; the
        // crate body below answers for it through the user data.
        crateObject = std::make_unique<PhysicsObject>(-1, crateOwner.get(), physics.get(), kLayer);
        crateData.object = crateObject.get();
        PhysicsEnvironmentMesh* mesh = physics->GetEnvironmentMesh();
        mesh->LoadMeshes(2);
        mesh->Compile(-1, false);

        const float crateAt[3] = {0.0f, 5.0f, 0.0f};
        crateSystem = gametest::BuildBoxSystem("Crate", crateAt, 0.5f, 0.0f, kLayer, &crateData);
        physics->AddToWorld(crateSystem.get());
        world.m_physicsManager = physics.get();
    }
    ~WorldRayCast() override
    {
        world.m_physicsManager = nullptr;
        crateSystem.reset();
        crateObject.reset();
        physics.reset();
        CollisionMaterialTexture::ClearAll();
    }

    RayCastResult Cast(float x, float y, RayCastCache* cache = nullptr)
    {
        const float from[3] = {x, y, 0.0f};
        const float down[3] = {0.0f, -2000.0f, 0.0f};
        return world.CastRay(from, down, cache, kFilter, nullptr);
    }

    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
    std::unique_ptr<GameObject> crateOwner = gametest::MakePooledObject("Crate", 3);
    std::unique_ptr<PhysicsObject> crateObject;
    PhysicsUserData crateData{PhysicsUserData::kGameObject, nullptr};
    std::unique_ptr<PhysicsManager> physics;
    boost::intrusive_ptr<PhysicsSystem> crateSystem;
    World world;
};

TEST_F(WorldRayCast, HitsTellTheLevelFromGameObjects)
{
    const RayCastResult floor = Cast(500, 300);
    EXPECT_NEAR(floor.distance, 300.0f, 0.1f);
    EXPECT_NEAR(floor.hitPoint[1], 0.0f, 0.1f);
    EXPECT_EQ(floor.kind, RayCastResult::kKindNone); // no room holds it
    for (int corner = 0; corner < 3; ++corner)
        EXPECT_NEAR(floor.triangle[corner * 3 + 1], 0.0f, 0.1f) << corner; // a level triangle, game units
    EXPECT_NE(floor.triangle[0], floor.triangle[3]);

    const RayCastResult crate = Cast(0, 1000);
    EXPECT_NEAR(crate.distance, 450.0f, 0.1f);
    EXPECT_EQ(crate.kind, RayCastResult::kKindObject);
    EXPECT_EQ(crate.object, crateOwner.get());

    // Inside a room the level is that room; the crate stays an object.
    gametest::LevelRooms rooms;
    SceneRoom* room = rooms.AddRoom({-1000, -10, -1000}, {1000, 1000, 1000});
    world.m_sceneManager = &rooms.scene;
    EXPECT_EQ(Cast(500, 300).kind, RayCastResult::kKindRoom);
    EXPECT_EQ(Cast(500, 300).object, room);
    EXPECT_EQ(Cast(0, 1000).object, crateOwner.get());
    world.m_sceneManager = nullptr;

    const RayCastResult miss = Cast(5000, 300);
    EXPECT_EQ(miss.distance, -1.0f);
    EXPECT_EQ(miss.kind, RayCastResult::kKindNone);
    EXPECT_EQ(miss.object, nullptr);
}

// Period 3: calls 1 and 2 answer the (empty) cached result, call 3 casts; a
// ray moved by less than the tolerance keeps the old answer on its turn.
TEST_F(WorldRayCast, CacheRecastsEveryNthCallWhenTheRayMoved)
{
    RayCastCache cache;
    cache.recastPeriod = 3;
    cache.tolerance = 1.0f;
    EXPECT_EQ(Cast(500, 300, &cache).distance, -1.0f);
    EXPECT_EQ(Cast(500, 300, &cache).distance, -1.0f);
    EXPECT_NEAR(Cast(500, 300, &cache).distance, 300.0f, 0.1f);
    EXPECT_TRUE(cache.triangleValid);

    Cast(500, 300.5f, &cache);
    Cast(500, 300.5f, &cache);
    EXPECT_NEAR(Cast(500, 300.5f, &cache).distance, 300.0f, 0.1f); // moved 0.5: kept
    Cast(500, 350, &cache);
    Cast(500, 350, &cache);
    EXPECT_NEAR(Cast(500, 350, &cache).distance, 350.0f, 0.1f);
}

// A moved ray meets the remembered level triangle without the physics
// world; a ray that leaves it is cast again.
TEST_F(WorldRayCast, RememberedTriangleAnswersBeforeThePhysicsWorld)
{
    RayCastCache cache;
    EXPECT_NEAR(Cast(500, 300, &cache).distance, 300.0f, 0.1f);
    world.m_physicsManager = nullptr;
    const RayCastResult moved = Cast(520, 320, &cache);
    EXPECT_NEAR(moved.distance, 320.0f, 0.1f);
    EXPECT_NEAR(moved.hitPoint[0], 520.0f, 0.1f);
    EXPECT_EQ(Cast(5000, 300, &cache).distance, -1.0f);

    // The crate's point-only triangle is never remembered.
    world.m_physicsManager = physics.get();
    RayCastCache crateCache;
    Cast(0, 1000, &crateCache);
    EXPECT_FALSE(crateCache.triangleValid);
    // A period below 1 counts as 1; a disabled cache never uses the triangle.
    crateCache.recastPeriod = 0;
    crateCache.enabled = false;
    EXPECT_NEAR(Cast(0, 900, &crateCache).distance, 350.0f, 0.1f);
}

// Physics objects are made in the world's physics for their owner; without
// a body (or without a physics world) there is none.
TEST_F(WorldRayCast, PhysicsObjectsForTheirOwner)
{
    auto owner = gametest::MakePooledObject("Barrel", 4);
    owner->m_localBox = {-20, 0, -20, 20, 80, 20};
    std::unique_ptr<PhysicsObject> made(world.CreatePhysicsObject(-1, owner.get(), kLayer));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetOwner(), owner.get());
    EXPECT_TRUE(made->HasBody());
    made.reset();
    EXPECT_EQ(world.CreatePhysicsObject(77, owner.get(), kLayer), nullptr);
    world.m_physicsManager = nullptr;
    EXPECT_EQ(world.CreatePhysicsObject(-1, owner.get(), kLayer), nullptr);
}

} // namespace
