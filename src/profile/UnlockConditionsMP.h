#pragma once

#include <cstdint>

#include "profile/MPUnlockCondition.h"
#include "progression/GameTable.h"

class PlayerProfileBase;
class RecordReader;

// The unlock conditions: numbered statistics of the player (kills with one
// weapon, wins in one game mode, counts of one experience action, ...) that
// the challenges measure, with the text of each. The multiplayer manager
// keeps the one table of the run, made before the challenge table. A value
// is read from the profile through its checked readers, so a profile that is
// not valid, or an index its counters lack, answers 0. Read-only; main
// thread.
class UnlockConditionsMP
{
public:
    static constexpr std::int32_t kResource = 6349;
    // No condition: always met.
    static constexpr std::int32_t kNoCondition = -1;
    // The highest id with a value (ids 0 to it, except 97, have one).
    static constexpr std::int32_t kLastCondition = 171;

    // Loads resource kResource.
    UnlockConditionsMP();
    explicit UnlockConditionsMP(RecordReader& in);

    // Nothing to complete.
    void Init() {}

    std::int32_t GetConditionCount() const { return m_records.GetCount(); }
    // The text id of the condition; 0, logged, outside 0 to the count - 1.
    std::int32_t GetConditionString(std::int32_t condition) const;
    // The player's current value of the condition; -1, logged, for an id
    // without a value. A null profile counts as one that is not valid.
    static std::int32_t GetCurrentValueForCondition(std::int32_t condition, const PlayerProfileBase* profile);
    // Whether the current value is at least target; kNoCondition is met
    // without reading the profile.
    static bool IsConditionMet(std::int32_t condition, std::int32_t target, const PlayerProfileBase* profile);

    // The run's table (the multiplayer manager's), null before it is made.
    static const UnlockConditionsMP* Get();

private:
    GameTable<Structs::MPUnlockCondition> m_records;
};
