/*
 * Loads, deep-copies and releases the fields that object records share. Read walks the stream in
 * one fixed order, starting with the header, and derived records continue from where it stops.
 * Strings and arrays belong to the record, so CopyBasicFrom duplicates them and the destructor
 * frees them. A new stored field therefore needs a place in Read and in CopyBasicFrom, and in the
 * destructor too when it holds memory.
 */
#include "records/GameObjectBasic.h"

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "records/AssignOwnedString.h"
#include "records/RecordReader.h"

namespace Structs {

GameObjectBasic::~GameObjectBasic()
{
    // The name is absent here because the GameObjectHeader destructor, which runs afterwards,
    // frees it.
    CustomFree(automatonName);
    CustomFree(seatNodeName);
    CustomFree(automatonIds.data);
    CustomFree(automatonProfileName);
    CustomFree(lodDistances);
    CustomFree(nodeName);
    CustomFree(slaveAutomatonIds.data);
    CustomFree(initialTargetName);
}

void GameObjectBasic::CopyBasicFrom(const GameObjectBasic& source)
{
    // Copying a record onto itself changes nothing, and leaving early keeps owned strings from
    // being replaced by copies of themselves.
    if (&source == this)
        return;
    typeId = source.typeId;
    metatype = source.metatype;
    AssignOwnedString(name, source.name);
    AssignOwnedString(automatonName, source.automatonName);
    AssignOwnedString(seatNodeName, source.seatNodeName);
    CopyArray(automatonIds, source.automatonIds);
    scriptValue = source.scriptValue;
    AssignOwnedString(automatonProfileName, source.automatonProfileName);
    damageKind = source.damageKind;
    color.r = source.color.r;
    color.g = source.color.g;
    color.b = source.color.b;
    damage = source.damage;
    value12 = source.value12;
    value13 = source.value13;
    noShadow = source.noShadow;
    flags = source.flags;
    CopyFixedArray(lodDistances, lodDistanceCount, source.lodDistances, source.lodDistanceCount);
    targetListLoops = source.targetListLoops;
    modelResourceId = source.modelResourceId;
    value19 = source.value19;
    AssignOwnedString(nodeName, source.nodeName);
    // These are four plain words without pointers, so a byte copy is complete.
    std::memcpy(values21To24, source.values21To24, sizeof(values21To24));
    physicsResourceId = source.physicsResourceId;
    position.x = source.position.x;
    position.y = source.position.y;
    position.z = source.position.z;
    rotation.x = source.rotation.x;
    rotation.y = source.rotation.y;
    rotation.z = source.rotation.z;
    scale.x = source.scale.x;
    scale.y = source.scale.y;
    scale.z = source.scale.z;
    CopyArray(slaveAutomatonIds, source.slaveAutomatonIds);
    AssignOwnedString(initialTargetName, source.initialTargetName);
    value31 = source.value31;
    value32 = source.value32;
}

bool GameObjectBasic::Read(RecordReader& in)
{
    // The result is dropped because the IsBad() test at the end asks the same reader.
    GameObjectHeader::Read(in);
    automatonName = in.ReadString();
    seatNodeName = in.ReadString();
    in.ReadWordArray(automatonIds.data, automatonIds.count);
    scriptValue = in.ReadInt();
    automatonProfileName = in.ReadString();
    damageKind = in.ReadInt();
    // Nested records read from the same reader, so the colour takes its three words at exactly
    // this place in the order.
    color.Read(in);
    damage = in.ReadInt();
    value12 = in.ReadInt();
    value13 = in.ReadInt();
    noShadow = in.ReadInt();
    // The cast keeps the bit pattern: a word read as -1 becomes 0xFFFFFFFF, with every flag set.
    flags = static_cast<std::uint32_t>(in.ReadInt());
    in.ReadFixedArray(lodDistances, lodDistanceCount);
    targetListLoops = in.ReadInt();
    modelResourceId = in.ReadInt();
    value19 = in.ReadInt();
    nodeName = in.ReadString();
    in.ReadWords(values21To24, 4);
    physicsResourceId = in.ReadInt();
    position.Read(in);
    rotation.Read(in);
    scale.Read(in);
    in.ReadWordArray(slaveAutomatonIds.data, slaveAutomatonIds.count);
    initialTargetName = in.ReadString();
    value31 = in.ReadInt();
    value32 = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
