#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// The state type, which selects the owner's record and runtime-state classes.
class SA_StateHeader : public Record
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t type = 0;
};

} // namespace Structs
