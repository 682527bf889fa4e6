#pragma once

#include "records/StructsGameObjectState.h"

namespace Structs {

// The character-weapon state record (state type 26): the animation every
// weapon the character carries plays while the character is in the state.
class CharacterWeaponState : public GameObjectState
{
public:
    ~CharacterWeaponState() override;
    bool Read(RecordReader& in) override;

    char* weaponAnimation = nullptr;
};

} // namespace Structs
