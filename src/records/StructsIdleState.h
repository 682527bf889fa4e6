#pragma once

#include <cstdint>

#include "records/StructsGameObjectState.h"

namespace Structs {

// The idle state record (state type 21): thirteen idle animation names,
// idleAnimation[0] holding the first in file order.
class IdleState : public GameObjectState
{
public:
    static constexpr std::int32_t kCount = 13;

    ~IdleState() override;
    bool Read(RecordReader& in) override;

    char* idleAnimation[kCount] = {};
};

} // namespace Structs
