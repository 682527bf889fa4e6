#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/MPAction.h"

class RecordReader;

// The multiplayer actions that earn a reward in a match: an action id is its
// index.
// The multiplayer manager makes the one table of the run; a missing or
// damaged resource leaves it empty, with one log line.
class Experience
{
public:
    static constexpr std::int32_t kResource = 6328;

    // Loads resource kResource.
    Experience();
    // The records from the reader (a count, then the records).
    explicit Experience(RecordReader& in);

    // The second step of the manager's tables: nothing to build.
    void Init() {}

    std::int32_t GetActionCount() const { return m_records.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::MPAction* GetExperience(std::int32_t action) const;
    // The name of the profile's JSON object that holds one member per
    // record, named by its profile title.
    static const char* GetName() { return "Actions"; }

private:
    GameTable<Structs::MPAction> m_records;
};
