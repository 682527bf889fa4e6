// Binding a targets cookie of 3,000 node tracks over a tree of 1,000 nodes,
// beside building a hash map from UID to node and looking the same names up;
// and rebuilding the track lists of a 3,000-track cookie with a filter and
// handlers installed.

#include "AnimationBindingFixtures.h"
#include "SceneTestNodes.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

constexpr int Nodes = 1000;
constexpr int Tracks = 3000;

// A tree of Nodes nodes, each with up to four children, and tracks naming
// them in a scattered order across the channel kinds 1, 5 and 10.
struct SBindingScene
{
    SBindingScene() : root(new collada::CRootSceneNode(collada::CColladaDatabase(boost::intrusive_ptr<collada::CResFile>())))
    {
        std::vector<scene::ISceneNode*> parents{root.get()};
        for (int i = 0; i < Nodes; ++i) {
            boost::intrusive_ptr<TestNode> node(new TestNode("n"));
            node->uid = "node-" + std::to_string(i);
            parents[static_cast<std::size_t>(i / 4)]->addChild(node);
            parents.push_back(node.get());
        }
        std::vector<STargetSpec> specs;
        for (int t = 0; t < Tracks; ++t)
            specs.push_back({"node-" + std::to_string((t * 7919) % Nodes), t % 3 == 0 ? 1u : t % 3 == 1 ? 5u : 10u});
        records.reset(new TargetRecordSet(specs));
        animator = new BindingAnimator(records->set);
    }

    boost::intrusive_ptr<collada::CRootSceneNode> root;
    std::unique_ptr<TargetRecordSet> records;
    boost::intrusive_ptr<BindingAnimator> animator;
};

SBindingScene& scene()
{
    static SBindingScene s;
    return s;
}

void collect(scene::ISceneNode* node, std::unordered_map<std::string, scene::ISceneNode*>& map)
{
    map.emplace(node->getUID(), node);
    for (scene::ISceneNode& child : node->getChildren())
        collect(&child, map);
}

void BM_BindCookie(benchmark::State& state)
{
    SBindingScene& s = scene();
    for (auto _ : state) {
        boost::intrusive_ptr<collada::CAnimationTreeCookie> cookie(
            new collada::CAnimationTreeCookie(s.root.get(), s.animator.get()));
        benchmark::DoNotOptimize(cookie->Targets.data());
    }
    state.SetLabel("peer=BM_HashMapLookups");
}
BENCHMARK(BM_BindCookie)->Unit(benchmark::kMicrosecond);

void BM_HashMapLookups(benchmark::State& state)
{
    SBindingScene& s = scene();
    std::vector<void*> targets(Tracks);
    for (auto _ : state) {
        std::unordered_map<std::string, scene::ISceneNode*> map;
        collect(s.root.get(), map);
        for (int t = 0; t < Tracks; ++t) {
            const auto found = map.find(s.records->set->getTarget(static_cast<std::uint32_t>(t)).string(0));
            targets[static_cast<std::size_t>(t)] = found == map.end() ? nullptr : found->second;
        }
        benchmark::DoNotOptimize(targets.data());
    }
}
BENCHMARK(BM_HashMapLookups)->Unit(benchmark::kMicrosecond);

void BM_UpdateTargets(benchmark::State& state)
{
    SBindingScene& s = scene();
    boost::intrusive_ptr<collada::CAnimationTreeCookie> cookie(
        new collada::CAnimationTreeCookie(s.root.get(), s.animator.get()));
    boost::intrusive_ptr<collada::detail::CAnimationFilter<>> filter(new collada::detail::CAnimationFilter<>(cookie.get()));
    for (std::uint32_t t = 0; t < Tracks; t += 2)
        filter->enable(t);
    boost::intrusive_ptr<collada::CAnimationTrackHandlers> handlers(new collada::CAnimationTrackHandlers(cookie.get()));
    for (std::uint32_t t = 0; t < Tracks; t += 3)
        handlers->filter->enable(t);
    cookie->Filter = filter;
    cookie->TrackHandlers = handlers;
    for (auto _ : state) {
        cookie->TargetsDirty = 1;
        cookie->updateTargets();
        benchmark::DoNotOptimize(cookie->UnhandledTracks->tracks.data());
    }
}
BENCHMARK(BM_UpdateTargets)->Unit(benchmark::kMicrosecond);

} // namespace
