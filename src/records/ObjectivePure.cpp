/*
 * Loads an objective's fields in one fixed order into a record that owns its strings and its array
 * of names, which the destructor releases.
 */
#include "records/ObjectivePure.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordArrays.h"
#include "records/RecordReader.h"

namespace Structs {

ObjectivePure::~ObjectivePure()
{
    CustomFree(name);
    // The array is released together with its count, so the two must still match as Read stored
    // them.
    DeleteArray(linkedObjectNames, linkedObjectCount);
    CustomFree(targetName);
    CustomFree(markerLinkName);
}

bool ObjectivePure::Read(RecordReader& in)
{
    type = in.ReadInt();
    name = in.ReadString();
    in.ReadStringArray(linkedObjectNames, linkedObjectCount);
    reserved20 = in.ReadInt();
    labelId = in.ReadInt();
    completion = in.ReadInt();
    textId = in.ReadInt();
    reserved36 = in.ReadInt();
    showMarker = in.ReadInt();
    reserved44 = in.ReadInt();
    startSoundId = in.ReadInt();
    targetName = in.ReadString();
    subTextId = in.ReadInt();
    showDistance = in.ReadInt();
    fadeWithDistance = in.ReadInt();
    markerLinkName = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
