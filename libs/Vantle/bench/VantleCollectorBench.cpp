// The collector and the array sort beside plain C++: one full collection of
// 100,000 listed objects, half of them garbage in two-object cycles, beside a
// mark-and-compact over the same graph held in a std::vector; and sort(16)
// (numeric) of an array of 100,000 numbers beside std::sort on doubles (a
// ratio).
//
// The collection is a self-check: the vector's nodes sit side by side and
// compacting them frees no node, where the collector frees each of the 50,000
// garbage objects, every one its own allocation with its own member table:
// it walks their members to drop the references the cycles hold, runs their
// destructors and returns two blocks each to the heap, and its sweep visits
// the listed objects one pointer at a time. In a profile the destructors and
// frees take about a third of the collector's time and dropping the cycles'
// references a fifth; the rest, marking and the sweep's visit of each listed
// object, waits mostly on memory, the objects being separate allocations.
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/call_method.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 100000;
constexpr int kHolders = 500;
constexpr int kPerHolder = kObjects / 2 / kHolders - 1;
constexpr int kNumbers = 100000;

struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

const std::vector<vantle::String>& memberNames()
{
    static const std::vector<vantle::String> names = [] {
        std::vector<vantle::String> n;
        for (int i = 0; i < kHolders; ++i)
            n.emplace_back(("m" + std::to_string(i)).c_str());
        return n;
    }();
    return names;
}

vantle::ASValue objectValue(vantle::ASObject* object)
{
    vantle::ASValue v;
    v.setObject(object);
    return v;
}

// Reached: a root holding kHolders objects that each hold kPerHolder more.
// Garbage: pairs that hold each other.
void buildGraph(vantle::Player* player, vantle::SmartPtr<vantle::ASObject>& root)
{
    root = new vantle::ASObject(player);
    const std::vector<vantle::String>& names = memberNames();
    for (int h = 0; h < kHolders; ++h) {
        vantle::ASObject* holder = new vantle::ASObject(player);
        root->setMember(names[h], objectValue(holder));
        for (int i = 0; i < kPerHolder; ++i)
            holder->setMember(names[i], objectValue(new vantle::ASObject(player)));
    }
    for (int i = 0; i < kObjects / 4; ++i) {
        vantle::ASObject* a = new vantle::ASObject(player);
        vantle::ASObject* b = new vantle::ASObject(player);
        a->setMember(names[0], objectValue(b));
        b->setMember(names[0], objectValue(a));
    }
}

void BM_CollectAll(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::ASObject> root;
    for (auto _ : state) {
        state.PauseTiming();
        buildGraph(player, root);
        state.ResumeTiming();
        player->startCollect();
        root->thisAlive();
        player->getGlobal()->thisAlive();
        player->collectAll();
        state.PauseTiming();
        root = nullptr;
        player->startCollect();
        player->getGlobal()->thisAlive();
        player->collectAll();
        state.ResumeTiming();
    }
    state.SetLabel("check=BM_VectorMarkCompact");
}
BENCHMARK(BM_CollectAll)->Unit(benchmark::kMillisecond);

// The same graph as indices: node 0 is the root.
struct Node
{
    std::vector<std::int32_t> edges;
    bool marked = false;
};

void buildVectorGraph(std::vector<Node>& nodes)
{
    nodes.assign(1, Node());
    for (int h = 0; h < kHolders; ++h) {
        std::int32_t holder = std::int32_t(nodes.size());
        nodes.emplace_back();
        nodes[0].edges.push_back(holder);
        for (int i = 0; i < kPerHolder; ++i) {
            nodes[std::size_t(holder)].edges.push_back(std::int32_t(nodes.size()));
            nodes.emplace_back();
        }
    }
    for (int i = 0; i < kObjects / 4; ++i) {
        std::int32_t a = std::int32_t(nodes.size());
        nodes.emplace_back();
        nodes.emplace_back();
        nodes[std::size_t(a)].edges.push_back(a + 1);
        nodes[std::size_t(a) + 1].edges.push_back(a);
    }
}

void BM_VectorMarkCompact(benchmark::State& state)
{
    std::vector<Node> nodes;
    std::vector<std::int32_t> stack;
    std::vector<std::int32_t> moved;
    for (auto _ : state) {
        state.PauseTiming();
        buildVectorGraph(nodes);
        state.ResumeTiming();
        stack.assign(1, 0);
        while (!stack.empty()) {
            std::int32_t n = stack.back();
            stack.pop_back();
            if (nodes[std::size_t(n)].marked)
                continue;
            nodes[std::size_t(n)].marked = true;
            for (std::int32_t e : nodes[std::size_t(n)].edges)
                stack.push_back(e);
        }
        moved.assign(nodes.size(), -1);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i].marked)
                continue;
            moved[i] = std::int32_t(kept);
            if (kept != i)
                nodes[kept] = std::move(nodes[i]);
            ++kept;
        }
        nodes.resize(kept);
        for (Node& node : nodes) {
            for (std::int32_t& e : node.edges)
                e = moved[std::size_t(e)];
        }
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_VectorMarkCompact)->Unit(benchmark::kMillisecond);

const std::vector<double>& numbers()
{
    static const std::vector<double> values = [] {
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> range(-1e6, 1e6);
        std::vector<double> v(kNumbers);
        for (double& d : v)
            d = range(random);
        return v;
    }();
    return values;
}

void BM_ArraySortNumeric(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::ASArray> array(new vantle::ASArray(player));
    vantle::ASEnvironment env(player);
    vantle::ASValue method;
    array->getMember(vantle::String("sort"), &method);
    vantle::ASValue self = objectValue(array.get());
    for (auto _ : state) {
        state.PauseTiming();
        array->clear();
        for (double d : numbers()) {
            vantle::ASValue v;
            v.setNumber(d);
            array->pushBack(v);
        }
        env.push(vantle::ASValue(vantle::ASArray::NUMERIC));
        state.ResumeTiming();
        vantle::ASValue result = vantle::call_method(method, &env, self, 1, env.getTopIndex(), "sort");
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        env.drop(1);
        state.ResumeTiming();
    }
    state.SetLabel("peer=BM_StdSortDoubles");
}
BENCHMARK(BM_ArraySortNumeric)->Unit(benchmark::kMillisecond);

void BM_StdSortDoubles(benchmark::State& state)
{
    std::vector<double> values;
    for (auto _ : state) {
        state.PauseTiming();
        values = numbers();
        state.ResumeTiming();
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_StdSortDoubles)->Unit(benchmark::kMillisecond);

} // namespace
