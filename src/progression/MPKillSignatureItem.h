#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// What every kill-signature item has, whatever its table: the title the
// profile and the game settings keep it under (null when empty), the store
// item that gives price and ownership, and the rank the menus show. Each
// table's record reads these in its own field order.
class MPKillSignatureItem : public Record
{
public:
    ~MPKillSignatureItem() override;

    char* profileTitle = nullptr;
    std::int32_t storeItemId = 0;
    std::int32_t unlockRank = 0;
};

} // namespace Structs
