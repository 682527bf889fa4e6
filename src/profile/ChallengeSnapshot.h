#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class PlayerProfileBase;

// Which challenge levels one player had already met, one flag per level
// record of the run's challenge table in file order, so that the match
// statistics can find the levels completed during a match and pay each
// once. Count -1 means no snapshot was taken; it never reports a level.
// Main thread.
class ChallengeSnapshot
{
public:
    // A challenge index and a level.
    using UnlockedLevel = std::pair<std::int32_t, std::int32_t>;

    // Takes the snapshot when the profile is there and valid.
    explicit ChallengeSnapshot(const PlayerProfileBase* profile);

    // Recomputes every flag from the profile.
    void Rebuild(const PlayerProfileBase* profile);
    // The levels not met at the last look that the profile meets now, in
    // record order; their flags are set, so each is reported once.
    std::vector<UnlockedLevel> GetUnlockedChallenges(const PlayerProfileBase* profile);

    std::int32_t GetCount() const { return m_count; }
    bool operator==(const ChallengeSnapshot& other) const;
    bool operator!=(const ChallengeSnapshot& other) const { return !(*this == other); }

private:
    std::int32_t m_count = -1;
    std::vector<std::uint8_t> m_flags;
};
