// The directional locomotion of 64 network-driven characters
// (Character::SelectLocomotionAnimation: the clip choice by direction and
// the advance along the clip's distance curve) beside a plain loop making
// the same sector choice and distance walk on plain arrays; and the
// separation of 64 characters (Character::ComputeSeparation, all pairs)
// beside a plain loop of the same pair distance tests and pushes on arrays.
// Both printed as ratios.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "RegisterCase.h"
#include "characters/LocomotionBlendSet.h"
#include "support/LevelKitCombat.h"

namespace {

using zanith::core::vector3df;

// Must stay a multiple of 8 if the grid built below is to remain a full rectangle: 64 fills eight
// rows of eight.
constexpr std::int32_t kCharacters = 64;
constexpr std::int32_t kFrames = 30;
constexpr float kPi = 3.14159265f;

// 64 characters in an 8 x 8 grid 60 units apart (each within reach of its
// neighbours), each with blend sets of 30 frames travelling 3 to 5 units.
struct LocomotionLevel
{
    // The steps depend on each other: the blend sets must be filled before the last loop asks a
    // character for a clip, and that loop needs the directions gathered alongside them.
    LocomotionLevel()
    {
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            // Columns come from i % 8 and rows from i / 8, so character 10 stands at x 120, z 60.
            Character* c = level.AddCharacter("Remote", 1 + i % 2,
                                              {60.0f * static_cast<float>(i % 8), 0.0f, 60.0f * static_cast<float>(i / 8)});
            // Yaws run from 0 to 6.3 radians, about one full turn over the crowd, so the facing
            // weight in the separation differs from pair to pair.
            c->m_rotation.Y = 0.1f * static_cast<float>(i);
            c->locomotionBlends = new LocomotionBlendSet[Character::kLocomotionBlendSets];
            for (std::int32_t s = 0; s < Character::kLocomotionBlendSets; ++s) {
                LocomotionBlendSet& set = c->locomotionBlends[s];
                for (std::int32_t band = 0; band < LocomotionBlendSet::kClipCount; ++band)
                    set.clips[band] = band;
                set.frameCount = kFrames;
                // The loop variable is a reference to the pointer, so the new array is stored in
                // the set; a plain float* would fill a copy and leave the set unchanged.
                for (float*& distances : set.frameDistances) {
                    distances = new float[kFrames];
                    // Frame distances repeat 3, 4, 5, which makes 120 units over the 30 frames.
                    for (std::int32_t f = 0; f < kFrames; ++f)
                        distances[f] = 3.0f + static_cast<float>(f % 3);
                }
            }
            characters.push_back(c);
            // The last heading is 0.37 * 63 = 23.3 radians, more than three and a half turns,
            // which spreads the unit directions over the whole circle.
            const float heading = 0.37f * static_cast<float>(i);
            directions.emplace_back(std::sin(heading), 0.0f, std::cos(heading));
        }
        // The plain loop's copies of the forward curve.
        for (std::int32_t f = 0; f < kFrames; ++f)
            curve[f] = 3.0f + static_cast<float>(f % 3);
        clips.assign(kCharacters, 0);
        // The start frames stay at 0: both timed loops only read them, so an iteration repeats the
        // same walk as the one before.
        frames.assign(kCharacters, 0.0f);
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            float a = 0.0f;
            float b = 0.0f;
            std::int32_t advance = 0;
            // The clip each direction selects, so that every timed call advances.
            clips[std::size_t(i)] =
                characters[std::size_t(i)]->SelectLocomotionAnimation(directions[std::size_t(i)], a, b, 0.0f, 0.0f,
                                                                       advance, -1);
        }
    }

    gametest::CombatLevel level;
    std::vector<Character*> characters;
    std::vector<vector3df> directions;
    std::vector<std::int32_t> clips;
    std::vector<float> frames;
    float curve[kFrames] = {};
};

// A function-local static is built on the first call and then shared by the four benchmarks. They
// call it ahead of their timed loops, so the construction isn't measured.
LocomotionLevel& Level()
{
    static LocomotionLevel level;
    return level;
}

void SelectAndAdvance(benchmark::State& state)
{
    LocomotionLevel& level = Level();
    for (auto _ : state) {
        std::int32_t total = 0;
        for (std::size_t i = 0; i < level.characters.size(); ++i) {
            float a = 0.0f;
            float b = 0.0f;
            std::int32_t advance = 0;
            // The returned clip and the advance both go into the total, which is handed to
            // DoNotOptimize, so neither result can be dropped as unused.
            total += level.characters[i]->SelectLocomotionAnimation(level.directions[i], a, b, 7.5f,
                                                                    level.frames[i], advance, level.clips[i]);
            total += advance;
        }
        benchmark::DoNotOptimize(total);
    }
}

// The same angle, sector table and frame walk on plain arrays.
void PlainSectorLoop(benchmark::State& state)
{
    LocomotionLevel& level = Level();
    for (auto _ : state) {
        std::int32_t total = 0;
        for (std::size_t i = 0; i < level.directions.size(); ++i) {
            const vector3df& d = level.directions[i];
            // Subtracting 90 puts zero degrees on +Z; +X becomes -90 and -X becomes 90. The
            // difference can go down to nearly -270, so values under -180 are wrapped: -212 turns
            // into 148, which is sector 3.
            float angle = std::atan2(d.Z, d.X) * 57.29578f - 90.0f;
            if (angle < -180.0f)
                angle += 360.0f;
            // Three straight sectors 10 degrees wide lie around 0, 90 and -90, with 80-degree
            // diagonals between them. The final 5 takes what is left on both sides of 180, where
            // the range wraps and one interval could not cover it.
            const std::int32_t sector = angle >= -5.0f && angle <= 5.0f ? 4
                                        : angle > 5.0f && angle <= 85.0f ? 1
                                        : angle > 85.0f && angle <= 95.0f ? 6
                                        : angle > 95.0f && angle <= 175.0f ? 3
                                        : angle >= -85.0f && angle < -5.0f ? 0
                                        : angle >= -95.0f && angle < -85.0f ? 7
                                        : angle >= -175.0f && angle < -95.0f ? 2
                                                                             : 5;
            float t = level.frames[i];
            float left = 7.5f;
            std::int32_t steps = 0;
            // Spends the distance frame by frame. From frame 0 with 7.5 units: 3 are used, then 4,
            // and the remaining 0.5 of the third frame's 5 gives t = 2.1. The step limit ends the
            // walk after one lap even if the distance exceeds the whole curve.
            while (steps < kFrames) {
                const auto f = static_cast<std::int32_t>(t);
                // Only the unplayed part of the frame is charged, so a start at 2.5 would cost
                // half of that frame's distance.
                const float cost = level.curve[f] * (static_cast<float>(f + 1) - t);
                if (left <= cost) {
                    t += left / level.curve[f];
                    break;
                }
                left -= cost;
                // After frame 29 the walk goes back to 0, which keeps f a valid index into the
                // curve.
                t = f + 1 >= kFrames ? 0.0f : static_cast<float>(f + 1);
                ++steps;
            }
            total += sector + static_cast<std::int32_t>(t * 33.333332f);
        }
        benchmark::DoNotOptimize(total);
    }
}

void Separation(benchmark::State& state)
{
    LocomotionLevel& level = Level();
    for (auto _ : state) {
        vector3df total;
        // The pushes are only summed here, not applied to the positions.
        for (Character* c : level.characters)
            total += c->ComputeSeparation();
        benchmark::DoNotOptimize(total);
    }
}

// All pairs: the same squared-distance test and push on arrays.
void PlainPairLoop(benchmark::State& state)
{
    LocomotionLevel& level = Level();
    // Positions and yaws are copied out before timing, so the loop below reads plain arrays and no
    // Character.
    std::vector<vector3df> positions;
    std::vector<float> yaws;
    for (Character* c : level.characters) {
        positions.push_back(c->m_position);
        yaws.push_back(c->m_rotation.Y);
    }
    // With a spacing of 60, straight neighbours at 60 and diagonal ones at about 85 are inside the
    // radius, while the next column at 120 is not. An inner character therefore has eight
    // partners.
    constexpr float kRadius = 100.0f;
    for (auto _ : state) {
        vector3df total;
        for (std::size_t a = 0; a < positions.size(); ++a) {
            for (std::size_t b = 0; b < positions.size(); ++b) {
                if (a == b)
                    continue;
                const vector3df offset = positions[a] - positions[b];
                const float d2 = offset.X * offset.X + offset.Z * offset.Z;
                // Comparing squares leaves the square root and the angle to pairs in range. The
                // zero test skips coincident positions, which have no direction to push along.
                if (d2 >= kRadius * kRadius || d2 <= 0.0f)
                    continue;
                const float d = std::sqrt(d2);
                // The negated offset points from a to b. The remainder brings the difference from
                // a's yaw into -pi to pi, and fabs makes left and right count alike.
                float turn = std::atan2(-offset.Z, -offset.X) - kPi / 2 - yaws[a];
                turn = std::fabs(std::remainder(turn, 2 * kPi));
                // The push fades to nothing at the radius and for a neighbour directly behind. At
                // distance 60 and a quarter turn the factors are 0.4 and 0.5, so the offset of 60
                // adds a push of 12.
                total += offset * (((kRadius - d) / kRadius) * ((kPi - turn) / kPi));
            }
        }
        benchmark::DoNotOptimize(total);
    }
}

// The initializer runs the lambda when the globals are set up, so no call is needed. The third
// argument names the peer and must be spelled as the peer registers itself; the two plain loops
// pass an empty one.
const bool kRegistered = [] {
    benchsupport::Register("Locomotion/SelectLocomotionAnimation_64", SelectAndAdvance, "Locomotion/sector_loop_64",
                           nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Locomotion/sector_loop_64", PlainSectorLoop, "", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Locomotion/ComputeSeparation_64", Separation, "Locomotion/pair_loop_64", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("Locomotion/pair_loop_64", PlainPairLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
