#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A perk category: the localised string id of its text.
class MPPerkCategories : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 4;

    bool Read(RecordReader& in) override;

    std::int32_t description = 0;
};

} // namespace Structs
