#pragma once

#include "profile/RanksMP.h"
#include "standin/CallLog.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Stand-in for the multiplayer manager: exists only when tests make one; its
// per-frame update does nothing but is recorded. The game-mode table and
// the number of rules its records define are what tests set.
class MultiplayerManager
{
public:
    // A game mode's record: default rule values by rule (time limit, score
    // limit, maximum players, then flag rules 3 to 7), its name and
    // description string ids and its key text.
    struct GameMode
    {
        std::vector<std::int32_t> defaultRules;
        std::int32_t nameId = 0;
        std::int32_t descriptionId = 0;
        std::string key;
        // The intro sounds for team 0 and for the other teams.
        std::int32_t introSounds[2] = {-1, -1};
        // The intro banner's string ids for team 0 and for the other teams.
        std::int32_t introTexts[2] = {-1, -1};
    };
    // The single-player armour upgrade whose store item the enhanced visor
    // needs.
    static inline std::int32_t s_visorUpgrade = 0;
    // The game-event table: per event two point values and two message ids
    // (the first and the alternative), what tests set; null for an event
    // without a record.
    struct GameEvent
    {
        std::int32_t points[2] = {};
        std::int32_t messages[2] = {-1, -1};
    };
    static inline std::map<std::int32_t, GameEvent> s_gameEvents;
    static const GameEvent* GetGameEvent(std::int32_t event)
    {
        auto found = s_gameEvents.find(event);
        return found == s_gameEvents.end() ? nullptr : &found->second;
    }
    static inline std::vector<GameMode> s_gameModes;
    static inline std::int32_t s_ruleCount = 8;
    static std::int32_t GetGameModeCount() { return static_cast<std::int32_t>(s_gameModes.size()); }
    // Null for an index the table does not hold.
    static const GameMode* GetGameMode(std::int32_t index)
    {
        return index >= 0 && index < GetGameModeCount() ? &s_gameModes[static_cast<std::size_t>(index)] : nullptr;
    }
    static std::int32_t GetRuleCount() { return s_ruleCount; }

    // The multiplayer event table's sounds: per event id the ally and the
    // enemy sound (-1 for an event without a record).
    static inline std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> s_eventSounds;
    static std::int32_t GetEventSound(std::int32_t event, bool ally)
    {
        auto it = s_eventSounds.find(event);
        return it == s_eventSounds.end() ? -1 : (ally ? it->second.first : it->second.second);
    }

    // The experience table: the value of an action kind (0 for a kind
    // without a record), what tests set.
    static inline std::map<std::int32_t, std::int32_t> s_experience;
    static std::int32_t GetExperience(std::int32_t kind)
    {
        auto found = s_experience.find(kind);
        return found == s_experience.end() ? 0 : found->second;
    }

    // The rank table: empty until the tables are loaded from the game data.
    RanksMP ranks;

    static inline MultiplayerManager* s_instance = nullptr;
    void Update(std::int32_t dt) { CallLog::Record("MultiplayerManager::Update " + std::to_string(dt)); }
    // Recorded; the rank table is read from the game data.
    void LoadTables()
    {
        CallLog::Record("MultiplayerManager::LoadTables");
        ranks.Load();
        ranks.Init();
    }
};
