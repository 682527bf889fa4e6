#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// Stand-in for the grenade record (type 13): the basic fields, then three
// words.
class Grenade : public GameObjectBasic
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t values[3] = {};
};

} // namespace Structs
