// The challenge snapshot's look after a match award: 400 level records
// (40 conditions of 10 levels each, half of them met), asked for the levels
// newly met when none is, beside a plain loop over the same 400 flags whose
// condition test reads a value from an array: the difference is what reading
// the profile's counters through the conditions costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "profile/ChallengeSnapshot.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "support/ProgressionTables.h"

namespace {

constexpr std::int32_t kConditions = 40;
constexpr std::int32_t kLevels = 10;

struct Match
{
    Match()
    {
        WallClock::Pin(1700000000);
        std::vector<contentkit::ActionSource> actions(34);
        for (std::size_t i = 0; i < actions.size(); ++i)
            actions[i].profileTitle = "action" + std::to_string(i);
        tables.SetActions(actions);
        std::vector<contentkit::GameModeSource> modes(10);
        for (std::size_t i = 0; i < modes.size(); ++i)
            modes[i].profileTitle = "mode" + std::to_string(i);
        tables.SetGameModes(modes);
        // Conditions 52 to 74 (action counts) and 7 to 18 (wins and losses
        // by mode), and 0 to 4: 40 of them, every one read from the profile.
        std::vector<std::int32_t> conditions;
        for (std::int32_t c = 52; c <= 74; ++c)
            conditions.push_back(c);
        for (std::int32_t c = 7; c <= 18; ++c)
            conditions.push_back(c);
        for (std::int32_t c = 0; c <= 4; ++c)
            conditions.push_back(c);
        std::vector<contentkit::ChallengeSource> levels;
        for (const std::int32_t condition : conditions)
            for (std::int32_t l = 0; l < kLevels; ++l) {
                contentkit::ChallengeSource level;
                level.condition = condition;
                level.targetValue = 10 * (l + 1);
                levels.push_back(level);
            }
        tables.SetChallenges(200, {1}, levels);
        profile = std::make_unique<PlayerProfileLocal>();
        profile->ValidateProfile();
        // Every counter at 50: half of each challenge's levels are met.
        for (std::int32_t a = 0; a < 34; ++a)
            profile->AddActionCount(a, 50);
        for (std::int32_t m = 0; m < 10; ++m) {
            profile->AddWins(m, 50);
            profile->AddLoses(m, 50);
        }
        profile->AddDeaths(50);
        snapshot = std::make_unique<ChallengeSnapshot>(profile.get());
        // The peer's copy: the same records' conditions and targets, flags
        // and each condition's value.
        const ChallengesMP& table = *ChallengesMP::Get();
        for (std::int32_t i = 0; i < table.GetLevelRecordCount(); ++i) {
            const Structs::MPChallenge* record = table.GetLevelRecord(i);
            stubConditions.push_back(record->condition);
            stubTargets.push_back(record->targetValue);
            stubFlags.push_back(record->targetValue <= 50 ? 1 : 0);
        }
        stubValues.assign(200, 50);
    }

    gametest::ProgressionTables tables;
    std::unique_ptr<PlayerProfileLocal> profile;
    std::unique_ptr<ChallengeSnapshot> snapshot;
    std::vector<std::int32_t> stubConditions;
    std::vector<std::int32_t> stubTargets;
    std::vector<std::uint8_t> stubFlags;
    std::vector<std::int32_t> stubValues;
};

Match& TheMatch()
{
    static Match match;
    return match;
}

void SnapshotAfterAward(benchmark::State& state)
{
    Match& match = TheMatch();
    for (auto _ : state)
        benchmark::DoNotOptimize(match.snapshot->GetUnlockedChallenges(match.profile.get()));
    if (match.snapshot->GetCount() != kConditions * kLevels)
        state.SkipWithError("the snapshot does not cover the 400 levels");
}

void StubLoopOverTheFlags(benchmark::State& state)
{
    Match& match = TheMatch();
    const std::size_t n = match.stubFlags.size();
    for (auto _ : state) {
        std::vector<std::pair<std::int32_t, std::int32_t>> unlocked;
        for (std::size_t i = 0; i < n; ++i) {
            if (match.stubFlags[i] != 0)
                continue;
            const std::int32_t condition = match.stubConditions[i];
            if (match.stubValues[static_cast<std::size_t>(condition)] >= match.stubTargets[i]) {
                match.stubFlags[i] = 1;
                unlocked.emplace_back(condition, static_cast<std::int32_t>(i));
            }
        }
        benchmark::DoNotOptimize(unlocked);
    }
}

const bool registered = [] {
    // The stub loop reads each condition's value from an array, leaving out the profile's counters: less work, a
    // self-check.
    benchsupport::RegisterCheck("ChallengeSnapshot/GetUnlockedChallenges_400_levels", SnapshotAfterAward,
                                "ChallengeSnapshot/stub_condition_loop_400_flags", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("ChallengeSnapshot/stub_condition_loop_400_flags", StubLoopOverTheFlags, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
