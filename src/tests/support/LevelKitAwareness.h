#pragma once

// Awareness tables filled by a test: the character tracked with the given
// awareness, as a refresh that saw it would leave the record. Part of the
// level kit (LevelKit.h).

#include <cstdint>

#include "ai/AIAwareness.h"
#include "characters/Character.h"

namespace gametest {

inline void Know(AIAwareness& table, Character* character, std::int32_t awareness)
{
    table.Track(character);
    table.SetAwareness(character, awareness);
}

} // namespace gametest
