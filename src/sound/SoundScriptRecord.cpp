/*
 * Reads the type word that begins a record, before any derived fields.
 */
#include "sound/SoundScriptRecord.h"

#include "resources/DataStream.h"

namespace Structs {

SoundScript::~SoundScript() = default;

bool SoundScript::Read(DataStream& in)
{
    type = in.ReadInt();
    return true;
}

} // namespace Structs
