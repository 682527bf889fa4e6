#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// The first field of every HUD control record: its type tag (1 to 11), which
// selects the record class and the control kind.
class HUDControlHeader : public Record
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t type = 0;
};

} // namespace Structs
