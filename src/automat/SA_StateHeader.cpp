/*
 * Reads the state type that precedes SA_State's own fields.
 */
#include "automat/SA_StateHeader.h"

#include "records/RecordReader.h"

namespace Structs {

bool SA_StateHeader::Read(RecordReader& in)
{
    type = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
