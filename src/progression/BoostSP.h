#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/SPBoost.h"

class RecordReader;

// The single-player shop's consumable boosts, addressed by position.
// The multiplayer manager makes the one table of the run; a missing or
// damaged resource leaves it empty, with one log line.
class BoostSP
{
public:
    static constexpr std::int32_t kResource = 6354;

    // Loads resource kResource.
    BoostSP();
    // The records from the reader (a count, then the records).
    explicit BoostSP(RecordReader& in);

    // The second step of the manager's tables: nothing to build.
    void Init() {}

    std::int32_t GetBoostCount() const { return m_records.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::SPBoost* GetBoost(std::int32_t boostIndex) const;

private:
    GameTable<Structs::SPBoost> m_records;
};
