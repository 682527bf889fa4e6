#pragma once

// The level kit's animation transitions: "transitions.trans" files. Part of
// the level kit (LevelKit.h).

#include <cstdint>
#include <string>
#include <vector>

#include "support/LevelKit.h"

namespace gametest {

// One entry of a transitions file. An empty transition is stored with the
// length noTransitionLength (0, or a negative length) and no bytes.
struct TransitionEntry
{
    std::string from;
    std::string to;
    std::string transition;
    std::int32_t noTransitionLength = 0;
};

// The count, then per entry name A, name B, an ignored word, the transition
// name and another ignored word; count overrides the stored count when set.
inline Bytes BuildTransitionsFile(const std::vector<TransitionEntry>& entries, std::int32_t count = -1)
{
    RecordBytes out;
    out.Word(count >= 0 ? count : static_cast<std::int32_t>(entries.size()));
    for (const TransitionEntry& entry : entries) {
        out.String(entry.from).String(entry.to).Word(7);
        if (entry.transition.empty())
            out.Word(entry.noTransitionLength);
        else
            out.String(entry.transition);
        out.Word(9);
    }
    return out.Get();
}

} // namespace gametest
