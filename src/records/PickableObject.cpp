/*
 * Loads a trigger zone extended by two word lists and an integer, and frees both lists.
 */
#include "records/PickableObject.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

PickableObject::~PickableObject()
{
    CustomFree(pickupList1.data);
    CustomFree(pickupList2.data);
}

bool PickableObject::Read(RecordReader& in)
{
    // The result can be ignored: a bad reader stays bad, so the last line reports it.
    TriggerZone::Read(in);
    in.ReadWordArray(pickupList1.data, pickupList1.count);
    in.ReadWordArray(pickupList2.data, pickupList2.count);
    pickupValue = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
