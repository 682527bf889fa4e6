/*
 * Reads a chapter's record and owns its image name and world list.
 */
#include "records/Chapter.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

Chapter::~Chapter()
{
    CustomFree(imageName);
    CustomFree(worldIds);
}

bool Chapter::Read(RecordReader& in)
{
    field1 = in.ReadInt();
    briefingId = in.ReadInt();
    field3 = in.ReadInt();
    field4 = in.ReadInt();
    debriefingId = in.ReadInt();
    field6 = in.ReadInt();
    field7 = in.ReadBool();
    // Releases the name of an earlier Read, which the next line would otherwise leak; worldIds is
    // treated the same way below.
    CustomFree(imageName);
    imageName = in.ReadString();
    nameStringId = in.ReadInt();
    loadingTextStringId = in.ReadInt();
    CustomFree(worldIds);
    in.ReadWordArray(worldIds, worldCount);
    return !in.IsBad();
}

std::int32_t Chapter::GetWorldId(std::int32_t map) const
{
    // Tests against GetMapCount, which turns a negative stored count into 0. With three worlds,
    // map 2 gives the last one and map 3 gives -1.
    return map >= 0 && map < GetMapCount() && worldIds ? worldIds[map] : -1;
}

} // namespace Structs
