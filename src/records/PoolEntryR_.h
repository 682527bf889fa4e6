#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A graphical pool entry of the world record: copies of a model.
class PoolEntryR_ : public Record
{
public:
    // Flags value that switches lighting off on the copies.
    static constexpr std::int32_t kNoLighting = 8;

    bool Read(RecordReader& in) override;

    bool option = false;
    std::int32_t count = 0;
    std::int32_t flags = 0;
    std::int32_t modelId = 0;
};

} // namespace Structs
