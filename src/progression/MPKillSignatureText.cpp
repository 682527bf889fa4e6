#include "progression/MPKillSignatureText.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPKillSignatureText::Read(RecordReader& in)
{
    in.ReadInt(); // not read by the game
    profileTitle = in.ReadString();
    storeItemId = in.ReadInt();
    text = in.ReadInt();
    in.ReadInt(); // the tracking id, not read by the game
    unlockRank = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
