// Object searches over a level of 5,000 objects: FindObjects with an
// And(prefix, metatype) condition, through a condition cache and without one,
// beside std::copy_if over a vector of the same objects with the same test;
// and FindRandomObjectByPrefix beside the same scan by prefix and a draw.
// The peers find the same objects with the same tests and their results are
// used, so each figure is a ratio, except the cached search: it answers from
// the list its cache built, not by testing the objects, so beside the scan it
// is a self-check (both times, no ratio).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "objects/IterationConditionAnd.h"
#include "objects/IterationConditionMetatype.h"
#include "objects/IterationConditionPrefix.h"
#include "random/GameRandom.h"
#include "support/LevelKitObjects.h"

namespace {

constexpr std::int32_t kObjects = 5000;

// Every fifth object is a "Guard_" of metatype 3 or 4 (alternately); the rest
// are "Crate_" objects of metatypes 0 to 2.
struct Level
{
    Level()
    {
        GameRandom::Seed(1);
        for (std::int32_t i = 0; i < kObjects; ++i) {
            const bool guard = i % 5 == 0;
            const std::int32_t metatype = guard ? 3 + (i / 5) % 2 : i % 3;
            auto object = gametest::MakeObject(0, metatype, (guard ? "Guard_" : "Crate_") + std::to_string(i));
            objects.push_back(object.get());
            list.Add(object.release());
        }
    }

    GameObjectList list;
    std::vector<GameObject*> objects;
};

Level& TheLevel()
{
    static Level level;
    return level;
}

bool IsGuardOf3(GameObject* object)
{
    const char* name = object->GetName();
    return !object->IsInactive() && name && strncasecmp(name, "guard_", 6) == 0 && object->m_metatype == 3;
}

// The guards of metatype 3, found with FindObjects, through a cache or not.
void FindGuards(benchmark::State& state, bool cached)
{
    Level& level = TheLevel();
    std::vector<GameObject*> out(kObjects);
    IterationConditionPrefix prefix("guard_");
    IterationConditionMetatype metatype(3);
    IterationConditionAnd both;
    both.Add(&prefix);
    both.Add(&metatype);
    if (cached)
        level.list.BuildConditionCache(&both);
    for (auto _ : state) {
        std::int32_t count = 0;
        level.list.FindObjects(&both, -1, out.data(), &count, false, false);
        benchmark::DoNotOptimize(count);
    }
    level.list.ClearCaches();
}

void FindObjectsUncached(benchmark::State& state) { FindGuards(state, false); }
void FindObjectsCached(benchmark::State& state) { FindGuards(state, true); }

void CopyIf(benchmark::State& state)
{
    Level& level = TheLevel();
    std::vector<GameObject*> out(kObjects);
    for (auto _ : state) {
        auto end = std::copy_if(level.objects.begin(), level.objects.end(), out.begin(), IsGuardOf3);
        benchmark::DoNotOptimize(end);
    }
}

void FindRandomByPrefix(benchmark::State& state)
{
    Level& level = TheLevel();
    for (auto _ : state)
        benchmark::DoNotOptimize(level.list.FindRandomObjectByPrefix("guard_"));
}

void CopyIfAndDraw(benchmark::State& state)
{
    Level& level = TheLevel();
    std::vector<GameObject*> out(GameObjectList::kMaxFound);
    for (auto _ : state) {
        std::size_t count = 0;
        for (GameObject* object : level.objects) {
            const char* name = object->GetName();
            if (!object->IsInactive() && name && strncasecmp(name, "guard_", 6) == 0) {
                out[count++] = object;
                if (count == out.size())
                    break;
            }
        }
        benchmark::DoNotOptimize(count ? out[static_cast<std::size_t>(GameRandom::Next()) % count] : nullptr);
    }
}

const bool kRegistered = [] {
    benchsupport::Register("Objects/FindObjects_and_uncached_5000", FindObjectsUncached, "Objects/copy_if_5000", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Objects/FindObjects_and_cached_5000", FindObjectsCached, "Objects/copy_if_5000",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Objects/copy_if_5000", CopyIf, "", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Objects/FindRandomObjectByPrefix_5000", FindRandomByPrefix, "Objects/scan_and_draw_5000",
                           nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Objects/scan_and_draw_5000", CopyIfAndDraw, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
