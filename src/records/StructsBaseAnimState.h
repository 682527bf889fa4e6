#pragma once

#include "records/StructsGameObjectState.h"

namespace Structs {

// The base-animation state record (state type 20): the animation the runtime
// state keeps in its own slot.
class BaseAnimState : public GameObjectState
{
public:
    ~BaseAnimState() override;
    bool Read(RecordReader& in) override;

    char* baseAnimation = nullptr;
};

} // namespace Structs
