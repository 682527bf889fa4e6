#pragma once

#include "vantle/script/ASClassManager.h"

namespace vantle {

// The class manager of a player with the engine's own additions; for now
// it keeps the player and its name table.
class AS3Engine final : public ASClassManager
{
public:
    AS3Engine() = default;
    ~AS3Engine() = default;

    void init(Player* player) override;
};

} // namespace vantle
