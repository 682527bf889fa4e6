#pragma once

#include <cstdint>
#include <string>

// One match of a player's history: the header (date, team scores and
// player counts, map, game mode, won and the local player's place) and the
// scoreboard line of up to twelve players in the match's ranking order,
// with a credential text per line that only the profile's JSON fills. The
// fields are bit-fields of the widths the history keeps, so a value is cut
// to its width when it is stored. A date of 0 marks an empty record.
class MatchHistoryRecord
{
public:
    static constexpr std::int32_t kPlayers = 12;
    // The name with its terminator.
    static constexpr std::int32_t kNameSize = 32;

    struct Header
    {
        std::int32_t date;
        // Team modes: the scores of team 0 and team 1; game mode 0: the
        // local player's kills, and 0.
        std::int32_t team1Score;
        std::int32_t team2Score;
        std::uint32_t team1PlayerCount : 5;
        std::uint32_t team2PlayerCount : 3;
        std::uint32_t mapIndex : 4;
        std::uint32_t gameMode : 4;
        std::uint32_t won : 1;
        // 31 when the local player was not known.
        std::uint32_t localPlayerIndex : 5;
    };

    struct Player
    {
        char name[kNameSize];
        std::int8_t rank;
        std::uint32_t score : 9;
        std::uint32_t deaths : 11;
        std::uint32_t kills : 12;
        std::uint32_t veteranRank : 4;
        std::uint32_t team : 2;
        std::uint32_t headshots : 10;
        std::uint32_t matchXp : 16;
    };

    // Everything zero, every name and credential empty, not a copy.
    void Clear() { *this = MatchHistoryRecord(); }
    // Stores at most kNameSize - 1 bytes of name (null: empty), terminated.
    void SetName(std::int32_t player, const char* name);

    Header header = {};
    Player players[kPlayers] = {};
    std::string credentials[kPlayers];
    // Set on every record of a history assigned from another one.
    bool copied = false;
};
