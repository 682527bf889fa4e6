#pragma once

#include "records/StructsDirectionalBlendState.h"

namespace Structs {

// The movement state record (state types 14, 22 and 23): exactly a
// directional state record; the state type selects the runtime class.
class MoveState : public DirectionalBlendState
{
public:
    bool Read(RecordReader& in) override { return DirectionalBlendState::Read(in); }
};

} // namespace Structs
