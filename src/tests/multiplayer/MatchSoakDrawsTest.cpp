// The soak bots' seeded draws: a bot takes each of its rare events as one
// draw among the several of its frame, so the draws must be independent
// enough for such an event to come at its rate wherever the frame takes it.

#include <gtest/gtest.h>

#include <cstdint>

#include "support/MatchSoakBots.h"

namespace {

// A 1-in-300 event taken as the last of k draws a frame, over 1500 frames
// (24 s of play), in runs of many seeds: about 5 a run, and a run without
// any as rarely as chance has it (e^-5, 0.67 % of the runs).
TEST(MatchSoakDraws, ARareEventComesAtItsRateWhereverTheFrameTakesIt)
{
    constexpr int kRuns = 400;
    constexpr int kFrames = 1500;
    for (const int k : {1, 2, 4, 7, 8}) {
        long hits = 0;
        int without = 0;
        for (int run = 0; run < kRuns; ++run) {
            gametest::Draws draws(20000u + static_cast<std::uint32_t>(run));
            int hitsOfRun = 0;
            for (int frame = 0; frame < kFrames; ++frame) {
                for (int other = 1; other < k; ++other)
                    draws.Below(41);
                hitsOfRun += draws.OneIn(300) ? 1 : 0;
            }
            hits += hitsOfRun;
            without += hitsOfRun == 0 ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(hits) / kRuns, 5.0, 0.4) << k << " draws a frame";
        EXPECT_LE(without, 12) << k << " draws a frame: about 3 of " << kRuns << " runs by chance";
    }
}

} // namespace
