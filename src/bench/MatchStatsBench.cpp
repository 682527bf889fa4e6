// A ten-minute match of twelve players through the match statistics on the
// host: about 2,100 hits and 300 kills (with assists, headshots, melee and
// grenade kills, revenge, streak enders and killstreaks), the local player's
// awards completing challenge levels. Beside it, the same events through the
// players' records alone with every reward rule left out (who hurt whom,
// the recent kills, the best assistant, the life's counters and the death):
// the bookkeeping floor. The difference is what the reward rules cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "support/LevelKitWeapons.h"
#include "support/MatchKit.h"
#include "support/SyncRole.h"
#include "weapons/Weapon.h"

namespace {

using gametest::MatchKit;

constexpr std::int32_t kActions = 34;
constexpr std::int32_t kMatchMs = 10 * 60 * 1000;
constexpr std::int32_t kKills = 300;
constexpr std::int32_t kMsPerKill = kMatchMs / kKills;

// One event of the match's script: a hit (kind -1) or a kill by source kind.
struct Event
{
    std::int32_t time;
    std::int32_t attacker;
    std::int32_t victim;
    std::int32_t sourceKind;
    std::int32_t sourceIndex;
    std::uint32_t flags;
    float damage;
};

// The host's side of the match: a server transport, the twelve players in
// slots 0 to 11 and the local player's profile.
class HostContext : public SyncContext
{
public:
    Comms* GetComms() override { return &comms; }
    PlayerProfileBase* GetProfile() override { return profile.get(); }
    bool IsOnline() override { return false; }
    WorldSynchronizer* GetSynchronizer() override { return &sync; }

    Comms comms;
    std::unique_ptr<PlayerProfileLocal> profile;
    WorldSynchronizer sync;
};

struct Match
{
    Match()
    {
        WallClock::Pin(1700000000);
        std::vector<contentkit::ActionSource> actions(kActions);
        for (std::int32_t a = 0; a < kActions; ++a) {
            actions[static_cast<std::size_t>(a)].xp = 10 * (a + 1);
            actions[static_cast<std::size_t>(a)].credits = a + 1;
            actions[static_cast<std::size_t>(a)].profileTitle = "action" + std::to_string(a);
        }
        kit.tables.SetActions(actions);
        // Ten levels (targets 1 to 10) on each of the action-count
        // conditions 52 to 74: the local player's awards complete some.
        std::vector<contentkit::ChallengeSource> levels;
        for (std::int32_t condition = 52; condition <= 74; ++condition)
            for (std::int32_t l = 0; l < 10; ++l) {
                contentkit::ChallengeSource level;
                level.condition = condition;
                level.targetValue = l + 1;
                level.xp = 100;
                level.credits = 10;
                level.title = 1;
                levels.push_back(level);
            }
        kit.tables.SetChallenges(200, {1}, levels);
        host.comms.m_isServer = true;
        host.comms.m_connectionId = 0;
        host.sync.m_world = &kit.world;
        for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i) {
            gametest::PutInSlot(host.sync, i, kit.Player(i), i % 2);
            weapons.push_back(gametest::MakeWeapon("Gun" + std::to_string(i)));
            gametest::HandWeapon(kit.Player(i), weapons.back().get());
            kit.Player(i)->SetMaxHealthBase(100);
        }
        MakeScript();
    }

    // Deterministic: each kill slot has its victim hit by the killer and one
    // or two others of the killer's team before the killer finishes it; the
    // local player (0) kills every fourth time.
    void MakeScript()
    {
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<std::int32_t>((seed >> 8) % n);
        };
        for (std::int32_t k = 0; k < kKills; ++k) {
            const std::int32_t start = k * kMsPerKill;
            const std::int32_t killer = k % 4 == 0 ? 0 : next(MatchKit::kPlayers);
            const std::int32_t side = killer % 2;
            std::int32_t victim = 2 * next(MatchKit::kPlayers / 2) + (1 - side);
            const std::int32_t helper = 2 * next(MatchKit::kPlayers / 2) + side;
            const std::int32_t helpers = 1 + next(2);
            std::int32_t t = start;
            for (std::int32_t h = 0; h < 4; ++h)
                hits.push_back({t += 150, killer, victim, -1, 0, 0, 20.0f});
            for (std::int32_t h = 0; h < helpers; ++h)
                hits.push_back({t += 150, helper, victim, -1, 0, 0, 15.0f});
            hits.push_back({t += 150, killer, victim, -1, 0, 0, 20.0f});
            const std::int32_t roll = next(20);
            Event kill{t += 100, killer, victim, 0, 0, 0, 0.0f};
            if (roll < 4)
                kill.flags = 1; // a headshot
            else if (roll < 6)
                kill.sourceIndex = 4; // melee
            else if (roll < 8)
                kill = {kill.time, killer, victim, 1, 0, 0, 0.0f}; // a grenade
            else if (roll < 9)
                kill = {kill.time, killer, victim, 2, 0, 0, 0.0f}; // a killstreak
            hits.push_back(kill);
            // The killer at low health now and then.
            lowHealth.push_back(roll == 19);
        }
    }

    // A fresh match: new records and a profile that has completed nothing.
    void Reset()
    {
        host.profile = std::make_unique<PlayerProfileLocal>();
        host.profile->ValidateProfile();
        SyncContext::SetCurrent(&host);
        stats.Reset();
        for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i)
            stats.PlayerConnected(kit.Player(i));
    }

    MatchKit kit;
    HostContext host;
    MultiplayerStatsManager stats;
    std::vector<std::unique_ptr<Weapon>> weapons;
    std::vector<Event> hits;
    std::vector<bool> lowHealth;
};

Match& TheMatch()
{
    static Match match;
    return match;
}

void PlayTheMatch(benchmark::State& state)
{
    Match& match = TheMatch();
    std::int32_t xp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        match.Reset();
        const std::int32_t startXp = match.host.profile->GetCurrentXP();
        state.ResumeTiming();
        std::size_t kill = 0;
        for (const Event& event : match.hits) {
            match.kit.SetTime(event.time);
            Character* attacker = match.kit.Player(event.attacker);
            Character* victim = match.kit.Player(event.victim);
            if (event.sourceKind < 0) {
                match.stats.IncHit(attacker, victim, event.damage);
                continue;
            }
            attacker->health = match.lowHealth[kill++] ? 15.0f : 100.0f;
            match.stats.IncKill(attacker, victim, event.flags, event.sourceIndex, event.sourceKind, nullptr);
        }
        xp = match.host.profile->GetCurrentXP() - startXp;
        benchmark::DoNotOptimize(xp);
    }
    SyncContext::SetCurrent(nullptr);
    // The local player's kills, assists and completed levels all pay.
    if (xp <= 0)
        state.SkipWithError("the local player earned nothing");
}

// The same events through the records only: what any statistics must keep.
void BookkeepingFloor(benchmark::State& state)
{
    Match& match = TheMatch();
    for (auto _ : state) {
        state.PauseTiming();
        match.Reset();
        state.ResumeTiming();
        std::int32_t assists = 0;
        for (const Event& event : match.hits) {
            match.kit.SetTime(event.time);
            Character* attacker = match.kit.Player(event.attacker);
            Character* victim = match.kit.Player(event.victim);
            MultiplayerPlayerStats* attackerStats = match.stats.GetPlayerStats(attacker);
            MultiplayerPlayerStats* victimStats = match.stats.GetPlayerStats(victim);
            if (event.sourceKind < 0) {
                victimStats->RecordHit(attacker, event.damage);
                continue;
            }
            attackerStats->RecordKill(victim);
            attackerStats->AddKillsThisLife(1);
            if (event.sourceKind != 2)
                attackerStats->AddKillStreakProgress(1);
            assists += victimStats->GetBestAssistant(attacker) != nullptr ? 1 : 0;
            victimStats->OnDeath();
        }
        benchmark::DoNotOptimize(assists);
    }
    SyncContext::SetCurrent(nullptr);
}

const bool registered = [] {
    // The bookkeeping floor leaves every reward rule out: less work, a self-check.
    benchsupport::RegisterCheck("MatchStats/IncHit_IncKill_10_minute_match_12_players", PlayTheMatch,
                                "MatchStats/bookkeeping_floor_10_minute_match_12_players", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("MatchStats/bookkeeping_floor_10_minute_match_12_players", BookkeepingFloor, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
