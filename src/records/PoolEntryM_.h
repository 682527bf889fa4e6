#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A metatype pool entry of the world record: how many objects of a metatype
// the level keeps ready.
class PoolEntryM_ : public Record
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t count = 0;
    std::int32_t metatype = 0;
};

} // namespace Structs
