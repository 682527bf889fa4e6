/*
 * Loads a small one-track database built in memory and lets two threads fetch the applier for its
 * animation record together, then compares the pointers they got.
 */
#include "AnimationTrackBuilders.h"
#include "zanith/collada/animation/IAnimationTrackEx.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/res/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zanith;
using namespace zanith::test;

// Two threads ask for an applier that nobody has asked for before at the same
// moment: both get the one instance, built once.
TEST(AnimationTrackConcurrency, FirstRequestsRaceToOneInstance)
{
    STrackSpec spec;
    spec.kind = 7;
    spec.keyCode = 0;
    spec.times = {0};
    spec.elements = 1;
    spec.values = {1};
    spec.scale = {1};
    spec.bias = {0};
    spec.defaults = {0, 0, 1};
    SceneDatabaseBuilder b;
    const STrackRecords records = addTrack(b, spec);
    const Bytes bytes = b.build();
    BytesReader reader(bytes);
    res::File file;
    ASSERT_EQ(file.load(reader, nullptr), 0u);
    const res::SRecord animation = file.getRoot().advance(records.animation, 32);

    // Acts as a starting gate: each thread adds one and spins until it reads 2, so neither request
    // can go out before both threads are running.
    std::atomic<int> ready{0};
    const collada::IAnimationTrackEx* seen[2] = {};
    auto ask = [&](int i) {
        ready.fetch_add(1);
        while (ready.load() < 2)
            std::this_thread::yield();
        seen[i] = collada::getAnimationTrackEx(animation);
    };
    std::thread first(ask, 0), second(ask, 1);
    first.join();
    second.join();
    // Checked first because two null results would also compare equal, and the last check calls
    // through the pointer.
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->getValueSize(), 16u);
}
