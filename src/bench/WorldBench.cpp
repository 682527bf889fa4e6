// The World's hot queries: 10,000 casts along a slowly moving ray through a
// cache (period 3, tolerance 1) beside the same casts uncached; and a free
// pooled object among 5,000 objects through the metatype's cached condition
// beside a temporary condition. Each uncached peer answers the same query in
// full and its result is used, so these are ratios. And the seats of 32
// mounted objects kept by UpdateMountedObjects beside the same seat
// transforms computed directly, without the yaw follow or the riders' own
// drawing transforms: a self-check (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "physics/PhysicsManager.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPlacement.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kCasts = 10000;
constexpr std::int32_t kObjects = 5000;
constexpr std::int32_t kPooled = 3;
constexpr float kBounds[6] = {-1000.0f, -1000.0f, -1000.0f, 1000.0f, 1000.0f, 1000.0f};

// A ground box under the origin, and 5,000 objects of which every fifth is
// of the pooled metatype (all active: each search walks them all).
struct Level
{
    Level()
    {
        world.m_physicsManager = new PhysicsManager(kBounds);
        const float ground[6] = {-500.0f, -100.0f, -500.0f, 500.0f, 0.0f, 500.0f};
        groundSystem = world.m_physicsManager->CreateBoxSystem(ground, true);
        world.m_objectManager = new GameObjectManager(&world);
        for (std::int32_t i = 0; i < kObjects; ++i)
            world.m_objectManager->Add(
                gametest::MakeObject(0, i % 5 == 0 ? kPooled : 1, "Object_" + std::to_string(i)).release());
        // A running level: the objects' state stamps lie before this tick.
        world.m_previousTime = world.m_time = 1;
    }
    ~Level() { groundSystem.reset(); }

    World world;
    boost::intrusive_ptr<PhysicsSystem> groundSystem;
};

Level& TheLevel()
{
    static Level level;
    return level;
}

void Casts(benchmark::State& state, bool cached)
{
    Level& level = TheLevel();
    const float down[3] = {0.0f, -1000.0f, 0.0f};
    for (auto _ : state) {
        RayCastCache cache;
        cache.recastPeriod = 3;
        cache.tolerance = 1.0f;
        for (std::int32_t i = 0; i < kCasts; ++i) {
            const float from[3] = {i * 0.01f, 300.0f, 0.0f};
            benchmark::DoNotOptimize(
                level.world.CastRay(from, down, cached ? &cache : nullptr, -1, nullptr).distance);
        }
    }
}

void CastsCached(benchmark::State& state) { Casts(state, true); }
void CastsUncached(benchmark::State& state) { Casts(state, false); }

void FreeObject(benchmark::State& state, bool cached)
{
    Level& level = TheLevel();
    if (cached) {
        auto* condition = new IterationConditionMetatype(kPooled);
        level.world.m_objectManager->BuildConditionCache(condition);
        level.world.m_poolConditions[kPooled] = condition;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(level.world.GetFreeObjectOfMetatype(kPooled));
    level.world.ClearPoolConditions();
}

void FreeObjectCached(benchmark::State& state) { FreeObject(state, true); }
void FreeObjectUncached(benchmark::State& state) { FreeObject(state, false); }

// A turret turning a little every frame with 32 objects on its root.
struct MountedLevel
{
    MountedLevel()
    {
        turret = gametest::MakeMount("Turret", GameObject::kTypeTurret, {0, 0, 0}, {100, 50, 0}, &world);
        for (std::int32_t i = 0; i < World::kMaxMountedObjects; ++i) {
            riders.push_back(gametest::MakePooledObject("Rider_" + std::to_string(i), 0, nullptr, &world));
            riders.back()->m_position = {static_cast<float>(i), 10.0f, 0.0f};
            riders.back()->SetMount(turret.get(), 25);
        }
    }
    void Turn()
    {
        turret->m_previousRotation = turret->m_rotation;
        turret->m_rotation.Y += 0.001f;
    }

    World world;
    std::unique_ptr<gametest::Mount> turret;
    std::vector<std::unique_ptr<GameObject>> riders;
};

void UpdateMounts(benchmark::State& state)
{
    MountedLevel level;
    for (auto _ : state) {
        level.Turn();
        level.world.UpdateMountedObjects();
        benchmark::DoNotOptimize(level.riders.back()->m_position);
    }
}

// The same per frame: the mount's transforms, each rider's place from its
// offset and its offset back through the inverse.
void SeatTransformsDirectly(benchmark::State& state)
{
    MountedLevel level;
    for (auto _ : state) {
        level.Turn();
        level.turret->PrepareRender();
        zanith::scene::ISceneNode* root = level.turret->m_sceneObject->GetRootNode();
        root->refreshAbsolutePosition(true);
        for (const auto& rider : level.riders) {
            const zanith::core::CMatrix4& seat = root->getAbsoluteTransformation();
            rider->m_position = seat.transformVect(rider->m_mountOffset);
            rider->m_rotation.Y += 0.00075f;
            zanith::core::CMatrix4 inverse;
            if (seat.getInverse(inverse))
                rider->m_mountOffset = inverse.transformVect(rider->m_position);
        }
        benchmark::DoNotOptimize(level.riders.back()->m_position);
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("World/UpdateMountedObjects_32", UpdateMounts, "World/SeatTransforms_direct_32", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("World/SeatTransforms_direct_32", SeatTransformsDirectly, "", nullptr,
                           benchmark::kMicrosecond);
    // Cached beside uncached is our own path against itself: what the cache
    // saves, shown without a ratio.
    benchsupport::RegisterCheck("World/CastRay_cached_10000", CastsCached, "World/CastRay_uncached_10000", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("World/CastRay_uncached_10000", CastsUncached, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("World/GetFreeObjectOfMetatype_cached_5000", FreeObjectCached,
                                "World/GetFreeObjectOfMetatype_uncached_5000", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("World/GetFreeObjectOfMetatype_uncached_5000", FreeObjectUncached, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
