#include "records/GameObjectBasic.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

GameObjectBasic::~GameObjectBasic()
{
    CustomFree(automatonName);
    CustomFree(seatNodeName);
    CustomFree(automatonIds.data);
    CustomFree(automatonProfileName);
    CustomFree(lodDistances);
    CustomFree(nodeName);
    CustomFree(slaveAutomatonIds.data);
    CustomFree(initialTargetName);
}

bool GameObjectBasic::Read(RecordReader& in)
{
    GameObjectHeader::Read(in);
    automatonName = in.ReadString();
    seatNodeName = in.ReadString();
    in.ReadWordArray(automatonIds.data, automatonIds.count);
    scriptValue = in.ReadInt();
    automatonProfileName = in.ReadString();
    damageKind = in.ReadInt();
    color.Read(in);
    damage = in.ReadInt();
    value12 = in.ReadInt();
    value13 = in.ReadInt();
    noShadow = in.ReadInt();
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
