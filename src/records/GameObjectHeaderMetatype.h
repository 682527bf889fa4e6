#pragma once

#include <cstdint>

#include "records/GameObjectHeaderType.h"

namespace Structs {

// Adds the metatype: the record's number in the metatypes file.
class GameObjectHeaderMetatype : public GameObjectHeaderType
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t metatype = 0;
};

} // namespace Structs
