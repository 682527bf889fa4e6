#pragma once

#include <cstdint>

#include "records/StructsGameObjectState.h"

namespace Structs {

// The rotation state record (state types 15 and 19): ten turning animation
// names, rotateAnimation[0] holding the first in file order, and whether the
// runtime state blends pairs of them (loading only six).
class RotateState : public GameObjectState
{
public:
    static constexpr std::int32_t kCount = 10;

    ~RotateState() override;
    bool Read(RecordReader& in) override;

    char* rotateAnimation[kCount] = {};
    std::int32_t blendPairs = 0;
};

} // namespace Structs
