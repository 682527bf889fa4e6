#pragma once

#include <cstdint>
#include <vector>

class RecordReader;

namespace Structs {
// A rank: its title's localised string id and the experience at which it is
// reached.
struct MPRank
{
    std::int32_t title = 0;
    std::int32_t xp = 0;
};
// A veteran rank: its title and the experience that the veteran rank before
// it must reach to take it.
struct MPVeteran
{
    std::int32_t title = 0;
    std::int32_t xp = 0;
};
} // namespace Structs

// The multiplayer rank table: rank i + 1 is record i, veteran rank i + 1 is
// veteran record i. Thresholds are expected to rise with the rank; nothing
// checks it. The game's table comes from two data resources, each a record
// count and that many records of two words (title, then experience).
class RanksMP
{
public:
    static constexpr std::int32_t kRankResource = 6348;
    static constexpr std::int32_t kVeteranResource = 6350;
    static constexpr std::int32_t kRecordBytes = 8;
    static constexpr std::int32_t kRankStringId = 131586;

    RanksMP() = default;
    RanksMP(std::vector<Structs::MPRank> ranks, std::vector<Structs::MPVeteran> veterans);

    // Reads the ranks, then the veteran ranks, from the game data. A
    // resource that is missing or refused leaves its list empty, with one
    // log line, and the answer is false.
    bool Load();
    // The second step of the multiplayer manager's tables: nothing to build.
    void Init() {}
    // One resource's records after their count; a count of 0 or below is an
    // empty list. False, and the list left empty, when the records are cut
    // short or the count is more than the data can hold.
    static bool ReadRanks(RecordReader& in, std::vector<Structs::MPRank>& out);
    static bool ReadVeterans(RecordReader& in, std::vector<Structs::MPVeteran>& out);

    std::int32_t GetRankCount() const { return static_cast<std::int32_t>(m_ranks.size()); }
    std::int32_t GetVeteranCount() const { return static_cast<std::int32_t>(m_veterans.size()); }
    // The highest rank, from 1, whose threshold the experience reaches. The
    // walk stops at the first threshold above it, and rank 1's threshold is
    // never compared: any experience, negative too, is at least rank 1, and
    // so is every experience with an empty table.
    std::int32_t GetRankForXp(std::int32_t xp) const;
    // A rank's threshold and title; a rank outside 1 to the count is logged
    // and answered for the first or the last rank (0 with no ranks).
    std::int32_t GetXpForRank(std::int32_t rank) const;
    std::int32_t GetRankTitle(std::int32_t rank) const;
    // The title of the veteran rank held (from 1) and the experience a
    // player holding that many veteran ranks must reach to take the next
    // (from 0); outside the table, logged and 0.
    std::int32_t GetVeteranTitle(std::int32_t veteranRank) const;
    std::int32_t GetVeteranXP(std::int32_t veteranRank) const;
    // The display text of a rank number: the localised text kRankStringId
    // formatted with the rank (not checked against the table), cut to the
    // buffer's capacity with its NUL. Answers the characters written. A
    // text that is not a format of exactly one number gives the number
    // alone, with one log line.
    std::int32_t GetRankString(std::int32_t rank, char* buffer, std::int32_t capacity) const;

private:
    // The record of a rank clamped to the table (logged under the
    // accessor's name when outside); null with no ranks.
    const Structs::MPRank* ClampedRank(std::int32_t rank, const char* accessor) const;

    std::vector<Structs::MPRank> m_ranks;
    std::vector<Structs::MPVeteran> m_veterans;
};
