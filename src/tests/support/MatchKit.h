#pragma once

// The match kit: what the tests of a match's statistics share. A world
// whose clock the test sets, twelve players in it (player i on team i % 2,
// player 0 the main character), the match settings of a ranked team match
// and a killstreak table, installed while the kit lives.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/MultiplayerPlayerStats.h"
#include "settings/GameSettings.h"
#include "support/LevelKitCharacters.h"
#include "support/ProgressionTables.h"
#include "support/ShellServicesInstalled.h"
#include "world/World.h"

namespace gametest {

// Gives the record n earned killstreaks of kind killStreak through its own
// operations (so only inside the killstreak table the record was reset
// with, and not in game mode 8, where no count changes).
inline void SetMilitarySupport(MultiplayerPlayerStats& stats, std::int32_t killStreak, std::int32_t n)
{
    while (stats.GetCurrentMilitarySupportCount(killStreak) > 0)
        stats.DecMilitarySupport(killStreak);
    for (std::int32_t i = 0; i < n; ++i)
        stats.IncMilitarySupport(killStreak);
}

class MatchKit
{
public:
    static constexpr std::int32_t kPlayers = 12;
    static constexpr std::int32_t kKillStreaks = 3;

    MatchKit()
    {
        std::vector<contentkit::KillStreakSource> killStreaks(kKillStreaks);
        for (std::int32_t i = 0; i < kKillStreaks; ++i)
            killStreaks[static_cast<std::size_t>(i)].killsRequired = 3 + 2 * i;
        tables.SetKillStreaks(killStreaks);
        settings.matchSettings.gameMode = 1;
        settings.matchSettings.customGame = false;
        for (std::int32_t i = 0; i < kPlayers; ++i) {
            players.push_back(
                MakeCharacter("P" + std::to_string(i), 1, 0, GameObject::kTypeCharacter, nullptr, &world));
            players.back()->m_team = i % 2;
            players.back()->health = 100.0f;
        }
        world.m_mainCharacter = players[0].get();
        players[0]->characterFlags |= Character::kCharacterPlayer;
    }

    Character* Player(std::int32_t i) { return players[static_cast<std::size_t>(i)].get(); }
    // The world's clock, which the statistics read as "now".
    void SetTime(std::int32_t ms) { world.m_time = world.m_previousTime = ms; }
    void SetGameMode(std::int32_t mode) { settings.matchSettings.gameMode = mode; }

    World world;
    ShellServicesInstalled services;
    GameSettings settings;
    ProgressionTables tables;
    std::vector<std::unique_ptr<Character>> players;
};

} // namespace gametest
