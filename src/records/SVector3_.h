#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// Three words x, y, z (integers in the object records: game units, degrees
// or percent).
class SVector3_ : public Record
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

} // namespace Structs
