/*
 * Consumes the shared object fields, then three words that hold the grenade's own settings.
 */
#include "records/Grenade.h"

#include "records/RecordReader.h"

namespace Structs {

bool Grenade::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    settleOnCharacterHit = in.ReadInt();
    fuseTime = in.ReadInt();
    multiplayerGrenadeId = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
