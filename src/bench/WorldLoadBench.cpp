// Loading a level: 5,000 objects in 20 gmaps, 30 pooled metatypes of 4
// objects each and a 10,000-triangle "_mesh" through World::Load, beside
// making the same objects directly through the factory (the gmaps loaded,
// the pooled objects created, all initialised). The reference loads no mesh
// and none of the level's other parts, so it is a self-check (both times,
// no ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObjectManager.h"
#include "support/LevelKitWorldLoad.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kGmaps = 20;
constexpr std::int32_t kObjectsPerGmap = 250;
constexpr std::int32_t kPooledMetatypes = 30;
constexpr std::int32_t kFirstPooled = 10;
constexpr std::int32_t kPoolCount = 4;
constexpr std::int32_t kFirstGmap = 400;

// A grid part of 10 x 10 quads (200 triangles) at row r.
gametest::MeshPartSpec GridPart(std::int32_t r)
{
    gametest::MeshPartSpec part;
    for (std::int32_t z = 0; z <= 10; ++z)
        for (std::int32_t x = 0; x <= 10; ++x)
            part.vertices.push_back({static_cast<float>(x), 0.0f, static_cast<float>(r * 10 + z), 0, 0});
    for (std::int32_t z = 0; z < 10; ++z)
        for (std::int32_t x = 0; x < 10; ++x) {
            const auto at = static_cast<std::uint16_t>(z * 11 + x);
            part.indices.insert(part.indices.end(), {at, static_cast<std::uint16_t>(at + 1),
                                                     static_cast<std::uint16_t>(at + 12), at,
                                                     static_cast<std::uint16_t>(at + 12),
                                                     static_cast<std::uint16_t>(at + 11)});
        }
    return part;
}

struct BigLevel
{
    BigLevel()
    {
        std::vector<std::int32_t> gmapIds;
        level.gmaps.clear();
        for (std::int32_t g = 0; g < kGmaps; ++g) {
            const std::int32_t id = kFirstGmap + g;
            gmapIds.push_back(id);
            for (std::int32_t i = 0; i < kObjectsPerGmap; ++i)
                level.gmaps[id].push_back(
                    gametest::LoadedLevel::Plain("G" + std::to_string(g) + "_" + std::to_string(i)));
        }
        level.spec.wordLists[86] = gmapIds;
        for (std::int32_t m = 0; m < kPooledMetatypes; ++m)
            level.spec.metatypePools[88].push_back({kPoolCount, kFirstPooled + m});
        std::vector<gametest::MeshPartSpec> parts;
        for (std::int32_t r = 0; r < 50; ++r)
            parts.push_back(GridPart(r));
        level.resources.SetNamed(gametest::LoadedLevel::kMesh, "lvl_one_mesh", gametest::BuildLevelMesh(parts));
        level.Mount();
    }

    gametest::LoadedLevel level;
};

void LoadLevel(benchmark::State& state)
{
    // Made per run: its application may not outlive the engine's thread state.
    BigLevel big;
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        world->m_sceneManager = &big.level.rooms.scene;
        benchmark::DoNotOptimize(world->Load(*big.level.record, false));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

void CreateDirectly(benchmark::State& state)
{
    BigLevel big;
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        world->m_sceneManager = &big.level.rooms.scene;
        world->m_objectManager = new GameObjectManager(world.get());
        GameObjectManager::OpenMetatypesFile(GameObjectManager::kMetatypesResource);
        for (std::int32_t g = 0; g < kGmaps; ++g)
            world->m_objectManager->LoadGmap(kFirstGmap + g);
        for (std::int32_t m = 0; m < kPooledMetatypes; ++m)
            for (std::int32_t n = 0; n < kPoolCount; ++n)
                world->m_objectManager->CreatePooledObject(kFirstPooled + m);
        world->m_objectManager->InitObjects(true);
        GameObjectManager::CloseMetatypesFile(false);
        benchmark::DoNotOptimize(world->m_objectManager->GetHead());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("World/Load_5000_objects", LoadLevel, "World/CreateObjects_direct_5000", nullptr,
                                benchmark::kMillisecond);
    benchsupport::Register("World/CreateObjects_direct_5000", CreateDirectly, "", nullptr, benchmark::kMillisecond);
    return true;
}();

} // namespace
