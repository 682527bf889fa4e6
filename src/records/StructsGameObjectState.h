#pragma once

#include <cstdint>

#include "automat/SA_State.h"

namespace Structs {

// The state record of game objects (state types 10, 24 and 25, and the base
// of the other object state records): the state's main animation with its
// speed and blend, the entry action with its argument and target, and a
// second animation. Strings of length 0 are null.
class GameObjectState : public SA_State
{
public:
    ~GameObjectState() override;
    bool Read(RecordReader& in) override;

    char* animation = nullptr;
    // Hundredths of the normal rate.
    std::int32_t animationSpeed = 0;
    // Milliseconds.
    std::int32_t blendTime = 0;
    // 0: value 12 of the object's record is used instead.
    std::int32_t actionParam = 0;
    // -1: no entry action.
    std::int32_t action = -1;
    char* secondaryAnimation = nullptr;
    // The script target (or the text parameter) of the entry action.
    char* actionTarget = nullptr;
};

} // namespace Structs
