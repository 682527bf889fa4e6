// One frame of 10,000 looping timeline controllers, each with an events manager
// over a block of 16 millisecond keys, beside a plain loop that advances as many
// times with fmodf, which has no events manager to run (a self-check: both
// times, no ratio).

#include "AnimationTimelineFixtures.h"
#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/CTimelineController.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

constexpr int Controllers = 10000;
constexpr float Length = 1600.f;
constexpr float Frame = 33.f;

// Runs for each event that is delivered; userData is the address of STimelines::fired.
void count(const scene::SAnimationEvent*, void* userData) { ++*static_cast<int*>(userData); }

SceneDatabaseBuilder eventsDocument(SceneDatabaseBuilder::Record& block)
{
    SceneDatabaseBuilder b;
    std::vector<SEventKey> keys;
    // The keys fall at 7, 107, and so on to 1507, all inside the 1600 range, so a full loop passes
    // each of them.
    for (int k = 0; k < 16; ++k)
        keys.push_back({k * 100 + 7, {"step"}});
    block = writeEventsBlock(b, 4, keys);
    return b;
}

struct STimelines
{
    // Building the image also fills in block, which the constructor body then needs to find the
    // events record.
    STimelines() : image(eventsDocument(block))
    {
        for (int i = 0; i < Controllers; ++i) {
            boost::intrusive_ptr<collada::CTimelineController> controller(new collada::CTimelineController);
            controller->setRange(0.f, Length, false);
            // Start times are spread over the range, so the controllers reach their keys in
            // different frames. With keys 100 apart, a step of 33 crosses one in about a third of
            // the controllers.
            controller->setCurrentTime(static_cast<float>(i % 1600));
            controller->setEventsManager(new collada::CEventsManager(&count, &fired, image.root().advance(block, 24)));
            controllers.push_back(controller);
            times.push_back(static_cast<float>(i % 1600));
        }
    }
    // Must stay declared before image: members are initialised in declaration order, and a later
    // block would be reset to 0 after eventsDocument had written it.
    SceneDatabaseBuilder::Record block = 0;
    // Declared before controllers and so destroyed after them, which keeps the image alive while
    // the events managers made from its records exist.
    SLoadedImage image;
    int fired = 0;
    std::vector<boost::intrusive_ptr<collada::CTimelineController>> controllers;
    std::vector<float> times;
};

STimelines& timelines()
{
    static STimelines instance;
    return instance;
}

void BM_TimelineControllerUpdate(benchmark::State& state)
{
    state.SetLabel("check=BM_FmodfAdvance");
    STimelines& s = timelines();
    for (auto _ : state)
        for (auto& controller : s.controllers)
            controller->update(Frame);
    benchmark::DoNotOptimize(s.fired);
    state.SetItemsProcessed(state.iterations() * Controllers);
}
BENCHMARK(BM_TimelineControllerUpdate);

void BM_FmodfAdvance(benchmark::State& state)
{
    STimelines& s = timelines();
    for (auto _ : state) {
        // The times carry over between iterations as the controllers' do: 1590 + 33 = 1623 wraps
        // to 23.
        for (float& time : s.times)
            time = std::fmod(time + Frame, Length);
        benchmark::DoNotOptimize(s.times.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Controllers);
}
BENCHMARK(BM_FmodfAdvance);

} // namespace
