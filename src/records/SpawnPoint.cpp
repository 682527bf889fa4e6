/*
 * Loads a record whose words, lists and strings alternate in the stream, and frees the lists and
 * strings.
 */
#include "records/SpawnPoint.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

SpawnPoint::~SpawnPoint()
{
    CustomFree(list4.data);
    CustomFree(linkedObjectName);
    CustomFree(automatonProfileOverride);
    CustomFree(list20.data);
    CustomFree(name23);
}

bool SpawnPoint::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    // Fills fields 1 to 3; slot 0 is unused and field 4 is the list.
    in.ReadWords(&words[1], 3);
    in.ReadWordArray(list4.data, list4.count);
    words[5] = in.ReadInt();
    linkedObjectName = in.ReadString();
    // Eleven words from 7 cover fields 7 to 17; field 18 is the string after them.
    in.ReadWords(&words[7], 11);
    automatonProfileOverride = in.ReadString();
    words[19] = in.ReadInt();
    in.ReadWordArray(list20.data, list20.count);
    in.ReadWords(&words[21], 2);
    name23 = in.ReadString();
    words[24] = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
