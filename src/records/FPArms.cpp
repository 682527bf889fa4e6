/*
 * Reads one block of eight words behind the shared object fields.
 */
#include "records/FPArms.h"

#include "records/RecordReader.h"

namespace Structs {

bool FPArms::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    in.ReadWords(values, kValueCount);
    return !in.IsBad();
}

} // namespace Structs
