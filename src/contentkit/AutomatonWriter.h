#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// One state record of a state-machine resource: the base fields (type,
// sub-automaton id, name, transitions, each the condition's words and the
// target) and the owner's own record fields behind them.
struct StateSpec
{
    std::int32_t type = 0;
    std::int32_t subAutomaton = -1;
    std::string name;
    std::vector<std::vector<std::int32_t>> transitions;
    Bytes extra{};
};

Bytes BuildStateRecord(const StateSpec& state);

// A state-machine resource: the state count, then the records in
// state-index order.
Bytes BuildAutomaton(const std::vector<StateSpec>& states);

} // namespace contentkit
