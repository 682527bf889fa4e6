/*
 * Reads a lip-sync record: the base class's type word first, then its state.
 */
#include "sound/SoundScriptSwitchLipSyncAnim.h"

#include "resources/DataStream.h"

namespace Structs {

bool SoundScript_SwitchLipSyncAnim::Read(DataStream& in)
{
    SoundScript::Read(in);
    value = in.ReadInt();
    return true;
}

} // namespace Structs
