/*
 * Reads the button fields; the reader's state afterwards decides success.
 */
#include "hud/ClickableObjectPureSWF.h"

#include "records/RecordReader.h"

namespace Structs {

bool ClickableObjectPureSWF::Read(RecordReader& in)
{
    HUDButtonPureSWF::Read(in);
    return !in.IsBad();
}

} // namespace Structs
