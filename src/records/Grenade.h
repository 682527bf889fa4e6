#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The grenade's record (type 13): the basic fields, then three words.
class Grenade : public GameObjectBasic
{
public:
    bool Read(RecordReader& in) override;

    // Non-zero: the grenade comes to rest as soon as it touches a character.
    std::int32_t settleOnCharacterHit = 0;
    // Fuse in ms; negative: the grenade goes off when it comes to rest.
    std::int32_t fuseTime = 0;
    // The grenade's id in the multiplayer grenade table (0 to 9).
    std::int32_t multiplayerGrenadeId = 0;
};

} // namespace Structs
