#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// The start of every game-object record: the type id, which selects the
// object class (-1 marks an unused metatype number).
class GameObjectHeaderType : public Record
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t typeId = 0;
};

} // namespace Structs
