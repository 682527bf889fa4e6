#include "progression/MPKillSignatureSound.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPKillSignatureSound::Read(RecordReader& in)
{
    name = in.ReadInt();
    in.ReadInt(); // not read by the game
    profileTitle = in.ReadString();
    soundId = in.ReadInt();
    storeItemId = in.ReadInt();
    in.ReadInt(); // the tracking id, not read by the game
    unlockRank = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
