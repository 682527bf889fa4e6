// The class registry beside the standard library: findClass(package, class)
// over 1,000,000 mixed names (built-in classes, misses in known packages and
// unknown packages), beside a two-level std::unordered_map<std::string, ...>
// lookup of the same names (a ratio); and createObject of a recycled class
// (Point), beside new and delete of a C++ object of the same size, which
// constructs no script object (a self-check: both times, no ratio).
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The static instance of this type starts the library before a benchmark can run, and each
// benchmark that needs a player then makes its own. mixedNames() feeds one list of package and
// class names to both look-up benchmarks, which walk it in the same order and count the hits. The
// map version fills its table from the registry's own answers before timing, so it holds just the
// classes the registry found. The last two benchmarks time a single creation and release per
// iteration.
struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

constexpr int kQueries = 1000000;

const std::vector<std::pair<std::string, std::string>>& mixedNames()
{
    // There are 16 pairs, so the 1,000,000 queries of one iteration ask for each pair 62,500
    // times. "Event" and "event" differ in case alone.
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"flash.display", "Sprite"}, {"flash.display", "MovieClip"}, {"flash.events", "Event"},
        {"flash.events", "MouseEvent"}, {"", "Object"}, {"", "int"}, {"flash.geom", "Point"},
        {"quorin.extensions", "Model3D"}, {"flash.text", "TextField"}, {"flash.utils", "Timer"},
        {"flash.display", "Shape"}, {"flash.events", "event"}, {"game.menu", "MainMenu"}, {"", "Vector"},
        {"flash.net", "URLRequest"}, {"flash.filters", "BlurFilter"},
    };
    return names;
}

void BM_FindClass(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player(nullptr));
    vantle::AS3Engine& engine = player->getAS3Engine();
    // The names are converted to the player's String here, so the timed loop measures the look-up
    // without building strings.
    std::vector<std::pair<vantle::String, vantle::String>> names;
    for (const auto& name : mixedNames())
        names.emplace_back(vantle::String(name.first.c_str()), vantle::String(name.second.c_str()));
    // Hits add up over all iterations. The total is not checked; it is handed to DoNotOptimize so
    // that the look-ups have a visible use.
    std::size_t found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQueries; ++i) {
            const auto& name = names[std::size_t(i) % names.size()];
            found += engine.findClass(name.first, name.second, true) != nullptr;
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetLabel("peer=BM_FindClassMap");
}
BENCHMARK(BM_FindClass)->Unit(benchmark::kMillisecond);

void BM_FindClassMap(benchmark::State& state)
{
    // The same registry as two levels of standard maps.
    vantle::SmartPtr<vantle::Player> player(new vantle::Player(nullptr));
    // An entry is made only after a class is found, so a package without a found class has no
    // inner map and its queries end at the first level.
    std::unordered_map<std::string, std::unordered_map<std::string, vantle::ASClass*>> map;
    for (const auto& name : mixedNames())
        if (vantle::ASClass* cls = player->getAS3Engine().findClass(vantle::String(name.first.c_str()),
                vantle::String(name.second.c_str()), false))
            map[name.first][name.second] = cls;
    const auto& names = mixedNames();
    std::size_t found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQueries; ++i) {
            const auto& name = names[std::size_t(i) % names.size()];
            auto package = map.find(name.first);
            // The end test comes first because package->second may not be read when the package is
            // absent.
            found += package != map.end() && package->second.find(name.second) != package->second.end();
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_FindClassMap)->Unit(benchmark::kMillisecond);

void BM_CreateRecycledObject(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player(nullptr));
    vantle::AS3Engine& engine = player->getAS3Engine();
    const vantle::String package("flash.geom");
    const vantle::String name("Point");
    for (auto _ : state) {
        // The smart pointer goes out of scope at the end of each pass, so this loop holds no
        // earlier point when it asks for the next.
        vantle::SmartPtr<vantle::ASObject> point(engine.createObject(package, name));
        benchmark::DoNotOptimize(point.get());
    }
    state.SetLabel("check=BM_NewDeleteObject");
}
BENCHMARK(BM_CreateRecycledObject);

void BM_NewDeleteObject(benchmark::State& state)
{
    struct SameSize
    {
        char bytes[sizeof(vantle::ASObject)];
    };
    for (auto _ : state) {
        // The empty parentheses zero the bytes, so the time includes clearing the block as well as
        // new and delete.
        SameSize* object = new SameSize();
        // Letting the pointer escape keeps the compiler from removing the unused allocation
        // together with its delete.
        benchmark::DoNotOptimize(object);
        delete object;
    }
}
BENCHMARK(BM_NewDeleteObject);

} // namespace
