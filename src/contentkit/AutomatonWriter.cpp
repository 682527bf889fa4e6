/*
 * Writes a state machine as a count followed by its state records, back to back.
 */
#include "contentkit/AutomatonWriter.h"

namespace contentkit {

Bytes BuildStateRecord(const StateSpec& state)
{
    RecordWriter out;
    out.Word(state.type).Word(state.subAutomaton).String(state.name);
    out.Word(static_cast<std::int32_t>(state.transitions.size()));
    for (const auto& words : state.transitions)
        out.Words(words);
    // The owner's fields go last, with no size written here, so a reader has to know their layout.
    out.Raw(state.extra);
    return out.Get();
}

Bytes BuildAutomaton(const std::vector<StateSpec>& states)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(states.size()));
    for (const StateSpec& state : states)
        out.Raw(BuildStateRecord(state));
    return out.Get();
}

} // namespace contentkit
