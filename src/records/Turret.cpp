/*
 * Reads the turret's seven own words after the weapon record's fields.
 */
#include "records/Turret.h"

#include "records/RecordReader.h"

namespace Structs {

bool Turret::Read(RecordReader& in)
{
    Weapon::Read(in);
    in.ReadWords(values, kValueCount);
    return !in.IsBad();
}

} // namespace Structs
