/*
 * Reads the vehicle's 27 own words after the character record's fields.
 */
#include "records/Vehicle.h"

#include "records/RecordReader.h"

namespace Structs {

bool Vehicle::Read(RecordReader& in)
{
    Character::Read(in);
    in.ReadWords(values, kValueCount);
    return !in.IsBad();
}

} // namespace Structs
