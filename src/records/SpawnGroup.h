#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The spawn group's record: the basic fields, then 1 word.
class SpawnGroup : public GameObjectBasic
{
public:
    static constexpr std::int32_t kValueCount = 1;

    bool Read(RecordReader& in) override;

    std::int32_t values[kValueCount] = {};
};

} // namespace Structs
