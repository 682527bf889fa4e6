/*
 * Reads the basic object fields, then a fixed run of words.
 */
#include "records/Rocket.h"

#include "records/RecordReader.h"

namespace Structs {

bool Rocket::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    in.ReadWords(values, kValueCount);
    return !in.IsBad();
}

} // namespace Structs
