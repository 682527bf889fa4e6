// FindAnimationIndexByName over a packed animation set of 2,000 clips, each
// asked for by its plain name (found through the "-auto_current_range"
// suffix), beside a std::unordered_map<std::string, int> that holds the
// final names: both find the same index for every name, a ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "AnimationPackageBuilders.h"
#include "RegisterCase.h"
#include "level/SceneAnimationSet.h"
#include "support/SceneObjectModels.h"

namespace {

constexpr std::int32_t kClips = 2000;

// The folder "data/animations/bench": the graph file and one animation file
// "bank.bsdb" whose clips are "c0-auto_current_range" and on.
struct PackedSet
{
    // The graph and the bank are written in memory and mounted first; only then is the set
    // requested, since it loads from them.
    PackedSet()
    {
        zanith::test::SceneDatabaseBuilder graph;
        zanith::test::SPackageDesc package;
        package.name = "AnimationPackage";
        package.files = {{"bank", "bank.bsdb"}};
        zanith::test::writePackages(graph, {package});
        std::vector<zanith::test::SClip> clips;
        for (std::int32_t i = 0; i < kClips; ++i)
            clips.emplace_back("c" + std::to_string(i) + "-auto_current_range", 0, 100);
        const std::string graphText = graph.buildText();
        const std::string bankText = zanith::test::writeAnimationLibrary(clips);
        // The index ties a path to its content: 0 is the graph and 1 the bank, both in the same
        // folder.
        scope.resources.SetPath(0, "data/animations/bench/TP_AnimationGraph.bsdb");
        scope.Add(0, "tp_animationgraph_bsdb", gametest::Bytes(graphText.begin(), graphText.end()));
        scope.resources.SetPath(1, "data/animations/bench/bank.bsdb");
        scope.Add(1, "bank_bsdb", gametest::Bytes(bankText.begin(), bankText.end()));
        scope.Mount();
        set = SceneAnimationSet::GetOrCreate("bank_bsdb");
        for (std::int32_t i = 0; i < kClips; ++i) {
            // Clip 7 is asked for as "bank-c7", its final name is "bank-c7-auto_current_range",
            // and its index is 10, because three entries come before the clips.
            queries.push_back("bank-c" + std::to_string(i));
            finalNames.push_back(queries.back() + "-auto_current_range");
            peer.emplace(finalNames.back(), 3 + i);
        }
    }
    // The body runs before the members are destroyed, so the sets are gone while the mounted
    // resources still exist.
    ~PackedSet() { SceneAnimationSet::DestroyAll(); }

    gametest::ModelScope scope;
    SceneAnimationSet* set = nullptr;
    std::vector<std::string> queries;
    std::vector<std::string> finalNames;
    std::unordered_map<std::string, int> peer;
};

PackedSet& Set()
{
    static PackedSet packed;
    return packed;
}

void ByName(benchmark::State& state)
{
    PackedSet& packed = Set();
    // A set that is missing or incomplete would time failed lookups, so the case stops unless
    // there are 2,003 animations: the three leading ones and the clips.
    if (!packed.set || packed.set->GetAnimationCount() != 3 + kClips) {
        state.SkipWithError("the packed set did not load");
        return;
    }
    for (auto _ : state) {
        std::int64_t sum = 0;
        // Adding up the indices gives each lookup a use. With every clip found the sum is
        // 2,005,000 here and in UnorderedMap.
        for (const std::string& name : packed.queries)
            sum += packed.set->FindAnimationIndexByName(name.c_str(), false);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kClips);
}

void UnorderedMap(benchmark::State& state)
{
    // Uses the same PackedSet, so whichever case runs first builds it, outside its timed loop.
    PackedSet& packed = Set();
    for (auto _ : state) {
        std::int64_t sum = 0;
        // The map knows only exact keys, so it has to be asked with the suffix already in place.
        for (const std::string& name : packed.finalNames) {
            const auto found = packed.peer.find(name);
            // A miss counts as -1 instead of reading through the end iterator.
            sum += found == packed.peer.end() ? -1 : found->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kClips);
}

// Initializing the flag registers both cases at program start; the first names the second as its
// peer.
const bool kRegistered = [] {
    benchsupport::Register("AnimationSet/FindAnimationIndexByName_2000_packed", ByName,
                           "AnimationSet/unordered_map_2000_final_names", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("AnimationSet/unordered_map_2000_final_names", UnorderedMap, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
