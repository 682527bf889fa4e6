#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A perk class: the localised string ids of its description and name.
class MPPerkClasss : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 2 * 4;

    bool Read(RecordReader& in) override;

    std::int32_t description = 0;
    std::int32_t name = 0;
};

} // namespace Structs
