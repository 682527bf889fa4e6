#pragma once

#include "records/StructsGameState.h"

#include <cstdint>

namespace Structs {

// The main menu's record: the base record, then the movie resource ids of
// menu modes 0, 1 (the multiplayer menu) and 2. A record cut short of them
// reads as bad.
class FlashMenu : public GameState
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t movieIds[3] = {-1, -1, -1};
};

} // namespace Structs
