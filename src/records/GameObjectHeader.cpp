/*
 * Adds an owned name behind the header's words; a reread frees the old name before replacing it.
 */
#include "records/GameObjectHeader.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

GameObjectHeader::~GameObjectHeader() { CustomFree(name); }

bool GameObjectHeader::Read(RecordReader& in)
{
    GameObjectHeaderMetatype::Read(in);
    CustomFree(name);
    name = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
