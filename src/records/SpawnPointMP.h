#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The multiplayer spawn point's record: the basic fields, then 3 words.
class SpawnPointMP : public GameObjectBasic
{
public:
    static constexpr std::int32_t kValueCount = 3;

    bool Read(RecordReader& in) override;

    std::int32_t values[kValueCount] = {};
};

} // namespace Structs
