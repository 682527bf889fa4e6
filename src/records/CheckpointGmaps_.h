#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// The game-object data files (gmap resource ids) that one checkpoint deletes
// or freezes.
class CheckpointGmaps_ : public Record
{
public:
    ~CheckpointGmaps_() override;
    bool Read(RecordReader& in) override;

    std::int32_t* gmaps = nullptr;
    std::int32_t count = 0;
};

} // namespace Structs
