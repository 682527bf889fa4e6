#pragma once

#include <cstddef>
#include <cstdint>

// The settings of the multiplayer match being set up or played: world,
// limits, player counts, game mode, rule flags and the room name. Setters
// keep each value in its range; an out-of-range limit is logged and replaced
// by its fall-back. The match travels to the other players and the online
// room as the game-parameter string.
class MultiplayerMatchSettings
{
public:
    static constexpr std::int32_t kDefaultWorldId = 4751;
    static constexpr std::int32_t kMaxRankSize = 128;
    static constexpr std::int32_t kMaxTimeLimitSize = 32;
    static constexpr std::int32_t kMaxScoreLimitSize = 512;
    static constexpr std::int32_t kMaxPlayerSize = 16;
    static constexpr std::int32_t kMaxPlayerCountSize = 16;
    static constexpr std::int32_t kMaxGameModes = 16;
    static constexpr std::size_t kMaxRoomName = 46;
    // The game mode whose rule flag 5 is written clear.
    static constexpr std::int32_t kFlagFiveOffMode = 8;
    // The game modes whose rules the match's synchronizer tells apart.
    static constexpr std::int32_t kFlagMode = 2;
    static constexpr std::int32_t kHillMode = 3;
    static constexpr std::int32_t kConquestMode = 4;
    static constexpr std::int32_t kBombMode = 6;
    static constexpr std::int32_t kVipMode = 7;
    static constexpr std::int32_t kConquestAmmoMode = 9;
    // The one game mode played without military support (no killchains,
    // no lottery).
    static constexpr std::int32_t kNoMilitarySupportMode = 8;
    static constexpr bool HasMilitarySupport(std::int32_t mode) { return mode != kNoMilitarySupportMode; }

    MultiplayerMatchSettings() { Reset(); }

    // Every default; rule flag 4 keeps its value.
    void Reset();

    void SetWorldId(std::int32_t worldId);
    void SetRank(std::int32_t rank);
    void SetTimeLimit(std::int32_t minutes);
    void SetScoreLimit(std::int32_t score);
    void SetMaxPlayers(std::int32_t players);
    void SetPlayerCount(std::int32_t players);
    // 0 to 15, else the value is not taken.
    void SetGameMode(std::int32_t mode);
    // Stored only while the active performance profile's flag 41 is set.
    void SetRuleFlag7(bool on);
    // At most kMaxRoomName characters of name (null: empty).
    void SetRoomName(const char* name);

    // The game-parameter string and its NUL into buffer; answers its length
    // + 1. 0 and nothing written when the world is not a multiplayer map or
    // the string does not fit.
    std::int32_t WriteToGameParam(char* buffer, std::size_t capacity) const;
    // Parses a game-parameter string (outside data) and stores its fields.
    // A string that is not fifteen well-formed fields, or whose map or game
    // mode does not exist, is refused: false, one log line, nothing changed.
    bool ReadFromGameParam(const char* text);
    // Limits and rule flags from the game mode's default rules.
    void ResetValuesToDefault();

    std::int16_t leadingValue = -1;
    std::uint16_t secondValue = 0;
    std::int32_t worldId = kDefaultWorldId;
    std::int32_t rank = 0;
    std::int32_t timeLimit = 5;
    std::int32_t scoreLimit = 10;
    std::int32_t maxPlayers = 12;
    std::int32_t playerCount = 0;
    std::int32_t gameMode = 0;
    bool ruleFlag3 = false;
    bool alwaysOn = true;
    bool ruleFlag6 = false;
    bool ruleFlag4 = false;
    bool ruleFlag5 = true;
    bool ruleFlag7 = false;
    bool customGame = true;
    char roomName[kMaxRoomName + 1] = {};
};
