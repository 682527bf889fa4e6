#pragma once

#include "records/GameObjectHeaderMetatype.h"

namespace Structs {

// Adds the object's name (null when stored empty), used by lookups by name
// and by level scripts.
class GameObjectHeader : public GameObjectHeaderMetatype
{
public:
    ~GameObjectHeader() override;
    bool Read(RecordReader& in) override;

    char* name = nullptr;
};

} // namespace Structs
