#pragma once

#include <cstdint>

#include "records/StructsGameObjectState.h"

namespace Structs {

// The directional state record (state types 16 to 18, and through MoveState
// 14, 22 and 23): nine direction animation names, directionAnimation[0]
// holding the first in file order, whether two neighbouring directions are
// blended and whether blends never cross from the front half to the back.
class DirectionalBlendState : public GameObjectState
{
public:
    static constexpr std::int32_t kCount = 9;

    ~DirectionalBlendState() override;
    bool Read(RecordReader& in) override;

    char* directionAnimation[kCount] = {};
    std::int32_t blendNeighbours = 0;
    std::int32_t noCrossBlend = 0;
};

} // namespace Structs
