/*
 * Reads the ambient sound's seven words after the basic fields, which must be taken first because
 * they lead the record.
 */
#include "records/AmbientSound.h"

#include "records/RecordReader.h"

namespace Structs {

bool AmbientSound::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    attenuationDistance = in.ReadInt();
    innerRadius = in.ReadInt();
    outerRadius = in.ReadInt();
    priority = in.ReadInt();
    repeatDelayMin = in.ReadInt();
    repeatDelayMax = in.ReadInt();
    soundId = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
