// Target choice: 16 soldiers each running Character::ChooseTarget over 64
// enemies (the sector test, threat score and awareness look-ups both ways)
// beside a plain loop making the same angle, distance and awareness tests
// on plain arrays. Printed as a ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "RegisterCase.h"
#include "ai/AIAwareness.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCombat.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kSoldiers = 16;
constexpr std::int32_t kCandidates = 64;
constexpr std::int32_t kTracked = 24;

// Soldiers in a row facing +z, their enemies in an 8 x 8 grid ahead; each
// soldier's table tracks a different 24 of the enemies.
struct TargetLevel
{
    TargetLevel()
    {
        for (std::int32_t i = 0; i < kCandidates; ++i) {
            // The grid spans x from -350 to 350 and z from 200 to 900; enemy 10, for example,
            // stands at x = -150, z = 300.
            Character* c = level.AddCharacter("Enemy", 1,
                                              {100.0f * static_cast<float>(i % 8) - 350.0f, 0.0f,
                                               200.0f + 100.0f * static_cast<float>(i / 8)});
            candidates.push_back(c);
            // A copy for the plain loop, kept parallel to candidates. It matches the level only as
            // long as nobody moves.
            positions.push_back(c->m_position);
        }
        for (std::int32_t s = 0; s < kSoldiers; ++s) {
            Character* soldier = level.AddCharacter("Soldier", 2, {50.0f * static_cast<float>(s) - 400.0f, 0, 0});
            Structs::Character* record = soldier->GetCharacterRecord();
            // The plain loop has this range and the score below written into its formula as 2000
            // and 100, so they must change together.
            record->words[Structs::Character::kThreatRange] = 2000;
            record->words[Structs::Character::kRangeScore] = 100;
            tables.emplace_back();
            // The step of 2 reaches at most 46 past the start, less than 64, so the 24 picks are
            // distinct even when they wrap. Soldier 1 tracks enemies 3, 5, up to 49.
            for (std::int32_t k = 0; k < kTracked; ++k)
                gametest::Know(tables.back(), candidates[std::size_t((s * 3 + k * 2) % kCandidates)], 1 + k % 3);
            soldier->awarenessManager = &tables.back();
            soldiers.push_back(soldier);
        }
    }
    // The soldiers point into tables, which this struct owns. Clearing the pointers first means
    // the level is torn down with no soldier still referring to them.
    ~TargetLevel()
    {
        for (Character* soldier : soldiers)
            soldier->awarenessManager = nullptr;
    }

    // A deque, because emplace_back leaves earlier elements where they are and each soldier keeps
    // a pointer to its table; a vector could move them. Declared before level, so it is destroyed
    // after it.
    std::deque<AIAwareness> tables;
    gametest::CombatLevel level;
    std::vector<Character*> candidates;
    std::vector<Character*> soldiers;
    std::vector<vector3df> positions;
};

TargetLevel& Level()
{
    static TargetLevel level;
    return level;
}

// The soldiers persist between iterations, so from the second pass on each starts with the state
// the previous pass left.
void ChooseTargets(benchmark::State& state)
{
    TargetLevel& level = Level();
    for (auto _ : state) {
        for (Character* soldier : level.soldiers)
            soldier->ChooseTarget(4);
        benchmark::DoNotOptimize(level.soldiers.front()->target);
    }
}

// The same per candidate on arrays: the horizontal angle to the front, the
// distance score and a linear search of the 48 records.
void PlainTargetLoop(benchmark::State& state)
{
    TargetLevel& level = Level();
    std::vector<vector3df> origins;
    for (Character* soldier : level.soldiers)
        origins.push_back(soldier->m_position);
    const float low = -90.0f * 0.017453292f;
    const float high = 90.0f * 0.017453292f;
    for (auto _ : state) {
        std::int32_t total = 0;
        for (std::size_t s = 0; s < origins.size(); ++s) {
            const AIAwareness& table = level.tables[s];
            std::int32_t best = -1;
            std::int32_t bestScore = 0;
            for (std::size_t i = 0; i < level.positions.size(); ++i) {
                // Height is dropped for the angle only; the distance further down uses all three
                // axes.
                vector3df d(level.positions[i].X - origins[s].X, 0.0f, level.positions[i].Z - origins[s].Z);
                if (d.getLengthSQ() > 0.0f)
                    d.normalize();
                // The soldiers face +z, so the Z of the unit vector is the cosine of the angle.
                // Rounding could push it just past 1, where acos gives NaN, hence the clamp.
                float angle = std::acos(std::clamp(d.Z, -1.0f, 1.0f));
                // Gives the angle a side. From soldier 7 to enemy 4 the offset is (100, 0, 200),
                // which yields about -0.46 radians.
                if (d.X > 0.0f)
                    angle = -angle;
                if (angle < low || angle > high)
                    continue;
                const float distance = (level.positions[i] - origins[s]).getLength();
                // The percentage is cut to a whole number before it is weighted: a distance of
                // 223.6 gives 88.8, so the score is 88.
                const std::int32_t score = 100 * static_cast<std::int32_t>((2000.0f - distance) / 2000.0f * 100.0f) / 100;
                bool aware = false;
                // The search stops at the first match, so the 40 enemies a soldier does not track
                // cost a pass over the full table.
                for (std::int32_t r = 0; r < AIAwareness::k_records; ++r)
                    if (table.GetRecord(r).character == level.candidates[i] && table.GetRecord(r).awareness > 0) {
                        aware = true;
                        break;
                    }
                // The highest score wins and a tie keeps the earlier enemy. One scoring zero or
                // less is taken only if known and nothing has been picked yet.
                if (score > bestScore || (aware && best < 0)) {
                    best = static_cast<std::int32_t>(i);
                    bestScore = score;
                }
            }
            total += best;
        }
        benchmark::DoNotOptimize(total);
    }
}

const bool kRegistered = [] {
    benchsupport::Register("Targets/ChooseTarget_16x64", ChooseTargets, "Targets/plain_loop_16x64", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("Targets/plain_loop_16x64", PlainTargetLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
