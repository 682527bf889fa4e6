#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/MPError.h"

class RecordReader;

// The multiplayer error codes: a code is its index.
// The multiplayer manager makes the one table of the run; a missing or
// damaged resource leaves it empty, with one log line.
class ErrorkMP
{
public:
    static constexpr std::int32_t kResource = 6334;

    // Loads resource kResource.
    ErrorkMP();
    // The records from the reader (a count, then the records).
    explicit ErrorkMP(RecordReader& in);

    // The second step of the manager's tables: nothing to build.
    void Init() {}

    std::int32_t GetErrorCount() const { return m_records.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::MPError* GetError(std::int32_t error) const;

private:
    GameTable<Structs::MPError> m_records;
};
