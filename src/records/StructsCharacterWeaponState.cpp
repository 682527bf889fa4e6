/*
 * Adds one owned string to the common state record; it stays null when the stored length is 0.
 */
#include "records/StructsCharacterWeaponState.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

CharacterWeaponState::~CharacterWeaponState() { CustomFree(weaponAnimation); }

bool CharacterWeaponState::Read(RecordReader& in)
{
    GameObjectState::Read(in);
    weaponAnimation = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
