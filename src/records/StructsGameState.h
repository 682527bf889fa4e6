#pragma once

#include "automat/SA_State.h"

#include <cstdint>

namespace Structs {

// The base of the application's state records: the base state record and
// nothing more. The application makes one per state type, the type having
// been peeked from the stream; Read reads it again.
class GameState : public SA_State
{
public:
    bool Read(RecordReader& in) override { return SA_State::Read(in); }

    // A new, unread record of the application state type (1 to 9); null for
    // any other type.
    static GameState* Create(std::int32_t type);
};

} // namespace Structs
