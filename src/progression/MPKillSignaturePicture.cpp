#include "progression/MPKillSignaturePicture.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPKillSignaturePicture::Read(RecordReader& in)
{
    in.ReadInt(); // not read by the game
    name = in.ReadInt();
    profileTitle = in.ReadString();
    storeItemId = in.ReadInt();
    in.ReadInt(); // the tracking id, not read by the game
    unlockRank = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
