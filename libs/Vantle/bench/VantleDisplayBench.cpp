// The display tree beside plain standard-library structures: 10,000 adds and
// removals at random depths beside a sorted std::vector with std::upper_bound
// insert and erase; name lookups on a 1,000-child list with unnamed children
// beside a std::unordered_map<std::string, Character*>; these are ratios. The
// world matrix of a leaf after its root moved, in a 1,000-node tree, beside a
// recursive walk over plain structs doing the same 2x3 products for every node
// (the eager answer to the same question, which computes every node where the
// lazy path computes the leaf's chain): a self-check. And one advance and
// draw of a 1,000-container tree with half its matrices changed, beside the
// same plain walk, which advances and draws nothing: a self-check (both
// times, no ratio).
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/Character.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/player/Player.h"
#include "vantle/vantle.h"
#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using vantle_bench::player;

// Both add/remove benchmarks call this with the same count, and the fixed seed gives them the same
// sequence, so they do the same work. The range is 1 to 16000 inclusive; with 10,000 draws some
// depths practically always repeat, so duplicates are part of the load.
std::vector<int> randomDepths(int count)
{
    std::mt19937 generator(1234);
    std::uniform_int_distribution<int> depth(1, 16000);
    std::vector<int> depths;
    for (int i = 0; i < count; ++i)
        depths.push_back(depth(generator));
    return depths;
}

void BM_DisplayListAddRemove(benchmark::State& state)
{
    const std::vector<int> depths = randomDepths(10000);
    vantle::SmartPtr<vantle::ASDisplayObjectContainer> clip(new vantle::ASDisplayObjectContainer(player(), nullptr, 0));
    // Built before the timed loop and held here for the whole run, so that a pass times list
    // operations on the same objects and not their construction.
    std::vector<vantle::SmartPtr<vantle::Character>> children;
    for (std::size_t i = 0; i < depths.size(); ++i)
        children.emplace_back(new vantle::Character(player(), clip, int(i)));
    vantle::DisplayList& list = clip->getDisplayList();
    for (auto _ : state) {
        for (std::size_t i = 0; i < depths.size(); ++i)
            list.addDisplayObject(children[i], depths[i], false, nullptr, nullptr, nullptr, 0, 0);
        // Removal follows the order of the adds, not the order of depth, so the positions hit are
        // scattered over the list.
        for (std::size_t i = 0; i < depths.size(); ++i)
            list.removeAt(list.lowerBound(depths[i]));
    }
    // The label names the benchmark to set beside this one; renaming that function means changing
    // this string too.
    state.SetLabel("peer=BM_SortedVectorAddRemove");
}
BENCHMARK(BM_DisplayListAddRemove)->Unit(benchmark::kMillisecond);

void BM_SortedVectorAddRemove(benchmark::State& state)
{
    // Carries a pointer beside the depth so that an insert or erase shifts more than bare
    // integers. The pointer is filler and is never followed.
    struct Entry
    {
        int depth;
        void* object;
    };
    const std::vector<int> depths = randomDepths(10000);
    // Lives outside the timed loop: erasing keeps a vector's capacity, so passes after the first
    // insert without reallocating.
    std::vector<Entry> list;
    // std::upper_bound calls its comparison with the value first and std::lower_bound with the
    // element first, hence two lambdas with mirrored parameters.
    auto byDepth = [](int depth, const Entry& e) { return depth < e.depth; };
    auto belowDepth = [](const Entry& e, int depth) { return e.depth < depth; };
    for (auto _ : state) {
        // Inserting at the upper bound puts an equal depth behind those already there: 5, 9, 5
        // gives 5, 5, 9 with the newer 5 second.
        for (int depth : depths)
            list.insert(std::upper_bound(list.begin(), list.end(), depth, byDepth), Entry{depth, &list});
        // Each depth is erased as often as it was inserted, so the lower bound always finds a real
        // entry and the list is empty again when the next pass starts.
        for (int depth : depths)
            list.erase(std::lower_bound(list.begin(), list.end(), depth, belowDepth));
    }
    benchmark::DoNotOptimize(list.data());
}
BENCHMARK(BM_SortedVectorAddRemove)->Unit(benchmark::kMillisecond);

// Shared by both lookup benchmarks so that their keys are the same text; 4 gives "child4".
std::string nameOf(int i)
{
    return "child" + std::to_string(i);
}

void BM_GetCharacterByName(benchmark::State& state)
{
    vantle::SmartPtr<vantle::ASDisplayObjectContainer> clip(new vantle::ASDisplayObjectContainer(player(), nullptr, 0));
    vantle::DisplayList& list = clip->getDisplayList();
    // Holds only the names given out: 334 of the indices 0 to 999 divide by 3, which leaves 666,
    // so one timed pass is 666 lookups and not one.
    std::vector<vantle::String> names;
    for (int i = 0; i < 1000; ++i) {
        vantle::SmartPtr<vantle::Character> child(new vantle::Character(player(), clip, i));
        // Every third child is unnamed.
        if (i % 3) {
            child->setName(vantle::String(nameOf(i).c_str()));
            names.emplace_back(nameOf(i).c_str());
        }
        list.addDisplayObject(child, i + 1, false, nullptr, nullptr, nullptr, 0, 0);
    }
    std::size_t found = 0;
    for (auto _ : state) {
        for (const vantle::String& name : names)
            found += list.getCharacterByName(name) != nullptr;
    }
    benchmark::DoNotOptimize(found);
    state.SetLabel("peer=BM_UnorderedMapByName");
}
BENCHMARK(BM_GetCharacterByName);

void BM_UnorderedMapByName(benchmark::State& state)
{
    // The mapped pointers stay null because the loop only asks whether a key is present.
    std::unordered_map<std::string, vantle::Character*> map;
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        if (i % 3) {
            map.emplace(nameOf(i), nullptr);
            names.push_back(nameOf(i));
        }
    }
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::string& name : names)
            found += map.count(name);
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_UnorderedMapByName);

void BM_WorldMatrixAfterRootMoves(benchmark::State& state)
{
    // A root, 10 containers, 989 leaves under them: 1,000 nodes.
    vantle::SmartPtr<vantle::ASDisplayObjectContainer> root(new vantle::ASDisplayObjectContainer(player(), nullptr, 0));
    vantle::Character* leaf = nullptr;
    for (int g = 0; g < 10; ++g) {
        vantle::SmartPtr<vantle::ASDisplayObjectContainer> group(
            new vantle::ASDisplayObjectContainer(player(), root, g));
        root->getDisplayList().addDisplayObject(group, g + 1, false, nullptr, nullptr, nullptr, 0, 0);
        // Nine groups of 99 and one of 98 make 989 leaves; with the 10 groups and the root that is
        // 1,000.
        for (int i = 0; i < (g < 9 ? 99 : 98); ++i) {
            vantle::SmartPtr<vantle::Character> child(new vantle::Character(player(), group, i));
            vantle::Matrix m;
            m.m[0][2] = float(i);
            child->setMatrix(m);
            group->getDisplayList().addDisplayObject(child, i + 1, false, nullptr, &child->getMatrix(), nullptr, 0, 0);
            // Overwritten each time, so it ends as leaf 97 of the last group. It is a raw pointer
            // that outlives the local SmartPtr, and is usable only while the tree holds the child.
            leaf = child.get();
        }
    }
    vantle::Matrix moved;
    float x = 0;
    for (auto _ : state) {
        // A new translation each pass, so a world matrix kept from the pass before cannot answer
        // the read below.
        moved.m[0][2] = x;
        x += 1.0f;
        root->setMatrix(moved);
        benchmark::DoNotOptimize(leaf->getWorldMatrix().m[0][2]);
    }
    state.SetLabel("check=BM_PlainRecursiveWorldMatrices");
}
BENCHMARK(BM_WorldMatrixAfterRootMoves);

// A renderer that counts the calls a draw makes of it.
class CountingRenderHandler : public vantle::RenderHandler
{
public:
    // These overrides only count and issue no graphics calls, so the timing is of the tree walk
    // and not of rendering.
    void flush() override { ++calls; }
    void beginSubmitMask() override { ++calls; }
    void endSubmitMask() override { ++calls; }
    void disableMask() override { ++calls; }
    int calls = 0;
};

void BM_AdvanceAndDisplaySpriteTree(benchmark::State& state)
{
    // A root, 10 containers, 989 containers under them: three levels, 1,000
    // containers; every other one of the lowest level moved each pass.
    vantle::SmartPtr<vantle::ASDisplayObjectContainer> root(new vantle::ASDisplayObjectContainer(player(), nullptr, 0));
    std::vector<vantle::ASDisplayObjectContainer*> moving;
    for (int g = 0; g < 10; ++g) {
        vantle::SmartPtr<vantle::ASDisplayObjectContainer> group(
            new vantle::ASDisplayObjectContainer(player(), root, g));
        root->getDisplayList().addDisplayObject(group, g + 1, false, nullptr, nullptr, nullptr, 0, 0);
        for (int i = 0; i < (g < 9 ? 99 : 98); ++i) {
            vantle::SmartPtr<vantle::ASDisplayObjectContainer> child(
                new vantle::ASDisplayObjectContainer(player(), group, i));
            group->getDisplayList().addDisplayObject(child, i + 1, false, nullptr, nullptr, nullptr, 0, 0);
            // Even indices give 50 containers in each group of 99 and 49 in the group of 98, 499
            // in all.
            if (i % 2 == 0)
                moving.push_back(child.get());
        }
    }
    CountingRenderHandler handler;
    vantle::RenderHandler* previous = vantle::s_render_handler;
    // The handler is a global, and this one is a local object: the previous pointer must go back
    // before the function returns, or the global would point at a dead object.
    vantle::s_render_handler = &handler;
    vantle::Matrix moved;
    float x = 0;
    for (auto _ : state) {
        moved.m[0][2] = x;
        x += 1.0f;
        // The matrices change before the advance and the draw, so both run on a tree that has just
        // been altered.
        for (vantle::ASDisplayObjectContainer* c : moving)
            c->setMatrix(moved);
        root->advance(1.0f / 30.0f);
        root->display();
        benchmark::DoNotOptimize(moving.back()->getWorldMatrix().m[0][2]);
    }
    vantle::s_render_handler = previous;
    state.SetLabel("check=BM_PlainRecursiveWorldMatrices");
}
BENCHMARK(BM_AdvanceAndDisplaySpriteTree);

// Matrices are two rows of three, with the translation in elements 2 and 5, and start as the
// identity. Children are held by value, so resizing a vector moves its nodes and ends any
// reference to them.
struct Node
{
    float local[6] = {1, 0, 0, 0, 1, 0};
    float world[6] = {1, 0, 0, 0, 1, 0};
    std::vector<Node> children;
};

// Writes the node's world matrix before descending, because the children take it as their parent.
// The parent array must not be the node's own world array, since it is still being read while the
// results are written.
void updateWorld(Node& node, const float* parent)
{
    const float* l = node.local;
    float* w = node.world;
    w[0] = parent[0] * l[0] + parent[1] * l[3];
    w[1] = parent[0] * l[1] + parent[1] * l[4];
    // The unstored third row counts as 0, 0, 1, so only the translation elements add the parent's
    // own: a parent moved by 5 and a local offset of 97 give 1 * 97 + 0 * 0 + 5 = 102.
    w[2] = parent[0] * l[2] + parent[1] * l[5] + parent[2];
    w[3] = parent[3] * l[0] + parent[4] * l[3];
    w[4] = parent[3] * l[1] + parent[4] * l[4];
    w[5] = parent[3] * l[2] + parent[4] * l[5] + parent[5];
    for (Node& child : node.children)
        updateWorld(child, w);
}

void BM_PlainRecursiveWorldMatrices(benchmark::State& state)
{
    Node root;
    root.children.resize(10);
    for (int g = 0; g < 10; ++g) {
        // The same tree shape and leaf offsets as in BM_WorldMatrixAfterRootMoves, so both answer
        // for the same 1,000 nodes.
        root.children[std::size_t(g)].children.resize(g < 9 ? 99 : 98);
        for (std::size_t i = 0; i < root.children[std::size_t(g)].children.size(); ++i)
            root.children[std::size_t(g)].children[i].local[2] = float(i);
    }
    // Stands in as the root's parent, which lets the root go through the same products as every
    // other node.
    const float identity[6] = {1, 0, 0, 0, 1, 0};
    float x = 0;
    for (auto _ : state) {
        root.local[2] = x;
        x += 1.0f;
        updateWorld(root, identity);
        // Reads the last leaf, index 97 of the last group, whose value is x + 97 because the
        // groups keep the identity.
        benchmark::DoNotOptimize(root.children.back().children.back().world[2]);
    }
}
BENCHMARK(BM_PlainRecursiveWorldMatrices);

} // namespace
