#pragma once

#include <cstdint>

#include "automat/SA_State.h"

namespace Structs {

// The state record of a HUD control's automaton (state type 11): the base
// state record, then the input flag condition 410 tests, the clip state
// entered with the state, the message condition 408 compares, the enter,
// exit and update actions with their arguments (-1: none) and a text handed
// to the actions (unused by every kind).
class HUDControlState : public SA_State
{
public:
    static constexpr std::int32_t kStateType = 11;

    ~HUDControlState() override;
    bool Read(RecordReader& in) override;

    std::int32_t hudFlag = 0;
    std::int32_t clipState = -1;
    std::int32_t clipFlag = 0;
    std::int32_t message = 0;
    std::int32_t reserved = 0;
    std::int32_t enterAction = -1;
    std::int32_t enterArg = 0;
    std::int32_t exitAction = -1;
    std::int32_t exitArg = 0;
    std::int32_t updateAction = -1;
    std::int32_t updateArg = 0;
    char* text = nullptr;
    std::int32_t extra = 0;
};

} // namespace Structs
