#pragma once

#include <cstdint>

#include "progression/MatchPlayerStats.h"
#include "progression/MatchResult.h"
#include "progression/PlayerInfo.h"
#include "progression/MatchHistoryRecord.h"
#include "webmoor/Json.h"

// A player's last five multiplayer matches, in five slots reused in place
// (slot order is not date order). The profile writes the record of the
// running match while it runs and again at its end, the menus list the
// records and show one as a scoreboard, and the profile keeps the history
// as a JSON array of five objects. Slots outside 0 to 4 are refused: null,
// or nothing done. Main thread.
class MatchHistory
{
public:
    static constexpr std::int32_t kSlots = 5;

    // A scoreboard made from a record: the match result with its player
    // entries pointing at the blocks below (a player's public record and
    // its statistics line).
    struct ResultView
    {
        MatchResult result;
        PlayerInfo infos[MatchResult::kEntries];
        MatchPlayerStats stats[MatchResult::kEntries];
    };

    MatchHistory() = default;
    MatchHistory(const MatchHistory&) = default;
    // Copies the five records and marks each as a copy.
    MatchHistory& operator=(const MatchHistory& other);

    MatchHistoryRecord* GetRecord(std::int32_t slot);
    const MatchHistoryRecord* GetRecord(std::int32_t slot) const;
    // The slot with the smallest date (the next to overwrite) and the one
    // with the largest; the lower slot on equal dates.
    std::int32_t GetOldestIndex() const;
    std::int32_t GetNewestIndex() const;

    // Writes the record of a match into the slot, dated now. The local
    // player is the result's local rank, or, when localNetworkId is not -1,
    // the first ranked player with that network id (its player slot). In a
    // team mode (game mode not 0) team 1 is team id 0; in mode 0 the team 1
    // score is the local player's kills and the first-ranked player won.
    // At most the twelve entries of a result are read, whatever its count
    // says; an entry without its records is left empty.
    void AddMatch(const MatchResult& result, std::int32_t mapIndex, std::int32_t gameMode, std::int32_t slot,
                  std::int32_t localNetworkId);
    // The record as the scoreboard reads it: team 1's entry first, then
    // team 2's (both with team id 0) in a team mode; every player line in
    // its blocks; the player count is the lines with a name. The entries'
    // player slots are left as they were.
    void FillMatchResult(std::int32_t slot, ResultView& view) const;

    // Elements 0 to 4 of array (made an array if it is not one).
    void ToJson(webmoor::Json::Value& array) const;
    // Elements 0 to 4 of array; a missing element, or no array at all, is
    // an empty record. Every value is read leniently: a missing, null or
    // ill-typed one is its default. The copy marks stay.
    void FromJson(const webmoor::Json::Value& array);
    static void RecordToJson(webmoor::Json::Value& object, const MatchHistoryRecord& record);
    static void RecordFromJson(const webmoor::Json::Value& object, MatchHistoryRecord& record);

    void Clear();

private:
    MatchHistoryRecord m_records[kSlots];
};
