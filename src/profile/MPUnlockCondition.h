#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// One unlock condition (resource 6349): the text of the condition, a format
// with one string placeholder that the challenge table fills with a level's
// target value. Record i belongs to condition id i.
class MPUnlockCondition : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 4;

    bool Read(RecordReader& in) override;

    std::int32_t text = 0;
};

} // namespace Structs
